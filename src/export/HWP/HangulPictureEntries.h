#pragma once
// Picture entries onto the Hangul writers: HWP takes JPEG bytes, HML the
// picture's JPEG bytes as Base64 text, in a picture object of its own when
// the picture fills a table cell.

#include "export/HWP/HmlCDC.h"
#include "export/HWP/HwpCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(HwpCDC& hwp, const PagePictureEntry& entry);
void WritePictureEntry(HmlCDC& hml, const PagePictureEntry& entry);
