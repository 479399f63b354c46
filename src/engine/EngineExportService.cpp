#include "engine/EngineExportService.h"

#include "engine/ContextRun.h"
#include "engine/ExportText.h"
#include "engine/ReportModelText.h"
#include "export/ExportOptions.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ConfinedPath.h"
#include "platform/Exceptions.h"

namespace {

bool WriteModel(IEngineContext& context, EngineReportForm& own, CString& error) {
    const CString path = context.GetExportFileName();
    if (path.IsEmpty()) {
        error = CString("No export file name is set.");
        return false;
    }
    const std::string text = DescribeReportModel(own.GetForm());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const platform::ConfinedPath* target = context.FindExportTarget();
    const int err = target != nullptr ? target->TryWriteFileAtomically(bytes, text.size())
                                      : platform::TryWriteFileAtomically(path, bytes, text.size());
    if (err != 0) {
        error = CString("The export file could not be written: ") +
                CFileException(CFileException::CauseFromErrno(err), err, path).GetErrorMessage();
        return false;
    }
    context.SetExportFilePath(path);
    return true;
}

// A run of the form of its own, as the preview makes one: the control's data
// sets, pictures and item settings, the data queried and the pages counted.
std::unique_ptr<ReportRun> PrepareRun(IEngineContext& context, EngineReportForm& own, CString& error) {
    std::unique_ptr<ReportRun> run = MakeContextRun(context, own, error);
    if (!run || !QueryContextRun(context, *run, error))
        return nullptr;
    const PageLoopResult counted = run->CalculatePages([&context](int) { return !context.IsJobCancelled(); });
    if (!counted.ok) {
        error = CString("The pages could not be calculated: ") + counted.error;
        return nullptr;
    }
    return run;
}

bool RunTextExport(IEngineContext& context, EngineReportForm& own, const CString& option, int exportMode,
                   CString& error) {
    // A worksheet is refused before any data is fetched for it.
    const CString fileName = context.GetExportFileName();
    if (fileName.IsEmpty()) {
        error = CString("No export file name is set.");
        return false;
    }
    if (ChooseTextExportOutput(option, fileName).worksheet) {
        error = CString("The XLSX worksheet export is not available yet.");
        return false;
    }
    std::unique_ptr<ReportRun> run = PrepareRun(context, own, error);
    if (!run)
        return false;
    // The items read the mode to know which output they draw for; it holds
    // only while the exporter runs.
    CReportForm& form = run->GetForm();
    form.m_exportMode = exportMode;
    ExportText exporter(*run, option, context);
    exporter.SetDateFormat(context.GetExportDataDateFormat());
    const bool written = exporter.Run(error);
    form.m_exportMode = 0;
    return written;
}

} // namespace

bool EngineExportService::Export(IEngineContext& context, IReportForm* form, const CString& type,
                                 bool withDialog, CString& error) {
    const bool model = type.CompareNoCase(CString(kModelFormat)) == 0;
    const std::optional<ExportOptionRow> row = FindExportOption(type);
    const bool text = row && row->exporter == ExporterKind::Text;
    if (!model && !text) {
        error =
            CString("The export format \"") + type +
            CString("\" is not available yet: only \"model\" and the text and data formats can be written.");
        return false;
    }
    if (withDialog) {
        error = CString("The export dialog is not available yet.");
        return false;
    }
    EngineReportForm* own = EngineReportForm::FromInterface(form);
    if (!own) {
        error = CString("No report is loaded to export.");
        return false;
    }
    if (model)
        return WriteModel(context, *own, error);
    return RunTextExport(context, *own, type, row->code.value_or(0), error);
}
