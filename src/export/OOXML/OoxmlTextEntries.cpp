// The text entries of the PPTX and XLSX devices.

#include <algorithm>
#include <cmath>

#include "export/OOXML/PptxPageDevice.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/XLS/SpreadsheetRules.h"
#include "output/CheckBoxMark.h"
#include "output/MarkupTextBlocks.h"
#include "platform/CheckedCast.h"

// The engine's own lines, the author's text too, so that the slide shows the
// lines the report has; a cross table's value and vertical text (whose
// engine lines are cut for a horizontal box) whole.
EntryMargins PptxPageDevice::WithBorderInset(const EntryMargins& margins) const {
    // The page sets the text inside each side's line, a point at least even
    // where the side has none; a table cell's inset starts at its edge, under
    // the middle of the line.
    const auto width = [&](int side) { return std::max(1, m_borders[static_cast<size_t>(side)].thickness); };
    return EntryMargins{margins.left + width(kPptxSideLeft), margins.right + width(kPptxSideRight),
                        margins.top + width(kPptxSideTop), margins.bottom + width(kPptxSideBottom)};
}

TextEntryLayout PptxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.tableCell || entry.item.textDirection != 0 ? TextEntryLayout::None : TextEntryLayout::Text;
}

void PptxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    if (entry.tableCell) {
        // A cross table's cell keeps its value kind and mask on the slide.
        const CString text = LoadCellEntryState(entry);
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, text, CString(),
                entry.insetFree ? EntryMargins{} : WithBorderInset(entry.margins));
        return;
    }
    LoadTextEntryState(entry);
    if (AddMarkupSlidePieces(entry))
        return;
    const float pitch = GetWrappedLinePitch();
    SetWrappedLinePitch(0);
    const bool engineLines = GetTextEntryLayout(entry) == TextEntryLayout::Text && !entry.markup;
    m_linePitch = pitch > 0 && engineLines ? static_cast<int>(std::lround(pitch * 100)) : 0;
    // Marked-up lines as the page sets them, each as tall as its largest
    // run: the item's spacing is not among them.
    CString source = TextEntrySource(entry);
    if (entry.markup && GetTextEntryLayout(entry) == TextEntryLayout::Text && TakeMarkupLines(source))
        m_linePitch = m_lineHeights.front();
    ClearMarkupLines();
    // The source is the cell's own: taken as it is when no mark goes before it.
    AddTextMoved(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
                 entry.item.checkBox == 0 ? std::move(source) : WithCheckBoxMark(entry, source), CString(),
                 WithBorderInset(entry.margins));
    m_linePitch = 0;
    m_lineHeights.clear();
    m_lineRuns.clear();
}

bool PptxPageDevice::TakeMarkupLines(CString& source) {
    const std::vector<MarkupTextLine>& lines = GetMarkupLines();
    if (std::any_of(lines.begin(), lines.end(), [](const MarkupTextLine& line) { return line.height < 1; }))
        return false;
    std::optional<CString> text = GetMarkupLinesText(source);
    if (!text)
        return false;
    const bool styled = std::all_of(lines.begin(), lines.end(), [](const MarkupTextLine& line) {
        return !line.runs.empty() || line.text.IsEmpty();
    });
    for (const MarkupTextLine& line : lines) {
        m_lineHeights.push_back(platform::SaturatingCast<int>(static_cast<long long>(line.height) * 100));
        if (styled)
            m_lineRuns.push_back(line.runs);
    }
    source = *text;
    return true;
}

bool PptxPageDevice::AddMarkupSlidePieces(const PageTextEntry& entry) {
    if (!entry.markup || entry.item.checkBox != 0 || GetTextEntryLayout(entry) != TextEntryLayout::Text)
        return false;
    const std::vector<MarkupTextLine>& lines = GetMarkupLines();
    if (std::any_of(lines.begin(), lines.end(), [](const MarkupTextLine& line) { return line.height < 1; }) ||
        !GetMarkupLinesText(TextEntrySource(entry)))
        return false;
    const std::vector<MarkupPiece> pieces = MarkupSlidePieces(lines, entry.box.left, entry.box.width);
    if (pieces.empty())
        return false;
    SetWrappedLinePitch(0);
    const EntryMargins item = WithBorderInset(entry.margins);
    // The pieces stand where the page has them: the item's border and
    // vertical place are not theirs.
    m_vAlign = 0;
    const bool transparent = m_transparent;
    const COLORREF back = m_backColor;
    for (const MarkupPiece& piece : pieces) {
        const bool styled = std::all_of(piece.lines.begin(), piece.lines.end(), [&](size_t k) {
            return !lines[k].runs.empty() || lines[k].text.IsEmpty();
        });
        for (const size_t k : piece.lines) {
            m_lineHeights.push_back(
                platform::SaturatingCast<int>(static_cast<long long>(lines[k].height) * 100));
            if (styled)
                m_lineRuns.push_back(lines[k].runs);
        }
        m_linePitch = m_lineHeights.front();
        // A table cell keeps the page's rules and fill.
        m_borders = PptxBorderSet{};
        for (const int side : {kPptxSideLeft, kPptxSideRight, kPptxSideTop, kPptxSideBottom})
            m_borders[static_cast<size_t>(side)] =
                piece.ruled ? BorderLine{0, 1, kMarkupRuleColor} : BorderLine{};
        m_transparent = piece.fill == static_cast<COLORREF>(-1) ? transparent : false;
        m_backColor = m_transparent ? back : piece.fill;
        AddTextMoved(piece.left, piece.top, piece.width, piece.height, MarkupPieceText(lines, piece),
                     CString(), MarkupPieceMargins(piece, item));
        m_lineHeights.clear();
        m_lineRuns.clear();
    }
    m_linePitch = 0;
    ClearMarkupLines();
    return true;
}

namespace {

const CString kXlsxNumberKind(u"Number");

// The mask a number cell of the entry carries: the one the kind decision
// made, else the item's own.
const CString& XlsxCellMask(const PageTextEntry& entry) {
    return entry.cellValue.IsEmpty() ? entry.item.format : entry.cellFormat;
}

// A number whose mask no number format can show is the text the page shows.
bool XlsxKeepsShownText(const PageTextEntry& entry) {
    return !entry.markup && entry.dateText.IsEmpty() &&
           entry.item.valueKind.CompareNoCase(kXlsxNumberKind) == 0 &&
           MaskShowsOnlyAsText(XlsxCellMask(entry));
}

} // namespace

TextEntryLayout XlsxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    if (entry.fitting)
        return TextEntryLayout::Text;
    if (entry.tableCell)
        return TextEntryLayout::None;
    if (XlsxKeepsShownText(entry))
        return TextEntryLayout::ShownText;
    const bool number = entry.item.valueKind.CompareNoCase(kXlsxNumberKind) == 0;
    return number || (entry.authored && !entry.markup) ? TextEntryLayout::None : TextEntryLayout::Text;
}

void XlsxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    CString text = LoadCellEntryState(entry);
    if (XlsxKeepsShownText(entry)) {
        SetCellType(CString(u"String"));
        SetCellFormat(CString());
        text = entry.tableCell ? entry.shownText : entry.lines;
    } else if (m_mask.IsEmpty() && m_cellType.CompareNoCase(kXlsxNumberKind) == 0) {
        SetCellFormat(ShownDecimalsMask(text));
    }
    // Marked-up text keeps each run's look as a rich string, a line for
    // each line the page shows.
    if (entry.markup && entry.item.checkBox == 0)
        TakeMarkupRuns(text);
    ClearMarkupLines();
    m_indent = SpreadsheetIndentLevels(entry.item.hAlign, entry.margins.left, entry.margins.right);
    m_wrap = CellTextWraps(entry, text);
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, WithCheckBoxMark(entry, text));
    m_wrap = true;
    m_runs.clear();
}

void XlsxPageDevice::TakeMarkupRuns(CString& text) {
    if (!GetMarkupLinesText(text))
        return;
    // A table's rows stay rows in the cell, their cells side by side.
    ArrangeMarkupLinesAsGrid();
    text = JoinMarkupLines();
    const RichTextStyleData style = GetMarkupLinesStyle();
    // Lines that all have the entry's look are a plain text.
    if (style.runs.empty())
        return;
    int at = 0;
    for (const TextStyleRun& run : style.runs) {
        if (run.startindex > at) {
            XlsxTextRun plain;
            plain.length = run.startindex - at;
            m_runs.push_back(std::move(plain));
        }
        XlsxTextRun own;
        own.length = run.endindex - run.startindex + 1;
        own.ownFont = true;
        own.face = run.fontname;
        own.size = run.fontsize;
        own.style = run.fontstyle >= 0 && run.fontstyle <= 3 ? run.fontstyle : 0;
        own.underline = run.underline != 0;
        own.strike = run.strike != 0;
        own.color = run.fontcolor & 0xFFFFFF;
        m_runs.push_back(std::move(own));
        at = run.endindex + 1;
    }
}
