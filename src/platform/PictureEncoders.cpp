#include "platform/PictureEncoders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <libdeflate.h>
#include <tiffio.h>
#include <unistd.h>

#include "platform/Folders.h"

namespace platform {

namespace {

// The zlib level of PNG pages.
constexpr int kPngLevel = 1;

constexpr uint32_t kNone = 1, kCcittRle = 2, kGroup3 = 3, kGroup4 = 4, kLzw = 5, kJpeg = 7, kPackBits = 32773;

bool IsKnownCompression(uint32_t c) {
    return c == kNone || c == kCcittRle || c == kGroup3 || c == kGroup4 || c == kLzw || c == kJpeg ||
           c == kPackBits;
}

// The file libtiff writes, held in memory, or in a temp file without a
// name when `fd` is open (a file of many pages), so that the caller decides
// where the finished bytes go.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    int fd = -1;
    uint64_t size = 0;
    uint64_t position = 0;

    ~MemoryFile() {
        if (fd >= 0)
            ::close(fd);
    }
    uint64_t Length() const { return fd >= 0 ? size : bytes.size(); }
    // `count` bytes at `at` into `buffer`; the number read.
    uint64_t ReadAt(uint64_t at, void* buffer, uint64_t count) const {
        if (at >= Length())
            return 0;
        count = std::min(count, Length() - at);
        if (fd < 0) {
            std::memcpy(buffer, bytes.data() + at, count);
            return count;
        }
        uint64_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, static_cast<uint8_t*>(buffer) + done, count - done,
                                      static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<uint64_t>(n);
        }
        return done;
    }
    bool WriteAt(uint64_t at, const void* data, uint64_t count) {
        const uint64_t end = at + count;
        if (fd < 0) {
            if (end > bytes.size())
                bytes.resize(end);
            std::memcpy(bytes.data() + at, data, count);
            return true;
        }
        uint64_t done = 0;
        while (done < count) {
            const ssize_t n = ::pwrite(fd, static_cast<const uint8_t*>(data) + done, count - done,
                                       static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<uint64_t>(n);
        }
        size = std::max(size, end);
        return true;
    }

    static tmsize_t Read(thandle_t h, void* buffer, tmsize_t size) {
        auto* f = static_cast<MemoryFile*>(h);
        if (size <= 0)
            return 0;
        const uint64_t n = f->ReadAt(f->position, buffer, static_cast<uint64_t>(size));
        f->position += n;
        return static_cast<tmsize_t>(n);
    }
    static tmsize_t Write(thandle_t h, void* buffer, tmsize_t size) {
        auto* f = static_cast<MemoryFile*>(h);
        constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max(); // a classic TIFF's offsets
        if (size < 0 || f->position + static_cast<uint64_t>(size) > kLimit)
            return -1;
        if (!f->WriteAt(f->position, buffer, static_cast<uint64_t>(size)))
            return -1;
        f->position += static_cast<uint64_t>(size);
        return size;
    }
    static toff_t Seek(thandle_t h, toff_t offset, int whence) {
        auto* f = static_cast<MemoryFile*>(h);
        const int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(f->position)
                             : whence == SEEK_END ? static_cast<int64_t>(f->Length())
                                                  : 0;
        const int64_t to = base + static_cast<int64_t>(offset);
        if (to < 0)
            return static_cast<toff_t>(-1);
        f->position = static_cast<uint64_t>(to);
        return f->position;
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return static_cast<MemoryFile*>(h)->Length(); }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

// A temp file that is gone once closed; -1 when none can be made.
int OpenSpoolFile() {
    const std::string folder = GetSystemTempPath().ToUtf8();
    if (folder.empty())
        return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_EXCL, 0600);
}

bool WritePage(TIFF* tif, const TiffPage& page, uint16_t number, uint16_t count) {
    const uint32_t compression = page.compression == 0 ? kNone : page.compression;
    const bool bilevel = page.kind == TiffPage::Kind::Bilevel;
    if (!IsKnownCompression(compression))
        return false;
    if ((compression == kCcittRle || compression == kGroup3 || compression == kGroup4) && !bilevel)
        return false;
    if (compression == kJpeg && (bilevel || page.kind == TiffPage::Kind::Palette))
        return false;
    if (page.width == 0 || page.height == 0 ||
        page.pixels.size() != static_cast<size_t>(page.RowBytes()) * page.height)
        return false;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, count > 1 ? uint32_t{FILETYPE_PAGE} : uint32_t{0});
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<int>(compression));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.xDpi);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.yDpi);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (count > 1)
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<int>(number), static_cast<int>(count));
    std::vector<uint16_t> red, green, blue;
    switch (page.kind) {
    case TiffPage::Kind::Bilevel:
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        break;
    case TiffPage::Kind::Grey:
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        break;
    case TiffPage::Kind::Palette:
        if (page.palette.size() != 256)
            return false;
        for (uint32_t c : page.palette) {
            red.push_back(static_cast<uint16_t>(((c >> 16) & 0xFF) * 257));
            green.push_back(static_cast<uint16_t>(((c >> 8) & 0xFF) * 257));
            blue.push_back(static_cast<uint16_t>((c & 0xFF) * 257));
        }
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        break;
    case TiffPage::Kind::Rgb:
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        if (compression == kJpeg) {
            // Stored as YCbCr, as JPEG pictures in TIFF files usually are;
            // the codec converts the RGB rows.
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        } else {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        }
        break;
    }
    if (compression == kJpeg)
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
    // A fax page is one strip, as fax readers expect; other pages take
    // libtiff's strips of about 8 KB.
    const bool fax = compression == kGroup3 || compression == kGroup4 || compression == kCcittRle;
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, fax ? page.height : TIFFDefaultStripSize(tif, 0));
    const uint32_t rowBytes = page.RowBytes();
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < page.height; ++y) {
        std::copy_n(page.pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes, row.data());
        if (TIFFWriteScanline(tif, row.data(), y, 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(tif) != 0;
}

// Codes of a GIF picture's LZW data, packed from the low bit and cut into
// blocks of at most 255 bytes.
class GifCodeWriter {
public:
    explicit GifCodeWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(uint32_t code, uint32_t bits) {
        m_bits |= code << m_count;
        m_count += bits;
        while (m_count >= 8) {
            PutByte(static_cast<uint8_t>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void Finish() {
        if (m_count > 0)
            PutByte(static_cast<uint8_t>(m_bits & 0xFF));
        Flush();
        m_out.push_back(0);
    }

private:
    void PutByte(uint8_t b) {
        m_block.push_back(b);
        if (m_block.size() == 255)
            Flush();
    }
    void Flush() {
        if (m_block.empty())
            return;
        m_out.push_back(static_cast<uint8_t>(m_block.size()));
        m_out.insert(m_out.end(), m_block.begin(), m_block.end());
        m_block.clear();
    }
    std::vector<uint8_t>& m_out;
    std::vector<uint8_t> m_block;
    uint32_t m_bits = 0;
    uint32_t m_count = 0;
};

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Makes the page numbers of a finished file of several pages count `count`
// pages: each page's number tag holds its two numbers in the tag's own
// entry. A file of one page has no number tags and is marked a single
// picture; false when the file cannot be read so.
bool CountPagesAgain(MemoryFile& file, uint32_t count) {
    uint8_t header[8];
    if (count == 0 || file.ReadAt(0, header, 8) != 8)
        return false;
    const bool little = header[0] == 'I';
    auto value = [little](const uint8_t* at, int size) {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= static_cast<uint32_t>(at[little ? i : size - 1 - i]) << (8 * i);
        return v;
    };
    auto put16 = [little](uint8_t* at, uint32_t v) {
        at[little ? 0 : 1] = static_cast<uint8_t>(v & 0xFF);
        at[little ? 1 : 0] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    constexpr uint32_t kSubfileType = 254, kPageNumber = 297;
    uint64_t directory = value(header + 4, 4);
    for (uint32_t page = 0; page < count; ++page) {
        uint8_t countBytes[2];
        if (directory == 0 || file.ReadAt(directory, countBytes, 2) != 2)
            return false;
        const uint32_t entries = value(countBytes, 2);
        std::vector<uint8_t> table(12 * static_cast<size_t>(entries) + 4);
        if (file.ReadAt(directory + 2, table.data(), table.size()) != table.size())
            return false;
        for (uint32_t e = 0; e < entries; ++e) {
            uint8_t* entry = table.data() + 12 * static_cast<size_t>(e);
            const uint32_t tag = value(entry, 2);
            if (tag == kPageNumber)
                put16(entry + 10, count);
            else if (tag == kSubfileType && count == 1)
                put16(entry + (little ? 8 : 10), 0);
        }
        if (!file.WriteAt(directory + 2, table.data(), table.size() - 4))
            return false;
        directory = value(table.data() + 12 * static_cast<size_t>(entries), 4);
    }
    return true;
}

} // namespace

uint32_t TiffPage::RowBytes() const {
    switch (kind) {
    case Kind::Bilevel:
        return (width + 7) / 8;
    case Kind::Grey:
    case Kind::Palette:
        return width;
    case Kind::Rgb:
        return width * 3;
    }
    return 0;
}

bool EncodeTiff(const std::vector<const TiffPage*>& pages, std::vector<uint8_t>& out) {
    out.clear();
    if (pages.empty() || pages.size() > 0xFFFF)
        return false;
    TiffWriter writer(static_cast<uint32_t>(pages.size()));
    for (const TiffPage* page : pages)
        if (!page || !writer.AddPage(*page))
            return false;
    return writer.Finish(out);
}

struct TiffWriter::File {
    MemoryFile bytes;
    TIFF* tif = nullptr;
};

TiffWriter::TiffWriter(uint32_t pageCount, Store store)
    : m_file(std::make_unique<File>()), m_announced(pageCount) {
    if (pageCount == 0 || pageCount > 0xFFFF) {
        m_failed = true;
        return;
    }
    // Without a temp file the pages stay in memory: slower to grow, the
    // same bytes.
    if (store == Store::TempFile)
        m_file->bytes.fd = OpenSpoolFile();
    m_file->tif = TIFFClientOpen("picture.tif", "w", &m_file->bytes, MemoryFile::Read, MemoryFile::Write,
                                 MemoryFile::Seek, MemoryFile::Close, MemoryFile::Size, MemoryFile::Map,
                                 MemoryFile::Unmap);
    m_failed = m_file->tif == nullptr;
}

TiffWriter::~TiffWriter() {
    if (m_file->tif)
        TIFFClose(m_file->tif);
}

bool TiffWriter::AddPage(const TiffPage& page) {
    m_failed =
        m_failed || m_added >= m_announced ||
        !WritePage(m_file->tif, page, static_cast<uint16_t>(m_added), static_cast<uint16_t>(m_announced));
    if (m_failed)
        return false;
    ++m_added;
    return true;
}

bool TiffWriter::Close() {
    if (m_file->tif) {
        TIFFClose(m_file->tif);
        m_file->tif = nullptr;
    }
    if (m_failed || m_added == 0)
        return false;
    return m_added == m_announced || CountPagesAgain(m_file->bytes, m_added);
}

bool TiffWriter::Finish(std::vector<uint8_t>& out) {
    out.clear();
    if (!Close())
        return false;
    MemoryFile& file = m_file->bytes;
    if (file.fd < 0) {
        out = std::move(file.bytes);
        return true;
    }
    out.resize(file.Length());
    return file.ReadAt(0, out.data(), out.size()) == out.size();
}

bool TiffWriter::FinishTo(const std::function<bool(const uint8_t*, size_t)>& write) {
    if (!Close())
        return false;
    MemoryFile& file = m_file->bytes;
    if (file.fd < 0)
        return write(file.bytes.data(), file.bytes.size());
    std::vector<uint8_t> block(size_t{1} << 20);
    for (uint64_t at = 0; at < file.Length();) {
        const uint64_t n = file.ReadAt(at, block.data(), block.size());
        if (n == 0 || !write(block.data(), static_cast<size_t>(n)))
            return false;
        at += n;
    }
    return true;
}

bool EncodeGif(uint32_t width, uint32_t height, const std::vector<uint8_t>& indices,
               const std::vector<uint32_t>& palette, std::vector<uint8_t>& out) {
    out.clear();
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || palette.empty() ||
        palette.size() > 256 || indices.size() != static_cast<size_t>(width) * height)
        return false;
    for (uint8_t index : indices)
        if (index >= palette.size())
            return false;
    const char header[] = "GIF89a";
    out.insert(out.end(), header, header + 6);
    PutWord(out, width);
    PutWord(out, height);
    out.push_back(0xF7); // a global colour table of 256 entries, 8 bits a primary
    out.push_back(0);
    out.push_back(0);
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t c = i < palette.size() ? palette[i] : 0;
        out.push_back(static_cast<uint8_t>((c >> 16) & 0xFF));
        out.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, width);
    PutWord(out, height);
    out.push_back(0);
    constexpr uint32_t kMinCodeSize = 8, kClear = 256, kEnd = 257, kMaxCode = 4096;
    out.push_back(kMinCodeSize);
    GifCodeWriter codes(out);
    // The string table: the code of a known string followed by a byte.
    std::vector<int16_t> table(kMaxCode * 256, -1);
    uint32_t next = kEnd + 1, bits = kMinCodeSize + 1;
    codes.Put(kClear, bits);
    uint32_t prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint8_t c = indices[i];
        const int16_t known = table[prefix * 256 + c];
        if (known >= 0) {
            prefix = static_cast<uint32_t>(known);
            continue;
        }
        codes.Put(prefix, bits);
        if (next < kMaxCode) {
            table[prefix * 256 + c] = static_cast<int16_t>(next++);
            // The reader widens its codes one code later than the table
            // grows, when the next code no longer fits.
            if (next > (1u << bits) && bits < 12)
                ++bits;
        } else {
            codes.Put(kClear, bits);
            std::fill(table.begin(), table.end(), int16_t{-1});
            next = kEnd + 1;
            bits = kMinCodeSize + 1;
        }
        prefix = c;
    }
    codes.Put(prefix, bits);
    // The reader adds one more entry on that last code.
    if (next >= (1u << bits) && bits < 12)
        ++bits;
    codes.Put(kEnd, bits);
    codes.Finish();
    out.push_back(0x3B);
    return true;
}

uint32_t PngPicture::RowBytes() const {
    return kind == Kind::Rgb ? width * 3 : width;
}

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends a chunk: length, type, the data `fill` appends, and the CRC of
// type and data.
template <typename Fill> void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], Fill&& fill) {
    const size_t lengthAt = out.size();
    PutBigEndian(out, 0);
    out.insert(out.end(), type, type + 4);
    fill(out);
    const size_t length = out.size() - lengthAt - 8;
    for (int i = 0; i < 4; ++i)
        out[lengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
    PutBigEndian(out, libdeflate_crc32(0, out.data() + lengthAt + 4, length + 4));
}

} // namespace

struct PngEncoder::Compressor {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kPngLevel);
    ~Compressor() { libdeflate_free_compressor(compressor); }
};

PngEncoder::PngEncoder() : m_compressor(std::make_unique<Compressor>()) {}

PngEncoder::~PngEncoder() = default;

bool PngEncoder::Encode(const PngPicture& picture, std::vector<uint8_t>& out) {
    out.clear();
    const size_t rowBytes = picture.RowBytes();
    if (picture.width == 0 || picture.height == 0 || picture.width > 0x7FFFFFFF ||
        picture.height > 0x7FFFFFFF || picture.pixels.size() != rowBytes * picture.height)
        return false;
    if (picture.kind == PngPicture::Kind::Palette) {
        if (picture.palette.empty() || picture.palette.size() > 256)
            return false;
        for (uint8_t index : picture.pixels)
            if (index >= picture.palette.size())
                return false;
    }
    // The rows as the format stores them, each after its filter byte. A
    // page is long runs of one colour between glyph edges: one cheap
    // filter (up: a row like the one above becomes zeros) and the fastest
    // compression level keep most of the compression for a small part of
    // the time of adaptive filters and the default level. Palette indices
    // take no filter, as filters fit only values that change smoothly.
    const bool up = picture.kind != PngPicture::Kind::Palette;
    std::vector<uint8_t>& filtered = m_filtered;
    filtered.resize((rowBytes + 1) * picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = filtered.data() + static_cast<size_t>(y) * (rowBytes + 1);
        const uint8_t* line = picture.pixels.data() + static_cast<size_t>(y) * rowBytes;
        row[0] = up ? 2 : 0;
        if (!up || y == 0) {
            std::memcpy(row + 1, line, rowBytes);
            continue;
        }
        const uint8_t* above = line - rowBytes;
        for (size_t x = 0; x < rowBytes; ++x)
            row[1 + x] = static_cast<uint8_t>(line[x] - above[x]);
    }
    libdeflate_compressor* compressor = m_compressor->compressor;
    if (!compressor)
        return false;
    std::vector<uint8_t>& data = m_compressed;
    data.resize(libdeflate_zlib_compress_bound(compressor, filtered.size()));
    const size_t compressed =
        libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), data.data(), data.size());
    // An IDAT chunk holds at most 2^31 - 1 bytes.
    if (compressed == 0 || compressed > 0x7FFFFFFF)
        return false;
    out.reserve(compressed + 1024);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + sizeof signature);
    PutChunk(out, "IHDR", [&](std::vector<uint8_t>& o) {
        PutBigEndian(o, picture.width);
        PutBigEndian(o, picture.height);
        o.push_back(8); // bits a sample
        o.push_back(picture.kind == PngPicture::Kind::Grey      ? 0
                    : picture.kind == PngPicture::Kind::Palette ? 3
                                                                : 2);
        o.push_back(0); // deflate
        o.push_back(0); // adaptive filtering, a filter byte a row
        o.push_back(0); // not interlaced
    });
    if (picture.kind == PngPicture::Kind::Palette)
        PutChunk(out, "PLTE", [&](std::vector<uint8_t>& o) {
            for (uint32_t c : picture.palette) {
                o.push_back(static_cast<uint8_t>(c >> 16));
                o.push_back(static_cast<uint8_t>(c >> 8));
                o.push_back(static_cast<uint8_t>(c));
            }
        });
    if (picture.xDpm > 0 && picture.yDpm > 0)
        PutChunk(out, "pHYs", [&](std::vector<uint8_t>& o) {
            PutBigEndian(o, picture.xDpm);
            PutBigEndian(o, picture.yDpm);
            o.push_back(1); // per metre
        });
    PutChunk(out, "IDAT",
             [&](std::vector<uint8_t>& o) { o.insert(o.end(), data.data(), data.data() + compressed); });
    PutChunk(out, "IEND", [](std::vector<uint8_t>&) {});
    return true;
}

} // namespace platform
