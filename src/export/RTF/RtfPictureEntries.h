#pragma once
// Picture entries onto the RTF writer: PNG bytes in a bordered text frame.

#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(RtfCDC& rtf, const PagePictureEntry& entry);
