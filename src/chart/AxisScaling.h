#pragma once
// The numeric half of value-axis scaling: from the data range and the
// axis' settings to the scale ends, the major and minor steps and the values
// of the labels. CAxis::AxisLabelSetup gathers the range from the chart and
// turns the values into texts; everything here depends on numbers only.
//
// Automatic steps are 1, 2 or 5 times a power of ten, chosen so that at most
// ten intervals cover the range. Labels lie on the grid F + i * step from
// the first label value F, with the scale ends added where they are off that
// grid; at most 101 labels are made.

#include <vector>

#include "platform/CString.h"

struct AxisScaleInput {
    double scalemax = 0;  // the data maximum, or the given maximum
    double scalemin = 0;  // the data minimum, or the given minimum
    double givenmax = 0;  // the maximum the definition gives (0: none)
    double majorstep = 0; // the given step; 0 (or anything not positive and finite) is automatic
    double minorstep = 0; // the given minor step; 0 draws no minor ticks
    bool automax = true;
    bool automin = true;
    bool zerostart = true;
    bool isonlyint = false;
    // False for the graphs that want no headroom above a maximum on a step
    // (subtype 2, contour charts).
    bool headroom = true;
    // The x axis of extreme-value and exponential charts shows twice the
    // range the data reaches.
    bool doublemax = false;
};

struct AxisScaleResult {
    double scalemax = 0;
    double scalemin = 0;
    double majorstep = 0;
    double minorstep = 0;
    int tickcount = 0;
    // The label values, lowest first, and the minor tick values.
    std::vector<double> labels;
    std::vector<double> minorvalues;
};

// The most labels (and minor ticks) one axis makes.
constexpr int kMaxAxisLabels = 101;

AxisScaleResult ScaleValueAxis(const AxisScaleInput& input);

// The text of a computed value: rounded half up to seven decimals, written
// with up to twelve decimals and no trailing zeros or point ("2.5", "3").
CString ChartNumberText(double value);

// The automatic step for a range (1, 2 or 5 times a power of ten, at most
// ten intervals), and the number of intervals it makes.
double AutomaticAxisStep(double range, int& tickcount);

// The fixed tick tables of probability paper: the percentages shown and
// their positions on the value axis. distribution 0 normal (13 ticks), 1
// Weibull (14 ticks); any other distribution gives none.
struct ProbabilityPaperTick {
    int percent;
    double position;
};
std::vector<ProbabilityPaperTick> ProbabilityPaperTicks(int distribution);
// The label of a probability-paper tick: the percentage, or with yscale 1
// the fraction ("0.1", "0.05").
CString ProbabilityPaperLabel(int percent, int yscale);
