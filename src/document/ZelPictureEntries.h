#pragma once
// Picture entries onto the recording device context of page documents: a
// whole picture item is recorded as an image, by reference or with a copy
// of its picture; pictures inside an item's own drawing are recorded by the
// item.

#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(ZelCDC& zel, const PagePictureEntry& entry);
