#include "control/ReportFontInstaller.h"
#include "control/ZelViewerXCtrl.h"

void CZelViewerXCtrl::InstallReportFonts(const CString& fontList) {
    if (fontList.IsEmpty())
        return;
    ReportFontInstaller installer;
    if (Settings().isLog)
        installer.SetLog([this](const CString& line) { WriteLog(line); });
    installer.Install(fontList, RunValues().fileURL);
}
