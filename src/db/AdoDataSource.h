#pragma once
// The database path of the data load: a connection opened from the values
// the host page handed over, one command per SQL text with its arguments
// bound as positional parameters, and the recordset read into a data set.
// Byte-array fields become picture files of the picture store.

#include <memory>

#include "output/RowBuffer.h"
#include "platform/Ado.h"
#include "platform/CString.h"

class CPictureStore;

// The picture files of byte-array fields go to this folder of the store.
inline const char16_t* const kAdoBlobFolder = u"ADOBLOB";

// An open connection, or null with the connection's error text (AdoErrorText)
// in `failure`, for the caller to show in a box. Provider "ODBC"
// (any case): the data source is the ODBC connection text or DSN, user and
// password go to Open. Any other provider: the connection string
// "Provider=...;Data Source=...;User ID=...;Password=..." with each value
// braced when it holds ';', '{' or '}', so a value cannot add a keyword.
std::unique_ptr<platform::AdoConnection> AdoConnector(const CString& provider, const CString& dataSource,
                                                      const CString& userId, const CString& password,
                                                      CString& failure);

// Closes the connection when it is open and releases it (the pointer is null
// afterwards). False with the error text of a failing close in `failure`.
bool CloseAdoConnection(std::unique_ptr<platform::AdoConnection>& connection, CString& failure);

// A command of the SQL text on the connection. Raises ComError.
std::unique_ptr<platform::AdoCommand> CreateAdoCommand(platform::AdoConnection& connection,
                                                       const CString& sql);

void SetAdoCommandTimeout(platform::AdoCommand& command, int seconds);

// Appends one input parameter bound from the type name (any case):
// "NUMBER" a number read from the text (0 when none can be read), "DATE"
// a date of "YYYYMMDD" or "YYYY-MM-DD", "DATETIME" those or
// "YYYY-MM-DD HH:MM:SS", anything else the text itself. A date whose parts
// form no valid date binds NULL. `position` is not used: parameters bind in
// the order of the calls.
void AddAdoParameter(platform::AdoCommand& command, int position, const CString& typeName,
                     const CString& value);

// The recordset of the command; null with `failure` set when the command
// raised a class-library exception (its message) or another one
// ("ExecuteQueryException"). ComError passes through.
std::unique_ptr<platform::AdoRecordset> ExecuteQuery(platform::AdoCommand& command, CString& failure);

// Appends one row of `record.columnCount` cells per record, then closes the
// recordset. Fields beyond the record's column count are not read. Raises
// ComError(E_POINTER) for no recordset and lets ComError of the reading
// pass; rows read before a class-library exception stay, and the report of
// that exception is returned (empty when every record was read).
CString FetchAdoRecordset(std::unique_ptr<platform::AdoRecordset> recordset, DATASET_DATAINFO& record,
                          CPictureStore& pictures);

// The cell text of a field value; byte arrays become pictures of the store.
CString AdoCellText(const platform::AdoValue& value, CPictureStore& pictures);

// "[SQL Error]\n<message of the code>\nCode = <8 hex digits>\nSource = ...\n
// Description = ..." (a missing text as "(null)").
CString FormatSqlError(const ComError& error);

// The error text of a connection that could not be opened or closed, as
// its box shows it.
CString AdoErrorText(const ComError& error);
