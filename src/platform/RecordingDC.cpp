#include "platform/RecordingDC.h"

#include <cstdio>

#include "platform/FontEngine.h"
#include "platform/GraphicsPath.h"

RecordingDC::RecordingDC() = default;

std::vector<std::string> RecordingDC::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : m_calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

std::string RecordingDC::ColorText(COLORREF color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return buf;
}

std::string RecordingDC::PenText() const {
    CPen* pen = GetCurrentPen();
    LOGPEN lp;
    if (!pen || !pen->GetLogPen(&lp))
        return "pen(none)";
    return "pen(" + std::to_string(lp.lopnStyle) + "," + std::to_string(lp.lopnWidth.x) + "," +
           ColorText(lp.lopnColor) + ")";
}

std::string RecordingDC::BrushText() const {
    CBrush* brush = GetCurrentBrush();
    LOGBRUSH lb;
    if (!brush || !brush->GetLogBrush(&lb))
        return "brush(none)";
    if (lb.lbStyle == BS_NULL)
        return "brush(null)";
    return "brush(" + ColorText(lb.lbColor) + ")";
}

std::string RecordingDC::FontText() const {
    auto fi = CurrentFontInstance();
    const LOGFONTW& lf = fi->logFont;
    std::string face = CString(lf.lfFaceName).ToUtf8();
    return "font(" + face + "," + std::to_string(lf.lfHeight) + "," + std::to_string(lf.lfWeight) + "," +
           std::to_string(lf.lfItalic) + "," + std::to_string(lf.lfEscapement) + ")";
}

namespace {
std::string Pt(LONG x, LONG y) {
    return std::to_string(x) + "," + std::to_string(y);
}
std::string Points(const CPoint* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += Pt(p[i].x, p[i].y);
    }
    return s;
}
std::string Box(LONG l, LONG t, LONG r, LONG b) {
    return Pt(l, t) + "," + Pt(r, b);
}
} // namespace

CPoint RecordingDC::MoveTo(int x, int y) {
    Add("MoveTo " + Pt(x, y));
    return CDC::MoveTo(x, y);
}

BOOL RecordingDC::LineTo(int x, int y) {
    Add("LineTo " + Pt(x, y) + " " + PenText());
    return CDC::LineTo(x, y);
}

BOOL RecordingDC::Polyline(const CPoint* points, int count) {
    if (points && count > 0)
        Add("Polyline " + Points(points, count) + " " + PenText());
    return CDC::Polyline(points, count);
}

BOOL RecordingDC::Polygon(const CPoint* points, int count) {
    if (points && count > 0)
        Add("Polygon " + Points(points, count) + " " + PenText() + " " + BrushText());
    return CDC::Polygon(points, count);
}

BOOL RecordingDC::Rectangle(int left, int top, int right, int bottom) {
    Add("Rectangle " + Box(left, top, right, bottom) + " " + PenText() + " " + BrushText());
    return CDC::Rectangle(left, top, right, bottom);
}

BOOL RecordingDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    Add("RoundRect " + Box(left, top, right, bottom) + "," + Pt(cornerWidth, cornerHeight) + " " + PenText() +
        " " + BrushText());
    return CDC::RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
}

BOOL RecordingDC::Ellipse(int left, int top, int right, int bottom) {
    Add("Ellipse " + Box(left, top, right, bottom) + " " + PenText() + " " + BrushText());
    return CDC::Ellipse(left, top, right, bottom);
}

void RecordingDC::FillRect(const CRect& rect, CBrush* brush) {
    LOGBRUSH lb;
    std::string b = (brush && brush->GetLogBrush(&lb))
                        ? (lb.lbStyle == BS_NULL ? "null" : ColorText(lb.lbColor))
                        : "none";
    Add("FillRect " + Box(rect.left, rect.top, rect.right, rect.bottom) + " brush(" + b + ")");
    CDC::FillRect(rect, brush);
}

BOOL RecordingDC::TextOut(int x, int y, const char16_t* text, int count) {
    std::string t = (text && count > 0) ? CString(text, count).ToUtf8() : std::string();
    Add("TextOut " + Pt(x, y) + " \"" + t + "\" " + FontText() + " color(" + ColorText(GetTextColor()) +
        ") align(" + std::to_string(GetTextAlign()) + ") bk(" + std::to_string(GetBkMode()) + ")");
    return CDC::TextOut(x, y, text, count);
}

BOOL RecordingDC::DrawPixels(const CRect& dest, int width, int height, const uint32_t* argb, int stride,
                             const CRect* clip, bool smooth) {
    std::string c = clip ? " clip(" + Box(clip->left, clip->top, clip->right, clip->bottom) + ")" : "";
    Add("DrawPixels " + Box(dest.left, dest.top, dest.right, dest.bottom) + " " + std::to_string(width) +
        "x" + std::to_string(height) + c + (smooth ? " smooth" : ""));
    return CDC::DrawPixels(dest, width, height, argb, stride, clip, smooth);
}

BOOL RecordingDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    Add("Pie " + Box(left, top, right, bottom) + "," + Box(x1, y1, x2, y2) + " " + PenText() + " " +
        BrushText());
    return CDC::Pie(left, top, right, bottom, x1, y1, x2, y2);
}

BOOL RecordingDC::FillPath(const GraphicsPath& path, const PathBrush& brush, bool antialias) {
    Add("FillPath " + path.Describe() + " " + brush.Describe() + (antialias ? " aa" : " aliased"));
    return CDC::FillPath(path, brush, antialias);
}

BOOL RecordingDC::StrokePath(const GraphicsPath& path, const PathPen& pen, bool antialias) {
    Add("StrokePath " + path.Describe() + " " + DescribePathPen(pen) + (antialias ? " aa" : " aliased"));
    return CDC::StrokePath(path, pen, antialias);
}
