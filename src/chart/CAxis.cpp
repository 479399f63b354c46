/*
 * Holds the parts of an axis that need no device context: copying its settings, adding up band
 * heights from gaps and font sizes, and evaluating straight lines in integer chart units. The line
 * helpers are static and work on their arguments alone. One family divides first and multiplies
 * afterwards, the other forms a single product before dividing; both end in the same saturating
 * truncation, yet they can differ by one unit. The band heights read the gaps that UpdateValueKind
 * sets.
 */
#include "chart/CAxis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"

#include "chart/ChartFontName.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

// A member missing from this list silently takes its default in the copy. The value kind and gaps
// are carried over as they stand, without calling UpdateValueKind, and both axes then point to the
// same chart.
CAxis::CAxis(const CAxis& o)
    : CObject(o), type(o.type), thickness(o.thickness), color(o.color), style(o.style),
      labelvisible(o.labelvisible), labelfontname(o.labelfontname), labelfontstyle(o.labelfontstyle),
      labelfontsize(o.labelfontsize), labelcolor(o.labelcolor), labelformat(o.labelformat),
      LabelExpression(o.LabelExpression), labelrotation(o.labelrotation), titlerotation(o.titlerotation),
      titlehalign(o.titlehalign), titlevisible(o.titlevisible), Title(o.Title),
      titlefontname(o.titlefontname), titlefontstyle(o.titlefontstyle), titlefontsize(o.titlefontsize),
      titlecolor(o.titlecolor), zerostart(o.zerostart), automax(o.automax), automin(o.automin),
      usingmainzero(o.usingmainzero), rangemax(o.rangemax), rangemin(o.rangemin),
      majorincrementvalue(o.majorincrementvalue), minorincrementvalue(o.minorincrementvalue),
      majorincrement(o.majorincrement), minorincrement(o.minorincrement), majormarktype(o.majormarktype),
      minormarktype(o.minormarktype), onelinelabel(o.onelinelabel), labelareaheight(o.labelareaheight),
      isonlyint(o.isonlyint), autospace(o.autospace), firstvaluestart(o.firstvaluestart),
      labelalignment(o.labelalignment), legendvisible(o.legendvisible), legendpos(o.legendpos),
      legendtextdir(o.legendtextdir), minorGraphIndex(o.minorGraphIndex),
      minorAxisPosition(o.minorAxisPosition), drawonzero(o.drawonzero),
      axislabelposition(o.axislabelposition), lastvalueend(o.lastvalueend), chart(o.chart), hgap(o.hgap),
      vgap(o.vgap), valuekind(o.valuekind), labellines(o.labellines), maxlabelwidth(o.maxlabelwidth),
      maxlabelheight(o.maxlabelheight), rotatedlabelwidth(o.rotatedlabelwidth),
      categorylabelwidth(o.categorylabelwidth) {}

// Frees the label lists and box corners through their unique_ptr members; the chart is a plain
// pointer and is left alone.
CAxis::~CAxis() = default;

CCVector CAxis::GetTickVector(int index) const {
    // The range test must come first, as it guards the subscript after it. An empty slot throws
    // just like a bad index.
    if (index < 0 || index >= GetTickVectorCount() || !tickvectors[static_cast<size_t>(index)])
        throw CInvalidArgException();
    return *tickvectors[static_cast<size_t>(index)];
}

// A hidden title or label line drops its gap along with its text: gap 5, title size 12 and label
// size 10 give 5 + 17 + 15 = 37, or 20 without the title.
int CAxis::GetBandHeight() const {
    int h = vgap;
    if (titlevisible)
        h += titlefontsize + vgap;
    if (labelvisible)
        h += vgap + labelfontsize;
    return h;
}

int CAxis::GetRadarBandHeight() const {
    int h = vgap;
    if (titlevisible)
        h += titlefontsize + vgap;
    // The names use the category label's font size, not this axis' own, and labelvisible plays no
    // part. Without a chart or category label only the gaps and title count.
    const CCategoryLabel* labels = chart ? chart->GetCategoryLabel() : nullptr;
    return h + (labels ? labels->GetFontSize() : 0) + vgap;
}

namespace {

// Truncates toward zero like an integer conversion, saturating at the int
// range (a point far outside the chart stays far outside it).
int TruncateToInt(double v) {
    // NaN passes through std::clamp unchanged, so it has to be caught before the conversion.
    if (std::isnan(v))
        return 0;
    return platform::SaturatingCast<int>(
        std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

int CAxis::Interpolate(int a, int b, int c, int d) {
    if (d == 0)
        return a;
    // The quotient is truncated before a is added: (10, 0, 1, 3) gives 10 - 3 = 7, where
    // truncating the sum 6.67 would give 6. The 64-bit product cannot overflow for int arguments.
    const int64_t q = (static_cast<int64_t>(b) - a) * c / d;
    return static_cast<int>(std::clamp<int64_t>(a + q, INT_MIN, INT_MAX));
}

int CAxis::XAtY(int x1, int y1, int x2, int y2, int y) {
    if (y1 == y2)
        return x1;
    // y may lie beyond both points; the line is extended. Rounding of the slope can show: for (0,
    // 0) to (1, 49) at y = 49, 1.0 / 49 * 49 falls just below 1 and truncates to 0, while LineXAtY
    // answers 1.
    return TruncateToInt(x1 + static_cast<double>(x1 - x2) / (y1 - y2) * (y - y1));
}

int CAxis::XAtYMirrored(int x1, int y1, int x2, int y2, int y) {
    if (y1 == y2)
        return x1;
    // The swapped x difference flips the slope: (0, 0) to (10, 10) at y = 5 gives -5.
    return TruncateToInt(x1 + static_cast<double>(x2 - x1) / (y1 - y2) * (y - y1));
}

int CAxis::YAtX(int x1, int y1, int x2, int y2, int x) {
    if (x1 == x2)
        return y1;
    return TruncateToInt(y1 + static_cast<double>(y1 - y2) / (x1 - x2) * (x - x1));
}

namespace {

// first + numerator / divisor truncated toward zero, the numerator exact in
// a double (products of chart coordinates stay far below 2^53).
int AxisLineStep(int first, double numerator, double divisor) {
    if (divisor == 0)
        return first;
    return TruncateToInt(first + numerator / divisor);
}

} // namespace

int CAxis::LineXAtY(int x1, int y1, int x2, int y2, int y) {
    return AxisLineStep(x1, (static_cast<double>(x1) - x2) * (static_cast<double>(y) - y1),
                        static_cast<double>(y1) - y2);
}

int CAxis::MirroredLineXAtY(int x1, int y1, int x2, int y2, int y) {
    return AxisLineStep(x1, (static_cast<double>(x2) - x1) * (static_cast<double>(y) - y1),
                        static_cast<double>(y1) - y2);
}

int CAxis::LineYAtX(int x1, int y1, int x2, int y2, int x) {
    return AxisLineStep(y1, (static_cast<double>(y1) - y2) * (static_cast<double>(x) - x1),
                        static_cast<double>(x1) - x2);
}

void CAxis::SetLabelFontName(const CString& name) {
    // The constructor also goes through this setter, so the stored name is already the mapped face
    // and the copy constructor can take it directly.
    labelfontname = ChartFontFace(name);
}

void CAxis::SetTitleFontName(const CString& name) {
    titlefontname = ChartFontFace(name);
}

std::array<int, 3> CAxis::GetColorRGB() const {
    return ChartColorTriple(color, {255, 255, 255});
}

std::array<int, 3> CAxis::GetLabelColorRGB() const {
    return ChartColorTriple(labelcolor, {255, 255, 255});
}

std::array<int, 3> CAxis::GetTitleColorRGB() const {
    return ChartColorTriple(titlecolor, {255, 255, 255});
}
