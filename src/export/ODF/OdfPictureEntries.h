#pragma once
// Picture entries onto the OpenDocument writers, which take the picture
// object.

#include "export/ODF/OdpCDC.h"
#include "export/ODF/OdsCDC.h"
#include "export/ODF/OdtCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(OdtCDC& odt, const PagePictureEntry& entry);
void WritePictureEntry(OdsCDC& ods, const PagePictureEntry& entry);
void WritePictureEntry(OdpCDC& odp, const PagePictureEntry& entry);
