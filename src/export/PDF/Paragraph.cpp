#include "export/PDF/Paragraph.h"

#include "export/PDF/Chunk.h"

bool Paragraph::AddElement(const Element& element) {
    if (element.Kind() == KIND_PARAGRAPH) {
        Phrase::AddElement(element);
        Phrase::AddElement(Chunk::Newline());
        return true;
    }
    return Phrase::AddElement(element);
}

void Paragraph::SetLeading(float fixed) {
    m_leading = fixed;
    m_multipliedLeading = 0.0f;
}

void Paragraph::SetLeading(float fixed, float multiplied) {
    m_leading = fixed;
    m_multipliedLeading = multiplied;
}

float Paragraph::TotalLeading() const {
    const float m = m_font ? m_font->GetCalculatedLeading(m_multipliedLeading) : 12.0f * m_multipliedLeading;
    if (m > 0 && !HasLeading())
        return m;
    return Leading() + m;
}

void Paragraph::SetAlignment(const CString&) {
    m_alignment = 0;
}

CString Paragraph::AlignmentName(int alignment) {
    static const char* const kNames[] = {"Left",   "Center", "Right",    "Justify", "Top",
                                         "Middle", "Bottom", "Baseline", "Justify"};
    if (alignment < 0 || alignment > 8)
        return CString("Default");
    return CString(kNames[alignment]);
}
