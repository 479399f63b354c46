#pragma once
// Fixed-length transaction records ("TR" data) the page hands over as a
// text or a file, and their cutting into data sets by the report's user
// data sources.

#include <cstdint>
#include <map>
#include <memory>

#include "db/DataContext.h"
#include "output/RowBuffer.h"
#include "platform/CString.h"

class CReportForm;

class TrDataEntry {
public:
    // SetDatasetTR: the data text.
    TrDataEntry(const CString& trId, const CString& dataText);
    // SetDatasetTRFile: type 0/1 read the file as byte records, 2/3 as
    // character records; 1 and 3 delete the file after reading.
    TrDataEntry(const CString& trId, const CString& filePath, uint16_t type);

    const CString& GetTrId() const { return m_trId; }
    CString GetDataText() const { return m_dataText; }
    CString GetFilePath() const { return m_filePath; }
    uint16_t GetDeleteAfterRead() const { return m_deleteAfterRead; }
    bool IsFromFile() const { return m_fromFile != 0; }
    uint16_t GetReadMode() const { return m_readMode; }

private:
    CString m_trId;
    CString m_dataText;
    CString m_filePath;
    uint16_t m_deleteAfterRead = 0;
    uint8_t m_fromFile = 0;
    uint16_t m_readMode = 0;
};

using TrEntryMap = std::map<CString, std::unique_ptr<TrDataEntry>>;

extern const char16_t* const kTrLayoutErrorText;

// Cuts every entry into data sets stored in `target`. `recordCountLength`:
// the width of the record-count fields ("TR.RecordCountLength"; below 1
// counts as 5). False, after the error box, when an entry does not match the
// report's layout (data sets stored before stay).
bool ParseFixedLengthRecords(DataContext& context, const CReportForm& form, const TrEntryMap& entries,
                             int recordCountLength, DatasetMap& target);
