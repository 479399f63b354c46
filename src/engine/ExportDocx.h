#pragma once
// The DOCX export of a run: every page a body page of a Word document, its
// text items rebuilt as tables, its pictures and shapes floating beside
// them, the page-header and page-footer bands in one header and one footer
// part. The target is replaced only by a package that was written whole.

#include <vector>

#include "engine/ExportExe.h"

class ExportDocx final : public ExportExe {
public:
    ExportDocx(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
               const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;
    // What the last run left out (pictures that could not be stored).
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

private:
    class Pages;
    int m_tableFixed;
    std::vector<CString> m_warnings;
};
