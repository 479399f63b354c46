#pragma once
// Big-endian reading of a file, for the picture and font readers. Reads of
// a fixed size that run past the end of the file throw CFileException
// (endOfFile), so a caller always knows that no more data came.

#include <cstdint>
#include <string>

#include "platform/CString.h"
#include "platform/Exceptions.h"

class RandomAccessFileOrArray {
public:
    RandomAccessFileOrArray() = default;
    RandomAccessFileOrArray(const RandomAccessFileOrArray&) = delete;
    RandomAccessFileOrArray& operator=(const RandomAccessFileOrArray&) = delete;
    ~RandomAccessFileOrArray() { Close(); }

    // Read-only. False with the error number when the file cannot be opened
    // or is no regular file.
    bool Open(const CString& path, int& error);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const CString& GetFileName() const { return m_path; }
    int64_t GetPosition() const { return m_position; }
    int64_t GetLength() const { return m_length; }

    int ReadUnsignedByte();
    int ReadUnsignedShort();
    int32_t ReadInt();
    // n bytes read in the ANSI code page; a zero byte ends the text early.
    CString ReadString(int n);
    // Up to n bytes into buffer + offset; the number read (less at the end).
    int ReadFully(uint8_t* buffer, int offset, int n);
    void Seek(int64_t position);
    void SkipBytes(int64_t n);

private:
    void ReadExactly(uint8_t* out, int n);

    int m_fd = -1;
    CString m_path;
    int64_t m_position = 0;
    int64_t m_length = 0;
};
