// The text entries of the PPTX and XLSX devices.

#include "export/OOXML/PptxPageDevice.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/XLS/SpreadsheetRules.h"
#include "output/CheckBoxMark.h"
#include "output/TextEntryFit.h"

// The laid-out lines, or the author's own text whole (but the part of one
// line the page shows, see ShownAuthoredText); a cross table's value whole.
TextEntryLayout PptxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    return entry.tableCell ? TextEntryLayout::None : TextEntryLayout::Text;
}

void PptxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    if (entry.tableCell) {
        // A cross table's cell keeps its value kind and mask on the slide.
        const CString text = LoadCellEntryState(entry);
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, text, CString(),
                entry.insetFree ? EntryMargins{} : entry.margins);
        return;
    }
    LoadTextEntryState(entry);
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
            entry.authored && !entry.markup ? ShownAuthoredText(entry) : entry.lines, CString(),
            entry.margins);
}

TextEntryLayout XlsxPageDevice::GetTextEntryLayout(const PageTextEntry& entry) const {
    if (entry.fitting)
        return TextEntryLayout::Text;
    if (entry.tableCell)
        return TextEntryLayout::None;
    const bool number = entry.item.valueKind.CompareNoCase(CString(u"Number")) == 0;
    return number || (entry.authored && !entry.markup) ? TextEntryLayout::None : TextEntryLayout::Text;
}

void XlsxPageDevice::AddTextEntry(const PageTextEntry& entry) {
    // A picture keeps no frame of its own here.
    if (entry.pictureFrame)
        return;
    const CString text = LoadCellEntryState(entry);
    m_indent = SpreadsheetIndentLevels(entry.item.hAlign, entry.margins.left, entry.margins.right);
    AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height, WithCheckBoxMark(entry, text));
}
