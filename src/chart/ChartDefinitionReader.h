#pragma once
// Builds a chart from the element of a chart component in a report
// definition: the chart-wide attributes, series and conditional colours,
// graphs, axes, title, data and category labels, grid, legend and reference
// lines.

#include <memory>

#include "chart/CChart.h"
#include "platform/Collections.h"
#include "platform/XmlDom.h"

// A new chart of `width` by `height` model units; the caller owns it. A
// definition without a Graph child gets one default bar graph. Raises
// ChartDefinitionError when a required element (ChartTitle, Label, Grid,
// Legend, their Expression children, an Axis' LabelExpression and Title) is
// missing or a text cannot be decoded; whatever was built by then is
// released. `warnings` (may be null) receives one line for each thing read
// doubtfully: an attribute that could not be read, colours beyond the
// thirtieth, a graph type without a class of its own, a missing Graph.
std::unique_ptr<CChart> ReadChartDefinition(const platform::XmlNode& element, int width, int height,
                                            CStringArray* warnings = nullptr);
