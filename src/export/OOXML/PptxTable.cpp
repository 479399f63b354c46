#include "export/OOXML/PptxTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <mutex>

#include "export/OOXML/XlsxDocument.h"
#include "export/XLS/SortUniqueInts.h"
#include "platform/CheckedCast.h"
#include "platform/HexDigits.h"
#include "supporter/XmlText.h"

PptxFace::PptxFace(const CString& name) {
    if (name.IsEmpty())
        return;
    // Names are only added, and a deque keeps its elements in place, so a
    // face stays good while other threads add theirs. The faces a process
    // meets are few: they are kept until it ends.
    static std::mutex mutex;
    static std::deque<CString> names;
    std::lock_guard<std::mutex> lock(mutex);
    for (const CString& known : names)
        if (known == name) {
            m_name = &known;
            return;
        }
    m_name = &names.emplace_back(name);
}

const CString PptxFace::kNoName;

namespace {

constexpr std::string_view kRowEnd = "\r\n";

int IndexOfValue(const std::vector<int>& sorted, int value) {
    return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// The distinct positions of a grid's lines, ascending, with the index of
// each. The positions are points on a page: a mark for every point from
// the first to the last sorts them and gives each one's index at once,
// where sorting the cells' edges and searching for each edge took most of
// the making of a slide's grids. A span wider than any page is sorted and
// searched.
class PptxLines {
public:
    explicit PptxLines(std::vector<int>& values) {
        if (values.empty())
            return;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        const int64_t span = int64_t{*high} - *low + 1;
        if (span > kMarkedSpan) {
            m_sorted = SortUniqueInts(values);
            return;
        }
        m_first = *low;
        m_index.assign(static_cast<size_t>(span), -1);
        for (int value : values)
            m_index[static_cast<size_t>(value - m_first)] = 0;
        for (size_t at = 0; at < m_index.size(); ++at)
            if (m_index[at] == 0) {
                m_index[at] = static_cast<int>(m_sorted.size());
                m_sorted.push_back(m_first + static_cast<int>(at));
            }
    }
    const std::vector<int>& Sorted() const { return m_sorted; }
    std::vector<int> TakeSorted() { return std::move(m_sorted); }
    // The index of the first line at or after `value`.
    int IndexOf(int value) const {
        const int64_t at = int64_t{value} - m_first;
        if (at >= 0 && at < static_cast<int64_t>(m_index.size()) && m_index[static_cast<size_t>(at)] >= 0)
            return m_index[static_cast<size_t>(at)];
        return IndexOfValue(m_sorted, value);
    }

private:
    static constexpr int64_t kMarkedSpan = int64_t{1} << 16;
    std::vector<int> m_sorted;
    int m_first = 0;
    std::vector<int> m_index;
};

// Six lower-case hexadecimal digits red, green, blue, as ColorToRgbText
// writes them: written for every border of every cell, without printf.
void AppendRgb(XmlText& xml, COLORREF color) {
    char text[6];
    for (int i = 0; i < 3; ++i) {
        const unsigned byte = (color >> (8 * i)) & 0xFF;
        text[2 * i] = platform::kLowerHexDigits[byte >> 4];
        text[2 * i + 1] = platform::kLowerHexDigits[byte & 0xF];
    }
    xml.Raw(std::string_view(text, sizeof text));
}

void AppendColor(XmlText& xml, COLORREF color) {
    xml.Raw("<a:solidFill><a:srgbClr val=\"");
    AppendRgb(xml, color);
    xml.Raw("\"/></a:solidFill>");
}

void AppendInt(std::string& out, long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

const char* AlignmentName(int hAlign) {
    switch (hAlign) {
    case 1:
        return "ctr";
    case 2:
        return "r";
    case 3:
        return "just";
    default:
        // Codes without a name read as left: an empty value is invalid.
        return "l";
    }
}

const char* AnchorAttribute(int vAlign) {
    switch (vAlign) {
    case 1:
        return " anchor=\"ctr\"";
    case 2:
        return " anchor=\"b\"";
    default:
        return "";
    }
}

// The cell's text running downwards or upwards as the page draws it.
// Stacked letters are written as text turned down too: presentation readers
// lay a table cell's East Asian vertical text out across, and a cell turned
// down keeps Hangul upright and turns Latin letters, as the page does.
const char* VerticalAttribute(int direction) {
    switch (direction) {
    case 1:
    case 2:
        return " vert=\"vert\"";
    case 4:
        return " vert=\"vert270\"";
    default:
        return "";
    }
}

void AppendBorderLine(XmlText& xml, const char* element, const BorderLine& line) {
    // The line as wide as the page draws it: half a point per unit.
    xml.Raw("<").Raw(element).Raw(" w=\"").Int(static_cast<long long>(line.thickness) * kPptxEmuPerPenUnit);
    // A side without a line still says so, or the table style's own lines
    // would show there; but its ends, joins and dashes draw nothing, and
    // written out they made half the text of a slide of plain cells.
    if (line.type == -1) {
        xml.Raw("\"><a:noFill/></").Raw(element).Raw(">");
        return;
    }
    xml.Raw("\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">");
    AppendColor(xml, line.color);
    xml.Raw("<a:prstDash val=\"").Raw(PptxDashName(line.type)).Raw("\"/><a:round/>");
    xml.Raw(
        "<a:headEnd type=\"none\" w=\"med\" len=\"med\"/><a:tailEnd type=\"none\" w=\"med\" len=\"med\"/>");
    xml.Raw("</").Raw(element).Raw(">");
}

// The part of the engine's line distance that is the item's spacing, in
// hundredths of a point: the rest is the engine's line box.
long long EngineLineGap(const PptxCellRecord& cell) {
    // Marked-up lines are as tall as the page's lines, without the spacing.
    if (cell.linePitch < 1 || !cell.lineHeights.empty())
        return 0;
    return std::clamp(static_cast<long long>(cell.lineSpace) * 100, 0LL,
                      std::max(cell.linePitch - 100LL, 0LL));
}

// A paragraph's start with its alignment, `pitch` hundredths of a point
// tall and `gap` before it.
void AppendParagraphPitch(XmlText& xml, const PptxCellRecord& cell, long long pitch, long long gap) {
    xml.Raw("<a:p><a:pPr algn=\"").Raw(AlignmentName(cell.hAlign));
    xml.Raw("\" latinLnBrk=\"1\"><a:lnSpc><a:spcPts val=\"").Int(pitch).Raw("\"/></a:lnSpc>");
    if (gap > 0)
        xml.Raw("<a:spcBef><a:spcPts val=\"").Int(gap).Raw("\"/></a:spcBef>");
    xml.Raw("</a:pPr>");
}

// A paragraph's start with its alignment and line distance. The engine's
// lines are each as tall as its line box, the item's spacing before every
// line but the first: a reader sets the extra height of a taller line above
// its text, which would put the first line lower than the page has it.
void AppendParagraphProperties(XmlText& xml, const PptxCellRecord& cell, bool laterLine) {
    if (cell.fontSize < 1 && cell.linePitch < 1) {
        xml.Raw("<a:p><a:pPr algn=\"").Raw(AlignmentName(cell.hAlign)).Raw("\" latinLnBrk=\"1\"/>");
        return;
    }
    const long long gap = EngineLineGap(cell);
    const long long pitch = cell.linePitch > 0
                                ? cell.linePitch - gap
                                : (static_cast<long long>(cell.lineSpace) + cell.fontSize) * 100;
    AppendParagraphPitch(xml, cell, pitch, laterLine ? gap : 0);
}

void AppendParagraphStart(XmlText& xml, const PptxCellRecord& cell) {
    // The engine's lines are the cell's lines: a reader that wrapped them
    // again would give the cell more lines than its row holds.
    xml.Raw(cell.linePitch > 0 ? "<a:txBody><a:bodyPr wrap=\"none\"/>" : "<a:txBody><a:bodyPr/>");
    xml.Raw("<a:lstStyle/>");
    AppendParagraphProperties(xml, cell, false);
}

void AppendRunProperties(XmlText& xml, const PptxCellRecord& cell) {
    xml.Raw("<a:rPr lang=\"en-US\" altLang=\"ko-KR\"");
    xml.Raw((cell.style & 2) ? " b=\"1\"" : " b=\"0\"").Raw((cell.style & 1) ? " i=\"1\"" : " i=\"0\"");
    if (cell.underline)
        xml.Raw(" u=\"sng\"");
    if (cell.strikeOut)
        xml.Raw(" strike=\"sngStrike\"");
    if (cell.fontSize > 0)
        xml.Raw(" sz=\"").Int(static_cast<long long>(cell.fontSize) * 100).Raw("\"");
    // The characters as far apart as the page sets them: hundredths of a
    // point after each.
    if (cell.charSpacing != 0)
        xml.Raw(" spc=\"").Int(static_cast<long long>(cell.charSpacing) * 100).Raw("\"");
    xml.Raw(" dirty=\"0\" smtClean=\"0\">");
    AppendColor(xml, cell.textColor);
    if (cell.underline) {
        xml.Raw("<a:uFill>");
        AppendColor(xml, cell.underlineColor);
        xml.Raw("</a:uFill>");
    }
    if (!cell.face.IsEmpty()) {
        xml.Raw("<a:latin typeface=\"")
            .Text(cell.face.Name())
            .Raw("\" pitchFamily=\"50\" charset=\"-127\"/>");
        xml.Raw("<a:ea typeface=\"").Text(cell.face.Name()).Raw("\" pitchFamily=\"50\" charset=\"-127\"/>");
    }
    xml.Raw("</a:rPr>");
}

constexpr std::string_view kParagraphEnd =
    "<a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" dirty=\"0\"/></a:p>";

// Whether two cells give the same XML around their text: every attribute
// the cell's paragraph, run, properties and borders are written from.
bool SameCellFormat(const PptxCellRecord& a, const PptxCellRecord& b) {
    return a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.fontSize == b.fontSize &&
           a.lineSpace == b.lineSpace && a.linePitch == b.linePitch &&
           a.lineHeights.empty() == b.lineHeights.empty() && a.style == b.style &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSpacing == b.charSpacing &&
           a.textColor == b.textColor && a.underlineColor == b.underlineColor &&
           a.transparent == b.transparent && a.backColor == b.backColor &&
           a.textDirection == b.textDirection && a.marginLeft == b.marginLeft &&
           a.marginRight == b.marginRight && a.marginTop == b.marginTop && a.marginBottom == b.marginBottom &&
           a.borders == b.borders && a.face == b.face;
}

// The XML of a cell around its text, the same for every cell of the same
// attributes: up to the run's text, between two of the engine's lines, and
// after the text to the cell's end; the run's start up to its text, for a
// marked-up line of a height of its own.
struct PptxCellFormat {
    std::string head;
    std::string lineBreak;
    std::string tail;
    std::string run;
};

PptxCellFormat MakeCellFormat(const PptxCellRecord& cell) {
    PptxCellFormat format;
    XmlText run;
    run.Raw("<a:r>");
    AppendRunProperties(run, cell);
    run.Raw("<a:t>");

    XmlText head;
    AppendParagraphStart(head, cell);
    format.head = head.Str() + run.Str();

    // The engine's lines, each a paragraph of its own, so that every line
    // is set the same distance below the one before.
    XmlText lineBreak;
    lineBreak.Raw("</a:t></a:r>").Raw(kParagraphEnd);
    AppendParagraphProperties(lineBreak, cell, true);
    format.lineBreak = lineBreak.Str() + run.Str();
    format.run = run.Str();

    XmlText tail;
    tail.Raw("</a:t></a:r>").Raw(kParagraphEnd).Raw("</a:txBody>");
    tail.Raw("<a:tcPr  ").Raw(AnchorAttribute(cell.vAlign)).Raw(VerticalAttribute(cell.textDirection));
    tail.Raw(" marL=\"").Int(static_cast<long long>(cell.marginLeft) * kPptxEmuPerPoint);
    tail.Raw("\" marR=\"").Int(static_cast<long long>(cell.marginRight) * kPptxEmuPerPoint);
    tail.Raw("\" marT=\"").Int(static_cast<long long>(cell.marginTop) * kPptxEmuPerPoint);
    tail.Raw("\" marB=\"").Int(static_cast<long long>(cell.marginBottom) * kPptxEmuPerPoint).Raw("\">");
    AppendBorderLine(tail, "a:lnL", cell.borders[kPptxSideLeft]);
    AppendBorderLine(tail, "a:lnR", cell.borders[kPptxSideRight]);
    AppendBorderLine(tail, "a:lnT", cell.borders[kPptxSideTop]);
    AppendBorderLine(tail, "a:lnB", cell.borders[kPptxSideBottom]);
    // No table style draws a diagonal: one without a line is left out.
    if (cell.borders[kPptxSideDown].type != -1)
        AppendBorderLine(tail, "a:lnTlToBr", cell.borders[kPptxSideDown]);
    if (cell.borders[kPptxSideUp].type != -1)
        AppendBorderLine(tail, "a:lnBlToTr", cell.borders[kPptxSideUp]);
    if (cell.transparent)
        tail.Raw("<a:noFill/>");
    else
        AppendColor(tail, cell.backColor);
    tail.Raw("</a:tcPr></a:tc>").Raw(kRowEnd);
    format.tail = tail.Str();
    return format;
}

// The formats of a table's cells, built once for each distinct set of
// attributes: a table's columns mostly share a few.
class PptxCellFormats {
public:
    const PptxCellFormat& Find(const PptxCellRecord& cell) {
        if (m_last < m_entries.size() && SameCellFormat(*m_entries[m_last].cell, cell))
            return m_entries[m_last].format;
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (SameCellFormat(*m_entries[i].cell, cell)) {
                m_last = i;
                return m_entries[i].format;
            }
        // A page of many different cells takes the places round: the search
        // stays short.
        Entry made{&cell, MakeCellFormat(cell)};
        if (m_entries.size() < kPlaces) {
            m_entries.push_back(std::move(made));
            m_last = m_entries.size() - 1;
        } else {
            m_last = m_next;
            m_entries[m_next] = std::move(made);
            m_next = (m_next + 1) % kPlaces;
        }
        return m_entries[m_last].format;
    }

private:
    static constexpr size_t kPlaces = 16;
    struct Entry {
        // The cell the format was made from; it outlives the table's XML.
        const PptxCellRecord* cell;
        PptxCellFormat format;
    };
    std::vector<Entry> m_entries;
    size_t m_last = 0;
    size_t m_next = 0;
};

// One position of the table as written: the cell there (the table's own,
// not a copy) with its spans and merge kind.
struct PptxSlot {
    const PptxCellRecord* cell = nullptr;
    int rowSpan = 1;
    int columnSpan = 1;
    PptxMerge merge = PptxMerge::Plain;
};

void AppendCellStart(std::string& out, const PptxSlot& entry) {
    switch (entry.merge) {
    case PptxMerge::Plain:
        out += "<a:tc>";
        break;
    case PptxMerge::ColumnSpan:
        out += "<a:tc gridSpan=\"";
        AppendInt(out, entry.columnSpan);
        out += "\">";
        break;
    case PptxMerge::RowSpan:
        out += "<a:tc rowSpan=\"";
        AppendInt(out, entry.rowSpan);
        out += "\">";
        break;
    case PptxMerge::BothSpans:
        out += "<a:tc gridSpan=\"";
        AppendInt(out, entry.columnSpan);
        out += "\" rowSpan=\"";
        AppendInt(out, entry.rowSpan);
        out += "\">";
        break;
    case PptxMerge::HorizontalPlaceholder:
        out += "<a:tc hMerge=\"1\">";
        break;
    case PptxMerge::VerticalPlaceholder:
        out += "<a:tc vMerge=\"1\">";
        break;
    case PptxMerge::BothPlaceholder:
        out += "<a:tc hMerge=\"1\" vMerge=\"1\">";
        break;
    }
}

// The runs of marked-up lines, each in its own look, after the cell's
// opened first run (closed empty here); each line a paragraph as tall as
// the page's line. The caller opens an empty run for the cell's tail.
void AppendMarkedUpLines(std::string& out, const PptxCellRecord& cell) {
    XmlText xml;
    xml.Raw("</a:t></a:r>");
    for (size_t line = 0; line < cell.lineRuns.size(); ++line) {
        if (line > 0) {
            xml.Raw(kParagraphEnd);
            const int height = line < cell.lineHeights.size() ? cell.lineHeights[line] : cell.linePitch;
            AppendParagraphPitch(xml, cell, height, 0);
        }
        for (const MarkupTextRun& run : cell.lineRuns[line]) {
            PptxCellRecord look;
            // The slide's style bits: 2 bold, 1 italic.
            look.style = ((run.style & 1) ? 2 : 0) | ((run.style & 2) ? 1 : 0);
            look.underline = run.underline ? 1 : 0;
            look.strikeOut = run.strike ? 1 : 0;
            look.fontSize = run.size;
            look.charSpacing = cell.charSpacing;
            look.textColor = run.color;
            look.underlineColor = run.color;
            look.face = run.face.IsEmpty() ? cell.face : PptxFace(run.face);
            xml.Raw("<a:r>");
            AppendRunProperties(xml, look);
            xml.Raw("<a:t>").Text(run.text).Raw("</a:t></a:r>");
        }
    }
    out += xml.Str();
}

void AppendCellXml(std::string& out, const PptxSlot& entry, PptxCellFormats& formats) {
    const PptxCellRecord& cell = *entry.cell;
    AppendCellStart(out, entry);
    if (entry.merge >= PptxMerge::HorizontalPlaceholder) {
        XmlText start;
        AppendParagraphStart(start, cell);
        out += start.Str();
        out += kParagraphEnd;
        out += "</a:txBody><a:tcPr/></a:tc>";
        out += kRowEnd;
        return;
    }
    const PptxCellFormat& format = formats.Find(cell);
    out += format.head;
    if (cell.linePitch > 0 && !cell.lineRuns.empty()) {
        AppendMarkedUpLines(out, cell);
        out += format.run;
        out += format.tail;
        return;
    }
    // The text is one run, its line feeds kept inside the text element: the
    // readers show each line of a multi-line cell on a line of its own.
    // The engine's lines are paragraphs of their own.
    // Marked-up lines are each as tall as the page's line.
    std::u16string_view rest = cell.text.View();
    if (cell.linePitch > 0) {
        size_t line = 0;
        for (size_t end = rest.find(u'\n'); end != std::u16string_view::npos; end = rest.find(u'\n')) {
            XmlText::AppendEscaped(out, rest.substr(0, end));
            ++line;
            const int height = line < cell.lineHeights.size() ? cell.lineHeights[line] : cell.linePitch;
            if (height == cell.linePitch) {
                out += format.lineBreak;
            } else {
                XmlText lineBreak;
                lineBreak.Raw("</a:t></a:r>").Raw(kParagraphEnd);
                AppendParagraphPitch(lineBreak, cell, height, 0);
                out += lineBreak.Str();
                out += format.run;
            }
            rest.remove_prefix(end + 1);
        }
    }
    XmlText::AppendEscaped(out, rest);
    out += format.tail;
}

// A grid position that no cell of the table covers still needs its own
// cell, or the row would have fewer cells than the grid has columns.
void AppendFillerCell(std::string& out) {
    out += "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" "
           "dirty=\"0\"/></a:p></a:txBody><a:tcPr><a:noFill/></a:tcPr></a:tc>";
    out += kRowEnd;
}

PptxTableCell MakePlaceholder(const PptxSlot& owner, PptxMerge kind) {
    PptxTableCell placeholder;
    const PptxCellRecord& from = *owner.cell;
    PptxCellRecord& cell = placeholder.cell;
    cell.x = from.x;
    cell.w = from.w;
    cell.hAlign = from.hAlign;
    cell.vAlign = from.vAlign;
    cell.fontSize = from.fontSize;
    cell.style = from.style;
    cell.face = from.face;
    cell.textColor = from.textColor;
    cell.transparent = from.transparent;
    cell.backColor = from.backColor;
    cell.borders = from.borders;
    cell.lineSpace = 1;
    if (owner.rowSpan > 1 && owner.columnSpan > 1) {
        placeholder.rowSpan = owner.rowSpan;
        placeholder.columnSpan = owner.columnSpan;
    }
    placeholder.merge = kind;
    return placeholder;
}

} // namespace

const char* PptxDashName(int lineType) {
    switch (lineType) {
    case 1:
        return "sysDot";
    case 2:
        return "dash";
    case 3:
        return "dashDot";
    default:
        return "solid";
    }
}

std::string PptxEscapedText(const CString& text) {
    std::string out;
    XmlText::AppendEscaped(out, text.View());
    return out;
}

int PptxTableEmu(int points) {
    const int product = points * 10000;
    return platform::SaturatingCast<int>(static_cast<float>(product) * 1.268f);
}

PptxPageGrid BuildPptxPageGrid(const std::vector<PptxCellRecord>& cells) {
    PptxPageGrid grid;
    if (cells.empty())
        return grid;
    std::vector<int> xs, ys;
    xs.reserve(cells.size() * 2);
    ys.reserve(cells.size() * 2);
    for (const PptxCellRecord& cell : cells) {
        xs.push_back(cell.x);
        xs.push_back(cell.x + cell.w);
        ys.push_back(cell.y);
        ys.push_back(cell.y + cell.h);
    }
    PptxLines columns(xs), rows(ys);
    grid.columns = static_cast<int>(columns.Sorted().size()) - 1;
    grid.rows = static_cast<int>(rows.Sorted().size()) - 1;
    grid.positions.assign(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows), nullptr);
    grid.spans.reserve(cells.size());
    for (const PptxCellRecord& cell : cells) {
        const int c0 = columns.IndexOf(cell.x), c1 = columns.IndexOf(cell.x + cell.w);
        const int r0 = rows.IndexOf(cell.y), r1 = rows.IndexOf(cell.y + cell.h);
        grid.spans.push_back({c0, c1, r0, r1});
        for (int j = c0; j < c1; ++j)
            for (int i = r0; i < r1; ++i)
                grid.positions[static_cast<size_t>(j) * static_cast<size_t>(grid.rows) +
                               static_cast<size_t>(i)] = &cell;
    }
    grid.xs = columns.TakeSorted();
    grid.ys = rows.TakeSorted();
    return grid;
}

std::vector<PptxCellRecord> TakeOverlappedPptxCells(std::vector<PptxCellRecord>& cells, PptxPageGrid* made) {
    std::vector<PptxCellRecord> overlapped;
    PptxPageGrid own;
    PptxPageGrid& grid = made ? *made : own;
    grid = BuildPptxPageGrid(cells);
    if (cells.size() < 2)
        return overlapped;
    std::vector<bool> covered(cells.size());
    bool any = false;
    {
        for (size_t k = 0; k < cells.size(); ++k) {
            const PptxCellRecord& cell = cells[k];
            // A cell without text drawn over (an item's frame under its own
            // text) gives its slots up.
            if (cell.text.IsEmpty())
                continue;
            const auto [c0, c1, r0, r1] = grid.spans[k];
            for (int j = c0; j < c1 && !covered[k]; ++j)
                for (int i = r0; i < r1 && !covered[k]; ++i)
                    covered[k] = grid.At(j, i) != &cell;
            any = any || covered[k];
        }
    }
    if (!any)
        return overlapped;
    // The grid points into the cells that are moved now.
    grid = PptxPageGrid{};
    std::vector<PptxCellRecord> kept;
    kept.reserve(cells.size());
    for (size_t k = 0; k < cells.size(); ++k)
        (covered[k] ? overlapped : kept).push_back(std::move(cells[k]));
    cells = std::move(kept);
    return overlapped;
}

namespace {

PptxRegion MakeRegion(int c0, int c1, int r0, int r1) {
    PptxRegion region;
    region.c0 = c0;
    region.c1 = c1;
    region.r0 = r0;
    region.r1 = r1;
    return region;
}

// Lets a run that starts inside an open region of the row above take over
// the columns where the same cell goes on from that row, splitting the
// region and the run there so that the cell stays inside one of them.
void SplitAtContinuedCells(const PptxPageGrid& grid, int row, std::vector<PptxRegion>& open, size_t p,
                           std::vector<PptxRegion>& runs, size_t s, int& a, int b, int t) {
    const int s0 = runs[s].c0, s1 = runs[s].c1, u0 = runs[s].r0, u1 = runs[s].r1;
    for (int l = s0, o = s0; l <= b; ++l, ++o) {
        if (grid.At(o, row) != grid.At(o, row - 1))
            continue;
        open[p].replaced = true;
        runs[s].r0 = t;
        if (a < l) {
            open.push_back(MakeRegion(a, l - 1, t, open[p].r1));
            open[p].c0 = l;
            a = l;
        }
        if (s0 < l) {
            runs.push_back(MakeRegion(s0, l - 1, u0, u1));
            runs[s].c0 = l;
        }
        const int from = o;
        for (int m = l + 1, next = from + 1; m <= b; ++m, ++next) {
            if (next < grid.columns && grid.At(next, row) == grid.At(o, row)) {
                l = m;
                o = next;
            }
        }
        if (l < b) {
            const int bottom = open[p].r1;
            open[p] = MakeRegion(l + 1, b, t, bottom);
            a = l + 1;
        }
        if (l < s1) {
            runs[s].c1 = l;
            runs.push_back(MakeRegion(l + 1, s1, u0, u1));
        }
    }
}

void CloseOpenRegions(std::vector<PptxRegion>& open, std::vector<PptxRegion>& result) {
    for (PptxRegion& region : open)
        if (!region.replaced)
            result.push_back(std::move(region));
    open.clear();
}

// The cells met, each once: a set of open addresses, as many as the
// positions scanned could hold twice over, so that no search runs long.
class MetCells {
public:
    explicit MetCells(size_t positions) {
        while ((size_t{1} << m_bits) < 2 * positions + 2)
            ++m_bits;
        m_slots.assign(size_t{1} << m_bits, nullptr);
    }
    // True when the cell was not met before.
    bool Insert(const PptxCellRecord* cell) {
        const size_t mask = m_slots.size() - 1;
        // Fibonacci hashing: the product's top bits.
        size_t at = static_cast<size_t>(
            (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell)) * 0x9E3779B97F4A7C15ULL) >>
            (64 - m_bits));
        while (m_slots[at]) {
            if (m_slots[at] == cell)
                return false;
            at = (at + 1) & mask;
        }
        m_slots[at] = cell;
        return true;
    }

private:
    int m_bits = 3;
    std::vector<const PptxCellRecord*> m_slots;
};

void CollectCandidates(const PptxPageGrid& grid, PptxRegion& region) {
    region.x = grid.xs[static_cast<size_t>(region.c0)];
    region.y = grid.ys[static_cast<size_t>(region.r0)];
    region.w = grid.xs[static_cast<size_t>(region.c1) + 1] - region.x;
    region.h = grid.ys[static_cast<size_t>(region.r1) + 1] - region.y;
    MetCells met(static_cast<size_t>(grid.rows - region.r0) * static_cast<size_t>(grid.columns - region.c0));
    for (int i = region.r0; i < grid.rows; ++i) {
        const PptxCellRecord* last = nullptr;
        for (int j = region.c0; j < grid.columns; ++j) {
            const PptxCellRecord* cell = grid.At(j, i);
            // A cell mostly goes on over the next columns: met already.
            if (cell && cell != last && met.Insert(cell))
                region.candidates.push_back(cell);
            last = cell;
        }
    }
}

} // namespace

void SharePptxCellEdges(std::vector<PptxCellRecord>& cells, const PptxPageGrid& grid) {
    if (grid.spans.size() != cells.size())
        return;
    // The line every position along one side of a cell has across it, read
    // from the cells as they were: a line given here is not passed on.
    const auto across = [&grid](const PptxCellRecord& self, bool vertical, int fixed, int from, int to,
                                int facing) -> const BorderLine* {
        if (fixed < 0 || fixed >= (vertical ? grid.columns : grid.rows) || from >= to)
            return nullptr;
        const BorderLine* line = nullptr;
        for (int i = from; i < to; ++i) {
            const PptxCellRecord* other = vertical ? grid.At(fixed, i) : grid.At(i, fixed);
            if (!other || other == &self || other->w <= 0)
                return nullptr;
            const BorderLine& side = other->borders[static_cast<size_t>(facing)];
            if (side.type == -1 || (line && !(*line == side)))
                return nullptr;
            line = &side;
        }
        return line;
    };
    std::vector<std::pair<size_t, std::pair<int, BorderLine>>> given;
    for (size_t i = 0; i < cells.size(); ++i) {
        const PptxCellRecord& cell = cells[i];
        const auto& [c0, c1, r0, r1] = grid.spans[i];
        // A cell drawn over by a later one holds no position of its own.
        if (cell.w <= 0 || c0 >= c1 || r0 >= r1 || grid.At(c0, r0) != &cell)
            continue;
        const auto give = [&](int side, const BorderLine* line) {
            if (line && cell.borders[static_cast<size_t>(side)].type == -1)
                given.push_back({i, {side, *line}});
        };
        give(kPptxSideTop, across(cell, false, r0 - 1, c0, c1, kPptxSideBottom));
        give(kPptxSideBottom, across(cell, false, r1, c0, c1, kPptxSideTop));
        give(kPptxSideLeft, across(cell, true, c0 - 1, r0, r1, kPptxSideRight));
        give(kPptxSideRight, across(cell, true, c1, r0, r1, kPptxSideLeft));
    }
    for (const auto& [index, change] : given)
        cells[index].borders[static_cast<size_t>(change.first)] = change.second;
}

std::vector<PptxRegion> FindPptxTableRegions(const PptxPageGrid& grid) {
    std::vector<PptxRegion> open, runs, result;
    for (int i = 0; i < grid.rows; ++i) {
        for (int j = 0; j < grid.columns; ++j) {
            if (!grid.At(j, i))
                continue;
            if (j == 0 || !grid.At(j - 1, i))
                runs.push_back(MakeRegion(j, j, i, i));
            else
                runs.back().c1 = j;
        }
        const size_t n = open.size();
        for (size_t p = 0; p < n; ++p) {
            int a = open[p].c0;
            const int b = open[p].c1, t = open[p].r0;
            for (size_t s = 0; s < runs.size(); ++s) {
                const int s0 = runs[s].c0, s1 = runs[s].c1;
                if (s0 == a && s1 == b) {
                    runs[s].r0 = t;
                    open[p].replaced = true;
                    break;
                }
                if ((s1 < a) != (s0 < b) && a <= s0)
                    SplitAtContinuedCells(grid, i, open, p, runs, s, a, b, t);
            }
        }
        CloseOpenRegions(open, result);
        open = std::move(runs);
        runs.clear();
    }
    CloseOpenRegions(open, result);
    for (PptxRegion& region : result)
        CollectCandidates(grid, region);
    return result;
}

PptxTable::PptxTable(const PptxRegion& region, int leftOffset, int topOffset)
    : m_x(region.x), m_y(region.y), m_w(region.w), m_h(region.h), m_leftOffset(leftOffset),
      m_topOffset(topOffset) {
    for (const PptxCellRecord* cell : region.candidates) {
        if (m_x <= cell->x && cell->x + cell->w <= m_x + m_w && m_y <= cell->y &&
            cell->y + cell->h <= m_y + m_h) {
            m_cells.push_back(cell);
        }
    }
}

std::string PptxTable::BuildXml(int shapeId, int number) const {
    std::string out;
    AppendXml(out, shapeId, number);
    return out;
}

void PptxTable::AppendXml(XmlText& xml, int shapeId, int number) const {
    xml.Raw(BuildXml(shapeId, number));
}

void PptxTable::AppendXml(std::string& out, int shapeId, int number) const {
    if (m_cells.empty())
        return;
    std::vector<int> xEdges, yEdges;
    xEdges.reserve(m_cells.size() * 2);
    yEdges.reserve(m_cells.size() * 2);
    for (const PptxCellRecord* cell : m_cells) {
        xEdges.push_back(cell->x);
        xEdges.push_back(cell->x + cell->w);
        yEdges.push_back(cell->y);
        yEdges.push_back(cell->y + cell->h);
    }
    const PptxLines columns(xEdges), rows(yEdges);
    const std::vector<int>& xs = columns.Sorted();
    const std::vector<int>& ys = rows.Sorted();
    const size_t width = xs.size();

    // The spans beside the cells: the cells themselves are not copied. The
    // grid lines a cell covers are counted in the sorted lines, from the
    // line of its corner on.
    std::vector<PptxSlot> cells(m_cells.size());
    // The entries of the table's positions, row by row; placeholders are
    // kept here too and take the place of what a span covers.
    std::vector<const PptxSlot*> positions(width * ys.size(), nullptr);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const PptxCellRecord& c = *m_cells[i];
        PptxSlot& entry = cells[i];
        entry.cell = &c;
        const int r = rows.IndexOf(c.y), q = columns.IndexOf(c.x);
        entry.rowSpan = std::max(0, rows.IndexOf(c.y + c.h) - r);
        entry.columnSpan = std::max(0, columns.IndexOf(std::min(c.x + c.w, m_x + m_w)) - q);
        if (entry.columnSpan >= 2)
            entry.merge = entry.rowSpan >= 2 ? PptxMerge::BothSpans : PptxMerge::ColumnSpan;
        else
            entry.merge = entry.rowSpan >= 2 ? PptxMerge::RowSpan : PptxMerge::Plain;
        positions[static_cast<size_t>(r) * width + static_cast<size_t>(q)] = &entry;
    }
    std::vector<std::unique_ptr<PptxTableCell>> placeholders;
    std::vector<std::unique_ptr<PptxSlot>> placeholderSlots;
    const auto place = [&](size_t r, size_t q, const PptxSlot& owner, PptxMerge kind) {
        if (r >= ys.size() || q >= width)
            return;
        placeholders.push_back(std::make_unique<PptxTableCell>(MakePlaceholder(owner, kind)));
        const PptxTableCell& made = *placeholders.back();
        placeholderSlots.push_back(
            std::make_unique<PptxSlot>(PptxSlot{&made.cell, made.rowSpan, made.columnSpan, made.merge}));
        positions[r * width + q] = placeholderSlots.back().get();
    };

    PptxCellFormats formats;
    out += "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"";
    AppendInt(out, shapeId);
    out += "\" name=\"표 ";
    AppendInt(out, number);
    out += "\"/><p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/>"
           "</p:nvGraphicFramePr><p:xfrm><a:off x=\"";
    AppendInt(out, PptxTableEmu(m_leftOffset + m_x));
    out += "\" y=\"";
    AppendInt(out, PptxTableEmu(m_topOffset + m_y));
    out += "\"/><a:ext cx=\"";
    AppendInt(out, PptxTableEmu(m_w));
    out += "\" cy=\"";
    AppendInt(out, PptxTableEmu(m_h));
    out += "\"/></p:xfrm>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
           "<a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"
           "</a:tableStyleId></a:tblPr><a:tblGrid>";
    for (size_t j = 0; j + 1 < width; ++j) {
        out += "<a:gridCol w=\"";
        AppendInt(out, PptxTableEmu(xs[j + 1] - xs[j]));
        out += "\"/>";
    }
    out += "</a:tblGrid>";
    for (size_t r = 0; r + 1 < ys.size(); ++r) {
        out += "<a:tr h=\"";
        AppendInt(out, PptxTableEmu(ys[r + 1] - ys[r]));
        out += "\">";
        for (size_t q = 0; q + 1 < width; ++q) {
            const PptxSlot* entry = positions[r * width + q];
            if (!entry || entry->cell->w <= 0) {
                AppendFillerCell(out);
                continue;
            }
            const int rs = entry->rowSpan, cs = entry->columnSpan;
            if (entry->merge <= PptxMerge::BothSpans) {
                if (cs < 2 && rs > 1) {
                    for (int k = 1; k < rs; ++k)
                        place(r + static_cast<size_t>(k), q, *entry, PptxMerge::VerticalPlaceholder);
                } else if (cs >= 2 && rs < 2) {
                    for (int k = 1; k < cs; ++k)
                        place(r, q + static_cast<size_t>(k), *entry, PptxMerge::HorizontalPlaceholder);
                } else if (cs >= 2 && rs >= 2) {
                    for (int dr = 0; dr < rs; ++dr)
                        for (int dq = 0; dq < cs; ++dq)
                            if (dr != 0 || dq != 0)
                                place(r + static_cast<size_t>(dr), q + static_cast<size_t>(dq), *entry,
                                      PptxMerge::BothPlaceholder);
                }
            }
            AppendCellXml(out, *entry, formats);
        }
        out += "</a:tr>";
        out += kRowEnd;
    }
    out += "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}
