#include "platform/GraphicsPath.h"
#include "platform/CheckedCast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPathPi = 3.14159265358979323846;

std::string PathNumberText(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

std::string PathPointText(PathPoint p) {
    return PathNumberText(p.x) + "," + PathNumberText(p.y);
}

std::string PathColorText(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// The parametric angle of the ellipse point that the ray at angle theta
// (radians) meets; kept within a quarter turn of theta so that sweeps stay
// monotonic.
double RayToParametricAngle(double a, double b, double theta) {
    if (a <= 0 || b <= 0)
        return theta;
    double phi = std::atan2(a * std::sin(theta), b * std::cos(theta));
    phi += 2 * kPathPi * std::round((theta - phi) / (2 * kPathPi));
    return phi;
}

PathPoint PathLerp(PathPoint p, PathPoint q, double t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

} // namespace

GraphicsPath::Figure& GraphicsPath::OpenFigure(PathPoint first) {
    if (m_startNew || m_figures.empty() || m_figures.back().closed) {
        m_figures.push_back(Figure{});
        m_figures.back().points.push_back(first);
        m_figures.back().types.push_back(PointType::Start);
        m_startNew = false;
        return m_figures.back();
    }
    Figure& f = m_figures.back();
    const PathPoint last = f.points.back();
    if (last.x != first.x || last.y != first.y) {
        f.points.push_back(first);
        f.types.push_back(PointType::Line);
    }
    return f;
}

void GraphicsPath::StartFigure() {
    m_startNew = true;
}

void GraphicsPath::CloseFigure() {
    if (!m_figures.empty() && !m_startNew)
        m_figures.back().closed = true;
    m_startNew = true;
}

void GraphicsPath::AddLine(double x1, double y1, double x2, double y2) {
    Figure& f = OpenFigure({x1, y1});
    f.points.push_back({x2, y2});
    f.types.push_back(PointType::Line);
}

void GraphicsPath::AddLines(const PathPoint* points, int count) {
    if (!points || count < 1)
        return;
    Figure& f = OpenFigure(points[0]);
    for (int i = 1; i < count; ++i) {
        f.points.push_back(points[i]);
        f.types.push_back(PointType::Line);
    }
}

void GraphicsPath::AddBezier(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3) {
    Figure& f = OpenFigure(p0);
    f.points.insert(f.points.end(), {p1, p2, p3});
    f.types.insert(f.types.end(), 3, PointType::Bezier);
}

void GraphicsPath::AddArc(double x, double y, double width, double height, double startAngle,
                          double sweepAngle) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return;
    const double a = width / 2, b = height / 2;
    const double cx = x + a, cy = y + b;
    sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
    const double t0 = startAngle * kPathPi / 180;
    const double phi0 = RayToParametricAngle(a, b, t0);
    double phi1;
    if (std::fabs(sweepAngle) >= 360)
        phi1 = phi0 + (sweepAngle > 0 ? 2 * kPathPi : -2 * kPathPi);
    else
        phi1 = RayToParametricAngle(a, b, (startAngle + sweepAngle) * kPathPi / 180);
    auto at = [&](double phi) { return PathPoint{cx + a * std::cos(phi), cy + b * std::sin(phi)}; };
    Figure& f = OpenFigure(at(phi0));
    const double total = phi1 - phi0;
    const int n =
        std::max(1, platform::SaturatingCast<int>(std::ceil(std::fabs(total) / (kPathPi / 2) - 1e-9)));
    if (total == 0)
        return;
    for (int i = 0; i < n; ++i) {
        const double p = phi0 + total * i / n;
        const double q = (i + 1 == n) ? phi1 : phi0 + total * (i + 1) / n;
        const double k = 4.0 / 3.0 * std::tan((q - p) / 4);
        const PathPoint s = at(p), e = at(q);
        const PathPoint c1{s.x - k * a * std::sin(p), s.y + k * b * std::cos(p)};
        const PathPoint c2{e.x + k * a * std::sin(q), e.y - k * b * std::cos(q)};
        f.points.insert(f.points.end(), {c1, c2, e});
        f.types.insert(f.types.end(), 3, PointType::Bezier);
    }
}

void GraphicsPath::AddCurve(const PathPoint* points, int count, double tension) {
    if (!points || count < 2)
        return;
    const double k = tension / 3;
    auto pt = [&](int i) { return points[std::clamp(i, 0, count - 1)]; };
    OpenFigure(points[0]);
    for (int i = 0; i + 1 < count; ++i) {
        const PathPoint p0 = pt(i), p1 = pt(i + 1);
        const PathPoint c1{p0.x + k * (p1.x - pt(i - 1).x), p0.y + k * (p1.y - pt(i - 1).y)};
        const PathPoint c2{p1.x - k * (pt(i + 2).x - p0.x), p1.y - k * (pt(i + 2).y - p0.y)};
        AddBezier(p0, c1, c2, p1);
    }
}

void GraphicsPath::AddEllipse(double x, double y, double width, double height) {
    StartFigure();
    AddArc(x, y, width, height, 0, 360);
    CloseFigure();
}

void GraphicsPath::AddRectangle(double x, double y, double width, double height) {
    const PathPoint p[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    AddPolygon(p, 4);
}

void GraphicsPath::AddPolygon(const PathPoint* points, int count) {
    if (!points || count < 1)
        return;
    StartFigure();
    AddLines(points, count);
    CloseFigure();
}

void GraphicsPath::AddPie(double x, double y, double width, double height, double startAngle,
                          double sweepAngle) {
    StartFigure();
    const PathPoint centre{x + width / 2, y + height / 2};
    OpenFigure(centre);
    AddArc(x, y, width, height, startAngle, sweepAngle);
    CloseFigure();
}

void GraphicsPath::AddPath(const GraphicsPath& other, bool connect) {
    bool first = true;
    for (const Figure& f : other.m_figures) {
        if (first && connect && !m_startNew && !m_figures.empty() && !m_figures.back().closed) {
            Figure& mine = m_figures.back();
            for (size_t i = 0; i < f.points.size(); ++i) {
                mine.points.push_back(f.points[i]);
                mine.types.push_back(i == 0 ? PointType::Line : f.types[i]);
            }
            mine.closed = f.closed;
            m_startNew = f.closed;
        } else {
            m_figures.push_back(f);
            m_startNew = f.closed;
        }
        first = false;
    }
}

bool GraphicsPath::IsEmpty() const {
    return m_figures.empty();
}

bool GraphicsPath::GetLastPoint(PathPoint* point) const {
    if (m_figures.empty() || m_figures.back().points.empty())
        return false;
    if (point)
        *point = m_figures.back().points.back();
    return true;
}

bool GraphicsPath::GetFirstPoint(PathPoint* point) const {
    if (m_figures.empty() || m_figures.front().points.empty())
        return false;
    if (point)
        *point = m_figures.front().points.front();
    return true;
}

std::vector<std::vector<PathPoint>> GraphicsPath::Flatten(double tolerance) const {
    std::vector<std::vector<PathPoint>> out;
    tolerance = std::max(tolerance, 1e-4);
    for (const Figure& f : m_figures) {
        std::vector<PathPoint> poly;
        for (size_t i = 0; i < f.points.size(); ++i) {
            if (f.types[i] != PointType::Bezier || i + 2 >= f.points.size() || poly.empty()) {
                poly.push_back(f.points[i]);
                continue;
            }
            const PathPoint p0 = poly.back(), p1 = f.points[i], p2 = f.points[i + 1], p3 = f.points[i + 2];
            const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                               std::hypot(p3.x - p2.x, p3.y - p2.y);
            const int n =
                std::clamp(platform::SaturatingCast<int>(std::ceil(std::sqrt(len / tolerance))), 2, 1024);
            for (int k = 1; k <= n; ++k) {
                const double t = static_cast<double>(k) / n;
                const PathPoint a = PathLerp(p0, p1, t), b = PathLerp(p1, p2, t), c = PathLerp(p2, p3, t);
                poly.push_back(PathLerp(PathLerp(a, b, t), PathLerp(b, c, t), t));
            }
            i += 2;
        }
        out.push_back(std::move(poly));
    }
    return out;
}

bool GraphicsPath::IsVisible(double x, double y) const {
    bool inside = false;
    for (const auto& poly : Flatten(0.01)) {
        const size_t n = poly.size();
        for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
            const PathPoint a = poly[i], b = poly[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

std::string GraphicsPath::Describe() const {
    std::string s;
    for (const Figure& f : m_figures) {
        for (size_t i = 0; i < f.points.size(); ++i) {
            if (!s.empty())
                s += ' ';
            switch (f.types[i]) {
            case PointType::Start:
                s += "M " + PathPointText(f.points[i]);
                break;
            case PointType::Line:
                s += "L " + PathPointText(f.points[i]);
                break;
            case PointType::Bezier:
                s += "C " + PathPointText(f.points[i]);
                for (int k = 1; k < 3 && i + 1 < f.points.size(); ++k)
                    s += " " + PathPointText(f.points[++i]);
                break;
            }
        }
        if (f.closed)
            s += " Z";
    }
    return s;
}

PathBrush PathBrush::Solid(COLORREF color, uint8_t alpha) {
    PathBrush b;
    b.kind = Kind::Solid;
    b.color = color;
    b.alpha = alpha;
    return b;
}

PathBrush PathBrush::Texture(int width, int height, std::vector<uint32_t> pixels, double offsetX,
                             double offsetY) {
    PathBrush b;
    b.kind = Kind::Texture;
    if (width > 0 && height > 0 &&
        pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
        b.tileWidth = width;
        b.tileHeight = height;
        b.tile = std::move(pixels);
    }
    b.offsetX = offsetX;
    b.offsetY = offsetY;
    return b;
}

PathBrush PathBrush::Gradient(PathPoint from, COLORREF color1, PathPoint to, COLORREF color2) {
    PathBrush b;
    b.kind = Kind::LinearGradient;
    b.from = from;
    b.to = to;
    b.color = color1;
    b.color2 = color2;
    return b;
}

std::string PathBrush::Describe() const {
    switch (kind) {
    case Kind::Solid:
        return "solid(" + PathColorText(color) + ",a" + std::to_string(alpha) + ")";
    case Kind::Texture:
        return "texture(" + std::to_string(tileWidth) + "x" + std::to_string(tileHeight) + ",@" +
               PathNumberText(offsetX) + "," + PathNumberText(offsetY) + ")";
    case Kind::LinearGradient:
        return "gradient(" + PathPointText(from) + "," + PathColorText(color) + "," + PathPointText(to) +
               "," + PathColorText(color2) + ")";
    }
    return "brush(?)";
}

std::string DescribePathPen(const PathPen& pen) {
    std::string s = "pen(" + PathNumberText(pen.width) + "," + PathColorText(pen.color) + ",a" +
                    std::to_string(pen.alpha);
    if (!pen.dashes.empty()) {
        s += ",dash(";
        for (size_t i = 0; i < pen.dashes.size(); ++i)
            s += (i ? " " : "") + PathNumberText(pen.dashes[i]);
        s += ")";
    }
    return s + ")";
}
