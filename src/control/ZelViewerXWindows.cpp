// The control's own window and the viewer windows in it: built for the
// display type when the window is created, laid out, and fed by the runs.
// Job threads reach them only through the window thread.

#include <QApplication>

#include "control/ControlWindow.h"
#include "control/ZelViewerXCtrl.h"
#include "preview/CPreview.h"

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
    m_pControlWindow->SetChildren(nullptr, nullptr, view);
    return true;
}

void CZelViewerXCtrl::RunOnWindowThread(const std::function<void()>& work) {
    if (std::this_thread::get_id() == m_ownerThread || !m_pWindow) {
        work();
        return;
    }
    m_pWindow->SendMessage(WM_RUN_ON_WINDOW, 0, reinterpret_cast<LPARAM>(&work));
}
