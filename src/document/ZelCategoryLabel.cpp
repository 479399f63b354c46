/*
 * Moves a chart's category labels between a live part and the stored values. A single attribute
 * table serves the writing, reading, prefixing and id checks of the base class. Capture turns the
 * live style into resource ids, and Rebuild turns those ids back into a style.
 */
#include "document/ZelCategoryLabel.h"

#include "chart/CCategoryLabel.h"
#include "document/ZelChartResources.h"

namespace {

constexpr ZelChartAttr<ZelCategoryLabel> kCategoryLabelAttributes[] = {
    {u"visible", &ZelCategoryLabel::visible},
    {u"fontid", &ZelCategoryLabel::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelCategoryLabel::fontcolorid, ZelResourceKind::Color},
    {u"lineid", &ZelCategoryLabel::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelCategoryLabel::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelCategoryLabel::transparent},
    {u"format", &ZelCategoryLabel::format},
    {u"expression", &ZelCategoryLabel::expression},
};

} // namespace

ZelChartAttrs<ZelCategoryLabel> ZelCategoryLabel::Attributes() {
    return kCategoryLabelAttributes;
}

std::unique_ptr<ZelCategoryLabel> ZelCategoryLabel::Capture(ZelDoc* doc, ZelPage* page,
                                                            const CCategoryLabel& live) {
    auto label = std::make_unique<ZelCategoryLabel>();
    label->doc = doc;
    label->visible = live.IsVisible() != 0;
    // The four ids and the transparent flag come from one helper, which gets the page as well as
    // the document.
    const ZelChartBoxIds box = CaptureChartBox(ZelChartCapture{doc, page}, live);
    label->fontid = box.fontid;
    label->fontcolorid = box.fontcolorid;
    label->lineid = box.lineid;
    label->backgroundid = box.backgroundid;
    label->transparent = box.transparent;
    label->format = live.GetFormat();
    label->expression = live.GetExpression();
    return label;
}

// The stored ids mean something only in the document they were registered or read in, so doc must
// be that document.
std::unique_ptr<CCategoryLabel> ZelCategoryLabel::Rebuild(CChart* chart) const {
    return std::make_unique<CCategoryLabel>(
        visible ? 1 : 0, ResolveChartBoxStyle(doc, fontid, fontcolorid, lineid, backgroundid, transparent),
        format, expression, chart);
}
