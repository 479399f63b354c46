// The ZRF file of a page document: writing the root onto the Doc element,
// reading a root back, and the zlib container around the XML.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>

#include "document/ZelChartComponent.h"
#include "document/ZelDoc.h"
#include "document/ZrfPageSpool.h"
#include "file/DefinitionLimits.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileIO.h"
#include "supporter/Compression.h"
#include "supporter/InflateStream.h"

namespace {

constexpr char16_t kFileLoadFail[] = u"ERROR:ZRF FILE LOAD FAIL";
constexpr char16_t kTextLoadFail[] = u"ERROR:ZRF LOAD FAIL";
constexpr char kTemplate[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc></Doc>";

ZrfLoadResult Failure(ZrfStatus status, const CString& message, const CString& detail) {
    ZrfLoadResult result;
    result.status = status;
    result.message = message;
    result.detail = detail;
    return result;
}

template <class T, class Reader>
void ReadResources(const CXmlNodeWrapper& root, const char16_t* element, ZelMap<T>& map, Reader read) {
    for (const platform::XmlNode& node : root.SelectNodes(element)) {
        std::unique_ptr<T> resource = read(CXmlNodeWrapper(node));
        CString key = resource->GetId();
        // A later element of the same id is the resource under that id.
        map.SetAt(key, std::move(resource));
    }
}

// The first id a page lists that names no resource of its kind, with the
// message of that kind; empty ids stand for "none" and pass. Picture ids are
// not checked: a document saved without pictures still lists them.
CString FindMissingResource(const ZelDoc& doc, const ZelPage& page, const char** message) {
    struct Check {
        const std::vector<CString>& ids;
        bool (*held)(const ZelDoc&, const CString&);
        const char* message;
    };
    const Check checks[] = {
        {page.fontIds, [](const ZelDoc& d, const CString& k) { return d.GetFonts().IndexOfKey(k) >= 0; },
         "Error:FONT NOT FOUND!"},
        {page.lineIds, [](const ZelDoc& d, const CString& k) { return d.GetLines().IndexOfKey(k) >= 0; },
         "Error:LINE NOT FOUND!"},
        {page.colorIds, [](const ZelDoc& d, const CString& k) { return d.GetColors().IndexOfKey(k) >= 0; },
         "Error:COLOR NOT FOUND!"},
        {page.borderIds, [](const ZelDoc& d, const CString& k) { return d.GetBorders().IndexOfKey(k) >= 0; },
         "Error:BORDER NOT FOUND!"},
    };
    for (const Check& check : checks)
        for (const CString& id : check.ids)
            if (!id.IsEmpty() && !check.held(doc, id)) {
                *message = check.message;
                return id;
            }
    return CString();
}

// A page document keeps the geometry limits of the definitions it is made
// from, so that drawing never adds sides, margins and positions past an
// int: a value outside them names the field and the value.
class GeometryCheck {
public:
    // A side of the page: 0 (not given) to the largest page side.
    void Side(const char* name, double value) {
        if (m_failure.IsEmpty() && !(value >= 0 && value <= loader::kMaxPageSide))
            m_failure = FormatString(u"%s %g", CString(name), value);
    }
    // A margin, or an item's or chart's edge or extent, on either side of
    // its origin: the engine writes a margin the rounding of the page's
    // sides left as -1 or -2.
    void Position(const char* name, int value) {
        if (m_failure.IsEmpty() && (value < -loader::kMaxCoordinate || value > loader::kMaxCoordinate))
            m_failure = FormatString(u"%s %d", CString(name), value);
    }
    void Page(const ZelPage& page) {
        Side("page width", page.width);
        Side("page height", page.height);
        Position("page inner width", page.iwidth);
        Position("page inner height", page.iheight);
        Position("page left margin", page.x);
        Position("page top margin", page.y);
        for (const auto& item : page.items)
            Box("item", item->x, item->y, item->width, item->height);
        for (const auto& chart : page.charts)
            Box("chart", chart->x, chart->y, chart->width, chart->height);
    }
    // What was outside its limits, empty when all was inside.
    const CString& Failure() const { return m_failure; }

private:
    void Box(const char* kind, int x, int y, int width, int height) {
        const std::string k(kind);
        Position((k + " x").c_str(), x);
        Position((k + " y").c_str(), y);
        Position((k + " width").c_str(), width);
        Position((k + " height").c_str(), height);
    }
    CString m_failure;
};

void CheckProperty(GeometryCheck& check, const ZelDocProperty& p) {
    check.Side("width", p.width);
    check.Side("height", p.height);
    check.Side("dwidth", p.dwidth);
    check.Side("dheight", p.dheight);
    check.Position("margintop", p.margintop);
    check.Position("marginbottom", p.marginbottom);
    check.Position("marginleft", p.marginleft);
    check.Position("marginright", p.marginright);
    check.Position("marginheader", p.marginheader);
    check.Position("marginfooter", p.marginfooter);
}

} // namespace

void ZelDoc::WriteXml(const CXmlNodeWrapper& docNode) const {
    // Slots of pages still being streamed in are not written, and a reader
    // refuses a count beyond the pages the file holds.
    int written = 0;
    for (const auto& page : m_pages)
        written += page ? 1 : 0;
    WriteHeadXml(docNode, std::min(m_pageCount, written));
    for (const auto& page : m_pages)
        if (page)
            page->WriteXml(docNode);
}

void ZelDoc::WriteHeadXml(const CXmlNodeWrapper& docNode, int pageCount) const {
    docNode.SetAttributeText(u"version", m_version);
    docNode.SetAttributeInt(u"pagecount", pageCount);
    docNode.SetAttributeBool(u"fontRevision", m_fontRevision != 0);
    m_property->WriteXml(docNode);
    for (const auto& entry : m_fonts)
        entry.second->WriteXml(docNode);
    for (const auto& entry : m_lines)
        entry.second->WriteXml(docNode);
    for (const auto& entry : m_colors)
        entry.second->WriteXml(docNode);
    for (const auto& entry : m_borders)
        entry.second->WriteXml(docNode);
    if (m_includeImages)
        for (const auto& entry : m_images)
            entry.second->WriteXml(docNode);
    for (const auto& [key, value] : m_refValues) {
        CXmlNodeWrapper node = docNode.InsertNode(u"Refvalue");
        node.SetAttributeText(u"key", key);
        node.SetText(value);
    }
}

CXmlDocumentWrapper NewZrfXmlDocument() {
    CXmlDocumentWrapper xml;
    xml.LoadBytes(kTemplate);
    return xml;
}

std::string ZelDoc::SaveZrfXml() const {
    CXmlDocumentWrapper xml = NewZrfXmlDocument();
    WriteXml(xml.AsNode());
    return xml.SaveUtf8();
}

std::vector<uint8_t> ZelDoc::PackZrf() const {
    std::string xml = SaveZrfXml();
    if (xml.size() > static_cast<size_t>(INT_MAX))
        return {};
    int length = 0;
    std::vector<uint8_t> packed =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int>(xml.size()), length);
    packed.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return packed;
}

ZrfStatus ZelDoc::SaveZrf(const CString& path) const {
    const std::vector<uint8_t> packed = PackZrf();
    if (packed.empty())
        return ZrfStatus::WriteFailed;
    return platform::TryWriteFileAtomically(path, packed.data(), packed.size()) == 0 ? ZrfStatus::Ok
                                                                                     : ZrfStatus::WriteFailed;
}

ZrfLoadResult ReadZrfRoot(const CXmlNodeWrapper& root, const ZrfReadOptions& options) {
    auto doc = std::make_unique<ZelDoc>();
    doc->SetReadOptions(options);
    doc->m_version = root.GetAttributeText(u"version");
    doc->m_fontRevision = root.GetAttributeBool(u"fontRevision", false) ? 1 : 0;
    const int pageCount = root.GetAttributeInt(u"pagecount", 0);
    CXmlNodeListWrapper pages = root.SelectNodes(u"Page");
    // Callers index pages up to the count; a count beyond the pages present
    // would send them past the end.
    if (pageCount < 0 || pageCount > pages.GetLength())
        return Failure(ZrfStatus::BadPageCount, kFileLoadFail,
                       FormatString(u"pagecount %d with %d pages", pageCount, pages.GetLength()));
    doc->m_pageCount = pageCount;
    doc->m_property = ZelDocProperty::ReadXml(root);
    GeometryCheck geometry;
    CheckProperty(geometry, *doc->m_property);
    if (!geometry.Failure().IsEmpty())
        return Failure(ZrfStatus::BadGeometry, kFileLoadFail, geometry.Failure());
    ReadResources(root, u"Fontobj", doc->m_fonts, ZelFontObject::FromXml);
    ReadResources(root, u"Lineobj", doc->m_lines, ZelLineObject::FromXml);
    ReadResources(root, u"Colorobj", doc->m_colors, ZelColorObject::ReadXml);
    ReadResources(root, u"Borderobj", doc->m_borders, ZelBorderObject::ReadXml);
    ReadResources(root, u"Imageobj", doc->m_images,
                  [&](const CXmlNodeWrapper& node) { return ZelImageObject::FromXml(node, *doc); });
    for (const platform::XmlNode& node : root.SelectNodes(u"Refvalue")) {
        CXmlNodeWrapper value(node);
        doc->m_refValues[value.GetAttributeText(u"key")] = value.GetText();
    }
    for (const platform::XmlNode& node : pages) {
        // The ids are checked before the items are read, since reading text
        // with style runs looks its font and colour up.
        ZelPage listed(doc.get(), 0);
        CXmlNodeWrapper pageNode(node);
        ReadZrfPageIds(pageNode, listed);
        const char* message = nullptr;
        CString missing = FindMissingResource(*doc, listed, &message);
        if (message)
            return Failure(
                ZrfStatus::MissingResource, CString(message),
                FormatString(u"page %d lists \"%s\"", pageNode.GetAttributeInt(u"pagenum", 0), missing));
        std::unique_ptr<ZelPage> page = ReadZrfPage(pageNode, doc.get());
        // A chart is rebuilt from its ids every time it is drawn: one that
        // names no resource could never be drawn as recorded.
        for (const auto& chart : page->charts) {
            ZelResourceKind kind = ZelResourceKind::None;
            if (chart->FindMissingResource(*doc, kind, missing))
                return Failure(
                    ZrfStatus::MissingResource, CString(ZelMissingResourceMessage(kind)),
                    FormatString(u"chart \"%s\" on page %d names \"%s\"", chart->id, page->pagenum, missing));
        }
        geometry.Page(*page);
        if (!geometry.Failure().IsEmpty())
            return Failure(ZrfStatus::BadGeometry, kFileLoadFail,
                           FormatString(u"page %d: %s", page->pagenum, geometry.Failure()));
        doc->m_pages.Add(std::move(page));
    }
    if (doc->m_pages.GetCount() > 0)
        doc->m_currentPage = doc->m_pages.GetAt(doc->m_pages.GetCount() - 1);
    ZrfLoadResult result;
    result.root = std::move(doc);
    return result;
}

ZrfLoadResult ZelDoc::LoadZrfText(const CString& xml, const ZrfReadOptions& options) {
    ZrfLoadResult result;
    if (xml.IsEmpty()) {
        result.status = ZrfStatus::EmptyText;
        return result;
    }
    CXmlDocumentWrapper dom;
    if (!dom.Load(xml) || !dom.AsNode().IsValid())
        return Failure(ZrfStatus::NotXml, kTextLoadFail, dom.Interface().ParseError().reason);
    return ReadZrfRoot(dom.AsNode(), options);
}

ZrfLoadResult ZelDoc::LoadZrfBytes(std::string_view deflated, const ZrfReadOptions& options) {
    InflateStream stream(kZrfMaxXmlBytes);
    std::vector<uint8_t> xml;
    // In small pieces, so that a stream that inflates out of all proportion
    // is stopped early rather than after the whole allowance.
    constexpr size_t kPiece = 16384;
    size_t used = 0;
    while (used < deflated.size() && stream.GetState() == InflateStream::State::NeedInput) {
        size_t piece = std::min(kPiece, deflated.size() - used);
        stream.Feed(reinterpret_cast<const uint8_t*>(deflated.data() + used), piece, xml);
        used += piece;
        if (stream.TotalOut() > kZrfRatioFloorBytes && stream.TotalOut() / used > kZrfMaxRatio)
            return Failure(
                ZrfStatus::TooLarge, kFileLoadFail,
                FormatString(u"inflates more than %d times its size", static_cast<int>(kZrfMaxRatio)));
    }
    if (stream.GetState() == InflateStream::State::Failed && stream.TotalOut() + 8192 > kZrfMaxXmlBytes)
        return Failure(ZrfStatus::TooLarge, kFileLoadFail, CString("inflates beyond the size limit"));
    if (!stream.Finished())
        return Failure(ZrfStatus::NotZrf, kFileLoadFail,
                       deflated.empty() ? CString("empty file") : CString("not a whole zlib stream"));
    CXmlDocumentWrapper dom;
    if (!dom.LoadBytes(std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size())) ||
        !dom.AsNode().IsValid())
        return Failure(ZrfStatus::NotXml, kFileLoadFail, dom.Interface().ParseError().reason);
    return ReadZrfRoot(dom.AsNode(), options);
}

ZrfLoadResult ZelDoc::LoadZrfFile(const CString& path, const ZrfReadOptions& options) {
    std::vector<uint8_t> bytes;
    try {
        // A compressed file is smaller than the XML it may hold.
        bytes = platform::ReadWholeFile(path, kZrfMaxXmlBytes);
    } catch (const CFileException& e) {
        if (e.m_lOsError == EFBIG)
            return Failure(ZrfStatus::TooLarge, kFileLoadFail, CString("file larger than the size limit"));
        return Failure(ZrfStatus::FileNotFound, FormatString(u"[%s] File Not Found", path),
                       e.GetErrorMessage());
    }
    return LoadZrfBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}
