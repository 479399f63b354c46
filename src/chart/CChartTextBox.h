#pragma once
// What the chart's text boxes share (title, legend, data labels, category
// labels): the font of their texts and the border and background of their
// boxes, and the chart they belong to.

#include <array>

#include "chart/ChartFontName.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CChart;

// The look of a text box as the definition gives it.
struct ChartBoxStyle {
    CString fontname;
    int fontstyle = 0;
    int fontsize = 0;
    COLORREF fontcolor = 0;
    int borderthickness = 0;
    COLORREF bordercolor = 0;
    int borderstyle = 0;
    COLORREF background = 0;
    int transparent = 0;
};

class CChartTextBox : public CObject {
public:
    // "Dialog" and "DialogInput" are stored as "Arial".
    CChartTextBox(const ChartBoxStyle& style, CChart* chart) : m_box(style), chart(chart) {
        m_box.fontname = ChartFontFace(style.fontname);
    }
    CChartTextBox(const CChartTextBox& other) = default;
    CChartTextBox& operator=(const CChartTextBox&) = delete;

    CChart* GetChart() const { return chart; }
    void SetChart(CChart* owner) { chart = owner; }
    const ChartBoxStyle& GetBoxStyle() const { return m_box; }

    CString GetFontName() const { return m_box.fontname; }
    void SetFontName(const CString& value) { m_box.fontname = ChartFontFace(value); }
    int GetFontStyle() const { return m_box.fontstyle; }
    void SetFontStyle(int value) { m_box.fontstyle = value; }
    int GetFontSize() const { return m_box.fontsize; }
    void SetFontSize(int value) { m_box.fontsize = value; }
    COLORREF GetFontColor() const { return m_box.fontcolor; }
    void SetFontColor(COLORREF value) { m_box.fontcolor = value; }
    int GetBorderThickness() const { return m_box.borderthickness; }
    void SetBorderThickness(int value) { m_box.borderthickness = value; }
    COLORREF GetBorderColor() const { return m_box.bordercolor; }
    void SetBorderColor(COLORREF value) { m_box.bordercolor = value; }
    int GetBorderStyle() const { return m_box.borderstyle; }
    void SetBorderStyle(int value) { m_box.borderstyle = value; }
    COLORREF GetBackground() const { return m_box.background; }
    void SetBackground(COLORREF value) { m_box.background = value; }
    int GetTransparent() const { return m_box.transparent; }
    void SetTransparent(int value) { m_box.transparent = value; }

    // {red, green, blue}; the background gives {255, 255, 255} for the
    // colour 0, the others {0, 0, 0}.
    std::array<int, 3> GetBackgroundRGB() const {
        return ChartColorTriple(m_box.background, {255, 255, 255});
    }
    std::array<int, 3> GetBorderColorRGB() const { return ChartColorTriple(m_box.bordercolor, {0, 0, 0}); }
    std::array<int, 3> GetFontColorRGB() const { return ChartColorTriple(m_box.fontcolor, {0, 0, 0}); }

private:
    ChartBoxStyle m_box;
    CChart* chart = nullptr;
};
