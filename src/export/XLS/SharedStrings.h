#pragma once
// The workbook's shared string table and the SST, CONTINUE and EXTSST records
// that carry it, split so that no string header is cut.

#include "export/XLS/BiffRecord.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class WFile;

// The texts are kept compactly, since a large report has as many as it has
// cells: their characters one after the other in an arena of fixed blocks
// (growing it copies nothing), found again through an open-addressing table
// of their numbers by hash.
class SharedStrings {
public:
    int GetIndex(const CString& text);
    // Raises CInvalidArgException for an index outside the table.
    CString Get(int index) const;
    int GetTotalCount() const { return m_totalStrings; }
    int GetUniqueCount() const { return static_cast<int>(m_entries.size()); }
    void Write(WFile& out) const;

private:
    std::u16string_view View(int index) const;
    void Rehash(size_t slots);

    static constexpr size_t kBlockChars = 64 * 1024;
    struct Entry {
        uint32_t block;
        uint32_t offset;
        uint32_t length;
        uint32_t hash;
    };

    // A text longer than a block has a block of its own.
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    size_t m_blockUsed = kBlockChars; // of the last block
    std::vector<Entry> m_entries;
    // String number + 1 in each slot, 0 for a free one; a power of two long.
    std::vector<uint32_t> m_slots;
    int m_totalStrings = 0;
};

// Shared by the SST and its CONTINUE records: pieces of strings with the
// character count of their whole string.
struct SSTPiece {
    CString text;
    int wholeCount;
    bool header;
};

class WSSTRecord : public WritableRecordData {
public:
    static constexpr int MAX_SIZE = MAX_BODY_LENGTH - 8;
    WSSTRecord(int totalStrings, int uniqueStrings);
    // The characters still to write (0 when the string went in whole);
    // `started` is false when nothing of it went in.
    int Add(const CString& s, bool& started);
    int GetOffset() const { return 8 + m_size; }
    std::vector<uint8_t> GetData() const override;

private:
    int m_totalStrings;
    int m_uniqueStrings;
    std::vector<SSTPiece> m_pieces;
    int m_size = 0;
};

class SSTContinueRecord : public WritableRecordData {
public:
    static constexpr int MAX_SIZE = MAX_BODY_LENGTH;
    SSTContinueRecord() : WritableRecordData(Type::CONTINUE) {}
    int SetFirstString(const CString& s, bool header);
    int Add(const CString& s, bool& started);
    int GetOffset() const { return m_size; }
    std::vector<uint8_t> GetData() const override;

private:
    std::vector<SSTPiece> m_pieces;
    int m_size = 0;
};

class ExtendedSSTRecord : public WritableRecordData {
public:
    explicit ExtendedSSTRecord(int numStrings);
    int GetNumberOfStringsPerBucket() const { return m_stringsPerBucket; }
    void AddBucket(int streamPos, int offset);
    std::vector<uint8_t> GetData() const override;

private:
    int m_stringsPerBucket;
    std::vector<int> m_absoluteStreamPositions;
    std::vector<int> m_relativeStreamPositions;
};
