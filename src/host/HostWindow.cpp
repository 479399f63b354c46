#include "host/HostWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "host/HostProtocol.h"

namespace {

// The main window's first size: the dialog's 323 by 374 units at its 9-point font.
constexpr int kInitialWidth = 485;
constexpr int kInitialHeight = 608;

} // namespace

QIcon HostProgramIcon() {
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 32, 48}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x1F, 0x4E, 0x9A));
            painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
            QFont font;
            font.setBold(true);
            font.setPixelSize(size * 3 / 4);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Z"));
            painter.end();
            result.addPixmap(pixmap);
        }
        return result;
    }();
    return icon;
}

void PaintMinimisedIcon(QWidget& window) {
    if (!window.isMinimized())
        return;
    QPainter painter(&window);
    painter.eraseRect(window.rect());
    const QSize size(32, 32);
    const QPoint at((window.width() - size.width()) / 2, (window.height() - size.height()) / 2);
    painter.drawPixmap(at, window.windowIcon().pixmap(size));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("ZelViewer 정보"));
    setWindowIcon(HostProgramIcon());
    auto* picture = new QLabel(this);
    picture->setPixmap(HostProgramIcon().pixmap(32, 32));
    auto* text = new QLabel(QString::fromUtf8("ZelViewer 버전 4.0"), this);
    text->setObjectName(QStringLiteral("version"));
    auto* ok = new QPushButton(QString::fromUtf8("확인"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(text, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
    setLayout(row);
}

CHostWindow::CHostWindow(Events events) : m_events(std::move(events)) {
    setWindowIcon(HostProgramIcon());
    resize(kInitialWidth, kInitialHeight);
    // The window menu of a Windows program has no counterpart here that a
    // program may add to: the entry sits in the window's own context menu.
    m_about = new QAction(QString::fromUtf8("ZelViewer 정보(&A)..."), this);
    connect(m_about, &QAction::triggered, this, [this] { OnAbout(); });
    addAction(m_about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CHostWindow::ShowMaximized() {
    showMaximized();
    BringToFront();
}

void CHostWindow::ShowMinimized() {
    showMinimized();
}

void CHostWindow::Hide() {
    hide();
}

void CHostWindow::PostShowWindowHide() {
    QTimer::singleShot(0, this, [this] { hide(); });
}

void CHostWindow::RestoreAt(int left, int top, int width, int height) {
    showNormal();
    // The window's outer edge goes to the place; the size is the client area's.
    resize(width, height);
    move(left, top);
    BringToFront();
    update();
}

int CHostWindow::GetScreenHeight() {
    QScreen* s = screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void CHostWindow::BringToFront() {
    raise();
    activateWindow();
}

void CHostWindow::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CHostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_events.resized)
        m_events.resized(event->size().width(), event->size().height());
    // The window and the control in it are drawn again at once.
    update();
}

void CHostWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    PaintMinimisedIcon(*this);
}

void CHostWindow::closeEvent(QCloseEvent* event) {
    if (m_events.closed)
        m_events.closed();
    event->accept();
}

LRESULT DispatchHostMessage(const platform::CopyDataMessage& message, CZelViewerDlg& dialog,
                            CHostWindow& window, const std::function<void()>& close) {
    if (message.message == platform::WM_CLOSE) {
        close();
        return 0;
    }
    if (message.message != platform::WM_COPYDATA)
        return 0;
    if (message.code == kBringViewerToTopCode) {
        window.BringToFront();
        return 0;
    }
    return dialog.OnCopyData(message.sender, message.code, message.bytes);
}
