/*
 * Unpacks text that was deflated and then written in plain characters. Either decoder first
 * rebuilds the raw bytes, one from backslash escapes and the other from hex pairs that spell
 * Base64, and then hands them to InflateToText, which inflates them and widens the result from the
 * ANSI code page. An empty argument counts as decoded. For other input the value of ok comes from
 * InflateToText, so the decoders themselves report no broken escape or digit.
 */
#include "host/ArgumentDecoding.h"

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "supporter/Compression.h"

namespace {

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

CString InflateToText(const uint8_t* bytes, int count, bool* ok) {
    // Set before the checks so that each early return reports failure; it turns true once there is
    // at least one inflated byte.
    if (ok)
        *ok = false;
    if (!bytes || count <= 0)
        return CString();
    int length = 0;
    std::vector<uint8_t> out = InflateBuffer(bytes, count, length);
    if (length <= 0 || static_cast<size_t>(length) > out.size())
        return CString();
    if (ok)
        *ok = true;
    return platform::AnsiBytesToWide(
        std::string_view(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length)));
}

CString DecodeEscapedDeflate(const CString& text, bool* ok) {
    if (ok)
        *ok = text.IsEmpty();
    const int n = text.GetLength();
    if (n == 0)
        return CString();
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c != u'\\') {
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            continue;
        }
        if (i + 1 >= n) {
            bytes.push_back(0); // a backslash at the very end
            break;
        }
        char16_t e = text[++i];
        switch (e) {
        case u'u': {
            // Up to four characters; a "\u" cut short by the end of the text
            // uses what there is.
            unsigned value = 0;
            for (int k = 0; k < 4 && i + 1 < n; ++k) {
                int d = HexDigitValue(text[++i]);
                if (d >= 0)
                    value = value * 16 + static_cast<unsigned>(d);
            }
            bytes.push_back(static_cast<uint8_t>(value & 0xFF));
            break;
        }
        case u't':
            bytes.push_back(9);
            break;
        case u'r':
            bytes.push_back(13);
            break;
        case u'n':
            bytes.push_back(10);
            break;
        case u'f':
            bytes.push_back(12);
            break;
        case u'e':
            bytes.push_back(0);
            break;
        default:
            bytes.push_back(static_cast<uint8_t>(e & 0xFF));
            break;
        }
    }
    return InflateToText(bytes.data(), static_cast<int>(bytes.size()), ok);
}

CString DecodeHexBase64Deflate(const CString& text, bool* ok) {
    if (ok)
        *ok = text.IsEmpty();
    const int n = text.GetLength();
    if (n == 0)
        return CString();
    // Hex pairs, each read like strtol with base 16: leading digits only.
    std::string base64;
    // An odd last character has no partner and is left out.
    for (int i = 0; i + 1 < n; i += 2) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            int d = HexDigitValue(text[i + k]);
            if (d < 0)
                break;
            value = value * 16 + static_cast<unsigned>(d);
        }
        // A pair whose first character is no hex digit also comes to 0 and ends the text, while
        // "4G" reads as 4.
        if (value == 0)
            break; // the Base64 text ends at the first 0 byte
        base64.push_back(static_cast<char>(value));
    }
    // The Base64 characters are ASCII in every ANSI code page; anything else
    // ends the text as a stray character would.
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int filled = 0;
    for (char c : base64) {
        int v = Base64Value(c);
        if (v < 0)
            break;
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++filled == 4) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    // Two left-over characters hold 12 bits, enough for one byte, and three hold 18, enough for
    // two; a single one has 6 bits and is dropped. "TQ==" stops at the '=' with 19 and 16 in the
    // group, which is 1232, and 1232 >> 4 is 77, the letter M.
    if (filled == 2) {
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    } else if (filled == 3) {
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    }
    return InflateToText(bytes.data(), static_cast<int>(bytes.size()), ok);
}
