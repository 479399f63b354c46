#include "export/PDF/PdfDeflater.h"

#include <zlib.h>

#include <climits>

#include "export/PDF/PdfException.h"

namespace {

constexpr int kDeflateLevel = 9;

[[noreturn]] void ThrowCompressionFailure() {
    throw PdfException(PdfException::kCompression, "ERROR: cannot compress stream data.");
}

} // namespace

PdfDeflater::PdfDeflater() : m_stream(std::make_unique<z_stream_s>()) {}

PdfDeflater::~PdfDeflater() {
    if (m_ready)
        deflateEnd(m_stream.get());
}

void PdfDeflater::Deflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    if (count >= static_cast<size_t>(INT_MAX))
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    if (bytes == nullptr && count > 0)
        ThrowCompressionFailure();
    z_stream& z = *m_stream;
    if (!m_ready) {
        z = z_stream{};
        if (deflateInit(&z, kDeflateLevel) != Z_OK)
            ThrowCompressionFailure();
        m_ready = true;
    } else if (deflateReset(&z) != Z_OK) {
        ThrowCompressionFailure();
    }
    // With room for zlib's bound one finishing call writes the whole stream.
    const uLong bound = deflateBound(&z, static_cast<uLong>(count));
    if (bound > UINT_MAX)
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    out.resize(static_cast<size_t>(bound));
    static const uint8_t kNoInput = 0;
    z.next_in = const_cast<Bytef*>(count > 0 ? bytes : &kNoInput);
    z.avail_in = static_cast<uInt>(count);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(bound);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
        out.clear();
        ThrowCompressionFailure();
    }
    out.resize(static_cast<size_t>(z.total_out));
}
