// The text entries of the HWP and HML devices.

#include <optional>

#include "export/HWP/HmlPageDevice.h"
#include "export/HWP/HwpPageDevice.h"
#include "output/CheckBoxMark.h"

// The engine's own lines, as HML takes them: each line a paragraph of the
// cell, only those the box shows, so that a reader does not wrap the text
// again. Vertical text (whose engine lines are cut for a horizontal box)
// whole.
TextEntryLayout HwpPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.item.textDirection != 0 ? TextEntryLayout::None : TextEntryLayout::Text;
}

void HwpPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // The engine's lines keep its distance, so that they stand where the
    // page has them.
    const float pitch = GetWrappedLinePitch();
    SetWrappedLinePitch(0);
    if (entry.pictureFrame) {
        // An empty bordered cell over the picture.
        LoadNeutralFrameState(entry);
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString(), CString(),
                EntryMargins{});
        return;
    }
    LoadTextEntryState(entry);
    const bool engineLines = GetTextEntryLayout(entry) == TextEntryLayout::Text && !entry.markup;
    m_linePitch = engineLines && pitch > 0 ? pitch : 0;
    // The entry's text is made for this cell: it moves in, not copied.
    HwpCellText cell = CurrentCell(CString());
    cell.text = TextEntrySource(entry);
    // Marked-up lines keep their runs' looks, each run a character shape
    // of its own: the file's style bits, and the palette's colour nearest
    // to the run's, the file's text colours being that palette's.
    if (entry.markup && entry.item.checkBox == 0)
        if (std::optional<CString> lines = GetMarkupLinesText(cell.text)) {
            cell.text = *lines;
            for (const MarkupTextLine& line : GetMarkupLines()) {
                std::vector<HwpTextRun>& runs = cell.lineRuns.emplace_back();
                for (const MarkupTextRun& run : line.runs) {
                    const int bits = run.style == 1 ? 2 : run.style == 2 ? 1 : run.style == 3 ? 3 : 0;
                    runs.push_back(HwpTextRun{run.text.GetLength(), run.face.IsEmpty() ? cell.face : run.face,
                                              bits | (run.underline ? 4 : 0),
                                              run.size > 0 ? run.size : cell.size,
                                              HwpNearestPaletteIndex(run.color)});
                }
            }
            // A table's cells stay lines of their own: a table nested in
            // the item's text box is not shown by the format's readers,
            // which would lose its words.
        }
    ClearMarkupLines();
    AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, std::move(cell), entry.margins);
    m_linePitch = 0;
}

// The engine's own lines, the author's text too: each line is a line of the
// cell, so that a reader shows the lines the report has, only those the box
// shows, instead of wrapping the text again. Vertical text (whose engine
// lines are cut for a horizontal box) whole.
TextEntryLayout HmlPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.item.textDirection != 0 ? TextEntryLayout::None : TextEntryLayout::Text;
}

void HmlPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A transparent item has no fill, whatever the entry before had.
    m_backColor = static_cast<COLORREF>(-1);
    // A picture placed in a cell carries the cell's frame itself; without
    // one, the empty frame keeps the cell's place and borders.
    if (entry.pictureFrame && entry.pictureShown)
        return;
    const ZelItemRecord& item = entry.item;
    if (entry.pictureFrame) {
        LoadNeutralFrameState(entry);
        AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString(), CString(),
                nullptr, item.lineSpace, entry.margins, item.textDirection, item.wordWrap, item.hAlign,
                item.vAlign, item.bandPlacement);
        return;
    }
    LoadTextEntryState(entry);
    // Marked-up text keeps the lines the page shows, their runs their own
    // looks.
    CString source = TextEntrySource(entry);
    const IRichTextStyle* style = item.richTextStyle;
    RichTextStyleData markupStyle;
    if (entry.markup && item.checkBox == 0)
        if (std::optional<CString> lines = GetMarkupLinesText(source)) {
            source = *lines;
            markupStyle = GetMarkupLinesStyle();
            if (markupStyle.GetStyleCount() > 0)
                style = &markupStyle;
            // A table's cells stand in a table of the format's own inside
            // the item's cell.
            if (MarkupLinesHoldTable(GetMarkupLines()))
                m_markup = MarkupLayout();
        }
    ClearMarkupLines();
    // The entry's text is made for this cell: it moves in, not copied.
    PlaceCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
              WithCheckBoxMark(entry, std::move(source)), CString(), style, item.lineSpace, entry.margins,
              item.textDirection, item.wordWrap, item.hAlign, item.vAlign, item.bandPlacement);
    m_markup.reset();
}

std::shared_ptr<const HmlMarkupLayout> HmlPageDevice::MarkupLayout() {
    auto layout = std::make_shared<HmlMarkupLayout>();
    layout->blocks = MarkupTextBlocks(GetMarkupLines());
    for (const MarkupTextLine& line : GetMarkupLines())
        layout->lineHeights.push_back(line.height);
    // The nested tables' cells: lined as the page draws them, or bare;
    // neither filled.
    HmlBorderFill fill;
    fill.fillColor = static_cast<COLORREF>(-1);
    layout->plainBorderFillId = m_document.GetBorderFillId(fill);
    for (size_t side = 0; side < 4; ++side) {
        fill.types[side] = 1;
        fill.widths[side] = 1;
        fill.colors[side] = 0;
    }
    layout->linedBorderFillId = m_document.GetBorderFillId(fill);
    return layout;
}
