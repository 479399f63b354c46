#pragma once
// Query texts before they leave the control: comments removed, and every
// bind reference (':' and an argument name) replaced by a "?" mark whose
// argument type and value travel beside the text. Argument values are never
// written into the SQL itself; the receiver binds them as parameters.

#include "platform/CString.h"
#include "platform/Collections.h"

class CArgInfo;

// The text without block and line comments; string literals and optimizer
// hints ("/*+ ... */") are kept as written.
CString ScanSqlText(const CString& text);

// The marked query text, "#", then for each mark its argument's type name,
// "#", its value (each "#" in it as two U+0008 characters) and "#".
CString BindSqlArguments(const CString& text, const CArgInfo* arguments);

// The marked query text; appends each mark's argument type and value to the
// two lists, in mark order.
CString BindSqlArgumentLists(const CString& text, const CArgInfo* arguments, CStringArray& types,
                             CStringArray& values);
