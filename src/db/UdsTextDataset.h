#pragma once
// The local data text of an SQL definition read as rows: with the user data
// source's own delimiters (or fixed-width records), else the control's.

#include <memory>

#include "db/DataContext.h"
#include "output/RowBuffer.h"

class CReportForm;
class CDBInfo;
class CSQLInfo;

std::unique_ptr<DATASET_DATAINFO> ReadUdsTextDataset(DataContext& context, const CReportForm& form,
                                                     const CDBInfo* dataSource, const CSQLInfo* sql,
                                                     const CString& text);

// The data text of a query that names no data source of its report, read
// as a delimited file: rows end at line ends (CR LF, LF), the cells are cut
// by the delimiter its first line shows (comma, semicolon, TAB or "|"),
// with CSV quoting, and a first line that names the query's columns is its
// heading. The text was decoded when it was read (UTF-8, with or without a
// byte-order mark, else the code page).
std::unique_ptr<DATASET_DATAINFO> ReadUnsourcedTextDataset(DataContext& context, const CReportForm& form,
                                                           const CSQLInfo& sql, const CString& text);
