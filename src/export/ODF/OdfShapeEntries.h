#pragma once
// Shape entries onto the OpenDocument writers: text documents and
// presentations take lines and rectangles; neither has ellipses here.
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(OdtCDC& odt, const PageShapeEntry& entry);
void WriteShapeEntry(OdpCDC& odp, const PageShapeEntry& entry);
