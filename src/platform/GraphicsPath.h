#pragma once
// Anti-aliased drawing in the manner of GDI+: paths of lines, arcs and
// Bézier curves, pens with dash patterns and brushes of a solid colour, a
// tiled picture or a linear gradient. A device context fills and strokes
// them (CDC::FillPath, CDC::StrokePath); this header holds only the data, so
// that code outside the platform layer builds paths without a toolkit.
//
// Coordinates are device units in doubles with the pixel centres on whole
// numbers: the pixel (3, 4) covers 2.5 .. 3.5 and 3.5 .. 4.5.
//
// Arc angles are GDI+'s: degrees clockwise from the positive x axis (y grows
// downwards), measured as the direction of the ray from the ellipse's centre.
// On a squashed ellipse that is not the parametric angle; AddArc converts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct PathPoint {
    double x = 0;
    double y = 0;
};

class GraphicsPath {
public:
    // How a point of a figure joins the previous one.
    enum class PointType : uint8_t { Start = 0, Line = 1, Bezier = 3 };
    struct Figure {
        std::vector<PathPoint> points;
        std::vector<PointType> types; // Bezier points come in threes: two controls and the end
        bool closed = false;
    };

    // Lines, arcs, curves and Béziers join the open figure with a straight
    // line from its last point, as GDI+ builds them; StartFigure makes the
    // next one begin a figure of its own.
    void StartFigure();
    void CloseFigure();
    void AddLine(double x1, double y1, double x2, double y2);
    void AddLines(const PathPoint* points, int count);
    void AddBezier(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3);
    // The arc of the ellipse in (x, y, width, height) from the ray angle
    // start over sweep degrees (negative: anticlockwise); a sweep beyond a
    // full turn is one full turn.
    void AddArc(double x, double y, double width, double height, double startAngle, double sweepAngle);
    // The cardinal spline through the points: the Bézier from P(i) to P(i+1)
    // has the controls P(i) + t/3 (P(i+1) - P(i-1)) and P(i+1) - t/3 (P(i+2) - P(i)),
    // the ends repeating the first and last point.
    void AddCurve(const PathPoint* points, int count, double tension);
    // Closed figures of their own.
    void AddEllipse(double x, double y, double width, double height);
    void AddRectangle(double x, double y, double width, double height);
    void AddPolygon(const PathPoint* points, int count);
    void AddPie(double x, double y, double width, double height, double startAngle, double sweepAngle);
    // The other path's figures; with connect, its first figure continues the
    // open figure of this path.
    void AddPath(const GraphicsPath& other, bool connect);

    const std::vector<Figure>& Figures() const { return m_figures; }
    bool IsEmpty() const;
    // The last point added; false for an empty path.
    bool GetLastPoint(PathPoint* point) const;
    // The first point of the path; false for an empty path.
    bool GetFirstPoint(PathPoint* point) const;
    // Whether the point lies inside under the alternate (even-odd) fill
    // rule, every figure taken as closed and curves flattened finely.
    bool IsVisible(double x, double y) const;
    // The figures as straight segments (curves cut into short lines).
    std::vector<std::vector<PathPoint>> Flatten(double tolerance = 0.05) const;
    // "M x,y L x,y C x,y x,y x,y Z ..." with at most two decimals, for
    // records and tests.
    std::string Describe() const;

private:
    Figure& OpenFigure(PathPoint first);
    std::vector<Figure> m_figures;
    bool m_startNew = true;
};

// A pen of GDI+'s: a width in device units, flat caps, mitred joins and a
// dash pattern whose entries count pen widths (empty: solid).
struct PathPen {
    COLORREF color = 0;
    uint8_t alpha = 255;
    double width = 1;
    std::vector<double> dashes;
};

// A brush: a solid colour with alpha, a picture tiled from (offsetX, offsetY),
// or a linear gradient between two points repeated beyond them.
struct PathBrush {
    enum class Kind : uint8_t { Solid, Texture, LinearGradient };
    Kind kind = Kind::Solid;
    COLORREF color = 0;
    uint8_t alpha = 255;
    // Texture: width x height pixels 0xAARRGGBB, rows top to bottom.
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<uint32_t> tile;
    double offsetX = 0;
    double offsetY = 0;
    // Gradient: from `from` in color/alpha to `to` in color2/alpha2.
    PathPoint from;
    PathPoint to;
    COLORREF color2 = 0;
    uint8_t alpha2 = 255;

    static PathBrush Solid(COLORREF color, uint8_t alpha = 255);
    static PathBrush Texture(int width, int height, std::vector<uint32_t> pixels, double offsetX = 0,
                             double offsetY = 0);
    static PathBrush Gradient(PathPoint from, COLORREF color1, PathPoint to, COLORREF color2);
    // For records: "solid(#RRGGBB,a255)", "texture(5x5,@0,0)", "gradient(0,0,#..,10,0,#..)".
    std::string Describe() const;
};

// For records: "pen(1.5,#RRGGBB,a255)" with ",dash(w w ...)" when dashed.
std::string DescribePathPen(const PathPen& pen);
