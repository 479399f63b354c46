#pragma once
// An 8-bit buffer for raw bytes (response bodies, page-stream data, work
// files): bytes of any value, zero included, appended piece by piece.

#include <cstdint>
#include <vector>

#include "platform/CString.h"

class ByteStringBuilder {
public:
    ByteStringBuilder();
    // A capacity of 0 or below means the default of 1000 bytes.
    explicit ByteStringBuilder(int capacity);
    ByteStringBuilder(const ByteStringBuilder&) = delete;
    ByteStringBuilder& operator=(const ByteStringBuilder&) = delete;

    void AppendByte(uint8_t b);
    // A negative count, or a null pointer with a non-zero count, appends nothing.
    void AppendBytes(const uint8_t* p, int n);
    // One byte per UTF-16 code unit: its low 8 bits.
    void AppendLowBytes(const CString& text);

    // A copy of the content followed by one zero byte; `length` receives the
    // size of that copy (content + 1). The builder keeps its content.
    std::vector<uint8_t> Detach(int& length) const;

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    int GetCapacity() const { return static_cast<int>(m_bytes.capacity()); }
    const uint8_t* GetData() const { return m_bytes.data(); }

private:
    // Makes room for `extra` more bytes; the array grows to exactly the size
    // needed. Throws CMemoryException past the 32-bit length.
    void Reserve(int64_t extra);

    // The content; its capacity is the builder's, set only by Reserve.
    std::vector<uint8_t> m_bytes;
};
