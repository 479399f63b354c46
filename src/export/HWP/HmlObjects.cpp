/*
 * Turns the objects placed on pages, headers and footers into HWPML elements. HmlBody::Place
 * numbers each object and puts it in a container; WriteContainers, or TakeSpill followed by
 * WriteSpill, passes each container to WriteContainer, which calls Write on its objects, and a
 * table hands its cells back to WriteTableCell. Body elements go straight to a string in order, so
 * an element's attributes are set before its first child is added. Picture data is written apart
 * by WriteBinDataList and WriteTail and joined to the picture by its number. Writing uses lists
 * and a cell cache held by the body, so one thread writes at a time.
 */
#include "export/HWP/HmlObjects.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>

#include "export/HWP/HmlDocument.h"
#include "export/HWP/HmlXml.h"
#include "platform/CheckedCast.h"
#include "platform/UnicodeText.h"

namespace {

using hml::Add;
using hml::Int;
using hml::Set;

// Appends text after the element's present children.
void AppendText(const hml::Element& element, std::u16string_view text) {
    element.out->Text(element, text);
}

// Serves the head and the tail of a line alike. Code 0, the default in DrawingValues, and codes
// past 5 give "Normal", a plain end, so shapes without arrows need not set anything.
CString ArrowName(int code) {
    switch (code) {
    case 1:
        return CString("Arrow");
    case 2:
        return CString("Spear");
    case 3:
        return CString("ConcaveArrow");
    case 4:
        return CString("FilledDiamond");
    case 5:
        return CString("FilledCircle");
    default:
        return CString("Normal");
    }
}

// How an object is anchored: on the page, as a table in the paragraph, or
// centred in the paragraph (a picture inside a cell's text).
// centred in the paragraph (a picture inside a cell's text), or as a
// character of the paragraph's text (a table inside a cell's text).
enum class Anchor { Page, Table, InText, AsChar };

// Where an object stands and how big it is, in whole points; WriteShapeObject multiplies by 100.
// shapeCode is 1 for a line and 2 for everything else, and matters only for the height of a flat
// line. The defaults suit a page object; pictures and tables change align, textWrap or protect
// after PlacementOf.
struct ShapePlacement {
    int shapeCode = 2;
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    CString textWrap = CString("InFrontOfText");
    int align = 0;
    bool protect = false;
};

// Writes the SHAPEOBJECT that the format's objects carry, with the anchor choosing the reference
// frame. Page objects are placed from the page's corner and may overlap; the other anchors are
// relative to the paragraph and column, flow with the text and get an outside margin of 0.
void WriteShapeObject(const hml::Element& parent, Anchor anchor, const ShapePlacement& p) {
    hml::Element shape = Add(parent, "SHAPEOBJECT");
    Set(shape, "Id", p.id);
    Set(shape, "NumberingType", anchor == Anchor::Table || anchor == Anchor::AsChar ? "Table" : "Figure");
    Set(shape, "TextWrap", p.textWrap);
    hml::Element position = Add(shape, "POSITION");
    Set(position, "TreatAsChar", anchor == Anchor::AsChar ? "true" : "false");
    if (anchor == Anchor::Page) {
        Set(position, "VertRelTo", "Page");
        Set(position, "HorzRelTo", "Page");
        Set(position, "AllowOverlap", "true");
    } else {
        Set(position, "VertRelTo", "Para");
        Set(position, "HorzRelTo", "Column");
        Set(position, "FlowWithText", "true");
        Set(position, "AllowOverlap", "false");
    }
    // These two sit where the text puts them, so p.x and p.y are ignored and only p.align has an
    // effect, through HmlAlignName. Page objects and page tables are the reverse: they use the
    // offsets, and p.align is not read.
    if (anchor == Anchor::InText || anchor == Anchor::AsChar) {
        Set(position, "VertOffset", "0");
        Set(position, "HorzOffset", "0");
        Set(position, "VertAlign", anchor == Anchor::AsChar ? "Top" : "Center");
        Set(position, "HorzAlign", HmlAlignName(p.align));
    } else {
        // Points to hundredths of a point: y 72 is written as 7200.
        Set(position, "VertOffset", p.y * 100);
        Set(position, "HorzOffset", p.x * 100);
        Set(position, "VertAlign", "Top");
        Set(position, "HorzAlign", "Top");
    }
    hml::Element size = Add(shape, "SIZE");
    Set(size, "Width", p.width * 100);
    // A line one point high counts as flat and gets a height of 1 unit instead of 100.
    // HmlLine::Write sets its end Y to 0 in the same case and WriteDrawingObject does the same for
    // CurHeight, so the three have to change together.
    Set(size, "Height", p.shapeCode == 1 && p.height == 1 ? 1 : p.height * 100);
    Set(size, "WidthRelTo", "Absolute");
    Set(size, "HeightRelTo", "Absolute");
    Set(size, "Protect", p.protect ? "true" : "false");
    if (anchor != Anchor::Page) {
        hml::Element margin = Add(shape, "OUTSIDEMARGIN");
        for (const char* side : {"Left", "Right", "Top", "Bottom"})
            Set(margin, side, "0");
    }
}

// Writes the translation, scale and rotation of a shape as identity matrices: E1 and E5 are the
// diagonal of a two by three matrix. Position and size therefore come from the other attributes
// alone.
void WriteIdentityMatrices(const hml::Element& parent) {
    hml::Element info = Add(parent, "RENDERINGINFO");
    for (const char* name : {"TRANSMATRIX", "SCAMATRIX", "ROTMATRIX"}) {
        hml::Element matrix = Add(info, name);
        Set(matrix, "E1", "1.00");
        Set(matrix, "E2", "0.00");
        Set(matrix, "E3", "0.00");
        Set(matrix, "E4", "0.00");
        Set(matrix, "E5", "1.00");
        Set(matrix, "E6", "0.00");
    }
}

// The drawing unit of a line width held in points.
int DrawingLineWidth(double width) {
    // Works in tenths of a point and rounds by adding 0.5 before cutting: a width of 1 gives 10 *
    // 2.8346 + 0.5 = 28.85, so 28, and 0.5 gives 14.67, so 14. The result is kept within the range
    // of a 16-bit integer.
    const float tenfold = static_cast<float>(width * 10);
    const double value = std::trunc(static_cast<double>(tenfold) * 2.834645669291339 + 0.5);
    return platform::SaturatingCast<int>(std::clamp(value, -32768.0, 32767.0));
}

// The pen, fill and arrow ends of a drawn shape. `line` changes only how a height of 1 is written,
// and a fillColor of -1 means no fill brush at all.
struct DrawingValues {
    bool line = false;
    int lineType = 0;
    double lineWidth = 0;
    COLORREF lineColor = 0;
    COLORREF fillColor = static_cast<COLORREF>(-1);
    int head = 0;
    int tail = 0;
};

// Writes the part shared by lines, ellipses and rectangles: the component's size, the pen and an
// optional fill. The object supplies the size in points and `v` the look; pictures write their own
// component because their attributes differ.
void WriteDrawingObject(const hml::Element& parent, const HmlObject& object, const DrawingValues& v) {
    hml::Element drawing = Add(parent, "DRAWINGOBJECT");
    hml::Element component = Add(drawing, "SHAPECOMPONENT");
    Set(component, "XPos", "0");
    Set(component, "YPos", "0");
    Set(component, "GroupLevel", "0");
    Set(component, "OriWidth", object.width * 100);
    Set(component, "OriHeight", object.height * 100);
    Set(component, "CurWidth", object.width * 100);
    // OriHeight above keeps the full 100 units for a line one point high; only the current height
    // is flattened to 1, matching the SIZE element.
    Set(component, "CurHeight", v.line && object.height == 1 ? 1 : object.height * 100);
    WriteIdentityMatrices(component);
    hml::Element line = Add(drawing, "LINESHAPE");
    Set(line, "Color", HmlColorText(v.lineColor));
    Set(line, "Width", DrawingLineWidth(v.lineWidth));
    Set(line, "Style", HmlLineTypeName(v.lineType));
    Set(line, "EndCap", "Flat");
    Set(line, "HeadStyle", ArrowName(v.head));
    Set(line, "TailStyle", ArrowName(v.tail));
    Set(line, "HeadSize", "SmallSmall");
    Set(line, "TailSize", "SmallSmall");
    Set(line, "HeadFill", "true");
    Set(line, "TailFill", "true");
    Set(line, "OutlineStyle", "0");
    // The brush elements are left out altogether for a shape without a fill, so whatever lies
    // behind it shows through. Black is 0 and does get a brush, which is why -1 and not 0 marks
    // the absence.
    if (v.fillColor != static_cast<COLORREF>(-1)) {
        hml::Element brush = Add(Add(drawing, "FILLBRUSH"), "WINDOWBRUSH");
        Set(brush, "FaceColor", HmlColorText(v.fillColor));
    }
}

// The four corners of a rectangle of that size, clockwise from the origin.
void SetCorners(const hml::Element& node, int width, int height) {
    Set(node, "X0", "0");
    Set(node, "Y0", "0");
    Set(node, "X1", width * 100);
    Set(node, "Y1", "0");
    Set(node, "X2", width * 100);
    Set(node, "Y2", height * 100);
    Set(node, "X3", "0");
    Set(node, "Y3", height * 100);
}

// Values for a closed shape: `line` stays false and both arrow ends stay 0, so ArrowName writes
// "Normal" for them.
DrawingValues ShapeDrawing(int lineType, double lineWidth, COLORREF lineColor, COLORREF fillColor) {
    DrawingValues v;
    v.lineType = lineType;
    v.lineWidth = lineWidth;
    v.lineColor = lineColor;
    v.fillColor = fillColor;
    return v;
}

// Copies the object's position and size and takes its number as the Id. The number is given by
// HmlBody::Place, so an object has to be placed before it is written.
ShapePlacement PlacementOf(const HmlObject& object, int shapeCode) {
    ShapePlacement p;
    p.shapeCode = shapeCode;
    p.id = object.number;
    p.x = object.x;
    p.y = object.y;
    p.width = object.width;
    p.height = object.height;
    return p;
}

// The pieces of a text cut at every `delimiter`: a piece between two
// delimiters is kept even when empty, a carriage return right before a
// delimiter is dropped, and an empty rest after the last one is no piece.
void SplitPieces(std::u16string_view text, char16_t delimiter, std::vector<std::u16string_view>& pieces) {
    // The pieces are views into `text` and are valid only as long as it is; the list is cleared
    // but keeps its room. "a\r\n\nb" cut at line feeds gives "a", "" and "b"; "a\n" gives just
    // "a", and an empty text gives no piece.
    pieces.clear();
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::u16string_view::npos;
         at = text.find(delimiter, start)) {
        size_t end = at;
        // Only a cut at line feeds drops the carriage return; with a tab as delimiter it stays in
        // the piece. The test end > start keeps the look back from reaching into the piece before.
        if (delimiter == u'\n' && end > start && text[end - 1] == u'\r')
            --end;
        pieces.push_back(text.substr(start, end - start));
        start = at + 1;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
}

} // namespace

// A colour becomes a decimal number with red in the lowest byte: 0x000000FF is written "255". The
// test for -1 has to come before the mask, which would otherwise turn "none" into 16777215, plain
// white.
CString HmlColorText(COLORREF color) {
    if (color == static_cast<COLORREF>(-1))
        return CString("-1");
    return Int(static_cast<int>(color & 0xFFFFFF));
}

// Code 0 and negative codes mean no line, 1 to 4 pick their name from the table, so 3 is "Dash".
CString HmlLineTypeName(int type) {
    static const char* const kNames[] = {"None", "Solid", "Dot", "Dash", "DashDot"};
    if (type < 0)
        return CString("None");
    // A kind past the table draws as a plain line rather than nothing.
    return CString(type <= 4 ? kNames[type] : "Solid");
}

// Used for the horizontal alignment of objects set in text. A code outside 0 to 5 falls back to
// "Justify" instead of reading past the table.
CString HmlAlignName(int code) {
    static const char* const kNames[] = {"Justify", "Left",       "Right",
                                         "Center",  "Distribute", "DistributeSpace"};
    return CString(code >= 0 && code <= 5 ? kNames[code] : "Justify");
}

// Returns a copy that XML 1.0 can hold; the argument is unchanged. Lone surrogates are replaced
// first, since they cannot be encoded as UTF-8; then control characters other than tab, line feed
// and carriage return are dropped, as are U+FFFE and U+FFFF. "a", U+0001, "b" comes out as "ab".
CString HmlXmlSafeText(const CString& text) {
    std::u16string in = text.Str();
    platform::ReplaceLoneSurrogates(in);
    std::u16string out;
    out.reserve(in.size());
    for (const char16_t c : in) {
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        out.push_back(c);
    }
    return CString(std::move(out));
}

// --- objects ------------------------------------------------------------

void HmlLine::Write(const hml::Element& parent) const {
    hml::Element line = Add(parent, "LINE");
    const int endX = width <= 1 ? 0 : width * 100;
    const int endY = height <= 1 ? 0 : height * 100;
    // A reversed line runs from the top right to the bottom left of its box. With 50 by 20 points
    // it goes from (5000, 0) to (0, 2000), otherwise from (0, 0) to (5000, 2000).
    if (reverse) {
        Set(line, "StartY", "0");
        Set(line, "EndX", "0");
        Set(line, "StartX", endX);
        Set(line, "EndY", endY);
    } else {
        Set(line, "StartX", "0");
        Set(line, "StartY", "0");
        Set(line, "EndX", endX);
        Set(line, "EndY", endY);
    }
    Set(line, "IsReverseHV", "false");
    WriteShapeObject(line, Anchor::Page, PlacementOf(*this, 1));
    DrawingValues v;
    v.line = true;
    v.lineType = lineType;
    v.lineWidth = lineWidth;
    v.lineColor = lineColor;
    v.fillColor = 0;
    v.head = headStyle;
    v.tail = tailStyle;
    WriteDrawingObject(line, *this, v);
}

void HmlEllipse::Write(const hml::Element& parent) const {
    hml::Element ellipse = Add(parent, "ELLIPSE");
    Set(ellipse, "ArcType", "Normal");
    Set(ellipse, "CenterX", width * 100 / 2);
    Set(ellipse, "CenterY", height * 100 / 2);
    Set(ellipse, "Axis1X", width * 100);
    Set(ellipse, "Axis1Y", height * 100 / 2);
    Set(ellipse, "Axis2X", width * 100 / 2);
    for (const char* name :
         {"Axis2Y", "Start1X", "Start1Y", "End1X", "End1Y", "Start2X", "Start2Y", "End2X", "End2Y"})
        Set(ellipse, name, "0");
    WriteShapeObject(ellipse, Anchor::Page, PlacementOf(*this, 2));
    const DrawingValues v = ShapeDrawing(lineType, lineWidth, lineColor, fillColor);
    WriteDrawingObject(ellipse, *this, v);
}

void HmlRectangle::Write(const hml::Element& parent) const {
    hml::Element rect = Add(parent, "RECTANGLE");
    Set(rect, "Ratio", ratio);
    SetCorners(rect, width, height);
    WriteShapeObject(rect, Anchor::Page, PlacementOf(*this, 2));
    const DrawingValues v = ShapeDrawing(lineType, lineWidth, lineColor, fillColor);
    WriteDrawingObject(rect, *this, v);
}

// Writes a picture in one of two forms. On a page it has a position and a LINESHAPE for its frame;
// in a cell's text it is centred in the paragraph, takes its alignment from `align` and has no
// frame. The image data is not here, only the number that refers to it.
void HmlImage::Write(const hml::Element& parent) const {
    hml::Element picture = Add(parent, "PICTURE");
    if (inText)
        Set(picture, "Reverse", "True");
    ShapePlacement placement = PlacementOf(*this, 2);
    placement.align = align;
    WriteShapeObject(picture, inText ? Anchor::InText : Anchor::Page, placement);
    hml::Element component = Add(picture, "SHAPECOMPONENT");
    Set(component, "XPos", "0");
    Set(component, "YPos", "0");
    Set(component, "GroupLevel", "0");
    Set(component, "OriWidth", width * 100);
    Set(component, "OriHeight", height * 100);
    if (inText) {
        Set(component, "HorzFlip", "True");
        Set(component, "VertFlip", "True");
        hml::Element rotation = Add(component, "ROTATIONINFO");
        Set(rotation, "Angle", "0");
        Set(rotation, "CenterX", width / 2 * 100);
        Set(rotation, "CenterY", height / 2 * 100);
    } else {
        Set(component, "CurWidth", width * 100);
        Set(component, "CurHeight", height * 100);
    }
    WriteIdentityMatrices(component);
    if (!inText) {
        hml::Element line = Add(picture, "LINESHAPE");
        Set(line, "Color", HmlColorText(lineColor));
        Set(line, "Width", platform::SaturatingCast<int>(lineWidth) * 100);
        Set(line, "Style", HmlLineTypeName(lineType));
        Set(line, "EndCap", "Flat");
        Set(line, "HeadStyle", "0");
        Set(line, "TailStyle", "0");
        Set(line, "HeadSize", "0");
        Set(line, "TailSize", "0");
        Set(line, "HeadFill", "false");
        Set(line, "TailFill", "false");
    }
    hml::Element rect = Add(picture, "IMAGERECT");
    SetCorners(rect, width, height);
    hml::Element clip = Add(picture, "IMAGECLIP");
    for (const char* side : {"Left", "Right", "Top", "Bottom"})
        Set(clip, side, "0");
    hml::Element image = Add(picture, "IMAGE");
    Set(image, "Bright", "0");
    Set(image, "Contrast", "0");
    Set(image, "Effect", "0");
    // The same number is BinData in WriteBinDataList and Id in WriteTail; this is all that joins
    // the picture to its bytes, so the three must stay equal.
    Set(image, "BinItem", number);
}

// Rebuilds a grid from the cells' rectangles: the distinct left and right edges are the column
// lines, the tops and bottoms the row lines, and a cell spans as many columns and rows as it
// covers. A table without cells writes nothing, as its counts would come out as -1.
void HmlTable::Write(const hml::Element& parent) const {
    if (cells.empty())
        return;
    // The edges' room is kept from table to table.
    std::vector<int>& columns = m_document.GetBody().m_columnEdges;
    std::vector<int>& rows = m_document.GetBody().m_rowEdges;
    // Both lists belong to the body and are shared by all tables, so what the last table left must
    // be cleared, and two tables must not be written at the same time.
    columns.clear();
    rows.clear();
    for (const HmlTableCell& cell : cells) {
        columns.push_back(cell.x);
        columns.push_back(cell.x + cell.width);
        rows.push_back(cell.y);
        rows.push_back(cell.y + cell.height);
    }
    // Sorting first is needed because std::unique removes only neighbours that are equal. Cells at
    // x 0 width 50 and x 50 width 30 give 0, 50, 50, 80, then 0, 50, 80: three lines, so two
    // columns.
    for (std::vector<int>* list : {&columns, &rows}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    hml::Element table = Add(parent, "TABLE");
    Set(table, "RowCount", static_cast<int>(rows.size()) - 1);
    Set(table, "ColCount", static_cast<int>(columns.size()) - 1);
    Set(table, "PageBreak", "Cell");
    Set(table, "RepeatHeader", "true");
    Set(table, "CellSpacing", "0");
    Set(table, "borderFill", "0");
    ShapePlacement placement = PlacementOf(*this, 2);
    // These come from the document and not from the table, so they hold for all its tables and are
    // read at the time of writing.
    placement.textWrap = m_document.GetTableTextWrap();
    placement.protect = m_document.GetTableProtect() != 0;
    WriteShapeObject(table, Anchor::Table, placement);
    hml::Element margin = Add(table, "INSIDEMARGIN");
    for (const char* side : {"Left", "Right", "Top", "Bottom"})
        Set(margin, side, 141);
    const HmlBody& body = m_document.GetBody();
    hml::Element row;
    int previousRow = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const HmlTableCell& source = cells[i];
        HmlCellPlace cell;
        // The edges are sorted and unique: those in [start, start + length)
        // lie between two searches.
        auto spanOf = [](const std::vector<int>& edges, int start, int length) {
            // With column edges 0, 50, 80, a cell from 0 with width 80 finds positions 0 and 2 and
            // spans two columns; one from 50 with width 30 spans one. A width or height of 0 or
            // less spans nothing.
            const int end = start + length;
            if (end <= start)
                return 0;
            return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), end) -
                                    std::lower_bound(edges.begin(), edges.end(), start));
        };
        cell.rowSpan = spanOf(rows, source.y, source.height);
        cell.columnSpan = spanOf(columns, source.x, source.width);
        // Addresses count from the table's own first grid line, less the
        // grid lines before the cell where no cell of the table begins.
        cell.columnAddress = source.columnAddress - source.emptyColumnsBefore - firstColumn;
        cell.rowAddress = source.rowAddress - source.emptyRowsBefore - firstRow;
        // A new ROW starts when the address changes, so the cells must come sorted by row; a cell
        // of an earlier row met later would open a second ROW for it. The test on i is needed
        // because the first address is usually 0, which is also what previousRow starts with.
        if (i == 0 || cell.rowAddress != previousRow)
            row = Add(table, "ROW");
        previousRow = cell.rowAddress;
        body.WriteTableCell(row, *this, source, cell);
    }
}

// --- the body -------------------------------------------------------------

void HmlBody::NewPage() {
    // The vector owns the containers through pointers, so m_page, m_header and m_footer stay valid
    // when it grows. Order of creation is order in the file.
    m_containers.push_back(std::make_unique<HmlContainer>());
    m_page = m_containers.back().get();
}

void HmlBody::NewHeader() {
    m_containers.push_back(std::make_unique<HmlContainer>());
    m_containers.back()->kind = HmlContainer::Kind::Header;
    m_header = m_containers.back().get();
}

void HmlBody::NewFooter() {
    m_containers.push_back(std::make_unique<HmlContainer>());
    m_containers.back()->kind = HmlContainer::Kind::Footer;
    m_footer = m_containers.back().get();
}

// Maps an area number to the container now being filled: -1 the page, 0 the header, 1 the footer.
// The result is null for other numbers, and also when that container has not been made, as at the
// start or after TakeSpill, so callers have to test it.
HmlContainer* HmlBody::ContainerOf(int area) {
    switch (area) {
    case -1:
        return m_page;
    case 0:
        return m_header;
    case 1:
        return m_footer;
    default:
        return nullptr;
    }
}

// Takes over the object and gives it two numbers from 1 up: `instance` counts all objects
// together, `number` only those of its kind. A line, a picture and another line get instances 1,
// 2, 3 and numbers 1, 1, 2. The kind must match the real class, since pictures are cast on its
// word.
HmlObject& HmlBody::Place(HmlContainer& container, std::unique_ptr<HmlObject> object) {
    object->instance = ++m_objects;
    switch (object->kind) {
    case HmlObjectKind::Table:
        object->number = ++m_tables;
        break;
    case HmlObjectKind::Picture:
        object->number = ++m_pictures;
        // Plain pointers to an object the container owns. They survive the moves of its owner
        // below and in WriteSpill, because only the unique_ptr moves and not the picture.
        m_pictureList.push_back(static_cast<const HmlImage*>(object.get()));
        m_byInstance[object->instance] = static_cast<const HmlImage*>(object.get());
        break;
    case HmlObjectKind::Ellipse:
        object->number = ++m_ellipses;
        break;
    case HmlObjectKind::Line:
        object->number = ++m_lines;
        break;
    case HmlObjectKind::Rectangle:
        object->number = ++m_rectangles;
        break;
    }
    container.objects.push_back(std::move(object));
    return *container.objects.back();
}

const HmlImage* HmlBody::FindPicture(int instance) const {
    auto it = m_byInstance.find(instance);
    return it == m_byInstance.end() ? nullptr : it->second;
}

// Writes the containers not yet spilled. The index goes on from m_spilled, so that after a spill
// the first one here is not taken for the start of the document, which would write the section
// definition twice and lose a page break.
void HmlBody::WriteContainers(std::string& out) const {
    hml::XmlOut xml(out);
    for (size_t i = 0; i < m_containers.size(); ++i)
        WriteContainer(xml.Top(), m_spilled + i, *m_containers[i]);
    xml.Finish();
}

// Hands all present containers to the caller and leaves the body ready for the next page. `first`
// is read before m_spilled grows: with three containers in the first spill, it gets 0 and the next
// one 3. The area pointers are reset because their containers now belong to the spill, so nothing
// can be placed until NewPage.
HmlSpill HmlBody::TakeSpill() {
    HmlSpill spill;
    spill.first = m_spilled;
    spill.containers = std::move(m_containers);
    m_containers.clear();
    m_spilled += spill.containers.size();
    m_page = m_header = m_footer = nullptr;
    return spill;
}

// Appends the spill's XML to `out` and then frees its objects. It goes through the same cell cache
// and scratch lists as WriteContainers, so the two must not run at the same time.
void HmlBody::WriteSpill(HmlSpill& spill, std::string& out) {
    hml::XmlOut xml(out);
    for (size_t i = 0; i < spill.containers.size(); ++i)
        WriteContainer(xml.Top(), spill.first + i, *spill.containers[i]);
    // The objects have to stay in place until the writer is done. Pictures are then moved to
    // m_keptPictures instead of being freed, because m_pictureList and m_byInstance still point at
    // them and WriteTail needs their data at the end.
    xml.Finish();
    for (std::unique_ptr<HmlContainer>& container : spill.containers)
        for (std::unique_ptr<HmlObject>& object : container->objects)
            if (object->kind == HmlObjectKind::Picture)
                m_keptPictures.push_back(std::move(object));
    spill.containers.clear();
}

// Writes one container as a paragraph of the section, `i` being its place in the whole document,
// spilled ones included. Only a page at place 0 carries the section and column definitions, so the
// first container has to be a page. Headers and footers are paragraphs too, but start no new page.
void HmlBody::WriteContainer(const hml::Element& section, size_t i, const HmlContainer& container) const {
    const HmlPageSetup& setup = m_document.GetPageSetupConst();
    hml::Element paragraph = Add(section, "P");
    if (i > 0) {
        if (container.kind == HmlContainer::Kind::Page) {
            Set(paragraph, "ColumnBreak", "false");
            Set(paragraph, "PageBreak", "true");
        }
        Set(paragraph, "ParaShape", "1");
        Set(paragraph, "Style", "0");
    }
    hml::Element text = Add(paragraph, "TEXT");
    Set(text, "CharShape", "0");
    // Objects go straight into the paragraph's text for a page; a header or footer moves the
    // target to a text inside its own paragraph list.
    hml::Element target = text;
    if (container.kind != HmlContainer::Kind::Page) {
        hml::Element area = Add(text, container.kind == HmlContainer::Kind::Header ? "HEADER" : "FOOTER");
        Set(area, "ApplyPageType", "Both");
        hml::Element list = Add(area, "PARALIST");
        Set(list, "LineWrap", "Break");
        Set(list, "VertAlign", "Top");
        hml::Element inner = Add(list, "P");
        Set(inner, "ParaShape", "1");
        target = Add(inner, "TEXT");
        Set(target, "CharShape", "0");
        Add(target, "CHAR");
    } else if (i == 0) {
        hml::Element secdef = Add(text, "SECDEF");
        Set(secdef, "TabStop", "8000");
        hml::Element page = Add(secdef, "PAGEDEF");
        Set(page, "Landscape", m_document.GetLandscape() ? "1" : "0");
        // Rounds to the nearest hundredth with the sign set aside, so negative values round the
        // same way: 595.276 becomes 59527.6 + 0.500001, cut to 59528. The limits of two thousand
        // million keep the value inside an int.
        auto hundredths = [](double points) {
            const double value = std::floor(std::fabs(points * 100) + 0.500001);
            return platform::SaturatingCast<int>(std::clamp(points < 0 ? -value : value, -2.0e9, 2.0e9));
        };
        Set(page, "Width", hundredths(setup.width));
        Set(page, "Height", hundredths(setup.height));
        Set(page, "GutterType", "0");
        // A report without margins has a body a point larger than its
        // page: no margin there, never a negative one.
        hml::Element margin = Add(page, "PAGEMARGIN");
        Set(margin, "Left", std::max(0, setup.leftMargin) * 100);
        Set(margin, "Right", std::max(0, setup.rightMargin) * 100);
        Set(margin, "Top", std::max(0, setup.topMargin) * 100);
        Set(margin, "Bottom", std::max(0, setup.bottomMargin) * 100);
        Set(margin, "Header", setup.headerHeight * 100);
        Set(margin, "Footer", setup.footerHeight * 100);
        Set(margin, "Gutter", "0");
        hml::Element column = Add(text, "COLDEF");
        Set(column, "Type", "Newspaper");
        Set(column, "Count", "1");
        Set(column, "Layout", "Left");
        Set(column, "SameSize", "true");
        Set(column, "SameGap", "0");
    }
    for (const std::unique_ptr<HmlObject>& object : container.objects) {
        // A picture inside a cell's text is written by that text.
        if (object->kind == HmlObjectKind::Picture && static_cast<const HmlImage&>(*object).inText)
            continue;
        object->Write(target);
    }
    Add(text, "CHAR");
}

// Writes the pictures' base64 data after the body. The list covers pictures of spilled pages as
// well, and with none the TAIL is left out.
void HmlBody::WriteTail(const CXmlNodeWrapper& root) const {
    if (m_pictureList.empty())
        return;
    CXmlNodeWrapper storage = Add(Add(root, "TAIL"), "BINDATASTORAGE");
    for (const HmlImage* picture : m_pictureList) {
        CXmlNodeWrapper data = Add(storage, "BINDATA");
        Set(data, "Encoding", "Base64");
        // The size is the length of the base64 text, not of the decoded image.
        Set(data, "Size", picture->base64.GetLength());
        Set(data, "Id", picture->number);
        data.SetText(picture->base64);
    }
}

// Declares the pictures in the mapping table, in the order and with the numbers WriteTail uses.
// Every one is declared as PNG, so that is what the base64 data has to hold.
void HmlBody::WriteBinDataList(const CXmlNodeWrapper& mappingTable) const {
    if (m_pictureList.empty())
        return;
    CXmlNodeWrapper list = Add(mappingTable, "BINDATALIST");
    Set(list, "Count", static_cast<int>(m_pictureList.size()));
    for (const HmlImage* picture : m_pictureList) {
        CXmlNodeWrapper item = Add(list, "BINITEM");
        Set(item, "Type", "Embeding");
        Set(item, "BinData", picture->number);
        Set(item, "Format", "PNG");
    }
}

size_t HmlBody::CellLookHash::operator()(const CellLookKey& key) const {
    size_t hash = 0;
    // Multiplying before mixing in the next value makes the order count: 1 then 2 gives 1000001, 2
    // then 1 gives 2000007. The step through unsigned keeps a negative value to its low 32 bits,
    // and overflow just wraps.
    for (const int value : key)
        hash = hash * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(value));
    return hash;
}

// Returns the XML that cells with the same fill, margins, direction and alignment share, from just
// after their address and size attributes to the open start tag of the first paragraph. The key
// holds every cell value used in that text; a further one written below must join the key, or
// cells would get each other's look.
const std::string& HmlBody::CellLook(const HmlTableCell& cell) const {
    // Folds all other codes into 1 before the key is made, so 0, 1 and 7 share one entry and are
    // all written as "Top".
    const int vAlign = cell.vAlign == 2 ? 2 : cell.vAlign == 3 ? 3 : 1;
    const CellLookKey key{cell.borderFillId, cell.marginTop, cell.marginBottom, cell.textDirection, vAlign};
    if (m_lastLook && m_lastLook->first == key)
        return m_lastLook->second;
    auto it = m_cellLooks.find(key);
    if (it == m_cellLooks.end()) {
        // Made once by the writer itself, so the copies are the bytes it
        // would write for every cell of the look.
        std::string text;
        hml::XmlOut xml(text);
        hml::Element node = Add(xml.Top(), "CELL");
        // Taken right after the "<CELL" was written, so the kept text begins with the BorderFill
        // attribute and WriteTableCell can put the cell's own attributes in front of it.
        const size_t start = text.size();
        Set(node, "BorderFill", cell.borderFillId);
        Set(node, "HasMargin", "true");
        // A point all round, and the item's inner top and bottom margins
        // (its left and right ones are the paragraph's).
        hml::Element margin = Add(node, "CELLMARGIN");
        Set(margin, "Left", "100");
        Set(margin, "Right", "100");
        // One point plus the cell's margin in hundredths: a top margin of 2 gives 300.
        Set(margin, "Top", 100 + cell.marginTop * 100);
        Set(margin, "Bottom", 100 + cell.marginBottom * 100);
        hml::Element list = Add(node, "PARALIST");
        Set(list, "Count", "1");
        Set(list, "TextDirection", cell.textDirection);
        Set(list, "LineWrap", "0");
        Set(list, "VertAlign", vAlign == 2 ? "Center" : vAlign == 3 ? "Bottom" : "Top");
        Add(list, "P");
        it = m_cellLooks.emplace(key, text.substr(start)).first;
    }
    // Points at the stored entry, not at a copy, so entries must stay where they are while the
    // cache grows. Cells in a row often look alike and skip the search.
    m_lastLook = &*it;
    return it->second;
}

namespace {

// The paragraphs of a cell whose marked-up lines hold a table: a paragraph
// a line, its runs each a TEXT of its character shape; a table a paragraph
// holding a table of the format's own, set in the text as a character,
// whose cells hold their lines (and tables) in turn.
struct HmlMarkupWriter {
    const HmlMarkupLayout& layout;
    std::u16string_view text;
    std::span<const HmlRun> runs;
    int paraShapeId = 0;
    // Where each line of the text starts and ends.
    std::vector<std::pair<size_t, size_t>> spans;

    HmlMarkupWriter(const HmlMarkupLayout& markup, std::u16string_view all, std::span<const HmlRun> cellRuns,
                    int paraShape)
        : layout(markup), text(all), runs(cellRuns), paraShapeId(paraShape) {
        // Records each line as start and end without its line feed. "ab\ncd" gives (0, 2) and (3,
        // 5). The loop runs one step past the text to close the last line, so an empty text still
        // has one line, (0, 0), and "ab\n" has an empty second one.
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == u'\n') {
                spans.emplace_back(start, i);
                start = i + 1;
            }
    }

    // A line is at least a point high, and one without a recorded height counts as 1. A negative
    // line number turns into a huge index and ends up there too.
    int LineHeight(int line) const {
        const auto index = static_cast<size_t>(line);
        return index < layout.lineHeights.size() ? std::max(layout.lineHeights[index], 1) : 1;
    }
    // A cell's height: its lines' and tables', and a point above and below.
    int BlocksHeight(const std::vector<MarkupTextBlock>& blocks) const {
        int height = 0;
        for (const MarkupTextBlock& block : blocks)
            height += block.table ? TableHeight(*block.table) : LineHeight(block.line);
        // The 2 matches the top and bottom margins of 100 units each that Table writes. Two lines
        // of 12 points make 26, written as 2600. For a nested table the height comes from
        // TableHeight, which returns here through RowHeight for each level.
        return height + 2;
    }
    // The tallest cell sets the height of the row. A row without cells is 2 high, the same as an
    // empty cell.
    int RowHeight(const MarkupTextRow& row) const {
        int height = 2;
        for (const MarkupTextCell& cell : row.cells)
            height = std::max(height, BlocksHeight(cell.blocks));
        return height;
    }
    int TableHeight(const MarkupTextTable& table) const {
        int height = 0;
        for (const MarkupTextRow& row : table.rows)
            height += RowHeight(row);
        return height;
    }
    static int TableWidth(const MarkupTextTable& table) {
        int width = 0;
        // Widths count as one point at least, as Table does for the cells themselves.
        for (const int w : table.columnWidths)
            width += std::max(w, 1);
        return width;
    }
    // The character shape of the first run of the line, for a paragraph
    // that holds a table and no text of its own.
    int FirstShape() const { return runs.empty() ? 0 : runs.front().charShapeId; }

    void Line(const hml::Element& paragraph, int line) const {
        Set(paragraph, "ParaShape", paraShapeId);
        const auto index = static_cast<size_t>(line);
        if (index >= spans.size())
            return;
        const auto [from, to] = spans[index];
        for (const HmlRun& run : runs) {
            const size_t start = std::max(from, static_cast<size_t>(std::max(run.start, 0)));
            const size_t end = std::min(to, static_cast<size_t>(std::max(run.end, 0)));
            if (start >= end)
                continue;
            hml::Element piece = Add(paragraph, "TEXT");
            Set(piece, "CharShape", run.charShapeId);
            AppendText(Add(piece, "CHAR"), text.substr(start, end - start));
        }
    }

    // The blocks into `list`, whose first paragraph `first` is open already.
    void Blocks(const hml::Element& list, hml::Element first,
                const std::vector<MarkupTextBlock>& blocks) const {
        bool opened = false;
        // The first block must use the paragraph that is already open, or the cell would begin
        // with an empty one; later blocks each get a new one.
        const auto paragraph = [&] {
            if (!opened) {
                opened = true;
                return first;
            }
            return Add(list, "P");
        };
        for (const MarkupTextBlock& block : blocks) {
            const hml::Element p = paragraph();
            if (!block.table) {
                Line(p, block.line);
                continue;
            }
            Set(p, "ParaShape", paraShapeId);
            hml::Element holder = Add(p, "TEXT");
            Set(holder, "CharShape", FirstShape());
            Table(holder, *block.table);
        }
        // Without any block the open paragraph still needs its shape. Table counts it as well,
        // writing a paragraph count of 1 for such a cell.
        if (!opened)
            Set(first, "ParaShape", paraShapeId);
    }

    // Writes a nested table as one character of the text. Blocks and Table call each other, so
    // depth follows the markup. There are no merged cells here: each spans one row and one column,
    // and its row address is its row's index.
    void Table(const hml::Element& parent, const MarkupTextTable& table) const {
        hml::Element node = Add(parent, "TABLE");
        Set(node, "RowCount", static_cast<int>(table.rows.size()));
        Set(node, "ColCount", static_cast<int>(table.ColumnCount()));
        Set(node, "PageBreak", "Cell");
        Set(node, "RepeatHeader", "false");
        Set(node, "CellSpacing", "0");
        Set(node, "borderFill", table.border > 0 ? layout.linedBorderFillId : layout.plainBorderFillId);
        ShapePlacement placement;
        // A table inside a cell's text is no object of the page's own.
        placement.id = 0;
        placement.width = TableWidth(table);
        placement.height = TableHeight(table);
        placement.textWrap = CString("TopAndBottom");
        // Code 1 is "Left" in HmlAlignName.
        placement.align = 1;
        WriteShapeObject(node, Anchor::AsChar, placement);
        hml::Element margin = Add(node, "INSIDEMARGIN");
        for (const char* side : {"Left", "Right", "Top", "Bottom"})
            Set(margin, side, "0");
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const MarkupTextRow& row = table.rows[r];
            // All cells of the row get this height, so they end on the same line whatever their
            // own content needs.
            const int height = RowHeight(row);
            hml::Element rowNode = Add(node, "ROW");
            for (const MarkupTextCell& cell : row.cells) {
                hml::Element cellNode = Add(rowNode, "CELL");
                Set(cellNode, "ColAddr", cell.column);
                Set(cellNode, "RowAddr", static_cast<int>(r));
                Set(cellNode, "ColSpan", "1");
                Set(cellNode, "RowSpan", "1");
                Set(cellNode, "Width", std::max(cell.width, 1) * 100);
                Set(cellNode, "Height", height * 100);
                Set(cellNode, "BorderFill",
                    table.border > 0 ? layout.linedBorderFillId : layout.plainBorderFillId);
                Set(cellNode, "HasMargin", "true");
                hml::Element cellMargin = Add(cellNode, "CELLMARGIN");
                Set(cellMargin, "Left", "100");
                Set(cellMargin, "Right", "100");
                Set(cellMargin, "Top", "100");
                Set(cellMargin, "Bottom", "100");
                hml::Element list = Add(cellNode, "PARALIST");
                Set(list, "Count", static_cast<int>(std::max<size_t>(cell.blocks.size(), 1)));
                Set(list, "TextDirection", "0");
                Set(list, "LineWrap", "0");
                Set(list, "VertAlign", "Top");
                Blocks(list, Add(list, "P"), cell.blocks);
            }
        }
    }
};

} // namespace

// Writes one cell: the address and size built here, then the shared look, then the text. A short
// plain run goes out in a single write, marked-up text goes to HmlMarkupWriter, and everything
// else is split into paragraphs and tabs. The first and last way must give the same XML for the
// same cell.
void HmlBody::WriteTableCell(const hml::Element& row, const HmlTable& table, const HmlTableCell& cell,
                             const HmlCellPlace& place) const {
    // The fixed text takes 63 characters and six ints at most 11 each, 129 in all, so another
    // attribute has to be counted against the 160.
    char numbers[160];
    char* at = hml::Put(numbers, " ColAddr=\"");
    at = hml::PutNumber(at, place.columnAddress);
    at = hml::Put(at, "\" RowAddr=\"");
    at = hml::PutNumber(at, place.rowAddress);
    at = hml::Put(at, "\" ColSpan=\"");
    at = hml::PutNumber(at, place.columnSpan);
    at = hml::Put(at, "\" RowSpan=\"");
    at = hml::PutNumber(at, place.rowSpan);
    at = hml::Put(at, "\" Width=\"");
    at = hml::PutNumber(at, cell.width * 100);
    at = hml::Put(at, "\" Height=\"");
    at = hml::PutNumber(at, cell.height * 100);
    at = hml::Put(at, "\"");
    const std::string_view start(numbers, static_cast<size_t>(at - numbers));
    // The rest of the start tag, the margins and the paragraph list's
    // start, up to its first paragraph's start tag, are the look's.
    const std::string_view look = CellLook(cell);

    // All cells of a table share one text and one list of runs; the cell holds its part of each.
    // Run positions count from the start of the cell's text, not of the table's. substr throws if
    // textStart lies past the end.
    const std::u16string_view all = std::u16string_view(table.text).substr(cell.textStart, cell.textLength);
    const int length = static_cast<int>(std::min<size_t>(all.size(), INT_MAX));
    const HmlRun* const runs = table.runs.data() + cell.firstRun;
    if (cell.runCount == 1 && !cell.markup) {
        // Nearly every cell is one run of plain text on one line without a
        // tab: the whole cell is written in one piece, as the elements
        // below would write it.
        const int from = std::clamp(runs[0].start, 0, length);
        // Held between `from` and the length, so a run whose end lies before its start becomes
        // empty instead of giving a negative length.
        const int to = std::clamp(runs[0].end, from, length);
        const std::u16string_view line =
            all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        char text[384];
        const size_t textLength = line.find_first_of(u"\n\t") == std::u16string_view::npos
                                      ? hml::PlainUtf8(line, text, sizeof text)
                                      : std::string_view::npos;
        if (!line.empty() && textLength != std::string_view::npos) {
            // The fixed text is 39 characters and the two ints at most 22, 61 of the 64.
            char piece[64];
            char* p = hml::Put(piece, " ParaShape=\"");
            p = hml::PutNumber(p, cell.paraShapeId);
            p = hml::Put(p, "\"><TEXT CharShape=\"");
            p = hml::PutNumber(p, runs[0].charShapeId);
            p = hml::Put(p, "\"><CHAR>");
            // The piece closes every element it opens, so the writer has nothing of this cell left
            // to close.
            row.out->Write(row,
                           {"<CELL", start, look, std::string_view(piece, static_cast<size_t>(p - piece)),
                            std::string_view(text, textLength), "</CHAR></TEXT></P></PARALIST></CELL>"});
            return;
        }
    }
    hml::Element node = Add(row, "CELL");
    // The look has already written the start tags of PARALIST and P as plain text; naming them
    // here tells the writer they are open, so that it closes them. The paragraph's tag is still
    // open for its ParaShape attribute.
    hml::Element paragraph = node.out->Continue(node, {start, look}, {"PARALIST", "P"});
    // The paragraph list is one level below the cell. This handle is what further paragraphs are
    // added to, beside the first one and not inside it.
    const hml::Element list{node.out, node.depth + 1};

    // The cell's paragraphs: one per line of its text, each run a TEXT of
    // its character shape; tabs become TAB elements.
    if (cell.runCount == 0)
        return;
    if (cell.markup) {
        HmlMarkupWriter writer(*cell.markup, all, std::span(runs, cell.runCount), cell.paraShapeId);
        writer.Blocks(list, paragraph, cell.markup->blocks);
        return;
    }
    Set(paragraph, "ParaShape", cell.paraShapeId);
    // Two separate lists are needed because `pieces` is refilled while `lines` is being walked.
    // Both belong to the body, so their room is kept from cell to cell.
    std::vector<std::u16string_view>& lines = m_cellLines;
    std::vector<std::u16string_view>& pieces = m_linePieces;
    for (const HmlRun& run : std::span(runs, cell.runCount)) {
        const int start = std::clamp(run.start, 0, length);
        const int end = std::clamp(run.end, start, length);
        SplitPieces(all.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), u'\n', lines);
        // A picture stands in for a run without text. If the cell has an instance number but no
        // picture object, the text is still written with an empty CHAR.
        if (lines.empty() && cell.pictureInstance >= 0) {
            hml::Element text = Add(paragraph, "TEXT");
            Set(text, "CharShape", run.charShapeId);
            if (cell.picture)
                cell.picture->Write(text);
            Add(text, "CHAR");
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            // A run's first line goes on in the present paragraph and only its later lines open
            // new ones. Runs "ab\ncd" and "ef" give two paragraphs, "ab" and "cdef", the second
            // with two TEXT elements.
            if (i > 0) {
                paragraph = Add(list, "P");
                Set(paragraph, "ParaShape", cell.paraShapeId);
            }
            // An empty line keeps its paragraph, so the blank line shows, but gets no TEXT.
            if (lines[i].empty())
                continue;
            hml::Element text = Add(paragraph, "TEXT");
            Set(text, "CharShape", run.charShapeId);
            hml::Element chars = Add(text, "CHAR");
            SplitPieces(lines[i], u'\t', pieces);
            if (pieces.size() <= 1) {
                AppendText(chars, lines[i]);
                continue;
            }
            // A TAB goes between pieces, and empty pieces add no text of their own: "a\t\tb" is
            // written as a, TAB, TAB, b.
            for (size_t k = 0; k < pieces.size(); ++k) {
                if (k > 0)
                    Add(chars, "TAB");
                if (!pieces[k].empty())
                    AppendText(chars, pieces[k]);
            }
        }
    }
}
