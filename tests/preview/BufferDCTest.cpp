// The off-screen buffer: what is drawn reaches the target only inside the
// covered area, and only when the buffer goes.

#include "preview/BufferDC.h"

#include <gtest/gtest.h>

namespace {

QImage WhiteTarget() {
    QImage target(40, 30, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white every test compares with has to be painted
    // first.
    target.fill(Qt::white);
    return target;
}

} // namespace

TEST(CBufferDCTest, EmptyRectangleCoversTheClip) {
    QImage target = WhiteTarget();
    {
        QPainter painter(&target);
        painter.setClipRect(QRect(5, 6, 10, 8));
        // An empty rectangle asks the buffer to take its area from the painter's clip.
        CBufferDC buffer(painter, QRect());
        EXPECT_EQ(buffer.Rect(), QRect(5, 6, 10, 8));
        buffer.Painter().fillRect(QRect(0, 0, 40, 30), Qt::red);
        // Nothing reaches the target before the buffer goes.
        EXPECT_EQ(target.pixel(7, 8), qRgb(255, 255, 255));
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The area holds x from 5 to 14 and y from 6 to 13; the red fill covered the whole
            // target, so every pixel outside shows that the rest was cut off.
            const bool inside = QRect(5, 6, 10, 8).contains(x, y);
            ASSERT_EQ(target.pixel(x, y), inside ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
        }
}

TEST(CBufferDCTest, GivenRectangleIsDrawnInTargetCoordinates) {
    QImage target = WhiteTarget();
    {
        QPainter painter(&target);
        CBufferDC buffer(painter, QRect(20, 10, 10, 10));
        buffer.Painter().fillRect(QRect(25, 15, 2, 2), Qt::blue);
        buffer.Painter().fillRect(QRect(0, 0, 5, 5), Qt::blue); // outside: dropped
    }
    EXPECT_EQ(target.pixel(25, 15), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 255, 255));
    // This point lies in the covered area but was not drawn on: the buffer must not bring a
    // background of its own.
    EXPECT_EQ(target.pixel(22, 12), qRgb(255, 255, 255));
}

TEST(CBufferDCTest, UnclippedEmptyRectangleCoversTheDevice) {
    QImage target = WhiteTarget();
    QPainter painter(&target);
    // Declared after the painter and so destroyed before it, while the painter can still draw the
    // buffer onto the target.
    CBufferDC buffer(painter, QRect());
    EXPECT_EQ(buffer.Rect(), QRect(0, 0, 40, 30));
}
