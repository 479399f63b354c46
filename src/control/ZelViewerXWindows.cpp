// The control's own window and the viewer windows in it: built for the
// display type when the window is created, laid out, and fed by the runs.
// Job threads reach them only through the window thread.

#include <QApplication>

#include "control/ControlWindow.h"
#include "control/ZelViewerXCtrl.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"
#include "preview/ReportTree.h"

namespace {

// Widgets need a widget application; a host without one (the command line,
// most tests) gets the headless windows.
bool HasWidgetApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QWidget* CZelViewerXCtrl::GetControlWindow() const {
    return m_pControlWindow.get();
}

bool CZelViewerXCtrl::CreateViewerWindows() {
    if (!HasWidgetApplication())
        return true;
    const CString& type = m_run.execType;
    const bool embedded = type == CString("TYPE0") || type == CString("TYPE4");
    const bool printOnly = type == CString("TYPE3") || type == CString("TYPE5");
    m_pControlWindow = std::make_unique<CControlWindow>(
        *this, type == CString("TYPE4") ? RGB(0x76, 0x76, 0x76) : RGB(0xFF, 0xFF, 0xFF));
    if (!embedded && !printOnly)
        return true;

    m_pPreview.reset();
    auto preview = std::make_unique<CPreview>(&m_xPreviewOwner, m_pControlWindow.get());
    CPreview* view = preview.get();
    if (printOnly) {
        view->setEnabled(false);
        view->hide();
    } else {
        view->SetBackgroundColor(CString("243,243,243"));
        view->show();
    }
    m_pPreview = std::move(preview);
    if (printOnly) {
        m_pControlWindow->SetChildren(nullptr, nullptr, view);
        return true;
    }

    // The embedded viewer's toolbar: its own set-up with the exit button
    // hidden, the list button a hidden check button, the search group hidden
    // until a searchable document is shown.
    m_pToolBar.reset();
    auto toolBar = std::make_unique<CPreviewToolBar>(m_pControlWindow.get());
    CPreviewToolBar* bar = toolBar.get();
    if (!bar->LoadButtons(205))
        return false;
    bar->SetOwnerControl(&m_xPreviewOwner);
    bar->CreateControls(false);
    bar->SetCommandChecked(32846, false);
    bar->SetCommandVisible(32846, false);
    bar->ShowButtonGroup(CString("SEARCH"), FALSE);
    bar->show();
    m_pToolBar = std::move(toolBar);
    // The "Show List" pane belongs to the window, which deletes it.
    auto* tree = new ReportTree(m_pControlWindow.get(), &m_xPreviewOwner);
    m_pReportTree = tree;
    m_pControlWindow->SetChildren(bar, tree, view);
    // A host page's starting zoom reaches the list and the view now.
    if (m_run.scale != 100)
        SetPageScale(m_run.scale);
    return true;
}

void CZelViewerXCtrl::RunOnWindowThread(const std::function<void()>& work) {
    if (std::this_thread::get_id() == m_ownerThread || !m_pWindow) {
        work();
        return;
    }
    m_pWindow->SendMessage(WM_RUN_ON_WINDOW, 0, reinterpret_cast<LPARAM>(&work));
}

void CZelViewerXCtrl::OnCommand(UINT command) {
    IPreviewToolBar* toolBar = m_pToolBar.get();
    switch (command) {
    case 32771:
        if (toolBar)
            toolBar->FirstPage();
        break;
    case 32772:
        if (toolBar)
            toolBar->PreviousPage();
        break;
    case 32773:
        if (toolBar)
            toolBar->NextPage();
        break;
    case 32774:
        if (toolBar)
            toolBar->LastPage();
        break;
    case 32775:
        if (toolBar)
            toolBar->ZoomOut();
        break;
    case 32776:
        if (toolBar)
            toolBar->ZoomIn();
        break;
    case 32837:
    case 32838: {
        const int zoom = command == 32837 ? kZoomPageWidth : kZoomWholePage;
        if (toolBar)
            toolBar->SelectZoomEntry(zoom);
        if (m_pPreview)
            m_pPreview->SetZoom(zoom);
        break;
    }
    default:
        break;
    }
}
