#pragma once
// One item drawn on a page of a page document: its box, colours, link and
// output flags, written as an Item element whose child element holds what
// the kind adds. Items refer to the document's resources by id only.
//
// Fields are plain members: the recording device context fills them, the
// renderers read them, and nothing is kept consistent between them.

#include <map>
#include <memory>

#include "document/ZelObject.h"

class ZelDoc;

class ZelItem : public ZelObject {
public:
    // The name is moved in: every drawn text of a long report makes an item.
    explicit ZelItem(CString typeName = CString(u"ZelItem")) : ZelObject(std::move(typeName)) {}
    explicit ZelItem(const CString* kindName) : ZelObject(kindName) {}

    // Appends one Item element to the page element: the common attributes,
    // the link arguments, then the kind's own child element.
    void WriteXml(const CXmlNodeWrapper& pageNode) const final;
    void PrefixIds(int n) override;
    // Reads the common attributes and link arguments of an Item element.
    void ReadXml(const CXmlNodeWrapper& itemNode);

    // The document the item looks resources up in (set by the readers); not
    // owned.
    ZelDoc* doc = nullptr;
    CString id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    CString forecolorid;
    CString backcolorid;
    bool transparent = false;
    bool iseditable = false;
    bool linked = false;
    CString linkfileName;
    // Argument name to value; kept sorted so that a document writes the same
    // text every time.
    std::map<CString, CString> linkargs;
    CString linkstyle = CString(u"REPORT");
    // Spreadsheet cell kind and format, raw value and data kind: set while
    // recording for the writers, never written to a file.
    CString cellType;
    CString cellFormat;
    CString rawValue;
    CString dataKind;
    bool ispreview = true;
    bool isprint = true;
    int bandtype = -1;

    // The kind's child element, appended to the Item element; and its reader.
    virtual void WriteKindXml(const CXmlNodeWrapper& itemNode) const = 0;
    virtual void ReadKindXml(const CXmlNodeWrapper& itemNode) = 0;
};

// The item an Item element describes, chosen by its "classname"; null for a
// kind this reader does not know (the page then skips it).
std::unique_ptr<ZelItem> ReadZrfItem(const CXmlNodeWrapper& itemNode, ZelDoc* doc);

// Reads an item of a known kind: the common attributes, then the kind's own.
template <class T> std::unique_ptr<T> ReadItemOfKind(const CXmlNodeWrapper& itemNode, ZelDoc* doc) {
    auto item = std::make_unique<T>();
    item->doc = doc;
    item->ReadXml(itemNode);
    item->ReadKindXml(itemNode);
    return item;
}
