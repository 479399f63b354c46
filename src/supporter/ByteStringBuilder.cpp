#include "supporter/ByteStringBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Exceptions.h"

namespace {
constexpr int kDefaultCapacity = 1000;
}

ByteStringBuilder::ByteStringBuilder() : ByteStringBuilder(kDefaultCapacity) {}

ByteStringBuilder::ByteStringBuilder(int capacity)
    : m_buffer(new uint8_t[capacity > 0 ? capacity : kDefaultCapacity]),
      m_capacity(capacity > 0 ? capacity : kDefaultCapacity) {}

void ByteStringBuilder::Reserve(int64_t extra) {
    const int64_t needed = static_cast<int64_t>(m_length) + extra;
    if (needed <= m_capacity)
        return;
    // One below the 32-bit limit, so that Detach's count (content + 1) fits.
    if (needed > INT_MAX - 1)
        throw CMemoryException();
    // Response bodies and work files arrive in many small pieces: growing to
    // the exact size would copy the whole content on every append.
    const int64_t grownCapacity =
        std::min<int64_t>(std::max<int64_t>(needed, 2 * static_cast<int64_t>(m_capacity)), INT_MAX - 1);
    std::unique_ptr<uint8_t[]> grown(new uint8_t[static_cast<size_t>(grownCapacity)]);
    if (m_length > 0)
        std::memcpy(grown.get(), m_buffer.get(), static_cast<size_t>(m_length));
    m_buffer = std::move(grown);
    m_capacity = static_cast<int>(grownCapacity);
}

void ByteStringBuilder::AppendByte(uint8_t b) {
    Reserve(1);
    m_buffer[m_length++] = b;
}

void ByteStringBuilder::AppendBytes(const uint8_t* p, int n) {
    if (n <= 0 || p == nullptr)
        return;
    Reserve(n);
    std::memcpy(m_buffer.get() + m_length, p, static_cast<size_t>(n));
    m_length += n;
}

void ByteStringBuilder::AppendLowBytes(const CString& text) {
    const int n = text.GetLength();
    if (n == 0)
        return;
    Reserve(n);
    const char16_t* units = text.GetString();
    for (int i = 0; i < n; ++i)
        m_buffer[m_length + i] = static_cast<uint8_t>(units[i] & 0xFF);
    m_length += n;
}

std::vector<uint8_t> ByteStringBuilder::Detach(int& length) const {
    std::vector<uint8_t> out(static_cast<size_t>(m_length) + 1, 0);
    if (m_length > 0)
        std::memcpy(out.data(), m_buffer.get(), static_cast<size_t>(m_length));
    length = m_length + 1;
    return out;
}
