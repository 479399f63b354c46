#pragma once
// The RTF export of a run: every page of the range drawn on a page device
// of its own, its text items cut into positioned tables, its pictures and
// shapes placed as floating shapes, written as one RTF file. The "Doc"
// option hands the finished RTF to an outside converter (the
// "Export.Rtf.DocConverter" setting, LibreOffice's soffice unless set) and
// writes the Word document it makes; without a converter, or when it fails,
// the export fails and nothing is written under the ".doc" name. Either
// file replaces an earlier one only when it was written whole.

#include "engine/ExportExe.h"

class IEngineContext;
class ReportRun;

class ExportRtf final : public ExportExe {
public:
    ExportRtf(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;

    // The option writes a Word document ("Doc", any case).
    static bool IsDocOption(const CString& option);

private:
    bool ConvertToDoc(const std::vector<uint8_t>& rtf, const ExportFileTarget& target, CString& error);
};
