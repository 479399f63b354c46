#pragma once
// The ODS export of a run: every page of the range drawn on the ODS page
// device, its items turned into the cells, spans, pictures, row heights and
// column widths of an OpenDocument spreadsheet. Pages stack down the sheets
// on the column grid of the spreadsheet exports (SheetPlanner.h), a new
// sheet every "Excel.SheetPerPageCount" pages, or every page with its own
// grid for "Ods_no" and for a report wider than the sheet's columns. The
// file replaces an earlier one only when the whole package was written.

#include <vector>

#include "engine/ExportExe.h"
#include "platform/CString.h"

class ExportOds final : public ExportExe {
public:
    ExportOds(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);

    // Writes the spreadsheet; false with the reason (empty after a cancelled
    // save-as dialog).
    bool Run(CString& error) override;

    // The warnings of the last run, one line each.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

private:
    class Pages;

    std::vector<CString> m_warnings;
};
