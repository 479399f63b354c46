#pragma once
// Data sets the host application hands over: data-set objects of the host
// (an interface of ours, implemented by hosts) and XML documents. The data
// load turns them into the report's data sets, rows filtered by the
// query's argument conditions.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "db/DataContext.h"
#include "db/XmlDatasetReader.h"
#include "output/RowBuffer.h"

class CReportForm;

// One cell of a host data set.
struct HostValue {
    enum class Kind : uint8_t { Other = 0, Text = 1, Bytes = 2 };
    Kind kind = Kind::Other;
    CString text;
    std::vector<uint8_t> bytes;
};

// The host's data-set object. Every call answers a status: negative is a
// failure of the host.
class IHostDataset {
public:
    virtual ~IHostDataset() = default;
    // Before each row: 0 when there are no more rows, positive when the row
    // of that index is there.
    virtual int32_t MoveToRow(int32_t row) = 0;
    virtual int32_t GetValue(int32_t row, const CString& column, HostValue& value) = 0;
    // After the last row.
    virtual int32_t Close() = 0;
};

// SQL id -> the object or document handed over last for it.
using HostDatasetMap = std::map<CString, std::shared_ptr<IHostDataset>>;
using XmlDatasetMap = std::map<CString, std::shared_ptr<XmlDatasetReader>>;

// Builds and stores in `target` the data sets of the report's SQL definitions
// (argument filter applied), then of its meta SQL definitions. False, with
// `error`, when a host object failed; data sets stored before stay, the one
// being built is dropped.
bool MakeDatasetInfoAppData(DataContext& context, const CReportForm& form, const HostDatasetMap& objects,
                            DatasetMap& target, CString& error);
bool MakeDatasetInfoAppDataXML(DataContext& context, const CReportForm& form, const XmlDatasetMap& readers,
                               DatasetMap& target, CString& error);
