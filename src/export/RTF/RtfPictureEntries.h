#pragma once
// Picture entries onto the RTF writer: PNG bytes as a floating picture, the
// item's box drawn round it with shapes.

#include "export/RTF/RtfPageDevice.h"
#include "output/PageEntries.h"

void WritePictureEntry(RtfPageDevice& rtf, const PagePictureEntry& entry);
