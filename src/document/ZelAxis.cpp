#include "document/ZelAxis.h"

#include "chart/CAxis.h"
#include "chart/csupporter/ChartToolkit.h"
#include "document/ZelChartResources.h"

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

// The axis's legend settings and minor graph index and position are not
// part of the element; a rebuilt axis has the chart model's defaults.
std::unique_ptr<ZelAxis> ZelAxis::Capture(ZelDoc* doc, ZelPage* page, const CAxis& live) {
    const ZelChartCapture capture{doc, page};
    auto axis = std::make_unique<ZelAxis>();
    axis->doc = doc;
    axis->type = live.GetType();
    axis->lineid = capture.Line(live.GetStyle(), live.GetThickness(), live.GetColor());
    axis->labelvisible = live.GetLabelVisible() != 0;
    axis->fontid = capture.Font(live.GetLabelFontName(), live.GetLabelFontStyle(), live.GetLabelFontSize());
    axis->labelcolorid = capture.Color(live.GetLabelColor());
    axis->labelformat = live.GetLabelFormat();
    axis->labelexpression = live.GetLabelExpression();
    axis->labelrotation = live.GetLabelRotation();
    axis->titlerotation = live.GetTitleRotation();
    axis->titlehalign = live.GetTitleHAlign();
    axis->titlevisible = live.GetTitleVisible() != 0;
    axis->title = live.GetTitle();
    axis->titlefontid =
        capture.Font(live.GetTitleFontName(), live.GetTitleFontStyle(), live.GetTitleFontSize());
    axis->titlecolorid = capture.Color(live.GetTitleColor());
    axis->zerostart = live.GetZeroStart() != 0;
    axis->usingmainzero = live.GetUsingMainZero() != 0;
    axis->automax = live.GetAutoMax() != 0;
    axis->automin = live.GetAutoMin() != 0;
    axis->rangemax = live.GetRangeMax();
    axis->rangemin = live.GetRangeMin();
    axis->majorincrementexpr = live.GetMajorIncrement();
    axis->minorincrementexpr = live.GetMinorIncrement();
    axis->majormarktype = live.GetMajorMarkType();
    axis->minormarktype = live.GetMinorMarkType();
    axis->onelinelabel = live.GetOneLineLabel() != 0;
    axis->labelareaheight = live.GetLabelAreaHeight();
    axis->isonlyint = live.GetIsOnlyInt() != 0;
    axis->autospace = live.GetAutoSpace() != 0;
    axis->firstvaluestart = live.GetFirstValueStart() != 0;
    axis->labelalignment = live.GetLabelAlignment();
    axis->drawonzero = live.GetDrawOnZero() != 0;
    axis->axislabelpostion = live.GetAxisLabelPosition();
    axis->lastvalueend = live.GetLastValueEnd() != 0;
    return axis;
}

std::unique_ptr<CAxis> ZelAxis::Rebuild(CChart* chart) const {
    const ZelChartLine line = ResolveChartLine(doc, lineid);
    const ZelChartFont label = ResolveChartFont(doc, fontid);
    const ZelChartFont titleFont = ResolveChartFont(doc, titlefontid);
    auto axis = std::make_unique<CAxis>(
        type, line.thickness, line.color, line.style, labelvisible ? 1 : 0, label.face, label.style,
        label.size, ResolveChartColor(doc, labelcolorid), labelformat, labelexpression, labelrotation,
        titlerotation, titlevisible ? 1 : 0, title, titleFont.face, titleFont.style, titleFont.size,
        ResolveChartColor(doc, titlecolorid), zerostart ? 1 : 0, automax ? 1 : 0, automin ? 1 : 0, rangemax,
        rangemin, majorincrementexpr, minorincrementexpr, majormarktype, minormarktype, chart,
        onelinelabel ? 1 : 0, labelareaheight, isonlyint ? 1 : 0, autospace ? 1 : 0, firstvaluestart ? 1 : 0,
        labelalignment, drawonzero ? 1 : 0, axislabelpostion, lastvalueend ? 1 : 0, titlehalign);
    // Only the secondary value axis measures from the main axis's zero.
    if (type == 2)
        axis->SetUsingMainZero(usingmainzero ? 1 : 0);
    return axis;
}
