#include "engine/EngineExportService.h"

#include "document/ZelDocument.h"
#include "engine/ContextRun.h"
#include "engine/EngineReportForm.h"
#include "engine/ExportManager.h"
#include "engine/ExporterFactories.h"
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

} // namespace

bool EngineExportService::Export(IEngineContext& context, IReportForm* form, const CString& type,
                                 bool withDialog, CString& error) {
    EngineReportForm* own = EngineReportForm::FromInterface(form);
    if (!own) {
        error = CString("No report is loaded to export.");
        return false;
    }
    if (!withDialog && type.CompareNoCase(CString(kModelFormat)) == 0)
        return WriteModel(context, *own, error);
    const ContextFontWarnings fontWarnings(context);
    const ContextLanguageFonts languageFonts(context, type);
    ExportManager manager(context);
    return manager.QueryAndExport(*own, type, withDialog, error);
}

std::unique_ptr<ZelDocument> EngineExportService::MakeDocument(IEngineContext& context, IReportForm* form,
                                                               int pageOffset, CString& error) {
    EngineReportForm* own = EngineReportForm::FromInterface(form);
    if (!own) {
        error = CString("No report is loaded to build a page document of.");
        return nullptr;
    }
    const ContextFontWarnings fontWarnings(context);
    ExportManager manager(context);
    return manager.MakeZrfDocument(*own, false, error, pageOffset);
}

bool EngineExportService::CanExportDocument(const CString& type) const {
    const std::optional<ExportOptionRow> row = FindExportOption(type);
    return row && row->fromDocument && FindExporterFactory(type);
}

bool EngineExportService::ExportDocument(IEngineContext& context, ZelDocument& document, int pageCount,
                                         const CString& type, bool withDialog, CString& error) {
    const ContextFontWarnings fontWarnings(context);
    const ContextLanguageFonts languageFonts(context, type);
    ExportManager manager(context);
    return manager.ExportDocument(document, pageCount, type, withDialog, error);
}
