#include "export/PDF/Chunk.h"

#include <algorithm>
#include <string_view>

#include "platform/CodePage.h"
#include "supporter/TextEncoding.h"

Chunk::Chunk(char16_t c, const ::Font& font) : m_content(WideToAnsi(CString(c))), m_font(font) {}

Chunk::Chunk(const CString& text, const ::Font& font) : m_content(WideToAnsi(text)), m_font(font) {}

void Chunk::Append(const CString& text) {
    m_content += WideToAnsi(text);
}

CString Chunk::Content() const {
    // Up to the first zero byte, as the text was when it came in.
    const std::string_view bytes(m_content);
    return platform::AnsiBytesToWide(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
}

const Chunk& Chunk::Newline() {
    static const Chunk newline(u'\n');
    return newline;
}
