/*
 * Carries a chart title between its live form and its recorded one: Capture copies the live values
 * and stores the look as resource ids, Rebuild turns those ids back into a style, and the
 * attribute table ties the same fields to their XML names.
 */
#include "document/ZelTitle.h"

#include "chart/CChartTitle.h"
#include "document/ZelChartResources.h"

namespace {

// Fields that hold a resource id also give its kind; backgroundid is a Color, like fontcolorid.
constexpr ZelChartAttr<ZelTitle> kTitleAttributes[] = {
    {u"x", &ZelTitle::x},
    {u"y", &ZelTitle::y},
    {u"width", &ZelTitle::width},
    {u"height", &ZelTitle::height},
    {u"visible", &ZelTitle::visible},
    {u"fontid", &ZelTitle::fontid, ZelResourceKind::Font},
    {u"fontcolorid", &ZelTitle::fontcolorid, ZelResourceKind::Color},
    {u"lineid", &ZelTitle::lineid, ZelResourceKind::Line},
    {u"backgroundid", &ZelTitle::backgroundid, ZelResourceKind::Color},
    {u"transparent", &ZelTitle::transparent},
    {u"expression", &ZelTitle::expression},
    {u"halign", &ZelTitle::halign},
};

} // namespace

ZelChartAttrs<ZelTitle> ZelTitle::Attributes() {
    return kTitleAttributes;
}

std::unique_ptr<ZelTitle> ZelTitle::Capture(ZelDoc* doc, ZelPage* page, const CChartTitle& live) {
    auto title = std::make_unique<ZelTitle>();
    // Rebuild resolves the stored ids through this document.
    title->doc = doc;
    title->x = live.GetX();
    title->y = live.GetY();
    title->width = live.GetWidth();
    title->height = live.GetHeight();
    // Any nonzero state becomes true, so a live 2 is rebuilt as 1.
    title->visible = live.IsVisible() != 0;
    const ZelChartBoxIds box = CaptureChartBox(ZelChartCapture{doc, page}, live);
    title->fontid = box.fontid;
    title->fontcolorid = box.fontcolorid;
    title->lineid = box.lineid;
    title->backgroundid = box.backgroundid;
    title->transparent = box.transparent;
    title->expression = live.GetExpression();
    title->halign = live.GetHAlign();
    return title;
}

std::unique_ptr<CChartTitle> ZelTitle::Rebuild(CChart* chart) const {
    // The ids are resolved anew on each call, so doc must still hold their resources.
    return std::make_unique<CChartTitle>(
        x, y, width, height, visible ? 1 : 0,
        ResolveChartBoxStyle(doc, fontid, fontcolorid, lineid, backgroundid, transparent), expression, halign,
        chart);
}
