#pragma once
// What the report model needs of a chart definition: a chart component owns
// one, copies it with itself, fills its data table from the rows it
// collected, has it draw, and asks it for the point being drawn when an
// expression reads it. The chart model (its graphs, axes and layout)
// implements this; the loader obtains it from the chart subsystem's
// definition reader.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"

class CDC;

// Data rows as the chart component hands them over: lists of texts.
using ChartDataRows = std::vector<CStringArray>;

// The settings of the major graph that a chart type chosen by expression
// changes for one drawing.
enum class ChartGraphSetting { LineStyle, RadarRotation, DoughnutThickness };

// What drawing a chart onto a device reads of it.
struct ChartOutputFacts {
    CString typeExpression;
    bool hasMajorGraph = false;
    int majorGraphType = 0;
    int minorGraphType = -1;
    // The major graph's subtype as its definition gives it.
    int definedSubType = 0;
    // -1 without a series list.
    int seriesNameCount = -1;
    int legendPosition = 0;
    int viewerControl = 0;
    int toolTip = 0;
    int width = 0;
    int height = 0;
    int transparent = 0;
};

class IChartModel : public CObject {
public:
    const char* GetKindName() const override { return "IChartModel"; }
    virtual std::unique_ptr<IChartModel> Clone() const = 0;
    // Marks the major graph: its series come from a series column or from
    // two or more value columns.
    virtual void SetSeriesBound(int bound) = 0;

    // Replaces the data table by one built from rows of five texts
    // (category, series, value, series group, extra value).
    virtual void SetData(const ChartDataRows& /*rows*/) {}
    // Replaces the data table by one built from rows of a category and one
    // value per series; the series take the given names.
    virtual void SortData(const ChartDataRows& /*rows*/, const CStringArray& /*seriesNames*/) {}
    // The control's setting that keeps the digits of the values as given.
    virtual void SetPreserveDigit(int /*preserve*/) {}
    // Paints the chart at (x0, y0) in device units with the scale.
    virtual void Draw(CDC* /*dc*/, int /*x0*/, int /*y0*/, double /*scale*/) {}

    // --- Output to devices ----------------------------------------------
    virtual ChartOutputFacts GetOutputFacts() const { return {}; }
    // The type expression's value as a text (no current value).
    virtual CString EvaluateTypeExpression() { return {}; }
    // The major graph's setting; 0 without a major graph.
    virtual int GetMajorGraphSetting(ChartGraphSetting /*setting*/) const { return 0; }
    virtual void SetMajorGraphSetting(ChartGraphSetting /*setting*/, int /*value*/) {}
    // Changes the major graph's type and gives the new major graph the
    // subtype as its current one.
    virtual void ChangeChartTypeKeepingSubType(int /*type*/, int /*subtype*/) {}

    // The chart functions of expressions ("thisValue", "thisCategory",
    // "thisSeries", "sumSeries", "sumCategory" read the point being drawn;
    // "linkValue", "linkCategory", "linkSeries" and their other spellings
    // the point at the given link category and series). False for a name
    // that is no chart function; an index outside the chart's lists gives
    // true with the empty text.
    virtual bool GetPointFunctionValue(const CString& /*name*/, int /*linkCategory*/, int /*linkSeries*/,
                                       CString& /*value*/) const {
        return false;
    }
};
