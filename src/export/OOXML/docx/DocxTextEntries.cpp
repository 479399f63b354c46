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

EntryMargins DocxPageDevice::WithBorderInset(const EntryMargins& margins, const BorderRegisters& borders) {
    // The page sets the text inside each side's line, a point in even where
    // the side has none; a Word cell's text starts at its edge, under the
    // line, so the inset goes into the cell's own margins.
    const auto inset = [&](BorderSide side) { return std::max(1, borders[static_cast<size_t>(side)].width); };
    return EntryMargins{margins.left + inset(BorderSide::Left), margins.right + inset(BorderSide::Right),
                        margins.top + inset(BorderSide::Top), margins.bottom + inset(BorderSide::Bottom)};
}

void DocxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    const ZelItemRecord& item = entry.item;
    // A picture's frame is an empty cell without a fill.
    const bool transparent = entry.pictureFrame || item.transparent;
    auto cell = std::make_unique<DocxCellInfo>();
    // The engine's lines keep its line height, the item's spacing between them.
    const float pitch = GetWrappedLinePitch();
    SetWrappedLinePitch(0);
    const bool engineLines = GetTextEntryLayout(entry) == TextEntryLayout::Text && !entry.markup;
    cell->lineHeight = pitch > 0 && engineLines
                           ? std::max(static_cast<int>(std::lround((pitch - item.lineSpace) * 20)), 0)
                           : 0;
    CString source = entry.pictureFrame ? CString() : TextEntrySource(entry);
    // Marked-up lines stand as the page sets them: each as tall as its
    // largest run, the item's spacing not among them.
    const bool markupLines = entry.markup && !entry.pictureFrame && TakeMarkupLines(source, *cell);
    ClearMarkupLines();
    cell->text = entry.pictureFrame ? CString() : WithCheckBoxMark(entry, source);
    cell->hAlign = item.hAlign;
    cell->vAlign = item.vAlign;
    cell->transparent = transparent ? 1 : 0;
    // A cell without a fill keeps the colour of the last fill, which it
    // does not show.
    cell->backColor = transparent ? m_backColor : item.bgColor;
    cell->fontStyle = item.fontStyle;
    cell->fontSize = item.fontSize;
    cell->fontFace = item.fontName;
    cell->fontColor = item.fgColor;
    cell->lineSpace = markupLines ? 0 : item.lineSpace;
    cell->textSpace = item.textSpace;
    cell->wordWrap = item.wordWrap;
    cell->underline = item.underline;
    cell->underlineColor = item.underlineColor;
    cell->strikeOut = item.strike;
    cell->textDirection = item.textDirection;
    const BorderRegisters borders = BordersOf(item.borders);
    StoreCell(std::move(cell), entry.box,
              entry.pictureFrame ? entry.margins : WithBorderInset(entry.margins, borders), borders,
              item.bandPlacement);
    // The registers a picture's frame or a shape after it takes as they
    // are: the entry's letter spacing, underline colour and fill.
    m_textSpace = item.textSpace;
    m_underlineColor = item.underlineColor;
    if (!transparent)
        m_backColor = item.bgColor;
}

bool DocxPageDevice::TakeMarkupLines(CString& source, DocxCellInfo& cell) {
    std::optional<CString> text = GetMarkupLinesText(source);
    if (!text)
        return false;
    for (const MarkupTextLine& line : GetMarkupLines()) {
        cell.lineHeights.push_back(PointsToTwips(std::max(line.height, 0)));
        cell.lineRuns.push_back(line.runs);
    }
    // A table's cells stand in a table of their own inside the item's cell.
    if (MarkupLinesHoldTable(GetMarkupLines()))
        cell.markupBlocks = MarkupTextBlocks(GetMarkupLines());
    source = *text;
    return true;
}
