#include "output/CellBorders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "output/WriterDeviceContexts.h"
#include "platform/CheckedCast.h"
#include "supporter/Rounding.h"

namespace {

// A line longer than this many pattern pieces is beyond any page; the bound
// keeps a hostile coordinate from turning one line into hours of polygons.
constexpr long kMaxPieces = 200000;

PDFCDC* AsPdf(CDC* dc) {
    return dynamic_cast<PDFCDC*>(dc);
}
PDFCDC2* AsPdf2(CDC* dc) {
    return dynamic_cast<PDFCDC2*>(dc);
}

COLORREF PenColor(CPen* pen) {
    LOGPEN lp;
    if (pen && pen->GetLogPen(&lp))
        return lp.lopnColor;
    return 0;
}

// Selects a brush (or pen) the way the device takes it and puts the
// previous one back when it ends.
class ScopedBrush {
public:
    ScopedBrush(CDC* dc, COLORREF color) : m_dc(dc), m_brush(color) {
        if (PDFCDC* pdf = AsPdf(dc))
            m_old = pdf->SelectBrush(&m_brush);
        else
            m_old = dc->SelectObject(&m_brush);
    }
    ~ScopedBrush() {
        if (!m_old)
            return;
        if (PDFCDC* pdf = AsPdf(m_dc))
            pdf->SelectBrush(m_old);
        else
            m_dc->SelectObject(m_old);
    }

private:
    CDC* m_dc;
    CBrush m_brush;
    CBrush* m_old = nullptr;
};

class ScopedPen {
public:
    ScopedPen(CDC* dc, COLORREF color) : m_dc(dc), m_pen(PS_SOLID, 1, color) {
        if (PDFCDC* pdf = AsPdf(dc))
            m_old = pdf->SelectPen(&m_pen);
        else
            m_old = dc->SelectObject(&m_pen);
    }
    ~ScopedPen() {
        if (!m_old)
            return;
        if (PDFCDC* pdf = AsPdf(m_dc))
            pdf->SelectPen(m_old);
        else
            m_dc->SelectObject(m_old);
    }

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old = nullptr;
};

// One thick line cut into pattern pieces along its major axis.
struct ThickLine {
    CDC* dc;
    bool firstPdf;
    int X1, Y1, X2, Y2;
    int dx, dy, sx, sy;
    int w, b;
    bool majorX;

    void Piece(double p, double q) const {
        int tp = TruncUnit(p), tq = TruncUnit(q);
        if (majorX) {
            int ya = TruncUnit(std::fabs(p - X1) * dy / dx * sy + Y1);
            int yb = TruncUnit(std::fabs(q - X1) * dy / dx * sy + Y1);
            DevicePolygon4(dc, tp, tq, tq, tp, ya, yb, yb + b, ya + b);
            if (firstPdf && (w % 2) == 1)
                DeviceDrawLine(dc, tp, ya + b, tq - sx, yb + b);
        } else {
            // A line of no length has dy = 0 too: it stays at its start.
            double k = dy ? static_cast<double>(dx) / dy : 0.0;
            int xa = TruncUnit(std::fabs(p - Y1) * k * sx + X1);
            int xb = TruncUnit(std::fabs(q - Y1) * k * sx + X1);
            DevicePolygon4(dc, xa, xa + b, xb + b, xb, tp, tp, tq, tq);
            if (firstPdf && (w % 2) == 1)
                DeviceDrawLine(dc, xa + b, tp, xb + b, tq - sy);
        }
    }

    void Draw(int lineType) const {
        const double S = majorX ? X1 : Y1;
        const double E = majorX ? X2 : Y2;
        const int d = majorX ? sx : sy;
        // How far p is from the end, in the direction of the line.
        auto left = [&](double p) { return d * (E - p); };
        long pieces = 0;
        switch (lineType) {
        case 0:
            if (majorX) {
                DevicePolygon4(dc, X1, X2, X2, X1, Y1, Y2, Y2 + b, Y1 + b);
                if (firstPdf && (w % 2) == 1)
                    DeviceDrawLine(dc, X1, Y1 + b, X2, Y2 + b);
            } else {
                DevicePolygon4(dc, X1, X1 + b, X2 + b, X2, Y1, Y1, Y2, Y2);
                if (firstPdf && (w % 2) == 1)
                    DeviceDrawLine(dc, X1 + b, Y1, X2 + b, Y2);
            }
            break;
        case 1: {
            for (double p = S; left(p) >= w && pieces < kMaxPieces; p += d * 3.0 * w, ++pieces)
                Piece(p, p + d * static_cast<double>(w));
            break;
        }
        case 2: {
            double p = S;
            for (; left(p) >= 2.0 * w && pieces < kMaxPieces; p += d * 4.0 * w, ++pieces)
                Piece(p, p + d * 2.0 * w);
            if (left(p) >= 0)
                Piece(p, E);
            break;
        }
        case 3: {
            double p = S;
            for (; left(p) >= 12.0 * w && pieces < kMaxPieces; p += d * 12.0 * w, ++pieces) {
                Piece(p, p + d * 5.0 * w);
                Piece(p + d * 8.0 * w, p + d * 9.0 * w);
            }
            if (left(p) >= 0) {
                if (left(p) <= 5.0 * w) {
                    Piece(p, E);
                } else {
                    Piece(p, p + d * 5.0 * w);
                    if (left(p + d * 8.0 * w) > 0)
                        Piece(p + d * 8.0 * w, E);
                }
            }
            break;
        }
        default:
            break;
        }
    }
};

} // namespace

int TruncUnit(double v) {
    return platform::SaturatingCast<int>(v);
}

int DeviceUnit(double v) {
    return TruncUnit(RoundDecimal(v, 5));
}

// ---------------------------------------------------------------------------
// Simple operations

void DeviceFillRect(CDC* dc, const CRect& rect, CBrush* brush) {
    if (!dc)
        return;
    if (PDFCDC* pdf = AsPdf(dc))
        pdf->FillRect(rect, brush);
    else if (brush)
        dc->FillRect(rect, brush);
}

void DeviceFillRect(CDC* dc, double x, double y, double width, double height, CBrush* brush) {
    int left = TruncUnit(x), top = TruncUnit(y);
    CRect r(left, top, left + DeviceUnit(x + width) - DeviceUnit(x),
            top + DeviceUnit(y + height) - DeviceUnit(y));
    DeviceFillRect(dc, r, brush);
}

void DeviceEllipseF(CDC* dc, double x, double y, double a, double b) {
    if (!dc)
        return;
    int left = TruncUnit(x), top = TruncUnit(y);
    int right = DeviceUnit(x + a) - DeviceUnit(x);
    int bottom = DeviceUnit(y + b) - DeviceUnit(y);
    if (PDFCDC* pdf = AsPdf(dc))
        pdf->Ellipse(left, top, right, bottom);
    else
        dc->Ellipse(left, top, right, bottom);
}

void DeviceFillRoundRectF(CDC* dc, double x, double y, double width, double height, double radius) {
    if (PDFCDC* pdf = AsPdf(dc))
        pdf->FillRoundRect(TruncUnit(x), TruncUnit(y), TruncUnit(x + width), TruncUnit(y + height),
                           TruncUnit(radius), TruncUnit(radius));
}

void DeviceDrawLine(CDC* dc, int x1, int y1, int x2, int y2) {
    if (!dc)
        return;
    if (PDFCDC* pdf = AsPdf(dc)) {
        pdf->MoveTo(x2, y2);
        pdf->LineTo(x1, y1);
    } else {
        dc->MoveTo(x2, y2);
        dc->LineTo(x1, y1);
    }
}

void DevicePolygon4(CDC* dc, int x0, int x1, int x2, int x3, int y0, int y1, int y2, int y3) {
    if (!dc)
        return;
    CPoint pts[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    if (PDFCDC* pdf = AsPdf(dc))
        pdf->Polygon(pts, 4);
    else
        dc->Polygon(pts, 4);
}

void DrawRoundRectF(CDC* dc, double x, double y, double width, double height, int lineStyle, int penWidth,
                    int radius) {
    if (!dc)
        return;
    int L = DeviceUnit(x), T = DeviceUnit(y), R = DeviceUnit(x + width), B = DeviceUnit(y + height);
    if (PDFCDC* pdf = AsPdf(dc)) {
        pdf->RoundRect(L, T, R, B, radius, radius, penWidth, lineStyle);
    } else {
        int corner = static_cast<int>(std::clamp<long long>(2LL * radius, INT_MIN, INT_MAX));
        dc->RoundRect(L, T, R, B, corner, corner);
    }
}

// ---------------------------------------------------------------------------
// Thick lines

void DrawThickLine(CDC* dc, double x1, double y1, double x2, double y2, int w, int lineType) {
    if (!dc)
        return;
    if (PDFCDC2* pdf2 = AsPdf2(dc)) {
        if (w == 0) {
            w = 1;
            lineType = -1;
        }
        if (w < 0) {
            w = w == INT_MIN ? INT_MAX : -w;
            std::swap(y1, y2);
        }
        pdf2->DrawStyledLine(x1, y1, x2, y2, w, lineType);
        return;
    }
    PDFCDC* pdf = AsPdf(dc);
    COLORREF color = PenColor(pdf ? pdf->GetCurrentPen() : dc->GetCurrentPen());
    ScopedBrush brush(dc, color);

    ThickLine line{};
    line.dc = dc;
    line.firstPdf = pdf != nullptr;
    line.X1 = DeviceUnit(x1);
    line.X2 = DeviceUnit(x2);
    line.Y1 = DeviceUnit(y1);
    line.Y2 = DeviceUnit(y2);
    if (w == 0) {
        w = 1;
        lineType = -1;
    }
    if (w < 0) {
        w = w == INT_MIN ? INT_MAX : -w;
        std::swap(line.Y1, line.Y2);
    }
    // Widths beyond any page are bounded so the pattern arithmetic stays in range.
    w = std::min(w, 1 << 20);
    line.w = w;
    line.dx =
        static_cast<int>(std::min<long long>(std::llabs(static_cast<long long>(line.X2) - line.X1), INT_MAX));
    line.dy =
        static_cast<int>(std::min<long long>(std::llabs(static_cast<long long>(line.Y2) - line.Y1), INT_MAX));
    line.sx = line.X1 < line.X2 ? 1 : -1;
    line.sy = line.Y1 < line.Y2 ? 1 : -1;
    if (pdf)
        line.b = w / 2;
    else
        line.b = (w % 2 == 0) ? w / 2 - 1 : w / 2;
    line.majorX = line.dx > line.dy;
    line.Draw(lineType);
}

void DrawThickRect(CDC* dc, double x, double y, double width, double height, int lineType, int w) {
    if (!dc)
        return;
    double X = RoundDecimal(x, 5), Y = RoundDecimal(y, 5), R = RoundDecimal(x + width, 5),
           B = RoundDecimal(y + height, 5);
    if (PDFCDC2* pdf2 = AsPdf2(dc)) {
        pdf2->DrawStyledRect(X, Y, width, height, w, lineType);
        return;
    }
    DrawThickLine(dc, X, Y, R, Y, w, lineType);
    DrawThickLine(dc, X, Y, X, B, w, lineType);
    int k = w / 2;
    double xr = (w % 2 != 0) ? R - k : R - k + 1;
    double yb = (w % 2 != 0) ? B - k : B - k + 1;
    DrawThickLine(dc, xr, Y, xr, B, w, lineType);
    DrawThickLine(dc, X, yb, R, yb, w, lineType);
}

// ---------------------------------------------------------------------------
// Line ends

void DrawLineCap(CDC* dc, int x, int y, int w, int cap, int endFlag, double angle, int capSize) {
    (void)endFlag;
    if (!dc || cap <= 0 || cap > 5 || !std::isfinite(angle))
        return;
    if (cap != 2)
        y += (w / 2) / 2;
    if (w < 0) {
        angle = -angle;
        w = w == INT_MIN ? INT_MAX : -w;
    }
    const double L = capSize;
    const int h = capSize / 2;
    const double rad = std::numbers::pi / 180.0;
    PDFCDC* pdf = AsPdf(dc);
    auto polygon = [&](CPoint* pts, int n) {
        if (pdf)
            pdf->Polygon(pts, n);
        else
            dc->Polygon(pts, n);
    };
    if (cap >= 1 && cap <= 3) {
        CPoint p1(x + TruncUnit(std::cos((angle - 30) * rad) * L),
                  y + TruncUnit(std::sin((angle - 30) * rad) * L));
        CPoint p2(x + TruncUnit(std::cos((angle + 30) * rad) * L),
                  y + TruncUnit(std::sin((angle + 30) * rad) * L));
        if (cap == 1) {
            CPoint pts[3] = {{x, y}, p1, p2};
            polygon(pts, 3);
        } else if (cap == 2) {
            DrawThickLine(dc, x, y, p1.x, p1.y, w, 0);
            DrawThickLine(dc, x, y, p2.x, p2.y, w, 0);
        } else {
            double m = L - capSize / 3;
            CPoint q(x + TruncUnit(std::cos(angle * rad) * m), y + TruncUnit(std::sin(angle * rad) * m));
            CPoint pts[4] = {{x, y}, p1, q, p2};
            polygon(pts, 4);
        }
    } else if (cap == 4) {
        if (angle == 0) {
            CPoint pts[4] = {{x - h, y}, {x, y - h}, {x + h, y}, {x, y + h}};
            polygon(pts, 4);
        } else {
            int c = TruncUnit(std::cos(angle * rad) * h), s = TruncUnit(std::sin(angle * rad) * h);
            CPoint pts[4] = {{x - c, y - s}, {x + s, y - c}, {x + c, y + s}, {x - s, y + c}};
            polygon(pts, 4);
        }
    } else {
        if (pdf)
            pdf->FillEllipse(x - h, y - h, x + h, y + h);
        else
            dc->Ellipse(x - h, y - h, x + h, y + h);
    }
}

void DrawLineWithCaps(CDC* dc, double x1, double y1, double x2, double y2, int w, int lineType, int startCap,
                      int endCap, int capSize) {
    if (!dc)
        return;
    if (startCap == 0 && endCap == 0) {
        DrawThickLine(dc, x1, y1, x2, y2, w, lineType);
        return;
    }
    int X1 = DeviceUnit(x1), X2 = DeviceUnit(x2), Y1 = DeviceUnit(y1), Y2 = DeviceUnit(y2);
    // The slope as the line item measures it; a vertical run of -1 is a
    // quarter turn rather than a division by zero.
    double num = x2 - x1 + 1, den = y2 - y1 + 1;
    double a;
    if (den != 0)
        a = std::atan(num / den) * 180.0 / std::numbers::pi;
    else
        a = num > 0 ? 90.0 : num < 0 ? -90.0 : 0.0;
    double startAngle = 90 - a;
    double endAngle = a == 0 ? -180.0 : -90 - a;
    if (w < 0)
        std::swap(Y1, Y2);
    if (startCap != 0)
        DrawLineCap(dc, X1, Y1, w, startCap, 0, startAngle, capSize);
    if (endCap != 0)
        DrawLineCap(dc, X2, Y2, w, endCap, 1, endAngle, capSize);
    auto arrow = [](int cap) { return cap == 1 || cap == 3; };
    if (y1 == y2) {
        if (startAngle == 0) {
            if (arrow(startCap))
                x1 += capSize / 3;
            if (arrow(endCap))
                x2 -= capSize / 3;
        }
        if (arrow(startCap))
            x1 += capSize / 2;
        if (arrow(endCap))
            x2 -= capSize / 2;
        DrawThickLine(dc, x1, y1, x2, y2, w, lineType);
        return;
    }
    // Any other line is shortened along its own direction, so that the
    // shaft ends under the arrow head instead of leaning toward it.
    double fromY = w < 0 ? y2 : y1, toY = w < 0 ? y1 : y2;
    const double dx = x2 - x1, dy = toY - fromY;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
        const double ux = dx / length, uy = dy / length;
        if (arrow(startCap)) {
            x1 += ux * (capSize / 2);
            fromY += uy * (capSize / 2);
        }
        if (arrow(endCap)) {
            x2 -= ux * (capSize / 2);
            toY -= uy * (capSize / 2);
        }
    }
    DrawThickLine(dc, x1, w < 0 ? toY : fromY, x2, w < 0 ? fromY : toY, w, lineType);
}

// ---------------------------------------------------------------------------
// Borders

namespace {

// The side a key names for the drawing; any other key draws as the top does.
BorderSide DrawnSideOf(const CString& key) {
    for (int side = 0; side < kBorderSideCount; ++side)
        if (key == BorderSideKey(static_cast<BorderSide>(side)))
            return static_cast<BorderSide>(side);
    return BorderSide::Top;
}

// One side's line from (x1, y1) to (x2, y2); the bottom and right sides and
// the diagonals' lower ends are drawn inside the cell.
void DrawSideLine(CDC* dc, double x1, double y1, double x2, double y2, double scale, BorderSide side,
                  const BorderLine& line) {
    if (line.type == -1)
        return;
    double t = line.thickness * scale;
    if (t < 1 && line.thickness != 0)
        t = 1;
    const bool isB = side == BorderSide::Bottom, isR = side == BorderSide::Right,
               isDU = side == BorderSide::DiagonalUp, isDD = side == BorderSide::DiagonalDown;

    if (PDFCDC2* pdf2 = AsPdf2(dc)) {
        if (t > 0) {
            pdf2->SetColor(line.color);
            double h = t * 0.5;
            if (isB)
                y1 = y2 = y1 - h + 0.5;
            if (isR)
                x1 = x2 = x1 - h + 0.5;
            pdf2->DrawStyledLine(x1, y1, x2, y2, TruncUnit(t), line.type);
        }
        return;
    }

    const int n = TruncUnit(t);
    const double off = ((n % 2 != 0) ? 1 : 0) + TruncUnit(t * 0.5) - 1;
    auto shift = [&]() {
        if (isB) {
            y1 -= off;
            y2 -= off;
        }
        if (isR) {
            x1 -= off;
            x2 -= off;
        }
        if (isDU)
            y1 -= off;
        if (isDD)
            y2 -= off;
    };

    if (ZelCDC* zel = dynamic_cast<ZelCDC*>(dc)) {
        shift();
        zel->AddHtmlLine(TruncUnit(x1), TruncUnit(y1), TruncUnit(x2), TruncUnit(y2), line.color);
        return;
    }

    const bool pdf = AsPdf(dc) != nullptr;
    ScopedBrush brush(dc, line.color);
    ScopedPen pen(dc, line.color);
    shift();
    if (pdf && isB && n % 2 == 0)
        x2 += 1;
    DrawThickLine(dc, x1, y1, x2, y2, n, line.type);
}

} // namespace

void DrawBorderSide(CDC* dc, double x1, double y1, double x2, double y2, double scale, const CString& side,
                    const IBorderLines* border, int unused) {
    (void)unused;
    if (!dc || !border)
        return;
    BorderLine line;
    if (border->FindBorderLine(side, line))
        DrawSideLine(dc, x1, y1, x2, y2, scale, DrawnSideOf(side), line);
}

void DrawCellBorders(CDC* dc, double x, double y, double width, double height, double scale,
                     const IBorderLines* border, int unused) {
    (void)unused;
    if (!dc || !border)
        return;
    double right = x + width, bottom = y + height;
    PDFCDC2* pdf2 = AsPdf2(dc);
    BorderSideLines sides;
    border->FindBorderSides(sides);
    const BorderLine *t = sides.Find(BorderSide::Top), *b = sides.Find(BorderSide::Bottom),
                     *l = sides.Find(BorderSide::Left), *r = sides.Find(BorderSide::Right);
    bool asRectangle = false;
    if (pdf2) {
        if (t && b && l && r && *b == *t && *l == *t && *r == *t) {
            asRectangle = true;
            if (t->type > -1) {
                pdf2->SetColor(t->color);
                pdf2->DrawStyledRect(x, y, width, height, t->thickness, t->type);
            }
        }
    } else {
        x = RoundDecimal(x, 5);
        y = RoundDecimal(y, 5);
        right = RoundDecimal(right, 5);
        bottom = RoundDecimal(bottom, 5);
    }
    auto draw = [&](double x1, double y1, double x2, double y2, BorderSide side) {
        if (const BorderLine* line = sides.Find(side))
            DrawSideLine(dc, x1, y1, x2, y2, scale, side, *line);
    };
    if (!asRectangle) {
        draw(x, y, right, y, BorderSide::Top);
        draw(x, bottom, right, bottom, BorderSide::Bottom);
        draw(x, y, x, bottom, BorderSide::Left);
        draw(right, y, right, bottom, BorderSide::Right);
    }
    draw(x, bottom, right, y, BorderSide::DiagonalUp);
    draw(x, y, right, bottom, BorderSide::DiagonalDown);
}
