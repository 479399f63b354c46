#pragma once
// The byte stream an RTF file is written through. Everything in the file is
// ASCII: texts are escaped to it (Unicode escapes for the rest), numbers are
// written with std::to_chars, so neither a code page nor the locale plays a
// part. The bytes gather in a buffer that goes to the sink when it is full
// and at Flush; a sink failure throws RtfException with its errno.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

class RtfException {
public:
    RtfException(int err, CString message) : m_err(err), m_message(std::move(message)) {}
    int GetErrno() const { return m_err; }
    const CString& GetMessage() const { return m_message; }

private:
    int m_err;
    CString m_message;
};

// The text as RTF characters: "\tab " for a tab, "\par " for a line feed,
// carriage returns dropped, "\\", "\{", "\}" escaped, printable ASCII as it
// is and every other UTF-16 unit as "\u" with its signed 16-bit value and
// "?" (surrogate pairs stay two escapes, as readers expect).
std::string EscapeRtfText(const CString& text);
// A face name in the font table, escaped by the same rule.
std::string EscapeRtfFontName(const CString& face);
// The picture id as 16 lower-case hexadecimal digits.
std::string FormatBlipUid(uint32_t id);

class RtfOutputStream {
public:
    // The sink takes the bytes and returns 0 or an errno value.
    using Sink = std::function<int(const uint8_t* data, size_t count)>;
    explicit RtfOutputStream(Sink sink);

    // Literal control text.
    void Write(std::string_view text);
    void WriteInt(long long value);
    // A length in report units as twips.
    void WriteTwips(int value) { WriteInt(static_cast<long long>(value) * 20); }
    // The text escaped (EscapeRtfText).
    void WriteText(const CString& text);
    // The bytes as lower-case hexadecimal digits, without separators.
    void WriteHex(const std::vector<uint8_t>& bytes);
    // Hands what is buffered to the sink.
    void Flush();

    uint64_t GetBytesWritten() const { return m_written; }

private:
    void Reserve(size_t count);

    Sink m_sink;
    std::vector<uint8_t> m_buffer;
    uint64_t m_written = 0;
};
