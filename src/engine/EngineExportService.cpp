#include "engine/EngineExportService.h"

#include "engine/EngineReportForm.h"
#include "engine/ReportModelText.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ConfinedPath.h"
#include "platform/Exceptions.h"

bool EngineExportService::Export(IEngineContext& context, IReportForm* form, const CString& type,
                                 bool withDialog, CString& error) {
    if (type.CompareNoCase(CString(kModelFormat)) != 0) {
        error = CString("The export format \"") + type +
                CString("\" is not available yet: pages are not laid out. Only \"model\" can be written.");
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
    const CString path = context.GetExportFileName();
    if (path.IsEmpty()) {
        error = CString("No export file name is set.");
        return false;
    }
    const std::string text = DescribeReportModel(own->GetForm());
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
