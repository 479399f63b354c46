// The writers' shape entries: each format's device context puts a line,
// rectangle or ellipse entry through its own setters and shape operations,
// taking every state the shape needs from the entry. They live with the
// format classes, so that every device context of a format (the export's
// page device and any other) takes shapes the same way.

#include "output/WriterDeviceContexts.h"

namespace {

EntryMargins RecordMargins(const ZelItemRecord& item) {
    return EntryMargins{static_cast<double>(item.leftMargin), static_cast<double>(item.rightMargin),
                        static_cast<double>(item.topMargin), static_cast<double>(item.bottomMargin)};
}

} // namespace

// --- HWP and HML ---

// Lines are line elements; a rectangle is an empty cell whose border is its
// outline; the document has no ellipse.
void HwpCDC::AddShapeEntry(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    switch (entry.kind) {
    case PageShapeKind::Line:
        SetFontColor(item.fgColor);
        AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType, item.thickness);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        SetFontColor(item.fgColor);
        SetFont(CString(u"굴림체"), 0, 6);
        SetUnderline(0);
        SetHAlign(0);
        SetVAlign(0);
        if (!item.transparent)
            SetBackColor(item.bgColor);
        SetRectBorder(item.lineType, item.thickness);
        SetLineSpace(0);
        AddText(box.left, box.top, box.width, box.height, CString(), CString(), EntryMargins{});
        return;
    case PageShapeKind::Ellipse:
    case PageShapeKind::Polygon:
        return;
    }
}

// A "LINE", "RECTANGLE" or "CIRCLE" drawing object. The whole shape state
// comes from the entry, so nothing of an earlier shape (a line's arrows, a
// rectangle's corner) reaches this one.
void HmlCDC::AddShapeEntry(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    CString kind;
    shape = HmlShapeState{};
    shape.lineType = item.lineType;
    shape.thickness = item.thickness;
    switch (entry.kind) {
    case PageShapeKind::Line:
        kind = CString("LINE");
        SetFontColor(item.fgColor);
        shape.direction = item.direction != 0;
        shape.arrowStart = item.arrowStart;
        shape.arrowEnd = item.arrowEnd;
        break;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        kind = CString("RECTANGLE");
        ClearTextLines();
        SetFontColor(item.fgColor);
        shape.edgeWidth = item.edgeWidth;
        break;
    case PageShapeKind::Ellipse:
        kind = CString("CIRCLE");
        ClearTextLines();
        SetFontColor(item.fgColor);
        break;
    case PageShapeKind::Polygon:
        return;
    }
    if (!item.transparent)
        SetBackColor(item.bgColor);
    const EntryBox& box = entry.box;
    AddCell(box.left, box.top, box.width, box.height, entry.text, kind, nullptr, item.lineSpace,
            RecordMargins(item), item.textDirection, item.wordWrap, item.hAlign, item.vAlign,
            item.bandPlacement);
}

// --- PPTX and XLSX ---

namespace {

// The item state a slide takes with every shape: colours, font, alignments,
// value kind, format, transparency and borders.
void LoadSlideShapeState(PptxCDC& pptx, const ZelItemRecord& item) {
    pptx.SetFontColor(item.fgColor);
    pptx.SetUnderline(item.underline != 0);
    pptx.SetFont(item.fontName, item.fontStyle, item.fontSize);
    pptx.SetHAlign(item.hAlign);
    pptx.SetVAlign(item.vAlign);
    pptx.SetCellType(item.valueKind);
    pptx.SetCellFormat(item.format);
    pptx.SetTransparent(item.transparent != 0);
    pptx.SetBackColor(item.bgColor);
    pptx.SetBorder(item.borders);
}

} // namespace

void PptxCDC::AddShapeEntry(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    CString kind;
    switch (entry.kind) {
    case PageShapeKind::Line:
        LoadSlideShapeState(*this, item);
        AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType, item.thickness,
                item.arrowStart, item.arrowEnd);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        // A square-cornered rectangle is a rounded one of radius 0.
        SetCornerRadius(item.edgeType == 1 ? item.edgeWidth : 0);
        kind = CString("RECT");
        break;
    case PageShapeKind::Ellipse:
        kind = CString("CIRCLE");
        break;
    case PageShapeKind::Polygon:
        return;
    }
    LoadSlideShapeState(*this, item);
    // Lines a text item left in the buffer are not the shape's text.
    ClearTextLines();
    AddText(box.left, box.top, box.width, box.height, GetTextLines(), kind, RecordMargins(item));
}

// The sheet's drawing holds rectangles and ellipses; it has no line objects.
// A transparent shape has no fill (0).
void XLSXCDC::AddShapeEntry(const PageShapeEntry& entry) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    const COLORREF fill = item.transparent ? 0 : item.bgColor;
    switch (entry.kind) {
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        SetCellType(CString("Rect"));
        AddRect(box.left, box.top, box.width, box.height, fill, item.lineType, item.thickness, item.fgColor,
                item.edgeType == 1 ? 1 : 0, item.edgeWidth);
        return;
    case PageShapeKind::Ellipse:
        SetCellType(CString("Circle"));
        AddEllipse(box.left, box.top, box.width, box.height, fill, item.fgColor);
        return;
    case PageShapeKind::Line:
    case PageShapeKind::Polygon:
        return;
    }
}

// --- DOCX and RTF ---

namespace {

// Both documents draw shapes in the current colours: the line colour, and
// the fill unless the shape is transparent. `more` is what the document's
// shape operations take after the thickness (DOCX: the table layer and the
// band placement).
template <class Writer, class... More>
void AddDocumentShape(Writer& writer, const PageShapeEntry& entry, More... more) {
    const ZelItemRecord& item = entry.item;
    const EntryBox& box = entry.box;
    writer.SetFontColor(item.fgColor);
    if (entry.kind == PageShapeKind::Line) {
        writer.AddLine(box.left, box.top, box.width, box.height, item.direction != 0, item.lineType,
                       item.thickness, item.arrowStart, item.arrowEnd, more...);
        return;
    }
    if (!item.transparent)
        writer.SetBackColor(item.bgColor);
    switch (entry.kind) {
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        writer.AddRect(box.left, box.top, box.width, box.height, item.lineType, item.thickness, more...);
        return;
    case PageShapeKind::Ellipse:
        writer.AddEllipse(box.left, box.top, box.width, box.height, item.lineType, item.thickness, more...);
        return;
    case PageShapeKind::Line:
    case PageShapeKind::Polygon:
        return;
    }
}

} // namespace

// A table's edges go in the table's layer; the band placement puts the
// shape in the body or the page header and tail areas.
void DocxCDC::AddShapeEntry(const PageShapeEntry& entry) {
    AddDocumentShape(*this, entry, entry.tableEdge, entry.item.bandPlacement);
}

void RtfCDC::AddShapeEntry(const PageShapeEntry& entry) {
    AddDocumentShape(*this, entry);
}

// --- ODT and ODP ---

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

void OdtCDC::AddShapeEntry(const PageShapeEntry& entry) {
    AddOpenDocumentShape(*this, entry);
}

void OdpCDC::AddShapeEntry(const PageShapeEntry& entry) {
    AddOpenDocumentShape(*this, entry);
}

// --- the recording device context ---

void ZelCDC::AddShapeEntry(const PageShapeEntry& entry) {
    switch (entry.kind) {
    case PageShapeKind::Line:
        AddLine(entry.item);
        return;
    case PageShapeKind::Rectangle:
    case PageShapeKind::RoundRectangle:
        AddRect(entry.item);
        return;
    case PageShapeKind::Ellipse:
        AddEllipse(entry.item);
        return;
    case PageShapeKind::Polygon:
        return;
    }
}
