#pragma once
// Picture entries onto the OpenDocument writers, which take the picture
// object.

#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(OdtCDC& odt, const PagePictureEntry& entry);
void WritePictureEntry(OdsCDC& ods, const PagePictureEntry& entry);
void WritePictureEntry(OdpCDC& odp, const PagePictureEntry& entry);
