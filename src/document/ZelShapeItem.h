#pragma once
// Items outlined with a line style: rectangles (with rounded corners), lines
// (with direction and arrow heads) and circles. A shape's fill is its
// background colour.

#include "document/ZelItem.h"

class ZelShapeItem : public ZelItem {
public:
    using ZelItem::ZelItem;
    void PrefixIds(int n) override;
    // Appends the Shape element with "lineid" and what the kind adds.
    void WriteKindXml(const CXmlNodeWrapper& itemNode) const final;
    void ReadKindXml(const CXmlNodeWrapper& itemNode) final;

    CString lineid;

protected:
    virtual void WriteShapeXml(const CXmlNodeWrapper& /*shapeNode*/) const {}
    virtual void ReadShapeXml(const CXmlNodeWrapper& /*shapeNode*/) {}
};

class ZelRectangleItem : public ZelShapeItem {
public:
    static const CString& KindName() {
        static const CString name(u"ZelRectangleItem");
        return name;
    }
    ZelRectangleItem() : ZelShapeItem(&KindName()) {}

    int edgetype = 0; // 1 rounded corners
    int edgewidth = 0;

protected:
    void WriteShapeXml(const CXmlNodeWrapper& shapeNode) const override;
    void ReadShapeXml(const CXmlNodeWrapper& shapeNode) override;
};

class ZelLineItem : public ZelShapeItem {
public:
    static const CString& KindName() {
        static const CString name(u"ZelLineItem");
        return name;
    }
    ZelLineItem() : ZelShapeItem(&KindName()) { transparent = true; }

    int linedir = 0;
    int arrowstarttype = 0;
    int arrowendtype = 0;

protected:
    void WriteShapeXml(const CXmlNodeWrapper& shapeNode) const override;
    void ReadShapeXml(const CXmlNodeWrapper& shapeNode) override;
};

class ZelCircleItem : public ZelShapeItem {
public:
    static const CString& KindName() {
        static const CString name(u"ZelCircleItem");
        return name;
    }
    ZelCircleItem() : ZelShapeItem(&KindName()) {}
};
