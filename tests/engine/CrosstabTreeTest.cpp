/*
 * Checks how a crosstab turns flat data rows into a grid of cells, header labels and totals. A
 * TreeCase describes fields, formulas and rows; TreeItems writes its templates as report items,
 * and TreeBuild loads that report, then sets the crosstab's field info, level counts, sorts, field
 * positions and data matrix directly, so the rows under test come from the TreeCase. Build()
 * relies on that setup, and cells and labels are read back afterwards as joined strings. The later
 * tests skip the whole build and call the label, level list and aggregate steps on hand-made
 * input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"

namespace {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;
using zeltest::CrosstabReportText;
using zeltest::FindCrosstab;
using zeltest::LayoutRun;

// One key field of an axis. The total flag decides whether the level keeps its total lines,
// totalFirst whether they stand before the values. The sort is ASC, DESC or NONE, and NONE keeps
// the order of first appearance.
struct TreeField {
    std::string name;
    bool total = true;
    bool totalFirst = false;
    std::string sort = "ASC";
};

// One crosstab of the tree build: its fields, template formulas and data
// rows. Every data row lists the column keys, then the row keys, then the
// data values.
struct TreeCase {
    std::vector<TreeField> columns = {{"C1"}};
    std::vector<TreeField> rows = {{"R1"}};
    // Each formula is used twice: as the colname of a CRDATA item and as the name of the data
    // field in the crosstab info.
    std::vector<std::string> data = {"sum(:DATA)"};
    // Matters with several data fields: true gives a position one row line per field, false one
    // column per field.
    bool dataDown = false;
    std::string totalFormula = "sum(:DATA)";
    // Per data field, when given.
    std::vector<std::string> totalFormulas;
    // Without a total template the build falls back to sum(:DATA).
    bool totalTemplates = true;
    // A row needs as many entries as there are column, row and data fields together, 1 + 1 + 1 = 3
    // by default. A shorter row makes the build throw CrosstabError.
    std::vector<std::vector<std::string>> values;
};

// Band "CM": a header, total header and cell per level and data field.
std::string TreeItems(const TreeCase& c) {
    const int columns = static_cast<int>(c.columns.size());
    const int rows = static_cast<int>(c.rows.size());
    std::string items = CrosstabItem("CRHEADER", "H", 0, 0, 60, 20);
    int x = 60;
    for (int k = 0; k < columns; ++k) {
        const std::string n = std::to_string(k);
        items += CrosstabItem("CRCOLUMN", "C" + n, x, 20 * k, x + 40, 20 * k + 20,
                              "index=\"" + n + "\" colname=\"" + c.columns[k].name + "\"");
        items += CrosstabItem("CRSUMHEADER", "SC" + n, x + 40, 20 * k, x + 80, 20 * k + 20,
                              "index=\"" + n + "\" refitem=\"CRCOLUMN" + n + "\"", "Total");
    }
    for (int k = 0; k < rows; ++k) {
        const std::string n = std::to_string(k);
        // Row total headers are numbered from 10 because row and column totals share the type
        // CRSUMHEADER and are referenced by type plus index. Column totals start at 0, so the two
        // ranges stay apart for up to ten column levels.
        const std::string total = std::to_string(10 + k);
        items += CrosstabItem("CRROW", "R" + n, 60 * k, 100, 60 * k + 60, 120,
                              "index=\"" + n + "\" colname=\"" + c.rows[k].name + "\"");
        items += CrosstabItem("CRSUMHEADER", "SR" + n, 60 * k, 140, 60 * k + 60, 160,
                              "index=\"" + total + "\" refitem=\"CRROW" + n + "\"", "Total");
    }
    // Data cells refer to the innermost level of both axes. For two row fields that is CRROW1;
    // without row fields it becomes CRROW-1, which no item here carries.
    const std::string leafColumn = "CRCOLUMN" + std::to_string(columns - 1);
    const std::string leafRow = "CRROW" + std::to_string(rows - 1);
    std::vector<std::string> columnRefs = {leafColumn};
    std::vector<std::string> rowRefs = {leafRow};
    for (int k = 0; k < columns; ++k)
        columnRefs.push_back("CRSUMHEADER" + std::to_string(k));
    for (int k = 0; k < rows; ++k)
        rowRefs.push_back("CRSUMHEADER" + std::to_string(10 + k));
    for (size_t l = 0; l < c.data.size(); ++l) {
        const std::string index = "index=\"" + std::to_string(l) + "\" ";
        items += CrosstabItem("CRDATA", "D" + std::to_string(l), 60, 100, 100, 120,
                              index + "crefitem=\"" + leafColumn + "\" rrefitem=\"" + leafRow +
                                  "\" colname=\"" + c.data[l] + "\"");
        if (!c.totalTemplates)
            continue;
        const std::string& total = l < c.totalFormulas.size() ? c.totalFormulas[l] : c.totalFormula;
        // Pairs every column reference with every row reference. One field on each axis gives
        // {CRCOLUMN0, CRSUMHEADER0} times {CRROW0, CRSUMHEADER10}, four pairs; the leaf pair is
        // already the CRDATA item, so three CRSUM items remain.
        for (const std::string& cref : columnRefs) {
            for (const std::string& rref : rowRefs) {
                if (cref == leafColumn && rref == leafRow)
                    continue;
                items += CrosstabItem("CRSUM", "S", 100, 140, 140, 160,
                                      index + "crefitem=\"" + cref + "\" rrefitem=\"" + rref +
                                          "\" colname=\"" + total + "\"");
            }
        }
    }
    return items;
}

// The flags go in as 0 or 1, and the order of the list is the level order, outermost first.
CrossTabFieldList MakeFields(const std::vector<TreeField>& fields) {
    CrossTabFieldList list;
    for (const TreeField& f : fields)
        list.push_back(std::make_unique<CCrossTabSubInfo>(CString::FromUtf8(f.name), 0, f.total ? 1 : 0,
                                                          f.totalFirst ? 1 : 0, CString::FromUtf8(f.sort)));
    return list;
}

CStringArray SortsOf(const std::vector<TreeField>& fields) {
    CStringArray sorts;
    for (const TreeField& f : fields)
        sorts.Add(CString::FromUtf8(f.sort));
    return sorts;
}

// Loads the report and hands the crosstab the definition and data rows as
// the data preparation leaves them.
class TreeBuild {
public:
    explicit TreeBuild(const TreeCase& c) : m_run(ReportOf(c)) {
        EXPECT_TRUE(m_run.status.Ok()) << m_run.status.message.ToUtf8();
        // Points into the report held by m_run, so it is valid only as long as this object. It
        // stays null when the crosstab is not found, which is why the tests assert on it before
        // Build().
        x = FindCrosstab(m_run);
        if (!x)
            return;
        using A = CrosstabBuildAccess;
        const int columns = static_cast<int>(c.columns.size());
        const int rows = static_cast<int>(c.rows.size());
        const int data = static_cast<int>(c.data.size());
        auto info = std::make_unique<CCrossTabInfo>();
        info->SetColumnFields(MakeFields(c.columns));
        info->SetRowFields(MakeFields(c.rows));
        CrossTabFieldList dataFields;
        for (const std::string& d : c.data)
            dataFields.push_back(
                std::make_unique<CCrossTabSubInfo>(CString::FromUtf8(d), 1, 0, 0, CString("ASC")));
        info->SetDataFields(std::move(dataFields));
        info->SetDataVertical(c.dataDown ? 1 : 0);
        info->SetDataHorizontal(c.dataDown ? 0 : 1);
        x->SetCrossTabInfo(std::move(info));
        // These counts must agree with the field lists set above; a level count larger than its
        // list makes the build throw.
        A::ColumnLevelCount(*x) = columns;
        A::RowLevelCount(*x) = rows;
        A::DataFieldCount(*x) = data;
        A::ColumnFieldSorts(*x) = SortsOf(c.columns);
        A::RowFieldSorts(*x) = SortsOf(c.rows);
        CrosstabFieldPositions& positions = A::FieldPositions(*x);
        positions = CrosstabFieldPositions();
        // Numbers the matrix columns in the order of a data row. One column field, two row fields
        // and one data field give columns {0}, rows {1, 2} and data {3}.
        int p = 0;
        for (int k = 0; k < columns; ++k)
            positions.columns.push_back(p++);
        for (int k = 0; k < rows; ++k)
            positions.rows.push_back(p++);
        for (int k = 0; k < data; ++k)
            positions.data.push_back(p++);
        CrosstabTextMatrix& matrix = A::DataMatrix(*x);
        matrix.clear();
        for (const auto& row : c.values) {
            matrix.emplace_back();
            for (const std::string& v : row)
                matrix.back().push_back(CString::FromUtf8(v));
        }
    }

    void Build() { x->BuildCrosstabTree(&m_run.form); }

    // One line per row line: the cells separated by "|".
    std::vector<std::string> Cells() const {
        std::vector<std::string> lines;
        // An empty cell leaves nothing between its separators, so "2||2" is a line of three cells
        // whose middle one has no value.
        for (const auto& row : x->GetCells()) {
            std::string line;
            for (size_t j = 0; j < row.size(); ++j)
                line += (j ? "|" : "") + row[j].ToUtf8();
            lines.push_back(line);
        }
        return lines;
    }
    // Gives one line per level, outermost first, with the labels of that level separated by blanks
    // in position order.
    static std::vector<std::string> Labels(const CrosstabTextMatrix& labels) {
        std::vector<std::string> lines;
        for (const auto& level : labels) {
            std::string line;
            for (size_t j = 0; j < level.size(); ++j)
                line += (j ? " " : "") + level[j].ToUtf8();
            lines.push_back(line);
        }
        return lines;
    }

    CCrossTabComponent* x = nullptr;

private:
    static std::string ReportOf(const TreeCase& c) {
        CrosstabDefinition d;
        d.items = TreeItems(c);
        return CrosstabReportText(d);
    }
    LayoutRun m_run;
};

using Lines = std::vector<std::string>;

// Columns X and Y, rows A and B, and no row for B in Y. With sums the grid is 1, 3, 4 for A, then
// 2, empty, 2 for B, then 3, 3, 6 for the total line.
TreeCase WorkedExample() {
    TreeCase c;
    c.values = {{"X", "A", "1"}, {"X", "B", "2"}, {"Y", "A", "3"}};
    return c;
}

TEST(CrosstabTree, WorkedExampleLeavesAndTotals) {
    TreeBuild b(WorkedExample());
    ASSERT_NE(b.x, nullptr);
    b.Build();
    EXPECT_EQ(b.x->GetRowCount(), 3);
    EXPECT_EQ(b.x->GetColumnCount(), 3);
    EXPECT_EQ(b.Cells(), (Lines{"1|3|4", "2||2", "3|3|6"}));
    // A value label is a number, the axis letter (R or C) and the level; a total is H and its
    // level. With a single level the number is the index of the value in its level list, so A is
    // 0R0 and B is 1R0.
    EXPECT_EQ(TreeBuild::Labels(b.x->GetRowLabels()), Lines{"0R0 1R0 H0"});
    EXPECT_EQ(TreeBuild::Labels(b.x->GetColumnLabels()), Lines{"0C0 1C0 H0"});
    // One entry per line, telling which data field it shows. With a single data field that is 0
    // throughout, totals included.
    EXPECT_EQ(b.x->GetRowDataIndex(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(b.x->GetColumnDataIndex(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(CrosstabBuildAccess::EvaluatingSubtotal(*b.x));
    EXPECT_EQ(b.x->GetInstances().count(b.x->GetMasterKey()), 1u) << "the build ends with the cache";
}

TEST(CrosstabTree, TotalsFirstSortsAndTotalFormulas) {
    struct Case {
        const char* what;
        void (*edit)(TreeCase&);
        Lines cells;
        Lines rowLabels;
        Lines columnLabels;
    };
    // Value labels keep counting 0, 1 under each sort, since they index the level list as ordered,
    // not the order of the data. In the count case the corner is 2 although there are three data
    // rows: it counts the two filled totals below it.
    const Case cases[] = {
        {"row total first",
         [](TreeCase& c) { c.rows[0].totalFirst = true; },
         {"3|3|6", "1|3|4", "2||2"},
         {"H0 0R0 1R0"},
         {"0C0 1C0 H0"}},
        {"both totals first",
         [](TreeCase& c) {
             c.rows[0].totalFirst = true;
             c.columns[0].totalFirst = true;
         },
         {"6|3|3", "4|1|3", "2|2|"},
         {"H0 0R0 1R0"},
         {"H0 0C0 1C0"}},
        {"rows descending",
         [](TreeCase& c) { c.rows[0].sort = "DESC"; },
         {"2||2", "1|3|4", "3|3|6"},
         {"0R0 1R0 H0"},
         {"0C0 1C0 H0"}},
        {"columns in order of appearance",
         [](TreeCase& c) {
             c.columns[0].sort = "NONE";
             // Y comes first in the data, so without a sort it becomes the first column and B's
             // empty cell moves to the front of its line.
             c.values = {{"Y", "A", "3"}, {"X", "B", "2"}, {"X", "A", "1"}};
         },
         {"3|1|4", "|2|2", "3|3|6"},
         {"0R0 1R0 H0"},
         {"0C0 1C0 H0"}},
        // Totals are hierarchical: a count total counts the child cells
        // that have a value.
        {"count totals",
         [](TreeCase& c) { c.totalFormula = "count(:DATA)"; },
         {"1|3|2", "2||1", "2|1|2"},
         {"0R0 1R0 H0"},
         {"0C0 1C0 H0"}},
        {"no total templates",
         [](TreeCase& c) { c.totalTemplates = false; },
         {"1|3|4", "2||2", "3|3|6"},
         {"0R0 1R0 H0"},
         {"0C0 1C0 H0"}},
        {"row totals dropped",
         [](TreeCase& c) { c.rows[0].total = false; },
         {"1|3|4", "2||2"},
         {"0R0 1R0"},
         {"0C0 1C0 H0"}},
    };
    for (const Case& k : cases) {
        // Starts from a fresh example each time, so that one edit does not carry over into the
        // next case.
        TreeCase c = WorkedExample();
        k.edit(c);
        TreeBuild b(c);
        ASSERT_NE(b.x, nullptr);
        b.Build();
        EXPECT_EQ(b.Cells(), k.cells) << k.what;
        EXPECT_EQ(TreeBuild::Labels(b.x->GetRowLabels()), k.rowLabels) << k.what;
        EXPECT_EQ(TreeBuild::Labels(b.x->GetColumnLabels()), k.columnLabels) << k.what;
    }
}

TEST(CrosstabTree, TwoDataFieldsDownRows) {
    TreeCase c = WorkedExample();
    c.data = {"sum(:DATA)", "max(:DATA)"};
    c.totalFormulas = c.data;
    c.dataDown = true;
    // Y/A occurs twice on purpose: the sum field must add 3 + 4 = 7 while the max field keeps 30
    // out of 30 and 5.
    c.values = {{"X", "A", "1", "10"}, {"X", "B", "2", "20"}, {"Y", "A", "3", "30"}, {"Y", "A", "4", "5"}};
    TreeBuild b(c);
    ASSERT_NE(b.x, nullptr);
    b.Build();
    EXPECT_EQ(b.x->GetRowCount(), 6);
    // Three positions (A, B, total) times two data fields make six row lines, and the field index
    // alternates within each position.
    EXPECT_EQ(b.x->GetRowDataIndex(), (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(b.x->GetColumnDataIndex(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(b.Cells(), (Lines{"1|7|8", "10|30|30", "2||2", "20||20", "3|7|10", "20|30|30"}));
    EXPECT_EQ(TreeBuild::Labels(b.x->GetRowLabels()), Lines{"0R0 1R0 H0"}) << "one label per position";
}

TEST(CrosstabTree, TwoDataFieldsAcrossColumns) {
    TreeCase c = WorkedExample();
    c.data = {"sum(:DATA)", "first(:DATA)"};
    c.values = {{"X", "A", "1", "a"}, {"X", "A", "2", "b"}};
    TreeBuild b(c);
    ASSERT_NE(b.x, nullptr);
    b.Build();
    // Two positions, X and the total, each spread over two data fields, give four columns.
    EXPECT_EQ(b.x->GetColumnDataIndex(), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(b.x->GetRowDataIndex(), (std::vector<int>{0, 0}));
    ASSERT_EQ(b.x->GetCells().size(), 2u);
    // Compares only the first two cells, the sum 1 + 2 = 3 and the joined list "a b"; what the
    // total columns hold is left open here.
    EXPECT_EQ(b.Cells()[0].substr(0, 6), "3|a b|") << "a value list joins other formulas' values";
}

TEST(CrosstabTree, TotalsOverEmptyCellsAndMissingCombinations) {
    // Two row levels: group A has no value in column Y, so the level-1 total
    // of A in Y aggregates no cell at all.
    TreeCase c;
    c.rows = {{"R1"}, {"R2"}};
    c.values = {{"X", "A", "a", "1"}, {"Y", "B", "b", "2"}, {"X", "B", "c", "4"}};
    // Rows: A/a, total A, B/b, B/c, total B, grand total; columns X, Y,
    // total.
    struct Case {
        const char* formula;
        Lines totalA;
        Lines grandTotal;
    };
    // For avg the grand total under X is (1 + 4) / 2 = 2.5, and under Y it is 2 because A has no
    // value there. The last column averages the group totals 1 and 3 to 2, not the three data
    // values, whose mean would be 2.33.
    const Case cases[] = {
        {"sum(:DATA)", {"1", "0", "1"}, {"5", "2", "7"}},
        // Over no values a count is 0, and a 0 is a value the count above
        // it counts.
        {"count(:DATA)", {"1", "0", "1"}, {"2", "2", "2"}},
        // An average over no values is no value, so the total above it
        // averages the cells that have one instead of counting a false 0.
        {"avg(:DATA)", {"1", "", "1"}, {"2.5", "2", "2"}},
    };
    // Keeps empty parts, including one after the last separator, so "1||1" gives three entries and
    // the cell positions stay aligned.
    auto split = [](const std::string& line) {
        Lines parts;
        size_t from = 0;
        for (size_t at; (at = line.find('|', from)) != std::string::npos; from = at + 1)
            parts.push_back(line.substr(from, at - from));
        parts.push_back(line.substr(from));
        return parts;
    };
    for (const Case& k : cases) {
        c.totalFormula = k.formula;
        TreeBuild b(c);
        ASSERT_NE(b.x, nullptr);
        b.Build();
        // With two levels the number is the size of the level's list times a group count, plus the
        // value index. On level 1 the count includes the current group: b, index 1 of three values
        // in the second group, is 3 * 2 + 1 = 7. On level 0 it counts the groups before: B is 2 *
        // 1 + 1 = 3. A group total keeps its parent's label on level 0, and the grand total is H0
        // on both levels.
        EXPECT_EQ(TreeBuild::Labels(b.x->GetRowLabels()),
                  (Lines{"0R0 0R0 3R0 3R0 3R0 H0", "3R1 H1 7R1 8R1 H1 H0"}));
        const Lines cells = b.Cells();
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(split(cells[0]), (Lines{"1", "", "1"})) << "a missing combination";
        EXPECT_EQ(split(cells[1]), k.totalA) << k.formula;
        EXPECT_EQ(split(cells[5]), k.grandTotal) << k.formula;
    }
}

TEST(CrosstabTree, EmptyKeyValueIsAHeaderOfItsOwn) {
    struct Case {
        const char* sort;
        Lines cells;
    };
    const Case cases[] = {
        {"ASC", {"5|5", "1|1", "6|6"}},
        {"DESC", {"1|1", "5|5", "6|6"}},
        {"NONE", {"1|1", "5|5", "6|6"}},
    };
    for (const Case& k : cases) {
        TreeCase c;
        c.rows[0].sort = k.sort;
        // The two rows with an empty key must merge into one line, 2 + 3 = 5, beside A's 1. An
        // empty key sorts before A, so it leads under ASC and comes last under DESC; under NONE A
        // leads because it appears first.
        c.values = {{"X", "A", "1"}, {"X", "", "2"}, {"X", "", "3"}};
        TreeBuild b(c);
        ASSERT_NE(b.x, nullptr);
        b.Build();
        EXPECT_EQ(b.Cells(), k.cells) << k.sort;
        EXPECT_EQ(TreeBuild::Labels(b.x->GetRowLabels()), Lines{"0R0 1R0 H0"}) << k.sort;
    }
}

TEST(CrosstabTree, NoDataRowsAndAxesWithoutFields) {
    {
        TreeBuild b(WorkedExample());
        ASSERT_NE(b.x, nullptr);
        // Clears the rows after the setup, so the fields are still defined and only the data is
        // missing. The result is then no lines at all, not a lone total line.
        CrosstabBuildAccess::DataMatrix(*b.x).clear();
        b.Build();
        EXPECT_EQ(b.x->GetRowCount(), 0);
        EXPECT_EQ(b.x->GetColumnCount(), 0);
        EXPECT_TRUE(b.x->GetCells().empty());
        EXPECT_TRUE(b.x->GetRowLabels().empty());
        EXPECT_TRUE(b.x->GetColumnDataIndex().empty());
    }
    {
        // Without row fields nothing is collected: every cell is empty.
        TreeCase c = WorkedExample();
        c.rows.clear();
        // The rows hold just a column key and a value, matching the shortened field list. The
        // column axis is still built in full: X, Y and the total give the three empty cells of
        // "||".
        c.values = {{"X", "1"}, {"Y", "3"}};
        TreeBuild b(c);
        ASSERT_NE(b.x, nullptr);
        b.Build();
        EXPECT_EQ(b.x->GetRowCount(), 1);
        EXPECT_EQ(b.Cells(), Lines{"||"});
        EXPECT_TRUE(b.x->GetRowLabels().empty());
        EXPECT_EQ(TreeBuild::Labels(b.x->GetColumnLabels()), Lines{"0C0 1C0 H0"});
    }
}

TEST(CrosstabTree, MismatchedListsFailTheBuild) {
    TreeCase c = WorkedExample();
    // The data field is expected at index 2, but the row ends after its two keys.
    c.values = {{"X", "A"}};
    TreeBuild b(c);
    ASSERT_NE(b.x, nullptr);
    EXPECT_THROW(b.Build(), CrosstabError) << "a data row shorter than its fields";

    TreeBuild counts(WorkedExample());
    ASSERT_NE(counts.x, nullptr);
    // Raises the count behind the single row field, so the level count and the field list
    // disagree.
    CrosstabBuildAccess::RowLevelCount(*counts.x) = 2;
    EXPECT_THROW(counts.Build(), CrosstabError) << "more levels than fields";
}

CrossTabFieldList TwoLevelFields(bool total0, bool total1) {
    return MakeFields({{"A", total0}, {"B", total1}});
}

TEST(CrosstabHeaderLabels, TwoLevelExampleGroupTablesAndFirsts) {
    TreeBuild b(WorkedExample());
    ASSERT_NE(b.x, nullptr);
    const CrosstabTextMatrix lists = {{CString("a"), CString("b")}, {CString("x"), CString("y")}};
    CStringArray listing;
    // The listing is the tree in depth-first order, one "level key" entry per node, and a node's
    // children follow it directly.
    for (const char* line : {"0 a", "1 x", "1 y", "0 b", "1 x", "1 y"})
        listing.Add(CString(line));
    // The last numbers belong together: {2, 4} are the nodes per level, and 7 positions are the 4
    // leaves, one total for each of the 2 groups and the grand total.
    const CCrossTabComponent::TreeLabels labels =
        b.x->BuildTreeLabels(CString("C"), lists, listing, 2, 7, {2, 4}, TwoLevelFields(true, true));
    EXPECT_EQ(TreeBuild::Labels(labels.labels),
              (Lines{"0C0 0C0 0C0 3C0 3C0 3C0 H0", "2C1 3C1 H1 4C1 5C1 H1 H0"}));
    // Positions of the totals by level: the grand total at 6, and the totals closing groups a and
    // b at 2 and 5.
    EXPECT_EQ(labels.groupTables, (std::vector<std::vector<int>>{{6}, {2, 5}}));
    EXPECT_EQ(labels.dropped, std::vector<char>(7, 0));
    // Reflects the most recent BuildTreeLabels call on this crosstab, so it has to be read before
    // the next one.
    EXPECT_EQ(b.x->GetDroppedPositionCount(), 0);
    // A group starts at 0 or right after the total before it: the total of a is at 2, so b starts
    // at 3.
    EXPECT_EQ(CCrossTabComponent::GroupFirstPositions(labels.groupTables, 2),
              (std::vector<std::vector<int>>{{0}, {0, 3}}));

    // A level without total header drops its totals; field 0 governs the
    // grand total.
    const auto inner =
        b.x->BuildTreeLabels(CString("C"), lists, listing, 2, 7, {2, 4}, TwoLevelFields(true, false));
    // Switching off the total of field 1 marks both group totals, at 2 and 5, and leaves the grand
    // total at 6.
    EXPECT_EQ(inner.dropped, (std::vector<char>{0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(b.x->GetDroppedPositionCount(), 2);
    const auto outer =
        b.x->BuildTreeLabels(CString("R"), lists, listing, 2, 7, {2, 4}, TwoLevelFields(false, true));
    EXPECT_EQ(outer.dropped, (std::vector<char>{0, 0, 0, 0, 0, 0, 1}));
    // Dropping only marks a position; the H0 label is still in the list at this stage. In a full
    // build the dropped line is gone from both cells and labels.
    EXPECT_EQ(TreeBuild::Labels(outer.labels)[0], "0R0 0R0 0R0 3R0 3R0 3R0 H0");

    // One level: value indexes, then H0.
    CStringArray single;
    // The listing order differs from the list order: y stands first but is index 1 in {x, y},
    // hence 1R0 before 0R0.
    single.Add(CString("0 y"));
    single.Add(CString("0 x"));
    const auto one = b.x->BuildTreeLabels(CString("R"), {{CString("x"), CString("y")}}, single, 1, 3, {2},
                                          MakeFields({{"A", false}}));
    EXPECT_EQ(TreeBuild::Labels(one.labels), Lines{"1R0 0R0 H0"});
    EXPECT_EQ(one.dropped, (std::vector<char>{0, 0, 1}));
    EXPECT_EQ(one.groupTables, (std::vector<std::vector<int>>{{2}}));
}

TEST(CrosstabHeaderLabels, ListingsThatDoNotMatchThrow) {
    TreeBuild b(WorkedExample());
    ASSERT_NE(b.x, nullptr);
    const CrosstabTextMatrix lists = {{CString("a")}, {CString("x")}};
    // Varies one argument at a time against a valid call: one group, one leaf and the grand total,
    // so 1 + 1 + 1 = 3 positions for the counts {1, 1}.
    auto build = [&](std::initializer_list<const char*> lines, int positions, std::vector<int> counts) {
        CStringArray listing;
        for (const char* line : lines)
            listing.Add(CString(line));
        return b.x->BuildTreeLabels(CString("C"), lists, listing, 2, positions, counts,
                                    TwoLevelFields(true, true));
    };
    EXPECT_NO_THROW(build({"0 a", "1 x"}, 3, {1, 1}));
    EXPECT_THROW(build({"0 a", "1 x"}, 2, {1, 1}), CrosstabError) << "too few positions";
    EXPECT_THROW(build({"0 a", "1 x"}, 5, {1, 1}), CrosstabError) << "too many positions";
    EXPECT_THROW(build({"0 a", "1 z"}, 3, {1, 1}), CrosstabError) << "a key missing from its list";
    EXPECT_THROW(build({"0 a", "2 x"}, 3, {1, 1}), CrosstabError) << "a level outside the axis";
    EXPECT_THROW(build({"0 a", "1 x"}, 3, {}), CrosstabError) << "no node counts";
    EXPECT_THROW(build({"a"}, 3, {1, 1}), CrosstabError) << "an entry without a level";
    // One group table is passed for two levels, so the second level has none.
    EXPECT_THROW(CCrossTabComponent::GroupFirstPositions({{0}}, 2), CrosstabError);
}

TEST(CrosstabHeaderLabels, LevelListsKeepFirstAppearanceUntilSorted) {
    CrosstabTextMatrix lists;
    CCrossTabComponent::AddToLevelList(lists, 0, CString("b"));
    CCrossTabComponent::AddToLevelList(lists, 0, CString("a"));
    CCrossTabComponent::AddToLevelList(lists, 0, CString("b"));
    // Level 5 lies beyond the single list present, so the value opens the next list, level 1, and
    // no empty lists are put in between. The x added to level 1 afterwards therefore lands behind
    // y.
    CCrossTabComponent::AddToLevelList(lists, 5, CString("y"));
    CCrossTabComponent::AddToLevelList(lists, 1, CString("x"));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(TreeBuild::Labels(lists), (Lines{"b a", "y x"}));
    CStringArray sorts;
    sorts.Add(CString("ASC"));
    sorts.Add(CString("NONE"));
    // Sorts each level by its own entry: ASC reorders the first list, NONE leaves the second in
    // order of appearance.
    CCrossTabComponent::SortLevelValues(lists, sorts);
    EXPECT_EQ(TreeBuild::Labels(lists), (Lines{"a b", "y x"}));
}

TEST(CrosstabAggregates, SubtotalValuesOfTheCollectedCells) {
    TreeBuild b(WorkedExample());
    ASSERT_NE(b.x, nullptr);
    struct Case {
        std::vector<const char*> values;
        int kind;
        const char* result;
    };
    // The negative pairs show that kinds 3 and 4 do not start from 0, which would turn the maximum
    // -3 into 0. Kind 5 gives 7 / 3 with twelve decimals, and an empty text over no values, where
    // the other kinds give zero. Text that is not a number adds nothing to a sum, an unknown kind
    // yields zero, and 5000000000 does not fit in 32 bits.
    const Case cases[] = {
        {{"1", "1"}, 1, "2.000000000000"},
        {{"1", "1"}, 2, "2.000000000000"},
        {{"-5", "-3"}, 3, "-3.000000000000"},
        {{"-5", "-3"}, 4, "-5.000000000000"},
        {{"1", "2", "4"}, 5, "2.333333333333"},
        {{"x", "3"}, 1, "3.000000000000"},
        {{"7"}, 9, "0.000000000000"},
        {{}, 1, "0.000000000000"},
        {{}, 2, "0.000000000000"},
        {{}, 3, "0.000000000000"},
        {{}, 4, "0.000000000000"},
        {{}, 5, ""},
        {{"5000000000"}, 1, "5000000000.000000000000"},
    };
    for (const Case& c : cases) {
        // A reference to the crosstab's own list, which the aggregate call reads; it is cleared
        // first so that no values of the previous case remain.
        std::vector<CString>& values = CrosstabBuildAccess::SubtotalValues(*b.x);
        values.clear();
        for (const char* v : c.values)
            values.emplace_back(v);
        EXPECT_EQ(b.x->AggregateSubtotalValues(c.kind), CString(c.result)) << c.kind;
    }
}

} // namespace
