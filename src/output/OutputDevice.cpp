/*
 * Turns calls on a device context into the operations its reported kind understands, and keeps the
 * text that writers collect as plain lines or marked-up lines. The Device functions first settle
 * the kind, then reach the device through Plain, Pdf, DeviceWriter or Recorder; where none of
 * these fits, they draw nothing and give a null, zero or default result. The casts rest on one
 * rule: a context that reports a kind other than the screen's is an ExportCDC. Marked-up runs are
 * appended first, may then be arranged as a table grid, and are read last as text and as style
 * positions that must agree.
 */
#include "output/OutputDevice.h"

#include <algorithm>
#include <cassert>

#include "output/DeviceShapes.h"
#include "output/ImageOutput.h"
#include "output/ZelTextSupporter.h"

// ---------------------------------------------------------------------------
// Measuring of the writers through their reference

void ExportCDC::AddWarning(const CString& text) {
    // A text already in the list is dropped, so the same warning raised for twenty items is kept
    // once, at the place where it first came up.
    if (std::find(m_warnings.begin(), m_warnings.end(), text) == m_warnings.end())
        m_warnings.push_back(text);
}

CFont* ExportCDC::SelectObject(CFont* font) {
    // The font goes to the reference as well as to the writer itself, because the measuring
    // methods below ask the reference while DeviceFontInUse compares both. The font handed back is
    // the one the writer itself held before.
    if (m_reference)
        m_reference->SelectObject(font);
    return CDC::SelectObject(font);
}

// Asks the same context as GetTextExtent and GetTextMetrics, so that the font reported is the one
// the measurements are made with.
CFont* ExportCDC::GetCurrentFont() const {
    return m_reference ? m_reference->GetCurrentFont() : CDC::GetCurrentFont();
}

CSize ExportCDC::GetTextExtent(const char16_t* text, int count) const {
    return m_reference ? m_reference->GetTextExtent(text, count) : CDC::GetTextExtent(text, count);
}

BOOL ExportCDC::GetTextMetrics(TEXTMETRICW* metrics) const {
    return m_reference ? m_reference->GetTextMetrics(metrics) : CDC::GetTextMetrics(metrics);
}

void ExportCDC::AppendTextLine(const CString& line) {
    // Entries past m_textLineCount are left from earlier use and are overwritten in place, so
    // their string buffers can serve again. The number of valid lines is therefore
    // m_textLineCount, not m_textLines.size().
    if (m_textLineCount < m_textLines.size())
        m_textLines[m_textLineCount].Str().assign(line.View());
    else
        m_textLines.push_back(line);
    ++m_textLineCount;
}

CString ExportCDC::GetTextLines() const {
    // A single line needs no joining. Without lines the loop below does not run and the text is
    // empty, even when old entries are still stored.
    if (m_textLineCount == 1)
        return m_textLines.front();
    CString text;
    for (size_t i = 0; i < m_textLineCount; ++i) {
        if (i > 0)
            text += u"\n";
        text += m_textLines[i];
    }
    return text;
}

// Starts a new line for the first run, after a requested break, or when the run lies lower than
// the last line; otherwise the run joins the last line. Runs with tops 10, 10 and 25 make two
// lines. A run with a smaller top also joins, unless m_markupBreak is set.
void ExportCDC::AppendMarkupRun(int top, int height, const MarkupTextRun& run) {
    if (m_markupLines.empty() || m_markupBreak || top > m_markupLines.back().top)
        m_markupLines.push_back(MarkupTextLine{CString(), top, height, {}, m_markupCells});
    // One break starts one line. It is used up even by a run that turns out to hold nothing but
    // line ends, since the line has been added by then.
    m_markupBreak = false;
    MarkupTextLine& line = m_markupLines.back();
    // Raised before the empty text is sorted out below, so a line made of a bare line end still
    // has its height.
    line.height = std::max(line.height, height);
    // The line's end is the line itself, not a break inside its text.
    MarkupTextRun kept = run;
    kept.text = CString();
    for (const char16_t c : run.text.View())
        if (c != u'\n' && c != u'\r')
            kept.text.AppendChar(c);
    if (kept.text.IsEmpty())
        return;
    // The text must be added before the test below. With no runs kept, a line text longer than
    // this run means that earlier text came without a size: after "ab" without one, a sized "cd"
    // gives length 4 against 2, and the line stays without runs. A first sized "cd" gives 2
    // against 2 and is kept.
    line.text += kept.text;
    // A run without a size of its own has the entry's look, and so has its
    // whole line: the runs kept always make up the line's text.
    if (kept.size <= 0 || (line.runs.empty() && line.text.GetLength() > kept.text.GetLength()))
        line.runs.clear();
    else
        line.runs.push_back(std::move(kept));
}

namespace {

using MarkupLines = std::vector<MarkupTextLine>;

// Line k of a table row: its cells' lines k side by side, a tab between
// them (in the look of the row's first run). The runs make up the line's
// text as long as every cell's part has runs; a part in the entry's look
// puts the whole line in it.
MarkupTextLine MarkupRowLine(const std::vector<MarkupLines>& cells, const std::vector<int>& columns,
                             size_t k) {
    // The look is taken from the first run found in any line of the row's cells, not just line k,
    // so the tabs of all the row's lines look alike.
    const MarkupTextRun* look = nullptr;
    for (const MarkupLines& cell : cells)
        for (const MarkupTextLine& line : cell)
            if (!look && !line.runs.empty())
                look = &line.runs.front();
    MarkupTextLine row;
    // Without a look the line is plain from the start, which also keeps the tab code below from
    // reading through a null pointer. Once set, plain stays set for the rest of the line.
    bool plain = look == nullptr;
    // Counts table columns across all cells and never goes back, so the column numbers must rise
    // from cell to cell. Cells "a" in column 0 and "b" in column 2 give "a", two tabs, "b".
    int at = 0;
    const MarkupTextLine none;
    for (size_t c = 0; c < cells.size(); ++c) {
        // Columns without lines of their own keep their place.
        for (; at <= columns[c]; ++at) {
            if (at > 0) {
                row.text += u"\t";
                if (!plain) {
                    MarkupTextRun tab = *look;
                    tab.text = CString(u"\t");
                    tab.underline = tab.strike = false;
                    row.runs.push_back(std::move(tab));
                }
            }
            // A skipped column, or a cell with fewer than k + 1 lines, supplies the empty line, so
            // the tabs are still written and later cells stay in their columns.
            const MarkupTextLine& part = at == columns[c] && k < cells[c].size() ? cells[c][k] : none;
            row.text += part.text;
            row.height = std::max(row.height, part.height);
            // An empty part without runs does not count here, since it adds no text that the runs
            // would fail to cover.
            if (!part.text.IsEmpty() && part.runs.empty())
                plain = true;
            // Runs gathered from earlier cells are dropped too, because runs that cover just part
            // of the text would shift the positions worked out in GetMarkupLinesStyle.
            if (plain)
                row.runs.clear();
            else
                row.runs.insert(row.runs.end(), part.runs.begin(), part.runs.end());
        }
    }
    return row;
}

// Rewrites the lines from begin up to end, which share their first `depth` cells, so that table
// rows read across. Lines outside a table at this depth are copied; tables inside a cell are
// arranged by recursion one level deeper. Lines of the same table, row and cell must be adjacent,
// as groups are found by comparing neighbours.
void ArrangeMarkupGrid(const MarkupLines& lines, size_t begin, size_t end, size_t depth, MarkupLines& out) {
    for (size_t i = begin; i < end;) {
        if (lines[i].cells.size() <= depth) {
            out.push_back(lines[i]);
            out.back().cells.resize(depth);
            ++i;
            continue;
        }
        // One table: its rows in order, each row's cells in order.
        const int table = lines[i].cells[depth].table;
        // Line i itself passes the test, so j ends beyond i and the outer loop moves on. The row
        // and cell loops below advance in the same way.
        size_t j = i;
        while (j < end && lines[j].cells.size() > depth && lines[j].cells[depth].table == table)
            ++j;
        for (size_t r = i; r < j;) {
            const int row = lines[r].cells[depth].row;
            size_t rowEnd = r;
            while (rowEnd < j && lines[rowEnd].cells[depth].row == row)
                ++rowEnd;
            std::vector<MarkupLines> cells;
            std::vector<int> columns;
            for (size_t c = r; c < rowEnd;) {
                const int column = lines[c].cells[depth].column;
                size_t cellEnd = c;
                while (cellEnd < rowEnd && lines[cellEnd].cells[depth].column == column)
                    ++cellEnd;
                cells.emplace_back();
                // Nested tables are flattened before the row's height is taken, because flattening
                // changes how many lines the cell has.
                ArrangeMarkupGrid(lines, c, cellEnd, depth + 1, cells.back());
                columns.push_back(column);
                c = cellEnd;
            }
            // The row becomes as many lines as its tallest cell has: cells with 3 lines and 1 line
            // give 3 lines, the last two with an empty part for the second cell.
            size_t height = 0;
            for (const MarkupLines& cell : cells)
                height = std::max(height, cell.size());
            for (size_t k = 0; k < height; ++k) {
                MarkupTextLine line = MarkupRowLine(cells, columns, k);
                // All lines of a row take the top of its first line, so their order in the list,
                // not their top, tells them apart.
                line.top = lines[r].top;
                // Drops this table's own cell entry and those below it; what remains is the place
                // in the enclosing tables.
                line.cells.assign(lines[r].cells.begin(), lines[r].cells.begin() + static_cast<long>(depth));
                out.push_back(std::move(line));
            }
            r = rowEnd;
        }
        i = j;
    }
}

} // namespace

// Needs the complete list, since AppendMarkupRun compares a new run with the last line's top,
// which this changes. The new lines carry no cells, so a second call finds no table and leaves
// them as they are.
void ExportCDC::ArrangeMarkupLinesAsGrid() {
    MarkupLines grid;
    ArrangeMarkupGrid(m_markupLines, 0, m_markupLines.size(), 0, grid);
    m_markupLines = std::move(grid);
}

// Joins with one line break between lines, the same count GetMarkupLinesStyle uses for its
// positions.
CString ExportCDC::JoinMarkupLines() const {
    CString text;
    for (size_t i = 0; i < m_markupLines.size(); ++i) {
        if (i > 0)
            text += u"\n";
        text += m_markupLines[i].text;
    }
    return text;
}

// Gives the source text with the breaks of the laid-out lines, provided the lines hold exactly the
// source's characters apart from line ends. Source "ab cd" laid out as "ab " and "cd" gives these
// two lines; laid out as "ab" and "cd" it gives no value, because "c" meets the space. Tabs added
// by ArrangeMarkupLinesAsGrid have to match as well.
std::optional<CString> ExportCDC::GetMarkupLinesText(const CString& source) const {
    if (m_markupLines.empty())
        return std::nullopt;
    CString text;
    std::u16string_view rest = source.View();
    for (size_t i = 0; i < m_markupLines.size(); ++i) {
        for (const char16_t c : m_markupLines[i].text.View()) {
            // Line ends of the source are passed over, as AppendMarkupRun removed them from the
            // runs.
            while (!rest.empty() && (rest.front() == u'\n' || rest.front() == u'\r'))
                rest.remove_prefix(1);
            if (rest.empty() || rest.front() != c)
                return std::nullopt;
            rest.remove_prefix(1);
        }
        if (i > 0)
            text += u"\n";
        text += m_markupLines[i].text;
    }
    // Line ends may be left over at the end; any other character means the lines hold less than
    // the source.
    if (rest.find_first_not_of(u"\r\n") != std::u16string_view::npos)
        return std::nullopt;
    return text;
}

// Positions count code units in the joined lines, and a run's last position is inclusive. Lines
// "ab" and "cde" of one run apiece give 0 to 1 and 3 to 5, with the break at 2.
RichTextStyleData ExportCDC::GetMarkupLinesStyle() const {
    RichTextStyleData style;
    int at = 0;
    for (size_t i = 0; i < m_markupLines.size(); ++i) {
        const MarkupTextLine& line = m_markupLines[i];
        if (i > 0)
            ++at;
        // Text in the entry's own look gets no style run, but its length must still be counted or
        // all later runs would sit too far left.
        if (line.runs.empty()) {
            at += line.text.GetLength();
            continue;
        }
        for (const MarkupTextRun& run : line.runs) {
            const int length = run.text.GetLength();
            TextStyleRun styled(at, at + length - 1);
            styled.fontname = run.face;
            styled.fontstyle = run.style;
            styled.fontsize = run.size;
            styled.fontcolor = run.color;
            styled.underline = run.underline ? 1 : 0;
            styled.strike = run.strike ? 1 : 0;
            style.runs.push_back(std::move(styled));
            at += length;
        }
    }
    return style;
}

// ---------------------------------------------------------------------------
// Classification

// Every writer's device context reports a kind; the screen, bitmap,
// printer and measuring ones are kind 0. One virtual call: this is asked for
// every item drawn, where a chain of casts costs a type-name comparison each
// across the control library's boundary.
int GetDeviceKind(const CDC* dc) {
    return dc ? dc->GetOutputDeviceKind() : kDeviceScreen;
}

// A new device class that reports a kind other than the screen's must derive from ExportCDC, as
// the static_cast here and in the capability functions below depends on it. The assert checks this
// in debug builds.
ExportCDC* DeviceWriter(CDC* dc) {
    if (!dc || dc->GetOutputDeviceKind() == kDeviceScreen)
        return nullptr;
    assert(dynamic_cast<ExportCDC*>(dc) && "only writers report a device kind");
    return static_cast<ExportCDC*>(dc);
}

bool DevicePaintsBackground(const CDC* dc) {
    if (!dc)
        return false;
    const int kind = dc->GetOutputDeviceKind();
    return kind == kDeviceScreen || kind == kDevicePdf;
}

namespace {

// Just -1 is classified. Any other value is kept even if it does not fit the device, and Plain and
// Pdf then turn such a pair away.
int KindOf(const CDC* dc, int kind) {
    return kind == -1 ? GetDeviceKind(dc) : kind;
}

// The PDF device behind a kind-6 call, or null when the device context is
// not one (a caller that passed a wrong kind).
PDFCDC* Pdf(CDC* dc, int kind) {
    // Only the PDF devices report their kind, so that no cast need look at
    // the class for every call a page makes.
    if (kind != kDevicePdf || !dc || dc->GetOutputDeviceKind() != kDevicePdf)
        return nullptr;
    assert(dynamic_cast<PDFCDC*>(dc) && "only the PDF devices report the PDF kind");
    return static_cast<PDFCDC*>(dc);
}

// A plain device context for a kind-0 call; a writer's device context
// passed with kind 0 draws nothing.
CDC* Plain(CDC* dc, int kind) {
    // The kind is tested first, so the class lookup is paid for by kind-0 calls alone.
    if (kind != kDeviceScreen || !dc || dynamic_cast<ExportCDC*>(dc))
        return nullptr;
    return dc;
}

bool Measures(int kind) {
    return kind == kDeviceScreen || kind == kDeviceZrf || kind == kDeviceWriter || kind == kDevicePdf;
}

} // namespace

// Plain and Pdf ask for different kinds, so at most one of them yields a device. The functions
// below that try both in turn work the same way.
CBrush* DeviceGetCurrentBrush(CDC* dc, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->GetCurrentBrush();
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->GetCurrentBrush();
    return nullptr;
}

CPen* DeviceGetCurrentPen(CDC* dc, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->GetCurrentPen();
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->GetCurrentPen();
    return nullptr;
}

CFont* DeviceGetCurrentFont(CDC* dc, int kind) {
    kind = KindOf(dc, kind);
    if (!dc || !Measures(kind))
        return nullptr;
    return dc->GetCurrentFont();
}

CSize DeviceGetTextExtent(CDC* dc, int kind, const CString& text) {
    return DeviceGetTextExtent(dc, kind, text.GetString(), text.GetLength());
}

CSize DeviceGetTextExtent(CDC* dc, int kind, const char16_t* text, int count) {
    kind = KindOf(dc, kind);
    if (!dc || !Measures(kind))
        return CSize();
    return dc->GetTextExtent(text, count);
}

BOOL DeviceGetTextMetrics(CDC* dc, int kind, TEXTMETRICW* metrics) {
    kind = KindOf(dc, kind);
    if (!dc || !Measures(kind))
        return FALSE;
    return dc->GetTextMetrics(metrics);
}

CBrush* DeviceSelectBrush(CDC* dc, int kind, CBrush* brush) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->SelectObject(brush);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->SelectBrush(brush);
    return nullptr;
}

CPen* DeviceSelectPen(CDC* dc, int kind, CPen* pen) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->SelectObject(pen);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->SelectPen(pen);
    return nullptr;
}

CFont* DeviceSelectFont(CDC* dc, int kind, CFont* font) {
    kind = KindOf(dc, kind);
    if (!dc || !Measures(kind))
        return nullptr;
    return dc->SelectObject(font);
}

namespace {

// The plain selection state: what CDC::SelectObject would set again.
bool SelectedAsIs(const CDC& dc, const CFont* font) {
    // The pointer alone is not enough: the same CFont object may hold a new font since it was
    // selected, so the instance is compared too. The qualified CDC:: call avoids ExportCDC's
    // override, which would answer for the reference instead.
    return dc.CDC::GetCurrentFont() == font && dc.CurrentFontInstance().get() == font->GetSafeHandle();
}

} // namespace

bool DeviceFontInUse(CDC* dc, int kind, const CFont* font) {
    kind = KindOf(dc, kind);
    // The kind must be the device's own and not the screen's, which guarantees that DeviceWriter
    // below returns a writer. In every doubtful case the answer is false, and the caller then
    // simply selects the font.
    if (!dc || !font || !font->IsCreated() || kind == kDeviceScreen || kind == kDevicePdf ||
        !Measures(kind) || kind != dc->GetOutputDeviceKind() || !SelectedAsIs(*dc, font))
        return false;
    // A writer selects on its measuring reference as well.
    const CDC* reference = DeviceWriter(dc)->GetReferenceDC();
    // A reference that is itself a writer could have a further reference that is not looked at
    // here, so only a plain one can give true.
    return !reference ||
           (reference->GetOutputDeviceKind() == kDeviceScreen && SelectedAsIs(*reference, font));
}

CGdiObject* DeviceSelectStockObject(CDC* dc, int kind, int index) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->SelectStockObject(index);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->SelectStockObject(index);
    return nullptr;
}

int DeviceSetBkMode(CDC* dc, int kind, int mode) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->SetBkMode(mode);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->SetBkMode(mode);
    return 0;
}

void DeviceSetTextColor(CDC* dc, int kind, COLORREF color) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        p->SetTextColor(color);
    else if (PDFCDC* pdf = Pdf(dc, kind))
        pdf->SetTextColor(color);
}

void DeviceTextOut(CDC* dc, int kind, int x, int y, const CString& text) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        p->TextOut(x, y, text);
    else if (PDFCDC* pdf = Pdf(dc, kind))
        pdf->TextOut(x, y, text);
}

void DeviceTextOutRotated(CDC* dc, int kind, int x, int y, const CString& text, int orientation) {
    kind = KindOf(dc, kind);
    // The class is asked because the kind does not tell the PDF paths apart. The kind passed on is
    // already settled, so DeviceTextOut does not classify again.
    if (orientation == 0 || dynamic_cast<PDFCDC1*>(dc)) {
        DeviceTextOut(dc, kind, x, y, text);
        return;
    }
    int angle = 0;
    switch (orientation) {
    case 1:
    case 2:
        angle = 90;
        break;
    case 3:
        angle = 180;
        break;
    case 4:
        angle = 270;
        break;
    default:
        angle = 0;
        break;
    }
    // The angle is not used on a plain device, where the selected font decides the direction.
    if (CDC* p = Plain(dc, kind))
        p->TextOut(x, y, text);
    else if (PDFCDC* pdf = Pdf(dc, kind))
        pdf->TextOutRotated(x, y, text, angle);
}

BOOL DeviceEllipse(CDC* dc, int left, int top, int right, int bottom, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->Ellipse(left, top, right, bottom);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->Ellipse(left, top, right, bottom);
    return FALSE;
}

void DeviceFillRect(CDC* dc, const CRect& rect, CBrush* brush, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind)) {
        if (brush)
            p->FillRect(rect, brush);
    } else if (PDFCDC* pdf = Pdf(dc, kind)) {
        pdf->FillRect(rect, brush);
    }
}

const void* DeviceGetSafeHdc(CDC* dc, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->GetSafeHdc();
    // The PDF device answers with its reference's handle, so null can also mean a PDF device
    // without a reference.
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->GetReferenceDC() ? pdf->GetReferenceDC()->GetSafeHdc() : nullptr;
    return nullptr;
}

CPoint DeviceMoveTo(CDC* dc, int x, int y, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->MoveTo(x, y);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->MoveTo(x, y);
    return CPoint();
}

void DeviceLineTo(CDC* dc, int x, int y, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        p->LineTo(x, y);
    else if (PDFCDC* pdf = Pdf(dc, kind))
        pdf->LineTo(x, y);
}

BOOL DevicePolygon(CDC* dc, const CPoint* points, int count, int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        return p->Polygon(points, count);
    if (PDFCDC* pdf = Pdf(dc, kind))
        return pdf->Polygon(points, count);
    return FALSE;
}

void DeviceRoundRect(CDC* dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                     int kind) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        p->RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
    else if (PDFCDC* pdf = Pdf(dc, kind))
        pdf->RoundRect(left, top, right, bottom, cornerWidth, cornerHeight, 1, PS_SOLID);
}

void AttachPdfDevice(CDC* dc, ZelTextSupporter* supporter, int kind) {
    kind = KindOf(dc, kind);
    if (!supporter)
        return;
    // On other kinds pdfDevice keeps its value, so a supporter attached to a PDF device earlier
    // still points to it.
    if (PDFCDC* pdf = Pdf(dc, kind))
        supporter->pdfDevice = pdf;
}

// --- shape entries ------------------------------------------------------------

void DeviceAddShape(CDC* dc, int kind, const PageShapeEntry& entry) {
    // A writer is recognised by the device itself and `kind` is not consulted, unlike in
    // DeviceAddPicture: a PDF device passed with kind 0 still takes shapes but gets no pictures.
    if (ExportCDC* writer = DeviceWriter(dc)) {
        writer->AddShapeEntry(entry);
        return;
    }
    if (CDC* plain = Plain(dc, KindOf(dc, kind)))
        DrawShapeEntry(plain, kDeviceScreen, entry);
}

void DeviceAddPicture(CDC* dc, int kind, const PagePictureEntry& entry) {
    kind = KindOf(dc, kind);
    if (CDC* p = Plain(dc, kind))
        DrawPictureEntry(p, entry);
    else if (ExportCDC* writer = DeviceWriter(dc); writer && kind == writer->GetOutputDeviceKind()) {
        // A caller that collects warnings itself keeps doing so; its entry goes through unchanged.
        if (entry.warnings) {
            writer->AddPictureEntry(entry);
            return;
        }
        // A picture the writer cannot write is one of its own warnings.
        PagePictureEntry collected = entry;
        // The entry is const, so the writer is set as the receiver on a copy. That copy ends with
        // this call, so AddPictureEntry must not keep its address.
        collected.warnings = writer;
        writer->AddPictureEntry(collected);
    }
}

// There is no device context to classify here, so -1 gives false; callers pass a settled kind.
bool DeviceDrawsFrames(int kind) {
    return kind == kDeviceScreen || kind == kDevicePdf;
}

// No device and the screen differ here: without a device all habits have their defaults, while the
// screen fills markup backgrounds.
TextLineHabits DeviceTextLineHabits(const CDC* dc) {
    if (!dc)
        return {};
    if (dc->GetOutputDeviceKind() == kDeviceScreen)
        return {.fillsMarkupBackground = true};
    // DeviceWriter takes a non-const context, so the cast is written out here and in the functions
    // below; the screen's kind has been ruled out before it.
    return static_cast<const ExportCDC*>(dc)->GetTextLineHabits();
}

ItemMedium DeviceItemMedium(const CDC* dc) {
    // Printing is asked of plain devices alone; no device at all counts as the screen.
    if (!dc || dc->GetOutputDeviceKind() == kDeviceScreen)
        return dc && dc->IsPrinting() ? ItemMedium::Paper : ItemMedium::Screen;
    return static_cast<const ExportCDC*>(dc)->GetItemMedium();
}

bool DeviceTakesPictures(const CDC* dc) {
    // No device counts as one that takes pictures, so charts and barcodes are still prepared for
    // it.
    return !dc || dc->GetOutputDeviceKind() == kDeviceScreen ||
           static_cast<const ExportCDC*>(dc)->TakesPictures();
}

PageBandPlacement DevicePageBandPlacement(const CDC* dc) {
    if (!dc || dc->GetOutputDeviceKind() == kDeviceScreen)
        return PageBandPlacement::OnPage;
    return static_cast<const ExportCDC*>(dc)->GetPageBandPlacement();
}

namespace {

ZelCDC* Recorder(CDC* dc) {
    // The cast relies on ZelCDC being the one class that reports this kind.
    return dc && dc->GetOutputDeviceKind() == kDeviceZrf ? static_cast<ZelCDC*>(dc) : nullptr;
}

} // namespace

bool DeviceRecordsItems(const CDC* dc) {
    return dc && dc->GetOutputDeviceKind() == kDeviceZrf;
}

void DeviceRecordBarcode(CDC* dc, const ZelItemRecord& record, const ZelBarcodeRecord& barcode) {
    if (ZelCDC* recorder = Recorder(dc))
        recorder->AddBarcode(record, barcode);
}

// The chart is owned by this call from the start: on a device that does not record, it is
// destroyed on return. A caller that still needs the chart in that case asks DeviceRecordsItems
// first.
void DeviceBeginChart(CDC* dc, const ZelChartRecord& record, std::unique_ptr<CObject> chart) {
    if (ZelCDC* recorder = Recorder(dc))
        recorder->AddChart(record, std::move(chart));
}

// Closes what DeviceBeginChart opened. On other devices both do nothing, so the pair can be called
// without a test.
void DeviceEndChart(CDC* dc) {
    if (ZelCDC* recorder = Recorder(dc))
        recorder->EndChart();
}

bool DeviceFollowsPrintFlag(const CDC* dc) {
    return dc && dc->GetOutputDeviceKind() != kDeviceScreen &&
           static_cast<const ExportCDC*>(dc)->FollowsPrintFlag();
}
