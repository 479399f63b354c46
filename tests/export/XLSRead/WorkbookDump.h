#pragma once
// A workbook read back, as lines of text that tests compare: sheets, cells,
// formulas, merged ranges, column widths, row heights and sheet settings.
// The "values" form keeps only what python3-xlrd reports too, in the same
// form as tests/data/XLSRead/xlrd_values.py prints it.

#include <string>

class WorkbookParser;

namespace xlsdump {

std::string Dump(WorkbookParser& workbook, bool valuesOnly);

} // namespace xlsdump
