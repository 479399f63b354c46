#include "export/PDF/PdfDeflater.h"

#include <libdeflate.h>

#include <climits>

#include "export/PDF/PdfException.h"

namespace {

[[noreturn]] void ThrowCompressionFailure() {
    throw PdfException(PdfException::kCompression, "ERROR: cannot compress stream data.");
}

} // namespace

PdfDeflater::~PdfDeflater() {
    libdeflate_free_compressor(m_compressor);
}

void PdfDeflater::Deflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    if (count >= static_cast<size_t>(INT_MAX))
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    if (bytes == nullptr && count > 0)
        ThrowCompressionFailure();
    if (m_compressor == nullptr) {
        m_compressor = libdeflate_alloc_compressor(kLevel);
        if (m_compressor == nullptr)
            ThrowCompressionFailure();
    }
    // With room for the bound one call writes the whole stream.
    const size_t bound = libdeflate_zlib_compress_bound(m_compressor, count);
    if (bound >= static_cast<size_t>(INT_MAX))
        throw PdfException(PdfException::kTooLarge, "ERROR: stream data too large.");
    out.resize(bound);
    static const uint8_t kNoInput = 0;
    const size_t written =
        libdeflate_zlib_compress(m_compressor, count > 0 ? bytes : &kNoInput, count, out.data(), out.size());
    if (written == 0) {
        out.clear();
        ThrowCompressionFailure();
    }
    out.resize(written);
}
