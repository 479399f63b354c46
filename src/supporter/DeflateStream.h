#pragma once
// The writing side of the streaming compression: one zlib stream (RFC 1950)
// made piece by piece, every filled output step handed to a sink, so a long
// text is deflated as it is written and never held whole. The stream is the
// same, byte for byte, however its input is cut into pieces, and the same as
// DeflateBuffer makes of all of it at once at the same level.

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
    // zlib's level: 1 fastest to 9 smallest.
    explicit ZlibDeflateStream(Sink sink, int level = 9);
    ~ZlibDeflateStream();
    ZlibDeflateStream(const ZlibDeflateStream&) = delete;
    ZlibDeflateStream& operator=(const ZlibDeflateStream&) = delete;

    // False with the reason; after a failure or Finish every call fails.
    bool Write(const void* data, size_t size, CString& error);
    // Ends the stream and hands the rest of it on.
    bool Finish(CString& error);
    // The count of bytes written in, and of stream bytes handed on.
    uint64_t GetSizeIn() const { return m_in; }
    uint64_t GetSizeOut() const { return m_out; }

private:
    bool Deflate(int flush, CString& error);
    bool Fail(const CString& why, CString& error);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    Sink m_sink;
    uint64_t m_in = 0;
    uint64_t m_out = 0;
    bool m_done = false;
    CString m_error;
};
