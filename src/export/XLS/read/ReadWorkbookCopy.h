#pragma once
// Copies a read workbook into a writable one: sheets with their names and
// hidden flags, cells of every kind (formulas compiled again from their
// texts, so that a shared formula's references come out for each cell),
// cell formats (font, number format, alignment, borders, fill) and the
// palette, merged ranges, column widths, row heights, frozen panes, page
// set-up, header, footer and pictures. Charts are not copied (each is
// named in the notes).

#include <string>
#include <vector>

class WorkbookParser;
class WritableWorkbookImpl;

// Returns what could not be copied (a formula the compiler refused keeps
// its cached value as a plain cell), one line each.
std::vector<std::string> CopyReadWorkbook(WorkbookParser& source, WritableWorkbookImpl& target);
