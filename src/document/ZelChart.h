#pragma once
// The description of a recorded chart that a page document keeps: the
// chart-wide settings and one mirror per part of the chart (graphs, axes,
// title, labels, grid, legend, reference lines, condition colours) with the
// chart's data, all as plain values and resource ids. It is written as the
// "Chart" element of a chart component and read back from it.
//
// Capture builds it from a live chart while a page is recorded, registering
// every font, line and colour in the document and listing the ids on the
// page; Rebuild makes a new live chart from it for drawing. Every part
// mirror has the same pair.

#include <memory>
#include <optional>
#include <vector>

#include "document/ZelAxis.h"
#include "document/ZelCategoryLabel.h"
#include "document/ZelColorInfo.h"
#include "document/ZelDataLabel.h"
#include "document/ZelGraph.h"
#include "document/ZelGrid.h"
#include "document/ZelHorizontalLine.h"
#include "document/ZelLegend.h"
#include "document/ZelTitle.h"
#include "document/ZelVerticalLine.h"

class CChart;
class ZelPage;

class ZelChart : public ZelObject {
public:
    // The series colours a chart model keeps; a recorded chart names exactly
    // that many, and a rebuild uses no more.
    static constexpr int kSeriesColors = 30;

    // Every part present with its absent values; no data lists.
    ZelChart();
    ~ZelChart() override;

    // From the first "Chart" child of the chart component element; a
    // component without one gets a chart with every value absent.
    static std::unique_ptr<ZelChart> ReadXml(const CXmlNodeWrapper& componentNode, ZelDoc* doc);
    // Appends the "Chart" element to the chart component element.
    void WriteXml(const CXmlNodeWrapper& componentNode) const override;
    void PrefixIds(int n) override;
    // The document the chart and every part belong to.
    void SetDoc(ZelDoc* document);
    // Every font, line and colour id the chart and its parts name.
    void VisitResources(const ZelResourceVisitor& visit) const;
    static ZelChartAttrs<ZelChart> Attributes();

    // From the live chart; the page may be null.
    static std::unique_ptr<ZelChart> Capture(ZelDoc* doc, ZelPage* page, const CChart& live);
    // A new live chart with the stored settings, parts and data. Null when
    // there is no graph to make the major graph of: documents written by
    // this system always hold one.
    std::unique_ptr<CChart> Rebuild() const;

    ZelDoc* doc = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int dimension = 0;
    int majorgraphtype = 0;
    int minorgraphtype = 0;
    int minorgraphmatch = 0;
    bool secondaryaxisvisible = false;
    bool secondaryaxisuse = false;
    CString lineid;
    // "Foreground" texts: colour ids, series colour 0 first. All are kept,
    // also beyond kSeriesColors.
    std::vector<CString> seriesColorIds;
    CString backgroundid;
    bool transparent = false;
    bool viewercontrol = false;
    int depth = 0;
    bool tooltip = false;
    CString tooltipformat;
    CString tooltipexpression;
    bool printmodified = false;
    int categorysort = 0;
    int seriessort = 0;
    CString typeexpression;
    bool skipnulldata = false;

    ZelList<ZelGraph> graphs;
    ZelList<ZelAxis> axes;
    std::unique_ptr<ZelTitle> title;
    std::unique_ptr<ZelDataLabel> dataLabel;
    std::unique_ptr<ZelCategoryLabel> categoryLabel;
    std::unique_ptr<ZelGrid> grid;
    std::unique_ptr<ZelLegend> legend;
    ZelList<ZelHorizontalLine> hlines;
    ZelList<ZelVerticalLine> vlines;
    std::unique_ptr<ZelColorInfo> colorInfo;

    // The data lists. Absent and empty differ for the chart model: a list
    // that a file gives without any entry reads as absent. The series-group
    // names are written for other readers but never read back.
    using Names = std::optional<std::vector<CString>>;
    Names categoryNames;
    Names seriesNames;
    Names seriesGroupNames;
    // One row of value texts per series.
    using Table = std::vector<std::vector<CString>>;
    std::optional<Table> valueTable;
    // The points' second values, in the rows of the value table, for the
    // graphs that have them (bubble sizes); written as "Extra" only when
    // the chart has them.
    std::optional<Table> extraValueTable;
};
