#include "export/PDF/ShapeOutlines.h"
#include "platform/CheckedCast.h"

#include <algorithm>
#include <cmath>

namespace {

// The system's own rounding of pi; kept so that outlines come out the same
// as in the files it has always written.
constexpr double kPi = 3.1415926536;
constexpr double kDegreesToRadians = kPi / 180.0;

void Put(double coords[6], int slot, double x, double y) {
    coords[slot * 2] = x;
    coords[slot * 2 + 1] = y;
}

} // namespace

double ShapeKappa() {
    static const double kappa = [] {
        const double quarter = 0.7853981634;
        const double a = 1.0 - std::cos(quarter);
        const double b = std::tan(quarter);
        return (4.0 / 3.0) * a * b / (std::sqrt(1.0 + b * b) - 1.0 + a);
    }();
    return kappa;
}

int ShapeOutline::CurrentSegment(double[6]) const {
    return -1;
}

bool ShapeOutline::IsDone() const {
    return true;
}

namespace shape_detail {

ArcGeometry::ArcGeometry(double x, double y, double w, double h, double start, double extentDegrees,
                         int arcType)
    : rx(w / 2), ry(h / 2), cx(x + w / 2), cy(y + h / 2), startRadians(start * kDegreesToRadians),
      extent(extentDegrees) {
    // Only the three kinds exist; anything else is drawn open rather than
    // losing its last curve or gaining stray lines.
    lineCount = (arcType == ARC_CHORD || arcType == ARC_PIE) ? arcType : ARC_OPEN;
    const double turn = std::fabs(extent);
    if (!(turn < 360))
        arcCount = std::isnan(turn) ? 0 : 4;
    else
        arcCount = platform::SaturatingCast<int>(std::ceil(turn / 90));
    if (rx < 0 || ry < 0)
        arcCount = lineCount = -1;
}

int ArcGeometry::Segment(int index, double coords[6]) const {
    if (Done(index) || index < 0)
        return -1;
    if (index == 0) {
        Put(coords, 0, cx + rx * std::cos(startRadians), cy + ry * std::sin(startRadians));
        return SEG_MOVETO;
    }
    if (index <= arcCount) {
        const double e = std::clamp(extent, -360.0, 360.0);
        const double g = (e / arcCount) * kDegreesToRadians;
        const double a = startRadians + (index - 1) * g;
        const double b = a + g;
        const double cv = (4.0 / 3.0) * std::sin(g / 2) / (1 + std::cos(g / 2));
        const double cosA = std::cos(a), sinA = std::sin(a), cosB = std::cos(b), sinB = std::sin(b);
        Put(coords, 0, cx + rx * (cosA - cv * sinA), cy + ry * (sinA + cv * cosA));
        Put(coords, 1, cx + rx * (cosB + cv * sinB), cy + ry * (sinB - cv * cosB));
        Put(coords, 2, cx + rx * cosB, cy + ry * sinB);
        return SEG_CUBICTO;
    }
    if (index == arcCount + lineCount)
        return SEG_CLOSE;
    Put(coords, 0, cx, cy);
    return SEG_LINETO;
}

EllipseGeometry::EllipseGeometry(double px, double py, double pw, double ph)
    : x(px), y(py), w(pw), h(ph), empty(pw < 0 || ph < 0) {
    const double k = ShapeKappa();
    const double pcv = 0.5 + k / 2, ncv = 0.5 - k / 2;
    const double rows[4][6] = {
        {1, pcv, pcv, 1, 0.5, 1},
        {ncv, 1, 0, pcv, 0, 0.5},
        {0, ncv, ncv, 0, 0.5, 0},
        {pcv, 0, 1, ncv, 1, 0.5},
    };
    std::copy(&rows[0][0], &rows[0][0] + 24, &table[0][0]);
}

int EllipseGeometry::Segment(int index, double coords[6]) const {
    if (Done(index) || index < 0)
        return -1;
    if (index == 5)
        return SEG_CLOSE;
    if (index == 0) {
        Put(coords, 0, x + table[3][4] * w, y + table[3][5] * h);
        return SEG_MOVETO;
    }
    const double* row = table[index - 1];
    for (int i = 0; i < 3; ++i)
        Put(coords, i, x + row[i * 2] * w, y + row[i * 2 + 1] * h);
    return SEG_CUBICTO;
}

} // namespace shape_detail

int ZelRectangle::CurrentSegment(double coords[6]) const {
    switch (m_index) {
    case 0:
        Put(coords, 0, m_x, m_y);
        return SEG_MOVETO;
    case 1:
        Put(coords, 0, m_x + m_w, m_y);
        return SEG_LINETO;
    case 2:
        Put(coords, 0, m_x + m_w, m_y + m_h);
        return SEG_LINETO;
    case 3:
        Put(coords, 0, m_x, m_y + m_h);
        return SEG_LINETO;
    case 4:
        Put(coords, 0, m_x, m_y);
        return SEG_LINETO;
    case 5:
        return SEG_CLOSE;
    default:
        return -1;
    }
}

ZelPolygon::ZelPolygon(const POINT* points, int count) {
    if (!points || count <= 0)
        return;
    m_xs.reserve(static_cast<size_t>(count));
    m_ys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_xs.push_back(points[i].x);
        m_ys.push_back(points[i].y);
    }
}

int ZelPolygon::CurrentSegment(double coords[6]) const {
    if (m_index < 0 || m_index >= static_cast<int>(m_xs.size()))
        return SEG_CLOSE;
    const auto i = static_cast<size_t>(m_index);
    Put(coords, 0, m_xs[i], m_ys[i]);
    return m_index == 0 ? SEG_MOVETO : SEG_LINETO;
}

int ZelRoundRectangle::CurrentSegment(double coords[6]) const {
    struct Point {
        double xw, xa, yh, ya;
    };
    struct Row {
        int type;
        int count;
        Point points[3];
    };
    const double acv = (1 - ShapeKappa()) / 2;
    const Row rows[9] = {
        {SEG_MOVETO, 1, {{0, 0, 0, 0.5}}},
        {SEG_LINETO, 1, {{0, 0, 1, -0.5}}},
        {SEG_CUBICTO, 3, {{0, 0, 1, -acv}, {0, acv, 1, 0}, {0, 0.5, 1, 0}}},
        {SEG_LINETO, 1, {{1, -0.5, 1, 0}}},
        {SEG_CUBICTO, 3, {{1, -acv, 1, 0}, {1, 0, 1, -acv}, {1, 0, 1, -0.5}}},
        {SEG_LINETO, 1, {{1, 0, 0, 0.5}}},
        {SEG_CUBICTO, 3, {{1, 0, 0, acv}, {1, -acv, 0, 0}, {1, -0.5, 0, 0}}},
        {SEG_LINETO, 1, {{0, 0.5, 0, 0}}},
        {SEG_CUBICTO, 3, {{0, acv, 0, 0}, {0, 0, 0, acv}, {0, 0, 0, 0.5}}},
    };
    if (IsDone() || m_index < 0)
        return -1;
    const Row& row = rows[m_index];
    for (int i = 0; i < row.count; ++i) {
        const Point& p = row.points[i];
        // Single precision, as the outline has always been stored.
        Put(coords, i, static_cast<float>(m_x + p.xw * m_w + p.xa * m_aw),
            static_cast<float>(m_y + p.yh * m_h + p.ya * m_ah));
    }
    return row.type;
}
