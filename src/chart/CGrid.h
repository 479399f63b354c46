#pragma once
// The grid of a chart's plot area: which line sets are shown, their line,
// and the plot background. The axes record where the lines lie while the
// chart draws.

#include <array>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CChart;
class CDC;

// One recorded horizontal grid entry: the left end of a line (x, y), the
// other end of a wall segment (x2, y2), or a closed polygon (radar rings).
struct CGridInfoH {
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    std::vector<int> polygonx;
    std::vector<int> polygony;
    int polygoncount = 0;
};

// One recorded vertical grid entry: the top end of a line.
struct CGridInfoV {
    int x = 0;
    int y = 0;
};

class CGrid : public CObject {
public:
    CGrid(int verticalvisible_, int horizontalvisible_, int ismajor_, int gridthickness_, COLORREF gridcolor_,
          int gridstyle_, int gridoutline_);
    // Copies every setting; the recorded lines start empty.
    CGrid(const CGrid& other);
    CGrid& operator=(const CGrid&) = delete;
    ~CGrid() override = default;

    const char* GetKindName() const override { return "CGrid"; }

    int GetVerticalVisible() const { return verticalvisible; }
    int GetHorizontalVisible() const { return horizontalvisible; }
    int GetIsMajor() const { return ismajor; }
    int GetGridOutline() const { return gridoutline; }
    int GetGridThickness() const { return gridthickness; }
    COLORREF GetGridColor() const { return gridcolor; }
    int GetGridStyle() const { return gridstyle; }
    int GetTransparent() const { return transparent; }
    void SetTransparent(int value) { transparent = value; }
    COLORREF GetBackground() const { return background; }
    void SetBackground(COLORREF value) { background = value; }
    // Without an outline.
    CGrid(int verticalvisible_, int horizontalvisible_, int ismajor_, int gridthickness_, COLORREF gridcolor_,
          int gridstyle_);
    // Major lines only, thin, black, solid.
    CGrid(int verticalvisible_, int horizontalvisible_);

    // --- Recording, by the axes while the chart draws ----------------------
    // Recording past the size of the last reset, or into a list that was
    // never reset, is CInvalidArgException; the minor operations do nothing
    // while the minor list is absent (a major-only grid).

    // The plot rectangle the lines belong to; empties the three line counts.
    void SetPlotArea(int width, int height, int left, int top);
    // Major, first wall and second wall lists with n empty entries each.
    void ResetMajorLines(int n);
    void ResetMinorLines(int n);
    void ResetVerticalLines(int n);
    void AddMajorLine(int x, int y);
    void AddMinorLine(int x, int y);
    void AddMajorPolygon(const int* xs, const int* ys, int n);
    void AddMinorPolygon(const int* xs, const int* ys, int n);
    void AddVerticalLine(int x, int y);
    void AddFirstWallSegment(int x1, int y1, int x2, int y2);
    void AddSecondWallSegment(int x1, int y1, int x2, int y2);

    // The filled entries.
    const std::vector<CGridInfoH>& GetMajorLines() const { return majorlines; }
    const std::vector<CGridInfoH>* GetMinorLines() const { return minorlines.get(); }
    const std::vector<CGridInfoV>& GetVerticalLines() const { return verticallines; }
    const std::vector<CGridInfoH>& GetFirstWallLines() const { return firstwalllines; }
    const std::vector<CGridInfoH>& GetSecondWallLines() const { return secondwalllines; }
    int GetMajorCount() const { return majorcount; }
    int GetMinorCount() const { return minorcount; }
    int GetVerticalCount() const { return verticalcount; }
    int GetFirstWallCount() const { return firstwallcount; }
    int GetSecondWallCount() const { return secondwallcount; }
    int GetPlotLeft() const { return plotleft; }
    int GetPlotTop() const { return plottop; }
    int GetPlotWidth() const { return plotwidth; }
    int GetPlotHeight() const { return plotheight; }

    // --- Drawing -----------------------------------------------------------
    // The flat plot background and the recorded lines.
    void Draw2D(CDC* dc, int ox, int oy, double scale, int graphtype, int subtype);
    // Three walls of a chart with depth and the recorded lines on them.
    void Draw3D(CDC* dc, int ox, int oy, double scale, int depth, int graphtype);

private:
    int verticalvisible = 0;
    int horizontalvisible = 0;
    int ismajor = 0;
    int gridoutline = 0;
    int gridthickness = 0;
    COLORREF gridcolor = 0;
    int gridstyle = 0;
    int transparent = 0;
    COLORREF background = 0;

    std::vector<CGridInfoH> majorlines;
    std::vector<CGridInfoH> firstwalllines;
    std::vector<CGridInfoH> secondwalllines;
    std::unique_ptr<std::vector<CGridInfoH>> minorlines;
    std::vector<CGridInfoV> verticallines;
    int firstwallcount = 0;
    int secondwallcount = 0;
    int plotleft = 0;
    int plottop = 0;
    int plotwidth = 0;
    int plotheight = 0;
    int majorcount = 0;
    int minorcount = 0;
    int verticalcount = 0;
};
