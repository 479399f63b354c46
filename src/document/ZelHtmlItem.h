#pragma once
// A cell whose content was laid out from HTML into drawing parts. The file
// keeps the item's font, border and alignment, its content text and its
// parts, in drawing order.

#include <memory>
#include <vector>

#include "document/ZelItem.h"

class ZelHtmlRect : public ZelObject {
public:
    ZelHtmlRect() : ZelObject(CString(u"ZelHtmlRect")) {}
    int x = 0, y = 0, width = 0, height = 0;
    int color = 0;
};

class ZelHtmlLine : public ZelObject {
public:
    ZelHtmlLine() : ZelObject(CString(u"ZelHtmlLine")) {}
    int x = 0, y = 0, width = 0, height = 0;
    int color = 0;
};

class ZelHtmlText : public ZelObject {
public:
    ZelHtmlText() : ZelObject(CString(u"ZelHtmlText")) {}
    CString text;
    int x = 0, y = 0, width = 0, height = 0;
    int color = 0;
    CString fontName;
    int fontStyle = 0, fontSize = 0, underlined = 0, halign = 0, valign = 0;
};

class ZelHtmlItem : public ZelItem {
public:
    static const CString& KindName() {
        static const CString name(u"ZelHtmlItem");
        return name;
    }
    ZelHtmlItem() : ZelItem(&KindName()) {}
    void PrefixIds(int n) override;
    void WriteKindXml(const CXmlNodeWrapper& itemNode) const override;
    void ReadKindXml(const CXmlNodeWrapper& itemNode) override;

    void AddPart(std::unique_ptr<ZelObject> part) { parts.push_back(std::move(part)); }

    CString fontid;
    CString border;
    CString content;
    int halign = 0;
    int valign = 1;
    // ZelHtmlRect, ZelHtmlLine and ZelHtmlText, drawn in order.
    std::vector<std::unique_ptr<ZelObject>> parts;
};
