#include "engine/SpreadsheetExport.h"

#include "engine/IEngineContext.h"

const char* const kTooManyColumnsMessage =
    "There are too many columns(more than 256 columns). \nSome cells may be ignored.";

void ShowExportWarnings(IEngineContext& context, const std::vector<CString>& warnings) {
    if (warnings.empty())
        return;
    CString text;
    for (const CString& line : warnings)
        text += (text.IsEmpty() ? CString() : CString("\n")) + line;
    context.ShowWarningBox(text, MB_ICONWARNING);
}

void EndSpreadsheetRun(IEngineContext& context, bool written, const CString& finishText,
                       const std::vector<CString>& warnings, const CString& path) {
    if (written) {
        context.UpdateProgress(100, finishText);
        ShowExportWarnings(context, warnings);
    }
    context.HideProgressWindow();
    if (written)
        context.SetExportFilePath(path);
}
