#include "document/ZelAxis.h"

namespace {

constexpr ZelChartAttr<ZelAxis> kAxisAttributes[] = {
    {u"type", &ZelAxis::type},
    {u"lineid", &ZelAxis::lineid, ZelResourceKind::Line},
    {u"labelvisible", &ZelAxis::labelvisible},
    {u"fontid", &ZelAxis::fontid, ZelResourceKind::Font},
    {u"labelcolorid", &ZelAxis::labelcolorid, ZelResourceKind::Color},
    {u"labelformat", &ZelAxis::labelformat},
    {u"labelexpression", &ZelAxis::labelexpression},
    {u"labelrotation", &ZelAxis::labelrotation},
    {u"titlerotation", &ZelAxis::titlerotation},
    {u"titlehalign", &ZelAxis::titlehalign},
    {u"titlevisible", &ZelAxis::titlevisible},
    {u"title", &ZelAxis::title},
    {u"titlefontid", &ZelAxis::titlefontid, ZelResourceKind::Font},
    {u"titlecolorid", &ZelAxis::titlecolorid, ZelResourceKind::Color},
    {u"zerostart", &ZelAxis::zerostart},
    {u"usingmainzero", &ZelAxis::usingmainzero},
    {u"automax", &ZelAxis::automax},
    {u"automin", &ZelAxis::automin},
    {u"rangemax", &ZelAxis::rangemax},
    {u"rangemin", &ZelAxis::rangemin},
    {u"majorincrementexpr", &ZelAxis::majorincrementexpr},
    {u"minorincrementexpr", &ZelAxis::minorincrementexpr},
    {u"majormarktype", &ZelAxis::majormarktype},
    {u"minormarktype", &ZelAxis::minormarktype},
    {u"onelinelabel", &ZelAxis::onelinelabel},
    {u"labelareaheight", &ZelAxis::labelareaheight},
    {u"isonlyint", &ZelAxis::isonlyint},
    {u"autospace", &ZelAxis::autospace},
    {u"firstvaluestart", &ZelAxis::firstvaluestart},
    {u"labelalignment", &ZelAxis::labelalignment},
    {u"drawonzero", &ZelAxis::drawonzero},
    {u"axislabelpostion", &ZelAxis::axislabelpostion},
    {u"lastvalueend", &ZelAxis::lastvalueend},
};

} // namespace

ZelChartAttrs<ZelAxis> ZelAxis::Attributes() {
    return kAxisAttributes;
}
