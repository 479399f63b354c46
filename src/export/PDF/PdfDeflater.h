#pragma once
// One zlib compression stream kept for many PDF streams: set up on first
// use, reset for each stream, ended when its owner goes. Setting a stream
// up at level 9 takes zlib about 270 KB of buffers; made and freed for every
// page, they made the C library give that memory back to the system and
// take it again on each page, which cost more than the compression itself.
//
// A reset stream gives exactly the bytes of a new one, so the output does
// not depend on what was compressed before.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct z_stream_s;

class PdfDeflater {
public:
    PdfDeflater();
    ~PdfDeflater();
    PdfDeflater(const PdfDeflater&) = delete;
    PdfDeflater& operator=(const PdfDeflater&) = delete;

    // Replaces `out` with the zlib stream of the bytes (level 9, zlib's
    // default window, memory level and strategy). `out` keeps its storage,
    // so a buffer passed again and again stops allocating once it is large
    // enough. Data of INT_MAX bytes or more, a null pointer with a non-zero
    // count, or a zlib failure throw PdfException; `out` is then empty.
    void Deflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

private:
    std::unique_ptr<z_stream_s> m_stream;
    bool m_ready = false;
};
