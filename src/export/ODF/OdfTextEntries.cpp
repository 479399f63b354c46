// The text entries of the ODT, ODP and ODS devices.

#include <algorithm>

#include "export/ODF/OdpPageDevice.h"
#include "export/ODF/OdsPageDevice.h"
#include "export/ODF/OdtPageDevice.h"
#include "export/XLS/SpreadsheetRules.h"
#include "output/CheckBoxMark.h"

TextEntryLayout OdtPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return DocumentTextEntryLayout(entry);
}

void OdtPageDevice::AddTextEntry(const PageTextEntry& entry) {
    AddDocumentTextEntry(entry);
}

TextEntryLayout OdpPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return DocumentTextEntryLayout(entry);
}

void OdpPageDevice::AddTextEntry(const PageTextEntry& entry) {
    AddDocumentTextEntry(entry);
}

void OdsPageDevice::AddTextEntry(const PageTextEntry& entry) {
    if (entry.pictureFrame) {
        // An empty cell without a fill or a kind over the picture.
        LoadFrameEntryState(entry);
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, CString());
        return;
    }
    LoadTextEntryState(entry);
    const ZelItemRecord& item = entry.item;
    m_padding = entry.margins;
    m_letterSpacing = std::max(0, item.textSpace);
    // Lines set apart by the item's spacing keep the page's distance: the
    // font size and the spacing.
    m_lineHeight = item.lineSpace > 0 && item.fontSize > 0 ? item.fontSize + item.lineSpace : 0;
    // Adding a cell resets its kind, value and mask; marked-up text keeps
    // the reset kind. The cell keeps the value as bound, with the mask the
    // kind decision made.
    const CString& kind = item.valueKind;
    const bool normalised = !entry.cellValue.IsEmpty();
    const bool number = kind.CompareNoCase(CString(u"Number")) == 0;
    if (!entry.markup) {
        SetCellType(kind);
        if (number)
            SetCellValue(entry.text);
    }
    const CString& mask = normalised ? entry.cellFormat : entry.item.format;
    // A number without a mask shows the decimals its value is written with.
    SetCellFormat(mask.IsEmpty() && number && !entry.markup ? ShownDecimalsMask(entry.text) : mask);
    // The cell keeps its own copy of the text: none is made on the way. A
    // text cut to its box on the page is whole in the cell.
    const CString& shown = !entry.tableCell ? (number ? entry.lines : WholeCellText(entry))
                           : number         ? entry.shownText
                                            : entry.text;
    if (entry.item.checkBox == 0)
        AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, shown.View());
    else
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
                WithCheckBoxMark(entry, shown));
}
