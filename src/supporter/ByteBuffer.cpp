#include "supporter/ByteBuffer.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "supporter/TextEncoding.h"

ByteBuffer::ByteBuffer(int capacity)
    : m_buffer(new uint8_t[capacity > 0 ? capacity : 0]), m_capacity(capacity > 0 ? capacity : 0) {}

ByteBuffer::ByteBuffer(const CString& text)
    : ByteBuffer(text.GetLength() <= INT_MAX - 16 ? text.GetLength() + 16 : INT_MAX) {
    AppendString(text);
}

void ByteBuffer::Reserve(int64_t extra) {
    const int64_t needed = static_cast<int64_t>(m_length) + extra;
    if (needed <= m_capacity)
        return;
    // One below the 32-bit limit, so that CopyBytes' terminator always fits.
    if (needed > INT_MAX - 1)
        throw CMemoryException();
    int64_t grownCapacity = 2 * static_cast<int64_t>(m_capacity) + 2;
    if (grownCapacity > INT_MAX)
        grownCapacity = INT_MAX;
    if (grownCapacity < needed)
        grownCapacity = needed;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[static_cast<size_t>(grownCapacity)]);
    if (m_length > 0)
        std::memcpy(grown.get(), m_buffer.get(), static_cast<size_t>(m_length));
    m_buffer = std::move(grown);
    m_capacity = static_cast<int>(grownCapacity);
}

ByteBuffer& ByteBuffer::AppendByte(uint8_t b) {
    Reserve(1);
    m_buffer[m_length++] = b;
    return *this;
}

ByteBuffer& ByteBuffer::AppendInt(int32_t n) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, n);
    return AppendBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(result.ptr - text));
}

ByteBuffer& ByteBuffer::AppendBytes(const uint8_t* p, int n) {
    if (n <= 0 || p == nullptr)
        return *this;
    Reserve(n);
    std::memcpy(m_buffer.get() + m_length, p, static_cast<size_t>(n));
    m_length += n;
    return *this;
}

ByteBuffer& ByteBuffer::AppendString(const CString& text) {
    const std::string ansi = WideToAnsi(text);
    if (ansi.size() > static_cast<size_t>(INT_MAX))
        throw CMemoryException();
    return AppendBytes(reinterpret_cast<const uint8_t*>(ansi.data()), static_cast<int>(ansi.size()));
}

std::vector<uint8_t> ByteBuffer::CopyBytes() const {
    std::vector<uint8_t> out(static_cast<size_t>(m_length) + 1, 0);
    if (m_length > 0)
        std::memcpy(out.data(), m_buffer.get(), static_cast<size_t>(m_length));
    return out;
}

CString ByteBuffer::ToString() const {
    const void* zero = m_length > 0 ? std::memchr(m_buffer.get(), 0, static_cast<size_t>(m_length)) : nullptr;
    const size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - m_buffer.get())
                             : static_cast<size_t>(m_length);
    return platform::AnsiBytesToWide(std::string_view(reinterpret_cast<const char*>(m_buffer.get()), used));
}
