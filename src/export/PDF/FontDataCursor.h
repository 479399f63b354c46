#pragma once
// Bounds-checked big-endian reading of font tables held in memory. Font
// files are outside input: every read is checked against the bytes really
// there, and a read past them throws CFileException (endOfFile) naming the
// font file, as a read past the end of the file itself would.

#include <cstdint>
#include <vector>

#include "export/PDF/RandomAccessFileOrArray.h"
#include "platform/CString.h"
#include "platform/Exceptions.h"

class FontDataCursor {
public:
    FontDataCursor(const std::vector<uint8_t>& data, const CString& fileName)
        : m_data(data), m_fileName(fileName) {}

    int64_t Size() const { return static_cast<int64_t>(m_data.size()); }
    int64_t Position() const { return m_position; }
    // Positions outside the data are allowed; the next read fails.
    void Seek(int64_t position) { m_position = position; }
    void Skip(int64_t count) { m_position += count; }
    bool Has(int64_t count) const { return count >= 0 && m_position >= 0 && m_position <= Size() - count; }

    int U8() {
        Need(1);
        return m_data[static_cast<size_t>(m_position++)];
    }
    int U16() {
        Need(2);
        const size_t p = static_cast<size_t>(m_position);
        m_position += 2;
        return (m_data[p] << 8) | m_data[p + 1];
    }
    int S16() { return static_cast<int16_t>(static_cast<uint16_t>(U16())); }
    uint32_t U32() {
        Need(4);
        const size_t p = static_cast<size_t>(m_position);
        m_position += 4;
        return (static_cast<uint32_t>(m_data[p]) << 24) | (static_cast<uint32_t>(m_data[p + 1]) << 16) |
               (static_cast<uint32_t>(m_data[p + 2]) << 8) | m_data[p + 3];
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    // The next count bytes; they stay valid while the data lives.
    const uint8_t* Bytes(int64_t count) {
        Need(count);
        const uint8_t* p = m_data.data() + m_position;
        m_position += count;
        return p;
    }

private:
    void Need(int64_t count) const {
        if (!Has(count))
            throw CFileException(CFileException::endOfFile, 0, m_fileName);
    }

    const std::vector<uint8_t>& m_data;
    CString m_fileName;
    int64_t m_position = 0;
};

// `length` bytes of the file at `offset`, after checking that they lie
// inside the file; a range outside it is the file's end reached.
inline std::vector<uint8_t> ReadFontFileRange(RandomAccessFileOrArray& file, int64_t offset, int64_t length) {
    if (offset < 0 || length < 0 || length > INT32_MAX || offset > file.GetLength() ||
        length > file.GetLength() - offset)
        throw CFileException(CFileException::endOfFile, 0, file.GetFileName());
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.Seek(offset);
    if (length > 0 && file.ReadFully(bytes.data(), 0, static_cast<int>(length)) != length)
        throw CFileException(CFileException::endOfFile, 0, file.GetFileName());
    return bytes;
}
