#include "preview/ProgressDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>
#include <tuple>

namespace {

constexpr int kProgressTemplateWidth = 191;
constexpr int kProgressTemplateHeight = 38;

} // namespace

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_units(preview::MakeDialogFont(CString("Arial"), 9)), m_captionText(CString("Loading ...")),
      m_state(this, [this] { ApplyState(); }) {
    setFont(preview::MakeDialogFont(CString("Arial"), 9));
    setFixedSize(m_units.ToPixels(kProgressTemplateWidth, kProgressTemplateHeight));
    // A window that jobs update must not take the focus from the host.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setModal(false);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("215"));
    m_bar->setTextVisible(false);
    m_units.Place(m_bar, 7, 7, 177, 11);
    m_caption = new QLabel(preview::ToQString(m_captionText), this);
    m_caption->setObjectName(QStringLiteral("213"));
    m_units.Place(m_caption, 7, 21, 177, 10);
    OnInitDialog();
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::OnInitDialog() {
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft());
}

void CProgressDlg::SetProgress(int percent, const CString& caption) {
    m_state.Change([&] {
        m_captionText = caption;
        m_percent = std::clamp(percent, 0, 100);
    });
}

void CProgressDlg::SetCaption(const CString& caption) {
    m_state.Change([&] { m_captionText = caption; });
}

void CProgressDlg::Show() {
    m_state.Change([this] { m_visible = true; });
}

void CProgressDlg::Hide() {
    m_state.Change([this] { m_visible = false; });
}

bool CProgressDlg::IsVisible() const {
    return m_state.Read([this] { return m_visible; });
}

int CProgressDlg::GetPercent() const {
    return m_state.Read([this] { return m_percent; });
}

CString CProgressDlg::GetCaption() const {
    return m_state.Read([this] { return m_captionText; });
}

void CProgressDlg::ApplyState() {
    const auto [percent, caption, visible] =
        m_state.Read([this] { return std::make_tuple(m_percent, m_captionText, m_visible); });
    const QString text = preview::ToQString(caption);
    if (m_caption->text() != text)
        m_caption->setText(text);
    m_bar->setValue(percent);
    if (visible && !m_shownOnScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
        raise();
        m_shownOnScreen = true;
    } else if (!visible && m_shownOnScreen) {
        hide();
        m_shownOnScreen = false;
    }
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void CProgressDlg::reject() {}

void CProgressDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragStart = event->position().toPoint();
        m_dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void CProgressDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CProgressDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        move(pos() + (event->position().toPoint() - m_dragStart));
    QDialog::mouseMoveEvent(event);
}

void CProgressDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    preview::PaintModalFrame(painter, rect());
}
