#pragma once
// How the document library's text elements want their text to look: family,
// size, style bits and colour. It names no font program; the page devices
// find fonts by face name.

#include "platform/CString.h"

class Font {
public:
    static constexpr int NORMAL = 0;
    static constexpr int BOLD = 1;
    static constexpr int ITALIC = 2;
    static constexpr int BOLDITALIC = BOLD | ITALIC;
    static constexpr int UNDERLINE = 4;
    static constexpr int STRIKETHRU = 8;
    static constexpr int UNDEFINED = -1;
    static constexpr int DEFAULTSIZE = 12;

    Font() = default;
    explicit Font(int family, float size = UNDEFINED, int style = UNDEFINED, int color = 0)
        : m_family(family), m_size(size), m_style(style), m_color(color) {}

    float GetCalculatedSize() const { return m_size == UNDEFINED ? static_cast<float>(DEFAULTSIZE) : m_size; }
    float GetCalculatedLeading(float multiplier) const { return GetCalculatedSize() * multiplier; }
    float GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    int GetFamily() const { return m_family; }
    int GetColor() const { return m_color; }
    bool IsBold() const { return HasStyleBit(BOLD); }
    bool IsItalic() const { return HasStyleBit(ITALIC); }
    bool IsUnderlined() const { return HasStyleBit(UNDERLINE); }
    bool IsStrikethru() const { return HasStyleBit(STRIKETHRU); }

    // Bits are only ever added; an undefined style first becomes NORMAL.
    void SetStyle(int bits);
    // Makes an undefined style NORMAL; no name adds a bit.
    void SetStyle(const CString& name);
    void SetSize(float size) { m_size = size; }
    // Each component is taken modulo 256; red is the low byte.
    void SetColor(int r, int g, int b);
    void SetColor(int color) { m_color = color; }
    // Families are not named in this library: every name gives UNDEFINED.
    void SetFamily(const CString& name);
    CString GetFamilyname() const { return CString("unknown"); }

private:
    bool HasStyleBit(int bit) const { return m_style != UNDEFINED && (m_style & bit) != 0; }

    int m_family = UNDEFINED;
    float m_size = UNDEFINED;
    int m_style = UNDEFINED;
    int m_color = 0;
};
