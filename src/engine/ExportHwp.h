#pragma once
// The HWP 3.0 export of a run ("Hwp", "Hwp_Merge"): every page of the range
// drawn on a page device of its own and written as one paragraph of text
// boxes, tables, pictures and lines. With "Hwp" every text item is a box of
// its own; with "Hwp_Merge" (export mode 13) the page's text items are cut
// into tables by the page cell grid. The pages are spooled to a private
// temp file while the export runs; what had to be left out or cut comes
// back as warnings of the run.

#include <vector>

#include "engine/ExportExe.h"

class IEngineContext;
class ReportRun;

class ExportHwp final : public ExportExe {
public:
    ExportHwp(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;

    // The warnings of the last run, one line each.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

private:
    std::vector<CString> m_warnings;
};
