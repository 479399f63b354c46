#include "supporter/ByteStringBuilder.h"

#include <algorithm>
#include <climits>

#include "platform/Exceptions.h"

namespace {
constexpr int kDefaultCapacity = 1000;
}

ByteStringBuilder::ByteStringBuilder() : ByteStringBuilder(kDefaultCapacity) {}

ByteStringBuilder::ByteStringBuilder(int capacity) {
    m_bytes.reserve(static_cast<size_t>(capacity > 0 ? capacity : kDefaultCapacity));
}

void ByteStringBuilder::Reserve(int64_t extra) {
    const int64_t capacity = static_cast<int64_t>(m_bytes.capacity());
    const int64_t needed = static_cast<int64_t>(m_bytes.size()) + extra;
    if (needed <= capacity)
        return;
    // One below the 32-bit limit, so that Detach's count (content + 1) fits.
    if (needed > INT_MAX - 1)
        throw CMemoryException();
    // Response bodies and work files arrive in many small pieces: growing to
    // the exact size would copy the whole content on every append.
    const int64_t grownCapacity = std::min<int64_t>(std::max<int64_t>(needed, 2 * capacity), INT_MAX - 1);
    m_bytes.reserve(static_cast<size_t>(grownCapacity));
}

void ByteStringBuilder::AppendByte(uint8_t b) {
    Reserve(1);
    m_bytes.push_back(b);
}

void ByteStringBuilder::AppendBytes(const uint8_t* p, int n) {
    if (n <= 0 || p == nullptr)
        return;
    Reserve(n);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

void ByteStringBuilder::AppendLowBytes(const CString& text) {
    const int n = text.GetLength();
    if (n == 0)
        return;
    Reserve(n);
    const char16_t* units = text.GetString();
    for (int i = 0; i < n; ++i)
        m_bytes.push_back(static_cast<uint8_t>(units[i] & 0xFF));
}

std::vector<uint8_t> ByteStringBuilder::Detach(int& length) const {
    std::vector<uint8_t> out(m_bytes.size() + 1, 0);
    std::copy(m_bytes.begin(), m_bytes.end(), out.begin());
    length = GetLength() + 1;
    return out;
}
