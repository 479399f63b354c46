#include "document/ZelLegend.h"

namespace {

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
