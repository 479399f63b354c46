#pragma once
// One page of a page document: its set-up, the ids of the resources its items
// use, its items in drawing order and its charts.

#include <memory>
#include <vector>

#include "document/ZelChartComponent.h"
#include "document/ZelItem.h"
#include "platform/WinTypes.h"

class ZelDoc;
class ZelTextItem;
class ZelHtmlItem;
class ZelImageItem;
class ZelShapeItem;
class ZelBarcodeItem;

class ZelPage : public ZelObject {
public:
    ZelPage(ZelDoc* doc, int pagenum);
    ~ZelPage() override;

    // Each keeps an id once, in the order of first registration.
    void AddFontId(const CString& id);
    void AddColorId(const CString& id);
    void AddObjectId(const CString& id);
    // Also registers the line style's colour (when the style exists).
    void AddLineId(const CString& id);
    // Also registers the border's side line styles (when the border exists).
    void AddBorderId(const CString& id);

    void AddTextItem(std::unique_ptr<ZelTextItem> item);
    void AddHtmlItem(std::unique_ptr<ZelHtmlItem> item);
    void AddBarcodeItem(std::unique_ptr<ZelBarcodeItem> item);
    void AddImageItem(std::unique_ptr<ZelImageItem> item);
    void AddShapeItem(std::unique_ptr<ZelShapeItem> item);
    int AddChartComponent(std::unique_ptr<ZelChartComponent> chart);

    bool HasFontId(const CString& id) const;
    bool HasLineId(const CString& id) const;
    bool HasColorId(const CString& id) const;
    bool HasBorderId(const CString& id) const;
    bool HasObjectId(const CString& id) const;

    // Bounds as ZelList::GetAt.
    ZelItem* GetItem(int index) const { return items.GetAt(index); }
    // The text items in reading order (rows by y, then x), built once.
    const std::vector<ZelTextItem*>& GetTextItems();
    // The next (direction 1) or previous text item whose text holds the text,
    // ignoring case; null when there is none, and the search starts over.
    ZelTextItem* FindText(const CString& text, int direction);

    // Drops the items, charts and resource-id lists of a page that has been
    // written out; its set-up stays, so the document keeps its page count.
    void ReleaseContent();

    // Appends one Page element to the document element.
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    void PrefixIds(int n) override;

    ZelDoc* GetDoc() const { return m_doc; }
    void SetDoc(ZelDoc* doc);

    int pagenum = 0;
    std::vector<CString> fontIds;
    std::vector<CString> lineIds;
    std::vector<CString> colorIds;
    std::vector<CString> borderIds;
    std::vector<CString> objectIds;
    ZelList<ZelItem> items;
    ZelList<ZelChartComponent> charts;
    bool masterflag = false;
    CString mastertitle;
    int width = 0;
    int height = 0;
    int iwidth = 0;
    int iheight = 0;
    int x = 0;
    int y = 0;
    CString pagesize;
    CString orientation;
    COLORREF bgcolor = 0; // 0: no background

private:
    ZelDoc* m_doc;
    int m_findPosition = -1;
    std::vector<ZelTextItem*> m_readingOrder;
};

// A page from a Page element; the page belongs to the document given.
std::unique_ptr<ZelPage> ReadZrfPage(const CXmlNodeWrapper& pageNode, ZelDoc* doc);
// Appends the ids a Page element lists to the page's five id lists, as read.
void ReadZrfPageIds(const CXmlNodeWrapper& pageNode, ZelPage& page);
