#pragma once
// Shape entries onto the Office Open XML writers: documents draw lines,
// rectangles and ellipses; a sheet's drawing holds rectangles and ellipses;
// a slide takes every shape as a shape of its kind.

#include "export/OOXML/PptxCDC.h"
#include "export/OOXML/XLSXCDC.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "output/PageEntries.h"
#include "output/WriterDeviceContexts.h"

void WriteShapeEntry(DocxCDC& docx, const PageShapeEntry& entry);
void WriteShapeEntry(XLSXCDC& xlsx, const PageShapeEntry& entry);
void WriteShapeEntry(PptxCDC& pptx, const PageShapeEntry& entry);
