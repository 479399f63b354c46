#include "supporter/WideStringBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Exceptions.h"

namespace {
constexpr int kDefaultCapacity = 1000;
}

WideStringBuilder::WideStringBuilder() : WideStringBuilder(kDefaultCapacity) {}

WideStringBuilder::WideStringBuilder(int capacity)
    : m_buffer(new char16_t[capacity > 0 ? capacity : kDefaultCapacity]),
      m_capacity(capacity > 0 ? capacity : kDefaultCapacity) {}

void WideStringBuilder::Reserve(int64_t extra) {
    const int64_t needed = static_cast<int64_t>(m_length) + extra;
    if (needed <= m_capacity)
        return;
    if (needed + 1 > INT_MAX)
        throw CMemoryException();
    // XML parts are built from thousands of small appends: grow geometrically
    // so that the content is not copied on every one of them.
    const int64_t grownCapacity =
        std::min<int64_t>(std::max<int64_t>(needed + 1, 2 * static_cast<int64_t>(m_capacity)), INT_MAX);
    std::unique_ptr<char16_t[]> grown(new char16_t[static_cast<size_t>(grownCapacity)]);
    if (m_length > 0)
        std::memcpy(grown.get(), m_buffer.get(), static_cast<size_t>(m_length) * sizeof(char16_t));
    m_buffer = std::move(grown);
    m_capacity = static_cast<int>(grownCapacity);
}

void WideStringBuilder::Append(const CString& text) {
    AppendChars(text.GetString(), text.GetLength());
}

void WideStringBuilder::AppendChars(const char16_t* p, int n) {
    if (n <= 0 || p == nullptr)
        return;
    Reserve(n);
    std::memcpy(m_buffer.get() + m_length, p, static_cast<size_t>(n) * sizeof(char16_t));
    m_length += n;
}

void WideStringBuilder::AppendChar(char16_t c) {
    Reserve(1);
    m_buffer[m_length++] = c;
}

CString WideStringBuilder::ToString() const {
    return CString(m_buffer.get(), m_length);
}
