#include "supporter/DeflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kOutputStep = size_t{1} << 16;

} // namespace

struct ZlibDeflateStream::Stream {
    z_stream z{};
    bool ready = false;
    uint8_t output[kOutputStep];
};

ZlibDeflateStream::ZlibDeflateStream(Sink sink, int level, Frame frame)
    : m_stream(std::make_unique<Stream>()), m_sink(std::move(sink)) {
    // zlib's own window and memory for both, so that a bare part deflates
    // as the same text inside a whole stream would.
    m_stream->ready =
        deflateInit2(&m_stream->z, level, Z_DEFLATED, frame == Frame::Bare ? -MAX_WBITS : MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) == Z_OK;
    if (!m_stream->ready)
        m_error = CString("zlib could not start a stream");
}

ZlibDeflateStream::~ZlibDeflateStream() {
    if (m_stream->ready)
        deflateEnd(&m_stream->z);
}

bool ZlibDeflateStream::Fail(const CString& why, CString& error) {
    if (m_error.IsEmpty())
        m_error = why;
    m_done = true;
    error = m_error;
    return false;
}

bool ZlibDeflateStream::Deflate(int flush, CString& error) {
    z_stream& z = m_stream->z;
    for (;;) {
        z.next_out = m_stream->output;
        z.avail_out = static_cast<uInt>(kOutputStep);
        const int ret = deflate(&z, flush);
        if (ret == Z_STREAM_ERROR)
            return Fail(CString("zlib failed to deflate"), error);
        const size_t made = kOutputStep - z.avail_out;
        if (made > 0) {
            CString why;
            if (!m_sink(m_stream->output, made, why))
                return Fail(why, error);
            m_out += made;
        }
        if (flush == Z_FINISH ? ret == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0)
            return true;
    }
}

bool ZlibDeflateStream::Write(const void* data, size_t size, CString& error) {
    if (m_done || !m_stream->ready)
        return Fail(m_error.IsEmpty() ? CString("the stream is ended") : m_error, error);
    const auto* bytes = static_cast<const uint8_t*>(data);
    z_stream& z = m_stream->z;
    while (size > 0) {
        // zlib counts its input in 32 bits.
        const size_t piece = std::min<size_t>(size, UINT_MAX);
        z.next_in = const_cast<Bytef*>(bytes);
        z.avail_in = static_cast<uInt>(piece);
        if (!Deflate(Z_NO_FLUSH, error))
            return false;
        m_adler = static_cast<uint32_t>(adler32(m_adler, bytes, static_cast<uInt>(piece)));
        bytes += piece;
        size -= piece;
        m_in += piece;
    }
    return true;
}

bool ZlibDeflateStream::SyncFlush(CString& error) {
    if (m_done || !m_stream->ready)
        return Fail(m_error.IsEmpty() ? CString("the stream is ended") : m_error, error);
    m_stream->z.next_in = nullptr;
    m_stream->z.avail_in = 0;
    return Deflate(Z_SYNC_FLUSH, error);
}

bool ZlibDeflateStream::Finish(CString& error) {
    if (m_done || !m_stream->ready)
        return Fail(m_error.IsEmpty() ? CString("the stream is ended") : m_error, error);
    m_stream->z.next_in = nullptr;
    m_stream->z.avail_in = 0;
    if (!Deflate(Z_FINISH, error))
        return false;
    m_done = true;
    return true;
}

std::array<uint8_t, 2> ZlibStreamHeader(int level) {
    // A 32 KB window; the level's class as deflate marks it; the check
    // bits that make the pair a multiple of 31.
    if (level == Z_DEFAULT_COMPRESSION)
        level = 6;
    const unsigned levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | (levelClass << 6);
    header += 31 - header % 31;
    return {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header & 0xFF)};
}

std::array<uint8_t, 4> ZlibStreamTrailer(uint32_t firstAdler, uint32_t secondAdler, uint64_t secondSize) {
    const auto adler =
        static_cast<uint32_t>(adler32_combine(firstAdler, secondAdler, static_cast<z_off_t>(secondSize)));
    return {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
            static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
}
