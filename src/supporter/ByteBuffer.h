#pragma once
// A chaining byte buffer: every append returns the buffer, so a body is
// written as buf.AppendString(...).AppendInt(...).AppendByte(...).

#include <cstdint>
#include <vector>

#include "platform/CString.h"

class ByteBuffer {
public:
    // Exactly that capacity (a negative value counts as 0).
    explicit ByteBuffer(int capacity);
    // Capacity = the text's length + 16, then AppendString of the text.
    explicit ByteBuffer(const CString& text);
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    ByteBuffer& AppendByte(uint8_t b);
    // The decimal text of n ("-12"), without terminator.
    ByteBuffer& AppendInt(int32_t n);
    // A negative count, or a null pointer with a non-zero count, appends nothing.
    ByteBuffer& AppendBytes(const uint8_t* p, int n);
    // The text in the ANSI code page, without terminator.
    ByteBuffer& AppendString(const CString& text);

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    int GetCapacity() const { return static_cast<int>(m_bytes.capacity()); }
    const uint8_t* GetData() const { return m_bytes.data(); }

    // The content followed by one zero byte.
    std::vector<uint8_t> CopyBytes() const;
    // The content read as ANSI text, up to the first zero byte.
    CString ToString() const;

private:
    // Grows to 2 x capacity + 2 (or to the needed size when that is more).
    // Throws CMemoryException past the 32-bit length.
    void Reserve(int64_t extra);

    // The content; its capacity is the buffer's, set only by Reserve.
    std::vector<uint8_t> m_bytes;
};
