#include "repository/component/ChartPictureOutput.h"

#include <algorithm>
#include <cmath>

#include "output/CellBorders.h"
#include "output/OutputDevice.h"
#include "output/PageEntries.h"
#include "platform/CheckedCast.h"
#include "platform/GdiObjects.h"

double ChartPictureScale(double exportDS, int width, int height) {
    double scale =
        std::isfinite(exportDS) && exportDS > 0 && exportDS <= 10 ? exportDS : kDefaultChartPictureScale;
    for (int side : {width, height}) {
        const double units = static_cast<double>(side) + 1;
        if (units > 0 && units * scale > kMaxChartPictureSide)
            scale = kMaxChartPictureSide / units;
    }
    return scale;
}

CSize ChartPictureSize(double scale, int width, int height) {
    auto side = [scale](int units) {
        const double pixels = std::trunc((static_cast<double>(units) + 1) * scale);
        return platform::SaturatingCast<int>(
            std::clamp(pixels, 0.0, static_cast<double>(kMaxChartPictureSide)));
    };
    return CSize(side(width), side(height));
}

bool TakesChartPicture(CDC* dc) {
    return DeviceWriter(dc) && DeviceTakesPictures(dc) && !DeviceRecordsItems(dc);
}

std::unique_ptr<CxImage> PaintChartPicture(int width, int height, const std::function<void(CDC*)>& paint) {
    if (width <= 0 || height <= 0 || width > kMaxChartPictureSide || height > kMaxChartPictureSide ||
        !platform::BitmapSizeAllowed(width, height))
        return nullptr;
    CDC screen;
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen))
        return nullptr;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, width, height))
        return nullptr;
    CBitmap* previous = memory.SelectObject(&bitmap);
    CBrush white(RGB(255, 255, 255));
    DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(width), static_cast<double>(height), &white);
    if (paint)
        paint(&memory);
    if (previous)
        memory.SelectObject(previous);
    auto picture = std::make_unique<CxImage>();
    const bool made = picture->CreateFromBitmap(bitmap) && picture->IsValid();
    memory.DeleteDC();
    if (!made)
        return nullptr;
    return picture;
}

void PutChartPicture(CDC* dc, const CxImage* picture, const ChartPicturePlacement& at) {
    if (!dc)
        return;
    PagePictureEntry entry;
    entry.box = EntryBox{static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.width),
                         static_cast<double>(at.height)};
    entry.shownWidth = at.width;
    entry.shownHeight = at.height;
    entry.asIs = true;
    entry.bare = true;
    entry.whiteTransparent = at.transparent;
    entry.text = at.name;
    // The caller keeps the picture for the length of the call.
    entry.image = std::shared_ptr<const CxImage>(std::shared_ptr<const CxImage>(), picture);
    DeviceAddPicture(dc, -1, entry);
}
