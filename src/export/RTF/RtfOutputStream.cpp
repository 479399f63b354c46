/*
 * Turns texts, numbers and bytes into ASCII and collects them in one fixed-size buffer in front of
 * the sink. Each write makes room first, so bytes reach the sink in the order of the calls. What
 * is still buffered goes out only through Flush, so the last write must be followed by one.
 */
#include "export/RTF/RtfOutputStream.h"

#include <charconv>

#include "platform/HexDigits.h"

namespace {

constexpr size_t kStreamBufferSize = size_t{1} << 16;

void AppendEscaped(std::string& out, char16_t unit) {
    switch (unit) {
    case u'\t':
        // The trailing space ends the control word; without it, letters that follow would be read
        // as part of its name.
        out += "\\tab ";
        return;
    case u'\n':
        out += "\\par ";
        return;
    case u'\r':
        return;
    case u'\\':
        out += "\\\\";
        return;
    case u'{':
        out += "\\{";
        return;
    case u'}':
        out += "\\}";
        return;
    default:
        break;
    }
    if (unit >= 32 && unit <= 126) {
        out += static_cast<char>(unit);
        return;
    }
    // RTF reads the number after \u as a signed 16-bit value.
    char digits[8];
    // U+20AC gives 8364, but U+FF01 (65281) is above 32767 and gives -255.
    const auto result =
        std::to_chars(digits, digits + sizeof digits, static_cast<int>(static_cast<int16_t>(unit)));
    out += "\\u";
    out.append(digits, result.ptr);
    out += '?';
}

} // namespace

std::string EscapeRtfText(const CString& text) {
    std::string out;
    const std::u16string& units = text.Str();
    out.reserve(units.size());
    for (const char16_t unit : units)
        AppendEscaped(out, unit);
    return out;
}

std::string EscapeRtfFontName(const CString& face) {
    return EscapeRtfText(face);
}

std::string FormatBlipUid(uint32_t id) {
    std::string out(16, '0');
    // Digits fill from the right, so 0x1a2b becomes twelve zeros and "1a2b"; a 32-bit id needs
    // eight places at most.
    for (int i = 15; i >= 8 && id != 0; --i, id >>= 4)
        out[static_cast<size_t>(i)] = platform::kLowerHexDigits[id & 0xF];
    return out;
}

RtfOutputStream::RtfOutputStream(Sink sink) : m_sink(std::move(sink)) {
    m_buffer.reserve(kStreamBufferSize);
}

void RtfOutputStream::Reserve(size_t count) {
    if (m_buffer.size() + count > kStreamBufferSize)
        Flush();
}

void RtfOutputStream::Write(std::string_view text) {
    // Too large for the buffer even when empty, so it bypasses it, after a flush that keeps the
    // order.
    if (text.size() > kStreamBufferSize) {
        Flush();
        if (const int err = m_sink(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
            throw RtfException(err, CString("The file could not be written."));
        m_written += text.size();
        return;
    }
    Reserve(text.size());
    m_buffer.insert(m_buffer.end(), text.begin(), text.end());
}

void RtfOutputStream::WriteInt(long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Write(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

void RtfOutputStream::WriteText(const CString& text) {
    Write(EscapeRtfText(text));
}

void RtfOutputStream::WriteHex(const std::vector<uint8_t>& bytes) {
    for (const uint8_t byte : bytes) {
        Reserve(2);
        m_buffer.push_back(static_cast<uint8_t>(platform::kLowerHexDigits[byte >> 4]));
        m_buffer.push_back(static_cast<uint8_t>(platform::kLowerHexDigits[byte & 0xF]));
    }
}

void RtfOutputStream::Flush() {
    if (m_buffer.empty())
        return;
    if (const int err = m_sink(m_buffer.data(), m_buffer.size()))
        throw RtfException(err, CString("The file could not be written."));
    // Counted only once the sink has accepted the bytes; a throw above leaves buffer and count
    // unchanged.
    m_written += m_buffer.size();
    m_buffer.clear();
}
