#pragma once
#include "export/PDF/PdfArray.h"

class TextRectangle;

// A rectangle array [llx lly urx ury]. A rotation of 90 or 270 exchanges the
// x and y values.
class PdfRectangle : public PdfArray {
public:
    PdfRectangle(float llx, float lly, float urx, float ury, int rotation = 0);
    PdfRectangle(const TextRectangle& page, int rotation);
    PdfRectangle(const PdfRectangle& other);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfRectangle>(*this); }
    std::unique_ptr<PdfRectangle> Rotate() const;

    float Left() const { return m_llx; }
    float Bottom() const { return m_lly; }
    float Right() const { return m_urx; }
    float Top() const { return m_ury; }

private:
    float m_llx, m_lly, m_urx, m_ury;
};
