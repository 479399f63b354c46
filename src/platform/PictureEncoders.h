#pragma once
// Encoders the picture layer (CxImage) writes GIF and TIFF files with, from
// pixels it has already brought to the format's form. Internal to
// src/platform.

#include <cstdint>
#include <vector>

namespace platform {

// One picture of a TIFF file.
struct TiffPage {
    enum class Kind { Bilevel, Grey, Palette, Rgb };
    Kind kind = Kind::Rgb;
    uint32_t width = 0;
    uint32_t height = 0;
    // Rows, each `RowBytes` long: Bilevel 1 bit a pixel (1 black, from the
    // high bit), Grey and Palette a byte, Rgb three bytes (red, green, blue).
    std::vector<uint8_t> pixels;
    // Palette: 256 entries of 0xRRGGBB.
    std::vector<uint32_t> palette;
    // The TIFF Compression tag value; 0 is none.
    uint32_t compression = 1;
    double xDpi = 96;
    double yDpi = 96;
    uint32_t RowBytes() const;
};

// The pages as one TIFF file (a single picture for one page); false when
// the compression cannot take a page (fax and RLE need a bilevel page) or
// the encoder fails.
bool EncodeTiff(const std::vector<const TiffPage*>& pages, std::vector<uint8_t>& out);

// A GIF89a file of one picture: `indices` a byte a pixel, row after row,
// into `palette` (at most 256 entries of 0xRRGGBB).
bool EncodeGif(uint32_t width, uint32_t height, const std::vector<uint8_t>& indices,
               const std::vector<uint32_t>& palette, std::vector<uint8_t>& out);

} // namespace platform
