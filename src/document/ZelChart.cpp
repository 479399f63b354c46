#include "document/ZelChart.h"

namespace {

constexpr ZelChartAttr<ZelChart> kChartAttributes[] = {
    {u"x", &ZelChart::x},
    {u"y", &ZelChart::y},
    {u"width", &ZelChart::width},
    {u"height", &ZelChart::height},
    {u"dimension", &ZelChart::dimension},
    {u"majorgraphtype", &ZelChart::majorgraphtype},
    {u"minorgraphtype", &ZelChart::minorgraphtype},
    {u"minorgraphmatch", &ZelChart::minorgraphmatch},
    {u"secondaryaxisvisible", &ZelChart::secondaryaxisvisible},
    {u"secondaryaxisuse", &ZelChart::secondaryaxisuse},
    {u"lineid", &ZelChart::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelChart::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelChart::transparent},
    {u"viewercontrol", &ZelChart::viewercontrol},
    {u"depth", &ZelChart::depth},
    {u"tooltip", &ZelChart::tooltip},
    {u"tooltipformat", &ZelChart::tooltipformat},
    {u"tooltipexpression", &ZelChart::tooltipexpression},
    {u"printmodified", &ZelChart::printmodified},
    {u"categorysort", &ZelChart::categorysort},
    {u"seriessort", &ZelChart::seriessort},
    {u"typeexpression", &ZelChart::typeexpression},
    {u"skipnulldata", &ZelChart::skipnulldata},
};

void WriteValues(const CXmlNodeWrapper& parent, const char16_t* element, const std::vector<CString>& values) {
    CXmlNodeWrapper node = parent.InsertNode(element);
    for (const CString& value : values)
        node.InsertNode(u"Value").SetText(value);
}

std::vector<CString> ReadValues(const CXmlNodeWrapper& node) {
    std::vector<CString> values;
    for (const platform::XmlNode& value : node.SelectNodes(u"Value"))
        values.push_back(CXmlNodeWrapper(value).GetText());
    return values;
}

ZelChart::Names ReadNames(const CXmlNodeWrapper& chartNode, const char16_t* element) {
    std::vector<CString> values = ReadValues(chartNode.SelectSingleNode(element));
    if (values.empty())
        return std::nullopt;
    return values;
}

template <class T>
void ReadEach(const CXmlNodeWrapper& chartNode, const char16_t* element, ZelDoc* doc, ZelList<T>& into) {
    for (const platform::XmlNode& node : chartNode.SelectNodes(element))
        into.Add(T::FromXml(CXmlNodeWrapper(node), doc));
}

template <class List> void WriteEach(const List& list, const CXmlNodeWrapper& chartNode) {
    for (const auto& part : list)
        part->WriteXml(chartNode);
}

// Every part, in writing order, for what all parts do alike.
template <class Chart, class Visit> void ForEachPart(Chart& chart, Visit visit) {
    for (const auto& graph : chart.graphs)
        visit(*graph);
    for (const auto& axis : chart.axes)
        visit(*axis);
    visit(*chart.title);
    visit(*chart.dataLabel);
    visit(*chart.categoryLabel);
    visit(*chart.grid);
    visit(*chart.legend);
    for (const auto& line : chart.hlines)
        visit(*line);
    for (const auto& line : chart.vlines)
        visit(*line);
}

} // namespace

ZelChart::ZelChart()
    : ZelObject(CString("ZelChart")), title(std::make_unique<ZelTitle>()),
      dataLabel(std::make_unique<ZelDataLabel>()), categoryLabel(std::make_unique<ZelCategoryLabel>()),
      grid(std::make_unique<ZelGrid>()), legend(std::make_unique<ZelLegend>()),
      colorInfo(std::make_unique<ZelColorInfo>()) {}

ZelChart::~ZelChart() = default;

ZelChartAttrs<ZelChart> ZelChart::Attributes() {
    return kChartAttributes;
}

std::unique_ptr<ZelChart> ZelChart::ReadXml(const CXmlNodeWrapper& componentNode, ZelDoc* doc) {
    const CXmlNodeWrapper node = componentNode.SelectSingleNode(u"Chart");
    auto chart = std::make_unique<ZelChart>();
    chart->doc = doc;
    ReadChartAttrs<ZelChart>(node, *chart, kChartAttributes);
    for (const platform::XmlNode& color : node.SelectNodes(u"Foreground"))
        chart->seriesColorIds.push_back(CXmlNodeWrapper(color).GetText());
    ReadEach(node, u"Graph", doc, chart->graphs);
    for (const platform::XmlNode& axis : node.SelectNodes(u"Axis"))
        chart->axes.Add(ZelAxis::ReadXml(CXmlNodeWrapper(axis), doc));
    chart->title = ZelTitle::FromXml(node, doc);
    chart->dataLabel = ZelDataLabel::ReadXml(node, doc);
    chart->categoryLabel = ZelCategoryLabel::ReadXml(node, doc);
    chart->grid = ZelGrid::FromXml(node, doc);
    chart->legend = ZelLegend::FromXml(node, doc);
    ReadEach(node, u"Hline", doc, chart->hlines);
    ReadEach(node, u"Vline", doc, chart->vlines);
    chart->colorInfo = ZelColorInfo::ReadXml(node, doc);
    chart->categoryNames = ReadNames(node, u"Category");
    chart->seriesNames = ReadNames(node, u"Series");
    std::vector<std::vector<CString>> rows;
    for (const platform::XmlNode& row : node.SelectSingleNode(u"Data").SelectNodes(u"Row"))
        rows.push_back(ReadValues(CXmlNodeWrapper(row)));
    if (!rows.empty())
        chart->valueTable = std::move(rows);
    return chart;
}

void ZelChart::WriteXml(const CXmlNodeWrapper& componentNode) const {
    CXmlNodeWrapper node = componentNode.InsertNode(u"Chart");
    WriteChartAttrs<ZelChart>(node, *this, kChartAttributes);
    for (const CString& id : seriesColorIds)
        node.InsertNode(u"Foreground").SetText(id);
    WriteEach(graphs, node);
    WriteEach(axes, node);
    title->WriteXml(node);
    dataLabel->WriteXml(node);
    categoryLabel->WriteXml(node);
    grid->WriteXml(node);
    legend->WriteXml(node);
    WriteEach(hlines, node);
    WriteEach(vlines, node);
    colorInfo->WriteXml(node);
    WriteValues(node, u"Category", categoryNames.value_or(std::vector<CString>()));
    WriteValues(node, u"Series", seriesNames.value_or(std::vector<CString>()));
    WriteValues(node, u"MSeries", seriesGroupNames.value_or(std::vector<CString>()));
    CXmlNodeWrapper data = node.InsertNode(u"Data");
    if (valueTable)
        for (const std::vector<CString>& row : *valueTable)
            WriteValues(data, u"Row", row);
}

void ZelChart::PrefixIds(int n) {
    PrefixChartAttrs<ZelChart>(*this, kChartAttributes, n);
    for (CString& id : seriesColorIds)
        PrefixChartId(n, id);
    ForEachPart(*this, [n](auto& part) { part.PrefixIds(n); });
}

void ZelChart::SetDoc(ZelDoc* document) {
    doc = document;
    colorInfo->doc = document;
    ForEachPart(*this, [document](auto& part) { part.doc = document; });
}

void ZelChart::VisitResources(const ZelResourceVisitor& visit) const {
    VisitChartAttrs<ZelChart>(*this, kChartAttributes, visit);
    for (const CString& id : seriesColorIds)
        VisitChartId(visit, ZelResourceKind::Color, id);
    ForEachPart(*this, [&](const auto& part) { part.VisitResources(visit); });
}
