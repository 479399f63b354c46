#pragma once
// One axis of a chart: the settings its definition gives it (line, labels,
// title, range, increments, tick marks, axis legend, placement). The axis
// controller owns the axes at fixed indexes: 0 category, 1 value, 2
// secondary value, 3 depth, 4 and on further secondary axes.

#include <array>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "platform/WinTypes.h"

class CChart;
class CCVector;
class CDC;
class CFont;
class CGrid;

class CAxis : public CObject {
public:
    CAxis(int type_, int thickness_, COLORREF color_, int style_, int labelvisible_,
          const CString& labelfontname_, int labelfontstyle_, int labelfontsize_, COLORREF labelcolor_,
          const CString& labelformat_, const CString& LabelExpression_, int labelrotation_,
          int titlerotation_, int titlevisible_, const CString& Title_, const CString& titlefontname_,
          int titlefontstyle_, int titlefontsize_, COLORREF titlecolor_, int zerostart_, int automax_,
          int automin_, const CString& rangemax_, const CString& rangemin_, const CString& majorincrement_,
          const CString& minorincrement_, int majormarktype_, int minormarktype_, CChart* chart_,
          int onelinelabel_, int labelareaheight_, int isonlyint_, int autospace_, int firstvaluestart_,
          int labelalignment_, int drawonzero_, int axislabelposition_, int lastvalueend_, int titlehalign_)
        : type(type_), thickness(thickness_), color(color_), style(style_), labelvisible(labelvisible_),
          labelfontstyle(labelfontstyle_), labelfontsize(labelfontsize_), labelcolor(labelcolor_),
          labelformat(labelformat_), LabelExpression(LabelExpression_), labelrotation(labelrotation_),
          titlerotation(titlerotation_), titlehalign(titlehalign_), titlevisible(titlevisible_),
          Title(Title_), titlefontstyle(titlefontstyle_), titlefontsize(titlefontsize_),
          titlecolor(titlecolor_), zerostart(zerostart_), automax(automax_), automin(automin_),
          rangemax(rangemax_), rangemin(rangemin_), majorincrement(majorincrement_),
          minorincrement(minorincrement_), majormarktype(majormarktype_), minormarktype(minormarktype_),
          onelinelabel(onelinelabel_), labelareaheight(labelareaheight_), isonlyint(isonlyint_),
          autospace(autospace_), firstvaluestart(firstvaluestart_), labelalignment(labelalignment_),
          drawonzero(drawonzero_), axislabelposition(axislabelposition_), lastvalueend(lastvalueend_),
          chart(chart_) {
        // Set afterwards by the definition reader where the axis kind has them.
        usingmainzero = 0;
        legendvisible = 0;
        legendpos = 0;
        legendtextdir = 0;
        minorGraphIndex = 1;
        minorAxisPosition = 1;
        SetLabelFontName(labelfontname_);
        SetTitleFontName(titlefontname_);
        UpdateValueKind();
    }
    // Copies every definition setting, the chart, the gaps, the value kind
    // and the label-size fields; the lists and every other computed field
    // start afresh until the next scaling.
    CAxis(const CAxis& other);
    CAxis& operator=(const CAxis&) = delete;
    ~CAxis() override;

    const char* GetKindName() const override { return "CAxis"; }

    CChart* GetChart() const { return chart; }
    void SetChart(CChart* owner) { chart = owner; }
    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    int GetThickness() const { return thickness; }
    void SetThickness(int value) { thickness = value; }
    COLORREF GetColor() const { return color; }
    void SetColor(COLORREF value) { color = value; }
    int GetStyle() const { return style; }
    void SetStyle(int value) { style = value; }
    int GetLabelVisible() const { return labelvisible; }
    void SetLabelVisible(int value) { labelvisible = value; }
    CString GetLabelFontName() const { return labelfontname; }
    int GetLabelFontStyle() const { return labelfontstyle; }
    void SetLabelFontStyle(int value) { labelfontstyle = value; }
    int GetLabelFontSize() const { return labelfontsize; }
    void SetLabelFontSize(int value) { labelfontsize = value; }
    COLORREF GetLabelColor() const { return labelcolor; }
    void SetLabelColor(COLORREF value) { labelcolor = value; }
    CString GetLabelFormat() const { return labelformat; }
    void SetLabelFormat(const CString& value) { labelformat = value; }
    CString GetLabelExpression() const { return LabelExpression; }
    void SetLabelExpression(const CString& value) { LabelExpression = value; }
    int GetLabelRotation() const { return labelrotation; }
    void SetLabelRotation(int value) { labelrotation = value; }
    int GetTitleRotation() const { return titlerotation; }
    void SetTitleRotation(int value) { titlerotation = value; }
    int GetTitleHAlign() const { return titlehalign; }
    void SetTitleHAlign(int value) { titlehalign = value; }
    int GetTitleVisible() const { return titlevisible; }
    void SetTitleVisible(int value) { titlevisible = value; }
    CString GetTitle() const { return Title; }
    void SetTitle(const CString& value) { Title = value; }
    CString GetTitleFontName() const { return titlefontname; }
    int GetTitleFontStyle() const { return titlefontstyle; }
    void SetTitleFontStyle(int value) { titlefontstyle = value; }
    int GetTitleFontSize() const { return titlefontsize; }
    void SetTitleFontSize(int value) { titlefontsize = value; }
    COLORREF GetTitleColor() const { return titlecolor; }
    void SetTitleColor(COLORREF value) { titlecolor = value; }
    int GetZeroStart() const { return zerostart; }
    void SetZeroStart(int value) { zerostart = value; }
    int GetAutoMax() const { return automax; }
    void SetAutoMax(int value) { automax = value; }
    int GetAutoMin() const { return automin; }
    void SetAutoMin(int value) { automin = value; }
    int GetUsingMainZero() const { return usingmainzero; }
    void SetUsingMainZero(int value) { usingmainzero = value; }
    CString GetRangeMax() const { return rangemax; }
    void SetRangeMax(const CString& value) { rangemax = value; }
    CString GetRangeMin() const { return rangemin; }
    void SetRangeMin(const CString& value) { rangemin = value; }
    double GetMajorIncrementValue() const { return majorincrementvalue; }
    void SetMajorIncrementValue(double value) { majorincrementvalue = value; }
    double GetMinorIncrementValue() const { return minorincrementvalue; }
    void SetMinorIncrementValue(double value) { minorincrementvalue = value; }
    CString GetMajorIncrement() const { return majorincrement; }
    void SetMajorIncrement(const CString& value) { majorincrement = value; }
    CString GetMinorIncrement() const { return minorincrement; }
    void SetMinorIncrement(const CString& value) { minorincrement = value; }
    int GetMajorMarkType() const { return majormarktype; }
    void SetMajorMarkType(int value) { majormarktype = value; }
    int GetMinorMarkType() const { return minormarktype; }
    void SetMinorMarkType(int value) { minormarktype = value; }
    int GetOneLineLabel() const { return onelinelabel; }
    void SetOneLineLabel(int value) { onelinelabel = value; }
    int GetLabelAreaHeight() const { return labelareaheight; }
    int GetIsOnlyInt() const { return isonlyint; }
    void SetIsOnlyInt(int value) { isonlyint = value; }
    int GetAutoSpace() const { return autospace; }
    void SetAutoSpace(int value) { autospace = value; }
    int GetFirstValueStart() const { return firstvaluestart; }
    void SetFirstValueStart(int value) { firstvaluestart = value; }
    int GetLabelAlignment() const { return labelalignment; }
    void SetLabelAlignment(int value) { labelalignment = value; }
    int GetLegendVisible() const { return legendvisible; }
    void SetLegendVisible(int value) { legendvisible = value; }
    int GetLegendPos() const { return legendpos; }
    void SetLegendPos(int value) { legendpos = value; }
    int GetLegendTextDir() const { return legendtextdir; }
    void SetLegendTextDir(int value) { legendtextdir = value; }
    int GetMinorGraphIndex() const { return minorGraphIndex; }
    void SetMinorGraphIndex(int value) { minorGraphIndex = value; }
    int GetMinorAxisPosition() const { return minorAxisPosition; }
    void SetMinorAxisPosition(int value) { minorAxisPosition = value; }
    int GetDrawOnZero() const { return drawonzero; }
    void SetDrawOnZero(int value) { drawonzero = value; }
    int GetAxisLabelPosition() const { return axislabelposition; }
    void SetAxisLabelPosition(int value) { axislabelposition = value; }
    int GetLastValueEnd() const { return lastvalueend; }
    void SetLastValueEnd(int value) { lastvalueend = value; }
    // "Dialog" and "DialogInput" are stored as "Arial".
    void SetLabelFontName(const CString& name);
    void SetTitleFontName(const CString& name);

    // {red, green, blue}; {255, 255, 255} for the colour 0.
    std::array<int, 3> GetColorRGB() const;
    std::array<int, 3> GetLabelColorRGB() const;
    std::array<int, 3> GetTitleColorRGB() const;

    // --- Computed by scaling, band measuring and the pixel geometry --------

    int GetZeroPosition() const { return zeroposition; }
    double GetScaleMax() const { return scalemax; }
    double GetScaleMin() const { return scalemin; }
    double GetMajorStep() const { return majorstep; }
    double GetMinorStep() const { return minorstep; }
    double GetPixelStep() const { return pixelstep; }
    double GetMinorPixelStep() const { return minorpixelstep; }
    int GetTickCount() const { return tickcount; }
    int GetValueKind() const { return valuekind; }
    int GetHGap() const { return hgap; }
    int GetVGap() const { return vgap; }
    int GetLabelLines() const { return labellines; }
    int GetLegendLines() const { return legendlines; }
    int GetLabelWidth() const { return labelwidth; }
    int GetSeriesCount() const { return seriescount; }
    int GetSeriesGroupCount() const { return seriesgroupcount; }
    int GetCategoryCount() const { return categorycount; }
    int GetMaxLabelWidth() const { return maxlabelwidth; }
    int GetMaxLabelHeight() const { return maxlabelheight; }
    int GetMaxLegendWidth() const { return maxlegendwidth; }
    int GetMaxLegendHeight() const { return maxlegendheight; }
    int GetRotatedLabels() const { return rotatedlabels; }
    int GetRotatedLabelWidth() const { return rotatedlabelwidth; }
    int GetCategoryLabelWidth() const { return categorylabelwidth; }
    int GetRotatedLegendWidth() const { return rotatedlegendwidth; }
    // The label lists; null until the first scaling.
    CStringArray* GetTickValues() const { return tickvalues.get(); }
    CStringArray* GetMinorTickValues() const { return minortickvalues.get(); }
    CStringArray* GetLabelTexts() const { return labeltexts.get(); }
    CStringArray* GetLegendTexts() const { return legendtexts.get(); }
    // A copy of corner `index` of the 3D box (eight zero points in a 2D
    // chart); CInvalidArgException outside the list.
    CCVector GetTickVector(int index) const;
    int GetTickVectorCount() const { return static_cast<int>(tickvectors.size()); }

    // The depth of a horizontal axis band: gaps, the title and one label line.
    int GetBandHeight() const;
    // The band a radar chart keeps for its category names.
    int GetRadarBandHeight() const;

    // Line helpers in integer chart units; a zero divisor answers the first
    // point instead of dividing.
    // a + (b - a) * c / d, truncating.
    static int Interpolate(int a, int b, int c, int d);
    // The x of the line through (x1, y1) and (x2, y2) at height y.
    static int XAtY(int x1, int y1, int x2, int y2, int y);
    // The same line reflected about x1.
    static int XAtYMirrored(int x1, int y1, int x2, int y2, int y);
    // The y of the line at x.
    static int YAtX(int x1, int y1, int x2, int y2, int x);

    // The 3D box's line helpers as the depth-row bars use them, each
    // computed as one product over one divisor and truncated: x1 + (x1 - x2)
    // * (y - y1) / (y1 - y2); the same with (x2 - x1); y1 + (y1 - y2) *
    // (x - x1) / (x1 - x2). A line without extent along the divisor's
    // direction answers its first point's coordinate.
    static int LineXAtY(int x1, int y1, int x2, int y2, int y);
    static int MirroredLineXAtY(int x1, int y1, int x2, int y2, int y);
    static int LineYAtX(int x1, int y1, int x2, int y2, int x);

    // --- Scaling (CAxisScale.cpp) ------------------------------------------

    // Classifies the axis (valuekind, rotated labels) and sets its gaps and
    // size limits from the chart's size.
    void UpdateValueKind();
    // Finds the range, the steps and the label lists from the chart's data.
    void AxisLabelSetup();

    // --- Pixel geometry (CAxisGeometry.cpp) --------------------------------

    // True for the category axis and the value axis of a horizontal-bar chart.
    bool IsHorizontal() const;
    // The pixel offset of a value along the plot: from the plot's left edge
    // on a horizontal axis, from its top edge on a vertical one.
    int ValueToPixel(double v);
    // Offsets along the projected value axis of the 3D box, whose ends are
    // box corners 0 (maximum) and 1 (minimum).
    int ValueToPixelByTicks(double v, int zero, double toMax) const;
    int ValueToPixelOnBox(double v, int zero, double toMax, int minEnd) const;
    // The zero position and pixel steps of a 2D axis, once the plot
    // rectangle is known.
    void ComputePixelScale();
    // The eight projected corners of a 3D chart's box.
    void ComputeBoxCorners();
    int BoxZeroRow() const;

    // --- Band measuring (CAxisBands.cpp) -----------------------------------
    // Each selects its font into the device, restores the previous one and
    // returns pixels; over-long label texts are replaced by shortened ones.

    // The band of a vertical axis beside the plot.
    int MeasureSideBandWidth(CDC* dc);
    // The band of the depth axis right of a 3D box.
    int MeasureDepthBandWidth(CDC* dc);
    // The band of a secondary axis whose labels may wrap into slots of
    // available / tickcount pixels.
    int MeasureSecondaryBandWidth(CDC* dc, int available, double scale);
    // The band below the plot (category axis, or the value axis of a
    // horizontal-bar chart) for an available width.
    int MeasureBandHeight(CDC* dc, int available, double scale);
    // The band the labels of the shown horizontal reference lines need.
    int MeasureLineLabelWidth(CDC* dc);
    // The lines a label takes in `width`; labelwidth rises to its widest line.
    int WrapLabelLines(CDC* dc, const CString& text, CFont* font, const CString& face, int size, int width);

    // --- Drawing (CAxisLines.cpp, CAxisLabels.cpp) --------------------------
    // Coordinates are chart units drawn at (x * scale + ox, y * scale + oy).

    // Places the reference lines of this axis' direction (category axis:
    // vertical lines, value axis: horizontal lines) and draws the axis line
    // (the spokes for a radar chart's value axis).
    void DrawAxisLine(CDC* dc, int ox, int oy, double scale);
    // The axis line of a chart with depth with its shifted copy and the two
    // joining edges.
    void DrawAxisFrame(CDC* dc, int ox, int oy, double scale);
    // Three edges of a 3D box chart for the category, value or depth axis.
    void DrawBoxEdges(CDC* dc, int ox, int oy, double scale);
    // One spoke per category from the centre (cx, cy) to the ellipse of
    // half-axes w / 2, h / 2.
    void DrawRadarFrame(CDC* dc, int ox, int oy, double scale, int cx, int cy,
                        const std::vector<double>& angles, int w, int h);
    // The angles of a radar chart's categories: the first at the top, each
    // next one a categorycount-th of the circle clockwise.
    std::vector<double> RadarAngles() const;
    // Title, labels, axis legend and tick marks; records the grid's lines.
    void DrawLabelsAndMarks(CDC* dc, int ox, int oy, double scale);

    // Test and controller access to the values scaling computes.
    void SetScale(double min, double max, double major, double minor, int ticks) {
        scalemin = min;
        scalemax = max;
        majorstep = major;
        minorstep = minor;
        tickcount = ticks;
    }
    void SetZeroPosition(int value) { zeroposition = value; }
    void SetValueKind(int value) { valuekind = value; }
    void SetCategoryCount(int value) { categorycount = value; }

private:
    int MajorType() const;
    // The width and height of the plot rectangle; 0 without one.
    int PlotWidth() const;
    int PlotHeight() const;
    void ResetTickVectors();
    void MakeCategoryLabels();
    void MakeProbabilityPaperLabels();
    void DropTicksOffTheLogarithmicAxis();
    // Steps 1 to 5 of scaling: the given values and the data range.
    void ReadDataRange(double& givenmax);
    // Cuts a label from its end until its wrapped lines fit `limit` pixels;
    // returns the line count it then takes.
    int CutLabelToFit(CDC* dc, CString& text, CFont* font, int width, int limit);
    bool ShowsAxisLegend() const;
    void PlaceVerticalLines();
    void PlaceHorizontalLines();
    // The sum of the side bands between a secondary axis and the plot.
    int SecondaryOffset(CDC* dc);
    // The sum of the side bands of the secondary axes left of the plot.
    int LeftSecondaryBands(CDC* dc);

    // The steps of DrawLabelsAndMarks and what they share.
    struct LabelPass;
    bool StartLabelPass(CDC* dc, LabelPass& p);
    void MakeAxisLegendTexts();
    void PlaceTitleAndLabels(CDC* dc, LabelPass& p);
    void DrawAxisTitle(CDC* dc, const LabelPass& p, int ox, int oy, double scale);
    // The x or y of the k-th of the tick vectors (a box chart's corners); 0
    // past them.
    int TickCorner(int k, bool wantY) const;
    CString LabelText(int i) const;
    double TickValue(int i) const;
    void CategoryLabelBox(CDC* dc, const LabelPass& p, int i, int& x, int& w, int& y);
    int ValueLabelTop(const LabelPass& p, int i);
    int TickOnBoxEdge(int low, int high, int i) const;
    void ChooseLabelInterval(CDC* dc, LabelPass& p);
    // True when the thinning interval leaves label i out.
    bool DropsLabel(const LabelPass& p, int i) const;
    void DrawAxisLabels(CDC* dc, const LabelPass& p, int ox, int oy, double scale);
    void DrawAxisLegendRow(CDC* dc, const LabelPass& p, int ox, int oy, double scale);
    void DrawTickMark(CDC* dc, const LabelPass& p, int at, int marktype, int length, int ox, int oy,
                      double scale);
    void DrawMajorTicks(CDC* dc, const LabelPass& p, CGrid* grid, int ox, int oy, double scale);
    void DrawMinorTicks(CDC* dc, const LabelPass& p, CGrid* grid, bool majorOnly, int ox, int oy,
                        double scale);

    int type = 0;
    int thickness = 0;
    COLORREF color = 0;
    int style = 0;
    int labelvisible = 0;
    CString labelfontname;
    int labelfontstyle = 0;
    int labelfontsize = 0;
    COLORREF labelcolor = 0;
    CString labelformat;
    CString LabelExpression;
    int labelrotation = 0;
    int titlerotation = 0;
    int titlehalign = 0;
    int titlevisible = 0;
    CString Title;
    CString titlefontname;
    int titlefontstyle = 0;
    int titlefontsize = 0;
    COLORREF titlecolor = 0;
    int zerostart = 0;
    int automax = 0;
    int automin = 0;
    int usingmainzero = 0;
    CString rangemax;
    CString rangemin;
    double majorincrementvalue = 0.0;
    double minorincrementvalue = 0.0;
    CString majorincrement;
    CString minorincrement;
    int majormarktype = 0;
    int minormarktype = 0;
    int onelinelabel = 0;
    int labelareaheight = 0;
    int isonlyint = 0;
    int autospace = 0;
    int firstvaluestart = 0;
    int labelalignment = 0;
    int legendvisible = 0;
    int legendpos = 0;
    int legendtextdir = 0;
    int minorGraphIndex = 0;
    int minorAxisPosition = 0;
    int drawonzero = 0;
    int axislabelposition = 0;
    int lastvalueend = 0;
    CChart* chart = nullptr;

    // Computed fields.
    int hgap = 0;
    int vgap = 0;
    int valuekind = 0;
    int zeroposition = 0;
    int labellines = 1;
    int legendlines = 0;
    int tickcount = 0;
    double minorpixelstep = 0;
    double pixelstep = 0;
    double majorstep = 0;
    double minorstep = 0;
    double scalemax = 0;
    double scalemin = 0;
    int labelwidth = 0;
    int seriescount = 0;
    int seriesgroupcount = 0;
    int categorycount = 0;
    std::unique_ptr<CStringArray> tickvalues;
    std::unique_ptr<CStringArray> minortickvalues;
    std::unique_ptr<CStringArray> labeltexts;
    std::unique_ptr<CStringArray> legendtexts;
    int maxlabelwidth = 0;
    int maxlabelheight = 0;
    int maxlegendwidth = 0;
    int maxlegendheight = 0;
    int rotatedlabels = 0;
    int rotatedlabelwidth = 0;
    int categorylabelwidth = 0;
    int rotatedlegendwidth = 0;
    std::vector<std::unique_ptr<CCVector>> tickvectors;
};
