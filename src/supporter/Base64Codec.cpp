#include "supporter/Base64Codec.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Base64.h"
#include "platform/Exceptions.h"

namespace {

constexpr uint32_t kLineBytes = 57; // 19 groups, 76 characters

bool IsKept(uint8_t c) {
    return c == '=' || platform::Base64Value(c) >= 0;
}

// The kept characters in the block coder's form: every '=' that is not a
// group's padding stands for its table value, 61, which is the character
// '9'; a group cut short at the end loses a '=' in its third place, whose
// bytes it never gave.
std::string CanonicalGroups(const char* text) {
    std::string kept;
    kept.reserve(std::strlen(text));
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p)
        if (IsKept(*p))
            kept.push_back(static_cast<char>(*p));
    const size_t whole = kept.size() / 4 * 4;
    for (size_t i = 0; i < whole; i += 4) {
        char* g = kept.data() + i;
        const bool padTwo = g[3] == '=' && g[2] == '=';
        for (int k = 0; k < 4; ++k) {
            const bool padding = (k == 3 && g[3] == '=') || (k == 2 && padTwo);
            if (g[k] == '=' && !padding)
                g[k] = '9';
        }
    }
    if (kept.size() - whole == 3 && kept.back() == '=')
        kept.pop_back();
    for (size_t i = whole; i < kept.size(); ++i)
        if (kept[i] == '=')
            kept[i] = '9';
    return kept;
}

} // namespace

uint64_t Base64Codec::EncodedSize(uint32_t n) const {
    const uint64_t chars = 4 * ((static_cast<uint64_t>(n) + 2) / 3);
    return chars + 2 * (chars / 76) + 1;
}

uint64_t Base64Codec::AllocEncodeBuffer(uint32_t n, std::vector<uint8_t>& buffer) const {
    const uint64_t size = EncodedSize(n);
    buffer.assign(static_cast<size_t>(size), 0);
    return size;
}

void Base64Codec::Encode(const uint8_t* data, uint32_t n, std::vector<uint8_t>& buffer) const {
    AllocEncodeBuffer(n, buffer);
    if (data == nullptr || n == 0)
        return;
    std::string text;
    text.reserve(buffer.size());
    // A full line always ends with a break, also at the end of the input.
    for (uint32_t i = 0; i < n; i += kLineBytes) {
        const uint32_t now = std::min(kLineBytes, n - i);
        platform::AppendBase64(text, data + i, now);
        if (now == kLineBytes)
            text += "\r\n";
    }
    std::memcpy(buffer.data(), text.data(), text.size());
}

uint32_t Base64Codec::DecodedSize(const char* text) const {
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    uint64_t size = 3 * static_cast<uint64_t>(length / 4);
    if (length >= 2 && text[length - 1] == '=' && text[length - 2] == '=')
        size = size >= 2 ? size - 2 : 0;
    else if (text[length - 1] == '=')
        size = size >= 1 ? size - 1 : 0;
    // More than 4 GiB of output would need a text of over 5 GiB: not a size
    // this codec is used for; refuse it rather than wrap.
    if (size > UINT32_MAX)
        throw CMemoryException();
    return static_cast<uint32_t>(size);
}

uint32_t Base64Codec::AllocDecodeBuffer(const char* text, std::vector<uint8_t>& buffer) const {
    const uint32_t size = DecodedSize(text);
    buffer.assign(size, 0);
    return size;
}

uint32_t Base64Codec::Decode(const char* text, std::vector<uint8_t>& buffer) const {
    const uint32_t room = AllocDecodeBuffer(text, buffer);
    if (room == 0)
        return 0;
    std::vector<uint8_t> bytes;
    platform::AppendBase64Decoded(bytes, CanonicalGroups(text));
    // The room counts every character of the text, so only a text cut short
    // of its padding decodes to more than it.
    const uint32_t written = static_cast<uint32_t>(std::min<size_t>(bytes.size(), room));
    std::memcpy(buffer.data(), bytes.data(), written);
    return written;
}
