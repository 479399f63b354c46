#pragma once
// The key of a chart: one entry per series, category or level, each a
// symbol in the colour the graphs draw it in and a text. The settings come
// from the definition; the preview moves the legend with SetPosition. Every
// drawing of the chart lays the legend out again (CLegendLayout.cpp) and
// then draws it in one of three forms (CLegendDraw.cpp).

#include <array>
#include <memory>
#include <vector>

#include "chart/CChartTextBox.h"
#include "platform/GdiTypes.h"

class CDC;

class CLegend : public CChartTextBox {
public:
    CLegend(int position_, const ChartBoxStyle& style, int bordervisible_, const CString& format_,
            const CString& Expression_, int numberperrow_, int value_, int sort_, CChart* chart_);
    // Copies every setting and the chart; the copy has no layout until it
    // is laid out itself.
    CLegend(const CLegend& other);
    ~CLegend() override = default;

    const char* GetKindName() const override { return "CLegend"; }

    int GetPosition() const { return position; }
    void SetPosition(int value) { position = value; }
    int GetBorderVisible() const { return bordervisible; }
    CString GetFormat() const { return format; }
    CString GetExpression() const { return Expression; }
    int GetNumberPerRow() const { return numberperrow; }
    int GetValue() const { return value; }
    int GetSort() const { return sort; }

    // True for the positions whose box stands beside the plot (2, 3, 9-12).
    static bool IsSidePosition(int position);

    // Lays the entries out for this drawing and places the box; the box is
    // in the chart's model units relative to its top-left corner, and the
    // caller owns the returned copy.
    std::unique_ptr<CRect> Layout(CDC* dc, double scale);
    // The standard legend, the level legend of a contour chart and the
    // "Mean"/"Max"/"Min" legend of a tri-dot-line chart.
    void Draw(CDC* dc, int ox, int oy, double scale);
    void DrawContourLegend(CDC* dc, int ox, int oy, double scale);
    void DrawStatisticsLegend(CDC* dc, int ox, int oy, double scale);
    // Reorder the drawing order: ascending by text (2 descending), reversed.
    void SortEntries(int sortMode);
    void ReverseOrder();

    // Results of the last layout.
    const CRect& GetLegendArea() const { return legendarea; }
    int GetEntriesPerRow() const { return entriesperrow; }
    int GetRowCount() const { return rowcount; }
    int GetEntryLines() const { return entrylines; }
    int GetEntryTextWidth() const { return entrytextwidth; }
    int GetSymbolSize() const { return symbolsize; }
    bool HasLayout() const { return laidout; }
    const std::vector<CString>& GetEntryTexts() const { return entrytexts; }
    const std::vector<int>& GetEntryOrder() const { return entryorder; }

private:
    // The texts the entries show before expression and mask.
    std::vector<CString> EntrySources() const;
    std::vector<CString> LevelLabels() const;
    // Box, border and the grid of entries; drawEntry(k, x, y) draws the
    // symbol and text of entry k with its square's top-left at (x, y).
    template <typename DrawEntry>
    void DrawEntryGrid(CDC* dc, int ox, int oy, double scale, int count, DrawEntry drawEntry);
    void DrawBox(CDC* dc, int ox, int oy, double scale, bool withBorder);
    void DrawEntryText(CDC* dc, const CString& text, int x, int y, int ox, int oy, double scale);

    int position = 0;
    int bordervisible = 0;
    CString format;
    CString Expression;
    int numberperrow = 0;
    int value = 0;
    int sort = 0;

    // Computed by Layout.
    int entriesperrow = 1;
    std::vector<CString> entrytexts;
    CRect legendarea{0, 0, 0, 0};
    int entrytextwidth = 0;
    int rowcount = 0;
    int entrylines = 1;
    int symbolsize = 0;
    std::vector<int> entryorder;
    bool laidout = false;
};
