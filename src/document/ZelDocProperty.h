#pragma once
// The page set-up of a page document, in the report's model units.

#include <memory>

#include "document/ZelObject.h"
#include "platform/WinTypes.h"

class ZelDocProperty : public ZelObject {
public:
    ZelDocProperty() : ZelObject(CString(u"ZelDocProperty")) {}
    // Appends DocProperty; an empty paper name, orientation or language is
    // written as its default.
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    // From the first DocProperty child of the root element; every attribute
    // takes its default when there is none.
    static std::unique_ptr<ZelDocProperty> ReadXml(const CXmlNodeWrapper& root);

    int width = 0;
    int height = 0;
    double dwidth = 0;
    double dheight = 0;
    int margintop = 0;
    int marginbottom = 0;
    int marginleft = 0;
    int marginright = 0;
    int marginheader = 0;
    int marginfooter = 0;
    CString pagesize;
    CString orientation;
    CString language;
    // Default page background of new section pages; not written to files.
    COLORREF bgcolor = 0;
};
