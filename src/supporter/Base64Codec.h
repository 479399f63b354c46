#pragma once
// Byte-level Base64 with CR LF line breaks every 76 characters, for pictures
// and binary payloads inside XML. The object carries no data.

#include <cstdint>
#include <vector>

class Base64Codec {
public:
    // Room for the characters of n bytes, one CR LF per 76 characters and a
    // zero terminator. 64-bit, so that no input size can wrap it.
    uint64_t EncodedSize(uint32_t n) const;
    // Sizes `buffer` to EncodedSize(n) zero bytes; returns that size.
    uint64_t AllocEncodeBuffer(uint32_t n, std::vector<uint8_t>& buffer) const;
    // Sizes `buffer` to EncodedSize(n), zero-filled, and writes the encoding
    // of the n bytes into it; the text ends with a zero byte.
    void Encode(const uint8_t* data, uint32_t n, std::vector<uint8_t>& buffer) const;

    // The bytes a zero-terminated text decodes to at most: 3 x floor(L / 4),
    // less the padding. 0 for an empty or null text.
    uint32_t DecodedSize(const char* text) const;
    // Sizes `buffer` to DecodedSize(text) zero bytes; returns that size.
    uint32_t AllocDecodeBuffer(const char* text, std::vector<uint8_t>& buffer) const;
    // Sizes `buffer` to DecodedSize(text), zero-filled, decodes into it and
    // returns the number of bytes written (never more than the buffer holds).
    // Characters outside the alphabet and '=' are skipped wherever they stand.
    uint32_t Decode(const char* text, std::vector<uint8_t>& buffer) const;
};
