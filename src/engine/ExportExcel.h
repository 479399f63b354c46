#pragma once
// The XLS export of a run: every page of the range drawn on the XLS page
// device, its items turned into the cells, merged ranges, row heights and
// column widths of a BIFF8 workbook; pages spread over sheets by the sheet
// plan (SheetPlanner.h). The "Hcell" options write the same workbook under
// the ".cell" extension. The file replaces an earlier one only when it was
// written whole. What the layout had to leave out or change (a summary
// that made no formula, an item without a column, a sheet started at the
// row limit) is reported as warnings.

#include <vector>

#include "engine/ExportExe.h"
#include "platform/CString.h"

class IEngineContext;
class ReportRun;

class ExportExcel final : public ExportExe {
public:
    ExportExcel(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                const ExportGeometry& geometry, double scale, const CString& option, bool adjustPage);

    // Writes the workbook; false with the reason (empty after a cancelled
    // save-as dialog).
    bool Run(CString& error) override;

    // The warnings of the last run, one line each.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

    // "HCELL_NO" runs as "Excel_NO" into a ".cell" file.
    static bool IsHancellOption(const CString& option);
    static CString AsExcelOption(const CString& option);

private:
    class Pages;

    bool m_adjustPage;
    std::vector<CString> m_warnings;
};
