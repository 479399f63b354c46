#include "preview/DataTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int kRestMs = 500;

const QFont& TipFont() {
    static const QFont font = [] {
        QFont f(QString::fromUtf8("굴림체"));
        f.setPixelSize(12);
        return f;
    }();
    return font;
}

} // namespace

TFXDataTip* TFXDataTip::s_shown = nullptr;

TFXDataTip::TFXDataTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(TipFont());
}

TFXDataTip::~TFXDataTip() {
    if (s_shown == this)
        s_shown = nullptr;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TFXDataTip::Create(QWidget* parent) {
    if (!parent)
        return false;
    m_parentWindow = parent;
    // A child top-level window of the parent: it goes with it.
    setParent(parent, windowFlags());
    setGeometry(0, 0, 10, 10);
    m_created = true;
    return true;
}

void TFXDataTip::SetTip(const QPoint& point, const CString& text) {
    if (!m_armed || !m_parentWindow || !m_parentWindow->rect().contains(point))
        return;
    const QPoint global = m_parentWindow->mapToGlobal(point);
    if (global == m_anchor)
        return;
    m_text = text;
    m_anchor = global;
    m_pointer = global;
    m_restTimer.stop();
    m_restTimer.start(kRestMs, this);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void TFXDataTip::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_restTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_restTimer.stop();
    if (m_pointer == m_anchor)
        Show();
}

void TFXDataTip::Show() {
    if (!m_created)
        return;
    if (s_shown)
        s_shown->Hide();
    const QFontMetrics metrics(TipFont());
    const int w = metrics.horizontalAdvance(QString::fromStdString(m_text.ToUtf8()));
    const int h = metrics.height();
    // The text box widened by 4 and 2 pixels, moved by the offset, then
    // placed 5 left of and 20 above that.
    const int left = m_anchor.x() - 4 + m_offset.x() - 5;
    const int top = m_anchor.y() - 2 + m_offset.y() - 20;
    setGeometry(left, top, w + 8, h + 4);
    show();
    raise();
    s_shown = this;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void TFXDataTip::Hide() {
    if (!m_created)
        return;
    hide();
    m_restTimer.stop();
    if (s_shown == this)
        s_shown = nullptr;
}

bool TFXDataTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (IsShown())
            Hide();
        break;
    case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        m_pointer = global;
        // The box reaches 2 pixels left and above the anchor, but its right
        // and bottom edges at +2 lie outside it.
        const QRect hover(m_anchor.x() - 2, m_anchor.y() - 2, 4, 4);
        if (IsShown() && !hover.contains(global))
            Hide();
        break;
    }
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (IsShown() && (button == Qt::RightButton || button == Qt::MiddleButton))
            Hide();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFXDataTip::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        Hide();
}

void TFXDataTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(TipFont());
    const QString text = QString::fromStdString(m_text.ToUtf8());
    const QFontMetrics metrics(TipFont());
    const int x = width() / 2 - metrics.horizontalAdvance(text) / 2;
    painter.drawText(x, 1 + metrics.ascent(), text);
}
