#pragma once
// MD5 (RFC 1321), used by the RC4 form of the standard security handler.

#include <cstddef>
#include <cstdint>
#include <vector>

class Md5Digest {
public:
    Md5Digest() { Reset(); }
    void Reset();
    void Update(const uint8_t* bytes, size_t count);
    // The 16-byte digest; the context is zeroed afterwards.
    std::vector<uint8_t> Finish();
    static std::vector<uint8_t> Digest(const uint8_t* bytes, size_t count);

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint32_t m_count[2]; // bits, low word first
    uint8_t m_buffer[64];
};
