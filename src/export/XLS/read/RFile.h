#pragma once
// The workbook stream of a compound document and a read position in it,
// handed out one record at a time. A record whose header or body would run
// past the end of the stream raises XlsReadException.

#include "export/XLS/read/ReadError.h"

#include <cstdint>
#include <string>
#include <vector>

class RFile;

// The record codes that open and close a substream.
constexpr int kBOF = 0x0809, kEOF = 0x000A;

// One record as read: type, body length and where the body lies.
class RawRecord {
public:
    RawRecord() = default;
    RawRecord(const RFile* file, int code, size_t length, size_t position)
        : m_file(file), m_code(code), m_length(length), m_position(position) {}

    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    size_t GetLength() const { return m_length; }
    // Where the body starts in the stream; the header is the 4 bytes before.
    size_t GetPosition() const { return m_position; }
    size_t GetHeaderPosition() const { return m_position - 4; }
    const uint8_t* GetData() const;
    BodyReader Reader() const;

private:
    const RFile* m_file = nullptr;
    int m_code = 0;
    size_t m_length = 0;
    size_t m_position = 0;
};

class RFile {
public:
    // Takes the workbook stream ("Workbook", or "Book" as older writers name
    // it) out of the compound document; raises when there is none.
    explicit RFile(std::vector<uint8_t> fileBytes);

    RawRecord NextRecord();
    // Steps over the rest of a substream whose BOF was just read, nested
    // substreams included; raises when its EOF is missing.
    void SkipSubstream();
    RawRecord PeekRecord();
    bool HasMoreRecords() const { return m_position + 4 <= m_data.size(); }
    void Skip(size_t count);
    size_t GetPosition() const { return m_position; }
    void SetPosition(size_t position);
    void RestorePosition() { m_position = m_remembered; }
    const std::vector<uint8_t>& GetStream() const { return m_data; }
    void Clear() {
        m_data.clear();
        m_data.shrink_to_fit();
        m_position = 0;
    }

private:
    RFile() = default;
    std::vector<uint8_t> m_data;
    size_t m_position = 0;
    size_t m_remembered = 0;
};
