#include "barcode/BarcodeDevice.h"
#include "platform/CheckedCast.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace barcode {

int Round(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return platform::SaturatingCast<int>(
        std::clamp(r, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

double DeviceUnitsPerHundredthMm(double scale) {
    return 72.0 * scale / 2540.0;
}

void DevicePie(CDC* dc, int left, int top, int width, int height, double start, double sweep) {
    if (dc == nullptr || sweep == 0) {
        return;
    }
    if (std::fabs(sweep) >= 360) {
        dc->Ellipse(left, top, left + width, top + height);
        return;
    }
    // A polygon of the centre and the arc, as fine as the radius needs.
    const double cx = left + width / 2.0;
    const double cy = top + height / 2.0;
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    const int steps =
        std::clamp(platform::SaturatingCast<int>(std::fabs(sweep) * std::max(rx, ry) / 20.0), 8, 720);
    std::vector<CPoint> points;
    points.emplace_back(Round(cx), Round(cy));
    for (int i = 0; i <= steps; ++i) {
        const double a = (start + sweep * i / steps) * M_PI / 180.0;
        points.emplace_back(Round(cx + rx * std::cos(a)), Round(cy - ry * std::sin(a)));
    }
    dc->Polygon(points.data(), static_cast<int>(points.size()));
}

COLORREF BrighterColorDefault(COLORREF color) {
    int c[3] = {static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                static_cast<int>(GetBValue(color))};
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
        return RGB(3, 3, 3);
    }
    for (int& v : c) {
        if (v > 0 && v < 3) {
            v = 3;
        }
        v = std::min(255, platform::SaturatingCast<int>(v / 0.7));
    }
    return RGB(c[0], c[1], c[2]);
}

} // namespace barcode
