#pragma once
// The XLSX export of a run: every page of the range drawn on the XLSX page
// device, its items turned into the cells, merged ranges, drawings, row
// heights and column widths of a SpreadsheetML workbook; pages spread over
// sheets by the same plan as the XLS export (SheetPlanner.h), with the
// XLSX naming: the base name stays, and the sheets after the first are
// named after the report title. The file replaces an earlier one only when
// the whole package was written. What the writer had to leave out or move
// (a picture it could not store, a page moved to a new sheet at the row
// limit) is reported as warnings.

#include <vector>

#include "engine/ExportExe.h"
#include "platform/CString.h"

class IEngineContext;
class ReportRun;

class ExportXlsx final : public ExportExe {
public:
    ExportXlsx(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
               const ExportGeometry& geometry, double scale, const CString& option, bool adjustPage);

    // Writes the workbook; false with the reason (empty after a cancelled
    // save-as dialog).
    bool Run(CString& error) override;

    // The warnings of the last run, one line each.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

private:
    class Pages;

    bool m_adjustPage;
    std::vector<CString> m_warnings;
};
