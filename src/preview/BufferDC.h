#pragma once
// Flicker-free painting for widgets that draw many small pieces: a paint
// pass draws into an off-screen picture that covers only the area being
// repainted, and the picture reaches the target in one copy when the
// buffer goes out of scope.
//
// The buffer is a QImage behind a QPainter rather than a memory CDC: the
// toolbar draws with Qt's painter (its pictures are QImages already), and a
// CDC can only be lent a window's painter inside the platform layer.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <optional>

class CBufferDC {
public:
    // Covers the rectangle of the target's coordinates; an empty rectangle
    // means the target's current clip (the area being repainted), or its
    // whole device when it is not clipped.
    CBufferDC(QPainter& target, const QRect& rect);
    ~CBufferDC();
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    // Draws in the target's coordinates; nothing outside Rect() is kept.
    QPainter& Painter() { return *m_painter; }
    QRect Rect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect;
    QImage m_image;
    std::optional<QPainter> m_painter;
};
