#include "export/PDF/PdfCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <memory>

#include "export/PDF/PdfException.h"

namespace pdfcrypto {

namespace {

[[noreturn]] void Fail() {
    throw PdfException(PdfException::kCrypto, "ERROR: encryption failed.");
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

const EVP_CIPHER* CbcCipher(size_t keyLength) {
    if (keyLength == 16)
        return EVP_aes_128_cbc();
    if (keyLength == 32)
        return EVP_aes_256_cbc();
    Fail();
}

std::vector<uint8_t> Run(const EVP_CIPHER* cipher, bool encrypt, bool padding, const uint8_t* key,
                         const uint8_t* iv, const uint8_t* data, size_t count) {
    if (count > static_cast<size_t>(INT_MAX) - 32)
        Fail();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1)
        Fail();
    std::vector<uint8_t> out(count + 32);
    int produced = 0;
    int tail = 0;
    static const uint8_t kEmpty = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &produced, count > 0 ? data : &kEmpty,
                         static_cast<int>(count)) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + produced, &tail) != 1)
        Fail();
    out.resize(static_cast<size_t>(produced) + static_cast<size_t>(tail));
    return out;
}

} // namespace

std::vector<uint8_t> Sha256(const uint8_t* data, size_t count) {
    std::vector<uint8_t> digest(SHA256_DIGEST_LENGTH);
    SHA256(data, count, digest.data());
    return digest;
}

std::vector<uint8_t> Sha384(const uint8_t* data, size_t count) {
    std::vector<uint8_t> digest(SHA384_DIGEST_LENGTH);
    SHA384(data, count, digest.data());
    return digest;
}

std::vector<uint8_t> Sha512(const uint8_t* data, size_t count) {
    std::vector<uint8_t> digest(SHA512_DIGEST_LENGTH);
    SHA512(data, count, digest.data());
    return digest;
}

std::vector<uint8_t> AesCbcEncryptNoPadding(const uint8_t* key, size_t keyLength, const uint8_t* iv,
                                            const uint8_t* data, size_t count) {
    if (count % 16 != 0)
        Fail();
    return Run(CbcCipher(keyLength), true, false, key, iv, data, count);
}

std::vector<uint8_t> Aes256CbcEncrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* data,
                                      size_t count) {
    return Run(EVP_aes_256_cbc(), true, true, key, iv, data, count);
}

std::vector<uint8_t> Aes256EncryptBlock(const uint8_t* key, const uint8_t* block) {
    return Run(EVP_aes_256_ecb(), true, false, key, nullptr, block, 16);
}

std::vector<uint8_t> RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    if (count > static_cast<size_t>(INT_MAX) ||
        (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1))
        Fail();
    return bytes;
}

} // namespace pdfcrypto
