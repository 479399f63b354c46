#include "export/RTF/RtfPageDevice.h"
#include "output/CheckBoxMark.h"

TextEntryLayout RtfPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.tableCell || (entry.authored && !entry.markup) ? TextEntryLayout::None
                                                                : TextEntryLayout::Text;
}

void RtfPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    LoadTextEntryState(entry);
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
            WithCheckBoxMark(entry, TextEntrySource(entry)), entry.item.richTextStyle, entry.margins);
}
