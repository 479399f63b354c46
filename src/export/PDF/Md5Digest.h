#pragma once
// MD5 (RFC 1321), used by the RC4 form of the standard security handler.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct evp_md_ctx_st;

class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(Md5Digest&&) noexcept;
    Md5Digest& operator=(Md5Digest&&) noexcept;
    void Reset();
    void Update(const uint8_t* bytes, size_t count);
    // The 16-byte digest; the context starts again afterwards.
    std::vector<uint8_t> Finish();
    static std::vector<uint8_t> Digest(const uint8_t* bytes, size_t count);

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
};
