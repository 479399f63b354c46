#pragma once
// Shape entries in the XLS workbook, which has no shape objects: a line (when
// the report asks for lines) and a rectangle become pictures of themselves;
// the workbook leaves ellipses out.

#include "export/XLS/XLSCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(XLSCDC& xls, const PageShapeEntry& entry);
