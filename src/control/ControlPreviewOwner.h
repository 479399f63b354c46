#pragma once
// The control as the owner of its preview windows: what the toolbar, the
// view and the dialogs ask of it, answered from its properties, settings
// and run state; their commands and events go to the control. One part of
// the control object, living as long as it.

#include "preview/ViewerInterfaces.h"

class ControlDisplay;
class ControlJobs;
class ControlSearch;
class ControlSettings;
class IControlRunSite;
class IControlViewerSite;

class ControlPreviewOwner final : public IPreviewOwner, public IReportTreeOwner, public IPreviewFrameOwner {
public:
    // The state it answers from, the control's steps for the page shown
    // and the viewer's commands and events; all outlive it.
    struct Parts {
        ControlSettings& settings;
        ControlDisplay& display;
        const ControlJobs& jobs;
        const ControlSearch& search;
        const ILocalizedTexts& texts;
        IControlRunSite& run;
        IControlViewerSite& viewer;
    };
    explicit ControlPreviewOwner(const Parts& parts) : m_parts(parts) {}

    void RunCommand(UINT command) override;
    const ILocalizedTexts& GetTexts() const override;
    CStringArray GetHiddenToolbarGroups() const override;
    int GetScaleUnit() const override;
    bool IsZrfShown() const override;
    bool IsPreviewMode() const override;
    bool IsPrintViewerControlOn() const override;
    IPreview* GetPreview() override;
    IPreviewToolBar* GetToolBar() override;
    IReportTree* GetReportTree() override;
    void NotifyPageMove(int page) override;
    IReportForm* GetReportForm() override;
    bool IsMarginShown() const override;
    bool IsSpoolRun() const override;
    bool IsSearchablePreview() const override;
    bool IsSearchHighlightOn() const override;
    int GetScrollPageSetting() const override;
    bool IsRetrieveRunning() const override;
    void SetCurrentPage(int page) override;
    void SetTotalPageCount(int pages) override;
    void SetDrawingShownPage(bool drawing) override;
    bool IsPopupMenuOn() const override;
    void RaiseLinkButtonDown(const CString& target, const CString& argument) override;
    void OpenLinkedReport(const CString& fileName, const CString& argument) override;
    CString GetPluginWebPage() const override;
    void SetPluginWebPage(const CString& url) override;
    void OpenWebPage(const CString& url) override;
    void CallHostFunction(const CString& function, const CStringArray& arguments) override;
    void HandleKeyDown(int key, bool shift, bool ctrl, bool alt) override;

    // IReportTreeOwner
    bool TryGetDocumentReports(std::vector<int>& startPages, int& pageCount) const override;
    void UpdateToolbarPage(int page) override;

    // IPreviewFrameOwner
    IPreviewOwner& GetPreviewOwner() override { return *this; }
    void SetFrameViewer(std::unique_ptr<CPreview> view, std::unique_ptr<CPreviewToolBar> toolBar) override;
    void OnFrameClosed(CPreviewFrame* frame) override;
    bool IsToolbarShown() const override;

private:
    Parts m_parts;
};
