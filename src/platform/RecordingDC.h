#pragma once
// A device context that writes down every drawing call it receives, with the
// pen, brush, font and colours in effect, and otherwise measures like the
// plain device context. Tests read the record to check what a drawing
// routine did without comparing pixels.
//
// One line per call, for example:
//   LineTo 10,20 pen(0,1,#FF0000)
//   Polygon 0,0 10,0 10,3 0,3 pen(0,1,#000000) brush(#000000)
//   Pie 0,0,10,10,10,5,0,5 pen(0,1,#000000) brush(#000000)
//   TextOut 5,7 "abc" font(NanumGothic,-12,400,0,0) color(#000000) align(24) bk(1)
// Colours are written #RRGGBB.

#include <string>
#include <vector>

#include "platform/CDC.h"

class RecordingDC : public CDC {
public:
    RecordingDC();

    const std::vector<std::string>& Calls() const { return m_calls; }
    // The calls whose line starts with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    void Clear() { m_calls.clear(); }

    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const CPoint* points, int count) override;
    BOOL Polygon(const CPoint* points, int count) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const CRect& rect, CBrush* brush) override;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override;
    BOOL DrawPixels(const CRect& dest, int width, int height, const uint32_t* argb, int stride,
                    const CRect* clip, bool smooth) override;
    // Paths are written with GraphicsPath::Describe, e.g.
    //   FillPath M 0,0 L 10,0 L 10,5 Z solid(#FF0000,a255) aa
    //   StrokePath M 0,0 L 10,0 pen(0.5,#000000,a255,dash(0.5 0.5)) aliased
    BOOL Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override;
    BOOL FillPath(const GraphicsPath& path, const PathBrush& brush, bool antialias) override;
    BOOL StrokePath(const GraphicsPath& path, const PathPen& pen, bool antialias) override;

    // Descriptions of the state the calls are written with.
    std::string PenText() const;
    std::string BrushText() const;
    std::string FontText() const;
    static std::string ColorText(COLORREF color);

private:
    void Add(std::string line) { m_calls.push_back(std::move(line)); }
    std::vector<std::string> m_calls;
};
