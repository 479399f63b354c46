/*
 * Turns the floating objects of a page into runs of document XML. The base class writes lines,
 * ellipses and rectangles as VML and picks the element from the kind string and the corner radius,
 * while pictures override the same method with a DrawingML anchor. What only a line has, its flip
 * and arrows, comes through virtual getters that return 0 for the other kinds. Writing changes
 * nothing in the object, so page top, cell mark, corner radius, picture index and top offset must
 * all be set before the XML is asked for.
 */
#include "export/OOXML/docx/DocxShape.h"
#include "platform/CheckedCast.h"

#include <algorithm>
#include <cstdio>

DocxShape::DocxShape(int id, const CString& kind, int objectIndex, int x, int y, int width, int height,
                     int lineStyle, int lineWidth, COLORREF lineColor, int noFill, COLORREF fillColor,
                     int cellAnchor)
    : m_kind(kind), m_id(id), m_objectIndex(objectIndex), m_x(x), m_y(y), m_width(width), m_height(height),
      m_lineStyle(lineStyle), m_lineWidth(lineWidth), m_lineColor(lineColor), m_noFill(noFill),
      m_fillColor(fillColor), m_cellAnchor(cellAnchor) {}

// Has no result for "no arrow": 0 also gives "block", so callers test for 0 first, as AppendXml
// does.
const char* DocxShape::ArrowName(int kind) {
    switch (kind) {
    case 2:
        return "open";
    case 3:
        return "classic";
    case 4:
        return "diamond";
    case 5:
        return "oval";
    default:
        return "block";
    }
}

std::string DocxShape::ToXml() const {
    XmlText xml;
    AppendXml(xml);
    return xml.Str();
}

// Builds one element piece by piece: start tag with its style, fill and stroke attributes, then
// the stroke children, then the end tag. The pieces depend on each other's spaces and brackets, so
// their order cannot change freely.
void DocxShape::AppendXml(XmlText& xml) const {
    const bool line = m_kind == CString(u"line");
    const bool ellipse = m_kind == CString(u"ellipse");
    // The radius counts for rectangles only; a line or ellipse ignores it.
    const bool rounded = !line && !ellipse && m_cornerRadius > 0;
    // VML ids continue after the ones Word gives its own first shapes.
    const int vmlId = m_id + 1026;
    xml.Raw("<w:r><w:rPr><w:noProof/></w:rPr><w:pict>");
    // Each line brings the shape type it refers to, so its run does not depend on another line
    // having been written earlier.
    if (line) {
        xml.Raw("<v:shapetype id=\"_x0000_t32\" coordsize=\"21600,21600\" o:spt=\"32\" o:oned=\"t\" "
                "path=\"m,l21600,21600e\" filled=\"f\">");
        xml.Raw("<v:path arrowok=\"t\" fillok=\"f\" o:connecttype=\"none\"/><o:lock v:ext=\"edit\" "
                "shapetype=\"t\"/></v:shapetype>");
        xml.Raw("<v:shape id=\"_x0000_s")
            .Int(vmlId)
            .Raw("\" type=\"#_x0000_t32\" o:connectortype=\"straight\" ");
    } else if (ellipse) {
        xml.Raw("<v:oval id=\"_x0000_s").Int(vmlId).Raw("\" ");
    } else if (rounded) {
        // The arc is a fraction of half the shorter side.
        const int shorter = std::max(1, std::min(m_width, m_height));
        // In 65536ths, the form every reader takes.
        char arc[32];
        // A radius of 10 in a box of 100 by 40 gives 2 * 10 / 40 = 0.5, written as "32768f". A
        // radius of 30 would give 1.5 and is held at 1.0, "65536f". The shorter side counts as at
        // least 1, so an empty box does not divide by zero.
        std::snprintf(arc, sizeof arc, "%df",
                      platform::SaturatingCast<int>(std::min(1.0, 2.0 * m_cornerRadius / shorter) * 65536));
        xml.Raw("<v:roundrect id=\"_x0000_s").Int(vmlId).Raw("\" arcsize=\"").Raw(arc).Raw("\" ");
    } else {
        xml.Raw("<v:rect id=\"_x0000_s").Int(vmlId).Raw("\" ");
    }
    // Opens the style attribute, which stays open until the lone quote after the position
    // settings; only style properties may be added in between.
    xml.Raw("style=\"position:absolute;left:0;text-align:left;");
    xml.Raw("margin-left:").Int(m_x).Raw("pt;");
    // With y 20 in an area that starts at 700, the shape stands at 720 points on the page; inside
    // a cell it stays at 20, and the area's start plays no part.
    xml.Raw("margin-top:").Int(m_inCell ? m_y : m_y + m_pageTop).Raw("pt;");
    xml.Raw("width:").Int(m_width).Raw("pt;");
    xml.Raw("height:").Int(m_height).Raw("pt;");
    // The shape type's path runs from top left to bottom right. The flip mirrors it within the
    // same box, so position and size stay as they are.
    if (line && Flip() != 0)
        xml.Raw("flip:y;");
    xml.Raw("z-index:251658240;mso-position-horizontal-relative:page");
    // On the page the shape stands where the report has it, whatever the
    // paragraphs around it; in a cell it is placed from the cell.
    if (!m_inCell)
        xml.Raw(";mso-position-vertical-relative:page");
    xml.Raw("\"");
    // A line needs no fill attribute, since its shape type already says it is unfilled.
    if (!line) {
        if (m_noFill)
            xml.Raw(" filled=\"f\"");
        else
            xml.Raw(" fillcolor=\"#").Raw(ColorToHex(m_fillColor)).Raw("\"");
    }
    // Both forms end with a space because strokeweight follows directly.
    if (m_lineStyle == kDocxLineNone)
        xml.Raw(" stroked=\"f\" ");
    else
        xml.Raw(" strokecolor=\"#").Raw(ColorToHex(m_lineColor)).Raw("\" ");
    char weight[48];
    // The page draws half a point per unit of the item's thickness; whole
    // numbers keep the text free of the locale's decimal mark.
    const int halves = std::max(m_lineWidth, 0);
    // Thickness 3 gives "1.5pt", 4 gives "2.0pt", and a negative one counts as 0. The text also
    // closes the start tag, so further attributes have to go before it.
    std::snprintf(weight, sizeof weight, "strokeweight=\"%d.%dpt\">", halves / 2, halves % 2 * 5);
    xml.Raw(weight);
    if (line && (StartArrow() != 0 || EndArrow() != 0)) {
        xml.Raw("<v:stroke ");
        if (StartArrow() != 0)
            xml.Raw("startarrow=\"").Raw(ArrowName(StartArrow())).Raw("\"");
        if (EndArrow() != 0)
            xml.Raw(" endarrow=\"").Raw(ArrowName(EndArrow())).Raw("\"");
        xml.Raw("/>");
    }
    // Other styles add nothing and are drawn solid, or not at all when stroked="f" was written
    // above.
    if (m_lineStyle == kDocxLineDotted)
        xml.Raw("<v:stroke dashstyle=\"1 1\"/>");
    else if (m_lineStyle == kDocxLineDashed)
        xml.Raw("<v:stroke dashstyle=\"dash\"/>");
    else if (m_lineStyle == kDocxLineDotDash)
        xml.Raw("<v:stroke dashstyle=\"dashDot\"/>");
    xml.Raw("<w10:wrap anchorx=\"page\" anchory=\"page\"/>");
    // Repeats the choice made for the start tag; a new kind has to be added in both places.
    xml.Raw(line ? "</v:shape>" : ellipse ? "</v:oval>" : rounded ? "</v:roundrect>" : "</v:rect>");
    xml.Raw("</w:pict></w:r>");
}

void DocxImage::AppendXml(XmlText& xml) const {
    const long long x = PointsToEmu(m_x);
    // A picture's y includes the document's top offset, unlike the other shapes, so it is taken
    // off before the area's start is added: y 90 with offset 40 and page top 0 lands at 50 points.
    const long long y = PointsToEmu(m_y - m_topOffset + m_pageTop);
    const long long cx = PointsToEmu(m_width);
    const long long cy = PointsToEmu(m_height);
    // Index 4 is "rId7" in the body and "rId4" in a header or footer. The index starts at -1, so
    // SetPictureIndex has to come first, or the id points to no picture of this part.
    const int relationship = m_area == kDocxAreaBody ? m_pictureIndex + 3 : m_pictureIndex;
    xml.Raw("<w:r><w:rPr><w:noProof/></w:rPr><w:drawing>");
    // behindDoc places the picture beneath the text, so text over it stays readable.
    xml.Raw(
        "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
        "relativeHeight=\"251658240\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">");
    xml.Raw("<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>")
        .Int(x)
        .Raw("</wp:posOffset></wp:positionH>");
    xml.Raw("<wp:positionV relativeFrom=\"page\"><wp:posOffset>")
        .Int(y)
        .Raw("</wp:posOffset></wp:positionV>");
    xml.Raw("<wp:extent cx=\"").Int(cx).Raw("\" cy=\"").Int(cy);
    xml.Raw("\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"1270\" b=\"1270\"/><wp:wrapNone/>");
    // The picture number only labels the object; the image data is found through the relationship
    // id in a:blip.
    xml.Raw("<wp:docPr id=\"").Int(m_pictureNumber).Raw("\" name=\"Image ").Int(m_pictureNumber).Raw("\"/>");
    xml.Raw("<wp:cNvGraphicFramePr><a:graphicFrameLocks "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>");
    xml.Raw("<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
            "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
            "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">");
    xml.Raw("<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image").Int(m_pictureNumber);
    xml.Raw(".png\"/><pic:cNvPicPr/></pic:nvPicPr>");
    xml.Raw("<pic:blipFill><a:blip r:embed=\"rId").Int(relationship).Raw("\">");
    xml.Raw("</a:blip><a:stretch><a:fillRect/></a:stretch></pic:blipFill>");
    // The same size as in wp:extent; the two should stay equal. The stretch above fills this box
    // whatever the picture's own proportions are.
    xml.Raw("<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"").Int(cx).Raw("\" cy=\"").Int(cy);
    xml.Raw("\"/></a:xfrm>");
    xml.Raw("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>");
    xml.Raw("</pic:spPr></pic:pic></a:graphicData></a:graphic>");
    xml.Raw("</wp:anchor></w:drawing></w:r>");
}
