#include "control/ControlPreviewOwner.h"

#include <QDesktopServices>
#include <QUrl>

#include "control/ZelViewerXCtrl.h"
#include "document/ZelDocument.h"
#include "engine/EngineDocumentService.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"

void ControlPreviewOwner::RunCommand(UINT command) {
    m_ctrl.OnCommand(command);
}

const ILocalizedTexts& ControlPreviewOwner::GetTexts() const {
    return m_ctrl.GetLocalizedTexts();
}

CStringArray ControlPreviewOwner::GetHiddenToolbarGroups() const {
    return m_ctrl.GetHiddenToolbarButtons();
}

int ControlPreviewOwner::GetScaleUnit() const {
    return m_ctrl.Settings().scaleUnit;
}

bool ControlPreviewOwner::IsZrfShown() const {
    return m_ctrl.RunValues().IsZRF != 0;
}

bool ControlPreviewOwner::IsPreviewMode() const {
    return m_ctrl.Settings().isPreviewMode != 0;
}

bool ControlPreviewOwner::IsPrintViewerControlOn() const {
    return m_ctrl.Settings().printViewerControl != 0;
}

IPreview* ControlPreviewOwner::GetPreview() {
    return m_ctrl.GetPreview();
}

IPreviewToolBar* ControlPreviewOwner::GetToolBar() {
    return m_ctrl.GetToolBar();
}

IReportTree* ControlPreviewOwner::GetReportTree() {
    return m_ctrl.GetReportTree();
}

void ControlPreviewOwner::NotifyPageMove(int page) {
    m_ctrl.SetCurrentPage(page);
    m_ctrl.NotifyPageMove();
}

IReportForm* ControlPreviewOwner::GetReportForm() {
    return m_ctrl.GetReportForm();
}

bool ControlPreviewOwner::IsMarginShown() const {
    return m_ctrl.RunValues().margin != 0;
}

bool ControlPreviewOwner::IsSpoolRun() const {
    return m_ctrl.IsZrfPreview() != 0;
}

bool ControlPreviewOwner::IsSearchablePreview() const {
    return m_ctrl.Settings().PreviewIsSearchable != 0;
}

bool ControlPreviewOwner::IsSearchHighlightOn() const {
    return !m_ctrl.Search().GetLastRequest().text.IsEmpty();
}

int ControlPreviewOwner::GetScrollPageSetting() const {
    return m_ctrl.Settings().ScrollPage;
}

void ControlPreviewOwner::SetTotalPageCount(int pages) {
    m_ctrl.SetTotalPageCount(pages);
}

bool ControlPreviewOwner::IsRetrieveRunning() const {
    return m_ctrl.IsJobSlotBusy(CZelViewerXCtrl::SlotRetrieve) ||
           m_ctrl.IsJobSlotBusy(CZelViewerXCtrl::SlotSpool);
}

void ControlPreviewOwner::SetCurrentPage(int page) {
    m_ctrl.SetCurrentPage(page);
}

bool ControlPreviewOwner::IsPopupMenuOn() const {
    return m_ctrl.RunValues().popupmenu != 0;
}

void ControlPreviewOwner::SetDrawingShownPage(bool drawing) {
    m_ctrl.SetDrawingShownPage(drawing);
}

bool ControlPreviewOwner::TryGetDocumentReports(std::vector<int>& startPages, int& pageCount) const {
    // The reports of the merged page document the control shows.
    auto* shown = dynamic_cast<EngineZelDocument*>(m_ctrl.GetZrfDocument());
    if (!m_ctrl.RunValues().IsZRF || !shown)
        return false;
    const ZelDocument& document = shown->GetDocument();
    startPages.clear();
    for (int i = 0; i < document.GetDocumentCount(); ++i)
        startPages.push_back(document.GetDocumentStartPage(i));
    pageCount = document.GetPageCount();
    return true;
}

void ControlPreviewOwner::UpdateToolbarPage(int page) {
    m_ctrl.UpdateToolbarPage(page);
}

void ControlPreviewOwner::SetFrameViewer(std::unique_ptr<CPreview> view,
                                         std::unique_ptr<CPreviewToolBar> toolBar) {
    // The frame's view and toolbar replace the control's.
    m_ctrl.SetPreview(std::move(view));
    m_ctrl.SetToolBar(std::move(toolBar));
}

void ControlPreviewOwner::OnFrameClosed(CPreviewFrame* frame) {
    m_ctrl.OnPreviewFrameClosed(frame);
}

bool ControlPreviewOwner::IsToolbarShown() const {
    return m_ctrl.RunValues().toolbar != 0;
}

void ControlPreviewOwner::RaiseLinkButtonDown(const CString& target, const CString& argument) {
    m_ctrl.HandleLinkButton(target, argument);
}

void ControlPreviewOwner::OpenLinkedReport(const CString& fileName, const CString& argument) {
    m_ctrl.RefreshFrameJob(fileName, argument, CString());
}

CString ControlPreviewOwner::GetPluginWebPage() const {
    return m_ctrl.Settings().PluginWebPage;
}

void ControlPreviewOwner::SetPluginWebPage(const CString& url) {
    m_ctrl.SetVariable(CString("PluginWebPage"), url);
}

void ControlPreviewOwner::OpenWebPage(const CString& url) {
    // The view checked and encoded the address; the desktop's handler opens
    // it without a shell, and only for web and mail addresses.
    const QUrl parsed(QString::fromStdString(url.ToUtf8()), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto"))
        QDesktopServices::openUrl(parsed);
}

void ControlPreviewOwner::CallHostFunction(const CString& function, const CStringArray& arguments) {
    m_ctrl.CallHostFunctionWithValues(function, arguments);
}

void ControlPreviewOwner::HandleKeyDown(int key, bool shift, bool ctrl, bool alt) {
    m_ctrl.HandleKeyDown(static_cast<int16_t>(key), shift ? TRUE : FALSE, ctrl ? TRUE : FALSE,
                         alt ? TRUE : FALSE);
}
