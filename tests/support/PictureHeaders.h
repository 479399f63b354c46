#pragma once
// Picture files that are no more than their headers: they announce a size
// (any size) without holding its pixels, so a reader that decides from the
// size alone can be tested without a large file.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zeltest {

inline uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG of width x height, 8-bit RGB, whose one image chunk is too short to
// decode.
inline std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<uint8_t>(x >> s));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be32(out, Crc32(body.data(), body.size()));
    };
    std::vector<uint8_t> ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00});
    chunk("IEND", {});
    return out;
}

// A 24-bit BMP of width x height with no pixels after its headers.
inline std::vector<uint8_t> BmpHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out;
    auto le = [&](uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    const uint64_t row = (uint64_t{width} * 3 + 3) / 4 * 4;
    const uint64_t pixels = row * height;
    out.push_back('B');
    out.push_back('M');
    le(static_cast<uint32_t>(std::min<uint64_t>(54 + pixels, 0xFFFFFFFFu)), 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(width, 4);
    le(height, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(static_cast<uint32_t>(std::min<uint64_t>(pixels, 0xFFFFFFFFu)), 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    return out;
}

} // namespace zeltest
