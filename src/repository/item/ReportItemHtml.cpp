// Output of HTML values: the runs and tables that the HTML layout made of an
// item's value are put out in the item's content box, measured, and marked
// as they fit, so that what did not fit goes on on the next page.
//
// Geometry: the content box and every y here are device units (report units
// times the output scale); run and table measures are report units until
// they are scaled. Nothing is fetched and nothing is run: the runs and
// tables are plain data.

#include <algorithm>
#include <cmath>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/TextSupporter.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CheckedCast.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemHtmlContent.h"
#include "repository/item/ItemTextLayout.h"
#include "supporter/Rounding.h"

namespace {

// Half away from zero, to a whole device unit.
int HtmlRound(double v) {
    return platform::SaturatingCast<int>(RoundDecimal(v, 0));
}

// Toward zero, to a whole unit (run x positions and font heights).
int HtmlTruncate(double v) {
    return platform::SaturatingCast<int>(TruncateDecimal(v, 0));
}

bool HtmlHasBackColor(COLORREF color) {
    return color != 0 && color != 0xFFFFFF;
}

// A run that takes room: text, or a horizontal rule (which has no text of
// its own).
bool HtmlRunHasContent(const HtmlTextRun& run) {
    return !run.text.IsEmpty() || run.rule;
}

// Nested tables deeper than this are not followed: a table model that names
// itself from one of its cells must not recurse without end.
constexpr int kHtmlTableDepthLimit = 32;

// Computes and stores the content box for the origin (x, y) and box size
// (w, h) in report units; `extra` is the unit the row variants add to the
// height.
void HtmlSetContentBox(const CReportItem& item, HtmlContent& html, double x, double y, double w, double h,
                       double scale, int extra) {
    const int top = item.GetBorderWidth(CString(u"T"));
    const int bottom = item.GetBorderWidth(CString(u"B"));
    const int left = item.GetBorderWidth(CString(u"L"));
    const int right = item.GetBorderWidth(CString(u"R"));
    html.outputScale = scale;
    html.contentLeft = HtmlRound((left + x + item.GetLeftMargin()) * scale);
    html.contentTop = HtmlRound((top + y + item.GetTopMargin()) * scale);
    html.contentWidth = HtmlRound((w - right - left - item.GetLeftMargin() - item.GetRightMargin()) * scale);
    html.contentHeight =
        HtmlRound((h - bottom - top - item.GetTopMargin() - item.GetBottomMargin() + extra) * scale);
    html.contentRight = html.contentLeft + html.contentWidth;
    html.contentBottom = html.contentTop + html.contentHeight;
}

// Moves the content top for a middle or bottom aligned item. Content
// taller than the box starts at the top.
void HtmlAlignVertically(CReportItem& item, HtmlContent& html, CDC* dc) {
    const int vAlign = item.GetVAlign();
    if (vAlign != 1 && vAlign != 2)
        return;
    const int height = HtmlRound(item.MeasureHtmlRuns(dc, html.contentTop) * html.outputScale);
    const int room = html.contentHeight - height;
    if (room > 0)
        html.contentTop += vAlign == 1 ? room / 2 : room;
}

// The x of a table placeholder's table.
int HtmlTableLeft(const HtmlContent& html, const HtmlTextRun& run) {
    if (run.tableCentred && run.tableIndex >= 0 && run.tableIndex < static_cast<int>(html.tables.size())) {
        const int width =
            HtmlRound(html.tables[static_cast<size_t>(run.tableIndex)].width * html.outputScale);
        if (width <= html.contentWidth)
            return html.contentLeft + (html.contentWidth - width) / 2;
    }
    return html.contentLeft;
}

// The offset of the line that starts at runs[first]: its width is the sum
// of the scaled widths of the following runs of the same line number.
int HtmlLineOffset(const HtmlContent& html, size_t first, int hAlign) {
    const std::vector<HtmlTextRun>& runs = html.runs;
    int lineWidth = 0;
    for (size_t i = first; i < runs.size() && runs[i].lineNumber == runs[first].lineNumber; ++i)
        if (!runs[i].tablePlaceholder)
            lineWidth += HtmlRound(runs[i].width * html.outputScale);
    switch (hAlign) {
    case 1:
        return (html.contentWidth - lineWidth) / 2;
    case 2:
        return html.contentWidth - lineWidth;
    default:
        // Run x positions already hold the content left.
        return 0;
    }
}

// The height of a table row: its tallest cell that starts in it.
double HtmlRowHeight(const HtmlTableRow& row) {
    double height = 0;
    for (const HtmlTableCell& cell : row.cells)
        if (cell.cover == HtmlSpanCover::None && cell.rowSpan <= 1)
            height = std::max(height, cell.height);
    return height;
}

bool HtmlCellDone(const HtmlTableCell& cell) {
    return std::all_of(cell.runs.begin(), cell.runs.end(),
                       [](const HtmlTextRun& run) { return run.drawn || !HtmlRunHasContent(run); });
}

bool HtmlRowDone(const HtmlTableRow& row) {
    return std::all_of(row.cells.begin(), row.cells.end(), HtmlCellDone);
}

// A cell run that fits has been put out: it keeps nothing for the next page
// and its line no longer counts in the cell's height.
void HtmlRetireCellRun(HtmlTableCell& cell, HtmlTextRun& run) {
    if (run.drawn)
        return;
    run.drawn = true;
    run.text = CString();
    if (run.lineEnd)
        cell.height = std::max(0.0, cell.height - run.lineHeight);
}

// The table at `index`, or null when the index names none.
HtmlTable* HtmlFindTable(HtmlContent& html, int index) {
    if (index < 0 || index >= static_cast<int>(html.tables.size()))
        return nullptr;
    return &html.tables[static_cast<size_t>(index)];
}

// The walk shared by drawing and measuring a table: rows and cells placed
// from the table's corner, rows and cells already done skipped. Drawing
// walks in whole device units (measures scaled and rounded), measuring in
// report units. The visitor gets each cell with its left, top and width.
struct HtmlTableWalk {
    double border = 0;
    double spacing = 0;
    double padding = 0;
    // 0 for report units.
    double deviceScale = 0;
    // Rows and the table are marked done once all their runs are out (not
    // while only measuring for alignment, which must change nothing).
    bool settle = true;
    double Units(double v) const { return deviceScale > 0 ? HtmlRound(v * deviceScale) : v; }
};

// The row and column of one of the table's cells.
std::pair<int, int> HtmlCellIndexes(const HtmlTable& table, const HtmlTableCell& cell) {
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<HtmlTableCell>& cells = table.rows[r].cells;
        if (!cells.empty() && &cell >= &cells.front() && &cell <= &cells.back())
            return {static_cast<int>(r), static_cast<int>(&cell - &cells.front())};
    }
    return {0, 0};
}

template <class CellVisitor>
double HtmlWalkTableRows(HtmlTable& table, const HtmlTableWalk& walk, double x, double y,
                         CellVisitor&& visit) {
    double rowTop = y + walk.border + walk.spacing;
    for (HtmlTableRow& row : table.rows) {
        if (row.done)
            continue;
        const double rowHeight = walk.Units(HtmlRowHeight(row));
        double cellLeft = x + walk.border + walk.spacing;
        for (HtmlTableCell& cell : row.cells) {
            if (cell.cover == HtmlSpanCover::ByColumnSpan)
                continue;
            const double cellWidth = walk.Units(cell.width);
            if (cell.cover == HtmlSpanCover::None)
                visit(cell, cellLeft, rowTop, cellWidth);
            cellLeft += cellWidth + walk.spacing;
        }
        if (walk.settle)
            row.done = HtmlRowDone(row);
        rowTop += rowHeight + walk.spacing;
    }
    if (walk.settle)
        table.done =
            std::all_of(table.rows.begin(), table.rows.end(), [](const HtmlTableRow& r) { return r.done; });
    return rowTop + walk.border;
}

// Puts the text of a run out the way the item's text output does, in the
// box whose corner is (left, top) in device units and whose size is the
// run's in report units (the engine scales it as it lays the text out).
int HtmlPutRunText(CReportItem& item, CDC* dc, const HtmlTextRun& run, const CString& text, int left, int top,
                   double scale) {
    const int kind = GetDeviceKind(dc);
    const TextLineHabits habits = DeviceTextLineHabits(dc);
    ExportCDC* writer = DeviceWriter(dc);
    if (writer && habits.clearsLinesPerMarkupRun)
        writer->ClearTextLines();
    if (text.IsEmpty() || run.width < 1 || run.lineHeight < run.size)
        return -1;
    double shift = 0;
    if (run.superscript)
        shift = -(run.size + 1) * scale;
    else if (run.subscript)
        shift = run.size / 2.0 * scale;
    CDC* measuring = ItemMeasuringDevice(dc, kind);
    std::unique_ptr<CFont> owned = CreateReportFont(run.face, run.style, run.size, 0);
    CFont* font = owned.get();
    FontSelection selection;
    BeginFontSelection(selection, measuring, std::move(owned));
    TextSupporter supporter(text.GetString(), item.GetLineSpace(), item.Settings().textFitOption, 0, 0);
    supporter.Measure(measuring, font, static_cast<float>(run.size));
    // The text was cut to what fits in the content box already; a run width
    // rounded a little short of its text must not push the last character
    // onto a line of its own, nor a line height as small as the font size
    // leave the glyphs no room: either way the box would lose the text. A
    // box taller than the line grows upwards, so the text keeps its bottom.
    const int boxWidth =
        std::max(platform::SaturatingCast<int>(std::ceil(run.width)), supporter.GetTotalWidth() + 1);
    const int lineHeight = HtmlRound(run.lineHeight);
    const int boxHeight =
        std::max(lineHeight, platform::SaturatingCast<int>(std::ceil(supporter.height)) + 1);
    const int boxTop = HtmlRound(top + shift - (boxHeight - lineHeight) * scale);
    const CRect box(left, boxTop, left + boxWidth, boxTop + boxHeight);
    int placed = -1;
    if (habits.takesMarkupRunLines) {
        supporter.Wrap(measuring, box, font, item.GetAutoSize(), 0, 0, 0);
        placed = ItemPlacedCharacters(supporter);
        if (writer)
            writer->AppendTextLine(placed < 1 ? text : text.Left(placed));
        DeviceRecordMarkupText(dc, box, run.color, placed < 1 ? text : text.Left(placed), run.face, run.style,
                               run.size, run.underline ? 1 : 0);
    } else {
        FontSelection pdfFont;
        if (kind == kDevicePdf) {
            BeginFontSelection(
                pdfFont, dc,
                CreateFontFromSpec(item.GetOwner().GetOutputControl(), run.face, run.style, run.size, 0));
            AttachPdfDevice(dc, &supporter, kind);
        }
        // The run's background (or the content box's) shows through.
        const int previousMode = DeviceSetBkMode(dc, kind, TRANSPARENT);
        // Runs of one line share their bottom, whatever their sizes. The
        // engine underlines at the run's own baseline.
        supporter.DrawInRect(dc, box, font, 0, 2, run.underline ? 1 : 0, 0, static_cast<float>(scale), 0, 0);
        DeviceSetBkMode(dc, kind, previousMode);
        placed = ItemPlacedCharacters(supporter);
    }
    FontSelectionRestore(selection);
    return placed;
}

// The plain text of the runs put out goes on on a line of its own: a line
// of the layout ended, or a table cell begins.
void HtmlBreakText(HtmlContent& html) {
    if (!html.htmlText.IsEmpty() && html.htmlText.Right(1) != u"\n")
        html.htmlText += u"\n";
}

MarkupTextRun HtmlMarkupRun(const HtmlTextRun& run) {
    return MarkupTextRun{run.text, run.face, run.size, run.style, run.color, run.underline, run.strike};
}

// The texts of laid-out HTML runs, a table's cells in reading order where
// its placeholder stands: a cell's texts, a tab between cells, a line end
// after each row. Nested tables are followed a few levels deep.
void AppendHtmlRunTexts(const HtmlContent& html, const std::vector<HtmlTextRun>& runs, CString& text,
                        int depth) {
    for (const HtmlTextRun& run : runs) {
        if (!run.tablePlaceholder) {
            text += run.GetText();
            if (run.lineEnd && !text.IsEmpty() && text.Right(1) != u"\n")
                text += u"\n";
            continue;
        }
        if (depth >= 8 || run.tableIndex < 0 || run.tableIndex >= static_cast<int>(html.tables.size()))
            continue;
        for (const HtmlTableRow& row : html.tables[static_cast<size_t>(run.tableIndex)].rows) {
            for (size_t i = 0; i < row.cells.size(); ++i) {
                if (i > 0)
                    text += CString(u"\t");
                AppendHtmlRunTexts(html, row.cells[i].runs, text, depth + 1);
                // The cell's own last line end is the tab or the row's end.
                while (text.Right(1) == u"\n")
                    text = text.Left(text.GetLength() - 1);
            }
            text += CString(u"\n");
        }
    }
}

} // namespace

CString HtmlRunPlainText(const HtmlContent& html) {
    CString text;
    AppendHtmlRunTexts(html, html.runs, text, 0);
    while (text.Right(1) == u"\n")
        text = text.Left(text.GetLength() - 1);
    return text;
}

CString TakeHtmlRunText(HtmlContent& html) {
    CString text = html.htmlText;
    html.htmlText = CString();
    while (text.Right(1) == u"\n")
        text = text.Left(text.GetLength() - 1);
    return text;
}

std::unique_ptr<HtmlContent> CopyHtmlContent(const HtmlContent& source) {
    auto copy = std::make_unique<HtmlContent>();
    copy->layoutPending = source.layoutPending;
    copy->runs = source.runs;
    copy->tables = source.tables;
    copy->backColor = source.backColor;
    return copy;
}

bool CReportItem::LayOutHtmlValue(CDC* dc, double x, double y, double scale, bool keepBackColor) {
    std::unique_ptr<IHtmlTextRenderer> renderer = GetOwner().CreateHtmlTextRenderer();
    if (!renderer)
        return false;
    HtmlRenderRequest request;
    request.text = GetValue();
    request.x = x;
    request.y = y;
    request.width = GetWidth();
    request.height = GetHeight();
    request.borderTop = GetBorderWidth(CString(u"T"));
    request.borderBottom = GetBorderWidth(CString(u"B"));
    request.borderLeft = GetBorderWidth(CString(u"L"));
    request.borderRight = GetBorderWidth(CString(u"R"));
    request.marginTop = GetTopMargin();
    request.marginBottom = GetBottomMargin();
    request.marginLeft = GetLeftMargin();
    request.marginRight = GetRightMargin();
    request.fontName = GetFaceName();
    request.fontSize = GetFontSize();
    request.fontStyle = GetFontStyle();
    request.scale = scale;
    renderer->RenderHtmlText(dc, request);
    SetHtmlRuns(renderer->GetRuns());
    SetHtmlTables(renderer->GetTables());
    if (keepBackColor)
        MakeHtmlContent().backColor = renderer->GetCount();
    return true;
}

void CReportItem::SetHtmlRuns(const std::vector<HtmlTextRun>& runs) {
    MakeHtmlContent().runs = runs;
}

void CReportItem::SetHtmlTables(const std::vector<HtmlTable>& tables) {
    MakeHtmlContent().tables = tables;
}

void CReportItem::DrawHtml(CDC* dc, double x, double y, double scale) {
    HtmlContent* html = GetHtmlContent();
    if (!dc || !html || GetValue().IsEmpty())
        return;
    HtmlSetContentBox(*this, *html, x, y, GetWidth(), GetHeight(), scale, 0);
    if (html->backColor != 0 && DeviceTextLineHabits(dc).fillsMarkupBackground)
        FillClippedRect(dc, html->contentLeft, html->contentTop, html->contentWidth, html->contentHeight,
                        static_cast<COLORREF>(html->backColor));
    HtmlAlignVertically(*this, *html, dc);
    DrawHtmlRuns(dc, html->contentTop);
}

void CReportItem::DrawHtmlRow(CDC* dc, double x, double y, double scale, int draw) {
    HtmlContent* html = GetHtmlContent();
    if (!dc || !html || GetValue().IsEmpty())
        return;
    HtmlSetContentBox(*this, *html, x, y, GetWidth(), GetHeight(), scale, 1);
    // Measuring for the page break paints nothing.
    if (draw && html->backColor != 0)
        FillClippedRect(dc, html->contentLeft, html->contentTop, html->contentWidth, html->contentHeight,
                        static_cast<COLORREF>(html->backColor));
    HtmlAlignVertically(*this, *html, dc);
    if (draw) {
        DrawHtmlRuns(dc, html->contentTop);
        return;
    }
    html->measuring = 1;
    MeasureHtmlRuns(dc, html->contentTop);
}

int CReportItem::MeasureHtmlRuns(CDC* dc, int top) {
    HtmlContent* html = GetHtmlContent();
    if (!html)
        return 0;
    html->measureTop = top;
    double y = 0;
    for (HtmlTextRun& run : html->runs) {
        if (run.tablePlaceholder)
            y = MeasureHtmlTable(dc, HtmlTableLeft(*html, run), HtmlRound(y), run.tableIndex);
        if (!run.drawn && HtmlRunHasContent(run) && run.lineEnd)
            y += run.rule ? 25 : run.lineHeight;
        if (html->measuring) {
            const double bottom = run.lineEnd ? y : y + run.lineHeight;
            if (html->contentBottom >= top + HtmlRound(bottom * html->outputScale))
                run.drawn = true;
        }
    }
    html->measuring = 0;
    return HtmlRound(y);
}

void CReportItem::DrawHtmlRuns(CDC* dc, int top) {
    HtmlContent* html = GetHtmlContent();
    if (!html)
        return;
    const double scale = html->outputScale;
    // A writer that takes the runs as text lines learns where each line
    // stands and how its runs look; a table's cells have lines of their own.
    ExportCDC* writer = DeviceTextLineHabits(dc).takesMarkupRunLines ? DeviceWriter(dc) : nullptr;
    if (writer)
        writer->ClearMarkupLines();
    int y = top;
    int offset = 0;
    for (size_t i = 0; i < html->runs.size(); ++i) {
        HtmlTextRun& run = html->runs[i];
        int bottom = y;
        if (run.tablePlaceholder) {
            y = DrawHtmlTable(dc, HtmlTableLeft(*html, run), y, run.tableIndex);
            HtmlBreakText(*html);
            if (writer)
                writer->BreakMarkupLine();
            bottom = y;
        } else {
            if (i == 0 || html->runs[i - 1].lineNumber != run.lineNumber)
                offset = HtmlLineOffset(*html, i, GetHAlign());
            y = DrawHtmlRun(run, dc, offset, y, nullptr);
            bottom = run.lineEnd ? y : HtmlRound(run.lineHeight * scale + y);
        }
        if (html->contentBottom >= bottom)
            run.drawn = true;
    }
    html->currentRun = nullptr;
}

int CReportItem::DrawHtmlRun(HtmlTextRun& run, CDC* dc, int x, int y, const HtmlCellBox* cell) {
    HtmlContent* html = GetHtmlContent();
    if (!html || !dc || run.drawn || !HtmlRunHasContent(run))
        return y;
    html->currentRun = &run;
    const double scale = html->outputScale;
    // A cell's runs are placed by the cell; the item's runs carry their x.
    const int left = cell ? x : x + HtmlTruncate((run.x - 1) * scale) + 1;
    const double lineHeight = run.lineHeight * scale;

    if (run.rule) {
        if (!(html->contentBottom < y + lineHeight - 4)) {
            const int from = cell ? cell->left : html->contentLeft;
            const int to = cell ? cell->left + cell->width : html->contentRight;
            const int upper = HtmlRound(y + lineHeight - 0.8 * run.height * scale - 1);
            DrawClippedLine(dc, from, upper, to, upper, html->ruleColor2);
            DrawClippedLine(dc, from, upper + 1, to, upper + 1, html->ruleColor1);
        }
        return run.lineEnd ? y + HtmlRound(run.height * scale / 4) : y;
    }

    const int lineBottom = y + HtmlRound(lineHeight);
    if (lineBottom <= html->contentBottom && left <= html->contentRight) {
        const int kind = GetDeviceKind(dc);
        const COLORREF previousColor = dc->GetTextColor();
        DeviceSetTextColor(dc, kind, run.color);
        const int fontSize = HtmlTruncate(run.size * scale);
        FontSelection selection;
        BeginFontSelection(selection, dc, CreateReportFont(run.face, run.style, fontSize, 0));
        const int width = HtmlRound(run.width * scale);
        const int count = FitCharCount(dc, run.face, fontSize, run.text, width, html->contentRight - left);
        html->htmlText += run.text;
        if (run.lineEnd)
            HtmlBreakText(*html);
        if (DeviceTextLineHabits(dc).takesMarkupRunLines)
            if (ExportCDC* writer = DeviceWriter(dc))
                writer->AppendMarkupRun(y, lineBottom - y, HtmlMarkupRun(run));
        if (count > 0) {
            if (HtmlHasBackColor(run.backColor)) {
                FillClippedRect(dc, left, y, width, HtmlRound(lineHeight), run.backColor);
                // PDF fills and writes text in one colour: the fill took it.
                DeviceSetTextColor(dc, kind, run.color);
            }
            HtmlPutRunText(*this, dc, run, run.text.Left(count), left, y, scale);
            if (run.strike) {
                const int strikeY = HtmlRound(lineBottom - run.height * scale / 3);
                DrawClippedLine(dc, left, strikeY, left + width, strikeY, run.color);
            }
        }
        FontSelectionRestore(selection);
        DeviceSetTextColor(dc, kind, previousColor);
    }
    return run.lineEnd ? lineBottom : y;
}

int CReportItem::DrawHtmlRunText(CDC* dc, const HtmlTextRun& run, int x, int y, double scale) {
    if (!dc)
        return -1;
    return HtmlPutRunText(*this, dc, run, run.text, HtmlRound(x + run.x * scale), y, scale);
}

int CReportItem::FitCharCount(CDC* dc, const CString& face, int size, const CString& text, int width,
                              int available) {
    const int length = text.GetLength();
    if (!dc || length == 0)
        return 0;
    CDC* measuring = ItemMeasuringDevice(dc, GetDeviceKind(dc));
    std::unique_ptr<CFont> owned = CreateReportFont(face, 0, size, 0);
    CFont* font = owned.get();
    FontSelection selection;
    BeginFontSelection(selection, measuring, std::move(owned));
    TextSupporter supporter(text.GetString(), 1, Settings().textFitOption, 0, 0);
    supporter.Measure(measuring, font, static_cast<float>(size));
    const int measured = supporter.GetTotalWidth();
    FontSelectionRestore(selection);
    const int average = width / length;
    if (average == 0)
        return 0;
    if (measured > available) {
        // The engine gives the index of the last character that fits; the
        // count is one more.
        const int last = supporter.GetIndexAtWidth(static_cast<float>(available));
        return std::clamp(last + 1, 0, length);
    }
    return std::min(length, available / average);
}

void CReportItem::DrawClippedLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color) {
    HtmlContent* html = GetHtmlContent();
    if (!dc || !html || x1 > html->contentRight || y1 > html->contentBottom)
        return;
    x2 = std::min(x2, html->contentRight);
    y2 = std::min(y2, html->contentBottom);
    if (DeviceRecordMarkupLine(dc, x1, y1, x2, y2, color))
        return;
    const int kind = GetDeviceKind(dc);
    CPen pen(PS_SOLID, 1, color);
    CPen* previous = DeviceSelectPen(dc, kind, &pen);
    DeviceMoveTo(dc, x1, y1, kind);
    DeviceLineTo(dc, x2, y2, kind);
    // GDI leaves a line's last point out; a one-point line shows nothing.
    if (x1 == x2 && y1 == y2)
        DeviceLineTo(dc, x2 + 1, y2, kind);
    if (previous)
        DeviceSelectPen(dc, kind, previous);
}

void CReportItem::FillClippedRect(CDC* dc, int x, int y, int width, int height, COLORREF color) {
    HtmlContent* html = GetHtmlContent();
    if (!dc || !html || x > html->contentRight || y > html->contentBottom)
        return;
    const int right = std::min(x + width, html->contentRight);
    const int bottom = std::min(y + height, html->contentBottom);
    if (right <= x || bottom <= y)
        return;
    if (DeviceRecordMarkupFill(dc, x, y, right - x, bottom - y, color))
        return;
    // Selected as well, for the devices that fill with the selected brush.
    const int kind = GetDeviceKind(dc);
    CBrush brush(color);
    CBrush* previous = DeviceSelectBrush(dc, kind, &brush);
    DeviceFillRect(dc, CRect(x, y, right, bottom), &brush, kind);
    if (previous)
        DeviceSelectBrush(dc, kind, previous);
}

int CReportItem::DrawHtmlTable(CDC* dc, int x, int y, int index) {
    HtmlContent* html = GetHtmlContent();
    HtmlTable* table = html ? HtmlFindTable(*html, index) : nullptr;
    if (!table || table->done)
        return y;
    if (html->tableDepth >= kHtmlTableDepthLimit)
        return y;
    ++html->tableDepth;
    const double scale = html->outputScale;
    const HtmlTableWalk walk{static_cast<double>(HtmlRound(table->borderWidth * scale)),
                             static_cast<double>(HtmlRound(table->cellSpacing * scale)),
                             static_cast<double>(HtmlRound(table->cellPadding * scale)), scale, true};
    const int border = platform::SaturatingCast<int>(walk.border);
    const int width = HtmlRound(table->width * scale);
    const int height = HtmlRound(table->height * scale);

    if (html->backColor != 0 && table->backColor != 0)
        FillClippedRect(dc, x + border, y + border, width - border, height - border, table->backColor);
    if (!table->borders.IsEmpty())
        DrawCellBorders(dc, x, y, width, height, scale, &table->borders);
    else
        for (int i = 0; i < border; ++i)
            DrawClippedLine(dc, x + i, y + i, x + width - i, y + i, html->ruleColor1);

    const double below = HtmlWalkTableRows(
        *table, walk, x, y, [&](HtmlTableCell& cell, double cellX, double cellY, double cellW) {
            const int cx = platform::SaturatingCast<int>(cellX), cy = platform::SaturatingCast<int>(cellY),
                      cw = platform::SaturatingCast<int>(cellW);
            const int ch = HtmlRound(cell.height * scale);
            if (cell.backColor != 0)
                FillClippedRect(dc, cx, cy, cw, ch, cell.backColor);
            if (!cell.borders.IsEmpty())
                DrawCellBorders(dc, cx, cy, cw, ch, scale, &cell.borders);
            else if (border > 0)
                DrawClippedLine(dc, cx, cy, cx + cw, cy, html->ruleColor2);
            // A cell's text never runs on from its neighbour's; a writer
            // that sets the table out learns where the cell stands.
            ExportCDC* writer = DeviceTextLineHabits(dc).takesMarkupRunLines ? DeviceWriter(dc) : nullptr;
            if (!HtmlCellDone(cell)) {
                HtmlBreakText(*html);
                if (writer)
                    writer->BreakMarkupLine();
            }
            const int padding = platform::SaturatingCast<int>(walk.padding);
            if (writer) {
                const auto [row, column] = HtmlCellIndexes(*table, cell);
                const bool lined = border > 0 || !cell.borders.IsEmpty();
                writer->EnterMarkupCell(
                    index, row, column,
                    MarkupTextLine::CellBox{cx, cy, cw, ch, padding, lined,
                                            cell.backColor != 0 ? cell.backColor : static_cast<COLORREF>(-1)},
                    lined ? std::max(border, 1) : 0);
            }
            const HtmlCellBox box{cx + padding, cw - 2 * padding};
            int runX = box.left;
            int runY = cy + padding;
            for (HtmlTextRun& run : cell.runs) {
                if (run.tablePlaceholder) {
                    runY = DrawHtmlTable(dc, runX, runY, run.tableIndex);
                    HtmlBreakText(*html);
                    if (ExportCDC* writer =
                            DeviceTextLineHabits(dc).takesMarkupRunLines ? DeviceWriter(dc) : nullptr)
                        writer->BreakMarkupLine();
                    continue;
                }
                const int top = runY;
                runY = DrawHtmlRun(run, dc, runX, runY, &box);
                runX = run.lineEnd ? box.left : runX + HtmlRound(run.width * scale);
                const int bottom = run.lineEnd ? runY : HtmlRound(top + run.lineHeight * scale);
                if (bottom <= html->contentBottom)
                    HtmlRetireCellRun(cell, run);
            }
            if (writer)
                writer->LeaveMarkupCell();
            if (border > 0) {
                DrawClippedLine(dc, cx, cy + ch, cx + cw, cy + ch, html->ruleColor1);
                DrawClippedLine(dc, cx, cy, cx, cy + ch, html->ruleColor2);
                DrawClippedLine(dc, cx + cw, cy, cx + cw, cy + ch, html->ruleColor1);
            }
        });
    const int bottom = platform::SaturatingCast<int>(below);
    for (int i = 0; i < border; ++i) {
        DrawClippedLine(dc, x + i, y + i, x + i, bottom - i, html->ruleColor1);
        DrawClippedLine(dc, x + width - i, y + i, x + width - i, bottom - i, html->ruleColor2);
    }
    html->currentRun = nullptr;
    --html->tableDepth;
    return bottom;
}

int CReportItem::MeasureHtmlTable(CDC* dc, int x, int y, int index) {
    HtmlContent* html = GetHtmlContent();
    HtmlTable* table = html ? HtmlFindTable(*html, index) : nullptr;
    if (!table || table->done)
        return y;
    if (html->tableDepth >= kHtmlTableDepthLimit)
        return y;
    ++html->tableDepth;
    const HtmlTableWalk walk{table->borderWidth, table->cellSpacing, table->cellPadding, 0,
                             html->measuring != 0};
    const double below =
        HtmlWalkTableRows(*table, walk, x, y, [&](HtmlTableCell& cell, double cellX, double cellY, double) {
            double runY = cellY + walk.padding;
            for (HtmlTextRun& run : cell.runs) {
                if (run.tablePlaceholder) {
                    runY = MeasureHtmlTable(dc, platform::SaturatingCast<int>(cellX + walk.padding),
                                            platform::SaturatingCast<int>(runY), run.tableIndex);
                    continue;
                }
                if (!run.drawn && HtmlRunHasContent(run) && run.lineEnd)
                    runY += run.rule ? 15 : run.lineHeight;
                if (html->measuring) {
                    const double bottom = run.lineEnd ? runY : runY + run.lineHeight;
                    if (html->contentBottom >= html->measureTop + HtmlRound(bottom * html->outputScale))
                        HtmlRetireCellRun(cell, run);
                }
            }
        });
    --html->tableDepth;
    return platform::SaturatingCast<int>(std::ceil(below));
}
