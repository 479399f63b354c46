#include "supporter/Base64Codec.h"

#include <array>
#include <cstring>

#include "platform/Exceptions.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGroupsPerLine = 19; // 76 characters

// Alphabet characters map to their values, '=' to 61 (it keeps that value
// where it is not padding), everything else to 0.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    table['='] = 61;
    return table;
}
constexpr std::array<uint8_t, 256> kDecodeTable = MakeDecodeTable();

bool IsKept(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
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
    uint8_t* out = buffer.data();
    uint32_t i = 0;
    int groupsOnLine = 0;
    for (; n - i >= 3; i += 3) {
        const uint32_t v =
            (static_cast<uint32_t>(data[i]) << 16) | (static_cast<uint32_t>(data[i + 1]) << 8) | data[i + 2];
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 18) & 0x3F]);
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 12) & 0x3F]);
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 6) & 0x3F]);
        *out++ = static_cast<uint8_t>(kAlphabet[v & 0x3F]);
        // A full line always ends with a break, also at the end of the input.
        if (++groupsOnLine == kGroupsPerLine) {
            *out++ = '\r';
            *out++ = '\n';
            groupsOnLine = 0;
        }
    }
    const uint32_t rest = n - i;
    if (rest == 2) {
        const uint32_t v = (static_cast<uint32_t>(data[i]) << 16) | (static_cast<uint32_t>(data[i + 1]) << 8);
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 18) & 0x3F]);
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 12) & 0x3F]);
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 6) & 0x3F]);
        *out++ = '=';
    } else if (rest == 1) {
        const uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 18) & 0x3F]);
        *out++ = static_cast<uint8_t>(kAlphabet[(v >> 12) & 0x3F]);
        *out++ = '=';
        *out++ = '=';
    }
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
    uint32_t written = 0;
    auto put = [&](uint32_t byte) {
        if (written < room)
            buffer[written++] = static_cast<uint8_t>(byte);
    };
    uint8_t group[4];
    int kept = 0;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p != 0 && written < room; ++p) {
        if (!IsKept(*p))
            continue;
        group[kept++] = *p;
        if (kept < 4)
            continue;
        kept = 0;
        const uint32_t a = kDecodeTable[group[0]];
        const uint32_t b = kDecodeTable[group[1]];
        const uint32_t c = kDecodeTable[group[2]];
        const uint32_t d = kDecodeTable[group[3]];
        if (group[3] == '=') {
            put((a << 2) | (b >> 4));
            if (group[2] != '=')
                put(((b & 0x0F) << 4) | (c >> 2));
        } else {
            put((a << 2) | (b >> 4));
            put(((b & 0x0F) << 4) | (c >> 2));
            put(((c & 0x03) << 6) | d);
        }
    }
    // A text cut short: two or three characters still give their whole bytes.
    if (kept >= 2 && written < room) {
        const uint32_t a = kDecodeTable[group[0]];
        const uint32_t b = kDecodeTable[group[1]];
        put((a << 2) | (b >> 4));
        if (kept == 3 && group[2] != '=')
            put(((b & 0x0F) << 4) | (kDecodeTable[group[2]] >> 2));
    }
    return written;
}
