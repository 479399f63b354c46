/*
 * Keeps a page's items and charts with the ids of the resources they use, and moves both to and
 * from the Page element. Adding an item lists its ids first, a border pulling in its line styles
 * and a line style its colour, and then hands the item to the list. ReadZrfPage skips that
 * registration and takes the id lists from the element. Text search uses a cached reading order of
 * raw pointers into the items, so the page should be filled before the first search.
 */
#include "document/ZelPage.h"

#include <algorithm>

#include "document/ZelBarcodeItem.h"
#include "document/ZelDoc.h"
#include "document/ZelHtmlItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelShapeItem.h"
#include "document/ZelTextItem.h"

namespace {

void AddOnce(std::vector<CString>& ids, const CString& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

bool Holds(const std::vector<CString>& ids, const CString& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The id lists in file order, with their element names.
struct IdList {
    const char16_t* element;
    std::vector<CString> ZelPage::*ids;
};
// WriteXml, PrefixIds and ReadZrfPageIds all walk this table, so a new kind of id added here is
// written, prefixed and read without further code. ReleaseContent names the lists itself and needs
// the new one too.
constexpr IdList kIdLists[] = {{u"Fontid", &ZelPage::fontIds},
                               {u"Lineid", &ZelPage::lineIds},
                               {u"Colorid", &ZelPage::colorIds},
                               {u"Borderid", &ZelPage::borderIds},
                               {u"Objectid", &ZelPage::objectIds}};

} // namespace

ZelPage::ZelPage(ZelDoc* doc, int number) : ZelObject(CString(u"ZelPage")), pagenum(number), m_doc(doc) {}

ZelPage::~ZelPage() = default;

// Items and charts hold document pointers of their own, so they have to follow when the page moves
// to another document.
void ZelPage::SetDoc(ZelDoc* doc) {
    m_doc = doc;
    for (const auto& item : items)
        if (item)
            item->doc = doc;
    for (const auto& chart : charts)
        if (chart)
            chart->SetDoc(doc);
}

void ZelPage::AddFontId(const CString& id) {
    AddOnce(fontIds, id);
}
void ZelPage::AddColorId(const CString& id) {
    AddOnce(colorIds, id);
}
void ZelPage::AddObjectId(const CString& id) {
    AddOnce(objectIds, id);
}

// An empty id names no resource; it is listed as given but not looked up.
// An id the page lists already had its colour listed with it: nearly every
// item of a page names the line styles and borders of the items before it.
void ZelPage::AddLineId(const CString& id) {
    if (Holds(lineIds, id))
        return;
    // Without a document, or with an id it does not know, the id alone is listed; the check above
    // then keeps later calls from looking it up again.
    if (!id.IsEmpty() && m_doc)
        if (const ZelLineObject* line = m_doc->FindLine(id))
            AddColorId(line->GetColorId());
    lineIds.push_back(id);
}

void ZelPage::AddBorderId(const CString& id) {
    if (Holds(borderIds, id))
        return;
    // For a new border with sides L1, L2 and four empty ones, lineIds gains L1 and L2, colorIds
    // their colours, and borderIds then the border itself. Sides sharing one style list it once.
    if (!id.IsEmpty() && m_doc)
        if (const ZelBorderObject* border = m_doc->FindBorder(id))
            for (const CString& side : border->GetSides())
                if (!side.IsEmpty())
                    AddLineId(side);
    borderIds.push_back(id);
}

// The ids are read before the move, which leaves the pointer null; the item passed in must not be
// null.
void ZelPage::AddTextItem(std::unique_ptr<ZelTextItem> item) {
    AddFontId(item->fontid);
    AddColorId(item->forecolorid);
    AddColorId(item->backcolorid);
    AddBorderId(item->border);
    items.Add(std::move(item));
}

void ZelPage::AddHtmlItem(std::unique_ptr<ZelHtmlItem> item) {
    AddFontId(item->fontid);
    AddColorId(item->forecolorid);
    AddColorId(item->backcolorid);
    AddBorderId(item->border);
    items.Add(std::move(item));
}

void ZelPage::AddBarcodeItem(std::unique_ptr<ZelBarcodeItem> item) {
    AddFontId(item->fontid);
    AddColorId(item->forecolorid);
    AddColorId(item->backcolorid);
    AddBorderId(item->borderid);
    items.Add(std::move(item));
}

void ZelPage::AddImageItem(std::unique_ptr<ZelImageItem> item) {
    AddObjectId(item->imageid);
    items.Add(std::move(item));
}

void ZelPage::AddShapeItem(std::unique_ptr<ZelShapeItem> item) {
    AddLineId(item->lineid);
    if (!item->backcolorid.IsEmpty())
        AddColorId(item->backcolorid);
    items.Add(std::move(item));
}

int ZelPage::AddChartComponent(std::unique_ptr<ZelChartComponent> chart) {
    return charts.Add(std::move(chart));
}

bool ZelPage::HasFontId(const CString& id) const {
    return Holds(fontIds, id);
}
bool ZelPage::HasLineId(const CString& id) const {
    return Holds(lineIds, id);
}
bool ZelPage::HasColorId(const CString& id) const {
    return Holds(colorIds, id);
}
bool ZelPage::HasBorderId(const CString& id) const {
    return Holds(borderIds, id);
}
bool ZelPage::HasObjectId(const CString& id) const {
    return Holds(objectIds, id);
}

void ZelPage::ReleaseContent() {
    // These pointers lead into the items, so they go before the items are destroyed.
    m_readingOrder.clear();
    m_findPosition = -1;
    items.RemoveAll();
    charts.RemoveAll();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    for (std::vector<CString>* ids : {&fontIds, &lineIds, &colorIds, &borderIds, &objectIds})
        std::vector<CString>().swap(*ids);
}

const std::vector<ZelTextItem*>& ZelPage::GetTextItems() {
    // An empty list stands for "not built yet", so a page without texts is scanned again on each
    // call, while a filled list is returned unchanged even if items were added since.
    if (m_readingOrder.empty()) {
        for (const auto& item : items)
            if (item && item->GetTypeName() == "ZelTextItem")
                m_readingOrder.push_back(static_cast<ZelTextItem*>(item.get()));
        std::stable_sort(m_readingOrder.begin(), m_readingOrder.end(),
                         [](const ZelTextItem* a, const ZelTextItem* b) {
                             // Only an equal y makes a row: boxes at (x 50, y 10), (5, 10) and
                             // (90, 9) come out as (90, 9), (5, 10), (50, 10). Texts at the same
                             // spot keep their item order through the stable sort.
                             return a->y != b->y ? a->y < b->y : a->x < b->x;
                         });
    }
    return m_readingOrder;
}

// The position is the index of the last hit, or -1 before a search. With hits at 1 and 3 of five
// texts, direction 1 returns 1, 3, null, then 1 again; turning round at 3 goes on to 1. Any
// direction other than 1 searches backwards.
ZelTextItem* ZelPage::FindText(const CString& text, int direction) {
    const std::vector<ZelTextItem*>& order = GetTextItems();
    CString wanted = text;
    wanted.MakeUpper();
    const int count = static_cast<int>(order.size());
    auto matches = [&](int index) {
        CString candidate = order[static_cast<size_t>(index)]->text;
        return candidate.MakeUpper().Find(wanted) >= 0;
    };
    if (direction == 1) {
        for (int i = m_findPosition + 1; i < count; ++i)
            if (matches(i))
                return order[static_cast<size_t>(m_findPosition = i)];
    } else {
        // Starting at count makes count - 1 the first index tried; with no texts the loop does not
        // run.
        if (m_findPosition == -1)
            m_findPosition = count;
        for (int i = m_findPosition - 1; i >= 0; --i)
            if (matches(i))
                return order[static_cast<size_t>(m_findPosition = i)];
    }
    m_findPosition = -1;
    return nullptr;
}

void ZelPage::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"Page");
    node.SetAttributeInt(u"pagenum", pagenum);
    node.SetAttributeBool(u"masterflag", masterflag);
    node.SetAttributeText(u"mastertitle", mastertitle);
    for (const IdList& list : kIdLists)
        for (const CString& id : this->*list.ids)
            node.InsertNode(list.element).SetText(id);
    const bool withImages = !m_doc || m_doc->GetIncludeImages();
    for (const auto& item : items)
        if (item && (withImages || item->GetTypeName() != "ZelImageItem"))
            item->WriteXml(node);
    for (const auto& chart : charts)
        if (chart)
            chart->WriteXml(node);
}

void ZelPage::PrefixIds(int n) {
    for (const IdList& list : kIdLists)
        for (CString& id : this->*list.ids)
            id = PrefixedId(n, id);
    for (const auto& item : items)
        if (item)
            item->PrefixIds(n);
    for (const auto& chart : charts)
        if (chart)
            chart->PrefixIds(n);
}

// Ids are appended without the duplicate check of the Add methods, so a page that already has ids
// can end up listing one twice.
void ReadZrfPageIds(const CXmlNodeWrapper& pageNode, ZelPage& page) {
    for (const IdList& list : kIdLists)
        for (const platform::XmlNode& id : pageNode.SelectNodes(list.element))
            (page.*list.ids).push_back(CXmlNodeWrapper(id).GetText());
}

std::unique_ptr<ZelPage> ReadZrfPage(const CXmlNodeWrapper& pageNode, ZelDoc* doc) {
    auto page = std::make_unique<ZelPage>(doc, 0);
    page->pagenum = pageNode.GetAttributeInt(u"pagenum", 0);
    page->masterflag = pageNode.GetAttributeBool(u"masterflag", false);
    page->mastertitle = pageNode.GetAttributeText(u"mastertitle");
    page->width = pageNode.GetAttributeInt(u"width", 0);
    // WriteXml stores no width, so a page it wrote reads 0 here and gets its set-up from the
    // document. Without a document the attributes are read even then.
    if (page->width <= 0 && doc) {
        doc->ApplyPageSetup(*page);
    } else {
        page->height = pageNode.GetAttributeInt(u"height", 0);
        page->iwidth = pageNode.GetAttributeInt(u"iwidth", 0);
        page->iheight = pageNode.GetAttributeInt(u"iheight", 0);
        page->x = pageNode.GetAttributeInt(u"x", 0);
        page->y = pageNode.GetAttributeInt(u"y", 0);
        page->pagesize = pageNode.GetAttributeText(u"pagesize");
        page->orientation = pageNode.GetAttributeText(u"orientation");
    }
    page->bgcolor = pageNode.GetAttributeColor(u"bgcolor");
    ReadZrfPageIds(pageNode, *page);
    // Items go straight into the list, since their ids were read above; an element that yields no
    // item is skipped.
    for (const platform::XmlNode& element : pageNode.SelectNodes(u"Item"))
        if (std::unique_ptr<ZelItem> item = ReadZrfItem(CXmlNodeWrapper(element), doc))
            page->items.Add(std::move(item));
    for (const platform::XmlNode& element : pageNode.SelectNodes(u"Chartcomponent"))
        page->charts.Add(ZelChartComponent::ReadXml(CXmlNodeWrapper(element), doc));
    return page;
}
