#pragma once
// The PDF export of a run: every page of the range becomes one PDF page of
// the report's page size, drawn by the report's items on a page device of
// its own. The control's "usePDF2" setting picks the writer: the program's
// own PDF document library (the default; fonts embedded as subsets with
// their Unicode maps) or libHaru (Korean CID fonts that are not embedded).
// A password or a withheld permission protects the file. The file replaces
// an earlier one only when it was written whole.

#include <optional>

#include "engine/ExportExe.h"
#include "platform/CString.h"

class IEngineContext;
class ReportRun;

class ExportPDF final : public ExportExe {
public:
    ExportPDF(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);
    // Every page of the run, with the geometry of its form.
    ExportPDF(ReportRun& run, IEngineContext& context);

    // The permission value the file is protected with; none when the
    // settings ask for no protection (no password, everything allowed).
    // Printing gives print and high-quality print (0x804), modifying 0x8,
    // copying 0x10; with all three withheld every other bit stays set.
    static std::optional<int> GetPermissions(const ExportSettings& settings);

    // Writes the file; false with the reason (empty after a cancelled
    // save-as dialog).
    bool Run(CString& error) override;

private:
    // The page sinks' device of the page being drawn.
    template <class Device> class DevicePages;

    bool RunLibrary(const ExportFileTarget& target, const std::optional<int>& permissions, CString& error);
    bool RunHaru(const ExportFileTarget& target, const std::optional<int>& permissions, CString& error);
    void Log(const char* line);
};
