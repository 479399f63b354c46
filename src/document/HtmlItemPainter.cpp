#include "document/HtmlItemPainter.h"

#include <cmath>

#include "document/ZelChartComponent.h"
#include "document/ZelItem.h"
#include "document/ZelRenderer.h"
#include "platform/CheckedCast.h"
#include "repository/component/ChartPictureOutput.h"

namespace {

// Paints the box x, y, width x height (page units) of the page with `draw`,
// which draws in page units at the scale it is given, shifted so that the
// box's corner is the picture's.
bool PaintBox(int x, int y, int width, int height, HtmlChartPicture& picture,
              const std::function<void(CDC*, double)>& draw) {
    if (width <= 0 || height <= 0)
        return false;
    const double scale = ChartPictureScale(-1.0, width, height);
    const CSize size = ChartPictureSize(scale, width, height);
    std::unique_ptr<CxImage> bitmap = PaintChartPicture(size.cx, size.cy, [&](CDC* memory) {
        memory->SetViewportOrg(-platform::SaturatingCast<int>(std::trunc(x * scale)),
                               -platform::SaturatingCast<int>(std::trunc(y * scale)));
        draw(memory, scale);
    });
    if (!bitmap || !bitmap->IsValid() || !bitmap->Encode(picture.png, CXIMAGE_FORMAT_PNG))
        return false;
    picture.x = x;
    picture.y = y;
    picture.width = width;
    picture.height = height;
    return !picture.png.empty();
}

} // namespace

bool HtmlItemPainter::PaintChart(const ZelChartComponent& chart, HtmlChartPicture& picture) {
    // A chart given as a picture is that picture.
    if (!chart.liveChart) {
        const CxImage* stored = chart.GetPicture();
        if (!stored || !stored->IsValid() || !stored->Encode(picture.png, CXIMAGE_FORMAT_PNG))
            return false;
        picture.x = chart.x;
        picture.y = chart.y;
        picture.width = chart.width;
        picture.height = chart.height;
        return !picture.png.empty();
    }
    return PaintBox(chart.x, chart.y, chart.width, chart.height, picture, [&](CDC* dc, double scale) {
        ZelRenderOptions options;
        ZelPageRenderer renderer(m_doc, dc, scale, options);
        renderer.RenderChartComponent(chart);
    });
}

bool HtmlItemPainter::PaintItem(const ZelItem& item, HtmlChartPicture& picture) {
    return PaintBox(item.x, item.y, item.width, item.height, picture, [&](CDC* dc, double scale) {
        ZelRenderOptions options;
        ZelPageRenderer renderer(m_doc, dc, scale, options);
        renderer.RenderItem(item);
    });
}
