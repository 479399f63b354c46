#include "supporter/TextEncoding.h"

#include <cstring>

#include "platform/CodePage.h"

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
    bool multiByte = false;
    int i = 0;
    while (i < length) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        uint32_t low;
        uint32_t high;
        if (lead >= 0xC0 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
            low = 0x80;
            high = 0x7FF;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // Surrogate code points are accepted: some writers encode each
            // half of a pair on its own.
            extra = 2;
            cp = lead & 0x0F;
            low = 0x800;
            high = 0xFFFF;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            extra = 3;
            cp = lead & 0x07;
            low = 0x10000;
            high = 0x10FFFF;
        } else {
            return false;
        }
        if (extra >= length - i)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < low || cp > high)
            return false;
        multiByte = true;
        i += extra + 1;
    }
    return multiByte;
}
