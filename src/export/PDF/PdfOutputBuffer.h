#pragma once
// The growable byte buffer in which content streams and serialised objects
// are assembled, with the compact number form used for every number the
// library writes. Numbers never depend on the process locale.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/CString.h"

class PdfStreamBase;

class PdfOutputBuffer {
public:
    // A capacity below 1 becomes 128.
    explicit PdfOutputBuffer(int capacity = 128);
    PdfOutputBuffer(const PdfOutputBuffer&) = delete;
    PdfOutputBuffer& operator=(const PdfOutputBuffer&) = delete;

    int Size() const { return m_count; }
    int Capacity() const { return m_capacity; }
    // Valid until the next append that grows the buffer; the byte after the
    // content is always 0.
    const uint8_t* Bytes() const { return m_bytes.get(); }
    // Keeps the storage.
    void Reset() {
        m_count = 0;
        m_bytes[0] = 0;
    }

    // The content and a terminating 0; empty when the buffer is empty.
    std::vector<uint8_t> ToByteArray() const;
    // The content up to its first zero byte, read in the ANSI code page.
    CString ToText() const;
    // The encoding is not used: always the empty text.
    CString ToText(const CString& encoding) const;
    void WriteTo(PdfStreamBase& stream) const;

    PdfOutputBuffer& AppendByte(uint8_t b);
    PdfOutputBuffer& AppendByte(char b) { return AppendByte(static_cast<uint8_t>(b)); }
    // Nothing for n <= 0.
    PdfOutputBuffer& AppendBytes(const uint8_t* data, int n);
    PdfOutputBuffer& AppendBuffer(const PdfOutputBuffer& other);
    // The low eight bits of every UTF-16 unit.
    PdfOutputBuffer& AppendText(const CString& text);
    // Operator and syntax text of the library's own (ASCII).
    PdfOutputBuffer& AppendAscii(std::string_view text);
    // Two lower-case hexadecimal digits, high nibble first.
    PdfOutputBuffer& AppendHex(uint8_t b);
    PdfOutputBuffer& AppendDouble(double d);
    PdfOutputBuffer& AppendFloat(float f) { return AppendDouble(static_cast<double>(f)); }
    PdfOutputBuffer& AppendInt(int i) { return AppendDouble(static_cast<double>(i)); }

    // With a buffer the number is appended and the empty text returned;
    // without one the text is returned. Both give the same characters.
    static CString FormatNumber(double d, PdfOutputBuffer* buffer = nullptr);
    static CString FormatNumberText(double d) { return FormatNumber(d, nullptr); }
    // The number's characters into out (room for 16); returns their count.
    static size_t FormatNumberChars(double d, char* out);
    // The float a reader takes from the characters FormatNumberChars writes
    // for the number, found without writing them.
    static float WrittenValue(double d);

private:
    void Grow(int64_t extra);

    int m_count = 0;
    std::unique_ptr<uint8_t[]> m_bytes;
    int m_capacity = 0;
};
