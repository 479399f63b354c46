#pragma once
// What the report model needs of a chart definition: a chart component owns
// one, copies it with itself, fills its data table from the rows it
// collected, has it draw, and asks it for the point being drawn when an
// expression reads it. The chart model (its graphs, axes and layout)
// implements this; the loader obtains it from the chart subsystem's
// definition reader.

#include <memory>
#include <vector>

#include "platform/Collections.h"

class CDC;

// Data rows as the chart component hands them over: lists of texts.
using ChartDataRows = std::vector<CStringArray>;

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
