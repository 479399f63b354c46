#pragma once
// A chart's data-value labels: the settings of their boxes and texts. The
// graphs collect the labels while they draw; the preview switches them on
// and off with SetVisible.

#include <array>
#include <memory>
#include <vector>

#include "chart/CChartTextBox.h"
#include "platform/Exceptions.h"

class CDC;

// One label slot: where a graph put a point's label and what it shows.
class CLabelInfo : public CObject {
public:
    const char* GetKindName() const override { return "CLabelInfo"; }

    void Set(int x_, int y_, int category_, int series_, const CString& valuetext_, int major_,
             const CString& percenttext_);
    void SetPie(int x_, int y_, int width_, int height_, double startangle_, double endangle_, int category_,
                int series_, const CString& valuetext_, int major_, const CString& percenttext_);

    int x = 0;
    int y = 0;
    double startangle = 0.0;
    double endangle = 0.0;
    int width = 0;
    int height = 0;
    int category = 0;
    int series = 0;
    int major = 1;
    CString valuetext;
    CString percenttext;
    int originaly = -1;
    int hidden = 0;
};

using CLabelInfoList = std::vector<std::unique_ptr<CLabelInfo>>;

// A label added beyond the slots its graph reserved. Nothing is written and
// the next index stays where it was.
class CLabelSlotException : public CInvalidArgException {
public:
    CLabelSlotException(const char* list, int index, int size) : m_list(list), m_index(index), m_size(size) {}
    CString GetErrorMessage() const override;

private:
    const char* m_list;
    int m_index;
    int m_size;
};

class CDataLabel : public CChartTextBox {
public:
    CDataLabel(int type_, int visible_, const ChartBoxStyle& style, const CString& format_,
               const CString& Expression_, int leadervisible_, int leaderthickness_, COLORREF leadercolor_,
               int leaderstyle_, int labelPosition_, int halign_, int labelrotation_, CChart* chart_);
    // Copies every setting and the chart; the collected labels stay with the
    // original (the copy has no lists).
    CDataLabel(const CDataLabel& other);
    ~CDataLabel() override = default;

    const char* GetKindName() const override { return "CDataLabel"; }

    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    int IsVisible() const { return visible; }
    void SetVisible(int value) { visible = value; }
    int IsTransparent() const { return GetTransparent(); }
    CString GetFormat() const { return format; }
    void SetFormat(const CString& value) { format = value; }
    CString GetExpression() const { return Expression; }
    void SetExpression(const CString& value) { Expression = value; }
    int GetLeaderVisible() const { return leadervisible; }
    void SetLeaderVisible(int value) { leadervisible = value; }
    int GetLeaderThickness() const { return leaderthickness; }
    void SetLeaderThickness(int value) { leaderthickness = value; }
    COLORREF GetLeaderColor() const { return leadercolor; }
    void SetLeaderColor(COLORREF value) { leadercolor = value; }
    int GetLeaderStyle() const { return leaderstyle; }
    void SetLeaderStyle(int value) { leaderstyle = value; }
    int GetLabelPosition() const { return labelPosition; }
    void SetLabelPosition(int value) { labelPosition = value; }
    int GetHAlign() const { return halign; }
    void SetHAlign(int value) { halign = value; }
    int GetLabelRotation() const { return labelrotation; }
    void SetLabelRotation(int value) { labelrotation = value; }
    // {red, green, blue}; {0, 0, 0} for the colour 0.
    std::array<int, 3> GetLeaderColorRGB() const;

    // --- Label slots, collected afresh by the graphs at every drawing ------
    // A new list of n default slots (none below 0); the next index goes to 0.
    void ResetValueLabels(int n);
    void ResetAccumLabels(int n);
    // n more default slots on an existing list; the next index becomes the
    // old size. Without a list nothing happens.
    void AppendAccumLabels(int n);
    // Fill the next slot and advance. A slot beyond the reserved ones (or a
    // list never reset) throws CLabelSlotException and writes nothing.
    void AddValueLabel(int x, int y, int category, int series, const CString& valuetext,
                       const CString& percenttext, int major);
    void AddAccumLabel(int x, int y, int category, int series, const CString& valuetext, int major);
    void AddPieLabel(int x, int y, int width, int height, double startangle, double endangle, int category,
                     int series, const CString& valuetext, const CString& percenttext, int major);
    // Both lists back to none, as before the first reset: a chart drawing
    // starts with no slots, so no label outlives the graph that placed it.
    void ClearLabels();
    // Null until the first reset.
    CLabelInfoList* GetValueLabels() const { return valuelabels.get(); }
    CLabelInfoList* GetAccumLabels() const { return accumlabels.get(); }
    int GetNextValueLabel() const { return nextvaluelabel; }
    int GetNextAccumLabel() const { return nextaccumlabel; }

    // --- Drawing, once all graphs have collected ---------------------------
    // The collected slots as boxed texts on top of the graphs, placed by the
    // chart's major graph type (pie labels stacked beside the pie, line
    // labels at one x pushed apart). Nothing is drawn while not visible.
    // A slot beyond its list throws CLabelSlotException.
    void Draw(CDC* dc, int ox, int oy, double scale);

    // Bubble sort of the first n entries: ascending y, equal y by value text
    // in descending order.
    static void SortLabelsByY(std::vector<CLabelInfo*>& list, int n);
    static void SwapLabels(std::vector<CLabelInfo*>& list, int i, int j);
    // The value slots at the positions their labels are placed in: within a
    // pie the slices of the right half in slice order, those of the left half
    // filled in from the end of the pie's group. Empty positions are null; a
    // position beyond the list throws CLabelSlotException.
    std::vector<CLabelInfo*> OrderPieLabels(const CLabelInfoList& list) const;

private:
    std::unique_ptr<CLabelInfoList> valuelabels;
    std::unique_ptr<CLabelInfoList> accumlabels;
    int nextvaluelabel = 0;
    int nextaccumlabel = 0;

    int type = 0;
    int visible = 0;
    CString format;
    CString Expression;
    int leadervisible = 0;
    int leaderthickness = 0;
    COLORREF leadercolor = 0;
    int leaderstyle = 0;
    int labelPosition = 0;
    int halign = 0;
    int labelrotation = 0;
};

// A new copy of the data label's settings (no labels collected).
std::unique_ptr<CDataLabel> CloneDataLabel(const CDataLabel& label);
