#pragma once
// The workbook's shared string table: the SST body joined with the bodies of
// the CONTINUE records after it. A string's characters may run across a
// continuation boundary, where the continuation's first byte says whether
// they go on as 8-bit or 16-bit characters. Entries that claim more than
// the joined bytes hold raise XlsReadException.

#include "export/XLS/read/RFile.h"
#include "platform/CString.h"

#include <vector>

class RSSTRecord {
public:
    RSSTRecord() = default;
    RSSTRecord(const RawRecord& sst, const std::vector<RawRecord>& continuations);

    int GetTotalCount() const { return m_totalCount; }
    int GetUniqueCount() const { return static_cast<int>(m_strings.size()); }
    // Raises XlsReadException for an index outside the table.
    const CString& GetString(uint32_t index) const;

private:
    size_t ReadChars(size_t q, size_t n, bool& compressed, std::u16string& out);
    [[noreturn]] void Fail(const std::string& what) const;

    std::vector<uint8_t> m_buffer;
    std::vector<size_t> m_continuationStarts;
    size_t m_offset = 0; // the SST header's stream offset, for messages
    int m_totalCount = 0;
    std::vector<CString> m_strings;
};
