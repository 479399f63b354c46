#pragma once
// Picture entries onto the XLS writer: an "Image" entry of PNG bytes.

#include "export/XLS/XLSCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(XLSCDC& xls, const PagePictureEntry& entry);
