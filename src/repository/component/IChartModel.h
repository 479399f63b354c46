#pragma once
// What the report model needs of a chart definition: a chart component owns
// one and copies it with itself. The chart model (its graphs, axes and
// layout) implements this; the loader obtains it from the chart subsystem's
// definition reader.

#include <memory>

#include "platform/Collections.h"

class IChartModel : public CObject {
public:
    const char* GetKindName() const override { return "IChartModel"; }
    virtual std::unique_ptr<IChartModel> Clone() const = 0;
    // Marks the major graph: its series come from a series column.
    virtual void SetSeriesBound(int bound) = 0;
};
