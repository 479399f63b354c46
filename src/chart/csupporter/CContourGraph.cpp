/*
 * Draws a table of heights as filled colour bands over a triangulated surface. Category names give
 * the x positions, series names the y positions and cells the heights. Draw finds the range of
 * heights, has SetLevelRange divide it into levels, triangulates the points and gives each corner
 * the band of its height. Every triangle is then cut along the levels by EdgeBands, put together
 * again as one polygon per band by BandPolygons, and filled in the colour of that band's level.
 * The levels have to be set before any corner is given a band.
 */
#include "chart/csupporter/CContourGraph.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/ChartLineScopes.h"
#include "chart/ChartRounding.h"
#include "chart/csupporter/ChartStyledLines.h"
#include "chart/csupporter/ChartToolkit.h"
#include "chart/csupporter/DelaunayTriangulation.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"

// Reports the range of the cells and returns false, with 0 to 0, when the first column is missing
// or empty. The search starts from the first cell, or from 0 if that cell is blank or does not
// fit: a blank first cell with 5 and 9 elsewhere gives 0 to 9.
bool CContourGraph::GetValueRange(float& min, float& max) const {
    min = 0;
    max = 0;
    const GraphValueTable& columns = GetValueTable();
    if (columns.empty() || columns[0].IsEmpty())
        return false;
    // Values that do not fit a float are left out, as the drawing leaves
    // them out.
    const float first =
        columns[0].GetAt(0).IsEmpty() ? 0.0f : static_cast<float>(ParseDouble(columns[0].GetAt(0)));
    if (std::isfinite(first))
        min = max = first;
    for (const CStringArray& column : columns) {
        for (const CString& text : column) {
            if (text.IsEmpty())
                continue;
            float v = static_cast<float>(ParseDouble(text));
            if (!std::isfinite(v))
                continue;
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

// Indices outside the ramp give 0 and its flat part gives 255, so each result fits one byte.
unsigned ContourChannel(int i) {
    return static_cast<unsigned>(platform::SaturatingCast<int>(ContourRamp(i) * 255.0f)) & 0xFF;
}

} // namespace

COLORREF CContourGraph::ColorMapEntry(int k) {
    if (k < 0 || k > 63)
        return 0;
    // The three channels use the same ramp, shifted against each other, so the map runs from dark
    // blue over green to dark red. Entry 0 has only blue at 9/16 of full strength, entry 63 only
    // red at 8/16.
    return RGB(ContourChannel(k - 24), ContourChannel(k - 8), ContourChannel(k + 8));
}

// Maps zMin to position 1 and zMax to 64, then takes the entry one below. For a range of 0 to 10,
// the value 5 gives x = 32.5, index 33 and entry 32. An empty range takes the first entry, which
// also avoids dividing by zero.
COLORREF CContourGraph::LevelColor(float value, float zMin, float zMax) {
    int index = 1;
    if (zMax != zMin) {
        float x = ((value - zMin) * 64.0f + (zMax - value)) / (zMax - zMin);
        // Rounded half away from zero, held inside the map (NaN takes the first entry).
        if (x >= 64.0f)
            index = 64;
        else if (x > 1.0f)
            index = platform::SaturatingCast<int>(x + 0.5f);
    }
    return ColorMapEntry(std::clamp(index, 1, 64) - 1);
}

// Copies only the settings. The levels and the drawn triangles belong to a drawing, and the copy
// builds its own when it is drawn.
CContourGraph::CContourGraph(const CContourGraph& other)
    : CGraph(other), m_fillcontour(other.m_fillcontour), m_contourlevel(other.m_contourlevel),
      m_contourlinecolor(other.m_contourlinecolor) {}

CContourGraph::~CContourGraph() = default;

std::unique_ptr<CGraph> CContourGraph::Clone() const {
    return std::make_unique<CContourGraph>(*this);
}

// A setting below 1 counts as 10 levels, and large ones are capped, which bounds the work done per
// triangle.
int CContourGraph::GetLevelCount() const {
    if (m_contourlevel < 1)
        return 10;
    return std::min(m_contourlevel, kMaxContourLevels);
}

// Each level is the upper limit of its band: 0 to 8 in four levels gives 2, 4, 6 and 8 with a step
// of 2. A single level stays at zMin, and LevelIndex then puts every value in band 0.
void CContourGraph::SetLevelRange(float zMin, float zMax) {
    const int count = GetLevelCount();
    m_zMin = zMin;
    m_zMax = zMax;
    m_step = (zMax - zMin) / static_cast<float>(count);
    m_levels.assign(static_cast<size_t>(count), zMin);
    // The same float expression as the legend's, so that both colour a
    // level alike. The last level is zMax itself: the expression can round
    // below it, and the largest value would then be above every level and
    // fall back to the first band, leaving its triangles as empty polygons.
    if (count > 1) {
        for (int k = 1; k <= count; ++k)
            m_levels[static_cast<size_t>(k - 1)] =
                zMin + static_cast<float>(k) * (zMax - zMin) / static_cast<float>(count);
        m_levels.back() = zMax;
    }
}

// Finds the first level not below v, so the levels must be ascending. With levels 2, 4, 6 and 8,
// both 3 and 4 belong to band 1. A value above all levels gets band 0.
int CContourGraph::LevelIndex(float v) const {
    const auto it = std::lower_bound(m_levels.begin(), m_levels.end(), v);
    return it == m_levels.end() ? 0 : static_cast<int>(it - m_levels.begin());
}

// Cuts one edge of a triangle where it crosses the levels and stores the piece for each band at
// band - firstBand. An edge within one band is stored whole from p1 to p2; any other is walked
// from its lower end S to its higher end E, and its pieces point that way whatever order p1 and p2
// came in.
void CContourGraph::EdgeBands(std::vector<Piece>& pieces, int firstBand, const Corner& p1,
                              const Corner& p2) const {
    const int count = static_cast<int>(m_levels.size());
    auto store = [&](int band, double x1, double y1, double x2, double y2) {
        const int at = band - firstBand;
        if (at < 0 || at >= static_cast<int>(pieces.size()))
            return;
        pieces[static_cast<size_t>(at)] = Piece{true, x1, y1, x2, y2};
    };
    if (p1.band == p2.band) {
        store(p1.band, p1.x, p1.y, p2.x, p2.y);
        return;
    }
    const Corner& S = p2.z > p1.z ? p1 : p2;
    const Corner& E = p2.z > p1.z ? p2 : p1;
    const int bS = S.band;
    if (bS < 0 || bS >= count)
        return;
    const double sx = S.x > E.x ? -1 : 1;
    const double sy = S.y > E.y ? -1 : 1;
    const double dz = std::fabs(p2.z - p1.z);
    const double step = m_step;
    // Both are divisors or step lengths below; without a positive one the crossings cannot be
    // placed.
    if (!(dz > 0) || !(step > 0))
        return;
    const double ax = std::fabs(p2.x - p1.x);
    const double ay = std::fabs(p2.y - p1.y);
    const double level = m_levels[static_cast<size_t>(bS)];
    double kx = 0, fx = 0, ky = 0, fy = 0;
    // fx is the distance from S to the first crossing, kx the distance between crossings. Heights
    // 1 to 7 over 60 pixels with levels 2, 4, 6 and 8 give fx = 10 and kx = 20, so the pieces end
    // at 10, 30, 50 and 60.
    if (ax != 0) {
        kx = step / dz * ax;
        fx = level == S.z ? 0 : std::fabs(level - S.z) / dz * ax;
    }
    if (ay != 0) {
        ky = step / dz * ay;
        fy = level == S.z ? 0 : std::fabs(level - S.z) / dz * ay;
    }
    double cx = RoundHalfUp(S.x + sx * fx, 3);
    double cy = RoundHalfUp(S.y + sy * fy, 3);
    // When S lies exactly on its level, the first piece would have no length and is not stored.
    if (cx != S.x || cy != S.y)
        store(bS, S.x, S.y, cx, cy);
    const double n = std::ceil(dz / step);
    // The walk stops at the last band, whatever n says.
    for (int j = 1; j <= n && bS + j < count; ++j) {
        const double tx = j * kx + fx;
        const double ty = j * ky + fy;
        // The next crossing would lie past E, so the last piece ends at E itself. In the example
        // above this happens at j = 3, where tx = 70 exceeds 60.
        if (tx > ax || ty > ay) {
            store(bS + j, cx, cy, E.x, E.y);
            return;
        }
        const double nx = S.x + sx * tx;
        const double ny = S.y + sy * ty;
        store(bS + j, cx, cy, nx, ny);
        cx = nx;
        cy = ny;
    }
}

// Returns one entry per band from the lowest corner's to the highest's, in ascending order. A
// polygon may come out with two points or none, for instance when only a corner touches the band,
// so the caller has to check its size.
std::vector<std::pair<int, CContourGraph::Polygon>> CContourGraph::BandPolygons(const Triangle& t) const {
    std::vector<std::pair<int, Polygon>> out;
    const Corner& a = t.corner[0];
    const Corner& b = t.corner[1];
    const Corner& c = t.corner[2];
    const int low = std::min({a.band, b.band, c.band});
    const int high = std::max({a.band, b.band, c.band});
    // With all corners in one band there is nothing to cut, and the triangle is passed on whole.
    if (low == high) {
        out.emplace_back(low, Polygon{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}});
        return out;
    }
    // Only the bands between the lowest and the highest corner can hold a
    // piece, so the piece arrays cover just those.
    const size_t span = static_cast<size_t>(high - low + 1);
    std::vector<Piece> ab(span), bc(span), ca(span);
    EdgeBands(ab, low, a, b);
    EdgeBands(bc, low, b, c);
    EdgeBands(ca, low, c, a);
    auto add = [](Polygon& poly, const Piece& piece, bool forward) {
        if (!piece.present)
            return;
        if (forward) {
            poly.emplace_back(piece.x1, piece.y1);
            poly.emplace_back(piece.x2, piece.y2);
        } else {
            poly.emplace_back(piece.x2, piece.y2);
            poly.emplace_back(piece.x1, piece.y1);
        }
    };
    for (int k = low; k <= high; ++k) {
        const size_t i = static_cast<size_t>(k - low);
        Polygon poly;
        // The pieces must follow the outline a, b, c, a. EdgeBands stores them from low to high,
        // so an edge that descends in this direction is added back to front; otherwise the polygon
        // would cross itself.
        add(poly, ab[i], a.band <= b.band);
        add(poly, bc[i], b.band <= c.band);
        add(poly, ca[i], c.band <= a.band);
        out.emplace_back(k, std::move(poly));
    }
    return out;
}

// The band is coloured by its upper level rather than by the heights inside it, so the highest
// band gets the last colour of the map.
void CContourGraph::FillBand(CDC* dc, int band, const int* xs, const int* ys, int n, int ox, int oy,
                             double scale) const {
    const float level =
        m_levels[static_cast<size_t>(std::clamp(band, 0, static_cast<int>(m_levels.size()) - 1))];
    ChartColorPenScope pen(dc, LevelColor(level, m_zMin, m_zMax));
    FillScaledPolygon(dc, xs, ys, n, ox, oy, scale);
}

void CContourGraph::DrawContourTriangle(CDC* dc, int ox, int oy, double scale, const Triangle& t) const {
    for (const auto& [band, poly] : BandPolygons(t)) {
        // Two points or fewer enclose no area.
        if (poly.size() <= 2)
            continue;
        std::vector<int> xs, ys;
        xs.reserve(poly.size());
        ys.reserve(poly.size());
        for (const auto& [x, y] : poly) {
            xs.push_back(platform::SaturatingCast<int>(x));
            ys.push_back(platform::SaturatingCast<int>(y));
        }
        FillBand(dc, band, xs.data(), ys.data(), static_cast<int>(xs.size()), ox, oy, scale);
    }
}

void CContourGraph::Draw(CDC* dc, int x, int y, double scale) {
    m_drawn.clear();
    CChart* chart = GetChart();
    if (!dc || !chart || !chart->GetPlotRect() || !chart->GetAxisController())
        return;
    CAxis* xAxis = chart->GetAxisController()->GetAxis(0);
    CAxis* yAxis = chart->GetAxisController()->GetAxis(1);
    if (!xAxis || !yAxis)
        return;
    const CRect& plot = *chart->GetPlotRect();
    // The graph keeps the plot's device origin as its plot position.
    const int OX = platform::SaturatingCast<int>(plot.left * scale + x);
    const int OY = platform::SaturatingCast<int>(plot.top * scale + y);
    SetPlotRect(OX, OY, plot.Width(), plot.Height());

    const CStringArray* categoryNames = GetCategoryNames();
    const CStringArray& seriesNames = GetSeriesNames();
    const GraphValueTable& columns = GetValueTable();
    const int categories = categoryNames ? static_cast<int>(categoryNames->GetSize()) : 0;
    // The smallest of the three counts keeps every series index valid for the names as well as for
    // the columns.
    const int series = std::min(
        {GetSeriesCount(), static_cast<int>(seriesNames.GetSize()), static_cast<int>(columns.size())});
    // A value that does not fit a float (or is not finite) is left out like
    // an empty cell: it would make every level infinite.
    auto cell = [&](int j, int k, double& z) {
        const CStringArray& column = columns[static_cast<size_t>(j)];
        if (k >= column.GetSize() || column.GetAt(k).IsEmpty())
            return false;
        z = ParseDouble(column.GetAt(k));
        return std::isfinite(static_cast<float>(z));
    };

    float zMin = 0, zMax = 0;
    double first = 0;
    if (series > 0 && categories > 0 && cell(0, 0, first))
        zMin = zMax = static_cast<float>(first);
    for (int k = 0; k < categories; ++k)
        for (int j = 0; j < series; ++j) {
            double z = 0;
            // A height of 0 does not widen the range: 3, 0 and 5 give 3 to 5. The point itself is
            // still triangulated and falls into band 0.
            if (!cell(j, k, z) || z == 0)
                continue;
            zMin = std::min(zMin, static_cast<float>(z));
            zMax = std::max(zMax, static_cast<float>(z));
        }
    SetLevelRange(zMin, zMax);

    std::vector<double> X(static_cast<size_t>(categories));
    for (int k = 0; k < categories; ++k)
        X[static_cast<size_t>(k)] = ParseDouble(categoryNames->GetAt(k));
    DelaunayTriangulation triangulation;
    for (int j = 0; j < series; ++j) {
        const double Y = ParseDouble(seriesNames.GetAt(j));
        for (int k = 0; k < categories; ++k) {
            double z = 0;
            // A cell left out adds no point, so the triangles span the gap between its neighbours.
            if (cell(j, k, z))
                triangulation.AddPoint(std::make_unique<Point_dt>(X[static_cast<size_t>(k)], Y, z));
        }
    }
    for (const Triangle_dt* t : triangulation.ListTriangles()) {
        // Half planes are not closed triangles and have no area to fill, so they are passed over
        // before their corners are read.
        if (t->isHalfPlane)
            continue;
        Triangle drawn;
        const Point_dt* corners[3] = {t->a, t->b, t->c};
        for (int i = 0; i < 3; ++i) {
            Corner& c = drawn.corner[i];
            c.x = xAxis->ValueToPixel(corners[i]->x);
            c.y = yAxis->ValueToPixel(corners[i]->y);
            c.z = corners[i]->z;
            // The cast matches the one used for the range, so the largest height equals the last
            // level exactly and gets the top band.
            c.band = LevelIndex(static_cast<float>(c.z));
        }
        DrawContourTriangle(dc, OX, OY, scale, drawn);
        // Kept as a copy in pixel coordinates, independent of the triangulation, which ends with
        // this call.
        m_drawn.push_back(drawn);
    }
}

// Bands belong to no single series or category, so no point is ever reported as a hit, and the
// tooltip below is emptied for the same reason.
GraphHit CContourGraph::HitTest(POINT, double) {
    return {-1, -1};
}

void CContourGraph::GetToolTipText(CString& text, POINT, double) {
    text = CString();
}
