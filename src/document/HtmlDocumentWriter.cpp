#include "document/HtmlDocumentWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "document/ZelChartComponent.h"
#include "document/ZelDoc.h"
#include "document/ZelHtmlItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelShapeItem.h"
#include "document/ZelTextItem.h"
#include "output/ImageOutput.h"
#include "output/ReportFont.h"
#include "output/RichTextStyle.h"
#include "output/TextSupporter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/HexDigits.h"
#include "platform/HtmlDom.h"
#include "platform/UnicodeText.h"
#include "supporter/PagePlaceholders.h"
#include "supporter/Rounding.h"
#include "supporter/StrUtil.h"

using namespace std::string_view_literals;

namespace {

// A table's grid grows with the square of its items; a page with more grid
// items than this is written as several tables drawn over each other, as
// overlapping items are, so a crafted page cannot ask for a huge grid.
constexpr size_t kItemsPerTable = 512;

constexpr int kEmpty = -1;
constexpr int kCovered = -2;

// The table inside a cell of the thick form, which carries the second border.
constexpr char kInnerTable[] = "<table id=zeltable width='100%'><tr>";

constexpr char kDocType[] = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n";

// Pieces of output joined with <<; numbers never depend on the locale. The
// text is its own, or (HtmlTo) the writer's buffer, which a cell's markup
// goes straight into.
template <class Text> struct HtmlOf {
    Text s;
    // A literal's length is known where it is written.
    HtmlOf& operator<<(std::string_view text) {
        s.append(text);
        return *this;
    }
    HtmlOf& operator<<(long long value) {
        char digits[24];
        s.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        return *this;
    }
    HtmlOf& operator<<(int value) { return *this << static_cast<long long>(value); }
};
using Html = HtmlOf<std::string>;
using HtmlTo = HtmlOf<std::string&>;

// The buffer is written out in pieces of about this size.
constexpr size_t kFlushBytes = size_t{1} << 16;

bool IsGridKind(const ZelItem& item) {
    const CString& kind = item.GetTypeName();
    // A table cell has square corners: a rounded rectangle is drawn.
    if (kind.View() == u"ZelRectangleItem"sv)
        return static_cast<const ZelRectangleItem&>(item).edgetype == 0;
    return kind.View() == u"ZelTextItem"sv || kind.View() == u"ZelImageItem"sv;
}

const char* HorizontalAlignCss(int align) {
    switch (align) {
    case 0:
        return "left";
    case 1:
        return "center";
    case 2:
        return "right";
    default:
        return "justify";
    }
}

const char* VerticalAlignCss(int align) {
    switch (align) {
    case 1:
        return "middle";
    case 2:
        return "bottom";
    default:
        return "top";
    }
}

// Closes a cell; a thick one holds a table of one cell that closes first.
template <class Text> const std::string& EndCell(HtmlOf<Text>& html, bool thick) {
    if (thick)
        html << "</td></tr></table>";
    html << "</td>\n";
    return html.s;
}

// "colspan=%d" and " rowspan=%d", each only when it spans.
template <class Text> void AppendSpans(HtmlOf<Text>& html, int colspan, int rowspan) {
    if (colspan > 1)
        html << "colspan=" << colspan;
    if (rowspan > 1)
        html << " rowspan=" << rowspan;
}

std::string Spans(int colspan, int rowspan) {
    Html html;
    AppendSpans(html, colspan, rowspan);
    return html.s;
}

// Every UTF-8 byte that `keep` accepts as it is, every other one as `lead`,
// two hexadecimal digits and `tail`.
template <class Keep>
std::string EscapeBytes(const std::string& utf8, Keep keep, char lead, const char* tail) {
    std::string out;
    for (unsigned char c : utf8) {
        if (keep(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += lead;
        out += platform::kUpperHexDigits[c >> 4];
        out += platform::kUpperHexDigits[c & 0xF];
        out += tail;
    }
    return out;
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Text inside a quoted CSS string (a font face, an address in url('...')):
// nothing in it may end the string, the rule or the style element.
std::string CssStringBody(const std::string& utf8) {
    auto keep = [](unsigned char c) { return c >= 0x20 && c != 0x7F && !std::strchr("'\"\\<>&", c); };
    return EscapeBytes(utf8, keep, '\\', " ");
}

bool IsCssWordStart(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0x80 && c != 0xFFFF);
}

bool IsCssWordPart(char16_t c) {
    return IsCssWordStart(c) || (c >= u'0' && c <= u'9') || c == u'-';
}

// The edges of the items of a table, ascending and each once.
std::vector<long long> Edges(const std::vector<const ZelItem*>& items, const std::vector<bool>& skip,
                             bool columns) {
    std::vector<long long> edges;
    for (size_t i = 0; i < items.size(); ++i) {
        if (skip[i])
            continue;
        long long start = columns ? items[i]->x : items[i]->y;
        long long size = columns ? items[i]->width : items[i]->height;
        edges.push_back(start);
        edges.push_back(start + size);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

size_t EdgeIndex(const std::vector<long long>& edges, long long value) {
    return static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

// A length in points for SVG: up to two decimals, never in the locale's form.
std::string Number(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 100) / 100,
                                std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))
        text.pop_back();
    return text == "-0" ? "0" : text;
}

// A line item's pen in points, as wide as the pages draw it: half a point
// per unit, and a line without thickness as thin as one of a unit.
double LinePenPoints(int thickness) {
    return std::max(1, thickness) * 0.5;
}

// The SVG dash pattern of a line style, for a pen of width w.
std::string DashArray(int style, double w) {
    w = std::max(w, 1.0);
    switch (style) {
    case 1:
        return Number(w) + " " + Number(w);
    case 2:
        return Number(3 * w) + " " + Number(w);
    case 3:
        return Number(3 * w) + " " + Number(w) + " " + Number(w) + " " + Number(w);
    default:
        return std::string();
    }
}

// Elements of an HTML value that show text and its layout; everything else
// (scripts, frames, forms, links, pictures from elsewhere) is left out.
bool IsShownElement(const std::u16string& tag) {
    static const char16_t* const kTags[] = {
        u"b",      u"i",          u"u",     u"s",   u"strike",  u"em",  u"strong",   u"font",
        u"span",   u"div",        u"p",     u"br",  u"h1",      u"h2",  u"h3",       u"h4",
        u"h5",     u"h6",         u"ul",    u"ol",  u"li",      u"hr",  u"table",    u"thead",
        u"tbody",  u"tfoot",      u"tr",    u"td",  u"th",      u"sub", u"sup",      u"pre",
        u"center", u"blockquote", u"small", u"big", u"caption", u"col", u"colgroup", u"code"};
    return std::any_of(std::begin(kTags), std::end(kTags), [&](const char16_t* t) { return tag == t; });
}

// Elements whose content is not text to show either.
bool IsHiddenContent(const std::u16string& tag) {
    return tag == u"script" || tag == u"style" || tag == u"template" || tag == u"noscript" ||
           tag == u"iframe" || tag == u"object" || tag == u"title" || tag == u"head" || tag == u"textarea" ||
           tag == u"select";
}

bool IsShownAttribute(const std::u16string& name) {
    static const char16_t* const kNames[] = {
        u"align", u"valign",  u"colspan", u"rowspan",     u"width",       u"height", u"color", u"face",
        u"size",  u"bgcolor", u"border",  u"cellspacing", u"cellpadding", u"style",  u"start", u"type"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char16_t* n) { return name == n; });
}

// A style that could fetch something or escape its attribute is left out.
bool IsPlainStyle(const CString& style) {
    CString lower = style;
    lower.MakeLower();
    for (const char16_t* word :
         {u"url(", u"expression", u"javascript", u"@import", u"\\", u"behavior", u"image("})
        if (lower.Find(CString(word)) >= 0)
            return false;
    return true;
}

void AppendShownMarkup(const platform::HtmlElement& element, std::string& out) {
    for (const platform::HtmlNode& node : element.GetNodes()) {
        if (node.IsText()) {
            out += HtmlDocumentWriter::EscapeHtml(node.text);
            continue;
        }
        const platform::HtmlElement& child = *node.element;
        const std::u16string& tag = child.GetTagName().Str();
        if (IsHiddenContent(tag))
            continue;
        const bool shown = IsShownElement(tag);
        if (shown) {
            out += "<" + child.GetTagName().ToUtf8();
            for (const auto& [name, value] : child.GetAttributes()) {
                if (!IsShownAttribute(name.Str()) || (name == u"style" && !IsPlainStyle(value)))
                    continue;
                out += " " + name.ToUtf8() + "=\"" + HtmlDocumentWriter::EscapeHtml(value) + "\"";
            }
            out += ">";
        }
        if (tag == u"br" || tag == u"hr" || tag == u"col")
            continue;
        AppendShownMarkup(child, out);
        if (shown)
            out += "</" + child.GetTagName().ToUtf8() + ">";
    }
}

// The width a border's side takes from the text box: its line's thickness
// when the line is drawn.
int SideWidth(const ZelMap<ZelLineObject>& lines, const ZelBorderObject* border, ZelBorderObject::Side side) {
    const ZelLineObject* line = border ? lines.Lookup(border->GetSide(side)) : nullptr;
    return line != nullptr && line->GetType() >= 0 ? std::max(0, line->GetThickness()) : 0;
}

// A word-wrapped text broken into lines where the page's text engine breaks
// it for the box (the PDF and the preview show these lines), so the cell
// keeps them whatever the browser's own line breaking would do.
CString EngineLines(const CString& text, const ZelFontObject& face, int lineSpace, int textSpace, int width,
                    int height) {
    if (text.IsEmpty() || width <= 0 || height <= 0 || face.GetSize() <= 0)
        return text;
    CDC screen;
    CDC measuring;
    measuring.CreateCompatibleDC(&screen);
    LOGFONTW lf;
    FillLogFont(lf, -face.GetSize(), face.GetName(), face.GetStyle());
    CFont font;
    font.CreateFontIndirect(&lf);
    TextSupporter engine(text.GetString(), text.GetLength(), lineSpace, textSpace, 0, 0);
    if (!engine.Measure(&measuring, &font, static_cast<float>(face.GetSize())))
        return text;
    engine.Wrap(&measuring, CRect(0, 0, width, height), &font, 1, 0, 0, 1);
    CString joined;
    for (int j = 0; j < engine.GetLineCount(); ++j) {
        auto [start, end] = engine.lines[static_cast<size_t>(j)];
        CString line = text.Mid(start, end - start);
        // A line the box broke ends before the blank it was broken at; the
        // blank would push a right-aligned line off its edge.
        line.TrimRight(CString(j + 1 < engine.GetLineCount() ? u" \r\n" : u"\r\n"));
        if (j > 0)
            joined += CString(u"\n");
        joined += line;
    }
    return engine.GetLineCount() > 0 ? joined : text;
}

// The CSS of a text direction of the text engine: 1 writes in columns from
// the right, full-width characters upright; 2 and 4 turn the whole text a
// quarter right or left; 3 turns it upside down.
const char* TextDirectionCss(int direction) {
    switch (direction) {
    case 1:
        return "writing-mode:vertical-rl; ";
    case 2:
        return "writing-mode:vertical-rl; text-orientation:sideways; ";
    case 4:
        return "writing-mode:sideways-lr; ";
    default:
        return "";
    }
}

} // namespace

// The grid of one table: its edges and, per cell, the index of the item in
// it (or kEmpty, or kCovered once a spanning cell was written over it).
struct HtmlDocumentWriter::Pass {
    std::vector<long long> columns;
    std::vector<long long> rows;
    std::vector<int> cells;

    size_t ColumnCount() const { return columns.empty() ? 0 : columns.size() - 1; }
    size_t RowCount() const { return rows.empty() ? 0 : rows.size() - 1; }
    int& At(size_t row, size_t column) { return cells[row * ColumnCount() + column]; }

    // Places the items not skipped; with `overlapped`, an item that meets
    // one placed before it is marked there instead of placed.
    void Build(const std::vector<const ZelItem*>& items, const std::vector<bool>& skip,
               std::vector<bool>* overlapped) {
        columns = Edges(items, skip, true);
        rows = Edges(items, skip, false);
        cells.assign(RowCount() * ColumnCount(), kEmpty);
        for (size_t i = 0; i < items.size(); ++i) {
            if (skip[i])
                continue;
            const ZelItem& item = *items[i];
            size_t c0 = EdgeIndex(columns, item.x);
            size_t c1 = EdgeIndex(columns, static_cast<long long>(item.x) + item.width);
            size_t r0 = EdgeIndex(rows, item.y);
            size_t r1 = EdgeIndex(rows, static_cast<long long>(item.y) + item.height);
            bool free = true;
            for (size_t r = r0; r < r1 && free && overlapped; ++r)
                for (size_t c = c0; c < c1 && free; ++c)
                    free = At(r, c) == kEmpty;
            if (!free) {
                (*overlapped)[i] = true;
                continue;
            }
            for (size_t r = r0; r < r1; ++r)
                for (size_t c = c0; c < c1; ++c)
                    At(r, c) = static_cast<int>(i);
        }
    }
};

HtmlDocumentWriter::HtmlDocumentWriter(const ZelDoc& root, const CString& path)
    : m_root(root), m_path(path) {}

HtmlDocumentWriter::~HtmlDocumentWriter() {
    // A stream given up before its end leaves no pictures behind.
    if (m_spool)
        RemovePictures();
}

void HtmlDocumentWriter::RemovePictures() {
    for (const CString& picture : m_picturesWritten)
        platform::TryRemoveRegularFile(picture);
    m_picturesWritten.clear();
    m_pictureFiles.clear();
    if (m_pictureFolderMade) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(m_pictureFolder.ToUtf8()), ignored);
        m_pictureFolderMade = false;
    }
}

std::string HtmlDocumentWriter::ColorCss(uint32_t color) {
    Html html;
    html << "RGB(" << static_cast<int>(color & 0xFF) << "," << static_cast<int>((color >> 8) & 0xFF) << ","
         << static_cast<int>((color >> 16) & 0xFF) << ")";
    return html.s;
}

const char* HtmlDocumentWriter::LineStyleCss(int style) {
    switch (style) {
    case -1:
        return "none";
    case 0:
        return "solid";
    case 1:
        return "dotted";
    case 2:
    case 3:
        return "dashed";
    default:
        return "";
    }
}

std::string HtmlDocumentWriter::ClassName(const char* prefix, const CString& id) {
    std::string name;
    AppendClassName(name, prefix, id);
    return name;
}

void HtmlDocumentWriter::AppendClassName(std::string& out, const char* prefix, const CString& id) {
    out += prefix;
    // The ids of a page document are mostly short numbers and letters,
    // taken as they are.
    const std::u16string& units = id.Str();
    if (std::all_of(units.begin(), units.end(), [](char16_t c) {
            return c < 0x80 && (IsAsciiAlnum(static_cast<unsigned char>(c)) || c == u'_');
        })) {
        const size_t at = out.size();
        out.resize(at + units.size());
        std::copy(units.begin(), units.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    auto keep = [](unsigned char c) { return IsAsciiAlnum(c) || c == '_'; };
    out += EscapeBytes(id.ToUtf8(), keep, '-', "");
}

std::string HtmlDocumentWriter::EscapeHtml(const CString& text) {
    std::string out;
    out.reserve(text.Str().size());
    AppendEscapedHtml(out, text.View());
    return out;
}

void HtmlDocumentWriter::AppendEscapedHtml(std::string& out, std::u16string_view text) {
    // Control characters other than tab and line ends are not allowed in
    // HTML; they carry nothing a reader could see.
    const auto shown = [](char16_t c) {
        return (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') && c != 0x7F && c != 0xFFFE &&
               c != 0xFFFF;
    };
    const auto plain = [&](char16_t c) {
        return shown(c) && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'';
    };
    if (std::all_of(text.begin(), text.end(), plain)) {
        platform::AppendUtf8(out, text);
        return;
    }
    // The characters kept are encoded together, so that a pair of
    // surrogates with a dropped character between them stays one character.
    std::u16string kept;
    kept.reserve(text.size() + 16);
    for (char16_t c : text) {
        const char16_t* entity = c == u'&'    ? u"&amp;"
                                 : c == u'<'  ? u"&lt;"
                                 : c == u'>'  ? u"&gt;"
                                 : c == u'"'  ? u"&quot;"
                                 : c == u'\'' ? u"&#39;"
                                              : nullptr;
        if (entity != nullptr)
            kept += entity;
        else if (shown(c))
            kept += c;
    }
    platform::AppendUtf8(out, kept);
}

std::string HtmlDocumentWriter::FontFamilyCss(const CString& face) {
    bool plain = !face.IsEmpty();
    bool wordStart = true;
    for (char16_t c : face.Str()) {
        if (c == u' ') {
            plain = plain && !wordStart;
            wordStart = true;
        } else {
            plain = plain && (wordStart ? IsCssWordStart(c) : IsCssWordPart(c));
            wordStart = false;
        }
    }
    plain = plain && !wordStart;
    if (plain)
        return face.ToUtf8();
    return "\"" + CssStringBody(face.ToUtf8()) + "\"";
}

void HtmlDocumentWriter::Fail(int err, const CString& path) {
    if (m_error == 0) {
        m_error = err;
        m_errorPath = path;
    }
}

void HtmlDocumentWriter::WriteText(std::string_view text) {
    if (m_error != 0)
        return;
    m_buffer.append(text);
    FlushText(false);
}

void HtmlDocumentWriter::FlushText(bool all) {
    if (m_buffer.empty() || (!all && m_buffer.size() < kFlushBytes))
        return;
    WriteOut(m_buffer);
    m_buffer.clear();
}

void HtmlDocumentWriter::WriteOut(std::string_view text) {
    if (m_error != 0)
        return;
    if (m_spool) {
        if (std::fwrite(text.data(), 1, text.size(), m_spool.get()) != text.size())
            Fail(errno != 0 ? errno : EIO, m_path);
        return;
    }
    int err = m_file.TryWrite(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (err != 0)
        Fail(err, m_path);
}

void HtmlDocumentWriter::PreparePictureFolder() {
    m_pictureFiles.clear();
    // The picture folder is named after the file: "report.html" keeps its
    // pictures in "report.files" beside it.
    int slash = m_path.ReverseFind(u'/');
    CString name = m_path.Mid(slash + 1);
    int dot = name.ReverseFind(u'.');
    CString folderName = (dot >= 0 ? name.Left(dot) : name) + CString(".files");
    m_pictureFolder = m_path.Left(slash + 1) + folderName;
    m_pictureLink = EscapeUrlPathSegment(folderName.ToUtf8()) + "/";
}

void HtmlDocumentWriter::WritePageBlock(int n, const ZelPage* page) {
    if (m_pagesWritten++ > 0)
        WriteText(
            "<br style=\"page-break-before:always;\" />\n<p style=\"page-break-after: always;\"></p>\n");
    Html html;
    html << "<div style=\"position: relative; width:"
         << m_root.GetWidth() - m_root.GetMarginRight() - m_root.GetMarginLeft() + 1
         << "pt; height:" << m_root.GetHeight() - m_root.GetMarginBottom() - m_root.GetMarginTop() + 1
         << "pt; margin:0px;\">\n";
    WriteText(html.s);
    m_pageNumber = n;
    if (page)
        WritePage(*page);
    WriteText("</div>\n");
}

HtmlWriteStatus HtmlDocumentWriter::Write(int first, int last) {
    int count = m_root.GetPageCount();
    if (first == 0 && last == 0) {
        first = 1;
        last = count;
    }
    first = std::max(first, 1);
    last = std::min(last, count);
    PreparePictureFolder();

    int err = m_file.TryOpen(m_path);
    if (err != 0)
        Fail(err, m_path);
    WriteHead();
    for (int n = first; n <= last && m_error == 0; ++n) {
        // An empty slot (a page not streamed yet) is written as an empty page.
        std::unique_ptr<ZelPage> loaded;
        const ZelPage* page = nullptr;
        if (m_pageSource) {
            page = m_pageSource(n, loaded);
        } else {
            const ZelList<ZelPage>& pages = m_root.GetPages();
            page = n <= pages.GetCount() ? pages.GetAt(n - 1) : nullptr;
        }
        WritePageBlock(n, page);
    }
    return Finish();
}

HtmlWriteStatus HtmlDocumentWriter::BeginStream(int pageCount) {
    m_pageCount = pageCount;
    PreparePictureFolder();
    m_spool.reset(std::tmpfile());
    if (!m_spool) {
        Fail(errno != 0 ? errno : EIO, m_path);
        return Finish();
    }
    return HtmlWriteStatus::Ok;
}

void HtmlDocumentWriter::StreamPage(const ZelPage& page) {
    WritePageBlock(m_pagesWritten + 1, &page);
}

HtmlWriteStatus HtmlDocumentWriter::FinishStream() {
    FlushText(true);
    std::unique_ptr<std::FILE, FileCloser> body = std::move(m_spool);
    if (m_error == 0 && (!body || std::fflush(body.get()) != 0 || std::fseek(body.get(), 0, SEEK_SET) != 0))
        Fail(errno != 0 ? errno : EIO, m_path);
    if (m_error == 0) {
        int err = m_file.TryOpen(m_path);
        if (err != 0)
            Fail(err, m_path);
    }
    WriteHead();
    FlushText(true);
    std::string chunk(1 << 16, '\0');
    size_t got = 0;
    while (m_error == 0 && (got = std::fread(chunk.data(), 1, chunk.size(), body.get())) > 0)
        WriteOut(std::string_view(chunk.data(), got));
    if (m_error == 0 && std::ferror(body.get()))
        Fail(errno != 0 ? errno : EIO, m_path);
    return Finish();
}

HtmlWriteStatus HtmlDocumentWriter::Finish() {
    FlushText(true);
    m_spool.reset();
    WriteText("</html>");
    FlushText(true);
    if (m_error == 0) {
        int err = m_file.TryCommit();
        if (err != 0)
            Fail(err, m_path);
    }
    if (m_error == 0)
        return HtmlWriteStatus::Ok;

    m_file.Discard();
    RemovePictures();
    int cause = CFileException::CauseFromErrno(m_error);
    m_failure = CFileException(cause, m_error, m_errorPath).GetErrorMessage();
    return HtmlWriteStatus::WriteFailed;
}

void HtmlDocumentWriter::WriteHead() {
    Html html;
    html << kDocType << "<html>\n<head>\n"
         << "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
         << "<meta name=\"Generator\" content=\"ZelReport v4.0\">\n"
         << "<style type='text/css'>\n"
         << "#zeldiv { position: absolute; margin:0px; }\n"
         << "#zeltable { margin:0px; padding:0px; border:0px; border-spacing:0px; border-collapse:collapse; "
            "table-layout:fixed;}\n"
         << "#zeltd { overflow: hidden; margin:0px; padding:0px; word-wrap: break-word; white-space: pre; "
            "word-break:break-all; letter-spacing:-0.3px;}\n";
    for (const auto& [id, font] : m_root.GetFonts()) {
        int style = font->GetStyle();
        html << "." << ClassName("font_", id) << " { font-family: " << FontFamilyCss(font->GetName())
             << "; font-style: " << (style == 2 || style == 3 ? "italic" : "normal")
             << "; font-weight: " << (style == 1 || style == 3 ? "bold" : "normal")
             << "; font-size: " << font->GetSize() << "pt; }\n";
    }
    for (const auto& [id, color] : m_root.GetColors()) {
        std::string text = ColorCss(color->GetColor());
        html << "." << ClassName("bcolor_", id) << " { background-color: " << text << "; } ."
             << ClassName("fcolor_", id) << " { color: " << text << "; }\n";
    }
    WriteText(html.s);
    WriteBorderRules();
    WriteText("</style>\n</head>\n");
}

void HtmlDocumentWriter::WriteBorderRules() {
    const ZelMap<ZelLineObject>& lines = m_root.GetLines();
    for (const auto& [id, border] : m_root.GetBorders()) {
        // Left, right, top, bottom: the order the rules list the sides in.
        const CString& top = border->GetSide(ZelBorderObject::Top);
        const ZelLineObject* sides[4] = {lines.Lookup(border->GetSide(ZelBorderObject::Left)),
                                         lines.Lookup(border->GetSide(ZelBorderObject::Right)),
                                         lines.Lookup(top),
                                         lines.Lookup(border->GetSide(ZelBorderObject::Bottom))};
        auto thickness = [](const ZelLineObject* line) { return line ? line->GetThickness() : 0; };
        std::string name = ClassName("border_", id);
        Html html;
        if (border->GetSide(ZelBorderObject::Bottom) == top &&
            border->GetSide(ZelBorderObject::Left) == top && border->GetSide(ZelBorderObject::Right) == top) {
            html << "." << name << " { border: " << LineCss(sides[2], 0) << "; }\n";
            if (thickness(sides[2]) >= 2) {
                html << "." << name << "_i { border: " << LineCss(sides[2], -1) << "; }\n";
            }
        } else if (std::any_of(std::begin(sides), std::end(sides),
                               [&](const ZelLineObject* line) { return thickness(line) > 1; })) {
            html << SplitBorderCss(name, sides);
        } else {
            html << "." << name << " { border-left: " << LineCss(sides[0], 0)
                 << "; border-right: " << LineCss(sides[1], 0) << "; border-top: " << LineCss(sides[2], 0)
                 << "; border-bottom: " << LineCss(sides[3], 0) << "; }\n";
        }
        WriteText(html.s);
    }
}

std::string HtmlDocumentWriter::SplitBorderCss(const std::string& name,
                                               const ZelLineObject* const sides[4]) const {
    static const char* const kSideNames[4] = {"left", "right", "top", "bottom"};
    Html outer;
    Html inner;
    outer << "." << name << " { ";
    inner << "." << name << "_i { ";
    for (int i = 0; i < 4; ++i) {
        const ZelLineObject* line = sides[i];
        if (line == nullptr || line->GetThickness() <= 0)
            continue;
        const ZelColorObject* color = m_root.GetColors().Lookup(line->GetColorId());
        std::string look =
            std::string(LineStyleCss(line->GetType())) + " " + ColorCss(color ? color->GetColor() : 0);
        outer << "border-" << kSideNames[i] << ":1px " << look << "; ";
        if (line->GetThickness() > 1)
            inner << "border-" << kSideNames[i] << ":" << line->GetThickness() - 1 << "px " << look << "; ";
    }
    outer << "}\n";
    inner << "}\n";
    return outer.s + inner.s;
}

std::string HtmlDocumentWriter::LineCss(const ZelLineObject* line, int delta) const {
    // A missing style draws nothing rather than a guessed line.
    if (line == nullptr)
        return "0px none";
    return StrokeCss(*line, std::to_string(line->GetThickness() + delta) + "px");
}

std::string HtmlDocumentWriter::PenCss(const ZelLineObject* line) const {
    if (line == nullptr)
        return "0px none";
    return StrokeCss(*line, Number(LinePenPoints(line->GetThickness())) + "pt");
}

std::string HtmlDocumentWriter::StrokeCss(const ZelLineObject& line, const std::string& width) const {
    // A missing colour draws black, as the page renderer does.
    const ZelColorObject* color = m_root.GetColors().Lookup(line.GetColorId());
    Html html;
    html << width << " " << LineStyleCss(line.GetType()) << " " << ColorCss(color ? color->GetColor() : 0);
    return html.s;
}

std::string HtmlDocumentWriter::LineCss(const CString& lineId, int delta) const {
    return LineCss(m_root.GetLines().Lookup(lineId), delta);
}

bool HtmlDocumentWriter::IsThickBorder(const CString& borderId) const {
    // Known from the border alone, so that a page can be written before the
    // style sheet: a border of one thick line all round, or any thick side.
    const ZelBorderObject* border = m_root.GetBorders().Lookup(borderId);
    if (border == nullptr)
        return false;
    const ZelMap<ZelLineObject>& lines = m_root.GetLines();
    const CString& top = border->GetSide(ZelBorderObject::Top);
    auto thickness = [&](const CString& lineId) {
        const ZelLineObject* line = lines.Lookup(lineId);
        return line ? line->GetThickness() : 0;
    };
    const ZelBorderObject::Side others[3] = {ZelBorderObject::Left, ZelBorderObject::Right,
                                             ZelBorderObject::Bottom};
    if (std::all_of(std::begin(others), std::end(others),
                    [&](ZelBorderObject::Side side) { return border->GetSide(side) == top; }))
        return thickness(top) >= 2;
    return thickness(top) > 1 ||
           std::any_of(std::begin(others), std::end(others),
                       [&](ZelBorderObject::Side side) { return thickness(border->GetSide(side)) > 1; });
}

const HtmlDocumentWriter::BorderLook& HtmlDocumentWriter::LookOf(const CString& borderId) {
    // A page uses a handful of borders, mostly the one asked for last.
    if (m_lastLook < m_borderLooks.size() && m_borderLooks[m_lastLook].id == borderId)
        return m_borderLooks[m_lastLook];
    for (size_t i = 0; i < m_borderLooks.size(); ++i)
        if (m_borderLooks[i].id == borderId) {
            m_lastLook = i;
            return m_borderLooks[i];
        }
    const ZelMap<ZelLineObject>& lines = m_root.GetLines();
    const ZelBorderObject* border = m_root.GetBorders().Lookup(borderId);
    auto visible = [&](ZelBorderObject::Side side) {
        const ZelLineObject* line = lines.Lookup(border->GetSide(side));
        return line != nullptr && line->GetType() >= 0;
    };
    BorderLook look;
    look.id = borderId;
    look.className = ClassName("border_", borderId);
    look.thick = IsThickBorder(borderId);
    look.reduction = BorderReduction(borderId);
    look.visible = border != nullptr && (visible(ZelBorderObject::Top) || visible(ZelBorderObject::Bottom) ||
                                         visible(ZelBorderObject::Left) || visible(ZelBorderObject::Right));
    const ZelBorderObject::Side sides[4] = {ZelBorderObject::Left, ZelBorderObject::Right,
                                            ZelBorderObject::Top, ZelBorderObject::Bottom};
    for (int i = 0; i < 4; ++i)
        look.sideWidths[i] = SideWidth(lines, border, sides[i]);
    m_borderLooks.push_back(std::move(look));
    m_lastLook = m_borderLooks.size() - 1;
    return m_borderLooks.back();
}

bool HtmlDocumentWriter::HasVisibleBorder(const ZelItem& item) {
    if (const auto* text = dynamic_cast<const ZelTextItem*>(&item))
        return LookOf(text->border).visible;
    if (item.GetTypeName().View() == u"ZelRectangleItem"sv) {
        const ZelLineObject* line = m_root.GetLines().Lookup(static_cast<const ZelShapeItem&>(item).lineid);
        return line != nullptr && line->GetType() >= 0;
    }
    return false;
}

int HtmlDocumentWriter::BorderReduction(const CString& borderId) const {
    const ZelBorderObject* border = m_root.GetBorders().Lookup(borderId);
    if (border == nullptr)
        return 0;
    int r = 0;
    for (ZelBorderObject::Side side : {ZelBorderObject::Top, ZelBorderObject::Bottom}) {
        const ZelLineObject* line = m_root.GetLines().Lookup(border->GetSide(side));
        if (line != nullptr && line->GetType() >= 0)
            r += line->GetThickness();
    }
    if (r > 0)
        r = platform::SaturatingCast<int>(RoundDecimal(r * 0.5 * 1.5 - 1.0, 0));
    return r;
}

void HtmlDocumentWriter::WritePage(const ZelPage& page) {
    // The borders are looked at again for each page: a document written
    // while it is shown may have changed between two writes.
    m_borderLooks.clear();
    m_lastLook = 0;
    std::vector<const ZelItem*> gridItems;
    std::vector<const ZelItem*> floating;
    std::vector<char> inGrid;
    inGrid.reserve(static_cast<size_t>(page.items.GetCount()));
    for (const auto& item : page.items) {
        inGrid.push_back(item && IsGridKind(*item));
        if (inGrid.back())
            gridItems.push_back(item.get());
    }
    // The other items are written after the tables, last item first.
    for (int i = page.items.GetCount() - 1; i >= 0; --i) {
        const ZelItem* item = page.items.GetAt(i);
        if (item && !inGrid[static_cast<size_t>(i)])
            floating.push_back(item);
    }
    while (!gridItems.empty() && m_error == 0) {
        std::vector<const ZelItem*> later;
        WriteTable(gridItems, later);
        gridItems = std::move(later);
    }
    int pictures = 0;
    for (const ZelItem* item : floating) {
        const CString& kind = item->GetTypeName();
        if (kind.View() == u"ZelLineItem"sv)
            WriteLine(static_cast<const ZelShapeItem&>(*item));
        else if (kind.View() == u"ZelCircleItem"sv || kind.View() == u"ZelRectangleItem"sv)
            WriteShape(static_cast<const ZelShapeItem&>(*item));
        else if (kind.View() == u"ZelHtmlItem"sv)
            WriteHtmlItem(static_cast<const ZelHtmlItem&>(*item));
        else if (kind.View() == u"ZelBarcodeItem"sv)
            WriteItemPicture(*item, page.pagenum, pictures++);
    }
    int index = 0;
    for (const auto& chart : page.charts)
        if (chart)
            WriteChart(*chart, page.pagenum, index++);
}

void HtmlDocumentWriter::WriteTable(const std::vector<const ZelItem*>& items,
                                    std::vector<const ZelItem*>& later) {
    std::vector<const ZelItem*> pass(
        items.begin(), items.begin() + static_cast<long>(std::min(items.size(), kItemsPerTable)));
    std::vector<bool> overlapped(pass.size(), false);
    Pass grid;
    grid.Build(pass, std::vector<bool>(pass.size(), false), &overlapped);
    if (std::find(overlapped.begin(), overlapped.end(), true) != overlapped.end())
        grid.Build(pass, overlapped, nullptr);
    for (size_t i = 0; i < pass.size(); ++i)
        if (overlapped[i])
            later.push_back(pass[i]);
    later.insert(later.end(), items.begin() + static_cast<long>(pass.size()), items.end());

    size_t rows = grid.RowCount();
    size_t columns = grid.ColumnCount();
    // Items of no width or no height take no cell: nothing to draw.
    if (rows < 1 || columns < 1)
        return;

    Html html;
    html << "<div id=zeldiv style=\"top:" << grid.rows.front() << "pt; left:" << grid.columns.front()
         << "pt;\">"
         << "<table id=zeltable style=\"width:" << grid.columns.back() - grid.columns.front()
         << "pt; height:" << grid.rows.back() - grid.rows.front() << "pt;\">";
    // A row of column widths fixes the layout; one row needs none.
    if (columns > 1 && rows > 1) {
        html << "<tr style=\"height:0pt\">\n";
        for (size_t c = 0; c < columns; ++c)
            html << "<td id=zeltd width=" << grid.columns[c + 1] - grid.columns[c] << "pt></td>\n";
        html << "</tr>";
    }
    WriteText(html.s);

    // Whether each item draws a border, asked once however many rows it spans.
    std::vector<char> visibleBorder(pass.size(), -1);
    for (size_t h = 0; h < rows && m_error == 0; ++h) {
        bool bordered = false;
        for (size_t w = 0; w < columns && !bordered; ++w) {
            int cell = grid.At(h, w);
            if (cell < 0)
                continue;
            char& known = visibleBorder[static_cast<size_t>(cell)];
            if (known < 0)
                known = HasVisibleBorder(*pass[static_cast<size_t>(cell)]) ? 1 : 0;
            bordered = known == 1;
        }
        Html row;
        row << "<tr style=\"height:" << grid.rows[h + 1] - grid.rows[h] - (bordered ? 1 : 0) << "pt;\">\n";
        WriteText(row.s);
        for (size_t w = 0; w < columns; ++w) {
            int cell = grid.At(h, w);
            if (cell == kCovered)
                continue;
            if (cell == kEmpty) {
                size_t run = 1;
                while (w + run < columns && grid.At(h, w + run) == kEmpty)
                    ++run;
                Html empty;
                if (run > 1)
                    empty << "<td id=zeltd colspan=" << static_cast<long long>(run) << "></td>\n";
                else
                    empty << "<td id=zeltd></td>\n";
                WriteText(empty.s);
                w += run - 1;
                continue;
            }
            size_t colspan = 1;
            while (w + colspan < columns && grid.At(h, w + colspan) == cell) {
                grid.At(h, w + colspan) = kCovered;
                ++colspan;
            }
            size_t rowspan = 1;
            while (h + rowspan < rows && grid.At(h + rowspan, w) == cell) {
                for (size_t c = 0; c < colspan; ++c)
                    grid.At(h + rowspan, w + c) = kCovered;
                ++rowspan;
            }
            WriteCell(*pass[static_cast<size_t>(cell)], static_cast<int>(colspan), static_cast<int>(rowspan));
        }
        WriteText("</tr>\n");
    }
    WriteText("</table><br></div>\n");
}

void HtmlDocumentWriter::WriteCell(const ZelItem& item, int colspan, int rowspan) {
    const CString& kind = item.GetTypeName();
    if (kind.View() == u"ZelTextItem"sv)
        WriteTextCell(static_cast<const ZelTextItem&>(item), colspan, rowspan);
    else if (kind.View() == u"ZelRectangleItem"sv)
        WriteRectangleCell(static_cast<const ZelShapeItem&>(item), colspan, rowspan);
    else if (kind.View() == u"ZelImageItem"sv)
        WriteImageCell(static_cast<const ZelImageItem&>(item), colspan, rowspan);
}

namespace {

// The look of one styled run as inline CSS; empty when it sets nothing.
std::string RunCss(const TextStyleRun& run) {
    std::string css;
    if (!run.fontname.IsEmpty())
        css += "font-family:" + HtmlDocumentWriter::FontFamilyCss(run.fontname) + "; ";
    if (run.fontsize > 0)
        css += "font-size:" + std::to_string(run.fontsize) + "pt; ";
    if (run.fontstyle == 1 || run.fontstyle == 3)
        css += "font-weight:bold; ";
    if (run.fontstyle == 2 || run.fontstyle == 3)
        css += "font-style:italic; ";
    if (run.fontcolor != 0)
        css += "color:" + HtmlDocumentWriter::ColorCss(run.fontcolor) + "; ";
    if (run.underline == 1 || run.strike == 1)
        css += std::string("text-decoration:") + (run.underline == 1 ? " underline" : "") +
               (run.strike == 1 ? " line-through" : "") + "; ";
    if (run.bgtransparent == 0 && run.bgcolor != 0)
        css += "background-color:" + HtmlDocumentWriter::ColorCss(run.bgcolor) + "; ";
    if (run.superscript == 1)
        css += "vertical-align:super; font-size:smaller; ";
    else if (run.subscript == 1)
        css += "vertical-align:sub; font-size:smaller; ";
    return css;
}

// The shown text with each styled run of the original text in a span of
// its look. The shown text is the original with line breaks put in where
// the lines wrap (a blank may have become the break).
void AppendStyledHtml(std::string& out, const CString& original, const CString& shown,
                      const IRichTextStyle& style) {
    const std::u16string_view from = original.View();
    const std::u16string_view text = shown.View();
    // The run of each shown character, -1 outside every run.
    std::vector<int> runOf(text.size(), -1);
    std::vector<std::string> css(static_cast<size_t>(style.GetStyleCount()));
    for (int i = 0; i < style.GetStyleCount(); ++i)
        css[static_cast<size_t>(i)] = RunCss(style.GetStyle(i));
    size_t j = 0;
    for (size_t k = 0; k < text.size() && j <= from.size(); ++k) {
        if (j < from.size() && text[k] != from[j] && text[k] == u'\n' && from[j] != u' ')
            continue; // a break put in
        for (int i = style.GetStyleCount() - 1; i >= 0; --i) {
            const TextStyleRun run = style.GetStyle(i);
            if (static_cast<long long>(j) >= run.startindex && static_cast<long long>(j) <= run.endindex &&
                !css[static_cast<size_t>(i)].empty()) {
                runOf[k] = i;
                break;
            }
        }
        ++j;
    }
    for (size_t k = 0; k < text.size();) {
        size_t end = k + 1;
        while (end < text.size() && runOf[end] == runOf[k])
            ++end;
        if (runOf[k] < 0) {
            HtmlDocumentWriter::AppendEscapedHtml(out, text.substr(k, end - k));
        } else {
            out += "<span style=\"" + css[static_cast<size_t>(runOf[k])] + "\">";
            HtmlDocumentWriter::AppendEscapedHtml(out, text.substr(k, end - k));
            out += "</span>";
        }
        k = end;
    }
}

} // namespace

void HtmlDocumentWriter::WriteTextCell(const ZelTextItem& item, int colspan, int rowspan) {
    if (m_error != 0)
        return;
    const BorderLook& look = LookOf(item.border);
    const std::string& border = look.className;
    const bool thick = look.thick;
    // The cell is put together in the buffer, which the file takes in large
    // pieces.
    HtmlTo html{m_buffer};
    if (thick) {
        html << "<td id=zeltd class=\"" << border << "\" ";
        AppendSpans(html, colspan, rowspan);
        html << ">" << kInnerTable;
    }
    html << "<td id=zeltd class=\"" << border << (thick ? "_i " : " ");
    AppendClassName(html.s, "font_", item.fontid);
    html << " ";
    if (!item.transparent)
        AppendClassName(html.s, "bcolor_", item.backcolorid);
    html << " ";
    AppendClassName(html.s, "fcolor_", item.forecolorid);
    html << "\" style=\"text-align:" << HorizontalAlignCss(item.halign)
         << "; vertical-align:" << VerticalAlignCss(item.valign) << "; ";
    if (item.underlined || item.strike)
        html << "text-decoration:" << (item.underlined ? " underline" : "")
             << (item.strike ? " line-through" : "") << "; ";
    // Spacing in points, as the text engine adds it: after every character,
    // and between lines on top of the font's own line height.
    if (item.textspace != 0)
        html << "letter-spacing:" << item.textspace << "pt; ";
    if (item.linespace != 0)
        html << "line-height:calc(1.15em + " << item.linespace << "pt); ";
    html << TextDirectionCss(item.textdirection2);
    const int padTop = std::max(0, item.margintop), padBottom = std::max(0, item.marginbottom);
    if (item.marginleft > 0 || item.marginright > 0 || padTop > 0 || padBottom > 0)
        html << "padding:" << padTop << "pt " << std::max(0, item.marginright) << "pt " << padBottom << "pt "
             << std::max(0, item.marginleft) << "pt; ";
    if (thick)
        html << "height:" << std::max(0, item.height - look.reduction - padTop - padBottom) << "pt; \">";
    else {
        html << "\" ";
        AppendSpans(html, colspan, rowspan);
        html << ">";
    }
    // The file is the page as a user reads it: the page-number placeholders
    // get the numbers a drawn page shows.
    // Every placeholder has a caret: a text without one is written as it is.
    CString changed;
    const CString* text = &item.text;
    bool placeholders = false;
    if (item.text.Find(u'^') >= 0) {
        changed = ReplacePagePlaceholders(item.text, m_pageNumber,
                                          m_pageCount >= 0 ? m_pageCount : m_root.GetPageCount(), true);
        placeholders = changed != item.text;
        text = &changed;
    }
    const ZelFontObject* face = m_root.GetFonts().Lookup(item.fontid);
    // A check box shows its state before its label, as the page draws it.
    if (item.ischeckbox)
        html << (item.checkflag ? "\xE2\x98\x91" : "\xE2\x98\x90")
             << "\xC2\xA0"; // U+2611 or U+2610, no-break space
    if (item.iswordwrap && item.textdirection2 == 0 && face != nullptr) {
        const int width = item.width - item.marginleft - item.marginright - look.sideWidths[0] -
                          look.sideWidths[1] - (item.ischeckbox ? 14 : 0);
        const int height =
            item.height - item.margintop - item.marginbottom - look.sideWidths[2] - look.sideWidths[3] + 1;
        changed = EngineLines(*text, *face, item.linespace, item.textspace, width, height);
        text = &changed;
    }
    // The runs count the characters of the item's text: a text whose page
    // numbers were put in is written in the item's look alone.
    if (item.runs && item.runs->GetStyleCount() > 0 && !placeholders)
        AppendStyledHtml(html.s, item.text, *text, *item.runs);
    else
        AppendEscapedHtml(html.s, text->View());
    EndCell(html, thick);
    FlushText(false);
}

void HtmlDocumentWriter::WriteRectangleCell(const ZelShapeItem& item, int colspan, int rowspan) {
    std::string spans = Spans(colspan, rowspan);
    const ZelLineObject* line = m_root.GetLines().Lookup(item.lineid);
    int thickness = line ? line->GetThickness() : 0;
    bool thick = thickness >= 2;
    Html html;
    if (thick)
        html << "<td id=zeltd style=\"border:" << LineCss(line, 0) << "\" " << spans << ">" << kInnerTable
             << "<td id=zeltd style=\"border:" << LineCss(line, -1) << "; height:" << item.height - thickness
             << "pt;\" ";
    else
        html << "<td id=zeltd " << spans << " style=\"border:" << LineCss(line, 0) << "\" ";
    if (!item.transparent)
        html << "class=\"" << ClassName("bcolor_", item.backcolorid) << "\" ";
    html << ">";
    WriteText(EndCell(html, thick));
}

void HtmlDocumentWriter::WriteImageCell(const ZelImageItem& item, int colspan, int rowspan) {
    std::string spans = Spans(colspan, rowspan);
    std::string border = ClassName("border_", item.borderid);
    bool thick = IsThickBorder(item.borderid);
    Html html;
    html << "<td id=zeltd class=\"" << border;
    if (thick)
        html << "\" " << spans << ">" << kInnerTable << "<td id=zeltd class=\"" << border << "_i";
    html << "\" width=\"" << item.width << "pt\" height=\"" << item.height
         << "pt\" style=\"text-align:" << HorizontalAlignCss(item.halign)
         << "; vertical-align:" << VerticalAlignCss(item.valign) << "; ";
    if (thick)
        html << "height:" << item.height - BorderReduction(item.borderid) << "pt; \">";
    else
        html << "\" " << spans << ">";

    const ZelImageObject* picture = m_root.GetImages().Lookup(item.imageid);
    std::string address = ImageAddress(item.imageid);
    if (picture != nullptr && picture->GetOriginalSize()) {
        // background-position takes "center" where alignment says "middle"
        // or "justify".
        static const char* const kX[] = {"left", "center", "right"};
        static const char* const kY[] = {"top", "center", "bottom"};
        const char* x = item.halign >= 0 && item.halign <= 2 ? kX[item.halign] : "center";
        const char* y = item.valign == 1 ? kY[1] : item.valign == 2 ? kY[2] : kY[0];
        html << "<div style=\"background-image:url('" << EscapeHtml(CString::FromUtf8(CssStringBody(address)))
             << "');width:" << item.width << "pt; height:" << item.height << "pt; background-position:" << x
             << " " << y << "; background-repeat:no-repeat;\"></div>";
    } else {
        html << "<img src =\"" << EscapeHtml(CString::FromUtf8(address)) << "\" alt=\"\" style=\"";
        if (picture != nullptr && picture->GetFixedRate())
            html << "max-width:" << item.width << "pt;max-height:" << item.height << "pt;\">";
        else
            html << " width:" << item.width << "pt; height:" << item.height << "pt;\">";
    }
    WriteText(EndCell(html, thick));
}

void HtmlDocumentWriter::WriteLine(const ZelShapeItem& item) {
    const ZelLineObject* line = m_root.GetLines().Lookup(item.lineid);
    int thickness = line ? line->GetThickness() : 0;
    int width = item.width;
    int height = item.height;
    std::string look;
    if (width == 0) {
        look = "border-left:" + PenCss(line) + ";";
        width = thickness;
    } else if (height == 0) {
        look = "border-top:" + PenCss(line) + ";";
        height = thickness;
    } else {
        // A sloped line has no box to draw it with.
        WriteShape(item);
        return;
    }
    Html html;
    html << "<div id=zeldiv style=\"top:" << item.y << "pt; left:" << item.x << "pt; width:" << width
         << "pt; height:" << height << "pt; " << look << "\"></div>\n";
    WriteText(html.s);
}

void HtmlDocumentWriter::WriteChart(const ZelChartComponent& chart, int pageNumber, int index) {
    HtmlChartPicture picture;
    if (m_chartPainter != nullptr && m_chartPainter->PaintChart(chart, picture))
        WritePicture(picture, "chart", pageNumber, index);
}

void HtmlDocumentWriter::WriteItemPicture(const ZelItem& item, int pageNumber, int index) {
    HtmlChartPicture picture;
    if (m_chartPainter != nullptr && m_chartPainter->PaintItem(item, picture))
        WritePicture(picture, "item", pageNumber, index);
}

void HtmlDocumentWriter::WritePicture(const HtmlChartPicture& picture, const char* kind, int pageNumber,
                                      int index) {
    if (picture.png.empty())
        return;
    Html name;
    name << kind << pageNumber << "_" << index << ".png";
    std::string address = StorePicture(picture.png, name.s);
    Html html;
    html << "<div id='zeldiv' style=\"left: " << picture.x << "pt; top: " << picture.y
         << "pt; width: " << picture.width << "pt; height: " << picture.height << "pt;\">"
         << "<img src=\"" << EscapeHtml(CString::FromUtf8(address))
         << "\" alt=\"\" style=\"width:" << picture.width << "pt; height:" << picture.height
         << "pt;\"></div>\n";
    WriteText(html.s);
}

void HtmlDocumentWriter::WriteShape(const ZelShapeItem& item) {
    const CString& kind = item.GetTypeName();
    const ZelLineObject* line = m_root.GetLines().Lookup(item.lineid);
    const ZelColorObject* lineColor = line ? m_root.GetColors().Lookup(line->GetColorId()) : nullptr;
    const ZelColorObject* back = item.transparent ? nullptr : m_root.GetColors().Lookup(item.backcolorid);
    const double w = item.width, h = item.height;
    const bool isLine = kind.View() == u"ZelLineItem"sv;
    if ((isLine && w == 0 && h == 0) || (!isLine && (w <= 0 || h <= 0)))
        return;
    std::string stroke = "none";
    double pen = 0;
    int style = -1;
    if (line != nullptr && line->GetType() >= 0) {
        stroke = ColorCss(lineColor ? lineColor->GetColor() : 0);
        style = line->GetType();
        pen = std::max(1.0, static_cast<double>(line->GetThickness()));
    }
    Html shape;
    if (isLine) {
        pen = pen > 0 ? LinePenPoints(line->GetThickness()) : 0;
        const bool rising = static_cast<const ZelLineItem&>(item).linedir != 0;
        shape << "<line x1=\"0\" y1=\"" << Number(rising ? h : 0) << "\" x2=\"" << Number(w) << "\" y2=\""
              << Number(rising ? 0 : h) << "\"";
    } else if (kind.View() == u"ZelCircleItem"sv) {
        // The outline of an ellipse is one unit wide and solid, whatever the style.
        pen = line != nullptr && line->GetType() >= 0 ? 1 : 0;
        style = 0;
        shape << "<ellipse cx=\"" << Number(w / 2) << "\" cy=\"" << Number(h / 2) << "\" rx=\""
              << Number(std::max(0.0, (w - pen) / 2)) << "\" ry=\"" << Number(std::max(0.0, (h - pen) / 2))
              << "\"";
    } else {
        // The pen of a rounded frame is half the line's width, inside the box.
        const auto& rectangle = static_cast<const ZelRectangleItem&>(item);
        pen = line != nullptr && line->GetType() >= 0 ? std::max(1.0, pen / 2) : 0;
        const double radius = std::min({rectangle.edgewidth / 2.0, w / 2, h / 2});
        shape << "<rect x=\"" << Number(pen / 2) << "\" y=\"" << Number(pen / 2) << "\" width=\""
              << Number(std::max(0.0, w - pen)) << "\" height=\"" << Number(std::max(0.0, h - pen))
              << "\" rx=\"" << Number(radius) << "\" ry=\"" << Number(radius) << "\"";
    }
    shape << " fill=\"" << (back && !isLine ? ColorCss(back->GetColor()) : std::string("none"))
          << "\" stroke=\"" << (pen > 0 ? stroke : std::string("none")) << "\" stroke-width=\"" << Number(pen)
          << "\"";
    const std::string dashes = DashArray(style, pen);
    if (!dashes.empty())
        shape << " stroke-dasharray=\"" << dashes << "\"";
    shape << " />";
    // A level or upright line has a box of no width; the drawing keeps room
    // for its pen.
    Html html;
    html << "<div id=zeldiv style=\"top:" << item.y << "pt; left:" << item.x << "pt; width:" << item.width
         << "pt; height:" << item.height << "pt;\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
         << Number(std::max(w, 1.0)) << "pt\" height=\"" << Number(std::max(h, 1.0)) << "pt\" viewBox=\"0 0 "
         << Number(std::max(w, 1.0)) << " " << Number(std::max(h, 1.0))
         << "\" style=\"display:block; overflow:visible;\">" << shape.s << "</svg></div>\n";
    WriteText(html.s);
}

void HtmlDocumentWriter::WriteHtmlItem(const ZelHtmlItem& item) {
    if (item.width <= 0 || item.height <= 0)
        return;
    Html html;
    html << "<div id=zeldiv class=\"" << ClassName("border_", item.border) << " "
         << ClassName("font_", item.fontid) << " "
         << (item.transparent ? std::string() : ClassName("bcolor_", item.backcolorid)) << " "
         << ClassName("fcolor_", item.forecolorid) << "\" style=\"top:" << item.y << "pt; left:" << item.x
         << "pt; width:" << item.width << "pt; height:" << item.height
         << "pt; overflow:hidden; box-sizing:border-box; text-align:" << HorizontalAlignCss(item.halign)
         << ";\">";
    if (item.parts.empty()) {
        // A value given as markup only (a page document made elsewhere).
        platform::HtmlDocument parsed;
        CString error;
        if (parsed.TryParse(item.content, error) && parsed.GetBody() != nullptr)
            AppendShownMarkup(*parsed.GetBody(), html.s);
        else
            html << EscapeHtml(item.content);
        html << "</div>\n";
        WriteText(html.s);
        return;
    }
    html << "</div>\n";
    // The value as the HTML text engine laid it out for the page: its
    // headings, lists and tables as runs of text, fills and rules where the
    // preview draws them.
    for (const auto& part : item.parts) {
        const CString& type = part->GetTypeName();
        if (type.View() == u"ZelHtmlRect"sv) {
            const auto& rect = static_cast<const ZelHtmlRect&>(*part);
            html << "<div id=zeldiv style=\"top:" << rect.y << "pt; left:" << rect.x
                 << "pt; width:" << rect.width << "pt; height:" << rect.height
                 << "pt; background-color:" << ColorCss(rect.color) << ";\"></div>\n";
        } else if (type.View() == u"ZelHtmlLine"sv) {
            const auto& line = static_cast<const ZelHtmlLine&>(*part);
            const int x = std::min(line.x, line.x + line.width), y = std::min(line.y, line.y + line.height);
            html << "<div id=zeldiv style=\"top:" << y << "pt; left:" << x
                 << "pt; width:" << std::abs(line.width) << "pt; height:" << std::abs(line.height) << "pt; "
                 << (line.width == 0 ? "border-left:1px solid " : "border-top:1px solid ")
                 << ColorCss(line.color) << ";\"></div>\n";
        } else if (type.View() == u"ZelHtmlText"sv) {
            const auto& run = static_cast<const ZelHtmlText&>(*part);
            const int style = run.fontStyle;
            html << "<div id=zeldiv style=\"top:" << run.y << "pt; left:" << run.x
                 << "pt; width:" << run.width << "pt; height:" << run.height
                 << "pt; overflow:visible; white-space:pre; line-height:normal; "
                 << "font-family: " << FontFamilyCss(run.fontName) << "; font-size:" << run.fontSize
                 << "pt; font-style:" << (style == 2 || style == 3 ? "italic" : "normal")
                 << "; font-weight:" << (style == 1 || style == 3 ? "bold" : "normal")
                 << "; color:" << ColorCss(run.color) << "; text-align:" << HorizontalAlignCss(run.halign)
                 << ";" << (run.underlined ? " text-decoration:underline;" : "") << "\">"
                 << EscapeHtml(run.text) << "</div>\n";
        }
    }
    WriteText(html.s);
}

std::string HtmlDocumentWriter::ImageAddress(const CString& imageId) {
    auto known = m_imageAddresses.find(imageId);
    if (known != m_imageAddresses.end())
        return known->second;
    const ZelImageObject* picture = m_root.GetImages().Lookup(imageId);
    std::string address;
    if (picture != nullptr) {
        // A picture the document holds is written out, so the page shows it
        // wherever the file goes; else the address it was recorded from.
        // A picture known only by a server address keeps it. One recorded by
        // path (a file of the report's picture folder, a work file of the
        // run) is read as the preview reads it and written out too, so the
        // page never names a folder of this machine; one that cannot be
        // read gets an empty address.
        const CString& location = picture->GetLocation();
        CString scheme = location.Left(8);
        scheme.MakeLower();
        const bool remote = scheme == CString("https://") || scheme.Left(7) == CString("http://");
        std::vector<uint8_t> fetched;
        const std::vector<uint8_t>* png = &picture->GetPng();
        if (png->empty() && !location.IsEmpty() && !remote) {
            std::unique_ptr<CxImage> loaded = LoadImageFromSource(location, CString());
            if (loaded && loaded->IsValid() && loaded->Encode(fetched, CXIMAGE_FORMAT_PNG))
                png = &fetched;
        }
        if (!png->empty()) {
            Html name;
            name << "image" << static_cast<int>(m_imageAddresses.size()) << ".png";
            address = StorePicture(*png, name.s);
        } else if (remote) {
            address = location.ToUtf8();
        }
    }
    m_imageAddresses[imageId] = address;
    return address;
}

std::string HtmlDocumentWriter::StorePicture(const std::vector<uint8_t>& png, const std::string& fileName) {
    if (m_includeImages)
        return "data:image/png;base64," +
               Base64EncodeBytes(png.data(), static_cast<int>(std::min<size_t>(png.size(), INT32_MAX)))
                   .ToUtf8();
    if (m_error != 0)
        return std::string();
    if (!m_pictureFolderReady) {
        std::error_code ec;
        std::filesystem::path folder(m_pictureFolder.ToUtf8());
        bool made = std::filesystem::create_directory(folder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            Fail(ec ? ec.value() : ENOTDIR, m_pictureFolder);
            return std::string();
        }
        // Only a folder this export made is removed again when it fails.
        m_pictureFolderMade = made;
        m_pictureFolderReady = true;
    }
    const uint64_t content = std::hash<std::string_view>{}(
                                 std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) ^
                             (static_cast<uint64_t>(png.size()) * 0x9E3779B97F4A7C15ull);
    if (const auto known = m_pictureFiles.find(content); known != m_pictureFiles.end())
        return known->second;
    CString path = m_pictureFolder + CString("/") + CString::FromUtf8(fileName);
    int err = platform::TryWriteFileAtomically(path, png.data(), png.size());
    if (err != 0) {
        Fail(err, path);
        return std::string();
    }
    m_picturesWritten.push_back(path);
    std::string address = m_pictureLink + EscapeUrlPathSegment(fileName);
    m_pictureFiles.emplace(content, address);
    return address;
}

HtmlWriteStatus WriteHtmlDocument(const ZelDoc& root, const CString& path, int first, int last,
                                  bool includeImages, IHtmlChartPainter* chartPainter, HtmlPageSource pages,
                                  CString* failure) {
    HtmlDocumentWriter writer(root, path);
    writer.SetPageSource(std::move(pages));
    writer.SetIncludeImages(includeImages);
    writer.SetChartPainter(chartPainter);
    const HtmlWriteStatus status = writer.Write(first, last);
    if (failure)
        *failure = writer.GetFailure();
    return status;
}
