#include "export/TextWriter.h"

#include "output/CheckBoxMark.h"

void TextPageCDC::AddTextEntry(const PageTextEntry& entry) {
    if (entry.placeholder || entry.pictureFrame)
        return;
    // A cross table's cell sets its font for the layout of the page's lines.
    if (entry.tableCell)
        SetFont(entry.item.fontName, entry.item.fontStyle, entry.item.fontSize);
    AddTextItem(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
                WithCheckBoxMark(entry, entry.text));
}
