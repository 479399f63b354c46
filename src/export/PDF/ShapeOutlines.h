#pragma once
// Curved and closed shapes as outlines: a shape yields itself segment by
// segment (move, line, cubic Bezier, close) and a PDF page device turns each
// segment into a path operator. Walk an outline once:
//
//   for (; !outline.IsDone(); outline.Next())
//       switch (outline.CurrentSegment(coords)) ...
//
// Two families share the protocol. The ZelShape outlines are built in device
// space (y down) by the page device over the document library, which flips
// every point afterwards; the PDFShape outlines are built straight in page
// space (y up) by the libHaru page device. Arcs and ellipses compute the
// same segments in both families; only the space their callers use
// differs, so angles run clockwise on the page for the first family and
// counter-clockwise for the second.
//
// Outlines are short-lived local objects: they are never deleted through
// the base class, which therefore has no virtual destructor.

#include <vector>

#include "platform/GdiTypes.h"

// Segment types.
enum : int {
    SEG_MOVETO = 0,  // one point
    SEG_LINETO = 1,  // one point
    SEG_QUADTO = 2,  // two points (no outline here makes one)
    SEG_CUBICTO = 3, // two control points and the end point
    SEG_CLOSE = 4,   // no point
};

// The kinds of arc: open, closed by a chord, closed through the centre.
enum : int { ARC_OPEN = 0, ARC_CHORD = 1, ARC_PIE = 2 };

class ShapeOutline {
public:
    // Writes up to three points (x, y) into coords and returns the segment
    // type; -1 when no segment is left.
    virtual int CurrentSegment(double coords[6]) const;
    virtual bool IsDone() const;
    void Next() { ++m_index; }
    int GetIndex() const { return m_index; }

protected:
    ShapeOutline() = default;
    ~ShapeOutline() = default;
    ShapeOutline(const ShapeOutline&) = default;
    ShapeOutline& operator=(const ShapeOutline&) = default;

    int m_index = 0;
};

class ZelShape : public ShapeOutline {
protected:
    ZelShape() = default;
};

class PDFShape : public ShapeOutline {
protected:
    PDFShape() = default;
};

// The circle constant of four-curve ellipses, 0.5522847498...
double ShapeKappa();

namespace shape_detail {

// The arc of both families.
struct ArcGeometry {
    ArcGeometry(double x, double y, double w, double h, double start, double extent, int arcType);
    int Segment(int index, double coords[6]) const;
    bool Done(int index) const { return index > arcCount + lineCount; }

    double rx, ry, cx, cy;
    double startRadians;
    double extent;
    int arcCount;  // cubic segments
    int lineCount; // segments after the curves: 0 open, 1 chord, 2 pie
};

// The ellipse of both families, as four cubics around the box.
struct EllipseGeometry {
    EllipseGeometry(double x, double y, double w, double h);
    int Segment(int index, double coords[6]) const;
    bool Done(int index) const { return empty || index > 5; }

    double x, y, w, h;
    bool empty;
    double table[4][6]; // per row: P1, P2, P3 in the unit square
};

} // namespace shape_detail

class ZelRectangle final : public ZelShape {
public:
    ZelRectangle(double x, double y, double w, double h) : m_x(x), m_y(y), m_w(w), m_h(h) {}
    int CurrentSegment(double coords[6]) const override;
    bool IsDone() const override { return m_index > 5; }

private:
    double m_x, m_y, m_w, m_h;
};

// Keeps copies of the points; the outline closes after the last one.
class ZelPolygon final : public ZelShape {
public:
    ZelPolygon(const POINT* points, int count);
    // After the last point it keeps answering SEG_CLOSE.
    int CurrentSegment(double coords[6]) const override;
    bool IsDone() const override { return m_index > static_cast<int>(m_xs.size()); }

private:
    std::vector<int> m_xs, m_ys;
};

class ZelArc final : public ZelShape {
public:
    // The arc of the ellipse inscribed in (x, y, w, h) from `start` degrees
    // over `extent` degrees (negative: the other way round). A negative width
    // or height gives no segment at all.
    ZelArc(double x, double y, double w, double h, double start, double extent, int arcType)
        : m_arc(x, y, w, h, start, extent, arcType) {}
    int CurrentSegment(double coords[6]) const override { return m_arc.Segment(m_index, coords); }
    bool IsDone() const override { return m_arc.Done(m_index); }

private:
    shape_detail::ArcGeometry m_arc;
};

class ZelEllipse final : public ZelShape {
public:
    ZelEllipse(double x, double y, double w, double h) : m_ellipse(x, y, w, h) {}
    int CurrentSegment(double coords[6]) const override { return m_ellipse.Segment(m_index, coords); }
    bool IsDone() const override { return m_ellipse.Done(m_index); }

private:
    shape_detail::EllipseGeometry m_ellipse;
};

// The corner ellipse is aw x ah, used as given (not limited to the box). The
// outline ends where it started, without a SEG_CLOSE.
class ZelRoundRectangle final : public ZelShape {
public:
    ZelRoundRectangle(double x, double y, double w, double h, double aw, double ah)
        : m_x(x), m_y(y), m_w(w), m_h(h), m_aw(aw), m_ah(ah) {}
    int CurrentSegment(double coords[6]) const override;
    bool IsDone() const override { return m_w < 0 || m_h < 0 || m_index >= 9; }

private:
    double m_x, m_y, m_w, m_h, m_aw, m_ah;
};

class PDFArc final : public PDFShape {
public:
    PDFArc(double x, double y, double w, double h, double start, double extent, int arcType)
        : m_arc(x, y, w, h, start, extent, arcType) {}
    int CurrentSegment(double coords[6]) const override { return m_arc.Segment(m_index, coords); }
    bool IsDone() const override { return m_arc.Done(m_index); }

private:
    shape_detail::ArcGeometry m_arc;
};

class PDFEllipse final : public PDFShape {
public:
    PDFEllipse(double x, double y, double w, double h) : m_ellipse(x, y, w, h) {}
    int CurrentSegment(double coords[6]) const override { return m_ellipse.Segment(m_index, coords); }
    bool IsDone() const override { return m_ellipse.Done(m_index); }

private:
    shape_detail::EllipseGeometry m_ellipse;
};
