/*
 * Saves and loads the outline data of shape items. The base class handles the Shape element and
 * its line id, then passes the same node to the kind's own hook for further attributes.
 */
#include "document/ZelShapeItem.h"

// The base class prefixes its own ids first; the line id must follow the same numbering to keep
// finding its style.
void ZelShapeItem::PrefixIds(int n) {
    ZelItem::PrefixIds(n);
    lineid = PrefixedId(n, lineid);
}

void ZelShapeItem::WriteKindXml(const CXmlNodeWrapper& itemNode) const {
    CXmlNodeWrapper shape = itemNode.InsertNode(u"Shape");
    shape.SetAttributeText(u"lineid", lineid);
    WriteShapeXml(shape);
}

void ZelShapeItem::ReadKindXml(const CXmlNodeWrapper& itemNode) {
    CXmlNodeWrapper shape = itemNode.SelectSingleNode(u"Shape");
    lineid = shape.GetAttributeText(u"lineid");
    ReadShapeXml(shape);
}

void ZelRectangleItem::WriteShapeXml(const CXmlNodeWrapper& shapeNode) const {
    // Zero is left out of the file and the reader supplies 0 for it, so both defaults must change
    // together.
    WriteIntIfNotDefault(shapeNode, u"edgetype", edgetype, 0);
    WriteIntIfNotDefault(shapeNode, u"edgewidth", edgewidth, 0);
}

void ZelRectangleItem::ReadShapeXml(const CXmlNodeWrapper& shapeNode) {
    edgetype = shapeNode.GetAttributeInt(u"edgetype", 0);
    edgewidth = shapeNode.GetAttributeInt(u"edgewidth", 0);
}

void ZelLineItem::WriteShapeXml(const CXmlNodeWrapper& shapeNode) const {
    WriteIntIfNotDefault(shapeNode, u"linedir", linedir, 0);
    WriteIntIfNotDefault(shapeNode, u"arrowstarttype", arrowstarttype, 0);
    WriteIntIfNotDefault(shapeNode, u"arrowendtype", arrowendtype, 0);
}

void ZelLineItem::ReadShapeXml(const CXmlNodeWrapper& shapeNode) {
    linedir = shapeNode.GetAttributeInt(u"linedir", 0);
    arrowstarttype = shapeNode.GetAttributeInt(u"arrowstarttype", 0);
    arrowendtype = shapeNode.GetAttributeInt(u"arrowendtype", 0);
}
