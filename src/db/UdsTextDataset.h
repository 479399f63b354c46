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
