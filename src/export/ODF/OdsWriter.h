#pragma once
// The facade the ODS export drives: it owns the spreadsheet, hands out the
// device each run of pages on one sheet is drawn into, and keeps the row
// where the next page of the sheet starts. Sheets are named by number.
//
//   OdsWriter writer(measuring, rowGridEnd); writer.TryOpen(error);
//   auto dc = writer.CreateDCSameSheet(&grid);
//   for each page: writer.SetStartRow(*dc); draw into *dc; writer.EndPage(*dc);
//     (a new sheet: dc = writer.CreateDC(&grid))
//   writer.TrySave(out, error);

#include <memory>
#include <vector>

#include "export/ODF/OdsDocument.h"
#include "export/ODF/OdsPageDevice.h"

class OdsWriter {
public:
    // `rowGridEnd`: the printable height, or 0 where each page ends at its
    // lowest item. `rowLimit` below the sheet's rows only for tests.
    OdsWriter(CDC* measuring, int rowGridEnd, int rowLimit = OdsDocument::kMaxRows)
        : m_measuring(measuring), m_rowGridEnd(rowGridEnd), m_document(rowLimit) {}

    bool TryOpen(CString& error) { return m_document.TryOpen(error); }
    // A device on the current sheet; `columns` outlives it.
    std::unique_ptr<OdsPageDevice> CreateDCSameSheet(std::vector<int>* columns);
    // A device on a new sheet at the end.
    std::unique_ptr<OdsPageDevice> CreateDC(std::vector<int>* columns);
    void SetStartRow(OdsPageDevice& device) { device.SetStartRow(m_nextRow); }
    // False when the page's rows could not be written.
    bool EndPage(OdsPageDevice& device);
    bool TrySave(const OdfPackage::Output& out, CString& error) { return m_document.TrySave(out, error); }

    // What the export must tell its user (pages moved to a new sheet at the
    // row limit, cells left out), one line each.
    std::vector<CString> GetWarnings() const;
    OdsDocument& GetDocument() { return m_document; }
    int GetNextRow() const { return m_nextRow; }

private:
    CDC* m_measuring;
    int m_rowGridEnd;
    OdsDocument m_document;
    int m_nextRow = 0;
    int m_pagesMoved = 0;
};
