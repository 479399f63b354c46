#include "export/PDF/HeaderFooter.h"

HeaderFooter::HeaderFooter(const Phrase& before, const Phrase& after)
    : TextRectangle(0, 0, 0, 0), m_numbered(1), m_before(before), m_after(after) {
    SetBorder(TOP | BOTTOM);
    SetBorderWidth(1);
}

HeaderFooter::HeaderFooter(const Phrase& before, bool numbered)
    : TextRectangle(0, 0, 0, 0), m_numbered(numbered ? 1 : 0), m_before(before) {
    SetBorder(TOP | BOTTOM);
    SetBorderWidth(1);
}

std::unique_ptr<Paragraph> HeaderFooter::ToParagraph() const {
    auto paragraph = std::make_unique<Paragraph>(m_before.Leading());
    paragraph->SetAlignment(m_alignment);
    return paragraph;
}
