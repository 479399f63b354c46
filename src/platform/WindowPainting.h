#pragma once
// For the window code (preview, printing): what a device context drew, as
// a Qt picture, and a widget's or printer's painter lent to a device
// context for the time of one paint.

class CBitmap;
class CDC;
class QImage;
class QPainter;

namespace platform {

// The device context draws on the painter while the scope lasts; the
// painter's own transformation stays and the device's viewport origin is
// applied on top.
class LentPainter {
public:
    LentPainter(CDC& dc, QPainter& painter);
    ~LentPainter();
    LentPainter(const LentPainter&) = delete;
    LentPainter& operator=(const LentPainter&) = delete;

private:
    CDC& m_dc;
};

} // namespace platform
