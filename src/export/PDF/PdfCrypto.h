#pragma once
// The cryptographic primitives of the security handler that are not written
// here: SHA-2, AES and random bytes, all from libcrypto. Failures of the
// library throw PdfException.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdfcrypto {

std::vector<uint8_t> Sha256(const uint8_t* data, size_t count);
std::vector<uint8_t> Sha384(const uint8_t* data, size_t count);
std::vector<uint8_t> Sha512(const uint8_t* data, size_t count);
// CBC without padding; count must be a multiple of 16. Key of 16 or 32 bytes.
std::vector<uint8_t> AesCbcEncryptNoPadding(const uint8_t* key, size_t keyLength, const uint8_t* iv,
                                            const uint8_t* data, size_t count);
// AES-256-CBC with PKCS#7 padding.
std::vector<uint8_t> Aes256CbcEncrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* data,
                                      size_t count);
// One 16-byte block with AES-256 in ECB mode.
std::vector<uint8_t> Aes256EncryptBlock(const uint8_t* key, const uint8_t* block);
// Bytes from the system's random source, fit for keys.
std::vector<uint8_t> RandomBytes(size_t count);

} // namespace pdfcrypto
