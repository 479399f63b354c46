/*
 * Turns the live reference lines of a chart into recorded values and builds live lines from them
 * again. Capture makes an empty part and has CaptureValues fill it, storing the line, font and
 * label colour as ids rather than values. Rebuild passes the live class to RebuildLine, which
 * looks those ids up in doc, so doc has to be set before it runs.
 */
#include "document/ZelReferenceLine.h"

#include "chart/CHorizontalLine.h"
#include "chart/CVerticalLine.h"
#include "document/ZelChartResources.h"
#include "document/ZelHorizontalLine.h"
#include "document/ZelVerticalLine.h"

namespace {

// A third value marks a member that holds a resource id rather than a plain value. A new recorded
// member needs an entry here as well as its lines in CaptureValues and RebuildLine.
constexpr ZelChartAttr<ZelReferenceLine> kReferenceLineAttributes[] = {
    {u"type", &ZelReferenceLine::type},
    {u"visible", &ZelReferenceLine::visible},
    {u"lineid", &ZelReferenceLine::lineid, ZelResourceKind::Line},
    {u"valueexpr", &ZelReferenceLine::valueexpr},
    {u"fontid", &ZelReferenceLine::fontid, ZelResourceKind::Font},
    {u"colorid", &ZelReferenceLine::colorid, ZelResourceKind::Color},
    {u"expr", &ZelReferenceLine::expr},
    {u"startexpr", &ZelReferenceLine::startexpr},
    {u"endexpr", &ZelReferenceLine::endexpr},
};

} // namespace

ZelChartAttrs<ZelReferenceLine> ZelReferenceLine::Attributes() {
    return kReferenceLineAttributes;
}

// The label colour is listed on the page like every other id the chart
// names, so that the page written alone still carries it.
void ZelReferenceLine::CaptureValues(ZelDoc* document, ZelPage* page, const CReferenceLine& live) {
    const ZelChartCapture capture{document, page};
    doc = document;
    type = live.GetType();
    // The live flag is reduced to true or false, so a 5 comes back from RebuildLine as 1.
    visible = live.IsVisible() != 0;
    lineid = capture.Line(live.GetBorderStyle(), live.GetBorderThickness(), live.GetBorderColor());
    valueexpr = live.GetValueExpression();
    fontid = capture.Font(live.GetLabelFontName(), live.GetLabelFontStyle(), live.GetLabelFontSize());
    colorid = capture.Color(live.GetLabelColor());
    expr = live.GetLabelExpression();
    startexpr = live.GetStartExpression();
    endexpr = live.GetEndExpression();
}

template <class Line> std::unique_ptr<Line> ZelReferenceLine::RebuildLine(CChart* chart) const {
    const ZelChartLine line = ResolveChartLine(doc, lineid);
    const ZelChartFont font = ResolveChartFont(doc, fontid);
    // The constructor takes thickness, colour, style, while capture.Line takes style, thickness,
    // colour; keep the two orders apart.
    auto live = std::make_unique<Line>(type, visible ? 1 : 0, line.thickness, line.color, line.style,
                                       valueexpr, font.face, font.style, font.size,
                                       ResolveChartColor(doc, colorid), expr, chart);
    // The constructor call carries no range, so both ends are set afterwards.
    live->SetStartExpression(startexpr);
    live->SetEndExpression(endexpr);
    return live;
}

std::unique_ptr<ZelHorizontalLine> ZelHorizontalLine::Capture(ZelDoc* doc, ZelPage* page,
                                                              const CHorizontalLine& live) {
    auto line = std::make_unique<ZelHorizontalLine>();
    line->CaptureValues(doc, page, live);
    return line;
}

std::unique_ptr<CHorizontalLine> ZelHorizontalLine::Rebuild(CChart* chart) const {
    return RebuildLine<CHorizontalLine>(chart);
}

std::unique_ptr<ZelVerticalLine> ZelVerticalLine::Capture(ZelDoc* doc, ZelPage* page,
                                                          const CVerticalLine& live) {
    auto line = std::make_unique<ZelVerticalLine>();
    line->CaptureValues(doc, page, live);
    return line;
}

std::unique_ptr<CVerticalLine> ZelVerticalLine::Rebuild(CChart* chart) const {
    return RebuildLine<CVerticalLine>(chart);
}
