#pragma once
// What a reader of a delimited data text could not take as it stands, noted
// while it reads and said once at the end: the rows it kept are the data
// set, and the person learns which of them may be incomplete.

#include <cstdint>

#include "db/DataContext.h"
#include "platform/CString.h"

struct DataTextNotes {
    // Rows that had cells with text beyond the data set's columns.
    int64_t extraCellRows = 0;
    int64_t firstExtraCellRecord = 0;
    // The first record whose quote never closed; it was read without its
    // quoting.
    int64_t unclosedQuoteRecord = 0;
    // Values larger than the budget, left empty: how many, the first one's
    // record, column and size in bytes, and the budget.
    int64_t tooLargeValues = 0;
    int64_t firstTooLargeRecord = 0;
    int firstTooLargeColumn = 0;
    uint64_t firstTooLargeBytes = 0;
    uint64_t valueBudget = 0;

    void NoteExtraCells(int64_t record) {
        if (extraCellRows++ == 0)
            firstExtraCellRecord = record;
    }
    // One warning for the data set of the SQL id with its column count, when
    // anything was noted.
    void Report(const DataContext& context, const CString& sqlid, int columns) const;
};
