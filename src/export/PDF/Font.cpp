#include "export/PDF/Font.h"

void Font::SetStyle(int bits) {
    if (m_style == UNDEFINED)
        m_style = NORMAL;
    m_style |= bits;
}

void Font::SetStyle(const CString&) {
    if (m_style == UNDEFINED)
        m_style = NORMAL;
}

void Font::SetColor(int r, int g, int b) {
    m_color = (r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF);
}

void Font::SetFamily(const CString&) {
    m_family = UNDEFINED;
}
