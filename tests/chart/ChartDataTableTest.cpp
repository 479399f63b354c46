// The chart data table: seeded random rows go through CChart::SetData and
// CChart::SortData and are compared with an independent python3/numpy
// computation of the same table; the rules' corner cases are spelled out
// below it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/CAxisController.h"
#include "chart/CCategoryLabel.h"
#include "chart/CChart.h"
#include "chart/CChartDataTable.h"
#include "chart/CChartTitle.h"
#include "chart/CColorInfo.h"
#include "chart/CDataLabel.h"
#include "chart/CGrid.h"
#include "chart/CHLineController.h"
#include "chart/CLegend.h"
#include "chart/CVLineController.h"
#include "chart/ChartGraphParameters.h"
#include "chart/csupporter/CContourGraph.h"
#include "chart/csupporter/CDistributionGraph.h"
#include "chart/csupporter/CGraph.h"
#include "chart/csupporter/CProbPaperGraph.h"
#include "platform/Exceptions.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace chart_data_table_test {

// A chart of the type with one default graph whose aggregate and summing
// switch are given; no other parts.
std::unique_ptr<CChart> MakeChart(int majorType, int categorySort = 0, int seriesSort = 0,
                                  const char* aggregate = "Sum", int autoSum = 1, int minorType = -1) {
    // The chart has to exist before its graph, because the graph factories below are called on it
    // or take its pointer. The category and series sort codes go in here through the constructor,
    // while the aggregate and summing switch belong to the graph and are set further down.
    auto chart = std::make_unique<CChart>(0, 0, 400, 300, 2, majorType, minorType, -1, 0, 0, 1, 0, 0,
                                          DefaultChartSeriesColors(), 0x00FFFFFF, 0, 0, 10, 0, CString(),
                                          CString(), 0, categorySort, seriesSort, CString(), 0);
    ChartGraphList graphs;
    // The statistical charts read settings of their own graph classes.
    if (majorType >= chart_type::kProbPaper && majorType <= chart_type::kContour)
        graphs.push_back(MakeGraphOfType(majorType, 0, 20, 0, 1, 0, 4, 2, 1, 0, 1, chart.get()));
    else
        graphs.push_back(chart->CreateDefaultGraph(majorType));
    // Both settings are made while the graph is still in the local list; once the list is moved
    // into AttachParts, graphs.front() may no longer be used. Tests that need the graph later
    // fetch it with GetMajorGraph.
    graphs.front()->SetAutoSumFunc(CString(aggregate));
    graphs.front()->SetAutoSum(autoSum);
    chart->AttachParts(std::move(graphs), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    return chart;
}

// Builds one input row in column order. SetData rows hold category, series, value and group, with
// an optional fifth text as extra value; SortData rows hold the category and then one value per
// series.
CStringArray Row(std::initializer_list<const char*> texts) {
    CStringArray row;
    for (const char* text : texts)
        row.Add(CString(text));
    return row;
}

// Same result as Row under a second name, so that a test shows which lists are input rows and
// which are expected names or cells.
CStringArray Texts(std::initializer_list<const char*> texts) {
    return Row(texts);
}

// Expected value tables are written with one inner list per value list and one text per category
// slot. {{"1", "3"}, {"2", "4"}} is therefore two series over two categories, the transpose of how
// value-column rows are typed.
std::vector<CStringArray> Lists(std::initializer_list<std::initializer_list<const char*>> lists) {
    std::vector<CStringArray> result;
    for (const auto& list : lists)
        result.push_back(Row(list));
    return result;
}

// ---------------------------------------------------------------------------
// The reference comparison.

struct Case {
    // Links a case to its answer from the script. It has to be unique within a batch, since
    // answers are stored in a map by id and a repeated one would leave fewer answers than cases.
    std::string id;
    // Two further values, normalpaper and weibullpaper, choose the distribution of a probability
    // paper. The text steers both sides: the script receives it in the CASE line, and
    // CheckAgainstReference uses it to pick SortData for columns and SetData for the rest.
    std::string build; // aggregated, columns, linepoints, scatter, extra
    // Stays on the C++ side, as does the tolerance: WriteCases does not send either to the script.
    // The type must therefore match the build by hand, for example 7 with scatter, or the two
    // sides compute different tables.
    int chartType = 1;
    int categorySort = 0;
    int seriesSort = 0;
    std::string aggregate = "Sum";
    CStringArray names; // series names of the value-column build
    // Relative tolerance of computed cells. The normal paper refines its
    // quantiles between whole percentages, good to a few thousandths in the tails.
    double tolerance = 1e-9;
    ChartDataRows rows;
};

// One parsed answer of the script. With none set, the chart must have no table at all, which
// differs from a table with empty lists. Cells in values and extra keep their leading mark
// character, which ExpectCells interprets.
struct Expected {
    bool none = false;
    std::vector<std::string> categories, series, groups;
    std::vector<std::vector<std::string>> values, extra;
};

// Keeps empty fields, also at the end, because an empty key or cell is real data here: "C", tab,
// tab, "Jan" gives "C", "" and "Jan". An empty line still gives one empty field, so callers may
// use front() without a check.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

// Writes the script's input: a CASE line, an optional N line with series names, one R line per row
// and a closing END. Texts are not escaped, so a tab or line break inside one would shift the
// fields; the texts made by RowMaker contain neither.
std::string WriteCases(const std::vector<Case>& cases) {
    std::ostringstream out;
    for (const Case& c : cases) {
        out << "CASE\t" << c.id << '\t' << c.build << '\t' << c.categorySort << '\t' << c.seriesSort << '\t'
            << c.aggregate << '\n';
        // Without names the N line is left out altogether. That happens for the other builds and
        // also for a value-column case of width 1 that was given one name too few.
        if (!c.names.IsEmpty()) {
            out << 'N';
            for (const CString& name : c.names)
                out << '\t' << Utf8(name);
            out << '\n';
        }
        for (const CStringArray& row : c.rows) {
            out << 'R';
            for (const CString& text : row)
                out << '\t' << Utf8(text);
            out << '\n';
        }
        out << "END\n";
    }
    return out.str();
}

// Reads the answer line by line with current as the only state: CASE opens an entry, the tagged
// lines fill it and END closes it. Lines outside a case and unknown tags are skipped, so a case
// that got no answer shows up later in the count check.
std::map<std::string, Expected> ReadExpected(const std::string& output) {
    std::map<std::string, Expected> result;
    std::istringstream lines(output);
    std::string line;
    Expected* current = nullptr;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields = SplitTabs(line);
        const std::string tag = fields.front();
        // After this the fields hold the payload alone. The tag by itself leaves an empty list,
        // while the tag followed by a tab leaves a list with one empty text; an unnamed series
        // depends on that difference.
        fields.erase(fields.begin());
        if (tag == "CASE") {
            // The pointer stays valid while later cases are added, because a std::map does not
            // move its elements on insertion. An unordered or vector container would need a
            // different way to remember the open case.
            current = &result[fields.at(0)];
        } else if (current == nullptr || tag == "END") {
            current = tag == "END" ? nullptr : current;
        } else if (tag == "NONE") {
            current->none = true;
        } else if (tag == "C") {
            current->categories = fields;
        } else if (tag == "S") {
            current->series = fields;
        } else if (tag == "G") {
            current->groups = fields;
        } else if (tag == "V" || tag == "X") {
            fields.erase(fields.begin()); // the list index, implied by the order
            (tag == "V" ? current->values : current->extra).push_back(fields);
        }
    }
    return result;
}

// A null list and an empty list both come out as an empty vector. Where the difference matters,
// the caller has to test the pointer itself, as ExpectTable does for the category names.
std::vector<std::string> Utf8List(const CStringArray* list) {
    std::vector<std::string> result;
    if (list != nullptr) {
        for (const CString& text : *list)
            result.push_back(Utf8(text));
    }
    return result;
}

// Accepts an optional minus, at least one digit, a dot and exactly twelve digits. "3.000000000000"
// has 14 characters with the dot at index 1, and 14 - 1 - 1 = 12 passes; "5", ".500000000000" and
// exponent forms are refused.
bool IsTwelveDecimals(const std::string& text) {
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == i || text.size() - dot - 1 != 12)
        return false;
    // Starts behind a leading minus, so a minus anywhere else fails. The dot found above is the
    // first one, and a second dot fails as a non-digit.
    for (; i < text.size(); ++i) {
        if (i != dot && (text[i] < '0' || text[i] > '9'))
            return false;
    }
    return true;
}

// How many cells of each kind the reference comparison looked at, so that a
// comparison of empty tables cannot pass for one of real data.
struct CellTally {
    // Counts copied cells that hold text. Empty ones are compared but not counted, since sparse
    // tables are full of them and would reach the minimum without proving anything.
    int copied = 0;
    int computed = 0;
};
// Shared by ExpectCells, which adds to it, and CheckAgainstReference, which resets it before a
// batch and reads it afterwards. Without the reset, cells from an earlier test would count towards
// the next minimum.
CellTally g_tally;

// A copied cell must hold the row's text exactly; a computed one the number
// with twelve decimals, within the tolerance (relative to
// values above 1) of the reference.
void ExpectCells(const ChartValueTable* table, const std::vector<std::vector<std::string>>& expected,
                 const std::string& what, double tolerance = 1e-9) {
    // The ASSERT checks leave just this function when they fail, and the caller goes on with the
    // next case. They come before the indexing that relies on them: the pointer, then the number
    // of lists, then the length of each list.
    ASSERT_NE(table, nullptr) << what;
    ASSERT_EQ(table->size(), expected.size()) << what;
    for (size_t list = 0; list < expected.size(); ++list) {
        const CStringArray& cells = (*table)[list];
        ASSERT_EQ(static_cast<size_t>(cells.GetSize()), expected[list].size()) << what << " list " << list;
        for (size_t c = 0; c < expected[list].size(); ++c) {
            const std::string& want = expected[list][c];
            const std::string got = Utf8(cells.GetAt(static_cast<int>(c)));
            const std::string where = what + " list " + std::to_string(list) + " cell " + std::to_string(c);
            // The first character of an expected cell is a mark. "=5" asks for the exact text "5"
            // and "=" for an empty cell; with another mark, the rest is read as a number. An
            // expected cell without a mark makes at(0) throw.
            if (want.at(0) == '=') {
                EXPECT_EQ(got, want.substr(1)) << where;
                g_tally.copied += want.size() > 1 ? 1 : 0;
                continue;
            }
            ++g_tally.computed;
            // The script's number goes through std::stod, which throws when it is malformed. The
            // chart's text goes through strtod below, which gives 0 for unreadable text, so a bad
            // cell is reported with its place instead of ending the test.
            const double number = std::stod(want.substr(1));
            EXPECT_TRUE(IsTwelveDecimals(got)) << where << ": '" << got << "'";
            // The allowance is relative for large values and absolute for small ones. With 1e-9, a
            // reference of 5000 allows a difference of 5e-6, while 0.5 still allows 1e-9, so
            // values near zero do not need impossible precision.
            EXPECT_NEAR(std::strtod(got.c_str(), nullptr), number,
                        tolerance * std::max(1.0, std::fabs(number)))
                << where << ": '" << got << "'";
        }
    }
}

void ExpectTable(const CChart& chart, const Case& c, const Expected& want) {
    const std::string what = "case " + c.id + " (" + c.build + ")";
    // The reference marks a case such as one without rows as having no table. All four parts must
    // then be null, since a chart that kept just its names would be in a half-built state.
    if (want.none) {
        EXPECT_EQ(chart.GetCategoryNames(), nullptr) << what;
        EXPECT_EQ(chart.GetSeriesNames(), nullptr) << what;
        EXPECT_EQ(chart.GetSeriesGroupNames(), nullptr) << what;
        EXPECT_EQ(chart.GetValueTable(), nullptr) << what;
        return;
    }
    ASSERT_NE(chart.GetCategoryNames(), nullptr) << what;
    EXPECT_EQ(Utf8List(chart.GetCategoryNames()), want.categories) << what;
    EXPECT_EQ(Utf8List(chart.GetSeriesNames()), want.series) << what;
    EXPECT_EQ(Utf8List(chart.GetSeriesGroupNames()), want.groups) << what;
    ExpectCells(chart.GetValueTable(), want.values, what + " values", c.tolerance);
    // Extra values are requested for the bubble builds alone, where the script supplies X lists.
    // They are copied texts, so the default tolerance is enough.
    if (c.build == "extra")
        ExpectCells(chart.GetExtraValueTable(), want.extra, what + " extra values");
}

// Runs every case through the chart and through the reference script.
void CheckAgainstReference(const std::vector<Case>& cases) {
    zeltest::ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "rows.txt", WriteCases(cases));
    // One program run answers the whole batch, because starting the interpreter for each of over a
    // hundred cases would be slow. Answers are therefore matched by id and not by their position
    // in the output.
    const zeltest::ProcessResult result = zeltest::RunProgram(
        {zeltest::PythonProgram(), std::string(ZEL_TEST_DATA_DIR) + "/chart/table/table_oracle.py",
         scratch / "rows.txt"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::map<std::string, Expected> expected = ReadExpected(result.output);
    ASSERT_EQ(expected.size(), cases.size()) << "the reference answered for every case";
    // The tally starts at zero for this batch. The two flags below record which kinds of cell the
    // batch ought to contain, so that a minimum is demanded only for those kinds.
    g_tally = CellTally();
    bool anyComputed = false;
    bool anyCopied = false;
    for (const Case& c : cases) {
        // A paper's values are all calculated, so a batch of papers has no copied cells to demand.
        // Line points, scatter and extra builds copy the row's text and bring no computed cells;
        // aggregated and value-column builds can give both.
        const bool paper = c.build == "normalpaper" || c.build == "weibullpaper";
        anyComputed = anyComputed || c.build == "aggregated" || c.build == "columns" || paper;
        anyCopied = anyCopied || !paper;
        // The linepoints build switches summing off, because a line chart that sums takes the
        // aggregated path and would merge rows with the same category and series.
        std::unique_ptr<CChart> chart = MakeChart(c.chartType, c.categorySort, c.seriesSort,
                                                  c.aggregate.c_str(), c.build == "linepoints" ? 0 : 1);
        if (paper) {
            auto* graph = dynamic_cast<CProbPaperGraph*>(chart->GetMajorGraph());
            ASSERT_NE(graph, nullptr);
            // The distribution has to be set before SetData, as the paper's values are calculated
            // during that call and depend on it.
            graph->SetDistribution(c.build == "normalpaper" ? 0 : 1);
        }
        if (c.build == "columns")
            chart->SortData(c.rows, c.names);
        else
            chart->SetData(c.rows);
        ExpectTable(*chart, c, expected.at(c.id));
    }
    if (anyCopied) {
        // The minimum covers the batch as a whole, so single cases may well be empty, as those
        // with no rows are. It fails when nearly all tables come out empty on both sides and would
        // otherwise agree.
        EXPECT_GT(g_tally.copied, 50);
    }
    if (anyComputed) {
        EXPECT_GT(g_tally.computed, 50);
    }
}

// Random rows: keys from small pools (all numbers, or texts including the
// empty text and letters beyond ASCII), values of every kind a data set
// gives: empty, not numbers, negative, with many decimals.
class RowMaker {
public:
    // A fixed seed makes the rows repeat from run to run. Another standard library may turn the
    // same seed into different rows; this does no harm, since the expected values are computed
    // from the rows actually written.
    explicit RowMaker(unsigned seed) : m_rng(seed) {}

    // Uniform over 0 to n - 1, so n must be at least 1. The bounds passed below are the lengths of
    // the tables they index and have to change together with them.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // The numeric pools hold numbers in several notations. The text pools add the empty text, a
    // leading blank, both letter cases and, for categories, "10", so that a number also turns up
    // among keys that have to be compared as texts.
    CString Key(bool numeric, bool series) {
        static const char* const kNumericCategories[] = {"1",   "2",    "10",  "9",    "100", "-5",
                                                         "2.5", "0.75", "1e3", "-0.5", "33"};
        static const char* const kTextCategories[] = {"Jan", "Feb",  "b", "B",  "a",    "10",
                                                      "Ä",   "東京", "",  " x", "Zebra"};
        static const char* const kNumericSeries[] = {"2020", "2019", "7", "-1", "0.5"};
        static const char* const kTextSeries[] = {"S1", "s2", "Ä", "", "Plan"};
        if (series)
            return CString(numeric ? kNumericSeries[Pick(5)] : kTextSeries[Pick(5)]);
        return CString(numeric ? kNumericCategories[Pick(11)] : kTextCategories[Pick(11)]);
    }

    CString Group() {
        static const char* const kGroups[] = {"g1", "g2", "", "G3"};
        return CString(kGroups[Pick(4)]);
    }

    // Of ten equally likely kinds, one is empty, one is an odd text, one an integer, one an
    // exponent form and one has a leading blank. The other five print between 0 and 15 decimals.
    CString Value() {
        // Texts that are not wholly a finite number, though some begin like one: "1,234" and "7 "
        // have a readable start, and "1e999" overflows a double.
        static const char* const kOdd[] = {"abc", "1,234", "7 ", "inf", "nan", "N/A", "1e999", "-"};
        const int kind = Pick(10);
        if (kind == 0)
            return CString();
        if (kind == 1)
            return CString(kOdd[Pick(8)]);
        char buffer[64];
        const double v = std::uniform_real_distribution<double>(-10000, 10000)(m_rng);
        if (kind == 2)
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
        else if (kind == 3)
            std::snprintf(buffer, sizeof buffer, "%.3e", v);
        else if (kind == 4)
            std::snprintf(buffer, sizeof buffer, " %.2f", v); // a leading blank is still a number
        else
            std::snprintf(buffer, sizeof buffer, "%.*f", Pick(16), v);
        return CString(buffer);
    }

    // Rows of category, series, value, group and, when asked, sometimes an
    // extra value.
    ChartDataRows Rows(int count, bool numericCategories, bool numericSeries, bool extra = false) {
        // With extra set, about two rows in three get a fifth text, which mixes rows with and
        // without an extra value. When it is not set, the short-circuit skips the draw altogether.
        ChartDataRows rows;
        for (int i = 0; i < count; ++i) {
            CStringArray row;
            row.Add(Key(numericCategories, false));
            row.Add(Key(numericSeries, true));
            row.Add(Value());
            row.Add(Group());
            if (extra && Pick(3) != 0)
                row.Add(Value());
            rows.push_back(row);
        }
        return rows;
    }

    // Rows of a category and `width` values, some with further columns.
    ChartDataRows ColumnRows(int count, int width, bool numericCategories) {
        // The first row is never given the additional column, so its length stays width + 1 and
        // shows the intended number of series. Later rows may be longer, which must not add a
        // series.
        ChartDataRows rows;
        for (int i = 0; i < count; ++i) {
            CStringArray row;
            row.Add(Key(numericCategories, false));
            for (int s = 0; s < width; ++s)
                row.Add(Value());
            if (i > 0 && Pick(5) == 0)
                row.Add(CString("ignored"));
            rows.push_back(row);
        }
        return rows;
    }

    // One case in ten has no rows and one in ten has a single row, both of which take special
    // paths. The rest have 2 to 60 rows, enough to repeat keys from the small pools.
    int Count() {
        const int k = Pick(10);
        return k == 0 ? 0 : (k == 1 ? 1 : 2 + Pick(59));
    }

private:
    std::mt19937 m_rng;
};

TEST(ChartDataTable, AggregatesOfRandomRowsMatchTheReference) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    RowMaker maker(20261218);
    std::vector<Case> cases;
    // "avg" and "MAX" show that letter case does not matter, while "Median" and the empty text
    // stand for unknown names, which sum. Crossed with the sort codes and key kinds, the nine
    // names give 9 * 3 * 3 * 2 = 162 cases.
    const char* const aggregates[] = {"Sum", "Avg", "Min", "Max", "Count", "avg", "MAX", "Median", ""};
    int id = 0;
    for (const char* aggregate : aggregates) {
        for (int categorySort = 0; categorySort <= 2; ++categorySort) {
            for (int seriesSort = 0; seriesSort <= 2; ++seriesSort) {
                for (int numeric = 0; numeric <= 1; ++numeric) {
                    Case c;
                    c.id = std::to_string(id++);
                    // The id has already been advanced when the chart type is chosen, so cases
                    // "2", "5", "8" and so on become line charts and the others bar charts.
                    c.build = "aggregated";
                    // Bars, and lines that sum (the default), aggregate alike.
                    c.chartType = (id % 3 == 0) ? 4 : 1;
                    c.categorySort = categorySort;
                    c.seriesSort = seriesSort;
                    c.aggregate = aggregate;
                    // Categories and series get opposite kinds of key, numbers on one side and
                    // texts on the other. Both orderings are thus exercised within a single table.
                    c.rows = maker.Rows(maker.Count(), numeric != 0, numeric == 0);
                    cases.push_back(std::move(c));
                }
            }
        }
    }
    CheckAgainstReference(cases);
}

TEST(ChartDataTable, ValueColumnsOfRandomRowsMatchTheReference) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    RowMaker maker(7);
    std::vector<Case> cases;
    const char* const aggregates[] = {"Sum", "Avg", "Min", "Max", "Count"};
    int id = 0;
    for (const char* aggregate : aggregates) {
        for (int categorySort = 0; categorySort <= 2; ++categorySort) {
            for (int rep = 0; rep < 3; ++rep) {
                Case c;
                c.id = std::to_string(id++);
                c.build = "columns";
                c.categorySort = categorySort;
                c.seriesSort = 2 - categorySort; // never applied to value columns
                c.aggregate = aggregate;
                const int width = 1 + maker.Pick(4);
                // One name per column, or one too few or too many.
                const int names = width - 1 + maker.Pick(3);
                // The number of names runs from width - 1 to width + 1. With a width of 1 this can
                // be no name at all, and the series then have to come out unnamed.
                for (int s = 0; s < names; ++s)
                    c.names.Add(CString(("V" + std::to_string(s)).c_str()));
                // The middle repetition uses text categories and the other two use numbers, so
                // each aggregate and sort code meets both kinds of key.
                c.rows = maker.ColumnRows(maker.Count(), width, rep != 1);
                cases.push_back(std::move(c));
            }
        }
    }
    CheckAgainstReference(cases);
}

TEST(ChartDataTable, PointBuildsOfRandomRowsMatchTheReference) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    RowMaker maker(99);
    std::vector<Case> cases;
    int id = 0;
    for (int categorySort = 0; categorySort <= 2; ++categorySort) {
        for (int seriesSort = 0; seriesSort <= 2; ++seriesSort) {
            for (int rep = 0; rep < 4; ++rep) {
                Case c;
                c.id = std::to_string(id++);
                c.build = "linepoints";
                c.chartType = rep % 2 == 0 ? 4 : 21;
                c.categorySort = categorySort;
                c.seriesSort = seriesSort;
                // The four repetitions cover the four combinations of numeric and text keys: the
                // first two have numeric categories, the even ones numeric series. The chart type
                // alternates along with the series kind.
                c.rows = maker.Rows(maker.Count(), rep < 2, rep % 2 == 0);
                cases.push_back(std::move(c));
            }
        }
    }
    for (int rep = 0; rep < 12; ++rep) {
        Case c;
        c.id = std::to_string(id++);
        // Repetitions 0 to 3 are scatter charts and 4 to 11 bubble charts, with types 19 and 20
        // taking turns. Both sort codes below are nonzero in every one of these cases, so a build
        // that applied them would differ from the reference.
        c.build = rep < 4 ? "scatter" : "extra";
        c.chartType = rep < 4 ? 7 : (rep % 2 == 0 ? 19 : 20);
        // The sort codes apply to none of these builds.
        c.categorySort = 1 + rep % 2;
        c.seriesSort = 2 - rep % 2;
        c.rows = maker.Rows(maker.Count(), rep % 3 == 0, rep % 2 == 0, c.build == "extra");
        cases.push_back(std::move(c));
    }
    CheckAgainstReference(cases);
}

TEST(ChartDataTable, ProbabilityPapersOfRandomRowsMatchTheReference) {
    ZEL_REQUIRE_PYTHON_MODULE("numpy");
    RowMaker maker(1010);
    std::vector<Case> cases;
    int id = 0;
    // Row counts beyond 70 put the outer ranks below 1 and above 99 percent,
    // where the normal paper stays flat; no rows give an empty paper.
    for (const int count : {0, 1, 2, 7, 40, 80}) {
        // Using the rank formula of the hand-worked paper test below, 80 rows put the lowest at
        // 0.7 / 80.4, about 0.87 percent, and the highest at 79.7 / 80.4, about 99.13 percent.
        // With 40 rows the lowest is at 1.73 percent, inside the range.
        for (const char* build : {"normalpaper", "weibullpaper"}) {
            for (const bool numeric : {true, false}) {
                Case c;
                c.id = std::to_string(id++);
                c.build = build;
                c.chartType = 10;
                // No sort code or aggregate applies to the paper.
                c.categorySort = 2;
                c.seriesSort = 1;
                c.aggregate = "Max";
                c.tolerance = std::string(build) == "normalpaper" ? 3e-3 : 1e-9;
                c.rows = maker.Rows(count, numeric, !numeric);
                cases.push_back(std::move(c));
            }
        }
    }
    CheckAgainstReference(cases);
}

// ---------------------------------------------------------------------------
// The rules, case by case.

TEST(ChartDataTable, OneRowKeepsItsTextAndSeveralRowsAreCombined) {
    struct Case {
        const char* aggregate;
        ChartDataRows rows;
        CStringArray values; // of the single list, per category
    };
    // Jan has two rows and Feb one, so a single table shows a combined cell next to one that was
    // filled once.
    const ChartDataRows janFeb = {Row({"Jan", "A", "1", "g"}), Row({"Jan", "A", "2", "g"}),
                                  Row({"Feb", "A", "5", "g"})};
    // A row that meets an empty cell copies its text, which is why a lone "5" or "1,234" stays as
    // typed; later rows combine as numbers, with unreadable texts as 0. Min over "5" then "" is 0,
    // but over "" then "5" it is the copied "5". Avg formats even a single row and divides by the
    // number of rows: "" and "6" give 6 / 2 = 3. Count starts with a plain "1".
    const Case cases[] = {
        {"Sum", janFeb, Texts({"3.000000000000", "5"})},
        {"Avg", janFeb, Texts({"1.500000000000", "5.000000000000"})},
        {"avg", janFeb, Texts({"1.500000000000", "5.000000000000"})},
        {"AVG", janFeb, Texts({"1.500000000000", "5.000000000000"})},
        {"Min", janFeb, Texts({"1.000000000000", "5"})},
        {"Max", janFeb, Texts({"2.000000000000", "5"})},
        {"Count",
         {Row({"x", "A", "abc", ""}), Row({"x", "A", "", ""}), Row({"x", "A", "3", ""})},
         Texts({"3.000000000000"})},
        {"Count", {Row({"x", "A", "abc", ""})}, Texts({"1"})},
        {"Min", {Row({"x", "A", "5", ""}), Row({"x", "A", "", ""})}, Texts({"0.000000000000"})},
        {"Min", {Row({"x", "A", "", ""}), Row({"x", "A", "5", ""})}, Texts({"5"})},
        {"Sum", {Row({"x", "A", "1,234", ""})}, Texts({"1,234"})},
        {"Sum", {Row({"x", "A", "1,234", ""}), Row({"x", "A", "2", ""})}, Texts({"2.000000000000"})},
        {"Sum", {Row({"x", "A", "", ""}), Row({"x", "A", "", ""})}, Texts({""})},
        {"Avg", {Row({"x", "A", "", ""}), Row({"x", "A", "6", ""})}, Texts({"3.000000000000"})},
        {"Avg", {Row({"x", "A", "abc", ""})}, Texts({"0.000000000000"})},
        {"None", janFeb, Texts({"3.000000000000", "5"})},
        {"Median", janFeb, Texts({"3.000000000000", "5"})},
        {"", janFeb, Texts({"3.000000000000", "5"})},
        // Texts that would read as infinity or NaN count as 0.
        {"Sum",
         {Row({"x", "A", "1e999", ""}), Row({"x", "A", "nan", ""}), Row({"x", "A", "2", ""})},
         Texts({"2.000000000000"})},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = MakeChart(1, 0, 0, c.aggregate);
        chart->SetData(c.rows);
        ASSERT_NE(chart->GetValueTable(), nullptr) << c.aggregate;
        ASSERT_EQ(chart->GetValueTable()->size(), 1u) << c.aggregate;
        // The cells are compared as texts, not as numbers, because "5" and "5.000000000000" are
        // different results under these rules.
        EXPECT_EQ(chart->GetValueTable()->front(), c.values) << c.aggregate;
    }
    std::unique_ptr<CChart> chart = MakeChart(1);
    chart->SetData(janFeb);
    EXPECT_EQ(*chart->GetCategoryNames(), Texts({"Jan", "Feb"}));
    EXPECT_EQ(*chart->GetSeriesNames(), Texts({"A"}));
    EXPECT_EQ(*chart->GetSeriesGroupNames(), Texts({"g"}));
}

TEST(ChartDataTable, SortCodesOrderCategoriesAndSeriesButNeverGroups) {
    struct Case {
        int categorySort;
        std::vector<const char*> keys;
        CStringArray order;
    };
    // Keys are compared as numbers when all of them are numbers, so 9 comes before 10. One text,
    // even the empty one, switches to text order, where "10" < "B" < "a". That is why "", "9",
    // "10" under code 2 gives "9", "10", "": as texts, "9" is greater than "10".
    const Case cases[] = {
        {0, {"10", "9", "100"}, Texts({"10", "9", "100"})},
        {1, {"10", "9", "100"}, Texts({"9", "10", "100"})},
        {2, {"10", "9", "100"}, Texts({"100", "10", "9"})},
        {1, {"B", "a", "10"}, Texts({"10", "B", "a"})},
        {2, {"B", "a", "10"}, Texts({"a", "B", "10"})},
        // The empty key keeps its place among the texts: first ascending,
        // last descending, and never lost.
        {1, {"b", "", "a"}, Texts({"", "a", "b"})},
        {2, {"b", "", "a"}, Texts({"b", "a", ""})},
        {2, {"", "9", "10"}, Texts({"9", "10", ""})},
    };
    for (const Case& c : cases) {
        ChartDataRows rows;
        int value = 1;
        // Each key serves as category and series of its own row, which makes a correctly sorted
        // table diagonal. The temporary number string lives until the end of this statement, and
        // Row has copied its text by then.
        for (const char* key : c.keys)
            rows.push_back(Row({key, key, std::to_string(value++).c_str(), "g"}));
        std::unique_ptr<CChart> chart = MakeChart(1, c.categorySort, c.categorySort);
        chart->SetData(rows);
        EXPECT_EQ(*chart->GetCategoryNames(), c.order) << "code " << c.categorySort;
        EXPECT_EQ(*chart->GetSeriesNames(), c.order) << "code " << c.categorySort;
        // Every key kept its own value: each category's value sits in its series.
        const ChartValueTable& table = *chart->GetValueTable();
        ASSERT_EQ(table.size(), c.keys.size());
        // List k belongs to series k, and its one filled cell must be at category k. If the names
        // were sorted without moving the values along, a filled cell would lie off the diagonal.
        for (size_t k = 0; k < c.keys.size(); ++k) {
            const int at = static_cast<int>(k);
            for (size_t v = 0; v < c.keys.size(); ++v) {
                if (v == k)
                    EXPECT_FALSE(table[k].GetAt(at).IsEmpty());
                else
                    EXPECT_TRUE(table[k].GetAt(static_cast<int>(v)).IsEmpty());
            }
        }
    }
    // Groups stay in the order of first appearance.
    std::unique_ptr<CChart> chart = MakeChart(1, 1, 1);
    chart->SetData({Row({"a", "s", "1", "z"}), Row({"a", "s", "2", "b"}), Row({"a", "s", "3", "a"})});
    EXPECT_EQ(*chart->GetSeriesGroupNames(), Texts({"z", "b", "a"}));
    ASSERT_EQ(chart->GetValueTable()->size(), 3u);
    // Each group has its own value list, even though the series is the same. The second list
    // belongs to "b", the second group to appear, and holds that row's "2"; sorted groups would
    // have put "a" first.
    EXPECT_EQ((*chart->GetValueTable())[1], Texts({"2"}));
}

TEST(ChartDataTable, LinesWithoutSummingKeepOnePointPerRow) {
    struct Case {
        int categorySort;
        ChartDataRows rows;
        CStringArray categories;
        std::vector<CStringArray> values;
    };
    // There are as many slots as rows. A repeated category in the same series takes a further slot
    // with its name, and rows of one category keep their order: under code 1, B's values 1 and 3
    // follow A's 2. Under code 2 the repeated B comes after A and not beside the first B.
    const Case cases[] = {
        {0,
         {Row({"A", "s", "1", ""}), Row({"B", "s", "2", ""}), Row({"A", "s", "3", ""})},
         Texts({"A", "B", "A"}),
         Lists({{"1", "2", "3"}})},
        {1,
         {Row({"B", "s", "1", ""}), Row({"A", "s", "2", ""}), Row({"B", "s", "3", ""})},
         Texts({"A", "B", "B"}),
         Lists({{"2", "1", "3"}})},
        {2,
         {Row({"B", "s", "1", ""}), Row({"A", "s", "2", ""}), Row({"B", "s", "3", ""})},
         Texts({"B", "A", "B"}),
         Lists({{"1", "2", "3"}})},
        // Two series share the category's slot; the spare slots stay unnamed.
        {0,
         {Row({"A", "s1", "1", ""}), Row({"A", "s2", "2", ""}), Row({"B", "s1", "3", ""}),
          Row({"B", "s2", "4", ""})},
         Texts({"A", "", "B", ""}),
         Lists({{"1", "", "3", ""}, {"2", "", "4", ""}})},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = MakeChart(4, c.categorySort, 0, "Sum", 0);
        // Makes sure the switch really took effect. A chart that still aggregated would run the
        // other build, and the failures below would be hard to understand.
        ASSERT_EQ(chart->IsAggregated(), 0);
        chart->SetData(c.rows);
        EXPECT_EQ(*chart->GetCategoryNames(), c.categories) << "code " << c.categorySort;
        EXPECT_EQ(*chart->GetValueTable(), c.values) << "code " << c.categorySort;
    }
    // With a minor graph a line sums after all.
    std::unique_ptr<CChart> chart = MakeChart(4, 0, 0, "Sum", 0, 1);
    // Only the minor type code was passed in; no second graph object is attached. That code is
    // enough to merge the two A rows into 1 + 3 = 4 with decimals, while B's single row keeps its
    // text "2".
    chart->SetData(cases[0].rows);
    EXPECT_EQ(*chart->GetCategoryNames(), Texts({"A", "B"}));
    EXPECT_EQ(*chart->GetValueTable(), Lists({{"4.000000000000", "2"}}));
}

TEST(ChartDataTable, ScatterAndBubbleRowsEachTakeASlot) {
    std::unique_ptr<CChart> dots = MakeChart(7, 1, 1);
    // Both sort codes are 1, yet the series stay as "b", "a", in order of appearance. Each row
    // fills one slot in its own series' list and leaves that slot empty in the other.
    dots->SetData({Row({"x", "b", "1", ""}), Row({"x", "a", "2", ""}), Row({"x", "b", "3", ""})});
    EXPECT_EQ(*dots->GetCategoryNames(), Texts({"x", "x", "x"}));
    EXPECT_EQ(*dots->GetSeriesNames(), Texts({"b", "a"}));
    EXPECT_EQ(*dots->GetValueTable(), Lists({{"1", "", "3"}, {"", "2", ""}}));
    EXPECT_EQ(dots->GetExtraValueTable(), nullptr);

    for (int type : {19, 20}) {
        std::unique_ptr<CChart> bubbles = MakeChart(type);
        // The three rows have five, four and six texts. The extra table gets a cell for each of
        // them, so its slots stay aligned with those of the value table.
        bubbles->SetData(
            {Row({"1", "s", "2", "", "30"}), Row({"4", "s", "5", ""}), Row({"7", "s", "8", "", "90", "x"})});
        ASSERT_NE(bubbles->GetExtraValueTable(), nullptr);
        // Only rows of exactly five texts bring an extra value.
        EXPECT_EQ(*bubbles->GetExtraValueTable(), Lists({{"30", "", ""}}));
        // A new table without rows drops the old extra values too.
        bubbles->SetData({});
        EXPECT_EQ(bubbles->GetExtraValueTable(), nullptr);
        EXPECT_EQ(bubbles->GetValueTable(), nullptr);
    }
}

TEST(ChartDataTable, SortDataTakesOneSeriesPerValueColumn) {
    std::unique_ptr<CChart> chart = MakeChart(1, 0, 2);
    // The rows are transposed: column 1 of both rows forms the first list, "1" and "3", and column
    // 2 the second. There is no group column, so the single group has an empty name.
    chart->SortData({Row({"Jan", "1", "2"}), Row({"Feb", "3", "4"})}, Texts({"Plan", "Actual"}));
    EXPECT_EQ(*chart->GetCategoryNames(), Texts({"Jan", "Feb"}));
    EXPECT_EQ(*chart->GetSeriesNames(), Texts({"Plan", "Actual"}));
    EXPECT_EQ(*chart->GetSeriesGroupNames(), Texts({""}));
    EXPECT_EQ(*chart->GetValueTable(), Lists({{"1", "3"}, {"2", "4"}}));

    // One series name per value list, whatever the caller passed.
    chart->SortData({Row({"Jan", "1", "2", "3"})}, Texts({"Plan"}));
    // Missing names are filled up with empty texts and surplus ones are dropped, so the series
    // names and value lists can be indexed together.
    EXPECT_EQ(*chart->GetSeriesNames(), Texts({"Plan", "", ""}));
    chart->SortData({Row({"Jan", "1"})}, Texts({"Plan", "Actual"}));
    EXPECT_EQ(*chart->GetSeriesNames(), Texts({"Plan"}));

    // A short row fails the call and leaves the table as it was.
    EXPECT_THROW(chart->SortData({Row({"Jan", "1", "2"}), Row({"Feb", "3"})}, Texts({"a", "b"})),
                 CInvalidArgException);
    // The names and values are still those of the last successful call. Callers may rely on this
    // for SortData; a failing SetData on a probability paper, tested further down, clears the
    // table instead.
    EXPECT_EQ(*chart->GetSeriesNames(), Texts({"Plan"}));
    EXPECT_EQ(*chart->GetValueTable(), Lists({{"1"}}));
    EXPECT_THROW(chart->SortData({CStringArray()}, Texts({})), CInvalidArgException);
}

TEST(ChartDataTable, SetDataTableNamesTheGroupAfterTheFirstSeries) {
    std::unique_ptr<CChart> chart = MakeChart(19);
    // This first call exists to give the chart an extra value table, so that the test can show
    // SetDataTable leaving it in place.
    chart->SetData({Row({"1", "s", "2", "", "30"})});
    chart->SetDataTable(std::make_unique<CStringArray>(Texts({"c"})),
                        std::make_unique<CStringArray>(Texts({"X", "Y"})),
                        std::make_unique<ChartValueTable>(Lists({{"1"}, {"2"}})));
    EXPECT_EQ(*chart->GetSeriesGroupNames(), Texts({"X"}));
    EXPECT_EQ(*chart->GetCategoryNames(), Texts({"c"}));
    EXPECT_NE(chart->GetExtraValueTable(), nullptr) << "the extra table is left alone";
    // An empty series list has no first name to take, so the group list is empty but present. With
    // a null series list, as in the next call, the group list is null as well.
    chart->SetDataTable(nullptr, std::make_unique<CStringArray>(), nullptr);
    EXPECT_TRUE(chart->GetSeriesGroupNames()->IsEmpty());
    EXPECT_EQ(chart->GetCategoryNames(), nullptr);
    chart->SetDataTable(nullptr, nullptr, nullptr);
    EXPECT_EQ(chart->GetSeriesGroupNames(), nullptr);
}

TEST(ChartDataTable, BadRowsAndMissingGraphsAreClearErrors) {
    // Every build that reads a row's four texts checks it has them.
    for (int type : {1, 4, 7, 18, 19, 11}) {
        std::unique_ptr<CChart> chart = MakeChart(type);
        // The first row is complete and the second is short, so checking the first row alone would
        // not pass this test. The chart is new, and the null table afterwards shows that nothing
        // half-built was stored.
        EXPECT_THROW(chart->SetData({Row({"a", "s", "1", "g"}), Row({"b", "s", "2"})}), CInvalidArgException)
            << "type " << type;
        EXPECT_EQ(chart->GetValueTable(), nullptr) << "type " << type;
    }
    std::unique_ptr<CChart> lines = MakeChart(4, 0, 0, "Sum", 0);
    EXPECT_THROW(lines->SetData({Row({"a", "s", "1"})}), CInvalidArgException);

    // No rows: nothing is built and nothing fails.
    std::unique_ptr<CChart> bars = MakeChart(1);
    // The chart is filled first so that the null checks prove the old table was dropped. On a
    // fresh chart they would hold without the second call doing anything.
    bars->SetData({Row({"a", "s", "1", "g"})});
    bars->SetData({});
    EXPECT_EQ(bars->GetCategoryNames(), nullptr);
    EXPECT_EQ(bars->GetSeriesNames(), nullptr);
    EXPECT_EQ(bars->GetSeriesGroupNames(), nullptr);
    EXPECT_EQ(bars->GetValueTable(), nullptr);

    // Without a graph, the builds that read the major graph's settings fail;
    // scatter and bubble charts do not need it.
    for (int type : {1, 4, 10, 11, 18}) {
        // AttachParts is not called, so this chart has a type but no major graph. The rows
        // themselves are valid for both calls, which leaves the missing graph as the cause of the
        // error.
        CChart bare(0, 0, 100, 100, 2, type, -1, -1, 0, 0, 1, 0, 0, DefaultChartSeriesColors(), 0, 0, 0, 0, 0,
                    CString(), CString(), 0, 0, 0, CString(), 0);
        EXPECT_THROW(bare.SetData({Row({"a", "s", "1", "g"})}), CInvalidArgException) << "type " << type;
        EXPECT_THROW(bare.SortData({Row({"a", "1"})}, Texts({"s"})), CInvalidArgException);
    }
    CChart bare(0, 0, 100, 100, 2, 7, -1, -1, 0, 0, 1, 0, 0, DefaultChartSeriesColors(), 0, 0, 0, 0, 0,
                CString(), CString(), 0, 0, 0, CString(), 0);
    bare.SetData({Row({"a", "s", "1", "g"})});
    EXPECT_EQ(*bare.GetCategoryNames(), Texts({"a"}));
}

TEST(ChartDataTable, ProbabilityPaperRanksRowsAndRejectsRowsWithoutColumns) {
    std::unique_ptr<CChart> chart = MakeChart(10);
    // The rows have two, one and four columns, and all are accepted because the paper reads just
    // the first. The other texts, including the "5" in the value column, have no effect on the
    // table.
    chart->SetData({Row({"30", "x"}), Row({"10"}), Row({"20", "y", "5", "g"})});
    EXPECT_EQ(*chart->GetCategoryNames(), Texts({"10", "20", "30"}));
    EXPECT_EQ(*chart->GetSeriesNames(), Texts({""}));
    EXPECT_EQ(*chart->GetSeriesGroupNames(), Texts({""}));
    // Weibull paper (the default distribution 1) at median ranks 0.7, 1.7 and 2.7 of 3.4.
    ASSERT_EQ(chart->GetValueTable()->size(), 1u);
    // The middle cell can be checked by hand: its rank is 1.7 / 3.4 = 0.5, ln(-ln(1 - 0.5)) is
    // -0.366513, and subtracting the same expression for 1 percent, -4.600149, gives 4.233636.
    EXPECT_EQ(chart->GetValueTable()->front(), Texts({"3.132747445362", "4.233636306195", "5.057859081020"}));

    // A row without columns fails and leaves no half-filled table behind.
    EXPECT_THROW(chart->SetData({Row({"3"}), CStringArray()}), CInvalidArgException);
    // The good table from the first call is gone too. After this error the chart has no data,
    // unlike after a failed SortData, which keeps the earlier table.
    EXPECT_EQ(chart->GetCategoryNames(), nullptr);
    EXPECT_EQ(chart->GetValueTable(), nullptr);
}

TEST(ChartDataTable, DistributionChartsSumIntoOneSeries) {
    for (int type = 11; type <= 15; ++type) {
        std::unique_ptr<CChart> chart = MakeChart(type, 1);
        chart->SetData({Row({"3", "a", "1", "g"}), Row({"1", "b", "2", "h"}), Row({"3", "a", "4", "g"})});
        EXPECT_EQ(*chart->GetCategoryNames(), Texts({"1", "3"})) << "type " << type;
        EXPECT_EQ(*chart->GetSeriesNames(), Texts({""})) << "type " << type;
        EXPECT_EQ(*chart->GetSeriesGroupNames(), Texts({""})) << "type " << type;
        ASSERT_NE(chart->GetValueTable(), nullptr);
        // The first list combines the two rows of category 3, 1 + 4 = 5. The row of category 1 has
        // another series and group and adds nothing to this list, so its slot is empty.
        EXPECT_EQ(chart->GetValueTable()->front(), Texts({"", "5.000000000000"})) << "type " << type;
    }
}

TEST(ChartDataTable, BuilderAloneAllocatesAndNamesAggregates) {
    EXPECT_EQ(CChartDataTable::AggregateKind(CString("count")), CChartDataTable::AggregateCount);
    EXPECT_EQ(CChartDataTable::AggregateKind(CString("mIn")), CChartDataTable::AggregateMin);
    EXPECT_EQ(CChartDataTable::AggregateKind(CString("Sum ")), CChartDataTable::AggregateSum);
    CChartDataTable table;
    EXPECT_EQ(table.GetValueTable(), nullptr);
    // The arguments are groups, categories and series, in that order. The table needs one list for
    // each pair of group and series, 2 * 4 = 8, each with three cells; the last argument asks for
    // an extra table of the same shape.
    table.Allocate(2, 3, 4, true);
    EXPECT_EQ(table.GetCategoryNames()->GetSize(), 3);
    EXPECT_EQ(table.GetSeriesNames()->GetSize(), 4);
    EXPECT_EQ(table.GetSeriesGroupNames()->GetSize(), 2);
    ASSERT_EQ(table.GetValueTable()->size(), 8u);
    ASSERT_EQ(table.GetExtraValueTable()->size(), 8u);
    EXPECT_EQ(table.GetExtraValueTable()->back(), Texts({"", "", ""}));
    // Ownership passes to the caller and the builder is left with a null table, so the lists
    // cannot be reached from two owners.
    std::unique_ptr<ChartValueTable> taken = table.ReleaseValueTable();
    EXPECT_EQ(taken->size(), 8u);
    EXPECT_EQ(table.GetValueTable(), nullptr);
}

// ---------------------------------------------------------------------------
// The statistical graphs' settings, resolved when the chart gets its data.

ChartDataRows ParameterRows() {
    // Plain valid rows with the four texts a build requires. Their values do not matter to the
    // tests below, which need SetData to run because the graph settings are evaluated during that
    // call.
    ChartDataRows rows;
    for (const char* category : {"1", "2", "3"}) {
        CStringArray row;
        row.Add(CString(category));
        row.Add(CString("s"));
        row.Add(CString("4"));
        row.Add(CString("g"));
        rows.push_back(row);
    }
    return rows;
}

TEST(ChartDataTable, DistributionParametersComeFromTheirTextsOrDefaults) {
    struct Case {
        int type;
        std::vector<const char*> texts; // in parameter order; missing ones stay empty
        std::vector<double> values;
    };
    // The texts are expressions: "10 * 3" gives 30, and "'12' + '3'" joins two texts into "123",
    // which is then read as a number. "this()" gives the parameter's default, here 6.30634.
    // "'abc'", "'1,5'" and the overflowing "1e999" are not wholly finite numbers and give 0, while
    // the leading blank in " 7" is accepted.
    const std::vector<Case> cases = {
        // No texts: every parameter takes its default.
        {11, {}, {6.30634, 937.336, 874.194, 171.501}},
        {12, {}, {6.30634, 937.336}},
        {13, {}, {6.30634, 937.336}},
        {14, {}, {5377.2692, 13462.7}},
        {15, {}, {7076.34}},
        // Numbers and expressions are evaluated; a value that is not wholly a
        // number is 0; an empty text keeps its default.
        {11, {"2.5", "", "10 * 3", "'abc'"}, {2.5, 937.336, 30, 0}},
        {12, {"this()", "1e999"}, {6.30634, 0}},
        {13, {"-1.5", " 7"}, {-1.5, 7}},
        {14, {"'12' + '3'", "100 / 8"}, {123, 12.5}},
        {15, {"'1,5'"}, {0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = MakeChart(c.type);
        auto* graph = dynamic_cast<CDistributionGraph*>(chart->GetMajorGraph());
        ASSERT_NE(graph, nullptr) << "type " << c.type;
        // The loops below index parameters by the expected values, so the counts must agree first.
        // It also fixes how many parameters each type has, from four for type 11 down to one for
        // type 15.
        ASSERT_EQ(graph->GetParameterCount(), static_cast<int>(c.values.size())) << "type " << c.type;
        for (size_t i = 0; i < c.texts.size(); ++i)
            graph->SetParameterText(static_cast<int>(i), CString(c.texts[i]));
        // Values left from earlier data never survive a new evaluation.
        for (int i = 0; i < graph->GetParameterCount(); ++i)
            graph->SetParameterValue(i, -999);
        chart->SetData(ParameterRows());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(graph->GetParameterValue(static_cast<int>(i)), c.values[i])
                << "type " << c.type << " parameter " << i << " text '"
                << (i < c.texts.size() ? c.texts[i] : "") << "'";
        // The texts themselves never change.
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(graph->GetParameterText(static_cast<int>(i)), CString(c.texts[i]));
    }
}

TEST(ChartDataTable, ContourSettingsPassThroughTheEvaluation) {
    struct Case {
        int fill, level;
        int expectedFill, expectedLevel;
    } cases[] = {{1, 10, 1, 10}, {0, 7, 0, 7}, {5, 3, 1, 3}, {0, 0, 0, 0}};
    // The fill setting becomes a switch, so 5 turns into 1 and 0 stays 0. The level passes through
    // as it is, including 0, which is not replaced by a default.
    for (const Case& c : cases) {
        std::unique_ptr<CChart> chart = MakeChart(18);
        auto* graph = dynamic_cast<CContourGraph*>(chart->GetMajorGraph());
        ASSERT_NE(graph, nullptr);
        graph->SetFillContour(c.fill);
        graph->SetContourLevel(c.level);
        chart->SetData(ParameterRows());
        EXPECT_EQ(graph->GetFillContour(), c.expectedFill) << c.fill << "/" << c.level;
        EXPECT_EQ(graph->GetContourLevel(), c.expectedLevel) << c.fill << "/" << c.level;
        ASSERT_NE(chart->GetValueTable(), nullptr);
    }
}

TEST(ChartDataTable, OtherGraphsAreLeftAloneAndAChartNeedsAGraph) {
    // A bar chart has neither parameters nor contour settings: nothing happens.
    std::unique_ptr<CChart> bars = MakeChart(1);
    // A graph of another kind is accepted silently, so these functions may be called for a chart
    // of any type as long as it has a graph.
    EXPECT_NO_THROW(EvaluateDistributionParameters(*bars));
    EXPECT_NO_THROW(EvaluateContourSettings(*bars));
    CChart bare(0, 0, 100, 100, 2, 11, -1, -1, 0, 0, 1, 0, 0, DefaultChartSeriesColors(), 0, 0, 0, 0, 0,
                CString(), CString(), 0, 0, 0, CString(), 0);
    // Without a graph both calls fail, even though type 11 is not a contour chart. A missing graph
    // is thus an error in itself, while a graph of the wrong kind is not.
    EXPECT_THROW(EvaluateDistributionParameters(bare), CInvalidArgException);
    EXPECT_THROW(EvaluateContourSettings(bare), CInvalidArgException);
}

} // namespace chart_data_table_test
