#include "export/PDF/Chunk.h"

#include "supporter/ByteBuffer.h"

Chunk::Chunk(char16_t c, const ::Font& font) : m_content(std::make_unique<ByteBuffer>(16)), m_font(font) {
    m_content->AppendString(CString(c));
}

Chunk::Chunk(const CString& text, const ::Font& font)
    : m_content(std::make_unique<ByteBuffer>(text)), m_font(font) {}

Chunk::Chunk(const Chunk& other)
    : MarkupAttributes(other), m_content(std::make_unique<ByteBuffer>(16)), m_font(other.m_font) {
    m_content->AppendBytes(other.m_content->GetData(), other.m_content->GetLength());
}

Chunk::~Chunk() = default;

ByteBuffer& Chunk::Append(const CString& text) {
    return m_content->AppendString(text);
}

CString Chunk::Content() const {
    return m_content->ToString();
}

const Chunk& Chunk::Newline() {
    static const Chunk newline(u'\n');
    return newline;
}
