#include "export/OOXML/docx/DocxPageDevice.h"
#include "output/CheckBoxMark.h"

TextEntryLayout DocxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    // The engine's own lines, the author's text too: every line becomes a
    // paragraph of its cell, so that a reader shows the lines the report
    // has instead of wrapping the text again.
    // Vertical text is laid out by the document itself: the engine's lines
    // are cut for a horizontal box.
    return entry.tableCell || entry.item.textDirection != 0 ? TextEntryLayout::None : TextEntryLayout::Text;
}

void DocxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture's frame is an empty cell without a fill.
    if (entry.pictureFrame)
        LoadFrameEntryState(entry);
    else
        LoadTextEntryState(entry);
    const ZelItemRecord& item = entry.item;
    const CString text = entry.pictureFrame ? CString() : WithCheckBoxMark(entry, TextEntrySource(entry));
    AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, text, CString(), item.lineSpace,
            entry.margins, item.textDirection, item.bandPlacement);
}
