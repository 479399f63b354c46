#pragma once
// Picture entries onto the XLS writer: an "Image" entry of PNG bytes.

#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(XLSCDC& xls, const PagePictureEntry& entry);
