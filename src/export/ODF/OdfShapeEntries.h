#pragma once
// Shape entries onto the OpenDocument writers' own line and rectangle
// operations. The ODT and ODP devices themselves now turn an entry into a
// document shape (lines, rectangles, rounded rectangles, ellipses); these
// conversions are what the test doubles of the two writer classes record.
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(OdtCDC& odt, const PageShapeEntry& entry);
void WriteShapeEntry(OdpCDC& odp, const PageShapeEntry& entry);
