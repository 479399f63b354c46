#pragma once
// Settings of the statistical graphs that depend on the chart's state when it
// receives its data: the numeric parameters of the distribution graphs and the
// two contour settings. CChart::SetData runs these steps; they have no other
// callers.

class CChart;

// The distribution graphs (types 11 to 15): every parameter text of the major
// graph is evaluated on the chart with its default as the current value, and
// the numbers (0 for a text that is not wholly a number) are stored together
// once all are evaluated. Another major graph is left alone; a chart without
// a graph throws CInvalidArgException.
void EvaluateDistributionParameters(CChart& chart);

// The contour graph (type 18): fillcontour and contourlevel pass through the
// chart's expression evaluation ("true" and "10" as the current values) and
// are stored together. Another major graph is left alone; a chart without a
// graph throws CInvalidArgException.
void EvaluateContourSettings(CChart& chart);
