#include "control/ReportFontInstaller.h"
#include "control/ZelViewerXCtrl.h"

void CZelViewerXCtrl::InstallReportFonts(const CString& fontList) {
    if (fontList.IsEmpty())
        return;
    ReportFontInstaller installer;
    if (m_settings.Settings().isLog)
        installer.SetLog([this](const CString& line) { m_log.Write(line); });
    installer.Install(fontList, m_settings.RunValues().fileURL);
}
