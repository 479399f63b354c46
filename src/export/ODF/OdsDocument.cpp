#include "export/ODF/OdsDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "export/ODF/OdfContent.h"
#include "export/XLS/SheetCellRanges.h"
#include "output/NumberMask.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/SerialWorker.h"
#include "platform/ZipArchive.h"
#include "supporter/XmlText.h"

namespace {

constexpr const char* kOdsMediaType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr const char* kOdsNamespaces =
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:msoxl=\"http://schemas.microsoft.com/office/excel/formula\"";
const CString kOdsDefaultFace(u"맑은 고딕");
// Deflated rows are written to the work file in pieces of about this size,
// and read back in smaller ones: at save time the whole deflated content.xml
// is in memory as well.
constexpr size_t kSpoolPiece = size_t{1} << 20;
constexpr size_t kReadPiece = size_t{1} << 18;
// Pages handed over whose rows are not being written yet; the drawing
// waits beyond them, which keeps memory flat when the rows are slower. The
// rows' thread is woken for a few pages at a time.
constexpr size_t kPagesWaiting = 12;
constexpr size_t kPagesTogether = 4;

void Printf(XmlText& xml, const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n > 0)
        xml.Raw(std::string_view(text, static_cast<size_t>(std::min(n, 63))));
}

std::string Formatted(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return n > 0 ? std::string(text, static_cast<size_t>(std::min(n, 63))) : std::string();
}

// A border's thickness as the word spreadsheet readers know.
void BorderWidthWord(XmlText& xml, int thickness) {
    xml.Raw(thickness <= 1 ? "thin" : thickness <= 4 ? "medium" : "thick");
}

bool SameBorder(const OdfBorderLines& a, const OdfBorderLines& b) {
    for (int side : {kOdfTop, kOdfBottom, kOdfLeft, kOdfRight})
        if (!(a[static_cast<size_t>(side)] == b[static_cast<size_t>(side)]))
            return false;
    return true;
}

// The number the value text stands for when it is one in C-locale form
// (spaces around it allowed) and finite.
bool FiniteValue(std::u16string_view text, double& value) {
    std::string ascii;
    for (char16_t ch : text) {
        if (ch > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(ch));
    }
    const size_t first = ascii.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = ascii.find_last_not_of(" \t");
    const char* begin = ascii.data() + first;
    const char* end = ascii.data() + last + 1;
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The shortest text that reads back as the value, without an exponent in
// the range where readers show plain digits.
std::string ValueText(double value) {
    char text[400];
    const bool plain = value == 0 || (std::fabs(value) >= 1e-6 && std::fabs(value) < 1e15);
    const auto result = plain ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                              : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The locales whose numbers are written with a mask's group and decimal
// separators; the plain "," and "." need none.
struct SeparatorLocale {
    const char16_t* group;
    const char16_t* decimal;
    const char* language;
    const char* country;
};
constexpr SeparatorLocale kSeparatorLocales[] = {
    {u",", u".", "", ""},
    {u".", u",", "de", "DE"},
};

// The mask's pattern with the plain separators, and the locale of the
// separators its markers ("#.##0,00^.^,": pattern, "^", group, "^",
// decimal) name.
std::u16string PlainPattern(OdsNumberStyle& style) {
    const MaskSeparators split = SplitMaskSeparators(style.mask);
    if (!split.marked)
        return std::u16string(style.mask.View());
    style.showsText = true;
    for (const SeparatorLocale& locale : kSeparatorLocales) {
        if (split.group == CString(locale.group) && split.decimal == CString(locale.decimal)) {
            style.showsText = false;
            style.language = CString(locale.language);
            style.country = CString(locale.country);
        }
    }
    return std::u16string(split.pattern.View());
}

void ParseNumberMask(OdsNumberStyle& style) {
    const std::u16string plain = PlainPattern(style);
    const std::u16string_view mask = plain;
    auto separator = [](char16_t ch) { return ch == u'#' || ch == u'0' || ch == u',' || ch == u'.'; };
    std::vector<std::u16string_view> tokens;
    size_t i = 0;
    while (i < mask.size()) {
        while (i < mask.size() && separator(mask[i]))
            ++i;
        const size_t start = i;
        while (i < mask.size() && !separator(mask[i]))
            ++i;
        if (i > start)
            tokens.push_back(mask.substr(start, i - start));
    }
    std::u16string_view number;
    if (tokens.empty()) {
        number = mask;
    } else if (tokens.size() == 1) {
        const size_t at = mask.find(tokens[0]);
        if (at == 0) {
            style.leading = CString(std::u16string(tokens[0]));
            number = mask.substr(tokens[0].size());
        } else if (at != std::u16string_view::npos) {
            style.trailing = CString(std::u16string(tokens[0]));
            number = mask.substr(0, at);
        }
    } else if (tokens.size() == 2 && mask.find(tokens[0]) == 0) {
        // Text on both sides of the pattern.
        style.leading = CString(std::u16string(tokens[0]));
        style.trailing = CString(std::u16string(tokens[1]));
        number = mask.substr(tokens[0].size(), mask.rfind(tokens[1]) - tokens[0].size());
    }
    const size_t point = number.find(u'.');
    style.decimals =
        point != std::u16string_view::npos && point > 0 ? static_cast<int>(number.size() - point - 1) : 0;
    if (style.decimals > 0) {
        const std::u16string_view fraction = number.substr(point + 1);
        style.minDecimals = static_cast<int>(std::min(fraction.find_first_not_of(u'0'), fraction.size()));
    }
    // Only the integer part's commas group; a pattern without one shows
    // plain digits, as the report does.
    style.grouping = number.substr(0, point).find(u',') != std::u16string_view::npos;
}

void WriteCellText(XmlText& xml, std::u16string_view text) {
    std::u16string_view rest = text;
    while (true) {
        const size_t end = rest.find(u'\n');
        xml.Raw("<text:p>");
        AppendOdfTextLine(xml, rest.substr(0, end), true);
        xml.Raw("</text:p>");
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

void WriteCellRuns(XmlText& xml, const OdsPageItems& page, const OdsItemInfo& item) {
    xml.Raw("<text:p>");
    for (size_t r = item.runsBegin; r < item.runsEnd && r < page.runs.size(); ++r) {
        const OdsTextRun& run = page.runs[r];
        std::u16string_view rest = page.TextOf(run.text);
        while (true) {
            const size_t end = rest.find(u'\n');
            const std::u16string_view piece = rest.substr(0, end);
            if (!piece.empty() && run.style >= 0) {
                xml.Raw("<text:span text:style-name=\"T").Int(run.style + 1).Raw("\">");
                AppendOdfTextLine(xml, piece, true);
                xml.Raw("</text:span>");
            } else if (!piece.empty()) {
                AppendOdfTextLine(xml, piece, true);
            }
            if (end == std::u16string_view::npos)
                break;
            xml.Raw("</text:p><text:p>");
            rest.remove_prefix(end + 1);
        }
    }
    xml.Raw("</text:p>");
}

int GridIndex(const std::vector<int>& grid, int value) {
    const auto it = std::lower_bound(grid.begin(), grid.end(), value);
    return it != grid.end() && *it == value ? static_cast<int>(it - grid.begin()) : -1;
}

void EmptyCells(XmlText& xml, int count, bool styled) {
    if (count <= 0)
        return;
    xml.Raw(styled ? "<table:table-cell table:style-name=\"ce0\"" : "<table:table-cell");
    if (count > 1)
        xml.Raw(" table:number-columns-repeated=\"").Int(count).Raw("\"");
    xml.Raw("/>");
}

void CoveredCells(XmlText& xml, int count) {
    if (count <= 0)
        return;
    xml.Raw("<table:covered-table-cell");
    if (count > 1)
        xml.Raw(" table:number-columns-repeated=\"").Int(count).Raw("\"");
    xml.Raw("/>");
}

} // namespace

const std::vector<std::string> OdsDocument::kManifestParts = {"content.xml", "meta.xml", "mimetype",
                                                              "styles.xml"};

OdsDocument::OdsDocument(int rowLimit)
    : m_rowLimit(std::clamp(rowLimit, 1, kMaxRows)), m_package(kOdsMediaType) {
    m_fontFaces.push_back(kOdsDefaultFace);
    m_sheetColumns.emplace_back();
    m_sheetShapes.emplace_back();
    m_sheetPagesHeight.push_back(0);
    m_sheets.emplace_back();
    StartSheetRows();
    m_rowWriter = std::make_unique<platform::SerialWorker>(kPagesWaiting, kPagesTogether);
}

OdsDocument::~OdsDocument() {
    // The rows' thread ends before what it writes, the work file and its
    // folder among them, goes, and the rows' deflater before the buffer its
    // thread hands the bytes to.
    m_rowWriter.reset();
    m_rowsXml.reset();
    m_rows.reset();
}

bool OdsDocument::TryOpen(CString& error) {
    if (!m_package.TryOpen(CString("zelreport_ods"), error))
        return false;
    m_spoolPath = m_package.WorkPathOf(CString("rows.xml"));
    // The rows' work file is made now, so that a folder that cannot take it
    // is known before any page is drawn.
    m_spoolFile = std::make_unique<platform::AtomicFileWriter>();
    if (const int err = m_spoolFile->TryOpen(m_spoolPath, 0600)) {
        error = CString("the rows' work file could not be made (errno ") + FormatString(CString("%d"), err) +
                CString(")");
        m_spoolFile.reset();
        return false;
    }
    return true;
}

int OdsDocument::AddTextStyle(const OdfTextStyle& style) {
    auto it = std::find(m_textStyles.begin(), m_textStyles.end(), style);
    if (it == m_textStyles.end())
        it = m_textStyles.insert(m_textStyles.end(), style);
    if (std::find(m_fontFaces.begin(), m_fontFaces.end(), style.face) == m_fontFaces.end())
        m_fontFaces.push_back(style.face);
    return static_cast<int>(it - m_textStyles.begin());
}

int OdsDocument::AddSpanStyle(const OdfTextStyle& style) {
    auto it = std::find(m_spanStyles.begin(), m_spanStyles.end(), style);
    if (it == m_spanStyles.end())
        it = m_spanStyles.insert(m_spanStyles.end(), style);
    if (std::find(m_fontFaces.begin(), m_fontFaces.end(), style.face) == m_fontFaces.end())
        m_fontFaces.push_back(style.face);
    return static_cast<int>(it - m_spanStyles.begin());
}

CString OdsDocument::GetNumberStyle(const CString& mask) {
    if (mask.IsEmpty())
        return CString();
    for (const OdsNumberStyle& style : m_numberStyles)
        if (style.mask == mask)
            return style.name;
    // N50 down to N1, then on from N51: never the plain "N0".
    const long long k = static_cast<long long>(m_numberStyles.size());
    OdsNumberStyle style;
    style.name = OdfNumbered("N", static_cast<size_t>(k < 50 ? 50 - k : k + 1));
    style.mask = mask;
    ParseNumberMask(style);
    m_numberStyles.push_back(style);
    return style.name;
}

bool OdsDocument::MaskShowsText(const CString& mask) {
    if (mask.IsEmpty())
        return false;
    const CString name = GetNumberStyle(mask);
    for (const OdsNumberStyle& style : m_numberStyles)
        if (style.name == name)
            return style.showsText;
    return false;
}

int OdsDocument::GetCellStyle(int textStyle, const CString& numberStyle, const OdsCellLook& look) {
    for (size_t k = 0; k < m_cellStyles.size(); ++k) {
        const OdsCellStyle& style = m_cellStyles[k];
        const OdsCellLook& kept = style.look;
        if (style.textStyle == textStyle && kept.vAlign == look.vAlign && kept.hAlign == look.hAlign &&
            kept.backColor == look.backColor && kept.transparent == look.transparent &&
            style.numberStyle == numberStyle && SameBorder(kept.borders, look.borders) &&
            kept.paddingLeft == look.paddingLeft && kept.paddingRight == look.paddingRight &&
            kept.paddingTop == look.paddingTop && kept.paddingBottom == look.paddingBottom &&
            kept.letterSpacing == look.letterSpacing && kept.lineHeight == look.lineHeight &&
            kept.direction == look.direction)
            return static_cast<int>(k + 1);
    }
    m_cellStyles.push_back(
        OdsCellStyle{OdfNumbered("ce", m_cellStyles.size() + 1), textStyle, numberStyle, look});
    return static_cast<int>(m_cellStyles.size());
}

bool OdsDocument::AddPicture(const CxImage& picture, CString& name) {
    return SaveOdfPicture(m_package, m_pictureCount, picture, name, m_pictureError, "image");
}

void OdsDocument::AddSheet() {
    m_sheetColumns.emplace_back();
    m_sheetShapes.emplace_back();
    m_sheetPagesHeight.push_back(0);
    m_rowWriter->Post([this] {
        NextSheetRows();
        PublishRowError();
    });
}

namespace {

// ` name="<value>pt"`.
void AppendPoints(XmlText& xml, const char* name, double value) {
    xml.Raw(" ").Raw(name).Raw("=\"");
    Printf(xml, "%.3f", value);
    xml.Raw("pt\"");
}

std::string ColourText(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

} // namespace

void OdsDocument::AddPageShapes(const std::vector<OdsShapeInfo>& shapes, int pageHeight, int columnOrigin) {
    const double top = m_sheetPagesHeight.back();
    m_sheetPagesHeight.back() += std::max(0, pageHeight);
    XmlText xml;
    for (const OdsShapeInfo& shape : shapes) {
        // The pen and fill make the graphic style; equal ones share it. The
        // pen is as wide as the page draws it: half a point per unit.
        std::string properties = Formatted("svg:stroke-width=\"%gpt\"", std::max(shape.thickness, 0) * 0.5);
        properties += " svg:stroke-color=\"" + ColourText(shape.stroke) + "\"";
        XmlText stroke;
        AppendOdfStroke(stroke, shape.lineType);
        properties += " " + stroke.Str();
        if (shape.kind == OdsShapeInfo::Kind::Line || !shape.filled)
            properties += " draw:fill=\"none\"";
        else
            properties += " draw:fill=\"solid\" draw:fill-color=\"" + ColourText(shape.fill) + "\"";
        auto [it, added] = m_graphicStyleOf.emplace(properties, static_cast<int>(m_graphicStyles.size()) + 1);
        if (added)
            m_graphicStyles.push_back(properties);
        // Columns are as wide as the page's points, so a shape keeps its
        // own place and size.
        const double x = shape.x - columnOrigin, y = shape.y + top;
        const double width = shape.width, height = shape.height;
        const char* element = shape.kind == OdsShapeInfo::Kind::Line      ? "draw:line"
                              : shape.kind == OdsShapeInfo::Kind::Ellipse ? "draw:ellipse"
                                                                          : "draw:rect";
        xml.Raw("<").Raw(element).Raw(" draw:style-name=\"gr").Int(it->second).Raw("\"");
        if (shape.kind == OdsShapeInfo::Kind::Line) {
            const double x1 = shape.flipped ? x + width : x, x2 = shape.flipped ? x : x + width;
            for (const auto& [name, value] : {std::pair{"svg:x1", x1}, std::pair{"svg:y1", y},
                                              std::pair{"svg:x2", x2}, std::pair{"svg:y2", y + height}})
                AppendPoints(xml, name, value);
        } else {
            for (const auto& [name, value] : {std::pair{"svg:x", x}, std::pair{"svg:y", y},
                                              std::pair{"svg:width", width}, std::pair{"svg:height", height}})
                AppendPoints(xml, name, value);
        }
        if (shape.kind == OdsShapeInfo::Kind::Rectangle && shape.cornerRadius > 0)
            AppendPoints(xml, "draw:corner-radius", static_cast<double>(shape.cornerRadius));
        xml.Raw("><text:p/></").Raw(element).Raw(">");
    }
    m_sheetShapes.back() += xml.Str();
}

void OdsDocument::NextSheetRows() {
    if (!EndSheetRows(m_spoolError))
        m_deflated.clear();
    m_sheets.emplace_back();
    m_sheets.back().begin = m_sheets.back().end = m_spooled + m_deflated.size();
    StartSheetRows();
}

void OdsDocument::PublishRowError() {
    if (m_spoolError.IsEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_errorMutex);
    if (m_rowError.IsEmpty())
        m_rowError = m_spoolError;
}

CString OdsDocument::GetWriteError() const {
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_rowError;
}

bool OdsDocument::FinishRows(CString& error) {
    m_rowWriter->Wait();
    if (m_spoolError.IsEmpty())
        return true;
    error = m_spoolError;
    return false;
}

int OdsDocument::GetItemsLeftOut() const {
    m_rowWriter->Settle();
    return m_itemsLeftOut;
}

void OdsDocument::StartSheetRows() {
    // The text goes first; each sheet's rows are deflated apart, so that
    // they can be taken into content.xml between the sheet's columns and
    // what follows.
    m_rowsXml.reset();
    // One thread deflates them beside the rows' thread, which writes their
    // text: the two keep pace, so a pool of threads (a compressor and a
    // megabyte chunk or two in flight for each) would only hold memory.
    m_rows = std::make_unique<platform::ZipDeflater>(m_package.GetStreamedLevel(),
                                                     [this](const uint8_t* data, size_t size, CString&) {
                                                         std::lock_guard<std::mutex> lock(m_rowsOutMutex);
                                                         m_rowsOut.insert(m_rowsOut.end(), data, data + size);
                                                         return true;
                                                     });
    m_rowsXml = std::make_unique<XmlText>();
}

bool OdsDocument::PassRows(bool all, CString& error) {
    const std::string& text = m_rowsXml->Str();
    if (!all && text.size() < kOdfSpoolPiece)
        return true;
    // Never across the deflater's chunk end (see kOdfDeflaterChunk).
    for (size_t at = 0; at < text.size();) {
        const size_t room = kOdfDeflaterChunk - static_cast<size_t>(m_rows->GetSize() % kOdfDeflaterChunk);
        const size_t count = std::min(room, text.size() - at);
        if (!m_rows->Write(text.data() + at, count, error))
            return false;
        at += count;
    }
    m_rowsXml->Truncate(0);
    return true;
}

void OdsDocument::TakeRowBytes() {
    std::lock_guard<std::mutex> lock(m_rowsOutMutex);
    m_deflated.insert(m_deflated.end(), m_rowsOut.begin(), m_rowsOut.end());
    m_rowsOut.clear();
}

bool OdsDocument::EndSheetRows(CString& error) {
    if (!m_spoolError.IsEmpty()) {
        error = m_spoolError;
        return false;
    }
    // The last sheet's rows are ended once for the save.
    if (!m_rows)
        return true;
    if (!PassRows(true, error) || !m_rows->SyncFlush(error) || !m_rows->Wait(error))
        return false;
    TakeRowBytes();
    Sheet& sheet = m_sheets.back();
    sheet.end = m_spooled + m_deflated.size();
    sheet.crc = m_rows->GetCrc();
    sheet.size = m_rows->GetSize();
    return true;
}

void OdsDocument::SetColumnWidths(const std::vector<int>& grid) {
    std::vector<int>& styles = m_sheetColumns.back();
    styles.clear();
    for (size_t i = 0; i + 1 < grid.size() && i < static_cast<size_t>(kMaxColumns); ++i) {
        // Points as centimetres: the columns are as wide as the report's
        // items, so that a page's columns fit the printed page's width.
        const double width = (static_cast<double>(grid[i + 1]) - grid[i]) * 2.54 / 72;
        std::string text = Formatted("%f", width);
        auto [it, added] = m_columnStyleOf.emplace(text, static_cast<int>(m_columnWidths.size()) + 1);
        if (added)
            m_columnWidths.push_back(std::move(text));
        styles.push_back(it->second);
    }
}

int OdsDocument::RowStyle(int height, bool pageBreak) {
    const std::pair<int, bool> key(height, pageBreak);
    auto [it, added] = m_rowStyleOf.emplace(key, static_cast<int>(m_rowHeights.size()) + 1);
    if (added)
        m_rowHeights.push_back(key);
    return it->second;
}

void OdsDocument::WriteCell(XmlText& xml, const OdsPageItems& page, const OdsItemInfo& item, int frameNumber,
                            int columns, int rows) const {
    double value = 0;
    const bool number = item.kind == OdsCellKind::Float && FiniteValue(page.TextOf(item.value), value);
    const std::u16string_view text = page.TextOf(item.text);
    xml.Raw("<table:table-cell");
    if (number)
        xml.Raw(" office:value-type=\"float\" office:value=\"").Raw(ValueText(value)).Raw("\"");
    else if (item.kind != OdsCellKind::Image)
        xml.Raw(" office:value-type=\"string\"");
    xml.Raw(" table:style-name=\"ce").Int(item.style).Raw("\"");
    if (columns > 1 || rows > 1)
        xml.Raw(" table:number-columns-spanned=\"")
            .Int(columns)
            .Raw("\" table:number-rows-spanned=\"")
            .Int(rows)
            .Raw("\"");
    xml.Raw(">");
    if (item.kind == OdsCellKind::Image) {
        xml.Raw("<draw:frame draw:z-index=\"")
            .Int(frameNumber)
            .Raw("\" draw:id=\"")
            .Text(text)
            .Raw("\" draw:style-name=\"a0\" xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:"
                 "presentation:1.0\" draw:name=\"")
            .Text(CString(u"그림 "))
            .Int(frameNumber)
            .Raw("\" svg:x=\"0in\" svg:y=\"0in\" svg:width=\"");
        Printf(xml, "%.5f", item.width * 1.035 / 72);
        xml.Raw("in\" svg:height=\"");
        Printf(xml, "%.5f", item.height / 72.0);
        xml.Raw("in\" style:rel-width=\"scale\" style:rel-height=\"scale\"><draw:image xlink:href=\"media/")
            .Text(text)
            .Raw(".png\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/><svg:desc>")
            .Text(text)
            .Raw(".png</svg:desc></draw:frame>");
    } else if (item.runsEnd > item.runsBegin) {
        WriteCellRuns(xml, page, item);
    } else {
        WriteCellText(xml, text);
    }
    xml.Raw("</table:table-cell>");
}

bool OdsDocument::WritePage(int startRow, std::vector<int> rowGrid, std::vector<int> columnGrid,
                            OdsPageItems page) {
    // After a failed write the export fails; nothing more is handed over.
    if (!GetWriteError().IsEmpty())
        return false;
    if (rowGrid.size() < 2)
        return true;
    m_rowWriter->Post([this, startRow, rowGrid = std::move(rowGrid), columnGrid = std::move(columnGrid),
                       page = std::move(page)] {
        WritePageRows(startRow, rowGrid, columnGrid, page);
        PublishRowError();
    });
    return true;
}

void OdsDocument::WritePageRows(int startRow, const std::vector<int>& rowGrid,
                                const std::vector<int>& columnGrid, const OdsPageItems& page) {
    const std::vector<OdsItemInfo>& items = page.items;
    // Nothing is written after the save let the rows' deflater go.
    if (!m_spoolError.IsEmpty() || !m_rows)
        return;
    const int nr = static_cast<int>(rowGrid.size()) - 1;
    const int nc = std::max(0, std::min(static_cast<int>(columnGrid.size()) - 1, kMaxColumns));
    // Rows past the sheet's last one take no cells.
    const int rows = std::min(nr, m_rowLimit - startRow);
    if (rows <= 0) {
        m_itemsLeftOut += static_cast<int>(items.size());
        return;
    }
    std::vector<OdfGridSpan> spans(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        const OdsItemInfo& item = items[k];
        const int c0 = GridIndex(columnGrid, item.x);
        const int c1 = GridIndex(columnGrid, item.x + item.width);
        const int r0 = GridIndex(rowGrid, item.y);
        const int r1 = GridIndex(rowGrid, item.y + item.height);
        if (c0 < 0 || c1 <= c0 || c1 > nc || r0 < 0 || r1 <= r0 || r1 > rows) {
            ++m_itemsLeftOut;
            continue;
        }
        spans[k] = OdfGridSpan{c0, r0, c1 - c0, r1 - r0};
    }
    // Cells that overlap on the page would hide one another: each text and
    // picture keeps a free part of its range, or the next free cell.
    std::vector<SheetCellRange> ranges(items.size());
    std::vector<bool> hasContent(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        ranges[k] = SheetCellRange{spans[k].column, spans[k].row, spans[k].columns, spans[k].rows};
        hasContent[k] = items[k].kind == OdsCellKind::Image || !page.TextOf(items[k].text).empty();
    }
    SeparateSheetCellRanges(ranges, hasContent, nc, rows);
    for (size_t k = 0; k < items.size(); ++k) {
        if (ranges[k].IsEmpty() && spans[k].columns > 0 && hasContent[k])
            ++m_itemsLeftOut;
        spans[k] = OdfGridSpan{ranges[k].column, ranges[k].row, ranges[k].columns, ranges[k].rows};
    }
    const OdfCellGrid grid(nc, rows, std::move(spans));
    XmlText& xml = *m_rowsXml;
    int frameNumber = 0;
    std::vector<int> frameOf(items.size(), 0);
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].kind == OdsCellKind::Image)
            frameOf[k] = frameNumber++;
    for (int r = 0; r < rows; ++r) {
        xml.Raw("<table:table-row table:style-name=\"ro")
            .Int(RowStyle(rowGrid[r + 1] - rowGrid[r], m_page.pageBreaks && r == 0 && startRow > 0))
            .Raw("\">");
        int empty = 0;
        int covered = 0;
        auto flush = [&] {
            EmptyCells(xml, empty, true);
            CoveredCells(xml, covered);
            empty = covered = 0;
        };
        for (int c = 0; c < nc; ++c) {
            const OdfCellGrid::Slot slot = grid.GetSlot(r, c);
            if (slot.kind == OdfCellGrid::SlotKind::Empty) {
                if (covered)
                    flush();
                ++empty;
            } else if (slot.kind == OdfCellGrid::SlotKind::Covered) {
                if (empty)
                    flush();
                ++covered;
            } else {
                flush();
                const size_t k = static_cast<size_t>(slot.cell);
                WriteCell(xml, page, items[k], frameOf[k], slot.columnSpan, slot.rowSpan);
            }
        }
        flush();
        EmptyCells(xml, kMaxColumns - nc, false);
        xml.Raw("</table:table-row>");
    }
    m_sheets.back().rows = startRow + rows;
    if (!PassRows(false, m_spoolError))
        return;
    TakeRowBytes();
    if (m_deflated.size() >= kSpoolPiece && !SpoolOut(m_spoolError))
        m_deflated.clear();
}

bool OdsDocument::SpoolOut(CString& error) {
    if (m_deflated.empty())
        return true;
    if (!m_spoolFile) {
        error = CString("the spreadsheet has no work folder");
        return false;
    }
    if (const int err = m_spoolFile->TryWrite(m_deflated.data(), m_deflated.size())) {
        error = CString("the rows could not be written to the work file (errno ") +
                FormatString(CString("%d"), err) + CString(")");
        return false;
    }
    m_spooled += m_deflated.size();
    m_deflated.clear();
    return true;
}

bool OdsDocument::CopySheetRows(XmlText& xml, const Sheet& sheet, CString& error) {
    // Into a deflated content.xml the rows go as they are; a content.xml
    // kept whole takes their text.
    platform::ZipDeflater* out = xml.GetDeflater();
    platform::ZipInflater inflater;
    std::string text;
    auto take = [&](const uint8_t* bytes, size_t count) {
        if (out)
            return out->JoinBytes(bytes, count, error);
        text.clear();
        if (!inflater.Inflate(bytes, count, text, error))
            return false;
        xml.Raw(text);
        return xml.FlushIfFull(error);
    };
    if (out && (!xml.Flush(error) || !out->BeginJoin(error)))
        return false;
    // What is still in memory follows what went to the file.
    const uint64_t inFile = m_spoolFile ? m_spooled : 0;
    uint64_t at = sheet.begin;
    while (at < sheet.end && at < inFile) {
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(std::min(sheet.end, inFile) - at, kReadPiece));
        try {
            const std::vector<uint8_t> bytes = platform::ReadFileRange(m_spoolPath, at, count);
            if (!take(bytes.data(), bytes.size()))
                return false;
        } catch (const CException& e) {
            error = CString("the rows could not be read back from the work file: ") + e.GetErrorMessage();
            return false;
        }
        at += count;
    }
    if (at < sheet.end && !take(m_deflated.data() + (at - inFile), static_cast<size_t>(sheet.end - at)))
        return false;
    if (out)
        out->EndJoin(sheet.crc, sheet.size);
    return xml.FlushIfFull(error);
}

namespace {

// Stacked letters, or the text turned a quarter.
void AppendCellDirection(XmlText& xml, int direction) {
    if (direction == 1)
        xml.Raw(" style:direction=\"ttb\"");
    else if (direction == 2)
        xml.Raw(" style:rotation-angle=\"270\"");
    else if (direction == 4)
        xml.Raw(" style:rotation-angle=\"90\"");
}

void AppendCellPadding(XmlText& xml, const OdsCellLook& look) {
    if (look.paddingLeft <= 0 && look.paddingRight <= 0 && look.paddingTop <= 0 && look.paddingBottom <= 0)
        return;
    const std::pair<const char*, int> sides[] = {{"fo:padding-left", look.paddingLeft},
                                                 {"fo:padding-right", look.paddingRight},
                                                 {"fo:padding-top", look.paddingTop},
                                                 {"fo:padding-bottom", look.paddingBottom}};
    for (const auto& [name, points] : sides)
        xml.Raw(" ").Raw(name).Raw("=\"").Int(std::max(0, points)).Raw("pt\"");
}

// The alignment and the lines' distance. Left is written too: without it
// a number would stand at the right of its cell. (Readers take a cell's
// "start" and "end" as left and right; "left" they refuse, with the rest
// of the style.)
void AppendCellParagraph(XmlText& xml, const OdsCellLook& look) {
    if (look.hAlign != 0 && look.hAlign != 1 && look.hAlign != 2 && look.lineHeight <= 0)
        return;
    xml.Raw("<style:paragraph-properties");
    if (look.hAlign == 0)
        xml.Raw(" fo:text-align=\"start\"");
    else if (look.hAlign == 1)
        xml.Raw(" fo:text-align=\"center\"");
    else if (look.hAlign == 2)
        xml.Raw(" fo:text-align=\"end\"");
    if (look.lineHeight > 0)
        xml.Raw(" fo:line-height=\"").Int(look.lineHeight).Raw("pt\"");
    xml.Raw("/>");
}

// The attributes of a text look: size, face, colour, weight, slant and lines.
void AppendTextProperties(XmlText& xml, const OdfTextStyle& text) {
    for (const char* name : {"style:font-size-complex", "style:font-size-asian", "fo:font-size"})
        xml.Raw(" ").Raw(name).Raw("=\"").Int(text.size).Raw("pt\"");
    for (const char* name : {"style:font-name-complex", "style:font-name-asian", "style:font-name"})
        xml.Raw(" ").Raw(name).Raw("=\"").Text(text.face).Raw("\"");
    xml.Raw(" fo:color=\"");
    AppendOdfColor(xml, text.color);
    xml.Raw("\"");
    AppendOdfFontWeightAndStyle(xml, text.style);
    if (text.underline)
        xml.Raw(" style:text-underline-type=\"single\" style:text-underline-style=\"solid\"");
    if (text.strikeOut)
        xml.Raw(" style:text-line-through-style=\"solid\"");
}

} // namespace

void OdsDocument::WriteCellStyles(XmlText& xml) const {
    for (const OdsCellStyle& style : m_cellStyles) {
        xml.Raw("<style:style style:name=\"").Text(style.name).Raw("\" style:data-style-name=\"");
        if (style.numberStyle.IsEmpty())
            xml.Raw("N0");
        else
            xml.Text(style.numberStyle);
        xml.Raw("\" style:parent-style-name=\"Default\" style:family=\"table-cell\">");
        // The default cell style wraps: a text the page shows on one line
        // says that it does not.
        xml.Raw(style.look.wrap ? "<style:table-cell-properties fo:wrap-option=\"wrap\""
                                : "<style:table-cell-properties fo:wrap-option=\"no-wrap\"");
        // Readers align by the value's type unless told that the paragraph's
        // alignment holds.
        if (style.look.hAlign >= 0 && style.look.hAlign <= 2)
            xml.Raw(" style:text-align-source=\"fix\"");
        AppendOdfBorderSides(xml, style.look.borders, BorderWidthWord);
        if (!style.look.transparent) {
            xml.Raw(" fo:background-color=\"");
            AppendOdfColor(xml, style.look.backColor);
            xml.Raw("\"");
        }
        // "automatic" leaves the place to the reader: bottom text says so.
        if (style.look.vAlign == 0)
            xml.Raw(" style:vertical-align=\"top\"");
        else if (style.look.vAlign == 2)
            xml.Raw(" style:vertical-align=\"bottom\"");
        AppendCellDirection(xml, style.look.direction);
        AppendCellPadding(xml, style.look);
        xml.Raw("/>");
        AppendCellParagraph(xml, style.look);
        if (style.textStyle >= 0 && style.textStyle < static_cast<int>(m_textStyles.size())) {
            xml.Raw("<style:text-properties");
            AppendTextProperties(xml, m_textStyles[static_cast<size_t>(style.textStyle)]);
            if (style.look.letterSpacing > 0)
                xml.Raw(" fo:letter-spacing=\"").Int(style.look.letterSpacing).Raw("pt\"");
            xml.Raw("/>");
        }
        xml.Raw("</style:style>");
    }
}

bool OdsDocument::WriteContent(XmlText& xml, CString& error) {
    xml.Raw(kOdfXmlDeclaration).Raw("<office:document-content").Raw(kOdsNamespaces).Raw(">");
    xml.Raw("<office:font-face-decls>");
    for (const CString& face : m_fontFaces)
        xml.Raw("<style:font-face svg:font-family=\"")
            .Text(face)
            .Raw("\" style:name=\"")
            .Text(face)
            .Raw("\"/>");
    xml.Raw("</office:font-face-decls><office:automatic-styles>");
    xml.Raw(
        "<style:style style:name=\"ce0\" style:data-style-name=\"N0\" style:parent-style-name=\"Default\" "
        "style:family=\"table-cell\"/>");
    WriteCellStyles(xml);
    for (size_t i = 0; i < m_spanStyles.size(); ++i) {
        const OdfTextStyle& text = m_spanStyles[i];
        xml.Raw("<style:style style:name=\"T").Int(static_cast<long long>(i + 1));
        xml.Raw("\" style:family=\"text\"><style:text-properties");
        AppendTextProperties(xml, text);
        xml.Raw("/></style:style>");
    }
    xml.Raw("<style:style style:name=\"co0\" style:family=\"table-column\"><style:table-column-properties "
            "style:column-width=\"2.32833333333333cm\" fo:break-before=\"auto\"/></style:style>");
    for (size_t i = 0; i < m_columnWidths.size(); ++i)
        xml.Raw("<style:style style:name=\"co")
            .Int(static_cast<long long>(i + 1))
            .Raw("\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"")
            .Raw(m_columnWidths[i])
            .Raw("cm\" fo:break-before=\"auto\"/></style:style>");
    for (size_t i = 0; i < m_rowHeights.size(); ++i) {
        xml.Raw("<style:style style:name=\"ro")
            .Int(static_cast<long long>(i + 1))
            .Raw("\" style:family=\"table-row\"><style:table-row-properties fo:break-before=\"")
            .Raw(m_rowHeights[i].second ? "page" : "auto")
            .Raw("\" style:use-optimal-row-height=\"false\" style:row-height=\"");
        Printf(xml, "%f", static_cast<double>(m_rowHeights[i].first));
        xml.Raw("pt\"/></style:style>");
    }
    xml.Raw("<style:style style:name=\"ro0\" style:family=\"table-row\"><style:table-row-properties "
            "fo:break-before=\"auto\" style:use-optimal-row-height=\"true\" style:row-height=\"17.4pt\"/>"
            "</style:style>");
    xml.Raw("<style:style style:name=\"ta1\" style:family=\"table\" style:master-page-name=\"mp1\">"
            "<style:table-properties table:display=\"true\" style:writing-mode=\"lr-tb\"/></style:style>"
            "<style:style style:name=\"a0\" style:parent-style-name=\"Graphics\" style:family=\"graphic\">"
            "<style:graphic-properties draw:stroke=\"none\" draw:fill=\"none\"/></style:style>");
    for (size_t i = 0; i < m_graphicStyles.size(); ++i)
        xml.Raw("<style:style style:name=\"gr")
            .Int(static_cast<long long>(i + 1))
            .Raw("\" style:family=\"graphic\"><style:graphic-properties ")
            .Raw(m_graphicStyles[i])
            .Raw("/></style:style>");
    xml.Raw("</office:automatic-styles><office:body><office:spreadsheet><table:calculation-settings "
            "table:case-sensitive=\"false\" table:search-criteria-must-apply-to-whole-cell=\"false\"/>");
    for (size_t k = 0; k < m_sheets.size(); ++k) {
        const Sheet& sheet = m_sheets[k];
        const std::vector<int>& columnStyles = m_sheetColumns[k];
        xml.Raw("<table:table table:name=\"Sheet")
            .Int(static_cast<long long>(k + 1))
            .Raw("\" table:style-name=\"ta1\">");
        if (k < m_sheetShapes.size() && !m_sheetShapes[k].empty())
            xml.Raw("<table:shapes>").Raw(m_sheetShapes[k]).Raw("</table:shapes>");
        for (int style : columnStyles)
            xml.Raw("<table:table-column table:style-name=\"co")
                .Int(style)
                .Raw("\" table:default-cell-style-name=\"ce0\"/>");
        const int rest = kMaxColumns - static_cast<int>(columnStyles.size());
        if (rest > 0)
            xml.Raw("<table:table-column table:style-name=\"co0\" table:number-columns-repeated=\"")
                .Int(rest)
                .Raw("\" table:default-cell-style-name=\"ce0\"/>");
        if (!CopySheetRows(xml, sheet, error))
            return false;
        const int below = kMaxRows - sheet.rows;
        if (below > 0)
            xml.Raw("<table:table-row table:style-name=\"ro0\" table:number-rows-repeated=\"")
                .Int(below)
                .Raw("\"><table:table-cell table:number-columns-repeated=\"")
                .Int(kMaxColumns)
                .Raw("\"/></table:table-row>");
        xml.Raw("</table:table>");
        if (!xml.FlushIfFull(error))
            return false;
    }
    xml.Raw("</office:spreadsheet></office:body></office:document-content>");
    return true;
}

std::string OdsDocument::BuildContent() {
    m_rowWriter->Wait();
    XmlText xml;
    CString error;
    if (!EndSheetRows(error) || !WriteContent(xml, error))
        return std::string();
    return xml.Str();
}

std::string OdsDocument::BuildStyles() const {
    XmlText xml;
    xml.Raw(kOdfXmlDeclaration).Raw("<office:document-styles").Raw(kOdsNamespaces).Raw(">");
    xml.Raw("<office:font-face-decls><style:font-face style:name=\"")
        .Text(kOdsDefaultFace)
        .Raw("\" svg:font-family=\"")
        .Text(CString(u"\"") + kOdsDefaultFace + CString(u"\""))
        .Raw("\"/></office:font-face-decls><office:styles>");
    xml.Raw("<number:number-style style:name=\"N0\"><number:number number:min-integer-digits=\"1\"/>"
            "</number:number-style>");
    for (const OdsNumberStyle& style : m_numberStyles) {
        if (style.showsText) {
            xml.Raw("<number:text-style style:name=\"")
                .Text(style.name)
                .Raw("\"><number:text-content/></number:text-style>");
            continue;
        }
        xml.Raw("<number:number-style style:name=\"").Text(style.name).Raw("\"");
        if (!style.language.IsEmpty())
            xml.Raw(" number:language=\"")
                .Text(style.language)
                .Raw("\" number:country=\"")
                .Text(style.country)
                .Raw("\"");
        xml.Raw(">");
        if (!style.leading.IsEmpty())
            xml.Raw("<number:text>").Text(style.leading).Raw("</number:text>");
        xml.Raw("<number:number number:min-integer-digits=\"1\" number:grouping=\"")
            .Raw(style.grouping ? "true" : "false")
            .Raw("\" number:decimal-places=\"")
            .Int(style.decimals)
            .Raw("\"");
        // The report pads "0.00" to two places, "0.0#" to one.
        xml.Raw(" number:min-decimal-places=\"").Int(style.minDecimals).Raw("\"/>");
        if (!style.trailing.IsEmpty())
            xml.Raw("<number:text>").Text(style.trailing).Raw("</number:text>");
        xml.Raw("</number:number-style>");
    }
    xml.Raw("<style:style style:name=\"Default\" style:family=\"table-cell\" style:data-style-name=\"N0\">"
            "<style:table-cell-properties style:vertical-align=\"middle\" "
            "fo:background-color=\"transparent\"/>"
            "<style:text-properties fo:color=\"#000000\" style:font-name=\"")
        .Text(kOdsDefaultFace)
        .Raw("\" style:font-name-asian=\"")
        .Text(kOdsDefaultFace)
        .Raw("\" style:font-name-complex=\"")
        .Text(kOdsDefaultFace)
        .Raw("\" fo:font-size=\"11pt\" style:font-size-asian=\"11pt\" style:font-size-complex=\"11pt\"/>"
             "</style:style>");
    // The dashes of the shapes' pens.
    AppendOdfStrokeDashes(xml);
    xml.Raw("</office:styles>");
    xml.Raw("<office:automatic-styles><style:page-layout style:name=\"pm1\">");
    if (m_page.known) {
        // The report's own page, and no header or footer taking room from
        // it: a sheet page then holds exactly the rows of one report page.
        auto inches = [&xml](const char* name, double points) {
            xml.Raw(" ").Raw(name).Raw("=\"");
            Printf(xml, "%.4f", std::max(0.0, points) / 72);
            xml.Raw("in\"");
        };
        xml.Raw("<style:page-layout-properties");
        inches("fo:page-width", m_page.width);
        inches("fo:page-height", m_page.height);
        xml.Raw(m_page.landscape ? " style:print-orientation=\"landscape\""
                                 : " style:print-orientation=\"portrait\"");
        inches("fo:margin-top", m_page.topMargin);
        inches("fo:margin-bottom", m_page.bottomMargin);
        inches("fo:margin-left", m_page.leftMargin);
        inches("fo:margin-right", m_page.rightMargin);
        // A page whose items run past the paper's width prints on one page
        // across, made smaller as a whole, as the PDF clips it; down the
        // sheet the report's own page breaks decide.
        xml.Raw(" style:scale-to-X=\"1\" style:scale-to-Y=\"0\"");
        xml.Raw(" style:table-centering=\"none\" style:print=\"objects charts drawings\"/>"
                "<style:header-style/><style:footer-style/></style:page-layout></office:automatic-styles>"
                "<office:master-styles><style:master-page style:name=\"mp1\" style:page-layout-name=\"pm1\">"
                "<style:header style:display=\"false\"/><style:header-left style:display=\"false\"/>"
                "<style:footer style:display=\"false\"/><style:footer-left style:display=\"false\"/>"
                "</style:master-page></office:master-styles>");
    } else {
        xml.Raw(
            "<style:page-layout-properties "
            "fo:margin-top=\"0.3in\" fo:margin-bottom=\"0.3in\" fo:margin-left=\"0.7in\" "
            "fo:margin-right=\"0.7in\" "
            "style:table-centering=\"none\" style:print=\"objects charts drawings\"/><style:header-style>"
            "<style:header-footer-properties fo:min-height=\"0.45in\" fo:margin-left=\"0.7in\" "
            "fo:margin-right=\"0.7in\" fo:margin-bottom=\"0in\"/></style:header-style><style:footer-style>"
            "<style:header-footer-properties fo:min-height=\"0.45in\" fo:margin-left=\"0.7in\" "
            "fo:margin-right=\"0.7in\" fo:margin-top=\"0in\"/></style:footer-style></style:page-layout>"
            "</office:automatic-styles>");
        xml.Raw("<office:master-styles><style:master-page style:name=\"mp1\" style:page-layout-name=\"pm1\">"
                "<style:header/><style:header-left style:display=\"false\"/><style:footer/>"
                "<style:footer-left style:display=\"false\"/></style:master-page></office:master-styles>");
    }
    xml.Raw("</office:document-styles>");
    return xml.Str();
}

std::string OdsDocument::BuildMeta() const {
    return std::string(kOdfXmlDeclaration) +
           "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "office:version=\"1.1\"></office:document-meta>";
}

bool OdsDocument::TrySave(const OdfPackage::Output& out, CString& error) {
    if (m_saved) {
        error = CString("the spreadsheet was saved already");
        return false;
    }
    m_saved = true;
    m_rowWriter->Wait();
    if (!m_pictureError.IsEmpty()) {
        error = m_pictureError;
        return false;
    }
    if (!m_spoolError.IsEmpty()) {
        error = m_spoolError;
        return false;
    }
    if (!EndSheetRows(error))
        return false;
    // The rows are all deflated: their deflater's thread and memory go
    // before the package's own deflaters start.
    m_rowsXml.reset();
    m_rows.reset();
    if (m_spoolFile) {
        if (!SpoolOut(error))
            return false;
        m_deflated.shrink_to_fit();
        if (const int err = m_spoolFile->TryCommit()) {
            error = CString("the rows could not be written to the work file (errno ") +
                    FormatString(CString("%d"), err) + CString(")");
            return false;
        }
    }
    m_package.AddPart("META-INF/manifest.xml", BuildManifest());
    m_package.AddStreamedPart("content.xml",
                              [this](XmlText& xml, CString& why) { return WriteContent(xml, why); });
    m_package.AddPart("meta.xml", BuildMeta());
    m_package.AddPart("styles.xml", BuildStyles());
    return m_package.TryWrite(out, error);
}
