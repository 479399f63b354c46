#include "supporter/XmlText.h"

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
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = platform::CombineSurrogates(c, text[i + 1]);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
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
            if (c >= 0x10000) {
                out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(c));
            }
        }
    });
    return CString(std::move(out));
}

XmlText& XmlText::Text(std::u16string_view text) {
    // Escaped and encoded straight into the buffer: every shared string
    // passes here.
    std::string& out = m_text;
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
    ForEachXmlCharacter(text, [&out](char32_t c) {
        switch (c) {
        case U'"':
            out += "&quot;";
            return;
        case U'&':
            out += "&amp;";
            return;
        case U'<':
            out += "&lt;";
            return;
        case U'>':
            out += "&gt;";
            return;
        default:
            break;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            out.append(bytes, 2);
        } else if (c < 0x10000) {
            const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)),
                                  static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                  static_cast<char>(0x80 | (c & 0x3F))};
            out.append(bytes, 3);
        } else {
            const char bytes[] = {
                static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
            out.append(bytes, 4);
        }
    });
    return *this;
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
