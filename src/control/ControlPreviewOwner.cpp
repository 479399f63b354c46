#include "control/ControlPreviewOwner.h"

#include <QDesktopServices>
#include <QUrl>

#include "control/ControlDisplay.h"
#include "control/ControlJobs.h"
#include "control/ControlSearch.h"
#include "control/ControlSettings.h"
#include "control/ControlSite.h"
#include "document/ZelDocument.h"
#include "engine/EngineDocumentService.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"

void ControlPreviewOwner::RunCommand(UINT command) {
    m_parts.viewer.OnCommand(command);
}

const ILocalizedTexts& ControlPreviewOwner::GetTexts() const {
    return m_parts.texts;
}

CStringArray ControlPreviewOwner::GetHiddenToolbarGroups() const {
    return m_parts.display.HiddenToolbarButtons();
}

int ControlPreviewOwner::GetScaleUnit() const {
    return m_parts.settings.Settings().scaleUnit;
}

bool ControlPreviewOwner::IsZrfShown() const {
    return m_parts.settings.RunValues().IsZRF != 0;
}

bool ControlPreviewOwner::IsPreviewMode() const {
    return m_parts.settings.Settings().isPreviewMode != 0;
}

bool ControlPreviewOwner::IsPrintViewerControlOn() const {
    return m_parts.settings.Settings().printViewerControl != 0;
}

IPreview* ControlPreviewOwner::GetPreview() {
    return m_parts.display.Preview().get();
}

IPreviewToolBar* ControlPreviewOwner::GetToolBar() {
    return m_parts.display.ToolBar().get();
}

IReportTree* ControlPreviewOwner::GetReportTree() {
    return m_parts.display.ReportTree();
}

void ControlPreviewOwner::NotifyPageMove(int page) {
    m_parts.display.CurrentPage() = page;
    m_parts.viewer.NotifyPageMove();
}

IReportForm* ControlPreviewOwner::GetReportForm() {
    return m_parts.viewer.GetReportForm();
}

bool ControlPreviewOwner::IsMarginShown() const {
    return m_parts.settings.RunValues().margin != 0;
}

bool ControlPreviewOwner::IsSpoolRun() const {
    return m_parts.display.ZrfPreview() != 0;
}

bool ControlPreviewOwner::IsSearchablePreview() const {
    return m_parts.settings.Settings().PreviewIsSearchable != 0;
}

bool ControlPreviewOwner::IsSearchHighlightOn() const {
    return !m_parts.search.GetLastRequest().text.IsEmpty();
}

int ControlPreviewOwner::GetScrollPageSetting() const {
    return m_parts.settings.Settings().ScrollPage;
}

void ControlPreviewOwner::SetTotalPageCount(int pages) {
    m_parts.run.SetTotalPageCount(pages);
}

bool ControlPreviewOwner::IsRetrieveRunning() const {
    return m_parts.jobs.IsBusy(SlotRetrieve) || m_parts.jobs.IsBusy(SlotSpool);
}

void ControlPreviewOwner::SetCurrentPage(int page) {
    m_parts.display.CurrentPage() = page;
}

bool ControlPreviewOwner::IsPopupMenuOn() const {
    return m_parts.settings.RunValues().popupmenu != 0;
}

void ControlPreviewOwner::SetDrawingShownPage(bool drawing) {
    m_parts.display.DrawingShownPage() = drawing;
}

bool ControlPreviewOwner::TryGetDocumentReports(std::vector<int>& startPages, int& pageCount) const {
    // The reports of the merged page document the control shows.
    auto* shown = dynamic_cast<EngineZelDocument*>(m_parts.display.ZrfDocument().get());
    if (!m_parts.settings.RunValues().IsZRF || !shown)
        return false;
    const ZelDocument& document = shown->GetDocument();
    startPages.clear();
    for (int i = 0; i < document.GetDocumentCount(); ++i)
        startPages.push_back(document.GetDocumentStartPage(i));
    pageCount = document.GetPageCount();
    return true;
}

void ControlPreviewOwner::UpdateToolbarPage(int page) {
    m_parts.run.UpdateToolbarPage(page);
}

void ControlPreviewOwner::SetFrameViewer(std::unique_ptr<CPreview> view,
                                         std::unique_ptr<CPreviewToolBar> toolBar) {
    // The frame's view and toolbar replace the control's.
    m_parts.display.Preview() = std::move(view);
    m_parts.display.ToolBar() = std::move(toolBar);
}

void ControlPreviewOwner::OnFrameClosed(CPreviewFrame* frame) {
    m_parts.viewer.OnPreviewFrameClosed(frame);
}

bool ControlPreviewOwner::IsToolbarShown() const {
    return m_parts.settings.RunValues().toolbar != 0;
}

void ControlPreviewOwner::RaiseLinkButtonDown(const CString& target, const CString& argument) {
    m_parts.viewer.HandleLinkButton(target, argument);
}

void ControlPreviewOwner::OpenLinkedReport(const CString& fileName, const CString& argument) {
    m_parts.viewer.RefreshFrameJob(fileName, argument, CString());
}

CString ControlPreviewOwner::GetPluginWebPage() const {
    return m_parts.settings.Settings().PluginWebPage;
}

void ControlPreviewOwner::SetPluginWebPage(const CString& url) {
    m_parts.viewer.SetVariable(CString("PluginWebPage"), url);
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
    m_parts.viewer.CallHostFunctionWithValues(function, arguments);
}

void ControlPreviewOwner::HandleKeyDown(int key, bool shift, bool ctrl, bool alt) {
    m_parts.viewer.HandleKeyDown(static_cast<int16_t>(key), shift ? TRUE : FALSE, ctrl ? TRUE : FALSE,
                                 alt ? TRUE : FALSE);
}
