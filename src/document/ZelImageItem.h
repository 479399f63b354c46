#pragma once
// A picture on a page: the picture resource it shows, its border and how it
// sits in its box.

#include "document/ZelItem.h"

class ZelImageItem : public ZelItem {
public:
    static const CString& KindName() {
        static const CString name(u"ZelImageItem");
        return name;
    }
    ZelImageItem() : ZelItem(&KindName()) {}
    void PrefixIds(int n) override;
    void WriteKindXml(const CXmlNodeWrapper& itemNode) const override;
    void ReadKindXml(const CXmlNodeWrapper& itemNode) override;

    CString borderid;
    CString imageid;
    int halign = 0;
    int valign = 1;
};
