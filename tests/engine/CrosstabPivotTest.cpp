// Whole pivots against an independent computation: each fixture is a
// crosstab over a table of a small SQLite database (tests/data/crosstab),
// built by the real loader and expression engine. Its dump (per instance the
// header texts, labels, data index and size of every line and every cell
// text) is checked by tests/data/crosstab/check_pivot.py, which computes the
// same pivot with python's sqlite3 module, and compared with the reviewed
// dump kept next to it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "repository/component/CCRTitleItem.h"
#include "support/ReviewedFile.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;

// ZEL_TEST_DATA_DIR is fixed when the test is compiled, so the script, the SQL and the reviewed
// dumps are found whatever the working directory is.
std::string PivotDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/crosstab/" + name;
}

std::string JsonText(const CString& text) {
    std::string out = "\"";
    for (char ch : text.ToUtf8()) {
        // The comparison below needs the unsigned value. With a signed char, bytes from 0x80 up
        // would be negative and so count as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The callback must return finished JSON text for one element, because nothing is quoted or
// escaped here. An empty list gives "[]".
template <class List, class Write> std::string JsonList(const List& list, Write write) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + write(list[i]);
    return out + "]";
}

std::string JsonInts(const std::vector<int>& values) {
    return JsonList(values, [](int v) { return std::to_string(v); });
}

// One line of an axis: its labels, and per level the header's value text
// (null on a total).
std::string AxisLine(CCrossTabComponent& c, bool rows, int line, int dataIndex) {
    const CrosstabTextMatrix& labels = rows ? c.GetRowLabels() : c.GetColumnLabels();
    // Labels are stored per level and position, not per line, so the line and its data index are
    // first turned into a position. That one position then serves all levels.
    const int position = c.AxisPositionOfLine(line, dataIndex, CString(rows ? u"ROW" : u"COLUMN"));
    std::vector<CString> texts;
    std::vector<std::string> headers;
    for (size_t level = 0; level < labels.size(); ++level) {
        const CString label = labels[level].at(static_cast<size_t>(position));
        texts.push_back(label);
        // An H in the label marks a total. It has no field value to look up, so the header is
        // null, which stays distinct from an empty value text written as "".
        if (label.Find(u'H') >= 0) {
            headers.push_back("null");
            continue;
        }
        const CString kind = rows ? CString(u"CRROW") : CString(u"CRCOLUMN");
        // The label is resolved to a value index within its own level, and the header text is then
        // read with that level and index, so the dump shows what the label really refers to.
        const int index = c.LabelValueIndex(label, static_cast<int>(level));
        headers.push_back(JsonText(c.GetCrossTabInfo()->GetFieldValue(kind, static_cast<int>(level), index)));
    }
    // Returns bare members without braces, because the caller puts them inside the object of its
    // own line.
    return "\"data\": " + std::to_string(dataIndex) + ", \"labels\": " + JsonList(texts, JsonText) +
           ", \"headers\": " + JsonList(headers, [](const std::string& s) { return s; });
}

// `cells` replaces the crosstab's own cells (those gathered from pages).
std::string DumpInstance(CCrossTabComponent& c, const char* master,
                         const CrosstabTextMatrix* cells = nullptr) {
    // Writes one JSON object per text line in a fixed order: the instance, the columns, the rows
    // with their cells, then the sizes. The reviewed dumps are compared as text, so a change of
    // order or spacing here changes them all.
    std::ostringstream out;
    out << "{\"instance\": " << JsonText(c.GetMasterKey())
        << ", \"master\": " << (master ? JsonText(CString::FromUtf8(master)) : std::string("null")) << "}\n";
    for (int col = 0; col < c.GetColumnCount(); ++col) {
        out << "{\"column\": " << col << ", "
            << AxisLine(c, false, col, c.GetColumnDataIndex().at(static_cast<size_t>(col)))
            << ", \"width\": " << c.GetColumnWidths().at(static_cast<size_t>(col)) << "}\n";
    }
    // The at() calls throw when a per-line vector is shorter than the row count, so an
    // inconsistent layout ends the test instead of reading past the end. A replacement matrix
    // needs at least GetRowCount() rows.
    for (int row = 0; row < c.GetRowCount(); ++row) {
        out << "{\"row\": " << row << ", "
            << AxisLine(c, true, row, c.GetRowDataIndex().at(static_cast<size_t>(row)))
            << ", \"height\": " << c.GetRowHeights().at(static_cast<size_t>(row)) << ", \"cells\": "
            << JsonList((cells ? *cells : c.GetCells()).at(static_cast<size_t>(row)), JsonText) << "}\n";
    }
    out << "{\"sizes\": {\"rowHeaderWidths\": " << JsonInts(c.GetRowHeaderWidths())
        << ", \"columnHeaderHeights\": " << JsonInts(c.GetColumnHeaderHeights())
        << ", \"dataTitleWidth\": " << c.GetDataTitleWidth()
        << ", \"dataTitleHeight\": " << c.GetDataTitleHeight() << "}}\n";
    return out.str();
}

// The data titles of band "CM" as they stand after the passes.
std::string DumpTitles(CCrossTabComponent& c) {
    std::ostringstream out;
    // The band holds items of several kinds. The cast picks out the titles and leaves the others
    // out of the dump.
    for (const auto& item : c.FindBand(CString(u"CM"))->GetItems()) {
        const auto* title = dynamic_cast<const CCRTitleItem*>(item.get());
        if (!title)
            continue;
        out << "{\"title\": " << JsonText(title->GetId())
            << ", \"refitem\": " << JsonText(title->GetRefItem()) << ", \"index\": " << title->GetIndex()
            << ", \"box\": [" << title->GetLeft() << ", " << title->GetTop() << ", " << title->GetRight()
            << ", " << title->GetBottom() << "], \"value\": " << JsonText(title->GetValue()) << "}\n";
    }
    return out.str();
}

// The sort and total lists run parallel to the fields of their axis: rowSort and rowTotals need
// one entry per entry of rows, colSort and colTotals one per entry of cols. The builders index
// them by level without a bounds check.
struct PivotFixture {
    const char* name;
    const char* table;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    std::vector<std::string> rowSort;
    std::vector<std::string> colSort;
    // Per level: "after", "first", "none" (no total header) or "hidden"
    // (the header item has no size).
    std::vector<std::string> rowTotals;
    // Takes the same four settings as rowTotals.
    std::vector<std::string> colTotals;
    // Aggregate and column of each data field.
    std::vector<std::pair<std::string, std::string>> data;
    // True stacks the data templates below each other, false sets them side by side.
    bool down = false;
    // True adds filtereddata="false" to the crosstab's attributes.
    bool grid = false;
    // The link column of a crosstab in a master band, and the master values
    // laid out.
    std::string master = {};
    // Empty means a single pass without master values. Otherwise there is one pass per entry, in
    // the order given here.
    std::vector<std::string> masters = {};
};

// GoogleTest finds this by argument lookup and prints the fixture name in messages instead of the
// raw bytes of the struct.
void PrintTo(const PivotFixture& f, std::ostream* os) {
    *os << f.name;
}

// Both "none" and "hidden" give no total header. They differ only in the size of the field's own
// header item.
bool HasTotal(const std::string& setting) {
    return setting == "after" || setting == "first";
}

// Band "CM" of the fixture: headers stacked as a designer draws them, a
// total header before or after its field's header, one data template per
// field and a total template for every pair of header references.
std::string TemplateItems(const PivotFixture& f) {
    const int nr = static_cast<int>(f.rows.size());
    const int nc = static_cast<int>(f.cols.size());
    const int nd = static_cast<int>(f.data.size());
    // The corner item fixes the grid for the rest: 50 wide per row level and 20 high per column
    // level. Two levels on each axis give a corner of 100 by 40, and the first data template
    // starts at its lower right.
    std::string items = CrosstabItem("CRHEADER", "HEAD", 0, 0, 50 * nr, 20 * nc);
    // Entry 0 of each list is the innermost field's header, which stands for a plain line. Total
    // headers are appended behind it, and the data loop below relies on this order.
    std::vector<std::string> columnRefs{"CRCOLUMN" + std::to_string(nc - 1)};
    std::vector<std::string> rowRefs{"CRROW" + std::to_string(nr - 1)};
    for (int k = 0; k < nc; ++k) {
        const std::string& total = f.colTotals[static_cast<size_t>(k)];
        const int x = 50 * nr;
        // Column headers are stacked by level at the left edge of the data area. A hidden one gets
        // bottom equal to top, so it has no height but still exists as an item and can be referred
        // to.
        items +=
            CrosstabItem("CRCOLUMN", "COL" + std::to_string(k), x, 20 * k, x + 60,
                         total == "hidden" ? 20 * k : 20 * k + 20,
                         "colname=\":" + f.cols[static_cast<size_t>(k)] + "\" index=\"" + std::to_string(k) +
                             "\" sort=\"" + f.colSort[static_cast<size_t>(k)] + "\"");
        if (HasTotal(total)) {
            // Only the position tells a leading total from a trailing one, since the attributes
            // are the same. With two row levels x is 100, so level 1 gives left 94 for "first" and
            // 410 for "after". The level term keeps the totals of different levels apart.
            const int left = total == "first" ? x - 5 - k : 400 + 10 * k;
            items += CrosstabItem(
                "CRSUMHEADER", "COLTOTAL" + std::to_string(k), left, 20 * k, left + 60, 20 * k + 20,
                "index=\"" + std::to_string(k) + "\" refitem=\"CRCOLUMN" + std::to_string(k) + "\"", "Total");
            columnRefs.push_back("CRSUMHEADER" + std::to_string(k));
        }
    }
    for (int k = 0; k < nr; ++k) {
        const std::string& total = f.rowTotals[static_cast<size_t>(k)];
        const int y = 20 * nc;
        // Row headers mirror the column ones: side by side by level, just below the corner, with a
        // hidden one losing its width instead of its height.
        items += CrosstabItem(
            "CRROW", "ROW" + std::to_string(k), 50 * k, y, total == "hidden" ? 50 * k : 50 * k + 50, y + 20,
            "colname=\":" + f.rows[static_cast<size_t>(k)] + "\" index=\"" + std::to_string(k) +
                "\" sort=\"" + f.rowSort[static_cast<size_t>(k)] + "\"");
        if (HasTotal(total)) {
            // The same rule as for columns, but vertical: with two column levels y is 40, so level
            // 0 gives top 35 for "first" and 300 for "after".
            const int top = total == "first" ? y - 5 - k : 300 + 10 * k;
            items += CrosstabItem(
                "CRSUMHEADER", "ROWTOTAL" + std::to_string(k), 50 * k, top, 50 * k + 50, top + 20,
                "index=\"" + std::to_string(k) + "\" refitem=\"CRROW" + std::to_string(k) + "\"", "Total");
            rowRefs.push_back("CRSUMHEADER" + std::to_string(k));
        }
    }
    for (int d = 0; d < nd; ++d) {
        // With two levels on each axis, data field 1 lands at 160,40 when the fields run across
        // and at 100,60 when they run down.
        const int x = 50 * nr + (f.down ? 0 : 60 * d);
        const int y = 20 * nc + (f.down ? 20 * d : 0);
        const auto& [aggregate, column] = f.data[static_cast<size_t>(d)];
        items += CrosstabItem("CRDATA", "DATA" + std::to_string(d), x, y, x + 60, y + 20,
                              "colname=\"" + aggregate + "(:" + column + ")\" index=\"" + std::to_string(d) +
                                  "\" crefitem=\"" + columnRefs[0] + "\" rrefitem=\"" + rowRefs[0] + "\"");
        // The serial restarts for each data field, and the field number in the id keeps the ids
        // unique. With two total headers on each axis there are 9 pairs, less the plain one, so
        // field 1 gets SUM1_0 to SUM1_7.
        int serial = 0;
        for (const std::string& r : rowRefs) {
            for (const std::string& c : columnRefs) {
                // The pair of both innermost headers is the plain cell, which the CRDATA item
                // above already covers.
                if (r == rowRefs[0] && c == columnRefs[0])
                    continue;
                // All total templates share one box, so their position says nothing. The data
                // field index and the two references tie each one to its cells.
                items += CrosstabItem("CRSUM", "SUM" + std::to_string(d) + "_" + std::to_string(serial++),
                                      500, 500, 560, 520,
                                      "colname=\"" + aggregate + "(:DATA)\" index=\"" + std::to_string(d) +
                                          "\" crefitem=\"" + c + "\" rrefitem=\"" + r + "\"");
            }
        }
    }
    return items;
}

// Tells the python side what to compute, from the same fixture that builds the template, so the
// two cannot drift apart. The callers put the text between single quotes on a command line, so no
// fixture text may contain a single quote.
std::string DescriptionJson(const PivotFixture& f) {
    auto texts = [](const std::vector<std::string>& list) {
        return JsonList(list, [](const std::string& s) { return JsonText(CString::FromUtf8(s)); });
    };
    std::string data = JsonList(f.data, [&](const std::pair<std::string, std::string>& d) {
        return "[" + JsonText(CString::FromUtf8(d.first)) + ", " + JsonText(CString::FromUtf8(d.second)) +
               "]";
    });
    return std::string("{\"table\": \"") + f.table + "\", \"rows\": " + texts(f.rows) +
           ", \"cols\": " + texts(f.cols) + ", \"rowSort\": " + texts(f.rowSort) +
           ", \"colSort\": " + texts(f.colSort) + ", \"rowTotals\": " + texts(f.rowTotals) +
           ", \"colTotals\": " + texts(f.colTotals) + ", \"data\": " + data +
           ", \"down\": " + (f.down ? "true" : "false") + ", \"grid\": " + (f.grid ? "true" : "false") +
           ", \"master\": " + (f.master.empty() ? "null" : JsonText(CString::FromUtf8(f.master))) +
           ", \"masters\": " + (f.masters.empty() ? "null" : texts(f.masters)) + "}";
}

// Cells arrive as hex so that blanks and line breaks inside a value survive the splitting at
// whitespace. An empty value would vanish in that splitting, so it is sent as "-". For example
// "4142" gives "AB".
std::string Unhex(const std::string& hex) {
    if (hex == "-")
        return {};
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

class CrosstabPivot : public ::testing::TestWithParam<PivotFixture> {
protected:
    // Runs once for the whole suite, so all fixtures and both tests share one database file. A
    // test that changed it would affect those that run later.
    static void SetUpTestSuite() {
        folder = new zeltest::ScratchFolder();
        database = folder->File("pivot.sqlite");
        int status = 0;
        const std::string out = zeltest::RunCommand("python3 " + PivotDataPath("check_pivot.py") + " make " +
                                                        database + " " + PivotDataPath("pivot.sql"),
                                                    &status);
        ASSERT_EQ(status, 0) << out;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // The table's rows as the data set of the SQL id, read by python.
    static void AddTable(zeltest::LayoutRun& run, const char* sqlid, const std::string& table) {
        int status = 0;
        const std::string out = zeltest::RunCommand(
            "python3 " + PivotDataPath("check_pivot.py") + " rows " + database + " " + table, &status);
        ASSERT_EQ(status, 0) << out;
        std::string csv;
        auto record = NewDataset();
        record->name = CString(sqlid);
        std::istringstream lines(out);
        std::string line;
        // Each output line is one table row, with its cells separated by whitespace.
        while (std::getline(lines, line)) {
            auto row = std::make_shared<DatasetRow>();
            std::istringstream cells(line);
            std::string cell;
            while (cells >> cell)
                row->Add(CString::FromUtf8(Unhex(cell)));
            // Set again for every row, so the last row decides. For a table without rows the value
            // from NewDataset stays.
            record->columnCount = row->GetSize();
            record->rows.Add(row);
        }
        // The counts must be complete before the record is moved into the map on the next line,
        // after which it is no longer usable here.
        record->rowCount = record->rows.GetSize();
        SetDataset(run.maps.primary, CString(sqlid), std::move(record));
    }

    // Static because GoogleTest creates a new fixture object for each test, while the folder and
    // database must outlive them all.
    static zeltest::ScratchFolder* folder;
    static std::string database;
};

zeltest::ScratchFolder* CrosstabPivot::folder = nullptr;
std::string CrosstabPivot::database;

CrosstabDefinition FixtureDefinition(const PivotFixture& f) {
    CrosstabDefinition definition;
    definition.items = TemplateItems(f);
    definition.columns = f.columns;
    if (f.grid)
        definition.attributes = "filtereddata=\"false\"";
    if (!f.master.empty()) {
        // The link column has the same name in the master and the detail data set, so one fixture
        // field fills both sides.
        definition.links = "<MdcColumn>" + f.master + "</MdcColumn><SdcColumn>" + f.master + "</SdcColumn>";
        definition.masterColumns = {f.master};
    }
    return definition;
}

TEST_P(CrosstabPivot, MatchesSqliteAndTheReviewedDump) {
    const PivotFixture& f = GetParam();
    zeltest::LayoutRun run(zeltest::CrosstabReportText(FixtureDefinition(f)));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    AddTable(run, "Q", f.table);
    if (!f.master.empty())
        AddTable(run, "MQ", "masters");
    // This test drives the crosstab by hand: load the data sets, resolve the columns, then call
    // PreparePass. The page test below leaves these steps to run.Run.
    run.form.GetRootComponent()->ResolveMetaColumns(&run.form);
    CCrossTabComponent* crosstab = zeltest::FindCrosstab(run);
    ASSERT_NE(crosstab, nullptr);

    std::string dump;
    if (f.masters.empty()) {
        crosstab->PreparePass(&run.form, nullptr);
        dump += DumpInstance(*crosstab, nullptr);
    }
    for (const std::string& master : f.masters) {
        CStringArray values{CString::FromUtf8(master)};
        // The passes reuse one component, so each instance is dumped right after its own pass,
        // before the next master value is laid out.
        crosstab->PreparePass(&run.form, &values);
        dump += DumpInstance(*crosstab, master.c_str());
    }
    const std::string dumpFile = folder->File(std::string(f.name) + ".dump");
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // python opens it. Binary mode keeps line ends the same on every platform.
    std::ofstream(dumpFile, std::ios::binary) << dump;
    int status = 0;
    const std::string checked =
        zeltest::RunCommand("python3 " + PivotDataPath("check_pivot.py") + " check " + database + " '" +
                                DescriptionJson(f) + "' " + dumpFile,
                            &status);
    // Not fatal, so the comparison with the reviewed dump still runs and both results show up in
    // one go.
    EXPECT_EQ(status, 0) << checked << "\n" << dump;

    // Added only after the python check, whose file therefore holds no titles. They are covered by
    // the reviewed dump alone, and after several master passes they show the state of the last
    // one.
    dump += DumpTitles(*crosstab);
    const std::string kept = PivotDataPath(std::string(f.name) + ".dump");
    zeltest::ExpectTextAsReviewed(dump, kept);
}

// One placed data cell of the layout dump: page, box, text, lines.
struct PlacedCell {
    int page = 0;
    int x = 0;
    int width = 0;
    int line = 0;
    int column = 0;
    std::string text;
};

// Turns layout dump lines into cells. Only lines with a trailing " @line,column" mark count as
// data cells, and the others are skipped.
std::vector<PlacedCell> PlacedCells(const std::vector<std::string>& lines) {
    std::vector<PlacedCell> cells;
    for (const std::string& line : lines) {
        // Searched from the end, because the cell text itself may contain the same two characters.
        const size_t at = line.rfind(" @");
        if (at == std::string::npos)
            continue;
        PlacedCell cell;
        std::istringstream head(line);
        std::string band, kind, id;
        int y = 0, height = 0;
        // These fields are read in order, so y and height need variables although only the others
        // are used later.
        head >> cell.page >> band >> kind >> id >> cell.x >> y >> cell.width >> height;
        const size_t open = line.find('"');
        // The closing quote is looked for backwards from the mark, so escaped quotes inside the
        // text do not end it early.
        const size_t close = line.rfind('"', at);
        for (size_t i = open + 1; i < close; ++i) {
            // Drops the backslash and keeps the character after it: the dumped a\"b becomes a"b.
            if (line[i] == '\\' && i + 1 < close)
                ++i;
            cell.text += line[i];
        }
        std::sscanf(line.c_str() + at + 2, "%d,%d", &cell.line, &cell.column);
        cells.push_back(cell);
    }
    return cells;
}

// A crosstab larger than a page in both directions, laid out by the page
// loop: every cell stands on exactly one page, each page's columns fit the
// crosstab's width (a lone wider column aside), all slices of one run of
// rows come before the next run, and the cells gathered from the pages are
// the pivot python computes.
TEST_P(CrosstabPivot, PagesGatherToThePivot) {
    const PivotFixture& f = GetParam();
    if (!f.masters.empty())
        return; // one instance per master row: the pivot test covers it
    constexpr int kWidth = 230;
    std::string text = zeltest::CrosstabReportText(FixtureDefinition(f));
    const std::string area = "rwidth=\"500\" rheight=\"300\"";
    // The area text must occur exactly like this in the generated report. If its format changes,
    // find returns npos and replace throws out_of_range.
    text.replace(text.find(area), area.size(), "rwidth=\"" + std::to_string(kWidth) + "\" rheight=\"150\"");
    zeltest::LayoutRun run(text);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    AddTable(run, "Q", f.table);
    PageLoopOptions options;
    options.pageCap = 2000;
    const PageLoopResult result = run.Run(options);
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    CCrossTabComponent* crosstab = zeltest::FindCrosstab(run);
    ASSERT_NE(crosstab, nullptr);
    const int rows = crosstab->GetRowCount();
    const int columns = crosstab->GetColumnCount();

    CrosstabTextMatrix gathered(static_cast<size_t>(rows),
                                std::vector<CString>(static_cast<size_t>(columns)));
    // Counts placements instead of setting a flag, so a cell placed twice shows as 2 and a lost
    // one as 0.
    std::vector<std::vector<int>> seen(static_cast<size_t>(rows),
                                       std::vector<int>(static_cast<size_t>(columns)));
    // The map iterates in ascending page number, which the order checks below depend on. Its
    // pointers refer into cells, so that vector must stay alive and unchanged.
    std::map<int, std::vector<const PlacedCell*>> pages;
    const std::vector<PlacedCell> cells = PlacedCells(run.dump.Lines());
    for (const PlacedCell& cell : cells) {
        // Fatal, because the line and column index the matrices right below.
        ASSERT_TRUE(cell.line >= 0 && cell.line < rows && cell.column >= 0 && cell.column < columns);
        seen[static_cast<size_t>(cell.line)][static_cast<size_t>(cell.column)] += 1;
        gathered[static_cast<size_t>(cell.line)][static_cast<size_t>(cell.column)] =
            CString::FromUtf8(cell.text);
        pages[cell.page].push_back(&cell);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            EXPECT_EQ(seen[static_cast<size_t>(r)][static_cast<size_t>(c)], 1) << "cell " << r << "," << c;
    }
    // With -1 as start, the first page takes the branch for a new run of rows and must begin at
    // row -1 + 1 = 0.
    int previousFirstRow = -1;
    int previousLastRow = -1;
    int previousLastColumn = -1;
    for (const auto& [page, placed] : pages) {
        // The minimums start above and the maximums below every valid index, so the first cell of
        // the page sets them all.
        int firstRow = rows, lastRow = -1, firstColumn = columns, lastColumn = -1, right = 0;
        for (const PlacedCell* cell : placed) {
            firstRow = std::min(firstRow, cell->line);
            lastRow = std::max(lastRow, cell->line);
            firstColumn = std::min(firstColumn, cell->column);
            lastColumn = std::max(lastColumn, cell->column);
            right = std::max(right, cell->x + cell->width);
        }
        // A single column has equal first and last index and may be wider than the page, as it
        // cannot be split further.
        if (firstColumn < lastColumn) {
            EXPECT_LE(right, kWidth) << "page " << page;
        }
        // Example with 10 rows and 10 columns: pages with rows 0-4 hold columns 0-5 and then 6-9.
        // The next page starts at row 5, which is valid because the previous page ended at column
        // 9 and row 4. A last run that stopped early would show up in the placement counts above.
        if (firstRow == previousFirstRow) {
            // A further slice of the same rows.
            EXPECT_EQ(lastRow, previousLastRow) << "page " << page;
            EXPECT_EQ(firstColumn, previousLastColumn + 1) << "page " << page;
        } else {
            // The next run of rows starts with the first slice.
            EXPECT_EQ(previousLastColumn, previousFirstRow < 0 ? -1 : columns - 1) << "page " << page;
            EXPECT_EQ(firstRow, previousLastRow + 1) << "page " << page;
            EXPECT_EQ(firstColumn, 0) << "page " << page;
        }
        previousFirstRow = firstRow;
        previousLastRow = lastRow;
        previousLastColumn = lastColumn;
    }
    // Shorter fixtures may fit on one or two pages. From 8 rows on the split must really happen,
    // or the checks above would pass without testing it.
    if (rows >= 8) {
        EXPECT_GT(pages.size(), 2u) << "the fixture is larger than a page";
    }

    const std::string dumpFile = folder->File(std::string(f.name) + ".pages.dump");
    // Headers and sizes still come from the crosstab, while the cell texts are the ones read back
    // from the pages. Python thus checks what was placed, not what the component holds.
    std::ofstream(dumpFile, std::ios::binary) << DumpInstance(*crosstab, nullptr, &gathered);
    int status = 0;
    const std::string checked =
        zeltest::RunCommand("python3 " + PivotDataPath("check_pivot.py") + " check " + database + " '" +
                                DescriptionJson(f) + "' " + dumpFile,
                            &status);
    EXPECT_EQ(status, 0) << checked;
}

// Must stay above kFixtures, which copies it during static initialization in the order of
// declaration.
const std::vector<std::string> kSalesColumns = {"R1", "R2", "C1", "C2", "V", "W"};

// The values are positional, so a fixture that sets a later member must also write those before
// it: grid needs an explicit down, and masters needs all three. Near twins isolate one setting;
// example_total_first differs from example only in its row total. A new entry also needs a
// reviewed dump named after it.
const PivotFixture kFixtures[] = {
    {"example",
     "example",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}}},
    {"example_total_first",
     "example",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"first"},
     {"after"},
     {{"sum", "V"}}},
    {"example_grid",
     "example",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}},
     false,
     true},
    {"two_levels",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "DESC"},
     {"NONE", "ASC"},
     {"after", "first"},
     {"after", "none"},
     {{"sum", "V"}}},
    {"down_rows",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"DESC", "ASC"},
     {"ASC", "ASC"},
     {"first", "after"},
     {"first", "after"},
     {{"sum", "V"}, {"count", "W"}, {"avg", "V"}},
     true},
    {"across_columns",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "NONE"},
     {"DESC", "ASC"},
     {"after", "after"},
     {"after", "hidden"},
     {{"avg", "V"}, {"max", "V"}, {"min", "V"}}},
    {"down_rows_grid",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"DESC", "ASC"},
     {"ASC", "ASC"},
     {"first", "after"},
     {"after", "first"},
     {{"sum", "V"}, {"count", "W"}, {"avg", "V"}},
     true,
     true},
    {"across_columns_grid",
     "sales",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "ASC"},
     {"DESC", "ASC"},
     {"after", "none"},
     {"after", "after"},
     {{"avg", "V"}, {"max", "V"}, {"min", "V"}},
     false,
     true},
    {"odd_values",
     "odd",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"DESC"},
     {"after"},
     {"after"},
     {{"sum", "V"}, {"count", "V"}},
     false},
    {"odd_values_none",
     "odd",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"NONE"},
     {"NONE"},
     {"first"},
     {"first"},
     {{"avg", "V"}}},
    {"odd_values_grid",
     "odd",
     {"R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"DESC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}, {"max", "V"}},
     true,
     true},
    {"master_band",
     "linked",
     {"MK", "R1", "C1", "V"},
     {"R1"},
     {"C1"},
     {"ASC"},
     {"ASC"},
     {"after"},
     {"after"},
     {{"sum", "V"}},
     false,
     false,
     "MK",
     {"A", "C", "B"}},
    {"random_1",
     "rnd1",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "ASC"},
     {"ASC", "DESC"},
     {"after", "after"},
     {"first", "after"},
     {{"sum", "V"}, {"avg", "V"}}},
    {"random_2",
     "rnd2",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"DESC", "ASC"},
     {"ASC", "ASC"},
     {"after", "first"},
     {"after", "after"},
     {{"count", "W"}, {"min", "V"}},
     true,
     true},
    {"random_3",
     "rnd3",
     kSalesColumns,
     {"R1", "R2"},
     {"C1", "C2"},
     {"ASC", "DESC"},
     {"NONE", "ASC"},
     {"after", "none"},
     {"after", "after"},
     {{"max", "V"}, {"count", "V"}},
     true},
};

// The fixture name becomes part of the test name, so it must be unique and use only letters,
// digits and underscores. It also names the dump files.
INSTANTIATE_TEST_SUITE_P(Fixtures, CrosstabPivot, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<PivotFixture>& info) { return info.param.name; });

} // namespace
