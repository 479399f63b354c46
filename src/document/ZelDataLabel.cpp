/*
 * Copies a chart's data label into plain fields and builds a live label from them again. Capture
 * turns fonts, colours and lines into resource ids, and Rebuild resolves those ids through the
 * document kept in doc, so that pointer must follow the label when its resources move to another
 * document.
 */
#include "document/ZelDataLabel.h"

#include "chart/CDataLabel.h"
#include "document/ZelChartResources.h"

namespace {

// The kind marks a field that holds a resource id; entries without one are plain values. A new
// stored field needs an entry here as well as a line in Capture and in Rebuild.
constexpr ZelChartAttr<ZelDataLabel> kDataLabelAttributes[] = {
    {u"type", &ZelDataLabel::type},
    {u"visible", &ZelDataLabel::visible},
    {u"fontid", &ZelDataLabel::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelDataLabel::fontcolorid, ZelResourceKind::Color},
    {u"lineid", &ZelDataLabel::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelDataLabel::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelDataLabel::transparent},
    {u"format", &ZelDataLabel::format},
    {u"expression", &ZelDataLabel::expression},
    {u"leadervisible", &ZelDataLabel::leadervisible},
    {u"leaderlineid", &ZelDataLabel::leaderlineid, ZelResourceKind::Line},
    {u"labelposition", &ZelDataLabel::labelposition},
    {u"labelrotation", &ZelDataLabel::labelrotation},
};

} // namespace

ZelChartAttrs<ZelDataLabel> ZelDataLabel::Attributes() {
    return kDataLabelAttributes;
}

std::unique_ptr<ZelDataLabel> ZelDataLabel::Capture(ZelDoc* doc, ZelPage* page, const CDataLabel& live) {
    const ZelChartCapture capture{doc, page};
    auto label = std::make_unique<ZelDataLabel>();
    label->doc = doc;
    label->type = live.GetType();
    label->visible = live.IsVisible() != 0;
    // The live label is itself a text box, so its font, border and ground take the shared path;
    // the leader line is registered separately below.
    const ZelChartBoxIds box = CaptureChartBox(capture, live);
    label->fontid = box.fontid;
    label->fontcolorid = box.fontcolorid;
    label->lineid = box.lineid;
    label->backgroundid = box.backgroundid;
    label->transparent = box.transparent;
    label->format = live.GetFormat();
    label->expression = live.GetExpression();
    label->leadervisible = live.GetLeaderVisible() != 0;
    // Registered even when the leader is hidden, so the id is filled and the style survives a
    // later rebuild.
    label->leaderlineid =
        capture.Line(live.GetLeaderStyle(), live.GetLeaderThickness(), live.GetLeaderColor());
    label->labelposition = live.GetLabelPosition();
    label->labelrotation = live.GetLabelRotation();
    return label;
}

// The element has no horizontal alignment: a rebuilt label is aligned 0.
std::unique_ptr<CDataLabel> ZelDataLabel::Rebuild(CChart* chart) const {
    const ZelChartLine leader = ResolveChartLine(doc, leaderlineid);
    // Leader values go in as thickness, colour, style, while Capture registers them as style,
    // thickness, colour. They are plain numbers, so a swap would still compile.
    return std::make_unique<CDataLabel>(
        type, visible ? 1 : 0,
        ResolveChartBoxStyle(doc, fontid, fontcolorid, lineid, backgroundid, transparent), format, expression,
        leadervisible ? 1 : 0, leader.thickness, leader.color, leader.style, labelposition, 0, labelrotation,
        chart);
}
