#pragma once
// The writing side of the streaming compression: one zlib stream (RFC 1950)
// made piece by piece, every filled output step handed to a sink, so a long
// text is deflated as it is written and never held whole. The stream is the
// same, byte for byte, however its input is cut into pieces, and the same as
// DeflateBuffer makes of all of it at once at the same level.
//
// A zlib stream can also be made of parts deflated apart, in any order and
// on any thread: each part a bare deflate stream (Frame::Bare), every part
// but the last brought to a byte boundary by SyncFlush and only the last
// one finished; then the zlib header, the parts in order and the trailer of
// their Adler-32s combined are one stream that every inflater reads as the
// text of all the parts. A part refers to nothing before it, so it costs a
// few bytes more than a stream made in one go.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/CString.h"

class ZlibDeflateStream {
public:
    // Takes each piece of the stream in order; false with the reason stops
    // the stream.
    using Sink = std::function<bool(const uint8_t* data, size_t size, CString& error)>;
    // A whole zlib stream, or a bare part of one (no header, no trailer).
    enum class Frame : uint8_t { Zlib, Bare };
    // zlib's level: 1 fastest to 9 smallest.
    explicit ZlibDeflateStream(Sink sink, int level = 9, Frame frame = Frame::Zlib);
    ~ZlibDeflateStream();
    ZlibDeflateStream(const ZlibDeflateStream&) = delete;
    ZlibDeflateStream& operator=(const ZlibDeflateStream&) = delete;

    // False with the reason; after a failure or Finish every call fails.
    bool Write(const void* data, size_t size, CString& error);
    // Hands on everything written so far, ending on a byte boundary, so
    // that another part may follow; writing may go on.
    bool SyncFlush(CString& error);
    // Ends the stream and hands the rest of it on.
    bool Finish(CString& error);
    // The count of bytes written in, and of stream bytes handed on.
    uint64_t GetSizeIn() const { return m_in; }
    uint64_t GetSizeOut() const { return m_out; }
    // The Adler-32 of the bytes written in.
    uint32_t GetAdler() const { return m_adler; }

private:
    bool Deflate(int flush, CString& error);
    bool Fail(const CString& why, CString& error);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    Sink m_sink;
    uint64_t m_in = 0;
    uint64_t m_out = 0;
    uint32_t m_adler = 1;
    bool m_done = false;
    CString m_error;
};

// The two bytes that start a zlib stream deflated at `level`, as zlib
// writes them.
std::array<uint8_t, 2> ZlibStreamHeader(int level);
// The four bytes that end a zlib stream of two parts: the Adler-32 of the
// first part's text and that of the second's, of `secondSize` bytes.
std::array<uint8_t, 4> ZlibStreamTrailer(uint32_t firstAdler, uint32_t secondAdler, uint64_t secondSize);
