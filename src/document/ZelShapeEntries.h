#pragma once
// Shape entries onto the recording device context of page documents: a
// line, rectangle or ellipse item becomes the page item of its kind.
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(ZelCDC& zel, const PageShapeEntry& entry);
