/*
 * Maps template measures in dialog units to pixels, converts texts between CString and QString,
 * draws the modal frame and keeps windows in step with state changed on other threads. DialogUnits
 * measures its font once, and each mapping then works from the two stored base sizes.
 * WindowStateSync alters state under its lock and applies it after the lock is released, directly
 * or through the window's event queue.
 */
#include "preview/DialogTemplate.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <cmath>

#include "platform/FontEngine.h"

namespace preview {

QString ToQString(const CString& text) {
    return QString::fromUtf16(text.GetString(), text.GetLength());
}

CString FromQString(const QString& text) {
    return CString(
        std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

QFont MakeDialogFont(const CString& faceName, int pointSize) {
    const platform::ResolvedFace resolved = platform::ResolveFontFace(faceName.Str(), 400, false);
    QFont font;
    if (resolved.face && !resolved.face->FamilyName().empty())
        font.setFamily(QString::fromStdString(resolved.face->FamilyName()));
    else
        font.setFamily(ToQString(faceName));
    font.setPointSize(pointSize);
    return font;
}

namespace {

// The system's dialog-unit mapping multiplies and divides with rounding.
int MulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The integer steps decide the result: an alphabet 390 pixels wide gives 390 / 26 = 15, then
    // (15 + 1) / 2 = 8.
    m_baseWidth = (alphabetWidth / 26 + 1) / 2;
    m_baseHeight = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const {
    // With a base width of 7, 50 units make 87.5, which becomes 88 pixels.
    return MulDiv(units, m_baseWidth, 4);
}

int DialogUnits::ToPixelsY(int units) const {
    return MulDiv(units, m_baseHeight, 8);
}

QSize DialogUnits::ToPixels(int width, int height) const {
    return QSize(ToPixelsX(width), ToPixelsY(height));
}

// Position and size are rounded apart, so a right edge can differ from the mapped sum: at base
// width 7, x = 2 and width = 2 give 4 + 4 = 8, while 4 units alone give 7.
QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    return QRect(QPoint(ToPixelsX(x), ToPixelsY(y)), ToPixels(width, height));
}

void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const {
    widget->setGeometry(ToPixels(x, y, width, height));
}

void PaintModalFrame(QPainter& painter, const QRect& rect) {
    const QRect outer = rect.adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The dark lines come second and so take the two corners they share with the light ones.
    const auto edge = [&painter](const QRect& r, const QColor& light, const QColor& dark) {
        painter.setPen(light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    edge(outer, QColor(227, 227, 227), QColor(105, 105, 105));
    edge(inner, QColor(255, 255, 255), QColor(160, 160, 160));
    painter.restore();
}

WindowStateSync::WindowStateSync(QObject* window, std::function<void()> apply)
    : m_window(window), m_apply(std::move(apply)) {}

void WindowStateSync::Change(const std::function<void()>& change) {
    {
        // The lock must end before Request: on the window's thread the apply function runs at
        // once, and its Read takes this same non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        change();
    }
    Request();
}

void WindowStateSync::Request() {
    if (QThread::currentThread() == m_window->thread()) {
        m_apply();
        return;
    }
    if (m_queued.exchange(true))
        return;
    // The context object drops the call when the window goes first.
    QMetaObject::invokeMethod(
        m_window,
        [this] {
            // Cleared before applying, so a change made while the state is being applied queues
            // another round instead of being lost.
            m_queued = false;
            m_apply();
        },
        Qt::QueuedConnection);
}

void RunOnApplicationThread(const std::function<void()>& function) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking call queued to the caller's own thread would never return, so the application
    // thread calls directly.
    if (!app || QThread::currentThread() == app->thread())
        function();
    else
        QMetaObject::invokeMethod(app, function, Qt::BlockingQueuedConnection);
}

} // namespace preview
