#pragma once
// The columns a report's items read, checked against the data sets the run
// loaded: an item whose column its data set does not have shows empty on
// every row, and a component whose data set the report has no query of
// shows no rows, without a word. The run says so once for each.

#include <functional>

#include "platform/CString.h"

class CReportForm;

// Warns, through `warn`, of every column item (COLUMN, IMAGECOLUMN, a table's
// CELL) whose column name is no column of the query of the data component
// it lies in, of every METACOLUMN item whose column is no column of its own
// query, of every column an item's expression reads as ":NAME" and every
// group column of a band that is no column of its data component's query,
// and of every data component bound to a query the report does not have. Only names made of letters, digits
// and "_" are checked: any other text ("[A]name", "'Region'", ...) is a reference or a literal that its
// component answers in its own way.
void CheckColumnBindings(const CReportForm& form, const std::function<void(const CString&)>& warn);
