#include "platform/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace platform {

namespace {

// Whole groups per call, so that no count passed to libcrypto nears INT_MAX.
constexpr size_t kChunkBytes = size_t{3} << 24;
constexpr size_t kChunkChars = kChunkBytes / 3 * 4;

// EVP_DecodeBlock reads '=' as a zero value and always gives three bytes a
// group, so the padding is counted here: the bytes a group of four really
// holds.
int GroupBytes(const char* group) {
    if (group[3] != '=')
        return 3;
    return group[2] == '=' ? 1 : 2;
}

bool ValidGroup(const char* group) {
    if (Base64Value(static_cast<unsigned char>(group[0])) < 0 ||
        Base64Value(static_cast<unsigned char>(group[1])) < 0)
        return false;
    if (group[2] == '=')
        return group[3] == '=';
    return Base64Value(static_cast<unsigned char>(group[2])) >= 0 &&
           (group[3] == '=' || Base64Value(static_cast<unsigned char>(group[3])) >= 0);
}

// Decodes whole unpadded groups; EVP_DecodeBlock also trims blanks at both
// ends, which the validation before it has already ruled out.
void DecodeRun(uint8_t* out, const char* text, size_t chars) {
    while (chars > 0) {
        const size_t now = std::min(chars, kChunkChars);
        EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text), static_cast<int>(now));
        out += now / 4 * 3;
        text += now;
        chars -= now;
    }
}

} // namespace

void AppendBase64(std::string& out, const uint8_t* data, size_t count) {
    if (data == nullptr || count == 0)
        return;
    const size_t start = out.size();
    // EVP_EncodeBlock writes a terminator after the characters.
    out.resize(start + (count + 2) / 3 * 4 + 1);
    auto* to = reinterpret_cast<unsigned char*>(out.data() + start);
    while (count > 0) {
        const size_t now = std::min(count, kChunkBytes);
        to += EVP_EncodeBlock(to, data, static_cast<int>(now));
        data += now;
        count -= now;
    }
    out.pop_back();
}

bool AppendBase64Decoded(std::vector<uint8_t>& out, std::string_view text) {
    const size_t whole = text.size() / 4 * 4;
    const size_t tail = text.size() - whole;
    const char* p = text.data();
    size_t bytes = 0;
    for (size_t i = 0; i < whole; i += 4) {
        if (!ValidGroup(p + i))
            return false;
        bytes += static_cast<size_t>(GroupBytes(p + i));
    }
    for (size_t i = whole; i < text.size(); ++i)
        if (Base64Value(static_cast<unsigned char>(p[i])) < 0)
            return false;
    if (tail >= 2)
        bytes += tail - 1;

    const size_t start = out.size();
    // Three bytes of room for every group, padded or not: the block coder
    // writes them all before the padding's bytes are cut off.
    out.resize(start + bytes + 3);
    uint8_t* to = out.data() + start;
    size_t run = 0; // start of the unpadded groups not yet decoded
    for (size_t i = 0; i < whole; i += 4) {
        const int got = GroupBytes(p + i);
        if (got == 3)
            continue;
        DecodeRun(to, p + run, i - run);
        to += (i - run) / 4 * 3;
        EVP_DecodeBlock(to, reinterpret_cast<const unsigned char*>(p + i), 4);
        to += got;
        run = i + 4;
    }
    DecodeRun(to, p + run, whole - run);
    to += (whole - run) / 4 * 3;
    if (tail >= 2) {
        // A group cut short decodes as the same group padded.
        char group[4] = {p[whole], p[whole + 1], tail == 3 ? p[whole + 2] : '=', '='};
        EVP_DecodeBlock(to, reinterpret_cast<const unsigned char*>(group), 4);
        to += tail - 1;
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return true;
}

} // namespace platform
