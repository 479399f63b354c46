#pragma once
// A run of text with a leading. Phrases keep no text in this library, only
// their layout values.

#include <memory>

#include "export/PDF/Element.h"
#include "export/PDF/Font.h"

class Phrase : public Element {
public:
    Phrase(); // leading 16, no font
    explicit Phrase(float leading);
    Phrase(float leading, const CString& text);
    Phrase(float leading, const CString& text, const ::Font& font);
    explicit Phrase(const CString& text);
    Phrase(const CString& text, const ::Font& font);
    Phrase(const Phrase& other);
    Phrase& operator=(const Phrase& other);

    static Phrase GetInstance(int leading, const CString& text);
    static Phrase GetInstance(const CString& text) { return GetInstance(16, text); }

    int32_t Kind() const override { return KIND_PHRASE; }
    bool AddElement(const Element& element) override;

    // The font's leading for 1.5 when no leading is set.
    float Leading() const;
    bool HasLeading() const;
    void SetLeading(float leading) { m_leading = leading; }
    const ::Font* GetFont() const { return m_font.get(); }

protected:
    float m_leading;
    std::unique_ptr<::Font> m_font;
};
