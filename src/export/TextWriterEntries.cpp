#include "export/TextWriter.h"

void TextPageCDC::AddTextEntry(const PageTextEntry& entry) {
    if (entry.placeholder || entry.pictureFrame)
        return;
    AddTextItem(entry.box.left, entry.box.top, entry.box.width, entry.box.height, entry.text);
}
