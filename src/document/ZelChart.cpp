/*
 * Keeps a chart as plain values and moves it between three forms: a live chart, this description
 * and the "Chart" element. Capture and ReadXml fill the description; WriteXml and Rebuild turn it
 * into the other two forms. The chart's own attributes go through one table, while series colours,
 * parts and data lists are handled by hand next to it. Parts reach shared fonts, lines and colours
 * by id through their doc pointer, so SetDoc has to reach each of them. Data lists are optional,
 * and the helpers here keep an absent list apart from an empty one where the form allows it.
 */
#include "document/ZelChart.h"

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CHorizontalLine.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/CVerticalLine.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "document/ZelChartResources.h"

namespace {

// Only single attributes fit this table. The series colour ids are repeated "Foreground" elements,
// so PrefixIds, VisitResources, ReadXml and WriteXml each need their own loop for them. An entry
// that names a resource must carry its kind, or its id is neither prefixed on merge nor checked.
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

// The list element is inserted even when there are no values, so an absent list and an empty one
// look the same in the file.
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

void WriteRows(const CXmlNodeWrapper& parent, const char16_t* element, const ZelChart::Table& rows) {
    CXmlNodeWrapper node = parent.InsertNode(element);
    for (const std::vector<CString>& row : rows)
        WriteValues(node, u"Row", row);
}

// A row without values still counts as a row and keeps its place, so later rows stay lined up with
// their series.
ZelChart::Table ReadRows(const CXmlNodeWrapper& node) {
    ZelChart::Table rows;
    for (const platform::XmlNode& row : node.SelectNodes(u"Row"))
        rows.push_back(ReadValues(CXmlNodeWrapper(row)));
    return rows;
}

// Turns a missing element and one without "Value" children into the same absent list. One "Value"
// with empty text is still a list of one empty name, which Rebuild treats differently from no
// list.
ZelChart::Names ReadNames(const CXmlNodeWrapper& chartNode, const char16_t* element) {
    std::vector<CString> values = ReadValues(chartNode.SelectSingleNode(element));
    if (values.empty())
        return std::nullopt;
    return values;
}

// Adds parts in file order, which is the order Rebuild later creates them in. The axes have a loop
// of their own in ReadXml because their reader is called ReadXml, not FromXml.
template <class T>
void ReadEach(const CXmlNodeWrapper& chartNode, const char16_t* element, ZelDoc* doc, ZelList<T>& into) {
    for (const platform::XmlNode& node : chartNode.SelectNodes(element))
        into.Add(T::FromXml(CXmlNodeWrapper(node), doc));
}

// Entries are dereferenced unchecked, so the lists must hold no null parts. Capture keeps to this
// by skipping empty slots.
template <class List> void WriteEach(const List& list, const CXmlNodeWrapper& chartNode) {
    for (const auto& part : list)
        part->WriteXml(chartNode);
}

// Every part, in writing order, for what all parts do alike.
template <class Chart, class Visit> void ForEachPart(Chart& chart, Visit visit) {
    // The visitor is called with a different type for each kind of part, so it must be generic.
    // The condition colours are not visited here, which is why SetDoc hands them their document
    // separately.
    for (const auto& graph : chart.graphs)
        visit(*graph);
    for (const auto& axis : chart.axes)
        visit(*axis);
    // These five are dereferenced without a test. The constructor creates them all, and later code
    // may replace them but must never leave one null.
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

// Creating every single part up front lets writing, prefixing and rebuilding go without null
// tests, even for a chart whose live original had no title or legend.
ZelChart::ZelChart()
    : ZelObject(CString(u"ZelChart")), title(std::make_unique<ZelTitle>()),
      dataLabel(std::make_unique<ZelDataLabel>()), categoryLabel(std::make_unique<ZelCategoryLabel>()),
      grid(std::make_unique<ZelGrid>()), legend(std::make_unique<ZelLegend>()),
      colorInfo(std::make_unique<ZelColorInfo>()) {}

ZelChart::~ZelChart() = default;

ZelChartAttrs<ZelChart> ZelChart::Attributes() {
    return kChartAttributes;
}

// Children are selected by name, so the order of differently named elements does not matter, but
// the order within one name does: the first "Foreground" is series colour 0.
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
    // From here the parts made by the constructor are replaced by parts that carry doc. A part
    // whose element is missing is still created, with absent values.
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
    // "Data" is written for every chart, so an element without rows must read as no table. "Extra"
    // is written only when there is a table, so there the element's mere presence counts, even
    // with no rows.
    std::vector<std::vector<CString>> rows = ReadRows(node.SelectSingleNode(u"Data"));
    if (!rows.empty())
        chart->valueTable = std::move(rows);
    // The second values of the points (bubble sizes, map positions) come
    // only with the charts that have them.
    if (const CXmlNodeWrapper extra = node.SelectSingleNode(u"Extra"); extra.IsValid())
        chart->extraValueTable = ReadRows(extra);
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
    // An absent list is written as an empty element, which ReadNames turns back into an absent
    // one. A captured list that is present but empty therefore comes back as absent after a save
    // and load.
    WriteValues(node, u"Category", categoryNames.value_or(std::vector<CString>()));
    WriteValues(node, u"Series", seriesNames.value_or(std::vector<CString>()));
    WriteValues(node, u"MSeries", seriesGroupNames.value_or(std::vector<CString>()));
    WriteRows(node, u"Data", valueTable.value_or(Table()));
    if (extraValueTable)
        WriteRows(node, u"Extra", *extraValueTable);
}

// Covers the table's ids, the series colours and the visited parts. Empty ids stay empty in all of
// them. Each call adds a prefix again, so it should run once per merge.
void ZelChart::PrefixIds(int n) {
    PrefixChartAttrs<ZelChart>(*this, kChartAttributes, n);
    for (CString& id : seriesColorIds)
        PrefixChartId(n, id);
    ForEachPart(*this, [n](auto& part) { part.PrefixIds(n); });
}

// Replaces the pointer in the chart and in all its parts together. A part left with another
// document would look its ids up in the wrong place when rebuilt.
void ZelChart::SetDoc(ZelDoc* document) {
    doc = document;
    colorInfo->doc = document;
    ForEachPart(*this, [document](auto& part) { part.doc = document; });
}

// The visiting order is the chart's own attributes, then the series colours, then the parts in
// writing order. A caller that keeps the first missing id depends on it.
void ZelChart::VisitResources(const ZelResourceVisitor& visit) const {
    VisitChartAttrs<ZelChart>(*this, kChartAttributes, visit);
    for (const CString& id : seriesColorIds)
        VisitChartId(visit, ZelResourceKind::Color, id);
    ForEachPart(*this, [&](const auto& part) { part.VisitResources(visit); });
}

namespace {

// Null becomes an absent list, while an array of size 0 becomes a present, empty one.
ZelChart::Names CopyNames(const CStringArray* names) {
    if (!names)
        return std::nullopt;
    std::vector<CString> copy;
    for (int i = 0; i < names->GetSize(); ++i)
        copy.push_back(names->GetAt(i));
    return copy;
}

std::unique_ptr<CStringArray> MakeNames(const std::vector<CString>& names) {
    auto array = std::make_unique<CStringArray>();
    for (const CString& name : names)
        array->Add(name);
    return array;
}

std::optional<ZelChart::Table> CopyTable(const ChartValueTable* table) {
    if (!table)
        return std::nullopt;
    ZelChart::Table rows;
    // The address of a row is never null, so value_or only unwraps the result here and the
    // fallback is not reached.
    for (const CStringArray& row : *table)
        rows.push_back(CopyNames(&row).value_or(std::vector<CString>()));
    return rows;
}

// The reverse of CopyTable: an absent table gives null, and a table with no rows gives an empty
// live table.
std::unique_ptr<ChartValueTable> MakeTable(const std::optional<ZelChart::Table>& rows) {
    if (!rows)
        return nullptr;
    auto table = std::make_unique<ChartValueTable>();
    // MakeNames returns an owned array. Its contents are moved into the table before the temporary
    // owner is destroyed at the end of the statement.
    for (const std::vector<CString>& row : *rows)
        table->push_back(std::move(*MakeNames(row)));
    return table;
}

} // namespace

std::unique_ptr<ZelChart> ZelChart::Capture(ZelDoc* doc, ZelPage* page, const CChart& live) {
    // Carries the document and page for the chart-wide styles below. The parts are given the same
    // pair, so all ids of the chart land in one document.
    const ZelChartCapture capture{doc, page};
    auto chart = std::make_unique<ZelChart>();
    chart->doc = doc;
    chart->x = live.GetX();
    chart->y = live.GetY();
    chart->width = live.GetWidth();
    chart->height = live.GetHeight();
    chart->dimension = live.GetDimension();
    chart->majorgraphtype = live.GetMajorGraphType();
    chart->minorgraphtype = live.GetMinorGraphType();
    chart->minorgraphmatch = live.GetMinorGraphMatch();
    chart->secondaryaxisvisible = live.GetSecondaryAxisVisible() != 0;
    chart->secondaryaxisuse = live.GetSecondaryAxisUse() != 0;
    // Style, thickness and colour of the border are stored as one line resource, so a single id
    // stands for all three. Rebuild splits it into the three values again.
    chart->lineid = capture.Line(live.GetBorderStyle(), live.GetBorderThickness(), live.GetBorderColor());
    for (COLORREF color : live.GetSeriesColors())
        chart->seriesColorIds.push_back(capture.Color(color));
    chart->backgroundid = capture.Color(live.GetBackground());
    chart->transparent = live.GetTransparent() != 0;
    chart->viewercontrol = live.GetViewerControl() != 0;
    chart->depth = live.GetDepth();
    chart->tooltip = live.GetToolTip() != 0;
    chart->tooltipformat = live.GetToolTipFormat();
    chart->tooltipexpression = live.GetToolTipExpression();
    chart->printmodified = live.GetPrintModified() != 0;
    chart->categorysort = live.GetCategorySort();
    chart->seriessort = live.GetSeriesSort();
    chart->typeexpression = live.GetTypeExpression();
    chart->skipnulldata = live.GetSkipNullData() != 0;

    // An empty graph slot has nothing to record; the graphs that follow keep
    // their order.
    for (const auto& graph : live.GetGraphs())
        if (graph)
            chart->graphs.Add(ZelGraph::Capture(doc, page, *graph));
    // The controller itself may be null, as may each slot in it. Either case only shortens the
    // list; with slots {A, null, B} the stored axes are A and B.
    if (const CAxisController* axes = live.GetAxisController())
        for (const auto& axis : axes->GetAxes())
            if (axis)
                chart->axes.Add(ZelAxis::Capture(doc, page, *axis));
    // For each part the live chart lacks, the default one from the constructor stays, so the
    // pointer is never null.
    if (live.GetChartTitle())
        chart->title = ZelTitle::Capture(doc, page, *live.GetChartTitle());
    if (live.GetDataLabel())
        chart->dataLabel = ZelDataLabel::Capture(doc, page, *live.GetDataLabel());
    if (live.GetCategoryLabel())
        chart->categoryLabel = ZelCategoryLabel::Capture(doc, page, *live.GetCategoryLabel());
    if (live.GetGrid())
        chart->grid = ZelGrid::Capture(doc, page, *live.GetGrid());
    if (live.GetLegend())
        chart->legend = ZelLegend::Capture(doc, page, *live.GetLegend());
    if (const CHLineController* lines = live.GetHLineController())
        for (const auto& line : lines->GetLines())
            if (line)
                chart->hlines.Add(ZelHorizontalLine::Capture(doc, page, *line));
    if (const CVLineController* lines = live.GetVLineController())
        for (const auto& line : lines->GetLines())
            if (line)
                chart->vlines.Add(ZelVerticalLine::Capture(doc, page, *line));
    if (live.GetColorInfo())
        chart->colorInfo = ZelColorInfo::Capture(doc, page, *live.GetColorInfo());
    // Must come after the parts are in place. It gives the document to the default parts that no
    // Capture call replaced and that still have a null doc.
    chart->SetDoc(doc);

    // The lists are copied by value, so the description does not depend on the live chart's arrays
    // once this returns.
    chart->categoryNames = CopyNames(live.GetCategoryNames());
    chart->seriesNames = CopyNames(live.GetSeriesNames());
    chart->seriesGroupNames = CopyNames(live.GetSeriesGroupNames());
    chart->valueTable = CopyTable(live.GetValueTable());
    chart->extraValueTable = CopyTable(live.GetExtraValueTable());
    return chart;
}

std::unique_ptr<CChart> ZelChart::Rebuild() const {
    // Checked before anything is built. ZelChartComponent::RebuildLiveChart reports the null as
    // failure.
    if (graphs.GetCount() == 0)
        return nullptr;
    const ZelChartLine border = ResolveChartLine(doc, lineid);
    // A document that names fewer series colours keeps the chart model's
    // defaults for the rest.
    ChartColors colors = DefaultChartSeriesColors();
    // Bounded by both lists. With 3 ids, colours 0 to 2 are looked up and the others keep their
    // defaults; with 35 ids and 30 colours, the last 5 ids are not used.
    for (size_t i = 0; i < seriesColorIds.size() && i < colors.size(); ++i)
        colors[i] = ResolveChartColor(doc, seriesColorIds[i], colors[i]);
    // A rebuilt chart is a record: it offers no run-time changes or
    // tooltips and prints as drawn.
    auto chart = std::make_unique<CChart>(
        x, y, width, height, dimension, majorgraphtype, minorgraphtype, minorgraphmatch,
        secondaryaxisvisible ? 1 : 0, secondaryaxisuse ? 1 : 0, border.thickness, border.color, border.style,
        colors, ResolveChartColor(doc, backgroundid, 0x00FFFFFF), transparent ? 1 : 0, 0, depth, 0,
        tooltipformat, tooltipexpression, 0, categorysort, seriessort, typeexpression, skipnulldata ? 1 : 0);

    // The chart has to exist before its parts, since each one is given a pointer to it. The parts
    // are gathered in local lists first and handed over together by AttachParts.
    ChartGraphList liveGraphs;
    for (const auto& graph : graphs)
        liveGraphs.push_back(graph->Rebuild(chart.get()));
    // The axes and both kinds of reference lines each go through a controller, which is created
    // even when the list is empty. An absent set of lines is thus rebuilt as a controller with no
    // lines.
    auto axisController = std::make_unique<CAxisController>(chart.get());
    ChartAxisList liveAxes;
    for (const auto& axis : axes)
        liveAxes.push_back(axis->Rebuild(chart.get()));
    axisController->SetAxes(std::move(liveAxes));
    auto hlineController = std::make_unique<CHLineController>(chart.get());
    ChartHLineList liveHLines;
    for (const auto& line : hlines)
        liveHLines.push_back(line->Rebuild(chart.get()));
    hlineController->SetLines(std::move(liveHLines));
    auto vlineController = std::make_unique<CVLineController>(chart.get());
    ChartVLineList liveVLines;
    for (const auto& line : vlines)
        liveVLines.push_back(line->Rebuild(chart.get()));
    vlineController->SetLines(std::move(liveVLines));
    // Ownership of all parts passes to the chart here, so the local lists and controllers must not
    // be used afterwards. The condition colours are the one part rebuilt without a chart pointer.
    chart->AttachParts(std::move(liveGraphs), std::move(axisController), title->Rebuild(chart.get()),
                       dataLabel->Rebuild(chart.get()), categoryLabel->Rebuild(chart.get()),
                       grid->Rebuild(chart.get()), legend->Rebuild(chart.get()), std::move(hlineController),
                       std::move(vlineController), colorInfo->Rebuild());

    // An absent list becomes a null pointer and an empty one an empty array, so the chart model
    // can still tell them apart.
    std::unique_ptr<CStringArray> categories = categoryNames ? MakeNames(*categoryNames) : nullptr;
    std::unique_ptr<CStringArray> series = seriesNames ? MakeNames(*seriesNames) : nullptr;
    std::unique_ptr<ChartValueTable> values = MakeTable(valueTable);
    // One unnamed series is a chart not bound to several series.
    const bool oneUnnamed =
        series && series->GetSize() <= 1 && (series->IsEmpty() || series->GetAt(0).IsEmpty());
    // An empty list or a single empty name leaves the flag alone. {"North"}, {"", ""} and an
    // absent list all set it, the last because a null series makes oneUnnamed false. The test must
    // come before SetDataTable, which takes the series away.
    if (!oneUnnamed)
        chart->SetMultiSeries(1);
    chart->SetDataTable(std::move(categories), std::move(series), std::move(values));
    // Null when the chart has no second values, so charts without them need no special case.
    chart->SetExtraValueTable(MakeTable(extraValueTable));
    return chart;
}
