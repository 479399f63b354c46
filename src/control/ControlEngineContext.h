#pragma once
// The control's run values as the engine's services see them: a thin view of
// one control, made for each service call, that reads the control's current
// values and forwards the callbacks.

#include "engine/IEngineContext.h"

class CZelViewerXCtrl;

class ControlEngineContext final : public IEngineContext {
public:
    explicit ControlEngineContext(CZelViewerXCtrl& ctrl) : m_ctrl(ctrl) {}

    // No window: the model keeps none.
    CString GetServletRootURL() const override;
    CString GetFileURL() const override;
    bool IsFastMode() const override;
    bool IsLogOn() const override;
    void WriteLog(const CString& text) override;
    const CMapStringToString* GetCommonFontMap() const override;
    CString GetDefaultFontName() const override;
    CString GetFontElement() const override;
    // Page-supplied names are confined as every file the page names, and
    // read through the folder the check opened (OpenPagePath); addresses are
    // fetched. A refused name is only "missing or may not be read there", so
    // that a page learns nothing of files outside its folders; a name let
    // through that still cannot be read fails with the file's or the
    // server's reason (a folder, access denied, too large, the reply's
    // status), and an empty one as empty.
    bool ReadReportSource(const CString& source, CString& text, CString& error) override;
    bool IsJobCancelled() const override;
    CString GetExportFileName() const override;
    const platform::ConfinedPath* FindExportTarget() const override;
    void SetExportFilePath(const CString& path) override;
    void FindText(const FindRequest& request) override;

    CZelViewerXCtrl& GetControl() const { return m_ctrl; }

private:
    CZelViewerXCtrl& m_ctrl;
};
