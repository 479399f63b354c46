#include "supporter/ByteBuffer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "supporter/TextEncoding.h"

ByteBuffer::ByteBuffer(int capacity) {
    m_bytes.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
}

ByteBuffer::ByteBuffer(const CString& text)
    : ByteBuffer(text.GetLength() <= INT_MAX - 16 ? text.GetLength() + 16 : INT_MAX) {
    AppendString(text);
}

void ByteBuffer::Reserve(int64_t extra) {
    const int64_t capacity = static_cast<int64_t>(m_bytes.capacity());
    const int64_t needed = static_cast<int64_t>(m_bytes.size()) + extra;
    if (needed <= capacity)
        return;
    // One below the 32-bit limit, so that CopyBytes' terminator always fits.
    if (needed > INT_MAX - 1)
        throw CMemoryException();
    int64_t grownCapacity = 2 * capacity + 2;
    if (grownCapacity > INT_MAX)
        grownCapacity = INT_MAX;
    if (grownCapacity < needed)
        grownCapacity = needed;
    m_bytes.reserve(static_cast<size_t>(grownCapacity));
}

ByteBuffer& ByteBuffer::AppendByte(uint8_t b) {
    Reserve(1);
    m_bytes.push_back(b);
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
    m_bytes.insert(m_bytes.end(), p, p + n);
    return *this;
}

ByteBuffer& ByteBuffer::AppendString(const CString& text) {
    const std::string ansi = WideToAnsi(text);
    if (ansi.size() > static_cast<size_t>(INT_MAX))
        throw CMemoryException();
    return AppendBytes(reinterpret_cast<const uint8_t*>(ansi.data()), static_cast<int>(ansi.size()));
}

std::vector<uint8_t> ByteBuffer::CopyBytes() const {
    std::vector<uint8_t> out(m_bytes.size() + 1, 0);
    std::copy(m_bytes.begin(), m_bytes.end(), out.begin());
    return out;
}

CString ByteBuffer::ToString() const {
    const size_t used =
        static_cast<size_t>(std::find(m_bytes.begin(), m_bytes.end(), uint8_t{0}) - m_bytes.begin());
    return platform::AnsiBytesToWide(std::string_view(reinterpret_cast<const char*>(m_bytes.data()), used));
}
