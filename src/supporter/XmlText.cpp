#include "supporter/XmlText.h"

#include <algorithm>
#include <charconv>

#include "platform/UnicodeText.h"
#include "platform/ZipArchive.h"

namespace {

bool IsXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls `emit` with each character XML allows, whole (surrogate pairs
// joined); a lone surrogate becomes U+FFFD, as in every other XML part we
// write, and the characters XML forbids are dropped.
template <class Emit> void ForEachXmlCharacter(std::u16string_view text, Emit&& emit) {
    for (size_t i = 0; i < text.size(); ++i) {
        size_t units = 1;
        char32_t c = platform::CodePointAt(text, i, units);
        i += units - 1;
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (IsXmlCharacter(c))
            emit(c);
    }
}

} // namespace

CString EscapeXml(const CString& text) {
    std::u16string out;
    out.reserve(text.View().size());
    ForEachXmlCharacter(text.View(), [&](char32_t c) {
        switch (c) {
        case U'"':
            out += u"&quot;";
            break;
        case U'&':
            out += u"&amp;";
            break;
        case U'<':
            out += u"&lt;";
            break;
        case U'>':
            out += u"&gt;";
            break;
        default:
            platform::AppendCodePoint(out, c);
        }
    });
    return CString(std::move(out));
}

namespace {

// A character of a UTF-16 text as XML 1.0 has it, in UTF-8 at `at`: the
// four characters markup reads escaped, the characters XML forbids dropped,
// an unpaired surrogate as U+FFFD; `i` moves past a surrogate pair. Returns
// the end of what was written (at most six bytes).
char* PutXmlCharacter(char* at, std::u16string_view text, size_t& i) {
    const char32_t c = text[i];
    if (c < 0x80) {
        switch (c) {
        case u'"':
            return std::copy_n("&quot;", 6, at);
        case u'&':
            return std::copy_n("&amp;", 5, at);
        case u'<':
            return std::copy_n("&lt;", 4, at);
        case u'>':
            return std::copy_n("&gt;", 4, at);
        case u'\t':
        case u'\n':
        case u'\r':
            break;
        default:
            if (c < 0x20)
                return at;
            break;
        }
        *at = static_cast<char>(c);
        return at + 1;
    }
    if (c < 0x800) {
        at[0] = static_cast<char>(0xC0 | (c >> 6));
        at[1] = static_cast<char>(0x80 | (c & 0x3F));
        return at + 2;
    }
    char32_t code = c;
    if (c >= 0xD800 && c <= 0xDFFF) {
        size_t units = 1;
        code = platform::CodePointAt(text, i, units);
        if (units == 2) {
            ++i;
            at[0] = static_cast<char>(0xF0 | (code >> 18));
            at[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            at[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            at[3] = static_cast<char>(0x80 | (code & 0x3F));
            return at + 4;
        }
        code = 0xFFFD;
    } else if (c >= 0xFFFE) {
        return at;
    }
    at[0] = static_cast<char>(0xE0 | (code >> 12));
    at[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    at[2] = static_cast<char>(0x80 | (code & 0x3F));
    return at + 3;
}

} // namespace

void XmlText::AppendEscaped(std::string& out, std::u16string_view text) {
    // Escaped and encoded straight into the buffer: every shared string and
    // every slide cell's text passes here.
    // Most texts start with, or are wholly, printable ASCII that needs no
    // escape (every style name does): that run is copied a character to a
    // byte, and only what follows it takes the general way.
    size_t plain = 0;
    while (plain < text.size()) {
        const char16_t c = text[plain];
        if (c < 0x20 || c >= 0x7F || c == u'"' || c == u'&' || c == u'<' || c == u'>')
            break;
        ++plain;
    }
    if (plain != 0) {
        const size_t at = out.size();
        out.resize(at + plain);
        for (size_t i = 0; i < plain; ++i)
            out[at + i] = static_cast<char>(text[i]);
        text.remove_prefix(plain);
    }
    if (text.empty())
        return;
    // Six bytes at most for each UTF-16 unit ("&quot;"); the rest is cut off
    // again after.
    const size_t start = out.size();
    out.resize(start + text.size() * 6);
    char* const begin = out.data() + start;
    char* at = begin;
    for (size_t i = 0; i < text.size(); ++i)
        at = PutXmlCharacter(at, text, i);
    out.resize(start + static_cast<size_t>(at - begin));
}

XmlText& XmlText::Int(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, result.ptr);
    return *this;
}

XmlText& XmlText::Fixed(double value, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        m_text.append(buffer, result.ptr);
    else
        m_text += "0";
    return *this;
}

XmlText& XmlText::Number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, result.ptr);
    return *this;
}

bool XmlText::Flush(CString& error) {
    if (!m_out)
        return true;
    const bool written = m_out->Write(m_text.data(), m_text.size(), error);
    m_text.clear();
    return written;
}
