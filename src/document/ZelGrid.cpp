/*
 * Turns a live chart grid into a stored part and back. Capture replaces the line's style,
 * thickness and colour with a resource id, and Rebuild resolves that id through the same document.
 */
#include "document/ZelGrid.h"

#include "chart/CGrid.h"
#include "document/ZelChartResources.h"

namespace {

constexpr ZelChartAttr<ZelGrid> kGridAttributes[] = {
    {u"vervisible", &ZelGrid::vervisible},
    {u"horvisible", &ZelGrid::horvisible},
    {u"ismajos", &ZelGrid::ismajos},
    {u"lineid", &ZelGrid::lineid, ZelResourceKind::Line},
};

} // namespace

ZelChartAttrs<ZelGrid> ZelGrid::Attributes() {
    return kGridAttributes;
}

std::unique_ptr<ZelGrid> ZelGrid::Capture(ZelDoc* doc, ZelPage* page, const CGrid& live) {
    const ZelChartCapture capture{doc, page};
    auto grid = std::make_unique<ZelGrid>();
    grid->doc = doc;
    grid->vervisible = live.GetVerticalVisible() != 0;
    grid->horvisible = live.GetHorizontalVisible() != 0;
    grid->ismajos = live.GetIsMajor() != 0;
    grid->lineid = capture.Line(live.GetGridStyle(), live.GetGridThickness(), live.GetGridColor());
    return grid;
}

// Flags survive only as on or off: a live value of 2 is captured as true and rebuilt as 1. CGrid
// takes thickness, colour, style, while capture.Line takes style first.
std::unique_ptr<CGrid> ZelGrid::Rebuild(CChart* /*chart*/) const {
    const ZelChartLine line = ResolveChartLine(doc, lineid);
    return std::make_unique<CGrid>(vervisible ? 1 : 0, horvisible ? 1 : 0, ismajos ? 1 : 0, line.thickness,
                                   line.color, line.style, 0);
}
