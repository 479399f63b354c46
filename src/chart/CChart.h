#pragma once
// One chart in memory: the settings of its definition, the parts that draw
// its furniture (axes, legend, title, grid, labels, reference lines,
// conditional colours), its graphs (the major graph first), the data table it
// builds from its rows, and the rectangles its layout computes.
//
// The chart owns everything it holds; every part and graph keeps a plain
// pointer back to it. The definition reader builds a chart with the
// constructor from definition values and hands it its parts with
// AttachParts; the chart component copies it with CloneChart.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"
#include "repository/component/IChartModel.h"

class CDC;
class CGraph;
class CAxisController;
class CChartTitle;
class CDataLabel;
class CCategoryLabel;
class CGrid;
class CLegend;
class CHLineController;
class CVLineController;
class CColorInfo;

// The number of series colours a chart keeps; series beyond it reuse them.
constexpr int kChartSeriesColorCount = 30;
using ChartColors = std::array<COLORREF, kChartSeriesColorCount>;

// The graphs of a chart: index 0 the major graph, 1 and on the minor graphs;
// an empty slot is a null pointer.
using ChartGraphList = std::vector<std::unique_ptr<CGraph>>;
// One list of value texts per series and group, one text per category.
using ChartValueTable = std::vector<CStringArray>;
// Data rows as the chart component hands them over: lists of texts.
using ChartDataRows = std::vector<CStringArray>;

// Graph type codes.
namespace chart_type {
constexpr int kNone = -1;
constexpr int kBar = 1;
constexpr int kHBar = 2;
constexpr int kCylinder = 3;
constexpr int kLine = 4;
constexpr int kArea = 5;
constexpr int kPie = 6;
constexpr int kDot = 7;
constexpr int kStock = 8;
constexpr int kRadar = 9;
constexpr int kProbPaper = 10;
constexpr int kProbDensity = 11;
constexpr int kHazard = 12;
constexpr int kSurvival = 13;
constexpr int kExtremeValue = 14;
constexpr int kExponential = 15;
constexpr int kDoughnut = 16;
constexpr int kTriDotLine = 17;
constexpr int kContour = 18;
constexpr int kBubble = 19;
constexpr int kMap = 20;
constexpr int kCurvedLine = 21;
// A chart whose major graph has such a type shows no minor graph, and no
// such type can be a minor graph.
bool IsSingleGraphType(int type);
} // namespace chart_type

// The colours a chart starts with when its definition names none.
const ChartColors& DefaultChartSeriesColors();

class CChart : public IChartModel {
public:
    CChart(int x, int y, int width, int height, int dimension, int majorgraphtype, int minorgraphtype,
           int minorgraphmatch, int secondaryaxisvisible, int secondaryaxisuse, int borderthickness,
           COLORREF bordercolor, int borderstyle, const ChartColors& foreground, COLORREF background,
           int transparent, int viewercontrol, int depth, int tooltip, const CString& tooltipformat,
           const CString& toolTipExpression, int printmodified, int categorysort, int seriessort,
           const CString& typeExpression, int skipnulldata);
    // Copies every setting, part, graph and data list; the copies belong to
    // the new chart.
    CChart(const CChart& other);
    CChart& operator=(const CChart&) = delete;
    ~CChart() override;

    const char* GetKindName() const override { return "CChart"; }
    std::unique_ptr<IChartModel> Clone() const override;
    void SetSeriesBound(int bound) override { SetMultiSeries(bound); }

    // The chart takes over all ten; what it held before is released.
    void AttachParts(ChartGraphList graphs, std::unique_ptr<CAxisController> axiscontroller,
                     std::unique_ptr<CChartTitle> charttitle, std::unique_ptr<CDataLabel> datalabel,
                     std::unique_ptr<CCategoryLabel> categorylabel, std::unique_ptr<CGrid> grid,
                     std::unique_ptr<CLegend> legend, std::unique_ptr<CHLineController> hlinecontroller,
                     std::unique_ptr<CVLineController> vlinecontroller,
                     std::unique_ptr<CColorInfo> colorinfo);

    // Graph objects.
    // A new graph of the class for `type`, with the settings of the major
    // graph (fromMajor) or of the graph in slot `index`; a default graph of
    // the type stands in for an empty or missing slot. Null for a type
    // outside 1-21.
    std::unique_ptr<CGraph> CreateGraphsForType(int type, bool fromMajor, int index);
    std::unique_ptr<CGraph> RebuildGraphs(int type, bool fromMajor);
    // A bar graph of that type code with the graph's own defaults.
    std::unique_ptr<CGraph> CreateDefaultGraph(int type);

    // Run-time changes (the preview's chart menu, the type expression).
    void ChangeChartType(int type);
    void RemoveMinorGraph();
    void SetMinorGraphType(int type);
    void SetDimension(int dimension);
    void SetSecondaryAxisUse(int use);
    void SetSecondaryAxisVisible(int visible);

    // Setters used by other parts.
    void SetMultiSeries(int value) { multiseries = value; }
    void SetGradationStartColor(COLORREF color) { gradationstartcolor = color; }
    void SetGradationEndColor(COLORREF color) { gradationendcolor = color; }
    void SetChartFillType(int type) { chartfilltype = type; }
    void SetGradationType(int type) { gradationtype = type; }
    void SetDrawnSeriesColors(const ChartColors& colors) { drawncolors = colors; }
    void SetPreserveDigit(int preserve) override { preserveDigit = preserve; }
    void SetEffectiveMinorGraphMatch(int match) { effectiveminormatch = match; }

    // Draw-time context: the point being drawn.
    void SetCurrentPointGraph(int major) { currentpointmajor = major; }
    void SetCurrentSeriesIndex(int index) { currentseries = index; }
    void SetCurrentCategoryIndex(int index) { currentcategory = index; }
    void SetCurrentGroupIndex(int index) { currentgroup = index; }
    int GetCurrentPointGraph() const { return currentpointmajor; }
    int GetCurrentSeriesIndex() const { return currentseries; }
    int GetCurrentCategoryIndex() const { return currentcategory; }
    int GetCurrentGroupIndex() const { return currentgroup; }

    // Getters. Parts and lists stay the chart's.
    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetDimension() const { return dimension; }
    int GetMajorGraphType() const { return majorgraphtype; }
    int GetMinorGraphType() const { return minorgraphtype; }
    int GetMinorGraphMatch() const { return minorgraphmatch; }
    int GetEffectiveMinorGraphMatch() const { return effectiveminormatch; }
    int GetDefinedMinorGraphType() const { return definedminorgraphtype; }
    int GetDefinedMinorGraphMatch() const { return definedminorgraphmatch; }
    int GetSecondaryAxisVisible() const { return secondaryaxisvisible; }
    int GetSecondaryAxisUse() const { return secondaryaxisuse; }
    int GetBorderThickness() const { return borderthickness; }
    COLORREF GetBorderColor() const { return bordercolor; }
    int GetBorderStyle() const { return borderstyle; }
    COLORREF GetBackground() const { return background; }
    const ChartColors& GetSeriesColors() const { return foreground; }
    const ChartColors& GetDrawnSeriesColors() const { return drawncolors; }
    int GetDepth() const { return depth; }
    int GetTransparent() const { return transparent; }
    int GetViewerControl() const { return viewercontrol; }
    int GetToolTip() const { return tooltip; }
    CString GetToolTipFormat() const { return tooltipformat; }
    CString GetToolTipExpression() const { return ToolTipExpression; }
    CString GetTypeExpression() const { return TypeExpression; }
    int GetPrintModified() const { return printmodified; }
    int GetSkipNullData() const { return skipnulldata; }
    int IsMultiSeries() const { return multiseries; }
    int GetCategorySort() const { return categorysort; }
    int GetSeriesSort() const { return seriessort; }
    int GetPreserveDigit() const { return preserveDigit; }
    int GetChartFillType() const { return chartfilltype; }
    int GetGradationType() const { return gradationtype; }
    COLORREF GetGradationStartColor() const { return gradationstartcolor; }
    COLORREF GetGradationEndColor() const { return gradationendcolor; }

    CLegend* GetLegend() const { return legend.get(); }
    CChartTitle* GetChartTitle() const { return charttitle.get(); }
    CGrid* GetGrid() const { return grid.get(); }
    CDataLabel* GetDataLabel() const { return datalabel.get(); }
    CCategoryLabel* GetCategoryLabel() const { return categorylabel.get(); }
    CAxisController* GetAxisController() const { return axiscontroller.get(); }
    CHLineController* GetHLineController() const { return hlinecontroller.get(); }
    CVLineController* GetVLineController() const { return vlinecontroller.get(); }
    CColorInfo* GetColorInfo() const { return colorinfo.get(); }
    ChartGraphList& GetGraphs() { return graphs; }
    const ChartGraphList& GetGraphs() const { return graphs; }
    // The graph in a slot; null for an empty slot or an index outside the list.
    CGraph* FindGraph(int index) const;
    // The major graph; every chart has one (the reader supplies a default).
    CGraph* GetMajorGraph() const { return FindGraph(0); }

    // Rectangles of the last layout; null before the first.
    CRect* GetLegendRect() const { return legendrect.get(); }
    CRect* GetPlotArea() const { return plotarea.get(); }
    CRect* GetPlotRect() const { return plotrect.get(); }
    void SetLegendRect(std::unique_ptr<CRect> rect) { legendrect = std::move(rect); }
    void SetPlotArea(std::unique_ptr<CRect> rect) { plotarea = std::move(rect); }
    void SetPlotRect(std::unique_ptr<CRect> rect) { plotrect = std::move(rect); }

    // Data-table lists; null when absent.
    CStringArray* GetCategoryNames() const { return categorynames.get(); }
    CStringArray* GetSeriesNames() const { return seriesnames.get(); }
    CStringArray* GetSeriesGroupNames() const { return seriesgroupnames.get(); }
    ChartValueTable* GetValueTable() const { return valuetable.get(); }
    ChartValueTable* GetExtraValueTable() const { return extravaluetable.get(); }
    // Number of series names; 0 without a series list.
    int GetSeriesCount() const;

    // A copy of category name `index`; empty without a list or outside it.
    CString GetCategoryName(int index) const;
    // 0 for a per-row line chart (line type, no summing, no minor graph).
    int IsAggregated() const;

    // Layout and drawing (CChartDraw.cpp)
    // Paints the chart at the device origin (x0, y0) with the scale: layout,
    // then background and title, axes and grid, graphs, legend, secondary
    // axes, category and data labels, axis lines, reference lines, border.
    // A chart without data draws an empty frame over sample data.
    void Draw(CDC* dc, int x0, int y0, double scale) override;
    // Divides the chart between legend, title and plot area, then prepares
    // the graphs and lays out the axes.
    void Layout(CDC* dc, double scale);
    void PrepareGraphs(CDC* dc, double scale);
    // True when the value table, category names and series names each have
    // an entry.
    bool HasData() const;
    // {i, i} for the category label under the point (device units relative
    // to the chart's origin), {-1, -1} for none.
    std::pair<int, int> HitTestCategory(POINT point, double scale) const;
    // The graph item under the point: the major graph first, then the
    // minor graphs where the major type lets them be hit.
    std::pair<int, int> HitTest(POINT point, double scale);
    void GetToolTipText(CString& text, POINT point, double scale);

    // Data table (CChartDataTable.cpp, CChartSampleData.cpp)
    // Replaces the table by one built from the rows, by the major graph type.
    void SetData(const ChartDataRows& rows) override;
    // Rows of a category and one value column per series.
    void SortData(const ChartDataRows& rows, const CStringArray& seriesNames) override;
    // Takes the three lists over (each may be null); extravaluetable stays.
    void SetDataTable(std::unique_ptr<CStringArray> categoryNames, std::unique_ptr<CStringArray> seriesNames,
                      std::unique_ptr<ChartValueTable> valueTable);
    // Fills the table from sample rows suited to the major graph type.
    void MakeSampleData();
    // Take the series-group names and the extra value table over (each may be null).
    void SetSeriesGroupNames(std::unique_ptr<CStringArray> names) { seriesgroupnames = std::move(names); }
    void SetExtraValueTable(std::unique_ptr<ChartValueTable> table) { extravaluetable = std::move(table); }

    // The point being drawn, for expressions (ChartPointValues.cpp)
    // The accumulated value of the current category in the graph of the
    // current point (the major graph, else slot 1); empty when there is none.
    CString GetCurrentValueText() const;
    // That graph's second value: the current series' total for the major
    // graph, the first for a minor graph; empty when there is none.
    CString GetCurrentSecondValueText() const;
    bool GetPointFunctionValue(const CString& name, int linkCategory, int linkSeries,
                               CString& value) const override;

    // What output to devices reads and changes (CChartOutputModel.cpp)
    ChartOutputFacts GetOutputFacts() const override;
    CString EvaluateTypeExpression() override;
    int GetMajorGraphSetting(ChartGraphSetting setting) const override;
    void SetMajorGraphSetting(ChartGraphSetting setting, int value) override;
    void ChangeChartTypeKeepingSubType(int type, int subtype) override;

private:
    // Puts `graph` into `slot`, growing the list when needed; the graph that
    // was there is destroyed after the new one is in place.
    void ReplaceGraph(int slot, std::unique_ptr<CGraph> graph);
    // Empties every slot from index 1 on; true when there were such slots.
    bool ClearMinorGraphs();
    void DropExtraAxes();

    int x;
    int y;
    int width;
    int height;
    int dimension;
    int majorgraphtype;
    int minorgraphtype;
    int minorgraphmatch;
    int secondaryaxisvisible;
    int borderthickness;
    COLORREF bordercolor;
    int borderstyle;
    ChartColors foreground;
    COLORREF background;
    int depth;
    int transparent;
    int viewercontrol;
    int tooltip;
    CString tooltipformat;
    CString ToolTipExpression;
    int currentpointmajor = 0;
    int currentseries = 0;
    int currentcategory = 0;
    int currentgroup = 0;
    int printmodified;
    CString TypeExpression;
    int skipnulldata;
    std::unique_ptr<CStringArray> categorynames;
    std::unique_ptr<CStringArray> seriesnames;
    std::unique_ptr<CStringArray> seriesgroupnames;
    std::unique_ptr<ChartValueTable> valuetable;
    std::unique_ptr<ChartValueTable> extravaluetable;
    std::unique_ptr<CLegend> legend;
    std::unique_ptr<CChartTitle> charttitle;
    std::unique_ptr<CGrid> grid;
    std::unique_ptr<CDataLabel> datalabel;
    std::unique_ptr<CCategoryLabel> categorylabel;
    std::unique_ptr<CAxisController> axiscontroller;
    ChartGraphList graphs;
    std::unique_ptr<CHLineController> hlinecontroller;
    std::unique_ptr<CVLineController> vlinecontroller;
    std::unique_ptr<CRect> legendrect;
    std::unique_ptr<CRect> plotarea;
    int multiseries = 0;
    int effectiveminormatch;
    int secondaryaxisuse;
    std::unique_ptr<CColorInfo> colorinfo;
    ChartColors drawncolors;
    int definedminorgraphtype;
    int definedminorgraphmatch;
    int categorysort;
    int seriessort;
    int preserveDigit = 0;
    int chartfilltype = 0;
    int gradationtype = 0;
    COLORREF gradationstartcolor = 0x00CCCCCC;
    COLORREF gradationendcolor = 0x00FFFFFF;
    std::unique_ptr<CRect> plotrect;
};

// A new chart equal to `chart`, owning copies of everything.
std::unique_ptr<CChart> CloneChart(const CChart& chart);
