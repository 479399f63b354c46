#pragma once
// Shape entries onto the Hangul writers: HWP draws lines as line elements
// and a rectangle as an empty bordered cell, HML every shape as a drawing
// object whose whole state comes from the entry.
#include "export/HWP/HmlCDC.h"
#include "export/HWP/HwpCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(HwpCDC& hwp, const PageShapeEntry& entry);
void WriteShapeEntry(HmlCDC& hml, const PageShapeEntry& entry);
