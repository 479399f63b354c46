/*
 * Copies a live chart legend into a stored part and builds a live one from it again. Capture has
 * the fonts, lines and colours turned into resource ids, and Rebuild resolves those ids through
 * the document kept in doc.
 */
#include "document/ZelLegend.h"

#include "chart/CLegend.h"
#include "document/ZelChartResources.h"

namespace {

// Rows with a resource kind hold ids of that kind; the others hold plain values. A new stored
// field needs a row here as well as a line in Capture and an argument in Rebuild.
constexpr ZelChartAttr<ZelLegend> kLegendAttributes[] = {
    {u"position", &ZelLegend::position},
    {u"fontid", &ZelLegend::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelLegend::fontcolorid, ZelResourceKind::Color},
    {u"bordervisible", &ZelLegend::bordervisible},
    {u"lineid", &ZelLegend::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelLegend::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelLegend::transparent},
    {u"format", &ZelLegend::format},
    {u"expression", &ZelLegend::expression},
    {u"numperrow", &ZelLegend::numperrow},
    {u"value", &ZelLegend::value},
    {u"sort", &ZelLegend::sort},
};

} // namespace

ZelChartAttrs<ZelLegend> ZelLegend::Attributes() {
    return kLegendAttributes;
}

std::unique_ptr<ZelLegend> ZelLegend::Capture(ZelDoc* doc, ZelPage* page, const CLegend& live) {
    auto legend = std::make_unique<ZelLegend>();
    legend->doc = doc;
    legend->position = live.GetPosition();
    // Gathers the font, line and colour ids and the transparency in one step; border visibility is
    // not part of the box and is read separately.
    const ZelChartBoxIds box = CaptureChartBox(ZelChartCapture{doc, page}, live);
    legend->fontid = box.fontid;
    legend->fontcolorid = box.fontcolorid;
    legend->bordervisible = live.GetBorderVisible() != 0;
    legend->lineid = box.lineid;
    legend->backgroundid = box.backgroundid;
    legend->transparent = box.transparent;
    legend->format = live.GetFormat();
    legend->expression = live.GetExpression();
    legend->numperrow = live.GetNumberPerRow();
    legend->value = live.GetValue();
    // The live legend knows its sort order, so the document keeps it.
    legend->sort = live.GetSort();
    return legend;
}

// Arguments are positional, and numperrow, value and sort are all ints, so swapping them would
// still compile.
std::unique_ptr<CLegend> ZelLegend::Rebuild(CChart* chart) const {
    return std::make_unique<CLegend>(
        position, ResolveChartBoxStyle(doc, fontid, fontcolorid, lineid, backgroundid, transparent),
        bordervisible ? 1 : 0, format, expression, numperrow, value, sort, chart);
}
