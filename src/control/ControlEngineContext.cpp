#include "control/ControlEngineContext.h"

#include "control/ZelViewerXCtrl.h"
#include "platform/Exceptions.h"
#include "supporter/HttpURLUtil.h"

CString ControlEngineContext::GetServletRootURL() const {
    return m_ctrl.RunValues().servletRootURL;
}

CString ControlEngineContext::GetFileURL() const {
    return m_ctrl.RunValues().fileURL;
}

bool ControlEngineContext::IsFastMode() const {
    return m_ctrl.Settings().FastMode != 0;
}

bool ControlEngineContext::IsLogOn() const {
    return m_ctrl.Settings().isLog != 0;
}

void ControlEngineContext::WriteLog(const CString& text) {
    m_ctrl.WriteLog(text);
}

const CMapStringToString* ControlEngineContext::GetCommonFontMap() const {
    return m_ctrl.GetCommonFonts();
}

CString ControlEngineContext::GetDefaultFontName() const {
    return CString("Arial");
}

CString ControlEngineContext::GetFontElement() const {
    return m_ctrl.RunValues().fontElement;
}

bool ControlEngineContext::ReadReportSource(const CString& source, CString& text, CString& error) {
    // Past the confinement the reason is the file's or the server's own; it
    // tells nothing about files the page may not reach.
    CString reason;
    if (IsFetchedSource(source)) {
        if (!TryLoadTextFromUrlOrFile(source, text, reason)) {
            error =
                CString("The report definition could not be read from ") + source + CString(": ") + reason;
            return false;
        }
    } else {
        platform::ConfinedPath file;
        if (!m_ctrl.OpenPagePath(source, platform::PathAccess::Read, file)) {
            error = CString("The report definition is missing or may not be read there: ") + source;
            return false;
        }
        try {
            text = TextOfFileBytes(file.ReadWholeFile(kMaxLoadedTextBytes));
        } catch (const CException& e) {
            // The file's reason names the file.
            error = CString("The report definition could not be read: ") + e.GetErrorMessage();
            return false;
        }
    }
    if (text.IsEmpty()) {
        error = CString("The report definition is empty: ") + source;
        return false;
    }
    return true;
}

bool ControlEngineContext::IsJobCancelled() const {
    return m_ctrl.IsJobCancelled();
}

CString ControlEngineContext::GetExportFileName() const {
    return m_ctrl.RunValues().exportFileName;
}

const platform::ConfinedPath* ControlEngineContext::FindExportTarget() const {
    return m_ctrl.FindExportTarget();
}

void ControlEngineContext::SetExportFilePath(const CString& path) {
    m_ctrl.RunValues().exportFilePath = path;
}

void ControlEngineContext::FindText(const FindRequest& request) {
    m_ctrl.FindText(request);
}
