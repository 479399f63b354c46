/*
 * Reads, writes and maintains the page element that holds a chart. In picture mode ReadXml asks
 * the host's picture source for an image; otherwise it reads link arguments, items and the chart
 * description. A live chart is then built from that description, but only once every resource id
 * it names is found in the document. Merging and changing the document pass down to the items and
 * the description, while WriteXml writes the description and not the live chart.
 */
#include "document/ZelChartComponent.h"

#include "chart/CChart.h"
#include "document/IZrfPictureSource.h"
#include "document/ZelDoc.h"
#include "platform/CxImage.h"

namespace {

// No entry has a resource kind, so this table adds nothing to prefix or check; those ids sit in
// the items and the chart.
constexpr ZelChartAttr<ZelChartComponent> kComponentAttributes[] = {
    {u"id", &ZelChartComponent::id},
    {u"x", &ZelChartComponent::x},
    {u"y", &ZelChartComponent::y},
    {u"width", &ZelChartComponent::width},
    {u"height", &ZelChartComponent::height},
    {u"linked", &ZelChartComponent::linked},
    {u"linkfilename", &ZelChartComponent::linkfilename},
    {u"linkstyle", &ZelChartComponent::linkstyle},
};

// Empty ids do not get here, because the visitor leaves them out. A kind without a resource counts
// as held.
bool Holds(const ZelDoc& doc, ZelResourceKind kind, const CString& id) {
    switch (kind) {
    case ZelResourceKind::Font:
        return doc.GetFonts().IndexOfKey(id) >= 0;
    case ZelResourceKind::Line:
        return doc.GetLines().IndexOfKey(id) >= 0;
    case ZelResourceKind::Color:
        return doc.GetColors().IndexOfKey(id) >= 0;
    case ZelResourceKind::None:
        break;
    }
    return true;
}

} // namespace

ZelChartComponent::ZelChartComponent() : ZelObject(CString(u"ZelChartComponent")) {}

ZelChartComponent::~ZelChartComponent() = default;

ZelChartAttrs<ZelChartComponent> ZelChartComponent::Attributes() {
    return kComponentAttributes;
}

std::unique_ptr<ZelChartComponent> ZelChartComponent::ReadXml(const CXmlNodeWrapper& element, ZelDoc* doc) {
    auto component = std::make_unique<ZelChartComponent>();
    component->doc = doc;
    ReadChartAttrs<ZelChartComponent>(element, *component, kComponentAttributes);
    component->loadtype = element.GetAttributeInt(u"loadtype", 0);
    // The early return leaves a picture component without link arguments, items and chart. The
    // attributes of the table are already read by then, and ReadPicture may replace the id.
    if (component->IsPictureMode()) {
        component->ReadPicture(element);
        return component;
    }
    for (const platform::XmlNode& node : element.SelectNodes(u"Linkarg")) {
        CXmlNodeWrapper arg(node);
        // A later argument with the same name overwrites the earlier one.
        component->linkargs[arg.GetAttributeText(u"name")] = arg.GetText();
    }
    for (const platform::XmlNode& node : element.SelectNodes(u"Item"))
        if (std::unique_ptr<ZelItem> item = ReadZrfItem(CXmlNodeWrapper(node), doc))
            component->items.Add(std::move(item));
    // Without a Chart element there is nothing to rebuild a chart from; the
    // component then draws as one whose picture did not load.
    if (element.SelectSingleNode(u"Chart").IsValid()) {
        component->chart = ZelChart::ReadXml(element, doc);
        // A chart naming a resource the document lacks stops the load with
        // the document's one message; it is not rebuilt (and reported) here.
        ZelResourceKind kind = ZelResourceKind::None;
        CString missing;
        // Without a document nothing can be looked up, so the description is kept but no live
        // chart is made. The kind and id found here are dropped.
        if (doc && !component->FindMissingResource(*doc, kind, missing))
            component->RebuildLiveChart();
    }
    return component;
}

// The old live chart is released first, so a failed rebuild leaves none rather than an outdated
// one. It fails when there is no description or the description has no graph.
bool ZelChartComponent::RebuildLiveChart() {
    liveChart.reset();
    if (chart)
        liveChart = chart->Rebuild();
    return liveChart != nullptr;
}

// The document never fetches a picture itself; only the host's picture
// source may, and without one the component stays without picture.
void ZelChartComponent::ReadPicture(const CXmlNodeWrapper& element) {
    const CString source = element.GetAttributeText(u"loadsrc");
    if (source.IsEmpty() || !doc || !doc->GetPictureSource())
        return;
    const CString address = FormatString(u"%s3&imageid=%s", doc->GetImageRequestPrefix(), source);
    m_picture = doc->GetPictureSource()->FetchPicture(address, CString());
    if (!m_picture)
        return;
    // Reached only after a successful fetch, so a failed one keeps the id from the attributes. The
    // id is the source up to its last dot: "a.b.png" gives "a.b", and a source without a dot gives
    // an empty id.
    const int dot = source.ReverseFind(u'.');
    id = dot < 0 ? CString() : source.Left(dot);
}

void ZelChartComponent::WriteXml(const CXmlNodeWrapper& pageNode) const {
    CXmlNodeWrapper node = pageNode.InsertNode(u"Chartcomponent");
    WriteChartAttrs<ZelChartComponent>(node, *this, kComponentAttributes);
    for (const auto& [name, value] : linkargs) {
        CXmlNodeWrapper arg = node.InsertNode(u"Linkarg");
        arg.SetAttributeText(u"name", name);
        arg.SetText(value);
    }
    for (const auto& item : items)
        if (item)
            item->WriteXml(node);
    if (chart)
        chart->WriteXml(node);
}

// Changes only the pointers; the live chart is not rebuilt, so call RebuildLiveChart if it should
// reflect the new document.
void ZelChartComponent::SetDoc(ZelDoc* document) {
    doc = document;
    for (const auto& item : items)
        if (item)
            item->doc = document;
    if (chart)
        chart->SetDoc(document);
}

// The description's ids change, while a live chart built earlier stays as it was.
void ZelChartComponent::PrefixIds(int n) {
    for (const auto& item : items)
        if (item)
            item->PrefixIds(n);
    if (chart)
        chart->PrefixIds(n);
}

// Returns true for the first id the document lacks. When nothing is missing, or there is no chart,
// kind and missing keep the caller's values.
bool ZelChartComponent::FindMissingResource(const ZelDoc& document, ZelResourceKind& kind,
                                            CString& missing) const {
    bool found = false;
    if (chart)
        chart->VisitResources([&](ZelResourceKind k, const CString& id) {
            // The visitor cannot stop the walk, so the flag keeps later misses from replacing the
            // first. If both the chart's border line and a title font are missing, the line is
            // reported.
            if (!found && !Holds(document, k, id)) {
                found = true;
                kind = k;
                missing = id;
            }
        });
    return found;
}

// The None kind shares the colour message, so the result is never null.
const char* ZelMissingResourceMessage(ZelResourceKind kind) {
    switch (kind) {
    case ZelResourceKind::Font:
        return "Error:FONT NOT FOUND!";
    case ZelResourceKind::Line:
        return "Error:LINE NOT FOUND!";
    case ZelResourceKind::Color:
    case ZelResourceKind::None:
        break;
    }
    return "Error:COLOR NOT FOUND!";
}
