/*
 * Draws one page of a document onto a device context, which may draw directly or record entries
 * for an export. RenderZelPage finds the page and passes it to RenderZelPageItems, which builds a
 * renderer for that page and lets RenderItems paint the background, then the items, then the
 * charts. RenderItem picks the drawing method by the item's type name. Brushes, pens and borders
 * are looked up by id, cached and owned by the renderer, so pointers to them must not be kept
 * after the page is done.
 */
#include "document/ZelRenderer.h"

#include <cmath>

#include "document/ZelBarcodeItem.h"
#include "document/ZelHtmlItem.h"
#include "document/ZelImageItem.h"
#include "document/ZelShapeItem.h"
#include "document/ZelTextItem.h"
#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "platform/CheckedCast.h"
#include "repository/component/ChartPictureOutput.h"

void FillItemRecord(ZelItemRecord& record, const ZelItem& item) {
    record.id = item.id;
    record.x = item.x;
    record.y = item.y;
    record.width = item.width;
    record.height = item.height;
    record.transparent = item.transparent ? 1 : 0;
    record.bandPlacement = item.bandtype;
}

// Keeps references to the document and the options, so both must outlive the renderer. The device
// kind is worked out here once and stays fixed with the device.
ZelPageRenderer::ZelPageRenderer(ZelDoc& doc_, CDC* dc_, double scale_, const ZelRenderOptions& options_)
    : doc(doc_), dc(dc_), kind(GetDeviceKind(dc_)), scale(scale_), options(options_) {}

bool ZelPageRenderer::IsItemVisible(const ZelItem& item) const {
    // Devices that follow the print flag use it whether or not they report printing. For the
    // others IsPrinting decides which of the two flags counts.
    if (DeviceFollowsPrintFlag(dc))
        return item.isprint;
    return dc->IsPrinting() ? item.isprint : item.ispreview;
}

bool ZelPageRenderer::IsDrawingDevice() const {
    return kind == kDeviceScreen || kind == kDeviceZrf || kind == kDevicePdf;
}

double ZelPageRenderer::BandShiftedY(const ZelItem& item, double y) const {
    if (DevicePageBandPlacement(dc) == PageBandPlacement::OnPage)
        return y;
    // The margins are page units: the writers measure their band areas so.
    if (doc.GetMarginHeader() > 0 && item.bandtype == -1)
        return y - doc.GetMarginHeader();
    // Makes y relative to the top of the footer area and clamps to 0 what would start above it.
    // With height 1000, footer 50 and top and bottom margins of 20 each, the area starts at 910: y
    // 930 becomes 20, and y 900 becomes 0 instead of -10.
    if (doc.GetMarginFooter() > 0 && item.bandtype == 1) {
        const double shifted =
            y - (doc.GetHeight() - doc.GetMarginFooter() - doc.GetMarginBottom() - doc.GetMarginTop());
        return shifted < 0 ? 0 : shifted;
    }
    return y;
}

COLORREF ZelPageRenderer::ColorOf(const CString& id, COLORREF fallback) const {
    if (id.IsEmpty())
        return fallback;
    const ZelColorObject* color = doc.FindColor(id);
    return color ? color->GetColor() : fallback;
}

ZelFontValues ZelPageRenderer::FontOf(const CString& id) const {
    ZelFontValues values;
    if (id.IsEmpty())
        return values;
    // A font without a name keeps the substitute face but brings its own style and size: a
    // nameless font of size 14 gives Arial 14.
    if (const ZelFontObject* font = doc.FindFont(id)) {
        if (!font->GetName().IsEmpty())
            values.face = font->GetName();
        values.style = font->GetStyle();
        values.size = font->GetSize();
    }
    return values;
}

ZelLineValues ZelPageRenderer::LineOf(const CString& id) const {
    ZelLineValues values;
    const ZelLineObject* line = id.IsEmpty() ? nullptr : doc.FindLine(id);
    if (!line)
        return values;
    values.found = true;
    values.type = line->GetType();
    values.thickness = line->GetThickness();
    values.colorId = line->GetColorId();
    // A style whose colour id is empty or unknown still counts as found and gets colour 0, black.
    values.color = ColorOf(values.colorId, 0);
    return values;
}

const IBorderLines* ZelPageRenderer::BorderOf(const CString& id) {
    if (id.IsEmpty())
        return nullptr;
    // A missing border is cached as a null entry, so a hit can return null and the document is
    // searched once per id during the page.
    if (auto cached = m_borders.find(id); cached != m_borders.end())
        return cached->second.get();
    const ZelBorderLines* lines = doc.FindBorder(id) ? doc.GetBorderLines(id) : nullptr;
    std::unique_ptr<BorderLineMap> map;
    if (lines) {
        map = std::make_unique<BorderLineMap>();
        for (const auto& [side, line] : *lines)
            if (line)
                map->Set(side, BorderLine{line->GetType(), line->GetThickness(), line->GetColor()});
    }
    // The raw pointer is taken before the move. Moving a unique_ptr leaves the map at its address,
    // so the result stays valid while the cache entry exists.
    const IBorderLines* result = map.get();
    m_borders[id] = std::move(map);
    return result;
}

CBrush* ZelPageRenderer::GetBrush(const CString& colorId) {
    if (colorId.IsEmpty())
        return nullptr;
    // A hit may be null here too: an id without a colour object is remembered as such.
    if (auto cached = m_brushes.find(colorId); cached != m_brushes.end())
        return cached->second.get();
    std::unique_ptr<CBrush> brush;
    if (const ZelColorObject* color = doc.FindColor(colorId))
        brush = std::make_unique<CBrush>(color->GetColor());
    CBrush* result = brush.get();
    m_brushes[colorId] = std::move(brush);
    return result;
}

CPen* ZelPageRenderer::GetPen(const CString& colorId) {
    if (auto cached = m_pens.find(colorId); cached != m_pens.end())
        return cached->second.get();
    auto pen = std::make_unique<CPen>(PS_SOLID, 1, ColorOf(colorId, 0));
    CPen* result = pen.get();
    m_pens[colorId] = std::move(pen);
    return result;
}

void ZelPageRenderer::DrawBorder(double x, double y, double w, double h, const CString& borderId) {
    const IBorderLines* border = BorderOf(borderId);
    if (!border)
        return;
    if (IsDrawingDevice())
        DrawCellBorders(dc, x, y, w, h, scale, border);
}

void ZelPageRenderer::FillRect(double x, double y, double w, double h, CBrush* brush) {
    if (!brush)
        return;
    // The previous brush goes back before returning, because the caller may destroy its brush
    // right afterwards and GDI objects must not be deleted while selected.
    CBrush* old = DeviceSelectBrush(dc, kind, brush);
    DeviceFillRect(dc, x, y, w, h, brush);
    if (old)
        DeviceSelectBrush(dc, kind, old);
}

void ZelPageRenderer::RenderItems(const ZelPage& page) {
    // A bgcolor of 0 means no background, so the device keeps what it already shows.
    if (page.bgcolor != 0 && IsDrawingDevice()) {
        // The page colour is a value, not an id, so this brush bypasses the cache and lives just
        // for this fill.
        CBrush background(page.bgcolor);
        FillRect(0, 0, page.iwidth * scale, page.iheight * scale, &background);
    }
    for (int i = 0; i < page.items.GetCount(); ++i) {
        const ZelItem* item = page.items.GetAt(i);
        // Items of page bands reach a writer that repeats its header and
        // footer areas once, from its first page.
        if (DevicePageBandPlacement(dc) == PageBandPlacement::HeaderFooterAreasOnce &&
            options.pageNumber >= 2 && item->bandtype != -1)
            continue;
        RenderItem(*item);
    }
    // Charts lie above every plain item of their page.
    for (int i = 0; i < page.charts.GetCount(); ++i)
        RenderChartComponent(*page.charts.GetAt(i));
}

void ZelPageRenderer::RenderItem(const ZelItem& item_) {
    const ZelItem* item = &item_;
    {
        // The casts are unchecked and rely on the type name matching the real class. An item with
        // a name not listed here draws nothing, so a new kind needs its own branch.
        const CString& type = item->GetTypeName();
        if (type == u"ZelTextItem")
            RenderTextItem(static_cast<const ZelTextItem&>(*item));
        else if (type == u"ZelHtmlItem")
            RenderHtmlItem(static_cast<const ZelHtmlItem&>(*item));
        else if (type == u"ZelCircleItem")
            RenderCircleItem(static_cast<const ZelCircleItem&>(*item));
        else if (type == u"ZelLineItem")
            RenderLineItem(static_cast<const ZelLineItem&>(*item));
        else if (type == u"ZelRectangleItem")
            RenderRectangleItem(static_cast<const ZelRectangleItem&>(*item));
        else if (type == u"ZelBarcodeItem")
            RenderBarcodeItem(static_cast<const ZelBarcodeItem&>(*item));
        else if (type == u"ZelImageItem")
            RenderImageItem(static_cast<const ZelImageItem&>(*item));
    }
}

// The chart, then the items drawn over it. Screens and printers draw the
// chart itself; the export writers receive it as a picture, as the report's
// chart component hands it to them, with the items drawn into the picture
// as the component draws them there; the text export has no place for it.
// A component without a live chart (picture mode, or a chart that could not
// be rebuilt) draws its items only.
//
// A chart keeps some of what a drawing measured (its title's box) for the
// next one; the report draws a fresh copy every time, and so does the page:
// the second device a document goes to draws the chart as the first did.
void ZelPageRenderer::RenderChartComponent(const ZelChartComponent& component) {
    // The copy is made just for devices that take a picture or are drawn on. Elsewhere it stays
    // null and the method falls through to the items.
    std::unique_ptr<IChartModel> fresh;
    if (component.liveChart && (TakesChartPicture(dc) || IsDrawnDevice(dc)))
        fresh = component.liveChart->Clone();
    IChartModel* live = fresh.get();
    if (live) {
        if (TakesChartPicture(dc)) {
            // The picture has its own scale, worked out from the component's size. The page scale
            // plays no part in this branch.
            const double s = ChartPictureScale(-1.0, component.width, component.height);
            const CSize size = ChartPictureSize(s, component.width, component.height);
            std::unique_ptr<CxImage> picture = PaintChartPicture(size.cx, size.cy, [&](CDC* memory) {
                // The chart is drawn before the origin moves, because it starts at the picture's
                // corner while the items carry page positions.
                live->Draw(memory, 0, 0, s);
                // The items keep their places on the page: the picture's
                // origin moves to the component's corner.
                const CPoint origin =
                    memory->OffsetViewportOrg(-platform::SaturatingCast<int>(std::trunc(component.x * s)),
                                              -platform::SaturatingCast<int>(std::trunc(component.y * s)));
                // The picture needs its own renderer, since device and scale differ from the
                // page's; its caches are separate too. With component.x 100 and s 2 the origin
                // moves by -200, so an item scaled to x 220 lands at 20 in the picture.
                ZelPageRenderer items(doc, memory, s, options);
                for (const auto& item : component.items)
                    if (item)
                        items.RenderItem(*item);
                // OffsetViewportOrg returned the earlier origin, and putting it back undoes the
                // shift before the device is handed back.
                memory->SetViewportOrg(origin.x, origin.y);
            });
            ChartPicturePlacement placement;
            // The placement is in unscaled report units, unlike the pixel size of the picture.
            placement.x = component.x;
            placement.y = component.y;
            placement.width = component.width;
            placement.height = component.height;
            placement.transparent = live->GetOutputFacts().transparent;
            placement.name = FormatString(u"Chart_%s", component.id);
            PutChartPicture(dc, picture.get(), placement);
            // The items are already part of the picture, so going on would output them a second
            // time.
            return;
        }
        // Positions are cut toward zero, not rounded: 10.9 becomes 10 and -10.9 becomes -10.
        live->Draw(dc, platform::SaturatingCast<int>(std::trunc(component.x * scale)),
                   platform::SaturatingCast<int>(std::trunc(component.y * scale)), scale);
    }
    for (const auto& item : component.items)
        if (item)
            RenderItem(*item);
}

bool RenderZelPage(ZelDoc& doc, int pageNumber, CDC* dc, double scale, const ZelRenderOptions& options) {
    ZelPage* page = doc.GetPage(pageNumber);
    if (!page || !dc)
        return false;
    // The page number argument overrides the one in the caller's options, which stay untouched.
    // The copy must live until the call below returns, because the renderer refers to it.
    ZelRenderOptions drawn = options;
    drawn.pageNumber = pageNumber;
    RenderZelPageItems(doc, *page, dc, scale, drawn);
    return true;
}

void RenderZelPageItems(ZelDoc& doc, const ZelPage& page, CDC* dc, double scale,
                        const ZelRenderOptions& options) {
    // This check has to come before the renderer is built, as its constructor already queries the
    // device. Unlike RenderZelPage, this function does not report a null device.
    if (!dc)
        return;
    ZelPageRenderer renderer(doc, dc, scale, options);
    renderer.RenderItems(page);
}
