#pragma once
// Picture entries onto the OOXML writers: DOCX, XLSX and PPTX take the
// picture object (PPTX as an "IMAGE" shape).

#include "export/OOXML/PptxCDC.h"
#include "export/OOXML/XLSXCDC.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WritePictureEntry(DocxCDC& docx, const PagePictureEntry& entry);
void WritePictureEntry(XLSXCDC& xlsx, const PagePictureEntry& entry);
void WritePictureEntry(PptxCDC& pptx, const PagePictureEntry& entry);
