#pragma once
// Big-endian reading of font tables held in memory, over the platform's
// bounds-checked byte reader. Font files are outside input: a read past the
// bytes really there throws CFileException (endOfFile) naming the
// font file, as a read past the end of the file itself would.

#include <cstdint>
#include <vector>

#include "export/PDF/RandomAccessFileOrArray.h"
#include "platform/ByteReader.h"
#include "platform/CString.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

class FontDataCursor {
public:
    FontDataCursor(const std::vector<uint8_t>& data, const CString& fileName)
        : m_reader(data), m_fileName(fileName) {}

    int64_t Size() const { return m_reader.Size(); }
    int64_t Position() const { return m_reader.Position(); }
    // Positions outside the data are allowed; the next read fails.
    void Seek(int64_t position) { m_reader.Seek(position); }
    void Skip(int64_t count) { m_reader.Skip(count); }
    bool Has(int64_t count) const { return m_reader.Has(count); }

    int U8() {
        uint8_t v = 0;
        Need(m_reader.TryReadU8(v));
        return v;
    }
    int U16() {
        uint16_t v = 0;
        Need(m_reader.TryReadU16Be(v));
        return v;
    }
    int S16() { return static_cast<int16_t>(static_cast<uint16_t>(U16())); }
    uint32_t U32() {
        uint32_t v = 0;
        Need(m_reader.TryReadU32Be(v));
        return v;
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    // The next count bytes; they stay valid while the data lives.
    const uint8_t* Bytes(int64_t count) {
        std::span<const uint8_t> bytes;
        Need(m_reader.TryReadBytes(count, bytes));
        return bytes.data();
    }

private:
    void Need(bool read) const {
        if (!read)
            throw CFileException(CFileException::endOfFile, 0, m_fileName);
    }

    platform::ByteReader m_reader;
    CString m_fileName;
};

// `length` bytes of the file at `offset`, after checking that they lie
// inside the file; a range outside it is the file's end reached.
inline std::vector<uint8_t> ReadFontFileRange(RandomAccessFileOrArray& file, int64_t offset, int64_t length) {
    if (length > INT32_MAX || !platform::IsRangeInside(offset, length, file.GetLength()))
        throw CFileException(CFileException::endOfFile, 0, file.GetFileName());
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.Seek(offset);
    if (length > 0 && file.ReadFully(bytes.data(), 0, static_cast<int>(length)) != length)
        throw CFileException(CFileException::endOfFile, 0, file.GetFileName());
    return bytes;
}
