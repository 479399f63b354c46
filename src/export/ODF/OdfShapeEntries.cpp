#include "export/ODF/OdfShapeEntries.h"

#include "export/ODF/OdpPageDevice.h"
#include "export/ODF/OdtPageDevice.h"

namespace {

// Both writers take both colours and the transparent flag with a rectangle.
template <class Writer> void AddOpenDocumentShape(Writer& writer, const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    switch (entry.kind) {
    case PageShapeKind::Line:
        writer.SetFontColor(item.fgColor);
        writer.AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType,
                       item.thickness);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        writer.SetFontColor(item.fgColor);
        writer.SetBackColor(item.bgColor);
        writer.SetTransparent(item.transparent);
        writer.AddRect(box.left, box.top, box.width, box.height, item.lineType, item.thickness);
        return;
    case PageShapeKind::Ellipse:
    case PageShapeKind::Polygon:
        return;
    }
}

} // namespace

void WriteShapeEntry(OdtCDC& odt, const PageShapeEntry& entry) {
    AddOpenDocumentShape(odt, entry);
}

void WriteShapeEntry(OdpCDC& odp, const PageShapeEntry& entry) {
    AddOpenDocumentShape(odp, entry);
}

// The devices themselves keep what the document can hold of the entry.
void OdtPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    if (const std::optional<OdfShape> shape = MakeEntryShape(entry))
        m_document.AddShape(*shape);
}

void OdpPageDevice::AddShapeEntry(const PageShapeEntry& entry) {
    if (const std::optional<OdfShape> shape = MakeEntryShape(entry))
        m_document.AddShape(*shape);
}
