#pragma once
// The free-standing category labels of pie, doughnut and radar charts: their
// look (font, colours, border, background, format and expression) and, during
// a draw, the positions at which the graphs want a label. The graphs reset
// the positions and register them while they draw; the chart then draws all
// registered labels in one pass.

#include <array>
#include <memory>
#include <vector>

#include "chart/CChartTextBox.h"

class CDC;

// One label slot: the anchor (the middle of the label's baseline band), the
// category it names and, for radar spokes, the width its text may use.
class CCategoriesInfo : public CObject {
public:
    CCategoriesInfo() = default;
    CCategoriesInfo(int x_, int y_, int index, const CString& name_, int width_)
        : x(x_), y(y_), categoryindex(index), name(name_), width(width_) {}
    CCategoriesInfo(int index, const CString& name_) : categoryindex(index), name(name_) {}

    const char* GetKindName() const override { return "CCategoriesInfo"; }

    void Set(int x_, int y_, int index, const CString& name_, int width_) {
        x = x_;
        y = y_;
        categoryindex = index;
        name = name_;
        width = width_;
    }

    int x = 0;
    int y = 0;
    int categoryindex = 0;
    CString name;
    int width = 0;
};

class CCategoryLabel : public CChartTextBox {
public:
    CCategoryLabel(int visible_, const ChartBoxStyle& style, const CString& format_,
                   const CString& Expression_, CChart* chart_);
    // Copies every setting and the chart, but none of the positions.
    CCategoryLabel(const CCategoryLabel& other);
    ~CCategoryLabel() override = default;

    const char* GetKindName() const override { return "CCategoryLabel"; }

    int IsVisible() const { return visible; }
    void SetVisible(int value) { visible = value; }
    CString GetFormat() const { return format; }
    void SetFormat(const CString& value) { format = value; }
    CString GetExpression() const { return Expression; }
    void SetExpression(const CString& value) { Expression = value; }
    // The labels' own look, for a definition that gives none: visible, Arial
    // 10 in black, a thin black border, grey background not filled.
    explicit CCategoryLabel(CChart* chart_);
    std::unique_ptr<CCategoryLabel> Clone() const { return std::make_unique<CCategoryLabel>(*this); }

    int GetBoxWidth() const { return boxwidth; }
    void SetBoxWidth(int value) { boxwidth = value; }
    int GetBoxHeight() const { return boxheight; }
    void SetBoxHeight(int value) { boxheight = value; }

    // --- Positions of the current draw -----------------------------------
    // One empty slot per name (its index and name set), a box width of
    // `boxWidth`, and no slot filled yet. Pie and doughnut graphs.
    void SetCategories(const CStringArray& names, int boxWidth);
    // n empty slots and none filled. Radar graphs.
    void ResetPositions(int n);
    // Fills the next slot; a call beyond the slots throws CInvalidArgException.
    void AddPosition(int x, int y, int categoryIndex, const CString& name, int width);
    // The most lines any slot's label text needs at the box width; at least 1.
    int MeasureMaxLines(CDC* dc);
    // Draws the filled slots; model pixels, scaled and moved by the origin.
    void Draw(CDC* dc, int ox, int oy, double scale);

    // The names the graphs use for the same steps.
    void SetCategoryItems(const CStringArray& names, int boxWidth) { SetCategories(names, boxWidth); }
    int GetMaxLineCount(CDC* dc) { return MeasureMaxLines(dc); }
    void PlaceLabel(int x, int y, int categoryIndex, const CString& name, int width) {
        AddPosition(x, y, categoryIndex, name, width);
    }

    const std::vector<CCategoriesInfo>& GetPositions() const { return positions; }
    int GetPositionCount() const { return positioncount; }
    // The text a slot shows: the category name through the label expression
    // and format, or the bare name when they fail.
    CString GetLabelText(const CCategoriesInfo& slot) const;

private:
    int visible = 0;
    CString format;
    CString Expression;
    std::vector<CCategoriesInfo> positions;
    int positioncount = 0;
    int boxwidth = 0;
    int boxheight = 0;
};
