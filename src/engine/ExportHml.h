#pragma once
// The HML export of a run: every page of the range drawn on a page device
// of its own, its text items cut into tables (or one table per item), its
// pictures and shapes placed on the page, in its header or in its footer,
// written as one HWPML 2.x file. The file keeps its XML content when the
// "Export.HML.DefaultExtension" setting names it ".hwp". What the export
// had to leave out or cut comes back as warnings of the run.

#include <vector>

#include "engine/ExportExe.h"

class IEngineContext;
class ReportRun;

class ExportHml final : public ExportExe {
public:
    ExportHml(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;

    // The warnings of the last run, one line each.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

private:
    std::vector<CString> m_warnings;
};
