#pragma once
// Picture entries onto the RTF writer: PNG bytes as a floating picture, the
// item's box drawn round it with shapes.

#include "export/RTF/RtfCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(RtfCDC& rtf, const PagePictureEntry& entry);
