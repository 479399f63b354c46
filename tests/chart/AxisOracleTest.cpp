// The axes of whole frames held against an independent oracle: a python
// script works out, from a frame's data table, its axis settings and the
// plot rectangle the layout chose, what the axes should show (the scale,
// the label texts through their number masks, and where every label, tick
// mark, grid line and radar ring lies), and the drawing must agree. The
// reviewed dumps under tests/data/chart/axes are held against it as well:
// each axis' own calls must stand in its dump and the grid lines there must
// lie where the oracle puts them, so a dump recorded again from a wrong
// drawing fails here even though it then matches itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AxisFrameSupport.h"
#include "ChartDumpSupport.h"
#include "ChartToolkitDrawSupport.h"
#include "chart/CAxis.h"
#include "chart/CAxisController.h"
#include "chart/CChart.h"
#include "chart/CGrid.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/ChartToolkit.h"
#include "platform/RecordingDC.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace axis_oracle_test {

using axis_frame::FrameSetup;

// Compares drawn axes with the answers of a Python script that works them out on its own.
// DrawFrame lays out and draws a frame into a RecordingDC, then draws its axes again one by one to
// learn which calls belong to which axis. FrameJson sends the script the data, the settings and
// the plot rectangle of that layout, but not the scale the axis computed, so the two sides stay
// independent. ParseOracle reads the line-based answer, and the Expect functions hold labels,
// marks, grid lines and rings against it within the slacks below. For reviewed frames the same
// checks run on the stored dump.
constexpr const char* kGridColour = "#C0C0C0";
// Pixels a drawn position may lie from the oracle's exact one. A tick is
// truncated to a whole pixel, on an axis across zero twice (the zero row,
// then the offset from it). A label's text cell is centred in a box the
// chart makes 4 units taller than a label line, reaching down from half a
// line above the tick, so its middle stands up to 2 below the tick, plus the
// truncation and half a pixel of the cell. A radar ring passes 1 outside
// the value's radius (as the radar's points do), plus the truncation.
constexpr double kTickSlack = 2.0;
constexpr double kLabelSlack = 3.0;
constexpr double kRingSlack = 2.0;

// The name is the key that joins a frame to its answer, so it must be unique within one run. It
// must also be free of spaces, because ParseOracle reads it as a single word.
struct OracleFrame {
    std::string name;
    FrameSetup setup;
    // May stay empty; DrawFrame tests it first, since calling an empty std::function throws.
    std::function<void(CChart&)> adjust = {};
    // Its recorded calls are kept as axes/<name>.txt.
    bool reviewed = false;
};

// --- Recorded calls --------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    // A final line break adds no empty last line: "a\nb\n" gives two entries. Dumps read from a
    // file and fresh dumps can therefore be compared line by line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct DrawnText {
    int x = 0, y = 0;
    std::string text;
    std::string face;
    int size = 0;
};

// Takes apart a line such as TextOut 45,120 "10" font(Arial,-10 and so on, and answers nothing for
// other kinds of call. The closing quote is searched from the end together with the font part, so
// quotes and commas inside the text do not cut it short.
std::optional<DrawnText> ParseText(const std::string& line) {
    if (line.rfind("TextOut ", 0) != 0)
        return std::nullopt;
    DrawnText t;
    const size_t comma = line.find(',', 8);
    const size_t open = line.find(" \"", 8);
    const size_t close = line.rfind("\" font(");
    if (comma == std::string::npos || open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    t.x = std::stoi(line.substr(8, comma - 8));
    t.y = std::stoi(line.substr(comma + 1, open - comma - 1));
    t.text = line.substr(open + 2, close - open - 2);
    // Skips the seven characters of the closing quote, the space and "font(" to reach the face
    // name.
    const size_t faceStart = close + 7;
    const size_t faceEnd = line.find(',', faceStart);
    t.face = line.substr(faceStart, faceEnd - faceStart);
    // The dump holds the font height as a negative number. It is turned positive here so that it
    // compares with the axis' font sizes; stoi stops by itself at the first character after the
    // number.
    t.size = -std::stoi(line.substr(faceEnd + 1));
    return t;
}

struct DrawnBand {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string colour;
};

// Reads a filled line such as band 45,7..45,307 #C0C0C0. Five converted fields are required, so
// other calls and damaged lines give nothing. The limit of 15 characters leaves room for the
// terminator in the buffer of 16.
std::optional<DrawnBand> ParseBand(const std::string& line) {
    DrawnBand b;
    char colour[16] = {0};
    if (std::sscanf(line.c_str(), "band %d,%d..%d,%d %15s", &b.x1, &b.y1, &b.x2, &b.y2, colour) != 5)
        return std::nullopt;
    b.colour = colour;
    return b;
}

// True when `block` stands in `lines` as one run of consecutive lines.
bool ContainsRun(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    // Needed for the case where both lists are empty: std::search then returns begin, which equals
    // end and would read as not found.
    if (block.empty())
        return true;
    return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
}

// --- What the oracle is told ----------------------------------------------

std::string Json(const std::string& text) {
    // Escapes just the quote and the backslash, matching what UnquoteJson undoes. The texts sent
    // must therefore hold no line breaks or other control characters, which JSON does not allow
    // unescaped.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Json(const CString& text) {
    return Json(text.ToUtf8());
}

// A null list is written as [], so a chart without names or data still gives valid JSON.
std::string JsonList(const CStringArray* list) {
    std::string out = "[";
    for (int i = 0; list && i < list->GetSize(); ++i)
        out += (i ? "," : "") + Json(list->GetAt(i));
    return out + "]";
}

// The order of the tests matters. A box frame also has dimension 3 and would be reported as
// "depth" if the subtype were not looked at first.
std::string Layout(const CChart& chart) {
    if (chart.GetMajorGraphType() == chart_type::kHBar)
        return "hbar";
    if (chart.GetMajorGraphType() == chart_type::kRadar)
        return "radar";
    if (chart.GetMajorGraph()->GetSubType() == 3)
        return "box";
    return chart.GetDimension() == 3 ? "depth" : "flat";
}

// The axes the frame draws labels and marks for, in drawing order.
std::vector<int> DrawnAxes(const CChart& chart) {
    // A radar frame has labels and marks on its value axis alone; its spokes and rings are checked
    // as grid.
    const CAxisController* axes = chart.GetAxisController();
    if (chart.GetMajorGraphType() == chart_type::kRadar)
        return {1};
    std::vector<int> drawn = {0, 1};
    if (chart.GetMajorGraph()->GetSubType() == 3)
        drawn.push_back(3);
    if (chart.GetMinorGraphType() != chart_type::kNone && chart.GetSecondaryAxisVisible()) {
        // Axis 2 carries the first minor graph. Further ones start at index 4, because index 3 is
        // the third axis of the box: with two minor graphs the frame uses axes 2 and 4.
        drawn.push_back(2);
        for (int i = 4; i < axes->GetAxisCount(); ++i)
            drawn.push_back(i);
    }
    return drawn;
}

// Must run after the layout, as it reads the plot rectangle through its pointer. Increments and
// range ends go out as the texts that were set, not as the numbers the axis made of them, so the
// script has to evaluate them itself and an error in the axis cannot leak into the expected
// values.
std::string FrameJson(const std::string& name, const CChart& chart) {
    const CRect plot = *chart.GetPlotRect();
    std::ostringstream j;
    j << "{\"name\":" << Json(name) << ",\"layout\":" << Json(Layout(chart)) << ",\"origin\":["
      << axis_frame::kReviewedFrameX << "," << axis_frame::kReviewedFrameY << "]"
      << ",\"chart\":[" << chart.GetWidth() << "," << chart.GetHeight() << "]"
      << ",\"plot\":[" << plot.left << "," << plot.top << "," << plot.right << "," << plot.bottom << "]"
      << ",\"depth\":" << chart.GetDepth()
      << ",\"bottomMargin\":" << chart.GetAxisController()->GetBottomMargin()
      << ",\"categories\":" << JsonList(chart.GetCategoryNames())
      << ",\"seriesNames\":" << JsonList(chart.GetSeriesNames()) << ",\"series\":[";
    // A chart without a value table sends an empty series list.
    const ChartValueTable* table = chart.GetValueTable();
    for (size_t r = 0; table && r < table->size(); ++r)
        j << (r ? "," : "") << JsonList(&(*table)[r]);
    j << "],\"minorType\":" << chart.GetMinorGraphType() << ",\"minorMatch\":" << chart.GetMinorGraphMatch()
      << ",\"secondaryUse\":" << chart.GetSecondaryAxisUse() << ",\"axes\":[";
    bool first = true;
    for (int index : DrawnAxes(chart)) {
        const CAxis* a = chart.GetAxisController()->FindAxis(index);
        j << (first ? "" : ",") << "{\"index\":" << index << ",\"type\":" << a->GetType()
          << ",\"fontsize\":" << a->GetLabelFontSize() << ",\"labelalignment\":" << a->GetLabelAlignment()
          << ",\"labelformat\":" << Json(a->GetLabelFormat())
          << ",\"labelexpression\":" << Json(a->GetLabelExpression())
          << ",\"majorincrement\":" << Json(a->GetMajorIncrement())
          << ",\"minorincrement\":" << Json(a->GetMinorIncrement())
          << ",\"rangemax\":" << Json(a->GetRangeMax()) << ",\"rangemin\":" << Json(a->GetRangeMin())
          << ",\"automax\":" << a->GetAutoMax() << ",\"automin\":" << a->GetAutoMin()
          << ",\"zerostart\":" << a->GetZeroStart() << ",\"isonlyint\":" << a->GetIsOnlyInt()
          << ",\"majormarktype\":" << a->GetMajorMarkType() << ",\"minormarktype\":" << a->GetMinorMarkType()
          << "}";
        first = false;
    }
    j << "]}";
    return j.str();
}

// --- What the oracle says --------------------------------------------------

struct OracleScale {
    // The intervals are compared with the axis' tick count, so 0 to 50 in steps of 5 has 10 of
    // them and 11 labels.
    double min = 0, max = 0, step = 0;
    int intervals = 0;
};
// What one label should look like. The position along the axis is that of the label's middle; the
// one across is the edge the label is measured from, in the sense that kind gives. Both are in
// drawn coordinates, with the frame's origin included.
struct OracleLabel {
    std::string dir; // "x", "y" or "-" (the position is not the oracle's)
    double along = 0;
    std::string kind; // how the label stands across its axis
    double across = 0;
    std::string text;
};
struct OracleMark {
    bool minor = false;
    std::string dir;
    double along = 0;
    // The two ends of the mark across its axis, set together or not at all. When they are missing,
    // just the position along the axis is checked.
    std::optional<int> from, to;
};
// The scale stays unset where the script gives none, and the scale checks are then left out.
// Labels and marks keep the order of the answer, which must be the order of drawing.
struct OracleAxis {
    std::optional<OracleScale> scale;
    std::vector<OracleLabel> labels;
    std::vector<OracleMark> marks;
};
// A regular polygon, given by its centre, the distance to its corners and their number.
struct OracleRing {
    double cx = 0, cy = 0, radius = 0;
    int corners = 0;
};
struct OracleFrameAxes {
    std::map<int, OracleAxis> axes;
    std::vector<std::array<double, 4>> grid;
    std::vector<OracleRing> rings;
};

// A JSON string as the oracle writes it (only \" and \\ escaped).
std::string UnquoteJson(const std::string& quoted) {
    std::string out;
    // Leaves out the outer quotes. A backslash is dropped and the character after it kept, so
    // "a\"b" becomes a"b. The bound on i + 2 keeps the closing quote from being taken as an
    // escaped character.
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size())
            ++i;
        out += quoted[i];
    }
    return out;
}

// Reads one record from each line, told apart by its first word. Records between "frame" and "end"
// go to the frame named last. frames receives the count from the "checked" line and stays -1
// without one, so an answer that broke off is noticed by the caller.
std::map<std::string, OracleFrameAxes> ParseOracle(const std::string& output, int& frames) {
    std::map<std::string, OracleFrameAxes> result;
    OracleFrameAxes* current = nullptr;
    frames = -1;
    for (const std::string& line : Lines(output)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "frame") {
            std::string name;
            in >> name;
            // The pointer stays valid while more frames are added, because inserting into a
            // std::map does not move its entries.
            current = &result[name];
        } else if (word == "checked") {
            in >> frames;
        } else if (!current || word == "end") {
            // Reached for "end" and for lines outside a frame. The "checked" record is tested
            // before this branch because it counts without an open frame.
            current = nullptr;
        } else if (word == "scale") {
            int axis = 0;
            OracleScale s;
            in >> axis >> s.min >> s.max >> s.step >> s.intervals;
            current->axes[axis].scale = s;
        } else if (word == "label") {
            int axis = 0;
            OracleLabel l;
            // Read as text because either may be "-", for no position. Extracting that into a
            // double would fail and spoil the rest of the line.
            std::string along, across;
            in >> axis >> l.dir >> along >> l.kind >> across;
            l.along = along == "-" ? 0 : std::stod(along);
            l.across = across == "-" ? 0 : std::stod(across);
            std::string rest;
            std::getline(in, rest);
            // The label text may contain spaces, so it is taken from the first quote to the end of
            // the line and not read as a word.
            l.text = UnquoteJson(rest.substr(rest.find('"')));
            current->axes[axis].labels.push_back(l);
        } else if (word == "mark") {
            int axis = 0;
            OracleMark m;
            std::string which, from, to;
            in >> axis >> which >> m.dir >> m.along >> from >> to;
            m.minor = which == "minor";
            // One "-" stands for both ends missing. The two assignments are joined by a comma so
            // that both depend on the condition.
            if (from != "-")
                m.from = std::stoi(from), m.to = std::stoi(to);
            current->axes[axis].marks.push_back(m);
        } else if (word == "grid") {
            std::array<double, 4> g{};
            in >> g[0] >> g[1] >> g[2] >> g[3];
            current->grid.push_back(g);
        } else if (word == "ring") {
            OracleRing r;
            in >> r.cx >> r.cy >> r.radius >> r.corners;
            current->rings.push_back(r);
        }
    }
    return result;
}

// --- The comparison --------------------------------------------------------

struct DrawnFrame {
    // Keeps the chart beside its calls, because the comparison still asks its axes for scales,
    // fonts and colours after the script has run.
    OracleFrame frame;
    std::unique_ptr<CChart> chart;
    std::vector<std::string> calls;
    std::map<int, std::vector<std::string>> axisCalls;
    // Radar rings as the grid recorded them, in drawn coordinates.
    std::vector<std::vector<std::pair<int, int>>> rings;
};

// The order matters: the settings are adjusted before the layout, which derives scales and margins
// from them, and the rings and single axes are taken after the drawing, which leaves the layout
// they need in the chart.
DrawnFrame DrawFrame(const OracleFrame& frame) {
    DrawnFrame d;
    d.frame = frame;
    d.chart = axis_frame::MakeFrameChart(frame.setup);
    if (frame.adjust)
        frame.adjust(*d.chart);
    const int ox = axis_frame::kReviewedFrameX, oy = axis_frame::kReviewedFrameY;
    RecordingDC dc;
    axis_frame::LayoutAndDrawFrame(*d.chart, dc, ox, oy, 1);
    // Taken before the axes are drawn again, so the list holds the calls of the frame itself.
    d.calls = Lines(chart_toolkit_draw::DumpDrawCalls(dc));
    // The grid keeps straight lines and rings in one list; an entry without polygon points is a
    // straight line. The stored points do not include the drawing origin, so it is added to match
    // the recorded calls.
    for (const CGridInfoH& ring : d.chart->GetGrid()->GetMajorLines()) {
        if (ring.polygoncount == 0)
            continue;
        std::vector<std::pair<int, int>> points;
        for (int k = 0; k < ring.polygoncount; ++k)
            points.emplace_back(ring.polygonx[k] + ox, ring.polygony[k] + oy);
        d.rings.push_back(points);
    }
    // Each axis once more on its own, after the whole frame: the same
    // calls it made inside the frame, now known to be its own.
    for (int index : DrawnAxes(*d.chart)) {
        // A new recorder for each axis, so that its list holds the calls of that axis and nothing
        // else.
        RecordingDC alone;
        d.chart->GetAxisController()->FindAxis(index)->DrawLabelsAndMarks(&alone, ox, oy, 1);
        d.axisCalls[index] = Lines(chart_toolkit_draw::DumpDrawCalls(alone));
    }
    return d;
}

double Along(const OracleLabel& expected, const DrawnText& t, const CSize& extent) {
    // A text is recorded at its upper left corner, the oracle speaks of its middle: a label drawn
    // at x 95 with a width of 20 stands at 105.
    return expected.dir == "x" ? t.x + extent.cx / 2.0 : t.y + extent.cy / 2.0;
}

// Checks the texts first and then the places. A failed ASSERT leaves just this function, so the
// marks of the same axis are still checked by the caller.
void ExpectLabels(const CAxis& axis, const std::vector<std::string>& calls, const OracleAxis& expected) {
    const std::string face = axis.GetLabelFontName().ToUtf8();
    const int size = axis.GetLabelFontSize();
    // The calls carry no hint of their purpose, so labels are picked out by face and size. If the
    // title had the same size it could be counted as a label.
    ASSERT_NE(size, axis.GetTitleFontSize()) << "labels are told from the title by their size";
    std::vector<DrawnText> drawn;
    for (const std::string& call : calls)
        if (std::optional<DrawnText> t = ParseText(call); t && t->face == face && t->size == size)
            drawn.push_back(*t);
    // The brackets keep neighbouring texts apart: 1 and 23 would otherwise join to the same string
    // as 12 and 3. Equal strings also mean that drawn and expected labels pair up by index in the
    // loop below.
    std::string want, got;
    for (const OracleLabel& l : expected.labels)
        want += "[" + l.text + "]";
    for (const DrawnText& t : drawn)
        got += "[" + t.text + "]";
    ASSERT_EQ(got, want) << "label texts";
    // Two empty lists compare equal above, so an axis that draws no labels has to be caught here.
    ASSERT_FALSE(drawn.empty()) << "the oracle expects labels";
    // The recorded calls hold no text widths. The same font is selected into a second recorder to
    // measure them.
    RecordingDC probe;
    std::unique_ptr<CFont> font = CreateChartFont(axis.GetLabelFontName(), axis.GetLabelFontStyle(), size);
    probe.SelectObject(font.get());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const OracleLabel& l = expected.labels[i];
        const DrawnText& t = drawn[i];
        const CSize extent = probe.GetTextExtent(CString::FromUtf8(t.text));
        SCOPED_TRACE("label " + t.text);
        // Where the oracle gives no position, the text has been compared and the checks across the
        // axis still apply.
        if (l.dir != "-") {
            EXPECT_NEAR(Along(l, t, extent), l.along, kLabelSlack);
        }
        if (l.kind == "right") {
            // The column of labels is at least a font size wide: narrower
            // labels end up to that much closer to the axis.
            EXPECT_GE(t.x + extent.cx, l.across - kLabelSlack) << "the label's right edge";
            EXPECT_LE(t.x + extent.cx, l.across + size) << "the label's right edge";
            // Labels with the same edge as the first one form a column. Their right edges must
            // agree within a pixel, which is stricter than the range allowed above.
            if (l.across == expected.labels[0].across) {
                const int firstRight = drawn[0].x + probe.GetTextExtent(CString::FromUtf8(drawn[0].text)).cx;
                EXPECT_NEAR(t.x + extent.cx, firstRight, 1) << "the labels are right-aligned in one column";
            }
        } else if (l.kind == "below") {
            EXPECT_GE(t.y, l.across) << "the label stands below the plot";
        } else if (l.kind == "rightnear") {
            EXPECT_LE(t.x + extent.cx, l.across) << "the label ends left of the spoke";
            EXPECT_GE(t.x + extent.cx, l.across - size) << "the label ends close to the spoke";
        }
    }
}

// Pairs marks by index, so their order counts as well as their number. Major and minor marks come
// in one list, just as the axis draws them.
void ExpectMarks(const CAxis& axis, const std::vector<std::string>& calls, const OracleAxis& expected) {
    std::vector<DrawnBand> drawn;
    for (const std::string& call : calls)
        if (std::optional<DrawnBand> b = ParseBand(call))
            drawn.push_back(*b);
    ASSERT_EQ(drawn.size(), expected.marks.size()) << "tick marks";
    char colour[8];
    // Colours hold red in the lowest byte while the dump writes red first: 0x0000FF becomes
    // #FF0000. The buffer fits the seven characters and the terminator exactly.
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", axis.GetColor() & 0xFF,
                  (axis.GetColor() >> 8) & 0xFF, (axis.GetColor() >> 16) & 0xFF);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const OracleMark& m = expected.marks[i];
        const DrawnBand& b = drawn[i];
        SCOPED_TRACE(std::string(m.minor ? "minor" : "major") + " mark " + std::to_string(i));
        EXPECT_EQ(b.colour, colour);
        // On an axis running along x a mark is an upright line, so its x is the position and its y
        // values are the ends; along y it is the other way round.
        const bool alongX = m.dir == "x";
        // A mark is a line across its axis: one position along it.
        EXPECT_EQ(alongX ? b.x1 : b.y1, alongX ? b.x2 : b.y2);
        EXPECT_NEAR(alongX ? b.x1 : b.y1, m.along, kTickSlack);
        // The ends must match to the pixel and in this order, without the slack allowed for the
        // position.
        if (m.from) {
            EXPECT_EQ(alongX ? b.y1 : b.x1, *m.from);
            EXPECT_EQ(alongX ? b.y2 : b.x2, *m.to);
        }
    }
}

// True when a grid-coloured line from (x1, y1) to (x2, y2) is among the calls.
bool HasGridLine(const std::vector<std::string>& calls, const std::array<double, 4>& g) {
    // The expected ends may come in either order, while a band is taken to run from its upper left
    // to its lower right corner. A line from (10, 0) to (0, 10) is therefore looked up as left 0,
    // top 0, right 10, bottom 10. The slack applies to each side separately.
    const double left = std::min(g[0], g[2]), right = std::max(g[0], g[2]);
    const double top = std::min(g[1], g[3]), bottom = std::max(g[1], g[3]);
    for (const std::string& call : calls) {
        const std::optional<DrawnBand> b = ParseBand(call);
        if (b && b->colour == kGridColour && std::fabs(b->x1 - left) <= kTickSlack &&
            std::fabs(b->x2 - right) <= kTickSlack && std::fabs(b->y1 - top) <= kTickSlack &&
            std::fabs(b->y2 - bottom) <= kTickSlack)
            return true;
    }
    return false;
}

// The corners come from the grid of the drawn chart, the edges are looked up in the calls passed
// in. The same rings can so be held against the fresh drawing and against the dump. Frames without
// rings pass with 0 on both sides.
void ExpectRings(const DrawnFrame& d, const std::vector<std::string>& calls,
                 const OracleFrameAxes& expected) {
    ASSERT_EQ(d.rings.size(), expected.rings.size()) << "radar rings";
    const std::vector<double> angles = d.chart->GetAxisController()->GetAxis(1)->RadarAngles();
    for (size_t k = 0; k < d.rings.size(); ++k) {
        const OracleRing& r = expected.rings[k];
        const std::vector<std::pair<int, int>>& ring = d.rings[k];
        SCOPED_TRACE("ring " + std::to_string(k));
        ASSERT_EQ(static_cast<int>(ring.size()), r.corners);
        for (size_t c = 0; c < ring.size(); ++c) {
            // Corners start at the top and go clockwise. With 5 corners the second one lies at 90
            // - 72 = 18 degrees, which for a radius of 100 is about 95 right of the centre and 31
            // above it. The sine is subtracted because y grows downwards.
            const double a = 3.14159265358979 / 2 - 2 * 3.14159265358979 * static_cast<double>(c) / r.corners;
            EXPECT_NEAR(ring[c].first, r.cx + r.radius * std::cos(a), kRingSlack) << "corner " << c;
            EXPECT_NEAR(ring[c].second, r.cy - r.radius * std::sin(a), kRingSlack) << "corner " << c;
            // The remainder leads from the last corner back to the first, so the closing edge is
            // checked too.
            const std::pair<int, int>& next = ring[(c + 1) % ring.size()];
            EXPECT_TRUE(HasGridLine(calls, {double(ring[c].first), double(ring[c].second), double(next.first),
                                            double(next.second)}))
                << "edge from corner " << c << " is not drawn";
        }
        // The axis must know as many spokes as the ring has corners.
        EXPECT_EQ(angles.size(), ring.size());
    }
}

// Draws every frame, asks the oracle once for all of them and compares.
void ExpectFramesAgreeWithTheOracle(const std::vector<OracleFrame>& frames) {
    std::vector<DrawnFrame> drawn;
    std::string json = "[";
    // The drawing comes before FrameJson, because the plot rectangle and margins sent are results
    // of the layout.
    for (const OracleFrame& frame : frames) {
        drawn.push_back(DrawFrame(frame));
        json += (drawn.size() > 1 ? ",\n" : "") + FrameJson(frame.name, *drawn.back().chart);
    }
    json += "]\n";
    // Has to live until the script has finished, as the input file lies in this folder.
    zeltest::ScratchFolder scratch;
    const std::string input = scratch.File("frames.json");
    zeltest::WriteTextFile(input, json);
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/axis/axis_oracle.py", input});
    ASSERT_EQ(result.status, 0) << result.errors << result.output;
    int checked = -1;
    const std::map<std::string, OracleFrameAxes> oracle = ParseOracle(result.output, checked);
    // Compares the number of frames the script says it checked with the number sent, so that an
    // answer with frames left out does not pass.
    ASSERT_EQ(checked, static_cast<int>(frames.size())) << "the oracle said:\n" << result.output;

    for (const DrawnFrame& d : drawn) {
        SCOPED_TRACE(d.frame.name);
        const auto found = oracle.find(d.frame.name);
        ASSERT_NE(found, oracle.end()) << "the oracle said nothing of the frame";
        const OracleFrameAxes& expected = found->second;
        // Stays empty for frames without a dump; the checks that use it are skipped for those.
        std::vector<std::string> reviewed;
        if (d.frame.reviewed)
            reviewed = Lines(chart_dump::ReadChartDataFile("axes/" + d.frame.name + ".txt"));
        const CAxisController* controller = d.chart->GetAxisController();
        for (const auto& [index, calls] : d.axisCalls) {
            SCOPED_TRACE("axis " + std::to_string(index));
            const CAxis* axis = controller->FindAxis(index);
            const auto e = expected.axes.find(index);
            ASSERT_NE(e, expected.axes.end()) << "the oracle said nothing of the axis";
            // Ties the axis' own drawing to the frame. Without this the checks below would hold
            // for calls that the frame might never have made.
            EXPECT_TRUE(ContainsRun(d.calls, calls)) << "the axis draws otherwise inside its frame";
            if (d.frame.reviewed) {
                EXPECT_TRUE(ContainsRun(reviewed, calls)) << "the axis' calls are not in the reviewed dump";
            }
            if (e->second.scale) {
                const OracleScale& s = *e->second.scale;
                // Relative to the span but never below 1e-9: a scale of 0 to 8000 allows 8e-6, one
                // of 0 to 0.9 still 1e-9.
                const double tolerance = 1e-9 * std::max(1.0, std::fabs(s.max - s.min));
                EXPECT_NEAR(axis->GetScaleMin(), s.min, tolerance);
                EXPECT_NEAR(axis->GetScaleMax(), s.max, tolerance);
                EXPECT_NEAR(axis->GetMajorStep(), s.step, 1e-9 * s.step);
                EXPECT_EQ(axis->GetTickCount(), s.intervals);
            }
            ExpectLabels(*axis, calls, e->second);
            ExpectMarks(*axis, calls, e->second);
        }
        // Grid lines are looked up in the calls of the whole frame, because the grid draws them
        // and not an axis.
        for (const std::array<double, 4>& g : expected.grid) {
            EXPECT_TRUE(HasGridLine(d.calls, g))
                << "no grid line " << g[0] << "," << g[1] << " to " << g[2] << "," << g[3];
            if (d.frame.reviewed) {
                EXPECT_TRUE(HasGridLine(reviewed, g)) << "no grid line " << g[0] << "," << g[1] << " to "
                                                      << g[2] << "," << g[3] << " in the dump";
            }
        }
        ExpectRings(d, d.calls, expected);
        if (d.frame.reviewed)
            ExpectRings(d, reviewed, expected);
    }
}

// Shortens the settings below. The axis still belongs to the chart.
CAxis* Axis(CChart& chart, int index) {
    return chart.GetAxisController()->GetAxis(index);
}

TEST(AxisOracle, ReviewedDumpsAgreeWithTheOracle) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    std::vector<OracleFrame> frames;
    // The last value marks the frame as reviewed, so a file axes/<name>.txt must exist for each
    // name in the list.
    for (const axis_frame::NamedFrame& f : axis_frame::ReviewedFrames())
        frames.push_back({f.name, f.setup, f.adjust, true});
    ExpectFramesAgreeWithTheOracle(frames);
}

TEST(AxisOracle, AxisSettingsAgreeWithTheOracle) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    // Keeps the default data, two series with values from 10 to 40 in four categories. The setups
    // below each change what their cases need.
    FrameSetup bar;
    FrameSetup box;
    box.subtype = 3;
    box.dimension = 3;
    FrameSetup hbar;
    hbar.major = chart_type::kHBar;
    FrameSetup thousands;
    thousands.values = {{"1200", "3400", "5600", "7800"}, {"2500", "300", "4100", "6900"}};
    FrameSetup fractions;
    fractions.values = {{"0.12", "0.35", "0.61", "0.87"}, {"0.5", "0.44", "0.2", "0.05"}};
    FrameSetup acrossZero;
    acrossZero.values = {{"-35", "-10", "5", "25"}, {"12", "-20", "18", "3"}};
    FrameSetup depthAcrossZero = acrossZero;
    depthAcrossZero.dimension = 3;
    FrameSetup whole;
    // Values up to 3 leave room for steps below 1, which the whole-number setting has to prevent.
    // The blank cell checks that a missing value does no harm.
    whole.values = {{"1", "2", "3", "0"}, {"0", "1", "", "3"}};
    FrameSetup offGrid;
    // The lowest value is 12, so the lower end of the scale is well away from zero once zero start
    // is switched off.
    offGrid.values = {{"12", "19", "26", "33"}, {"40", "31", "22", "13"}};
    FrameSetup matched;
    matched.minor = chart_type::kLine;
    matched.minorPositions = {1};
    // Lets the line graph on the right-hand secondary axis carry a series of the table, so that
    // this axis has a scale of its own to check.
    matched.minorMatch = 1;
    FrameSetup eight;
    eight.categories = 8;
    // A step of 7 does not divide the range of 0 to 40, so the last interval runs from 35 to 40.
    // The automatic ends must be off for the given ones to count. Shared by the flat and the box
    // frame.
    auto givenRange = [](CChart& c) {
        CAxis* v = Axis(c, 1);
        v->SetAutoMax(0);
        v->SetAutoMin(0);
        v->SetRangeMax(CString("40"));
        v->SetRangeMin(CString("0"));
        v->SetMajorIncrement(CString("7"));
    };
    // None of these has a stored dump, so they are held against the oracle alone. Each case
    // changes few settings, so a failure points to the setting its name mentions.
    const std::vector<OracleFrame> frames = {
        {"masked-thousands", thousands, [](CChart& c) { Axis(c, 1)->SetLabelFormat(CString("#,##0")); }},
        {"masked-fractions", fractions, [](CChart& c) { Axis(c, 1)->SetLabelFormat(CString("0.00")); }},
        {"masked-currency", bar, [](CChart& c) { Axis(c, 1)->SetLabelFormat(CString("$#,##0.0")); }},
        {"value-label-expression", bar,
         [](CChart& c) {
             // Expression and mask are set together to check that they combine: a tick at 10 is
             // labelled 20.
             Axis(c, 1)->SetLabelExpression(CString("this() * 2"));
             Axis(c, 1)->SetLabelFormat(CString("#,##0"));
         }},
        {"category-label-expression", bar,
         [](CChart& c) { Axis(c, 0)->SetLabelExpression(CString("this() + '*'")); }},
        {"hbar-masked-step", hbar,
         [](CChart& c) {
             Axis(c, 1)->SetLabelFormat(CString("0.0"));
             Axis(c, 1)->SetMajorIncrement(CString("10"));
         }},
        {"given-range-off-grid", bar, givenRange},
        {"box-given-range-off-grid", box, givenRange},
        {"across-zero", acrossZero},
        {"depth-across-zero", depthAcrossZero},
        {"whole-numbers", whole, [](CChart& c) { Axis(c, 1)->SetIsOnlyInt(1); }},
        {"no-zero-start", offGrid, [](CChart& c) { Axis(c, 1)->SetZeroStart(0); }},
        {"minor-steps-and-mark-types", bar,
         [](CChart& c) {
             CAxis* v = Axis(c, 1);
             // A minor step with a fraction, together with different mark types on both axes,
             // covers the ends of major and minor marks in one frame.
             v->SetMinorIncrement(CString("2.5"));
             v->SetMajorMarkType(0);
             v->SetMinorMarkType(2);
             Axis(c, 0)->SetMajorMarkType(2);
             Axis(c, 0)->SetMinorMarkType(3);
         }},
        {"labels-above-their-ticks", bar, [](CChart& c) { Axis(c, 1)->SetLabelAlignment(0); }},
        {"every-other-category", eight, [](CChart& c) { Axis(c, 0)->SetMajorIncrement(CString("2")); }},
        {"hbar-every-other-category", hbar, [](CChart& c) { Axis(c, 0)->SetMajorIncrement(CString("2")); }},
        {"secondary-carries-a-series", matched,
         [](CChart& c) { Axis(c, 2)->SetLabelFormat(CString("0.0")); }},
    };
    ExpectFramesAgreeWithTheOracle(frames);
}

} // namespace axis_oracle_test
