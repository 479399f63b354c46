#include "export/PDF/PdfRectangle.h"

#include "export/PDF/PdfNumber.h"
#include "export/PDF/TextRectangle.h"

PdfRectangle::PdfRectangle(float llx, float lly, float urx, float ury, int rotation)
    : m_llx(llx), m_lly(lly), m_urx(urx), m_ury(ury) {
    if (rotation == 90 || rotation == 270) {
        m_llx = lly;
        m_lly = llx;
        m_urx = ury;
        m_ury = urx;
    }
    for (float v : {m_llx, m_lly, m_urx, m_ury})
        m_elements.push_back(std::make_unique<PdfNumber>(v));
}

PdfRectangle::PdfRectangle(const TextRectangle& page, int rotation)
    : PdfRectangle(page.Left(), page.Bottom(), page.Right(), page.Top(), rotation) {}

PdfRectangle::PdfRectangle(const PdfRectangle& other)
    : PdfRectangle(other.m_llx, other.m_lly, other.m_urx, other.m_ury) {}

std::unique_ptr<PdfRectangle> PdfRectangle::Rotate() const {
    return std::make_unique<PdfRectangle>(m_lly, m_llx, m_ury, m_urx);
}
