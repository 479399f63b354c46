#pragma once
// Small helpers for the preview's widget tests: pictures of windows, pixels
// counted in them, key and mouse input sent straight to a widget, and calls
// made from a job thread.

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <thread>

namespace zeltest {

// The widget's picture, also written to /tmp/<name>.png to be looked at.
inline QImage GrabAndSave(QWidget& widget, const std::string& name) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QString::fromStdString("/tmp/" + name + ".png"));
    return image;
}

inline int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match) {
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (match(image.pixelColor(x, y)))
                ++count;
    return count;
}

inline bool IsDark(QColor colour) {
    return colour.lightness() < 100;
}

inline void SendKey(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), target->mapToGlobal(QPointF(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Runs the function on a thread of its own and waits for it to end.
inline void RunOnJobThread(const std::function<void()>& function) {
    std::thread thread(function);
    thread.join();
}

} // namespace zeltest
