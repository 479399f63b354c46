#include "export/PDF/Md5Digest.h"

#include <openssl/evp.h>

#include "export/PDF/PdfException.h"

namespace {

[[noreturn]] void Fail() {
    throw PdfException(PdfException::kCrypto, "ERROR: encryption failed.");
}

// Fetched once: the implicit fetch behind EVP_md5() would look the digest up
// again for every context, and the handler makes one per object.
const EVP_MD* Md5() {
    static const EVP_MD* const md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched != nullptr ? fetched : EVP_md5();
    }();
    return md;
}

} // namespace

void Md5Digest::ContextFree::operator()(evp_md_ctx_st* ctx) const {
    EVP_MD_CTX_free(ctx);
}

Md5Digest::Md5Digest() : m_context(EVP_MD_CTX_new()) {
    if (!m_context)
        Fail();
    Reset();
}

Md5Digest::~Md5Digest() = default;
Md5Digest::Md5Digest(Md5Digest&&) noexcept = default;
Md5Digest& Md5Digest::operator=(Md5Digest&&) noexcept = default;

void Md5Digest::Reset() {
    if (EVP_DigestInit_ex(m_context.get(), Md5(), nullptr) != 1)
        Fail();
}

void Md5Digest::Update(const uint8_t* bytes, size_t count) {
    if (count == 0)
        return;
    if (EVP_DigestUpdate(m_context.get(), bytes, count) != 1)
        Fail();
}

std::vector<uint8_t> Md5Digest::Finish() {
    std::vector<uint8_t> digest(16);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context.get(), digest.data(), &length) != 1 || length != 16)
        Fail();
    Reset();
    return digest;
}

std::vector<uint8_t> Md5Digest::Digest(const uint8_t* bytes, size_t count) {
    Md5Digest md5;
    md5.Update(bytes, count);
    return md5.Finish();
}
