#include "export/OOXML/PptxPageDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/OOXML/XlsxDocument.h"
#include "platform/CheckedCast.h"
#include "supporter/XmlText.h"

namespace {

// Shape lengths: points to EMU with the single-precision 1.268 the
// presentation has always used, in double precision.
constexpr double kShapeScale = 10000 * 1.2680000066757202;

int ShapeEmu(double points) {
    return platform::SaturatingCast<int>(points * kShapeScale);
}

const char* LineEndName(int type) {
    switch (type) {
    case 1:
        return "triangle";
    case 2:
        return "arrow";
    case 3:
        return "stealth";
    case 4:
        return "diamond";
    case 5:
        return "oval";
    default:
        return nullptr;
    }
}

// The sides of a border set, in the set's order.
const BorderSide kSides[] = {BorderSide::Left,   BorderSide::Right,      BorderSide::Top,
                             BorderSide::Bottom, BorderSide::DiagonalUp, BorderSide::DiagonalDown};

// A turned text's alignments as the page places it: the item's vertical
// alignment along the text's column (the paragraph's), its horizontal one
// across the cell (the anchor); text running downwards starts at the top
// and stands at the cell's right, text running upwards the other way round.
void TurnAlignments(int direction, int hAlign, int vAlign, int& paragraph, int& anchor) {
    if (direction != 1 && direction != 2 && direction != 4) {
        paragraph = hAlign;
        anchor = vAlign;
        return;
    }
    const bool up = direction == 4;
    paragraph = vAlign == 1 || vAlign == 3 ? vAlign : ((vAlign == 0) != up ? 0 : 2);
    anchor = hAlign == 1 ? 1 : ((hAlign == 2) != up ? 0 : 2);
}

} // namespace

PptxPageDevice::PptxPageDevice(CDC* reference, PptxDocument& document, int tableMode)
    : PptxCDC(reference), m_document(document), m_tableMode(tableMode) {
    // Room for as many cells as the fullest page so far, so that the
    // records are not moved as they come.
    if (tableMode != 0)
        m_cells.reserve(document.GetCellRoom());
}

void PptxPageDevice::SetFont(const CString& face, int style, int size) {
    // Most cells keep the face of the one before.
    const std::u16string_view known = m_face.Name().View();
    const std::u16string_view given = face.View();
    if (known.size() != given.size() ||
        std::memcmp(known.data(), given.data(), given.size() * sizeof(char16_t)) != 0)
        m_face = PptxFace(face);
    m_fontSize = size;
    switch (style) {
    case 1:
        m_style = 2;
        break;
    case 2:
        m_style = 1;
        break;
    case 3:
        m_style = 3;
        break;
    default:
        m_style = 0;
        break;
    }
}

void PptxPageDevice::AppendTextLine(const CString& line) {
    // In place: a cell's lines come one by one.
    if (!m_textBuffer.IsEmpty())
        m_textBuffer += u'\n';
    m_textBuffer += line;
}

CString PptxPageDevice::GetTextLines() const {
    std::u16string_view text = m_textBuffer.View();
    if (!text.empty() && text.back() == u'\n')
        text.remove_suffix(1);
    return CString(std::u16string(text));
}

void PptxPageDevice::SetBorder(const IBorderLines* border) {
    m_borders = PptxBorderSet{};
    if (!border)
        return;
    BorderSideLines sides;
    border->FindBorderSides(sides);
    for (size_t i = 0; i < m_borders.size(); ++i)
        if (const BorderLine* line = sides.Find(kSides[i]))
            m_borders[i] = *line;
}

void PptxPageDevice::AddCell(int x, int y, int width, int height, const CString& text, const CString& kind,
                             const CRect& margins, const CxImage* picture, const CString& itemText) {
    AddEntry(x, y, width, height, text, kind,
             Margins{static_cast<int>(margins.left), static_cast<int>(margins.right),
                     static_cast<int>(margins.top), static_cast<int>(margins.bottom)},
             picture, itemText);
}

void PptxPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                             const CString& kind, const EntryMargins& margins) {
    AddTextMoved(x, y, width, height, CString(text), kind, margins);
}

void PptxPageDevice::AddTextMoved(double x, double y, double width, double height, CString text,
                                  const CString& kind, const EntryMargins& margins) {
    AddEntry(x, y, width, height, std::move(text), kind,
             Margins{platform::SaturatingCast<int>(margins.left),
                     platform::SaturatingCast<int>(margins.right), platform::SaturatingCast<int>(margins.top),
                     platform::SaturatingCast<int>(margins.bottom)},
             nullptr, CString());
}

void PptxPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                             int thickness, int startArrow, int endArrow) {
    m_flip = direction;
    WriteShape(CString("LINE"), x, y, width, height, CString(), CString(), false,
               LineStyle{lineType, thickness, startArrow, endArrow});
}

void PptxPageDevice::AddEntry(double x, double y, double width, double height, CString text,
                              const CString& kind, const Margins& margins, const CxImage* picture,
                              const CString& key) {
    CString number;
    if (picture)
        number = m_document.AddImage(*picture, key);
    // Most entries are text cells: their kind is looked at without a copy.
    static const CString kCellKind(u"CELL");
    const bool textCell = kind.IsEmpty() || kind == kCellKind;
    if (m_tableMode != 0 && textCell) {
        // In place: a page has hundreds of cells, none of them allocated alone.
        PptxCellRecord* cell = &m_cells.emplace_back();
        cell->x = platform::SaturatingCast<int>(x);
        cell->y = platform::SaturatingCast<int>(y);
        cell->w = platform::SaturatingCast<int>(width);
        cell->h = platform::SaturatingCast<int>(height);
        cell->text = std::move(text);
        TurnAlignments(m_textDirection, m_hAlign, m_vAlign, cell->hAlign, cell->vAlign);
        cell->transparent = m_transparent;
        cell->backColor = m_backColor;
        cell->style = m_style;
        cell->fontSize = m_fontSize;
        cell->face = m_face;
        cell->textColor = m_textColor;
        cell->lineSpace = m_lineSpace;
        cell->linePitch = m_linePitch;
        cell->lineHeights = std::move(m_lineHeights);
        m_lineHeights.clear();
        cell->lineRuns = std::move(m_lineRuns);
        m_lineRuns.clear();
        cell->wordWrap = m_wordWrap;
        cell->underline = m_underline;
        cell->underlineColor = m_underlineColor;
        cell->strikeOut = m_strikeOut;
        cell->borders = m_borders;
        cell->marginLeft = margins.left;
        cell->marginRight = margins.right;
        cell->marginTop = margins.top;
        cell->marginBottom = margins.bottom;
        cell->textDirection = m_textDirection;
        cell->charSpacing = m_textSpace;
        m_textDirection = 0;
        return;
    }
    WriteShape(kind.IsEmpty() ? kCellKind : kind, x, y, width, height, key, number, picture != nullptr,
               LineStyle{});
}

void PptxPageDevice::WriteShape(const CString& kind, double x, double y, double width, double height,
                                const CString& key, const CString& number, bool pictureGiven,
                                const LineStyle& line) {
    const int c = ++m_shapeCount;
    const int id = c + 1;
    const int X = ShapeEmu(m_document.GetLeftOffset() + x);
    const int Y = ShapeEmu(m_document.GetTopOffset() + y);
    const int CX = ShapeEmu(width);
    const int CY = ShapeEmu(height);
    const CString outline = ColorToRgbText(m_textColor);
    XmlText xml;
    const auto offsetAndExtent = [&] {
        xml.Raw("<a:off x=\"").Int(X).Raw("\" y=\"").Int(Y).Raw("\"/><a:ext cx=\"").Int(CX).Raw("\" cy=\"");
        xml.Int(CY).Raw("\"/>");
    };
    const bool ellipse = kind == CString("CIRCLE");
    if (ellipse || kind == CString("RECT")) {
        xml.Raw("<p:sp><p:nvSpPr><p:cNvPr id=\"").Int(id).Raw("\" name=\"");
        xml.Raw(ellipse ? "타원 " : "모서리가 둥근 직사각형 ")
            .Int(c)
            .Raw("\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>");
        xml.Raw("<p:spPr><a:xfrm>");
        offsetAndExtent();
        xml.Raw("</a:xfrm><a:prstGeom prst=\"").Raw(ellipse ? "ellipse" : "roundRect").Raw("\">");
        if (ellipse) {
            xml.Raw("<a:avLst/>");
        } else {
            // The preset's corner is a share of the shorter side, in
            // hundred-thousandths, at most half of it.
            const double shorter = std::min(std::abs(width), std::abs(height));
            const int adjust =
                shorter > 0
                    ? platform::SaturatingCast<int>(std::min(50000.0, m_cornerRadius * 100000.0 / shorter))
                    : 0;
            xml.Raw("<a:avLst><a:gd name=\"adj\" fmla=\"val ").Int(adjust).Raw("\"/></a:avLst>");
        }
        xml.Raw("</a:prstGeom>");
        if (m_transparent)
            xml.Raw("<a:noFill/>");
        else
            xml.Raw("<a:solidFill><a:srgbClr val=\"")
                .Text(ColorToRgbText(m_backColor))
                .Raw("\"/></a:solidFill>");
        xml.Raw("<a:ln w=\"").Int(static_cast<long long>(m_shapePen) * kPptxEmuPerPenUnit);
        xml.Raw("\"><a:solidFill><a:srgbClr val=\"").Text(outline);
        xml.Raw("\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln></p:spPr>");
        xml.Raw("<p:txBody><a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/><a:lstStyle/><a:p><a:pPr algn=\"ctr\"/>"
                "<a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\"/></a:p></p:txBody></p:sp>");
    } else if (kind == CString("LINE")) {
        xml.Raw("<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"").Int(id).Raw("\" name=\"직선 연결선 ").Int(c);
        xml.Raw("\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr><a:xfrm rot=\"0\" flipH=\"").Int(m_flip);
        xml.Raw("\">");
        offsetAndExtent();
        xml.Raw("</a:xfrm><a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom>");
        xml.Raw("<a:ln w=\"")
            .Int(static_cast<long long>(line.width) * kPptxEmuPerPenUnit)
            .Raw("\"><a:solidFill><a:srgbClr val=\"");
        xml.Text(outline)
            .Raw("\"/></a:solidFill><a:prstDash val=\"")
            .Raw(PptxDashName(line.type))
            .Raw("\"/>");
        if (const char* head = LineEndName(line.head))
            xml.Raw("<a:headEnd type=\"").Raw(head).Raw("\"/>");
        if (const char* tail = LineEndName(line.tail))
            xml.Raw("<a:tailEnd type=\"").Raw(tail).Raw("\"/>");
        xml.Raw(
            "</a:ln></p:spPr><p:style><a:lnRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:lnRef>"
            "<a:fillRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:fillRef><a:effectRef idx=\"0\">"
            "<a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\"><a:schemeClr val=\"tx1\"/>"
            "</a:fontRef></p:style></p:cxnSp>");
    } else if (kind == CString("IMAGE")) {
        const CString n = number.IsEmpty() ? m_document.GetImageNumber(key) : number;
        if (n.IsEmpty()) {
            // Nothing may refer to a media part the package lacks; a picture
            // given here was counted when it failed to store.
            if (!pictureGiven)
                m_document.CountMissingPicture();
        } else {
            const std::string digits = n.ToUtf8();
            const int value = std::stoi(digits);
            xml.Raw("<p:pic><p:nvPicPr><p:cNvPr id=\"")
                .Int(id)
                .Raw("\" name=\"그림 ")
                .Int(c)
                .Raw("\" descr=\"image");
            xml.Raw(digits).Raw(".png\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/>"
                                "</p:nvPicPr><p:blipFill><a:blip r:embed=\"rId");
            xml.Int(value + 1).Raw("\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm>");
            offsetAndExtent();
            xml.Raw("</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>");
            XmlText relationship;
            relationship.Raw("<Relationship Id=\"rId").Int(value + 1);
            relationship.Raw(
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                "Target=\"../media/image");
            relationship.Raw(digits).Raw(".png\"/>");
            m_relationships.insert(relationship.Str());
        }
    }
    m_shapes.push_back(xml.Str());
    m_textDirection = 0;
}

bool PptxPageDevice::FlushPage() {
    // The slide takes the page's shapes and cells: the device is done with
    // them once the page is flushed. The cells are kept only for tables.
    const bool written =
        m_document.AddSlide(std::move(m_shapes), std::move(m_cells), m_relationships, m_shapeCount);
    m_shapes.clear();
    m_cells.clear();
    return written;
}
