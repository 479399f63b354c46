#pragma once
// The output every PDF object writes to. It counts the bytes written, which
// the file writer reads as the offset of the next object.

#include <cstdint>
#include <string_view>

#include "platform/CString.h"

class PdfStreamBase {
public:
    PdfStreamBase() = default;
    PdfStreamBase(const PdfStreamBase&) = delete;
    PdfStreamBase& operator=(const PdfStreamBase&) = delete;
    virtual ~PdfStreamBase() = default;

    // Writes count bytes and returns count; a count of zero or less writes
    // nothing and returns it. A failure throws PdfException.
    virtual int Write(const uint8_t* bytes, int count) = 0;
    // Finishes the output: after a successful Close the bytes are where the
    // caller asked for them. A failure throws PdfException. Streams without
    // such a step do nothing.
    virtual void Close() {}

    // The low byte of every UTF-16 unit; nothing for an empty text.
    void WriteText(const CString& text);
    // ASCII syntax of the library's own.
    void WriteAscii(std::string_view text);

    int64_t GetBytesWritten() const { return m_bytesWritten; }

protected:
    int64_t m_bytesWritten = 0;
};
