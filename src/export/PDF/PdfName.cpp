#include "export/PDF/PdfName.h"

#include <algorithm>
#include <cstring>

#include "platform/HexDigits.h"

namespace {

bool NeedsEscape(uint8_t c) {
    switch (c) {
    case ' ':
    case '#':
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
        return true;
    default:
        return c < 0x21 || c > 0x7E;
    }
}

} // namespace

std::vector<uint8_t> PdfName::Escape(const CString& text) {
    if (text.GetLength() > 127)
        return {};
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(text.GetLength()) + 1);
    out.push_back('/');
    for (int i = 0; i < text.GetLength(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text.GetAt(i) & 0xFF);
        if (NeedsEscape(c)) {
            out.push_back('#');
            out.push_back(static_cast<uint8_t>(platform::kUpperHexDigits[c >> 4]));
            out.push_back(static_cast<uint8_t>(platform::kUpperHexDigits[c & 15]));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

PdfName::PdfName(const CString& text) : PdfObject(PdfObjectType::Name, Escape(text)) {}

int PdfName::Compare(const PdfName& other) const {
    const size_t n = std::min(m_bytes.size(), other.m_bytes.size());
    const int c = n == 0 ? 0 : std::memcmp(m_bytes.data(), other.m_bytes.data(), n);
    if (c != 0)
        return c < 0 ? -1 : 1;
    if (m_bytes.size() == other.m_bytes.size())
        return 0;
    return m_bytes.size() < other.m_bytes.size() ? -1 : 1;
}
