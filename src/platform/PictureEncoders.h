#pragma once
// Encoders the picture layer (CxImage) writes GIF, PNG and TIFF files with, from
// pixels it has already brought to the format's form. Internal to
// src/platform.

#include <cstdint>
#include <functional>
#include <memory>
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

// A TIFF file made a page at a time: each page is encoded as it is added,
// so only the encoded file is held, never the pixels of the pages before;
// with `Store::TempFile` it is held in a temp file without a name, not in
// memory. The file is the one EncodeTiff makes of the same pages.
class TiffWriter {
public:
    enum class Store { Memory, TempFile };
    // `pageCount`: the pages the file is to hold (1 to 65535), which a file
    // of several pages names in each page's number.
    explicit TiffWriter(uint32_t pageCount, Store store = Store::Memory);
    ~TiffWriter();
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;
    // False when the page cannot be encoded (as EncodeTiff) or the file
    // already holds `pageCount` pages; the file cannot be finished then.
    bool AddPage(const TiffPage& page);
    uint32_t GetPageCount() const { return m_added; }
    // The finished file; false after a failed page or without any page.
    // A file given fewer pages than announced has its page numbers counting
    // the pages it holds.
    bool Finish(std::vector<uint8_t>& out);
    // The same, the file handed to `write` in blocks; false also when
    // `write` returns false.
    bool FinishTo(const std::function<bool(const uint8_t*, size_t)>& write);

private:
    bool Close();

    struct File;
    std::unique_ptr<File> m_file;
    uint32_t m_announced;
    uint32_t m_added = 0;
    bool m_failed = false;
};

// A GIF89a file of one picture: `indices` a byte a pixel, row after row,
// into `palette` (at most 256 entries of 0xRRGGBB).
bool EncodeGif(uint32_t width, uint32_t height, const std::vector<uint8_t>& indices,
               const std::vector<uint32_t>& palette, std::vector<uint8_t>& out);

// One picture of a PNG file, in the narrowest form that holds its pixels.
struct PngPicture {
    enum class Kind { Grey, Palette, Rgb };
    Kind kind = Kind::Rgb;
    uint32_t width = 0;
    uint32_t height = 0;
    // Rows, each `RowBytes` long: Grey and Palette a byte a pixel, Rgb
    // three bytes (red, green, blue).
    std::vector<uint8_t> pixels;
    // Palette: up to 256 entries of 0xRRGGBB.
    std::vector<uint32_t> palette;
    // Pixels per metre; 0 writes no resolution.
    uint32_t xDpm = 0;
    uint32_t yDpm = 0;
    uint32_t RowBytes() const;
};

// PNG files of one picture each, compressed for speed: pages of a report
// are large and mostly one colour, so the fastest settings cost little in
// size. The buffers and the compressor stay from one picture to the next,
// so a run of pages does not fault in fresh memory for each.
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    // False when the picture is malformed or the encoder fails.
    bool Encode(const PngPicture& picture, std::vector<uint8_t>& out);

private:
    struct Compressor;
    std::unique_ptr<Compressor> m_compressor;
    std::vector<uint8_t> m_filtered;
    std::vector<uint8_t> m_compressed;
};

} // namespace platform
