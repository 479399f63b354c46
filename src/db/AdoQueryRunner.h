#pragma once
// One SQL of a report run on the database connection into a data set.

#include "db/DataContext.h"
#include "output/RowBuffer.h"
#include "platform/Ado.h"
#include "platform/Collections.h"

// SQL Server runs a "{call ...}" escape with "SET NOCOUNT ON;" in front, so
// that row counts of the procedure do not come before its rows; a call with
// empty parentheses loses them. Any other text is returned unchanged.
CString AdaptStoredProcedureCall(const CString& sql);

// Runs `sql` with the parameters of the two parallel lists (type names and
// value texts, in mark order) and stores a data set of `columnCount` cells
// per row under `sqlId` in `target`. The stored-procedure adaptation applies
// when the connection's database is SQL Server; the time-out is the
// context's "ADOCommandTimeout" when it is above 0; byte-array fields become
// pictures of the context's store. Nothing for no connection or a column
// count below 1. On failure nothing is stored under `sqlId`, the result is
// false and `error` holds the text to show (empty when a box has been shown
// already).
bool RunSqlIntoDataset(DataContext& context, platform::AdoConnection* connection, const CString& sqlId,
                       int columnCount, const CString& sql, const CStringArray& types,
                       const CStringArray& values, DatasetMap& target, CString& error);
