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
    if (!AddMarkupSlidePieces(entry))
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
    m_wrap = CellTextWraps(entry, shown);
    // Marked-up text keeps each run's look, a paragraph for each line the
    // page shows; a table's rows stay rows in the cell, their cells side by
    // side.
    if (entry.markup && entry.item.checkBox == 0 && GetMarkupLinesText(shown)) {
        ArrangeMarkupLinesAsGrid();
        const CString text = JoinMarkupLines();
        m_wrap = CellTextWraps(entry, text);
        const size_t first = m_markupRuns.size();
        for (const MarkupTextLine& line : GetMarkupLines()) {
            if (&line != &GetMarkupLines().front())
                m_markupRuns.push_back({CString(u"\n"), -1});
            if (line.runs.empty())
                m_markupRuns.push_back({line.text, -1});
            for (const MarkupTextRun& run : line.runs)
                m_markupRuns.push_back({run.text, m_document.AddSpanStyle(RunTextStyle(run))});
        }
        ClearMarkupLines();
        // Lines that all have the cell's look are a plain text.
        if (std::all_of(m_markupRuns.begin() + static_cast<long>(first), m_markupRuns.end(),
                        [](const auto& run) { return run.second < 0; }))
            m_markupRuns.resize(first);
        AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, text.View());
        return;
    }
    ClearMarkupLines();
    if (entry.item.checkBox == 0)
        AddCell(entry.box.left, entry.box.top, entry.box.width, entry.box.height, shown.View());
    else
        AddText(entry.box.left, entry.box.top, entry.box.width, entry.box.height,
                WithCheckBoxMark(entry, shown));
}
