#include "supporter/TextEncoding.h"

#include <cstring>
#include <span>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/UnicodeText.h"

std::string WideToAnsi(const CString& text) {
    return platform::WideToAnsiBytes(text.View());
}

std::string WideToAnsi(const CString& text, int& size) {
    std::string bytes = WideToAnsi(text);
    size = static_cast<int>(bytes.size()) + 1;
    return bytes;
}

std::string WideToUtf8(const CString& text) {
    return text.ToUtf8();
}

std::string WideToUtf8(const CString& text, int& size) {
    std::string bytes = text.ToUtf8();
    size = static_cast<int>(bytes.size()) + 1;
    return bytes;
}

std::vector<uint8_t> ToUtf8Bytes(const CString& text, int& count) {
    const std::string bytes = text.ToUtf8();
    count = static_cast<int>(bytes.size());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

CString Utf8ToWide(const char* utf8) {
    if (utf8 == nullptr)
        return CString();
    return CString::FromUtf8(std::string_view(utf8));
}

CString Utf8ToWide(std::string_view utf8) {
    const size_t zero = utf8.find('\0');
    if (zero != std::string_view::npos)
        utf8 = utf8.substr(0, zero);
    return CString::FromUtf8(utf8);
}

CString BytesToString(const uint8_t* bytes, int count, int encoding) {
    if (bytes == nullptr || count <= 0)
        return CString();
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(count));
    const size_t used =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : static_cast<size_t>(count);
    std::string_view view(reinterpret_cast<const char*>(bytes), used);
    if (encoding == static_cast<int>(TextEncodingCode::Utf8))
        return CString::FromUtf8(view);
    return platform::AnsiBytesToWide(view);
}

CString BytesToStringDetect(const uint8_t* bytes, int count) {
    return BytesToString(bytes, count, DetectTextEncoding(bytes, count));
}

int DetectTextEncoding(const uint8_t* bytes, int length) {
    if (bytes == nullptr || length <= 0)
        return static_cast<int>(TextEncodingCode::Ansi);
    // Byte-order marks count only when text follows them.
    if (length > 3) {
        if (bytes[0] == 0xFF && bytes[1] == 0xFE)
            return static_cast<int>(TextEncodingCode::Utf16LE);
        if (bytes[0] == 0xFE && bytes[1] == 0xFF)
            return static_cast<int>(TextEncodingCode::Utf16BE);
        if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            return static_cast<int>(TextEncodingCode::Utf8);
    }
    return static_cast<int>(IsUtf8Text(bytes, length) ? TextEncodingCode::Utf8 : TextEncodingCode::Ansi);
}

bool IsUtf8Text(const uint8_t* bytes, int length) {
    if (bytes == nullptr || length <= 0)
        return false;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return true;
    // Encoded surrogates are not UTF-8 either: a text that holds them would
    // decode to U+FFFD in their place, where its code page may read it.
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    if (platform::FindInvalidUtf8(text) != std::string_view::npos)
        return false;
    // Plain ASCII is ANSI text: only a text with other bytes is UTF-8.
    for (const uint8_t b : std::span(bytes, static_cast<size_t>(length)))
        if (b >= 0x80)
            return true;
    return false;
}
