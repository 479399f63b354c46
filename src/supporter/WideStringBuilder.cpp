#include "supporter/WideStringBuilder.h"

#include <algorithm>
#include <climits>

#include "platform/Exceptions.h"

namespace {
constexpr int kDefaultCapacity = 1000;
}

WideStringBuilder::WideStringBuilder() : WideStringBuilder(kDefaultCapacity) {}

WideStringBuilder::WideStringBuilder(int capacity) {
    m_text.reserve(static_cast<size_t>(capacity > 0 ? capacity : kDefaultCapacity));
}

void WideStringBuilder::Reserve(int64_t extra) {
    const int64_t capacity = static_cast<int64_t>(m_text.capacity());
    const int64_t needed = static_cast<int64_t>(m_text.size()) + extra;
    if (needed <= capacity)
        return;
    if (needed + 1 > INT_MAX)
        throw CMemoryException();
    // XML parts are built from thousands of small appends: grow geometrically
    // so that the content is not copied on every one of them.
    const int64_t grownCapacity = std::min<int64_t>(std::max<int64_t>(needed + 1, 2 * capacity), INT_MAX);
    m_text.reserve(static_cast<size_t>(grownCapacity));
}

void WideStringBuilder::Append(const CString& text) {
    AppendChars(text.GetString(), text.GetLength());
}

void WideStringBuilder::AppendChars(const char16_t* p, int n) {
    if (n <= 0 || p == nullptr)
        return;
    Reserve(n);
    m_text.insert(m_text.end(), p, p + n);
}

void WideStringBuilder::AppendChar(char16_t c) {
    Reserve(1);
    m_text.push_back(c);
}

CString WideStringBuilder::ToString() const {
    return CString(std::u16string_view(m_text.data(), m_text.size()));
}
