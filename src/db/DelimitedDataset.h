#pragma once
// Data sets handed over as text: delimited rows, quoted CSV and the SSV
// format of the nexacro client. Each reader shapes the data set after the
// form's SQL definition of the same id: exactly its column count, every
// cell set (an empty text where the payload has none). None (null) when the
// payload gives no data set.

#include <memory>

#include "db/DataContext.h"
#include "output/RowBuffer.h"
#include "platform/CString.h"

class CReportForm;

// Rows at the row delimiter, cells at the column delimiter, both matched as
// whole texts; CR LF and a lone CR in a cell become LF.
std::unique_ptr<DATASET_DATAINFO> ReadDelimitedDataset(DataContext& context, const CReportForm& form,
                                                       const CString& sqlid, const CString& payload);

// Comma-separated, LF-ended records with double-quoted fields.
std::unique_ptr<DATASET_DATAINFO> ReadQuotedCsvDataset(DataContext& context, const CReportForm& form,
                                                       const CString& sqlid, const CString& payload);

// The SSV text: records at U+001E, units at U+001F, a "_RowType_" header,
// U+0003 for a null, BLOB columns as Base64.
std::unique_ptr<DATASET_DATAINFO> ReadSsvDataset(DataContext& context, const CReportForm& form,
                                                 const CString& sqlid, const CString& payload);

// True when the payload is one for ReadSsvDataset ("SSV:utf-8" and U+001E).
bool IsSsvPayload(const CString& payload);
