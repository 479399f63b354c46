// The view-side methods of the control: paging and zoom through the
// toolbar and the preview, the page scale and the separate frame's size,
// the toolbar's state around a searchable retrieve, the places of the
// status windows, the clipboard's picture and the about box.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "control/ControlPropertyPages.h"
#include "control/ControlWindow.h"
#include "control/ZelViewerXCtrl.h"
#include "document/ZelDoc.h"
#include "document/ZelDocument.h"
#include "document/ZelItem.h"
#include "document/ZelPage.h"
#include "engine/EngineDocumentService.h"
#include "engine/EngineReportForm.h"
#include "engine/ExportImage.h"
#include "platform/CheckedCast.h"
#include "platform/Clipboard.h"
#include "platform/ConfinedPath.h"
#include "platform/CxImage.h"
#include "platform/Notifier.h"
#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"
#include "preview/StatusWindows.h"
#include "repository/CPageInfo.h"
#include "supporter/PageOrientationText.h"

namespace {

constexpr UINT kExportCommand = 32768;
constexpr UINT kPrintCommand = 32769;
constexpr UINT kPrintSetCommand = 32770;
constexpr UINT kRefreshCommand = 32779;
constexpr UINT kOpenXlsxCommand = 32839;
constexpr UINT kOpenPdfCommand = 32841;
constexpr UINT kOpenDocxCommand = 32842;
constexpr UINT kOpenPptxCommand = 32844;
constexpr UINT kOpenHwpCommand = 32845;
constexpr UINT kListViewCommand = 32846;

// The export-and-open commands that need one page set-up for the whole
// document (all but PDF).
constexpr UINT kSingleSetupExports[] = {kOpenXlsxCommand, kOpenDocxCommand, kOpenPptxCommand,
                                        kOpenHwpCommand};

const char* const kAboutCaption = "About ZelViewerX Control";
const char* const kAboutName = "ZelViewerX4.0 Control";
const char* const kAboutVersion = "Version 4, 0, 2312, 801";

bool IsFitZoom(int zoom) {
    return zoom == kZoomWholePage || zoom == kZoomPageWidth;
}

// The control's icon: a page with a folded corner and report lines.
QPixmap ControlIcon() {
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF sheet({QPointF(6, 2), QPointF(20, 2), QPointF(27, 9), QPointF(27, 30), QPointF(6, 30)});
    painter.setPen(QPen(QColor(60, 90, 140), 1.5));
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.drawPolyline(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
    painter.setPen(QPen(QColor(60, 130, 200), 2));
    for (int y = 14; y <= 26; y += 4)
        painter.drawLine(QPointF(10, y), QPointF(23, y));
    return icon;
}

// The about dialog: the control's icon, its name and version, and OK.
class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent) : QDialog(parent) {
        setWindowTitle(QString::fromUtf8(kAboutCaption));
        setObjectName(QStringLiteral("ZelViewerXAbout"));
        auto* layout = new QGridLayout(this);
        auto* icon = new QLabel(this);
        icon->setPixmap(ControlIcon());
        layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
        layout->addWidget(new QLabel(QString::fromUtf8(kAboutName), this), 0, 1);
        layout->addWidget(new QLabel(QString::fromUtf8(kAboutVersion), this), 1, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        layout->addWidget(buttons, 2, 0, 1, 2);
    }
};

} // namespace

// ---- paging ----

int CZelViewerXCtrl::MovePage(PageMove move) {
    if (!CheckViewerCreated())
        return 0;
    // The toolbar's page commands: each moves the view through the toolbar,
    // which raises the page-move event.
    static constexpr UINT kCommands[] = {32771, 32772, 32773, 32774};
    if (HasViewablePages())
        OnCommand(kCommands[static_cast<int>(move)]);
    return m_display.CurrentPage();
}

int CZelViewerXCtrl::firstPage() {
    return MovePage(PageMove::First);
}
int CZelViewerXCtrl::previousPage() {
    return MovePage(PageMove::Previous);
}
int CZelViewerXCtrl::nextPage() {
    return MovePage(PageMove::Next);
}
int CZelViewerXCtrl::lastPage() {
    return MovePage(PageMove::Last);
}

void CZelViewerXCtrl::setPage(int page) {
    if (!CheckViewerCreated())
        return;
    UpdateToolbarPage(page);
}

int CZelViewerXCtrl::getCurrPage() {
    return m_display.CurrentPage();
}
int CZelViewerXCtrl::getTotalPage() {
    return m_display.TotalPage();
}

// ---- zoom ----

void CZelViewerXCtrl::zoomIn() {
    if (CheckViewerCreated() && m_display.ToolBar())
        m_settings.RunValues().scale = m_display.ToolBar()->ZoomIn();
}

void CZelViewerXCtrl::zoomOut() {
    if (CheckViewerCreated() && m_display.ToolBar())
        m_settings.RunValues().scale = m_display.ToolBar()->ZoomOut();
}

void CZelViewerXCtrl::setPageScale(int scale) {
    SetPageScale(scale);
}

int CZelViewerXCtrl::getPageScale() {
    return m_settings.RunValues().scale;
}

bool CZelViewerXCtrl::IsPageShown() const {
    if (m_settings.RunValues().IsZRF || m_display.ZrfPreview())
        return m_display.ZrfDocument() || m_display.ShownDocument();
    const EngineReportForm* form = EngineReportForm::FromInterface(m_pReportForm.get());
    return form && form->GetRun();
}

void CZelViewerXCtrl::SetPageScale(int zoom) {
    m_settings.RunValues().scale = zoom;
    // A zoom of nothing (a control whose page parameters never set one)
    // would draw pages of no size: the view keeps the scale it has.
    if (zoom <= 0 && !IsFitZoom(zoom))
        return;
    // The zoom list first: the view's fit modes read their entry there.
    if (m_display.ToolBar())
        m_display.ToolBar()->SelectZoomEntry(zoom);
    if (!m_display.Preview())
        return;
    // A page on show is laid out again at the new scale; otherwise the
    // scale (or the fit code) waits in the view for the next run. Storing
    // it into a view that shows a page would leave the page's picture at
    // the old size while later pages draw at the new one.
    if (IsPageShown())
        m_display.Preview()->SetZoom(zoom);
    else
        m_display.Preview()->SetScaleValue(zoom);
}

void CZelViewerXCtrl::changeScale(int scale) {
    if (!m_pReportForm)
        return;
    m_settings.RunValues().scale = scale;
    if (m_display.ToolBar()) {
        m_display.ToolBar()->SelectZoomEntry(scale);
        // The toolbar applies the entry it has selected, as after a pick in
        // its list.
        const int selected = m_display.ToolBar()->GetZoom();
        if (m_display.Preview() && selected != -1)
            m_display.Preview()->SetZoom(selected);
    } else if (m_display.Preview()) {
        m_display.Preview()->SetZoom(scale);
    }
}

void CZelViewerXCtrl::changeMargin() {
    // The same flag and redraw as the toolbar's Margin button.
    OnCommand(32778);
}

// ---- the separate frame's size ----

void CZelViewerXCtrl::ReadScreenSize() {
    m_display.Sizes().screenWidth = m_display.Sizes().screenHeight = 0;
    // Only a widget application shows the separate frame that is fitted to
    // the screen; a headless run's offscreen screen is no screen of a user.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        m_display.Sizes().screenWidth = geometry.width();
        m_display.Sizes().screenHeight = geometry.height();
    }
}

void CZelViewerXCtrl::FitWindowToPage() {
    const EngineReportForm* form = EngineReportForm::FromInterface(m_pReportForm.get());
    const CPageInfo* info = form ? form->GetForm().GetPageInfo() : nullptr;
    if (!info)
        return;
    // The page as oriented: a landscape page is as wide as the paper is high.
    if (IsPortraitOrientation(info->GetOrientation()))
        FitWindowToPage(info->GetWidth(), info->GetHeight());
    else
        FitWindowToPage(info->GetHeight(), info->GetWidth());
}

void CZelViewerXCtrl::FitWindowToPage(int pageWidth, int pageHeight) {
    m_display.Sizes().firstPageWidth = pageWidth;
    m_display.Sizes().firstPageHeight = pageHeight;
    const int zoom = m_settings.RunValues().scale;
    const double w = pageWidth, h = pageHeight;
    if (IsFitZoom(zoom)) {
        m_display.Sizes().frameWidth =
            std::min(m_display.Sizes().screenWidth, platform::SaturatingCast<int>(50 + 1.2 * w));
        m_display.Sizes().frameHeight =
            std::min(m_display.Sizes().screenHeight - 30, platform::SaturatingCast<int>(120 + 1.2 * h));
        return;
    }
    const double s = zoom / 100.0;
    // A page taller than the screen leaves room for the vertical scroll
    // bar only; a shorter one for the frame's side panes too.
    const int extra = pageHeight > m_display.Sizes().screenHeight - 20 ? 50 : 290;
    m_display.Sizes().frameWidth =
        std::min(m_display.Sizes().screenWidth, platform::SaturatingCast<int>(s * w) + extra);
    m_display.Sizes().frameHeight =
        std::min(m_display.Sizes().screenHeight - 30, platform::SaturatingCast<int>(s * h) + 120);
}

// ---- the toolbar around a searchable retrieve ----

void CZelViewerXCtrl::DisableToolbarButtons() {
    RunOnWindowThread([this] {
        if (!m_display.ToolBar())
            return;
        for (UINT command :
             {kExportCommand, kPrintCommand, kPrintSetCommand, kRefreshCommand, kOpenPdfCommand,
              kOpenXlsxCommand, kOpenDocxCommand, kOpenPptxCommand, kOpenHwpCommand})
            m_display.ToolBar()->EnableCommand(command, false);
    });
}

void CZelViewerXCtrl::EnableToolbarAfterRetrieve() {
    // The retrieve job calls this from its thread: the buttons change on
    // the window thread while the job waits.
    RunOnWindowThread([this] {
        if (!m_display.ToolBar())
            return;
        m_display.ToolBar()->EnableCommand(kRefreshCommand, true);
        IZelDocument* document = m_display.ZrfDocument().get();
        if (!document)
            return;
        for (UINT command : {kExportCommand, kPrintCommand, kPrintSetCommand, kOpenPdfCommand,
                             kOpenXlsxCommand, kOpenDocxCommand, kOpenPptxCommand, kOpenHwpCommand})
            m_display.ToolBar()->EnableCommand(command, true);
        ApplyMergedDocumentToolbar(*document);
    });
}

void CZelViewerXCtrl::ApplyMergedDocumentToolbar(const IZelDocument& document) {
    if (!m_display.ToolBar())
        return;
    // Reports of different page set-ups merged into one document only
    // export as PDF, whose pages may differ.
    if (document.HasMixedPageSetup())
        for (UINT command : kSingleSetupExports)
            m_display.ToolBar()->EnableCommand(command, false);
    if (document.GetDocumentCount() >= 2) {
        if (auto* bar = dynamic_cast<CPreviewToolBar*>(m_display.ToolBar().get()))
            bar->SetCommandVisible(kListViewCommand, true);
    }
}

// ---- the status windows ----

namespace {

// Moves the status window to the lower right of the control's window,
// `inset` pixels further in than the view's scroll steps.
void PlaceStatusWindow(QWidget* controlWindow, IPreview* preview, IStatusWindow* status, QPoint inset) {
    auto* window = dynamic_cast<CStatusWindowBase*>(status);
    auto* view = dynamic_cast<CPreview*>(preview);
    if (!controlWindow || !window || !view)
        return;
    const QRect control(controlWindow->mapToGlobal(QPoint(0, 0)), controlWindow->size());
    const QSize size = window->GetWindowSize();
    const int lx = view->horizontalScrollBar()->singleStep();
    const int ly = view->verticalScrollBar()->singleStep();
    // The right and bottom edges are those of a rectangle one past its last
    // pixel, as the window system gives them.
    const int right = control.left() + control.width();
    const int bottom = control.top() + control.height();
    window->MoveTo(right - lx - size.width() - inset.x(), bottom - ly - size.height() - inset.y());
}

} // namespace

void CZelViewerXCtrl::PlaceStatusPopup() {
    if (!m_display.Preview() || !m_display.StatusPopup())
        return;
    PlaceStatusWindow(GetControlWindow(), m_display.Preview().get(), m_display.StatusPopup().get(),
                      QPoint(0, 0));
    m_display.StatusPopup()->Show();
}

void CZelViewerXCtrl::PlaceStatusBar() {
    if (!m_display.Preview() || !m_display.StatusBar())
        return;
    PlaceStatusWindow(GetControlWindow(), m_display.Preview().get(), m_display.StatusBar().get(),
                      QPoint(10, 5));
    m_display.StatusBar()->Show();
}

// ---- the clipboard's picture ----

BOOL CZelViewerXCtrl::SaveClipBoardImage(const CString& imageName) {
    m_jobs.WaitForAll();
    CxImage picture;
    if (!platform::TryGetClipboardPicture(picture))
        return FALSE;
    CString extension = ExtensionOfPath(imageName);
    extension.MakeLower();
    const int type = ImageTypeFromExtension(extension);
    if (type == 0)
        return FALSE;
    std::vector<uint8_t> bytes;
    if (!picture.Encode(bytes, static_cast<uint32_t>(type)) || bytes.empty())
        return FALSE;
    // The page names the file: it is written only inside the folders the
    // user allowed, and never through a link put at its name.
    platform::ConfinedPath target;
    if (!OpenPagePath(imageName, platform::PathAccess::Write, target))
        return FALSE;
    return target.TryWriteFileAtomically(bytes.data(), bytes.size()) == 0 ? TRUE : FALSE;
}

// ---- the about box ----

void CZelViewerXCtrl::AboutBox() {
    QWidget* window = GetControlWindow();
    if (!window) {
        // A host without windows gets the same texts as a message.
        MessageBoxWithCaption(CString(kAboutName) + CString("\n") + CString(kAboutVersion),
                              CString(kAboutCaption), MB_OK | MB_ICONINFORMATION);
        return;
    }
    AboutDialog dialog(window);
    m_display.AboutBoxOpen() = true;
    dialog.exec();
    m_display.AboutBoxOpen() = false;
}

// ---- the property pages ----

bool CZelViewerXCtrl::ShowPropertyPages() {
    QWidget* window = GetControlWindow();
    if (!window)
        return false;
    ControlPropertySheet sheet(this, window);
    sheet.exec();
    return true;
}

// ---- selecting an item of the shown page document ----

bool CZelViewerXCtrl::SelectItem(const CString& name) {
    auto* shown = dynamic_cast<EngineZelDocument*>(m_display.ZrfDocument().get());
    const ZelDoc* root = shown ? shown->GetDocument().GetRoot() : nullptr;
    if (!root || name.IsEmpty())
        return false;
    // The pages as the document lists them: a streamed page still to come
    // is an empty slot, which is passed over rather than reported.
    int pageNumber = 0;
    for (const auto& page : root->GetPages()) {
        ++pageNumber;
        if (!page)
            continue;
        for (const auto& item : page->items) {
            if (!item || item->id != name)
                continue;
            const CRect box(item->x, item->y, item->x + item->width, item->y + item->height);
            UpdateToolbarPage(pageNumber);
            RunOnWindowThread([this, box] {
                // The page is shown first: showing a page drops the selection.
                if (auto* view = dynamic_cast<CPreview*>(m_display.Preview().get()))
                    view->ShowItemRect(box);
            });
            return true;
        }
    }
    return false;
}
