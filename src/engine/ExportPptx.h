#pragma once
// The PPTX export of a run: one slide per exported page. Each page is drawn
// into a device context of its own; its text cells become DrawingML tables,
// its ellipses, rounded rectangles, lines and pictures slide shapes, and the
// slide is written as soon as the page is done. The file replaces an
// earlier one only when the whole package was written; pictures that could
// not be stored are reported as warnings.

#include <vector>

#include "engine/ExportExe.h"
#include "platform/CString.h"

class ExportPptx final : public ExportExe {
public:
    ExportPptx(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
               const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;

    // The warnings of the last run, one line each.
    const std::vector<CString>& GetWarnings() const { return m_warnings; }

private:
    class Pages;

    std::vector<CString> m_warnings;
};
