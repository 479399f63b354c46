#include "export/PDF/Phrase.h"

#include <cmath>

Phrase::Phrase() : m_leading(16.0f) {}

Phrase::Phrase(float leading) : m_leading(leading) {}

Phrase::Phrase(float leading, const CString&) : m_leading(leading), m_font(std::make_unique<::Font>()) {}

Phrase::Phrase(float leading, const CString&, const ::Font& font)
    : m_leading(leading), m_font(std::make_unique<::Font>(font)) {}

Phrase::Phrase(const CString&) : m_leading(0.0f), m_font(std::make_unique<::Font>()) {}

Phrase::Phrase(const CString&, const ::Font& font)
    : m_leading(0.0f), m_font(std::make_unique<::Font>(font)) {}

Phrase::Phrase(const Phrase& other)
    : Element(other), m_leading(other.m_leading),
      m_font(other.m_font ? std::make_unique<::Font>(*other.m_font) : nullptr) {}

Phrase& Phrase::operator=(const Phrase& other) {
    if (this != &other) {
        m_leading = other.m_leading;
        m_font = other.m_font ? std::make_unique<::Font>(*other.m_font) : nullptr;
    }
    return *this;
}

Phrase Phrase::GetInstance(int leading, const CString& text) {
    return Phrase(static_cast<float>(leading), text);
}

bool Phrase::AddElement(const Element&) {
    return false;
}

float Phrase::Leading() const {
    if (std::isnan(m_leading))
        return m_font ? m_font->GetCalculatedLeading(1.5f) : ::Font().GetCalculatedLeading(1.5f);
    return m_leading;
}

bool Phrase::HasLeading() const {
    return !std::isnan(m_leading);
}
