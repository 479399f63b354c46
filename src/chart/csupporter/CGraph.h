#pragma once
// One graph of a chart: its drawing settings and its own prepared copy of the
// chart's data table. The chart owns its graphs (the major graph first, the
// minor graphs after it); a graph keeps only a non-owning pointer back to it.
// The twenty graph classes derive from this one and differ in their drawing,
// hit testing and tooltips, and in a few settings of their own.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Collections.h"
#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

class CChart;
class CDC;

// Entries of a chart's series colour table and of a graph's colour tables.
constexpr int kGraphColorCount = 30;

using GraphColorTable = std::array<COLORREF, kGraphColorCount>;
// Value columns: one text array per (series, series group), index
// series + group x series count, one value text per category.
using GraphValueTable = std::vector<CStringArray>;
// {series index, category index} of the item under a point; {-1, -1} for none.
using GraphHit = std::pair<int, int>;

class CGraph : public CObject {
public:
    // From definition values; every other setting takes its default.
    CGraph(int type, int subtype, int bargap, int bargroupgap, int linethickness, int linestyle,
           int pointsize, int pointstyle, int filltype, int division, int seriesgap, CChart* chart);
    // bargap 20, bargroupgap 0, linethickness 1, linestyle 0, pointsize 4,
    // pointstyle 2, filltype 1, division 0, seriesgap 1.
    CGraph(int type, int subtype, CChart* chart);
    CGraph(int type, CChart* chart);
    // Copies every setting, count and prepared column; the empty counts are
    // left out (the copy has none until it is prepared again).
    CGraph(const CGraph& other) = default;
    CGraph& operator=(const CGraph&) = delete;
    ~CGraph() override = default;

    const char* GetKindName() const override { return "CGraph"; }

    // A new graph of the same class, equal setting by setting; the caller owns it.
    virtual std::unique_ptr<CGraph> Clone() const;
    // Draws into the chart's plot rectangle; x, y are the device position of
    // the chart's origin, scale the zoom. The base draws nothing.
    virtual void Draw(CDC* dc, int x, int y, double scale);
    // The item under a point in device units relative to the chart's origin.
    // The base hits nothing.
    virtual GraphHit HitTest(POINT point, double scale);
    // The tooltip of the item under the point; empty where there is none.
    virtual void GetToolTipText(CString& text, POINT point, double scale);
    // Writes one accumulated-value text on a filled box above a column.
    virtual void DrawAccumValue(CDC* dc, POINT anchor, const CString& text, int x, int y, double scale);

    // --- Data preparation -------------------------------------------------
    // Rebuilds the prepared data from the owning chart's data table: as the
    // major graph (all series) when isMajor is non-zero, else as a minor graph
    // (the one minor series).
    void PrepareData(int isMajor);
    // Run-time change of the variant: the defined subtype always; the
    // run-time subtype and a new preparation for the types that stack.
    void ChangeSubType(int subtype);
    // Text of a category's accumulated value (positive sum plus the negative
    // sum truncated toward zero); an index outside the prepared categories
    // throws CInvalidArgException.
    CString GetCategoryTotalText(int category) const;
    // Text of a series total; an index outside the totals throws CInvalidArgException.
    CString GetSeriesTotalText(int index) const;
    // The names the chart layer uses for the two texts above.
    CString GetAccumValueText(int category) const { return GetCategoryTotalText(category); }
    CString GetSecondAccumValueText(int index) const { return GetSeriesTotalText(index); }
    // The category names with runs of equal neighbours collapsed to one (an
    // empty first name is left out); the caller owns the list.
    std::unique_ptr<CStringArray> GetDistinctCategoryNames() const;
    std::unique_ptr<CStringArray> GetCategoryRuns() const { return GetDistinctCategoryNames(); }

    // --- Owner, type and subtype ------------------------------------------
    CChart* GetChart() const { return m_chart; }
    void SetChart(CChart* chart) { m_chart = chart; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // The run-time subtype.
    int GetSubType() const { return m_subtype; }
    // Stores the defined subtype and makes it the run-time subtype (0 for the
    // types 1, 3, 4, 5 and 18 when the chart has exactly one series), then
    // prepares the graph as the major graph.
    void SetSubType(int subtype);
    // Plain write of the run-time subtype (the chart component after a type change).
    void SetCurrentSubType(int subtype) { m_subtype = subtype; }
    int GetDefinedSubType() const { return m_definedSubtype; }
    void SetDefinedSubType(int subtype) { m_definedSubtype = subtype; }

    // --- Settings ----------------------------------------------------------
    int GetBarGap() const { return m_bargap; }
    void SetBarGap(int v) { m_bargap = v; }
    int GetBarGroupGap() const { return m_bargroupgap; }
    void SetBarGroupGap(int v) { m_bargroupgap = v; }
    int GetLineThickness() const { return m_linethickness; }
    void SetLineThickness(int v) { m_linethickness = v; }
    int GetLineStyle() const { return m_linestyle; }
    void SetLineStyle(int v) { m_linestyle = v; }
    int GetPointSize() const { return m_pointsize; }
    void SetPointSize(int v) { m_pointsize = v; }
    int GetPointStyle() const { return m_pointstyle; }
    void SetPointStyle(int v) { m_pointstyle = v; }
    int GetFillType() const { return m_filltype; }
    void SetFillType(int v) { m_filltype = v; }
    int GetDivision() const { return m_division; }
    void SetDivision(int v) { m_division = v; }
    int GetSeriesGap() const { return m_seriesgap; }
    void SetSeriesGap(int v) { m_seriesgap = v; }
    int GetLinePoint() const { return m_linepoint; }
    void SetLinePoint(int v) { m_linepoint = v; }
    int GetRadarRotation() const { return m_radarrotation; }
    void SetRadarRotation(int v) { m_radarrotation = v; }
    int GetUseOfStyle() const { return m_useOfStyle; }
    void SetUseOfStyle(int v) { m_useOfStyle = v; }
    int GetConnectLine() const { return m_connectLine; }
    void SetConnectLine(int v) { m_connectLine = v; }
    int GetConnectLineThickness() const { return m_connectLineThickness; }
    void SetConnectLineThickness(int v) { m_connectLineThickness = v; }
    COLORREF GetConnectLineColor() const { return m_connectLineColor; }
    void SetConnectLineColor(COLORREF v) { m_connectLineColor = v; }
    int GetConnectLineStyle() const { return m_connectLineStyle; }
    void SetConnectLineStyle(int v) { m_connectLineStyle = v; }
    int GetConnectLineColorType() const { return m_connectLineColorType; }
    void SetConnectLineColorType(int v) { m_connectLineColorType = v; }
    int GetExplodingMode() const { return m_explodingMode; }
    void SetExplodingMode(int v) { m_explodingMode = v; }
    CString GetExplodingModeExpr() const { return m_explodingModeExpr; }
    void SetExplodingModeExpr(CString v) { m_explodingModeExpr = std::move(v); }
    int GetSliceSeparation() const { return m_sliceSeparation; }
    void SetSliceSeparation(int v) { m_sliceSeparation = v; }
    int GetDoughnutThickness() const { return m_doughnutThickness; }
    void SetDoughnutThickness(int v) { m_doughnutThickness = v; }
    // dtransparent: alpha of filled areas, 0 clear to 255 opaque.
    int GetTransparency() const { return m_dtransparent; }
    void SetTransparency(int v) { m_dtransparent = v; }
    int GetTrendLine() const { return m_trendLine; }
    void SetTrendLine(int v) { m_trendLine = v; }
    int GetTrendLineThickness() const { return m_trendLineThickness; }
    void SetTrendLineThickness(int v) { m_trendLineThickness = v; }
    COLORREF GetTrendLineColor() const { return m_trendLineColor; }
    void SetTrendLineColor(COLORREF v) { m_trendLineColor = v; }
    int GetTrendLineStyle() const { return m_trendLineStyle; }
    void SetTrendLineStyle(int v) { m_trendLineStyle = v; }
    int GetMinorSeriesIndex() const { return m_minorSeriesIndex; }
    void SetMinorSeriesIndex(int v) { m_minorSeriesIndex = v; }
    int GetMinorAxisIndex() const { return m_minorAxisIndex; }
    void SetMinorAxisIndex(int v) { m_minorAxisIndex = v; }
    CString GetAccumValueFontName() const { return m_accumvalueFontname; }
    void SetAccumValueFontName(CString v) { m_accumvalueFontname = std::move(v); }
    int GetAccumValueFontStyle() const { return m_accumvalueFontstyle; }
    void SetAccumValueFontStyle(int v) { m_accumvalueFontstyle = v; }
    int GetAccumValueFontSize() const { return m_accumvalueFontsize; }
    void SetAccumValueFontSize(int v) { m_accumvalueFontsize = v; }
    COLORREF GetAccumValueFontColor() const { return m_accumvalueFontcolor; }
    void SetAccumValueFontColor(COLORREF v) { m_accumvalueFontcolor = v; }
    CString GetAccumValueFormat() const { return m_accumvalueFormat; }
    void SetAccumValueFormat(CString v) { m_accumvalueFormat = std::move(v); }
    int GetCurve() const { return m_curve; }
    void SetCurve(int v) { m_curve = v; }
    int GetAutoSum() const { return autoSum; }
    void SetAutoSum(int v) { autoSum = v; }
    CString GetAutoSumFunc() const { return autoSumFunc; }
    // An empty text stores "None".
    void SetAutoSumFunc(CString v);
    int GetShowAccumValue() const { return showaccumvalue; }
    void SetShowAccumValue(int v) { showaccumvalue = v; }

    // Read by the owning chart and written by the readers directly.
    int autoSum = 1;
    CString autoSumFunc{"None"};
    int showaccumvalue = 0;

    // --- Prepared data (valid after PrepareData) ---------------------------
    int GetCategoryCount() const { return m_categoryCount; }
    int GetSeriesCount() const { return m_seriesCount; }
    int GetSeriesGroupCount() const { return m_seriesGroupCount; }
    int GetItemCount() const { return m_itemCount; }
    int GetDepth() const { return m_depth; }
    int GetMajorType() const { return m_majorType; }
    int GetMinorType() const { return m_minorType; }
    int GetMinorSeries() const { return m_minorSeries; }
    int GetCompatible() const { return m_compatible; }
    int GetIsMajor() const { return m_isMajor; }
    // The chart's category names, null without a chart or names.
    const CStringArray* GetCategoryNames() const;
    // The graph's own copy of the names of the series it draws.
    const CStringArray& GetSeriesNames() const { return m_seriesNames; }
    // The graph's own (stacked or percent) value columns.
    const GraphValueTable& GetValueTable() const { return m_valueColumns; }
    const GraphValueTable& GetPreparedValues() const { return m_valueColumns; }
    const GraphValueTable& GetExtraValueTable() const { return m_extraValueColumns; }
    // The chart's value tables as read, null without a chart or table.
    const GraphValueTable* GetChartValueTable() const;
    const GraphValueTable* GetRawValues() const { return GetChartValueTable(); }
    const std::vector<double>& GetPositiveSums() const { return m_positiveSums; }
    const std::vector<double>& GetNegativeSums() const { return m_negativeSums; }
    const std::vector<double>& GetTotals() const { return m_totals; }
    const std::vector<int>& GetEmptyCounts() const { return m_emptyCounts.value; }
    const GraphColorTable& GetSeriesColors() const { return m_seriesColors; }
    const GraphColorTable& GetDrawnColors() const { return m_drawnColors; }
    // The plot rectangle as the last drawing copied it from the chart.
    int GetPlotLeft() const { return m_plotLeft; }
    int GetPlotTop() const { return m_plotTop; }
    int GetPlotWidth() const { return m_plotWidth; }
    int GetPlotHeight() const { return m_plotHeight; }

protected:
    // Drawing graphs record the colour they used for an index here.
    GraphColorTable& DrawnColors() { return m_drawnColors; }
    void SetPlotRect(int left, int top, int width, int height);

private:
    void ClearPreparedData();
    void PrepareSums();
    void PrepareSingleSeriesSums();
    void PrepareSeveralSeriesSums();

    CChart* m_chart = nullptr;

    int m_type = 0;
    int m_subtype = 0;
    int m_definedSubtype = 0;
    int m_bargap = 20;
    int m_bargroupgap = 0;
    int m_linethickness = 1;
    int m_linestyle = 0;
    int m_pointsize = 4;
    int m_pointstyle = 2;
    int m_filltype = 1;
    int m_division = 0;
    int m_seriesgap = 1;
    int m_linepoint = 0;
    int m_radarrotation = 0;
    int m_useOfStyle = 0;
    int m_connectLine = 0;
    int m_connectLineThickness = -1;
    COLORREF m_connectLineColor = 0;
    int m_connectLineStyle = -1;
    int m_connectLineColorType = 0;
    int m_explodingMode = 0;
    CString m_explodingModeExpr;
    int m_sliceSeparation = 10;
    int m_doughnutThickness = 50;
    int m_dtransparent = 255;
    int m_trendLine = 0;
    int m_trendLineThickness = -1;
    COLORREF m_trendLineColor = 0;
    int m_trendLineStyle = -1;
    int m_minorSeriesIndex = -1;
    int m_minorAxisIndex = 2;
    CString m_accumvalueFontname{"Arial"};
    int m_accumvalueFontstyle = 0;
    int m_accumvalueFontsize = 10;
    COLORREF m_accumvalueFontcolor = 0;
    CString m_accumvalueFormat;
    int m_curve = 0;

    // Prepared data.
    CStringArray m_seriesNames;
    GraphValueTable m_valueColumns;
    GraphValueTable m_extraValueColumns;
    GraphColorTable m_seriesColors{};
    GraphColorTable m_drawnColors{};
    int m_categoryCount = 0;
    int m_seriesCount = 0;
    int m_seriesGroupCount = 0;
    int m_itemCount = 0;
    int m_depth = 0;
    int m_majorType = 0;
    int m_minorType = -1;
    int m_minorSeries = -1;
    int m_compatible = 0;
    int m_isMajor = 0;
    std::vector<double> m_positiveSums;
    std::vector<double> m_negativeSums;
    std::vector<double> m_totals;
    // Counted afresh by every preparation; a copy starts without them.
    struct EmptyCounts {
        std::vector<int> value;
        EmptyCounts() = default;
        EmptyCounts(const EmptyCounts&) {}
        EmptyCounts& operator=(const EmptyCounts&) = delete;
    };
    EmptyCounts m_emptyCounts;
    int m_plotLeft = 0;
    int m_plotTop = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
};

// Builds the graph class of a type code (1 to 21; 21 is a line graph whose
// curve the caller switches on); null for any other code.
std::unique_ptr<CGraph> MakeGraphOfType(int type, int subtype, int bargap, int bargroupgap, int linethickness,
                                        int linestyle, int pointsize, int pointstyle, int filltype,
                                        int division, int seriesgap, CChart* chart);
