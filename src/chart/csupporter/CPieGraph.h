#pragma once
// Pies (type 6). A chart bound to one series draws one pie whose slices are
// the categories; a chart bound to several series draws a grid of pies, one
// per category, whose slices are the series. Slices start at 12 o'clock and
// run clockwise.
//
// Every draw lays the pies out anew and records, per slice, the rectangle of
// its ellipse and its two angles; hit tests and tooltips read these records,
// so they answer for the last drawing.

#include <optional>
#include <vector>

#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartShapes.h"
#include "platform/CString.h"
#include "platform/GdiTypes.h"

class CPieGraph : public CGraph {
public:
    // The rectangle of one slice's ellipse (unscaled chart coordinates, moved
    // when the slice explodes) and its angles (degrees from 12 o'clock,
    // clockwise). A slice whose start equals its end is empty.
    struct SliceRecord {
        RectD rect;
        AngleRange angles;
    };

    // The grid of the several-pie layout for n pies in a W x H plot. False
    // (columns and rows 0) when there is nothing to lay out: no pies, or a
    // plot without width or height.
    static bool ComputePieGrid(int n, int W, int H, int& columns, int& rows);

    using CGraph::CGraph;
    CPieGraph(const CPieGraph& other) = default;
    ~CPieGraph() override;

    const char* GetKindName() const override { return "CPieGraph"; }

    std::unique_ptr<CGraph> Clone() const override;
    void Draw(CDC* dc, int x, int y, double scale) override;
    GraphHit HitTest(POINT point, double scale) override;
    void GetToolTipText(CString& text, POINT point, double scale) override;

    // Records of the last draw, index category x series count + series.
    const std::vector<SliceRecord>& GetSliceRecords() const { return m_slices; }
    const std::vector<CString>& GetToolTipTexts() const { return m_tooltips; }
    std::unique_ptr<AngleRange> GetSliceAngles(int category, int series) const;
    std::unique_ptr<RectD> GetSliceRect(int category, int series) const;
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetMarginX() const { return m_marginX; }
    int GetMarginY() const { return m_marginY; }

protected:
    // What a graph drawn on the pie layout (the doughnut) changes: the square
    // an exploding pie's slices shrink to inside its full square, the square
    // its value labels go around, and the shape of one slice.
    virtual RectD ExplodingSquare(const RectD& full, bool grid) const;
    virtual RectD LabelSquare(const RectD& full, const RectD& drawn, bool grid) const;
    virtual void DrawSliceShape(CDC* dc, const SliceRecord& record, int sliceIndex, int dimension, int depth,
                                int ox, int oy, double scale);
    // full shrunk about its centre by the share f of its width and height.
    static RectD ShrinkSquare(const RectD& full, double f);

private:
    struct DrawContext;

    void SetSliceAngles(int category, int series, double start, double end);
    void SetSliceRectValues(int category, int series, double x, double y, double w, double h);
    void SetSliceRect(int category, int series, const RectD& rect);
    SliceRecord* RecordAt(int category, int series);

    void DrawOnePie(DrawContext& context);
    void DrawPieGrid(DrawContext& context);
    // Lays out the slices of one pie (category c in the grid, or all the
    // categories of series 0) in the full square, filling records and tooltips.
    void LayOutSlices(DrawContext& context, int category, const RectD& full);
    void DrawSlicesInPainterOrder(DrawContext& context, int category);
    void DrawSlice(DrawContext& context, const SliceRecord& record, int sliceIndex, COLORREF colour);
    COLORREF SliceColour(int category);
    // The slice under a point in scaled chart coordinates: {series, category}.
    GraphHit FindSlice(POINT point, double scale);

    std::vector<SliceRecord> m_slices;
    std::vector<CString> m_tooltips;
    int m_columns = 1;
    int m_rows = 1;
    int m_marginX = 0;
    int m_marginY = 0;
    // The chart's plot rectangle as the last draw took it; a copy starts
    // without one and takes the chart's on its first hit test.
    struct PlotReference {
        std::optional<CRect> rect;
        PlotReference() = default;
        PlotReference(const PlotReference&) {}
        PlotReference& operator=(const PlotReference&) = delete;
    };
    PlotReference m_plotReference;
};
