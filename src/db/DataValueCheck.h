#pragma once
// What a data file holds that its report cannot show as the file means it,
// found while the file is read and said once for each cause: a value of a
// number or date column that is no number or date (the masks print it as 0
// or as a broken date), and a first line that names the columns while the
// definition reads it as a data row. The rows stay as they were read; the
// person learns which file, record, column and item to look at.

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/DataContext.h"
#include "output/RowBuffer.h"
#include "platform/CString.h"

class CReportForm;
class CSQLInfo;

// How the file of a query is named in a message: the name of the file its
// data was read from, else "the data of <SQL id>".
CString DataFileLabel(const CSQLInfo& sql);

// The cells of the first record of a delimited text, each without the
// blanks and double quotes around it.
std::vector<CString> FirstRecordCells(std::u16string_view text, std::u16string_view rowDelimiter,
                                      std::u16string_view columnDelimiter);

// True when the cells read as the query's column heading: every cell that
// is not empty is the name of one of its columns (in any letter case), and
// they name at least half of them.
bool LooksLikeHeading(const std::vector<CString>& cells, const CSQLInfo& sql);

// The column of the query each cell of a heading names, in the cells'
// order (-1 for a cell that names none of them, or one named before), when
// the cells read as a heading that may name a column the query does not
// have: no cell is a number or a date, the names cover at least half of the
// query's columns and outnumber the cells that name none. Empty otherwise.
std::vector<int> HeadingColumns(const std::vector<CString>& cells, const CSQLInfo& sql);

// True when one of the cells is a number or a date in a column of that
// declared type: a heading names its columns, so such a line is data.
bool HoldsTypedValue(const std::vector<CString>& cells, const CSQLInfo& sql);

// Warns once for each number or date column of the query (by its declared
// type, or the type of an item that shows it) whose values in `record` are
// not all numbers or dates: the first such record, its value, the items
// that read the column and how many records hold such a value.
// `recordNumbers` gives the record of the text each row came from; the rows
// of the records in `saidRecords` (in ascending order) are not looked at:
// what is wrong with them was said already.
void CheckColumnValues(const DataContext& context, const CReportForm& form, const CSQLInfo& sql,
                       const DATASET_DATAINFO& record, const std::vector<int64_t>& recordNumbers,
                       const std::vector<int64_t>& saidRecords);
