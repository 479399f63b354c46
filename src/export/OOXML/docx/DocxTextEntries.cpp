#include "export/OOXML/docx/DocxPageDevice.h"

TextEntryLayout DocxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.tableCell || entry.authored && !entry.markup ? TextEntryLayout::None : TextEntryLayout::Text;
}

void DocxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture's frame is an empty cell without a fill.
    if (entry.pictureFrame)
        LoadFrameEntryState(entry);
    else
        LoadTextEntryState(entry);
    const ZelItemRecord& item = entry.item;
    const CString text = entry.pictureFrame ? CString() : TextEntrySource(entry);
    AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, text, CString(), item.lineSpace,
            entry.margins, item.textDirection, item.bandPlacement);
}
