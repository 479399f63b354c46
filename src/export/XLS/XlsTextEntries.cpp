#include "export/XLS/SpreadsheetRules.h"
#include "export/XLS/XlsPageDevice.h"
#include "output/CheckBoxMark.h"

TextEntryLayout XlsPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    if (KeepsShownText(entry))
        return TextEntryLayout::ShownText;
    return entry.markup || entry.fitting ? TextEntryLayout::Text : TextEntryLayout::None;
}

void XlsPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    CString text = LoadCellEntryState(entry);
    if (KeepsShownText(entry)) {
        SetCellType(CString(u"String"));
        SetCellFormat(CString());
        text = entry.lines;
    } else if (m_mask.IsEmpty() && m_kind.CompareNoCase(CString(u"Number")) == 0) {
        SetCellFormat(ShownDecimalsMask(text));
    }
    // A marked-up table's rows stay rows in the cell, their cells side by
    // side as the page shows them.
    if (entry.markup && entry.item.checkBox == 0 && GetMarkupLinesText(text)) {
        ArrangeMarkupLinesAsGrid();
        text = JoinMarkupLines();
    }
    ClearMarkupLines();
    m_indent = SpreadsheetIndentLevels(entry.item.hAlign, entry.margins.left, entry.margins.right);
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, WithCheckBoxMark(entry, text));
}
