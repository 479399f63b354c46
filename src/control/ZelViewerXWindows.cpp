// The control's own window and the viewer windows in it: built for the
// display type when the window is created, laid out, and fed by the runs.
// Job threads reach them only through the window thread.

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "control/ControlWindow.h"
#include "control/ZelViewerXCtrl.h"
#include "platform/CheckedCast.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"
#include "preview/DataTip.h"
#include "preview/PreviewFrame.h"
#include "preview/ReportTree.h"

namespace {

// Widgets need a widget application; a host without one (the command line,
// most tests) gets the headless windows.
bool HasWidgetApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// HIMETRIC units (hundredths of a millimetre) to pixels of the primary screen.
int HimetricToPixels(LONG himetric, bool vertical) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi =
        screen ? (vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX()) : 96.0;
    return platform::SaturatingCast<int>(static_cast<double>(himetric) * dpi / 2540.0 + 0.5);
}

void ApplyExtent(QWidget* window, const SIZEL& extent) {
    if (window && (extent.cx > 0 || extent.cy > 0))
        window->resize(HimetricToPixels(extent.cx, false), HimetricToPixels(extent.cy, true));
}

} // namespace

QWidget* CZelViewerXCtrl::GetControlWindow() const {
    return m_display.ControlWindow().get();
}

void CZelViewerXCtrl::SetExtent(const SIZEL& extent) {
    m_display.Extent() = extent;
    ApplyExtent(m_display.ControlWindow().get(), m_display.Extent());
}

bool CZelViewerXCtrl::CreateViewerWindows() {
    if (!HasWidgetApplication())
        return true;
    const CString& type = m_settings.RunValues().execType;
    const bool embedded = type == CString("TYPE0") || type == CString("TYPE4");
    const bool printOnly = type == CString("TYPE3") || type == CString("TYPE5");
    m_display.ControlWindow() = std::make_unique<CControlWindow>(
        m_settings, m_display.ToolBar(),
        type == CString("TYPE4") ? RGB(0x76, 0x76, 0x76) : RGB(0xFF, 0xFF, 0xFF));
    ApplyExtent(m_display.ControlWindow().get(), m_display.Extent());
    if (type == CString("TYPE2"))
        return CreatePreviewFrame() != 0;
    if (!embedded && !printOnly)
        return true;

    m_display.Preview().reset();
    auto preview = std::make_unique<CPreview>(&m_xPreviewOwner, m_display.ControlWindow().get());
    CPreview* view = preview.get();
    if (printOnly) {
        view->setEnabled(false);
        view->hide();
    } else {
        view->SetBackgroundColor(CString("243,243,243"));
        view->show();
    }
    m_display.Preview() = std::move(preview);
    if (printOnly) {
        m_display.ControlWindow()->SetChildren(nullptr, nullptr, view);
        return true;
    }

    // The embedded viewer's toolbar: its own set-up with the exit button
    // hidden, the list button a hidden check button, the search group hidden
    // until a searchable document is shown.
    m_display.ToolBar().reset();
    auto toolBar = std::make_unique<CPreviewToolBar>(m_display.ControlWindow().get());
    CPreviewToolBar* bar = toolBar.get();
    if (!bar->LoadButtons(205))
        return false;
    bar->SetOwnerControl(&m_xPreviewOwner);
    bar->CreateControls(false);
    bar->SetCommandChecked(32846, false);
    bar->SetCommandVisible(32846, false);
    bar->ShowButtonGroup(CString("SEARCH"), FALSE);
    bar->show();
    m_display.ToolBar() = std::move(toolBar);
    // The "Show List" pane belongs to the window, which deletes it.
    auto* tree = new ReportTree(m_display.ControlWindow().get(), &m_xPreviewOwner);
    m_display.ReportTree() = tree;
    m_display.ControlWindow()->SetChildren(bar, tree, view);
    // A host page's starting zoom reaches the list and the view now.
    if (m_settings.RunValues().scale != 100)
        SetPageScale(m_settings.RunValues().scale);
    return true;
}

void CZelViewerXCtrl::RunOnWindowThread(const std::function<void()>& work) {
    if (std::this_thread::get_id() == m_ownerThread || !m_pWindow) {
        work();
        return;
    }
    m_pWindow->SendMessage(WM_RUN_ON_WINDOW, 0, reinterpret_cast<LPARAM>(&work));
}

int CZelViewerXCtrl::CreatePreviewFrame(bool replace) {
    if (!HasWidgetApplication())
        return replace ? 1 : 0;
    if (m_display.PreviewFrame()) {
        CPreviewFrame* old = m_display.PreviewFrame();
        if (replace)
            delete old;
        else
            m_display.OtherFrames().push_back(old);
    }
    auto* frame =
        new CPreviewFrame(m_xPreviewOwner, CPreviewFrame::MakeTitle(m_settings.RunValues().ReportTitle,
                                                                    m_settings.RunValues().jrfFileName));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    m_display.PreviewFrame() = frame;
    frame->Create();
    if (auto* view = dynamic_cast<CPreview*>(m_display.Preview().get()))
        view->SetBackgroundColor(m_settings.RunValues().background.IsEmpty()
                                     ? CString("243,243,243")
                                     : m_settings.RunValues().background);
    return 1;
}

void CZelViewerXCtrl::OnPreviewFrameClosed(CPreviewFrame* frame) {
    std::erase(m_display.OtherFrames(), frame);
    if (frame != m_display.PreviewFrame())
        return;
    // The view and toolbar are the frame's unless Exit let go of them. A
    // spool being recorded for the view ends first.
    if (m_display.Preview() && dynamic_cast<QWidget*>(m_display.Preview().get())->window() == frame) {
        m_display.Preview()->StopSpooling();
        m_jobs.WaitFor(SlotSpool);
        m_display.Preview().reset();
    }
    if (m_display.ToolBar() && dynamic_cast<QWidget*>(m_display.ToolBar().get())->window() == frame)
        m_display.ToolBar().reset();
    m_display.PreviewFrame() = nullptr;
}

void CZelViewerXCtrl::CloseFrames() {
    while (!m_display.OtherFrames().empty())
        delete m_display.OtherFrames().back();
    delete m_display.PreviewFrame();
    m_display.PreviewFrame() = nullptr;
}

void CZelViewerXCtrl::ShowFrameAfterFailedRun() {
    if (!m_display.PreviewFrame())
        return;
    m_display.PreviewFrame()->show();
    m_display.PreviewFrame()->update();
    GiveDataTip();
}

void CZelViewerXCtrl::GiveDataTip() {
    RunOnWindowThread([this] {
        auto* view = dynamic_cast<CPreview*>(m_display.Preview().get());
        if (view && !view->GetDataTip())
            view->SetDataTip(std::make_unique<TFXDataTip>());
    });
}

void CZelViewerXCtrl::StartCommandTimer(UINT id) {
    m_display.StartedTimers().Add(id);
    if (!m_pWindow)
        return;
    // Timers belong to the window's thread, which also runs their commands.
    RunOnWindowThread([this, id] {
        std::unique_ptr<QTimer>& timer = m_display.CommandTimers()[id];
        if (!timer) {
            timer = std::make_unique<QTimer>();
            timer->setSingleShot(true);
            timer->setInterval(100);
            QObject::connect(timer.get(), &QTimer::timeout, [this, id] { OnTimer(id); });
        }
        timer->start();
    });
}

bool CZelViewerXCtrl::IsCommandTimerPending(UINT id) const {
    const auto it = m_display.CommandTimers().find(id);
    return it != m_display.CommandTimers().end() && it->second->isActive();
}

void CZelViewerXCtrl::OnTimer(UINT id) {
    if (const auto it = m_display.CommandTimers().find(id); it != m_display.CommandTimers().end())
        it->second->stop();
    switch (id) {
    case 60000:
        OnExport();
        break;
    case 60001:
        printset();
        break;
    case 60002:
        PrintDirect();
        break;
    case 60003:
        OnRefresh();
        break;
    default:
        break;
    }
}
