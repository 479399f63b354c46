#pragma once
// Contour (type 18): filled contour bands of the values over a triangulation
// of the points.

#include <utility>
#include <vector>

#include "chart/csupporter/CGraph.h"

class CContourGraph : public CGraph {
public:
    using CGraph::CGraph;
    // Copies the settings; levels and records start empty.
    CContourGraph(const CContourGraph& other);
    ~CContourGraph() override;

    const char* GetKindName() const override { return "CContourGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // fillcontour: kept and copied; the drawing always fills.
    int GetFillContour() const { return m_fillcontour; }
    void SetFillContour(int v) { m_fillcontour = v; }
    // contourlevel: the number of contour levels.
    int GetContourLevel() const { return m_contourlevel; }
    void SetContourLevel(int v) { m_contourlevel = v; }
    // The number of levels drawn (and listed by the legend): the stored
    // count, 10 when it is below 1 (the reader stores -1 when the definition
    // has none), and at most kMaxContourLevels.
    int GetLevelCount() const;
    // contourlinecolor: kept and copied.
    COLORREF GetContourLineColor() const { return m_contourlinecolor; }
    void SetContourLineColor(COLORREF v) { m_contourlinecolor = v; }
    // For the legend: the first cell's value (0 when it is empty), widened by
    // every non-empty value text of the prepared columns. False when the
    // graph holds no cell at all.
    bool GetValueRange(float& min, float& max) const;
    // The colour of a value between zMin (first entry of the colour map) and
    // zMax (last entry); the first entry when the range is empty.
    static COLORREF LevelColor(float value, float zMin, float zMax);
    static COLORREF GetLevelColor(float value, float zMin, float zMax) {
        return LevelColor(value, zMin, zMax);
    }
    // Entry k (0..63) of the 64-colour map that runs from dark blue through
    // cyan and yellow to dark red; black outside it.
    static COLORREF ColorMapEntry(int k);

    // More levels than pixels in any band would show nothing more; the cap
    // keeps a wild definition value from allocating without bound.
    static constexpr int kMaxContourLevels = 4096;

    // One corner of a drawn triangle: its pixel offsets from the plot's
    // left and top edges (ints held as doubles), its value and its band.
    struct Corner {
        double x = 0;
        double y = 0;
        double z = 0;
        int band = 0;
    };
    struct Triangle {
        Corner corner[3];
    };
    // A segment of an edge that lies in one band, from the lower-value end
    // toward the higher one.
    struct Piece {
        bool present = false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    using Polygon = std::vector<std::pair<double, double>>;

    // The levels of the last drawing: the upper bound of each band.
    const std::vector<float>& GetLevels() const { return m_levels; }
    float GetZMin() const { return m_zMin; }
    float GetZMax() const { return m_zMax; }
    float GetStep() const { return m_step; }
    // Sets the levels for a value range as a drawing does.
    void SetLevelRange(float zMin, float zMax);
    // The first band whose level is at or above v; 0 when v is above all.
    int LevelIndex(float v) const;
    // The pieces of the edge P1-P2, stored at their band's index in
    // pieces[band - firstBand] (pieces outside the vector are dropped).
    void EdgeBands(std::vector<Piece>& pieces, int firstBand, const Corner& p1, const Corner& p2) const;
    // The polygon of each band from the lowest to the highest corner band
    // of the triangle, in drawing order (before the truncation to whole
    // pixels); a polygon of two points or fewer is not drawn.
    std::vector<std::pair<int, Polygon>> BandPolygons(const Triangle& t) const;
    // The real triangles of the last drawing, in drawing order.
    const std::vector<Triangle>& GetDrawnTriangles() const { return m_drawn; }

private:
    void DrawContourTriangle(CDC* dc, int ox, int oy, double scale, const Triangle& t) const;
    void FillBand(CDC* dc, int band, const int* xs, const int* ys, int n, int ox, int oy, double scale) const;

    std::vector<float> m_levels;
    float m_zMin = 0;
    float m_zMax = 0;
    float m_step = 0;
    std::vector<Triangle> m_drawn;
    int m_fillcontour = 1;
    int m_contourlevel = 10;
    COLORREF m_contourlinecolor = 0;
};
