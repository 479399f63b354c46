#include <algorithm>
#include <cmath>
#include <string_view>

#include "export/OOXML/docx/DocxPageDevice.h"
#include "output/BorderLines.h"
#include "output/CheckBoxMark.h"

TextEntryLayout DocxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    // The engine's own lines, the author's text too: every line becomes a
    // paragraph of its cell, so that a reader shows the lines the report
    // has instead of wrapping the text again.
    // Vertical text is laid out by the document itself: the engine's lines
    // are cut for a horizontal box.
    return entry.tableCell || entry.item.textDirection != 0 ? TextEntryLayout::None : TextEntryLayout::Text;
}

EntryMargins DocxPageDevice::WithBorderInset(const EntryMargins& margins) const {
    // The page sets the text inside each side's line, a point in even where
    // the side has none; a Word cell's text starts at its edge, under the
    // line, so the inset goes into the cell's own margins.
    const auto inset = [&](BorderSide side) {
        return std::max(1, m_borders[static_cast<size_t>(side)].width);
    };
    return EntryMargins{margins.left + inset(BorderSide::Left), margins.right + inset(BorderSide::Right),
                        margins.top + inset(BorderSide::Top), margins.bottom + inset(BorderSide::Bottom)};
}

void DocxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture's frame is an empty cell without a fill.
    if (entry.pictureFrame)
        LoadFrameEntryState(entry);
    else
        LoadTextEntryState(entry);
    const ZelItemRecord& item = entry.item;
    // The engine's lines keep its line height, the item's spacing between them.
    const float pitch = GetWrappedLinePitch();
    SetWrappedLinePitch(0);
    const bool engineLines = GetTextEntryLayout(entry) == TextEntryLayout::Text && !entry.markup;
    m_lineHeight =
        pitch > 0 && engineLines ? static_cast<int>(std::lround((pitch - item.lineSpace) * 20)) : 0;
    CString source = entry.pictureFrame ? CString() : TextEntrySource(entry);
    // Marked-up lines stand as the page sets them: each as tall as its
    // largest run, the item's spacing not among them.
    const bool markupLines = entry.markup && !entry.pictureFrame && TakeMarkupLines(source);
    ClearMarkupLines();
    const CString text = entry.pictureFrame ? CString() : WithCheckBoxMark(entry, source);
    AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, text, CString(),
            markupLines ? 0 : item.lineSpace,
            entry.pictureFrame ? entry.margins : WithBorderInset(entry.margins), item.textDirection,
            item.bandPlacement);
    m_lineHeight = 0;
    m_lineHeights.clear();
    m_lineRuns.clear();
    m_markupBlocks.clear();
}

bool DocxPageDevice::TakeMarkupLines(CString& source) {
    std::optional<CString> text = GetMarkupLinesText(source);
    if (!text)
        return false;
    for (const MarkupTextLine& line : GetMarkupLines()) {
        m_lineHeights.push_back(PointsToTwips(std::max(line.height, 0)));
        m_lineRuns.push_back(line.runs);
    }
    // A table's cells stand in a table of their own inside the item's cell.
    if (MarkupLinesHoldTable(GetMarkupLines()))
        m_markupBlocks = MarkupTextBlocks(GetMarkupLines());
    source = *text;
    return true;
}
