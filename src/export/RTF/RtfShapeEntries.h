#pragma once
// Shape entries onto the RTF writer: lines, rectangles and ellipses drawn in
// the current colours.

#include "export/RTF/RtfCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(RtfCDC& rtf, const PageShapeEntry& entry);
