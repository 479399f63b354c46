#include "export/RTF/RtfShapeEntries.h"

#include "export/RTF/RtfPageDevice.h"
#include "output/ShapeEntryHelpers.h"

void WriteShapeEntry(RtfCDC& rtf, const PageShapeEntry& entry) {
    AddColouredShape(rtf, entry);
}

void RtfPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    WriteShapeEntry(*this, entry);
}
