#include "supporter/StrUtil.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/Base64.h"
#include "platform/Exceptions.h"
#include "platform/HexDigits.h"
#include "supporter/TextEncoding.h"

namespace {

bool IsCSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The four characters after "\u" at `pos` (fewer at the end of the text when
// exactly three are left); characters that are not hex digits are passed
// over without changing the value. Moves `pos` past what it read.
char16_t ReadEscapedUnit(const char16_t* text, int length, int& pos) {
    if (length - pos < 3)
        throw COleException(E_INVALIDARG);
    const int end = pos + 4 <= length ? pos + 4 : length;
    unsigned value = 0;
    for (; pos < end; ++pos) {
        const int digit = platform::HexDigitValue(text[pos]);
        if (digit >= 0)
            value = (value << 4) | static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(value);
}

void AppendHex4(CString& out, unsigned value) {
    out += u'\\';
    out += u'u';
    out += static_cast<char16_t>(platform::kUpperHexDigits[(value >> 12) & 0xF]);
    out += static_cast<char16_t>(platform::kUpperHexDigits[(value >> 8) & 0xF]);
    out += static_cast<char16_t>(platform::kUpperHexDigits[(value >> 4) & 0xF]);
    out += static_cast<char16_t>(platform::kUpperHexDigits[value & 0xF]);
}

// strtol in base 16 over a range of UTF-16 units, clamped to 32 bits.
int ReadHex(const char16_t* p, const char16_t* end) {
    while (p < end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    if (end - p >= 3 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && platform::HexDigitValue(p[2]) >= 0)
        p += 2;
    int64_t value = 0;
    bool overflow = false;
    for (; p < end; ++p) {
        const int digit = platform::HexDigitValue(*p);
        if (digit < 0)
            break;
        if (!overflow) {
            value = value * 16 + digit;
            if (value > static_cast<int64_t>(INT_MAX) + 1)
                overflow = true;
        }
    }
    if (negative) {
        if (overflow || value > static_cast<int64_t>(INT_MAX) + 1)
            return INT_MIN;
        return static_cast<int>(-value);
    }
    if (overflow || value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace

CString Base64EncodeBytes(const uint8_t* bytes, int count) {
    if (bytes == nullptr || count <= 0)
        return CString();
    std::string text;
    platform::AppendBase64(text, bytes, static_cast<size_t>(count));
    return CString(std::u16string(text.begin(), text.end()));
}

CString Base64EncodeUtf8(const CString& text) {
    int count = 0;
    const std::vector<uint8_t> bytes = ToUtf8Bytes(text, count);
    return Base64EncodeBytes(bytes.data(), count);
}

std::vector<uint8_t> Base64DecodeBytes(const CString& text, int& count) {
    // The text ends at the first '=' or other character outside the
    // alphabet. Only ASCII letters and digits count: every byte of a
    // non-ASCII character in the ANSI code page is above 0x7F, which is
    // never a letter or digit for the C library's classification in its
    // default locale.
    const char16_t* p = text.GetString();
    const int length = text.GetLength();
    std::string kept;
    kept.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length && platform::Base64Value(p[i]) >= 0; ++i)
        kept.push_back(static_cast<char>(p[i]));
    std::vector<uint8_t> out;
    out.reserve(kept.size() / 4 * 3 + 3);
    platform::AppendBase64Decoded(out, kept);
    count = static_cast<int>(out.size());
    out.push_back(0);
    return out;
}

CString Base64Decode(const CString& text) {
    int count = 0;
    const std::vector<uint8_t> bytes = Base64DecodeBytes(text, count);
    return Utf8ToWide(reinterpret_cast<const char*>(bytes.data()));
}

CString EscapeText(const CString& text, bool escapeSpace) {
    const char16_t* p = text.GetString();
    const int length = text.GetLength();
    CString out;
    out.Str().reserve(static_cast<size_t>(length) + 16);
    for (int i = 0; i < length; ++i) {
        const char16_t c = p[i];
        switch (c) {
        case u'\t':
            out += u"\\t";
            continue;
        case u'\n':
            out += u"\\n";
            continue;
        case u'\f':
            out += u"\\f";
            continue;
        case u'\r':
            out += u"\\r";
            continue;
        case u' ':
            if (i == 0 || escapeSpace)
                out += u'\\';
            out += u' ';
            continue;
        case u'\\':
            out += u"\\\\";
            continue;
        default:
            break;
        }
        if (c >= 32 && c <= 126) {
            if (c == u'=' || c == u':' || c == u'#' || c == u'!')
                out += u'\\';
            out += c;
        } else {
            AppendHex4(out, c);
        }
    }
    return out;
}

CString UnescapeText(const CString& text) {
    const char16_t* p = text.GetString();
    const int length = text.GetLength();
    std::u16string out;
    out.reserve(static_cast<size_t>(length));
    int i = 0;
    while (i < length) {
        const char16_t c = p[i++];
        if (c != u'\\') {
            out.push_back(c);
            continue;
        }
        if (i >= length)
            break; // a trailing backslash is dropped
        const char16_t next = p[i++];
        switch (next) {
        case u't':
            out.push_back(u'\t');
            break;
        case u'r':
            out.push_back(u'\r');
            break;
        case u'n':
            out.push_back(u'\n');
            break;
        case u'f':
            out.push_back(u'\f');
            break;
        case u'u':
            out.push_back(ReadEscapedUnit(p, length, i));
            break;
        default:
            out.push_back(next);
            break;
        }
    }
    return CString(std::move(out));
}

CString EscapeBinaryText(const uint8_t* bytes, int count) {
    CString out;
    if (bytes == nullptr || count <= 0)
        return out;
    out.Str().reserve(static_cast<size_t>(count) + 16);
    for (int i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        switch (b) {
        case 0:
            out += u"\\e";
            continue;
        case '\t':
            out += u"\\t";
            continue;
        case '\n':
            out += u"\\n";
            continue;
        case '\f':
            out += u"\\f";
            continue;
        case '\r':
            out += u"\\r";
            continue;
        case ' ':
            out += u"\\ ";
            continue;
        case '\\':
            out += u"\\\\";
            continue;
        default:
            break;
        }
        if (b >= 33 && b <= 126) {
            if (b == '!' || b == '#' || b == ':' || b == '=')
                out += u'\\';
            out += static_cast<char16_t>(b);
        } else {
            AppendHex4(out, b);
        }
    }
    return out;
}

std::vector<uint8_t> UnescapeBinaryText(const CString& text, int& count) {
    const char16_t* p = text.GetString();
    const int length = text.GetLength();
    if (length == 0)
        return {};
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(length) + 1);
    int i = 0;
    while (i < length) {
        const char16_t c = p[i++];
        if (c != u'\\') {
            out.push_back(static_cast<uint8_t>(c & 0xFF));
            continue;
        }
        // A backslash at the very end pairs with the end of the text.
        const char16_t next = i < length ? p[i++] : u'\0';
        switch (next) {
        case u'e':
            out.push_back(0);
            break;
        case u'f':
            out.push_back(12);
            break;
        case u'n':
            out.push_back(10);
            break;
        case u'r':
            out.push_back(13);
            break;
        case u't':
            out.push_back(9);
            break;
        case u'u':
            out.push_back(static_cast<uint8_t>(ReadEscapedUnit(p, length, i) & 0xFF));
            break;
        default:
            out.push_back(static_cast<uint8_t>(next & 0xFF));
            break;
        }
    }
    // The bytes end in one zero byte, which the int count includes.
    if (out.size() >= static_cast<size_t>(INT_MAX))
        throw CMemoryException();
    out.push_back(0);
    count = static_cast<int>(out.size());
    return out;
}

int HexToInt(const CString& text) {
    const char16_t* p = text.GetString();
    return ReadHex(p, p + text.GetLength());
}

std::vector<uint8_t> HexToBytes(const CString& text) {
    const char16_t* p = text.GetString();
    const int pairs = text.GetLength() / 2;
    std::vector<uint8_t> out(static_cast<size_t>(pairs));
    for (int i = 0; i < pairs; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(ReadHex(p + 2 * i, p + 2 * i + 2) & 0xFF);
    return out;
}

std::string EscapeUrlPathSegment(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += platform::kUpperHexDigits[c >> 4];
            out += platform::kUpperHexDigits[c & 0xF];
        }
    }
    return out;
}
