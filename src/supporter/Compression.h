#pragma once
// In-memory zlib compression of whole blocks (level 9, zlib format), and the
// transfer-text forms that carry compressed text inside strings.
//
// Decompression is bounded: no call produces more than the inflate limit
// (1 GiB unless set otherwise), so a small hostile stream cannot exhaust
// memory. A stream that is damaged, cut short or over the limit is a failure.

#include <cstdint>
#include <vector>

#include "platform/CString.h"

constexpr uint64_t kDefaultInflateLimit = uint64_t{1} << 30;

// Process-wide cap on the decompressed size of one call; any thread may set it.
void SetInflateLimit(uint64_t bytes);
uint64_t GetInflateLimit();

// A zero-filled block holding the zlib stream of the bytes at its start; the
// block is 42048 bytes for inputs up to 40000 bytes, else input + 2048 bytes,
// and never smaller than zlib's worst case for the input. `length` = the
// compressed size. On failure (a negative count, a null pointer with a
// non-zero count, a zlib error) an empty vector and length 0.
std::vector<uint8_t> DeflateBuffer(const uint8_t* bytes, int count, int& length);
// The same for the text's ANSI bytes; an empty text gives an empty vector and
// length 0.
std::vector<uint8_t> DeflateString(const CString& text, int& length);

// The decompressed bytes of one zlib stream; `length` = their number. An empty
// vector with length 0 when the stream decodes to nothing or on any failure.
std::vector<uint8_t> InflateBuffer(const uint8_t* bytes, int count, int& length);
// The decompressed bytes read as ANSI text up to the first zero byte; empty on
// any failure. `ok`, when given, says whether the stream decoded.
CString InflateToString(const uint8_t* bytes, int count, bool* ok = nullptr);
// Appends the decompressed bytes to `out`. False on failure; bytes appended
// before the failure stay in `out`.
bool InflateToBuffer(const uint8_t* bytes, int count, std::vector<uint8_t>& out);
// The file's one compressed stream, decompressed and read as ANSI text up to
// the first zero byte; empty when the file cannot be opened or the stream
// fails. The error report of a read error goes to `report` when given.
CString InflateFileToString(const CString& path, CString* report = nullptr);

// Base64 of the deflated ANSI bytes of the text; empty for an empty text.
CString DeflateToBase64(const CString& text);
// EscapeBinaryText of the deflated ANSI bytes; empty for an empty text.
CString DeflateToEscapedText(const CString& text);
// The text back from the hex digits of the ANSI bytes of its Base64 form;
// empty for an empty or damaged text.
CString DecodeTransferText(const CString& hex);
// The text back from its escaped form; empty for an empty or damaged text
// (an escape cut short by the end of the text is damage too).
CString InflateEscapedText(const CString& text);
// The same two, saying whether the text was damaged (a stream that is not
// zlib's, is cut short or inflates past the cap): false then, with `out`
// empty. An empty text is not damaged.
bool TryDecodeTransferText(const CString& hex, CString& out);
bool TryInflateEscapedText(const CString& text, CString& out);

// The first `length` bytes of `block` followed by the piece; `length` grows
// by the piece's length. Arguments that do not describe real bytes (a length
// outside the block, a negative piece length, a null piece with a non-zero
// length, a total past 32 bits) leave the block and `length` unchanged.
std::vector<uint8_t> AppendBlock(std::vector<uint8_t> block, int& length, const uint8_t* piece,
                                 int pieceLength);
