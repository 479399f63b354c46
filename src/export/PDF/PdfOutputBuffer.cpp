#include "export/PDF/PdfOutputBuffer.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "export/PDF/PdfStreamBase.h"
#include "platform/CheckedCast.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/HexDigits.h"

namespace {

char* WriteDecimal(char* p, int64_t v) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

} // namespace

PdfOutputBuffer::PdfOutputBuffer(int capacity) {
    if (capacity < 1)
        capacity = 128;
    m_capacity = capacity;
    // Only the terminator needs a value: the rest is written before it is read.
    m_bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity) + 1);
    m_bytes[0] = 0;
}

void PdfOutputBuffer::Grow(int64_t extra) {
    const int64_t newCount = static_cast<int64_t>(m_count) + extra;
    if (newCount >= INT_MAX)
        throw CMemoryException();
    if (newCount < m_capacity)
        return;
    // Growing also when the count reaches the capacity exactly leaves room for the terminator.
    int64_t newCapacity = std::max<int64_t>(2 * static_cast<int64_t>(m_capacity), newCount);
    if (newCapacity >= INT_MAX)
        newCapacity = INT_MAX - 1;
    // Not zero-filled: a page's content grows to megabytes, and every byte
    // past the count is written before it is read (the terminator too).
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(newCapacity) + 1);
    std::memcpy(bytes.get(), m_bytes.get(), static_cast<size_t>(m_count) + 1);
    m_bytes = std::move(bytes);
    m_capacity = static_cast<int>(newCapacity);
}

PdfOutputBuffer& PdfOutputBuffer::AppendBytes(const uint8_t* data, int n) {
    if (n <= 0 || data == nullptr)
        return *this;
    Grow(n);
    std::memmove(m_bytes.get() + m_count, data, static_cast<size_t>(n));
    m_count += n;
    m_bytes[static_cast<size_t>(m_count)] = 0;
    return *this;
}

PdfOutputBuffer& PdfOutputBuffer::AppendByte(uint8_t b) {
    return AppendBytes(&b, 1);
}

PdfOutputBuffer& PdfOutputBuffer::AppendBuffer(const PdfOutputBuffer& other) {
    if (&other == this) {
        std::vector<uint8_t> copy(m_bytes.get(), m_bytes.get() + m_count);
        return AppendBytes(copy.data(), static_cast<int>(copy.size()));
    }
    return AppendBytes(other.Bytes(), other.Size());
}

PdfOutputBuffer& PdfOutputBuffer::AppendText(const CString& text) {
    const int n = text.GetLength();
    if (n == 0)
        return *this;
    Grow(n);
    for (int i = 0; i < n; ++i)
        m_bytes[static_cast<size_t>(m_count + i)] = static_cast<uint8_t>(text.GetAt(i) & 0xFF);
    m_count += n;
    m_bytes[static_cast<size_t>(m_count)] = 0;
    return *this;
}

PdfOutputBuffer& PdfOutputBuffer::AppendAscii(std::string_view text) {
    if (text.size() >= static_cast<size_t>(INT_MAX))
        throw CMemoryException();
    return AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

PdfOutputBuffer& PdfOutputBuffer::AppendHex(uint8_t b) {
    const uint8_t pair[2] = {static_cast<uint8_t>(platform::kLowerHexDigits[b >> 4]),
                             static_cast<uint8_t>(platform::kLowerHexDigits[b & 15])};
    return AppendBytes(pair, 2);
}

PdfOutputBuffer& PdfOutputBuffer::AppendDouble(double d) {
    char text[24];
    const size_t n = FormatNumberChars(d, text);
    return AppendBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(n));
}

std::vector<uint8_t> PdfOutputBuffer::ToByteArray() const {
    if (m_count == 0)
        return {};
    return std::vector<uint8_t>(m_bytes.get(), m_bytes.get() + m_count + 1);
}

CString PdfOutputBuffer::ToText() const {
    const char* start = reinterpret_cast<const char*>(m_bytes.get());
    return platform::AnsiBytesToWide(std::string_view(start, strnlen(start, static_cast<size_t>(m_count))));
}

CString PdfOutputBuffer::ToText(const CString&) const {
    return CString();
}

void PdfOutputBuffer::WriteTo(PdfStreamBase& stream) const {
    stream.Write(m_bytes.get(), m_count);
}

size_t PdfOutputBuffer::FormatNumberChars(double d, char* out) {
    char* p = out;
    if (std::isnan(d) || std::fabs(d) < 0.000015) {
        *p++ = '0';
        return 1;
    }
    double m = d;
    if (d < 0) {
        *p++ = '-';
        m = -d;
    }
    if (m < 1.0) {
        const double rounded = m + 0.000005;
        if (rounded >= 1.0) {
            *p++ = '1';
            return static_cast<size_t>(p - out);
        }
        const int v = platform::SaturatingCast<int>(rounded * 100000.0);
        *p++ = '0';
        *p++ = '.';
        *p++ = static_cast<char>('0' + v / 10000);
        // Each further digit only while some lower digit is not zero.
        for (int unit = 1000, rest = 10000; unit >= 1; unit /= 10, rest /= 10) {
            if (v % rest == 0)
                break;
            *p++ = static_cast<char>('0' + (v / unit) % 10);
        }
        return static_cast<size_t>(p - out);
    }
    if (m <= 32767.0) {
        const int v = platform::SaturatingCast<int>((m + 0.005) * 100.0);
        p = WriteDecimal(p, v / 100);
        const int fraction = v % 100;
        if (fraction != 0) {
            *p++ = '.';
            *p++ = static_cast<char>('0' + fraction / 10);
            if (fraction % 10 != 0)
                *p++ = static_cast<char>('0' + fraction % 10);
        }
        return static_cast<size_t>(p - out);
    }
    // Beyond what a 32-bit reader takes, the value is held at the largest integer.
    const double rounded = m + 0.5;
    const int64_t v = rounded >= 2147483647.0 ? INT_MAX : static_cast<int64_t>(rounded);
    p = WriteDecimal(p, v);
    return static_cast<size_t>(p - out);
}

float PdfOutputBuffer::WrittenValue(double d) {
    // The branches of FormatNumberChars. The digits written are a whole
    // number of hundred-thousandths or hundredths; dividing in double and
    // then rounding to float gives the float nearest to them, as reading
    // the characters does: a float's halfway points are never that close
    // to such a fraction.
    if (std::isnan(d) || std::fabs(d) < 0.000015)
        return 0;
    const double m = std::fabs(d);
    double value = 0;
    if (m < 1.0) {
        const double rounded = m + 0.000005;
        value = rounded >= 1.0 ? 1.0 : platform::SaturatingCast<int>(rounded * 100000.0) / 100000.0;
    } else if (m <= 32767.0) {
        value = platform::SaturatingCast<int>((m + 0.005) * 100.0) / 100.0;
    } else {
        const double rounded = m + 0.5;
        value = rounded >= 2147483647.0 ? static_cast<double>(INT_MAX)
                                        : static_cast<double>(static_cast<int64_t>(rounded));
    }
    return static_cast<float>(d < 0 ? -value : value);
}

CString PdfOutputBuffer::FormatNumber(double d, PdfOutputBuffer* buffer) {
    char text[24];
    const size_t n = FormatNumberChars(d, text);
    if (buffer != nullptr) {
        buffer->AppendBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(n));
        return CString();
    }
    return CString(std::string(text, n).c_str());
}
