#pragma once
// The workbook's shared string table and the SST, CONTINUE and EXTSST records
// that carry it, split so that no string header and no formatting run is cut.

#include "export/XLS/BiffRecord.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class FontRecord;
class WFile;

// From character `start` of a rich text on, the font `font`; the workbook
// numbers the font before the table is written.
struct SharedStringRun {
    int start = 0;
    FontRecord* font = nullptr;
};

// The texts are kept compactly, since a large report has as many as it has
// cells: their characters one after the other in an arena of fixed blocks
// (growing it copies nothing), found again through an open-addressing table
// of their numbers by hash.
class SharedStrings {
public:
    int GetIndex(const CString& text);
    // A text whose runs show in fonts of their own: an entry of its own,
    // never shared with another text. The runs are taken in order of their
    // start; one at or past the text's end, or starting where the one before
    // does, is left out. Without runs the text is a plain one.
    int AddRich(const CString& text, std::vector<SharedStringRun> runs);
    // The runs of an entry; empty for a plain text.
    const std::vector<SharedStringRun>& GetRuns(int index) const;
    // Raises CInvalidArgException for an index outside the table.
    CString Get(int index) const;
    int GetTotalCount() const { return m_totalStrings; }
    int GetUniqueCount() const { return static_cast<int>(m_entries.size()); }
    void Write(WFile& out) const;

private:
    std::u16string_view View(int index) const;
    // Keeps the characters as the next entry and returns its number.
    int Store(std::u16string_view text, uint32_t hash);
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
    // Rich texts are not in it: no other text finds them.
    std::vector<uint32_t> m_slots;
    // The rich texts' runs by entry number.
    std::unordered_map<int, std::vector<SharedStringRun>> m_richRuns;
    int m_totalStrings = 0;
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
