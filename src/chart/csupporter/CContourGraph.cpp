#include "chart/csupporter/CContourGraph.h"

#include <algorithm>

#include "chart/csupporter/ChartToolkit.h"

bool CContourGraph::GetValueRange(float& min, float& max) const {
    min = 0;
    max = 0;
    const GraphValueTable& columns = GetValueTable();
    if (columns.empty() || columns[0].IsEmpty())
        return false;
    if (!columns[0].GetAt(0).IsEmpty())
        min = max = static_cast<float>(ParseDouble(columns[0].GetAt(0)));
    for (const CStringArray& column : columns) {
        for (const CString& text : column) {
            if (text.IsEmpty())
                continue;
            float v = static_cast<float>(ParseDouble(text));
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
    return true;
}

namespace {

// The ramp of the colour map: rising over 16 steps, flat over 15, falling over 16.
float ContourRamp(int i) {
    if (i < 0 || i > 46)
        return 0.0f;
    if (i <= 15)
        return static_cast<float>(i + 1) / 16.0f;
    if (i <= 30)
        return 1.0f;
    return static_cast<float>(47 - i) / 16.0f;
}

unsigned ContourChannel(int i) {
    return static_cast<unsigned>(static_cast<int>(ContourRamp(i) * 255.0f)) & 0xFF;
}

} // namespace

COLORREF CContourGraph::ColorMapEntry(int k) {
    if (k < 0 || k > 63)
        return 0;
    return RGB(ContourChannel(k - 24), ContourChannel(k - 8), ContourChannel(k + 8));
}

COLORREF CContourGraph::LevelColor(float value, float zMin, float zMax) {
    int index = 1;
    if (zMax != zMin) {
        float x = ((value - zMin) * 64.0f + (zMax - value)) / (zMax - zMin);
        // Rounded half away from zero, held inside the map (NaN takes the first entry).
        if (x >= 64.0f)
            index = 64;
        else if (x > 1.0f)
            index = static_cast<int>(x + 0.5f);
    }
    return ColorMapEntry(std::clamp(index, 1, 64) - 1);
}

// Drawing, hit testing and tooltips come with the graph drawing.
CContourGraph::~CContourGraph() = default;

std::unique_ptr<CGraph> CContourGraph::Clone() const {
    return std::make_unique<CContourGraph>(*this);
}

void CContourGraph::Draw(CDC* dc, int x, int y, double scale) {
    CGraph::Draw(dc, x, y, scale);
}

GraphHit CContourGraph::HitTest(POINT point, double scale) {
    return CGraph::HitTest(point, scale);
}

void CContourGraph::GetToolTipText(CString& text, POINT point, double scale) {
    CGraph::GetToolTipText(text, point, scale);
}
