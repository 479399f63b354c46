#pragma once
// One compressor kept for many PDF streams: made on first use and freed
// when its owner goes. Making one takes libdeflate a few hundred KB of
// tables; made and freed for every page, that memory went back to the
// system and came again on each page.
//
// Each stream is compressed whole, in one call: the output does not depend
// on what was compressed before.

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

class PdfDeflater {
public:
    PdfDeflater() = default;
    ~PdfDeflater();
    PdfDeflater(const PdfDeflater&) = delete;
    PdfDeflater& operator=(const PdfDeflater&) = delete;

    // Replaces `out` with the zlib stream of the bytes (libdeflate at
    // kLevel). `out` keeps its storage, so a buffer passed again and again
    // stops allocating once it is large enough. Data of INT_MAX bytes or
    // more, a null pointer with a non-zero count, or a compressor that
    // cannot be made throw PdfException; `out` is then empty.
    void Deflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

    // Page content compresses as small as zlib's level 9 makes it at
    // libdeflate's level 7, in a third to a half of the time (measured on
    // report pages); the levels above 9 take eight times as long for 4 %.
    static constexpr int kLevel = 7;

private:
    libdeflate_compressor* m_compressor = nullptr;
};
