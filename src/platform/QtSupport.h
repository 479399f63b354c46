#pragma once
// Internal to src/platform: the Qt objects behind bitmaps, pictures and
// device contexts. No header outside src/platform includes this one.

#include <QImage>
#include <QPainter>

#include "platform/WinTypes.h"

namespace platform {

struct BitmapData {
    QImage image;
};

inline QColor ToQColor(COLORREF c) {
    return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)),
                  static_cast<int>(GetBValue(c)));
}
inline COLORREF FromQRgb(QRgb c) {
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

} // namespace platform

#include <memory>

class CDC;

namespace platform {

// What a device context draws on: the bitmap selected into it, or a painter
// the window or printer code lends it (which stays theirs).
struct PaintTarget {
    std::shared_ptr<BitmapData> bitmap;
    QPainter* painter = nullptr;
    // Text goes out as glyphs of its font file rather than as outlines, so
    // that a printed PDF keeps its text (set for printers).
    bool glyphRuns = false;

    // Lends a painter to a device context until Detach; the painter's own
    // transformation is kept and the viewport origin applied on top.
    static void Attach(CDC& dc, QPainter* painter, bool glyphRuns = false);
    static void Detach(CDC& dc);
    // The bitmap a device context draws into, or null.
    static std::shared_ptr<BitmapData> BitmapOf(const CDC& dc);
};

} // namespace platform
