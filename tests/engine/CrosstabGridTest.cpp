// The full grid of a crosstab: the line arithmetic of both axes, the
// header labels of its positions, the placement of the data rows' values
// into cells and the total lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "repository/CDCBand.h"
#include "repository/item/CReportItem.h"

namespace crosstab_grid_test {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;
using zeltest::CrosstabReportText;
using zeltest::FindCrosstab;
using zeltest::LayoutRun;
using A = CrosstabBuildAccess;

using zeltest::Texts;
std::string Join(const std::vector<int>& lines) {
    std::string s;
    for (int v : lines)
        s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

std::string Join(const std::vector<CString>& texts) {
    std::string s;
    for (const CString& t : texts)
        s += (s.empty() ? "" : " ") + (t.IsEmpty() ? std::string("_") : t.ToUtf8());
    return s;
}

// A key field: its values per data row, sorted ascending (empty first),
// with or without a total line.
struct Key {
    std::vector<std::string> values;
    bool total = true;
    bool totalFirst = false;
};

std::unique_ptr<CCrossTabSubInfo> MakeField(const std::string& name, const Key& key) {
    auto field = std::make_unique<CCrossTabSubInfo>(CString::FromUtf8(name), 0, key.total ? 1 : 0,
                                                    key.totalFirst ? 1 : 0, CString("ASC"));
    field->SetValues(Texts(key.values));
    field->BuildDistinctValues();
    return field;
}

struct Data {
    std::string formula;
    std::vector<std::string> values;
};

class CrosstabGrid : public ::testing::Test {
protected:
    explicit CrosstabGrid(const CrosstabDefinition& definition = {})
        : run(CrosstabReportText(definition)), x(FindCrosstab(run)) {}

    void SetUp() override {
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        ASSERT_NE(x, nullptr);
    }

    // Puts the definition in force the way the data preparation leaves it
    // before the build: values collected, distinct values sorted.
    void Define(const std::vector<Key>& rows, const std::vector<Key>& columns, const std::vector<Data>& data,
                bool dataDown = false) {
        auto info = std::make_unique<CCrossTabInfo>();
        CrossTabFieldList rowFields, columnFields, dataFields;
        for (size_t i = 0; i < rows.size(); ++i)
            rowFields.push_back(MakeField("R" + std::to_string(i), rows[i]));
        for (size_t i = 0; i < columns.size(); ++i)
            columnFields.push_back(MakeField("C" + std::to_string(i), columns[i]));
        for (const Data& d : data) {
            auto field = std::make_unique<CCrossTabSubInfo>(CString::FromUtf8(d.formula), 1, 0, 0, CString());
            field->SetValues(Texts(d.values));
            dataFields.push_back(std::move(field));
        }
        info->SetRowFields(std::move(rowFields));
        info->SetColumnFields(std::move(columnFields));
        info->SetDataFields(std::move(dataFields));
        info->SetDataVertical(dataDown ? 1 : 0);
        info->SetDataHorizontal(dataDown ? 0 : 1);
        x->SetCrossTabInfo(std::move(info));
        A::RowLevelCount(*x) = static_cast<int>(rows.size());
        A::ColumnLevelCount(*x) = static_cast<int>(columns.size());
        A::DataFieldCount(*x) = static_cast<int>(data.size());
        x->SetFilteredData(0);
    }

    std::string CellRow(int row) { return Join(A::Cells(*x).at(static_cast<size_t>(row))); }

    LayoutRun run;
    CCrossTabComponent* x;
};

// Two fields A (2 values) and B (3 values), one data row per combination.
std::vector<Key> TwoLevels(bool aFirst, bool bFirst) {
    Key a{{"a1", "a1", "a1", "a2", "a2", "a2"}, true, aFirst};
    Key b{{"b1", "b2", "b3", "b1", "b2", "b3"}, true, bFirst};
    return {a, b};
}

TEST_F(CrosstabGrid, AxisLinesAndSpansByTotalPlacement) {
    struct Case {
        bool aFirst, bFirst;
        std::string aTotals, bTotals, details;
        // Lines of the rows (a1,b1), (a1,b3), (a2,b2), 1-based.
        std::vector<int> rowLines;
    };
    const Case cases[] = {
        {false, false, "9", "4,8", "1,2,3,5,6,7", {1, 3, 6}},
        {false, true, "9", "1,5", "2,3,4,6,7,8", {2, 4, 7}},
        {true, true, "1", "2,6", "3,4,5,7,8,9", {3, 5, 8}},
        {true, false, "1", "5,9", "2,3,4,6,7,8", {2, 4, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.aFirst) + std::to_string(c.bFirst));
        Define(TwoLevels(c.aFirst, c.bFirst), {Key{{"x", "x", "x", "x", "x", "x"}}}, {{"sum(:V)", {}}});
        EXPECT_EQ(x->ComputeGridAxis(CString("ROW")), 9);
        const auto& lists = x->GetRowTotalLines();
        ASSERT_EQ(lists.size(), 3u);
        EXPECT_EQ(Join(lists[0]), c.aTotals);
        EXPECT_EQ(Join(lists[1]), c.bTotals);
        EXPECT_EQ(Join(lists[2]), c.details);
        EXPECT_EQ(Join(x->GetRowLevelSpans()), "9,4");
        EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 0) + 1, c.rowLines[0]);
        EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 2) + 1, c.rowLines[1]);
        EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 4) + 1, c.rowLines[2]);
        // One column field with one value and its total after it.
        EXPECT_EQ(x->ComputeGridAxis(CString("COLUMN")), 2);
        EXPECT_EQ(x->GridLineOfRow(CString("COLUMN"), 5), 0);
    }
}

TEST_F(CrosstabGrid, FieldsWithoutTotalsOrValues) {
    // B without a total line: six detail lines, A's total after them.
    Define({Key{{"a1", "a1", "a1", "a2", "a2", "a2"}}, Key{{"b1", "b2", "b3", "b1", "b2", "b3"}, false}},
           {Key{{"x"}}}, {{"sum(:V)", {}}});
    EXPECT_EQ(x->ComputeGridAxis(CString("ROW")), 7);
    EXPECT_EQ(Join(x->GetRowTotalLines()[0]), "7");
    EXPECT_TRUE(x->GetRowTotalLines()[1].empty());
    EXPECT_EQ(Join(x->GetRowTotalLines()[2]), "1,2,3,4,5,6");
    EXPECT_EQ(Join(x->GetRowLevelSpans()), "7,3");
    EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 5), 5);

    // A field with no values adds no lines, and no data row lies on it.
    Define({Key{{}}, Key{{}}}, {Key{{}}}, {{"sum(:V)", {}}});
    EXPECT_EQ(x->ComputeGridAxis(CString("ROW")), 1);
    EXPECT_EQ(Join(x->GetRowLevelSpans()), "1,1");
    EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 0), -1);

    // No row fields at all: one line that no data row reaches.
    Define({}, {Key{{"x"}}}, {{"sum(:V)", {"1"}}});
    EXPECT_EQ(x->ComputeGridAxis(CString("ROW")), 1);
    EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 0), -1);
}

TEST_F(CrosstabGrid, GridLineOfRowAndDataInterleavesTheDataFields) {
    Define({Key{{"a", "b"}, false}}, {Key{{"x", "x"}, false}},
           {{"sum(:V)", {"1", "2"}}, {"sum(:W)", {"3", "4"}}}, true);
    EXPECT_EQ(x->GridLineOfRowAndData(CString("ROW"), 1, 0), 2);
    EXPECT_EQ(x->GridLineOfRowAndData(CString("ROW"), 1, 1), 3);
}

TEST_F(CrosstabGrid, LabelsOfBothAxes) {
    // The worked example on the columns, the same fields on the rows with
    // both totals first.
    Define(TwoLevels(true, true), TwoLevels(false, false), {{"sum(:V)", {}}});
    x->BuildGridLabels();
    const CrosstabTextMatrix& columns = x->GetColumnLabels();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(Join(columns[1]), "0C1 1C1 2C1 H1 3C1 4C1 5C1 H1 H0");
    EXPECT_EQ(Join(columns[0]), "0C0 0C0 0C0 0C0 1C0 1C0 1C0 1C0 H0");
    const CrosstabTextMatrix& rows = x->GetRowLabels();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Join(rows[1]), "H0 H1 0R1 1R1 2R1 H1 3R1 4R1 5R1");
    EXPECT_EQ(Join(rows[0]), "H0 0R0 0R0 0R0 0R0 1R0 1R0 1R0 1R0");
}

TEST_F(CrosstabGrid, TenOrMoreLevelsReadTheirLevelNumbersWhole) {
    // Eleven row levels of two values each, no totals but the innermost's:
    // level 10's labels ("H10", "0R10") must not be read as level 1.
    std::vector<Key> rows;
    for (int level = 0; level < 11; ++level) {
        Key k;
        k.total = level == 10;
        for (int i = 0; i < 2048; ++i)
            k.values.push_back((i >> (10 - level)) & 1 ? "b" : "a");
        rows.push_back(k);
    }
    Define(rows, {Key{std::vector<std::string>(2048, "x"), false}}, {{"sum(:V)", {}}});
    x->BuildGridLabels();
    const CrosstabTextMatrix& labels = x->GetRowLabels();
    ASSERT_EQ(labels.size(), 11u);
    ASSERT_EQ(labels[10].size(), 3u * 1024u);
    EXPECT_EQ(labels[10][0], CString("0R10"));
    EXPECT_EQ(labels[10][2], CString("H10"));
    EXPECT_EQ(labels[10][3], CString("2R10"));
    // Level 9 counts both values and the total of level 10 in each group.
    EXPECT_EQ(Join(std::vector<CString>(labels[9].begin(), labels[9].begin() + 7)),
              "0R9 0R9 0R9 1R9 1R9 1R9 2R9");
    EXPECT_EQ(labels[0][3 * 1024 - 1], CString("1R0"));
    EXPECT_EQ(x->GridLineOfRow(CString("ROW"), 2047), 3 * 1024 - 2);
}

TEST_F(CrosstabGrid, CellsCollectTheirValuesAndTotalsSkipEmptyCells) {
    // Rows: "", a, b and their total; columns x, y and their total. The
    // combination (a, y) has no data row.
    Define({Key{{"a", "a", "b", "", "b"}}}, {Key{{"x", "x", "y", "x", "y"}}},
           {{"sum(:V)", {"3", "4", "2#5", "1", "6"}}});
    x->BuildFullGrid(&run.form);
    ASSERT_EQ(x->GetRowCount(), 4);
    ASSERT_EQ(x->GetColumnCount(), 3);
    // The empty key is a header of its own; "2#5" is one value, not 2 and 5.
    EXPECT_EQ(CellRow(0), "1 _ 1");
    EXPECT_EQ(CellRow(1), "7 _ 7");
    EXPECT_EQ(CellRow(2), "_ 6 6");
    EXPECT_EQ(CellRow(3), "8 6 14");
    EXPECT_EQ(Join(x->GetRowLabels()[0]), "0R0 1R0 2R0 H0");
    EXPECT_EQ(Join(x->GetColumnLabels()[0]), "0C0 1C0 H0");
    EXPECT_EQ(Join(x->GetRowDataIndex()), "0,0,0,0");
}

TEST_F(CrosstabGrid, ValuesKeepTheirHashSigns) {
    Define({Key{{"a", "a"}, false}}, {Key{{"x", "x"}, false}}, {{"list(:V)", {"3#4", "5"}}});
    x->BuildFullGrid(&run.form);
    ASSERT_EQ(x->GetRowCount(), 1);
    EXPECT_EQ(CellRow(0), "3#4 5");
}

TEST_F(CrosstabGrid, TwoDataFieldsDownRows) {
    Define({Key{{"a", "b", "a"}}}, {Key{{"x", "x", "y"}, false}},
           {{"sum(:V)", {"1", "2", "3"}}, {"count(:W)", {"1", "1", "1"}}}, true);
    x->BuildFullGrid(&run.form);
    ASSERT_EQ(x->GetRowCount(), 6);
    ASSERT_EQ(x->GetColumnCount(), 2);
    EXPECT_EQ(Join(x->GetRowDataIndex()), "0,1,0,1,0,1");
    EXPECT_EQ(CellRow(0), "1 3");
    EXPECT_EQ(CellRow(1), "1 1");
    EXPECT_EQ(CellRow(2), "2 _");
    EXPECT_EQ(CellRow(3), "1 _");
    // The totals of each data field sum that field's cells.
    EXPECT_EQ(CellRow(4), "3 3");
    EXPECT_EQ(CellRow(5), "2 1");
}

TEST_F(CrosstabGrid, WholeTotalsAreWrittenAs64BitIntegers) {
    Define({Key{{"a", "b"}}}, {Key{{"x", "x"}, false}}, {{"sum(:V)", {"4000000000", "1000000000"}}});
    x->BuildFullGrid(&run.form);
    EXPECT_EQ(CellRow(0), "4000000000");
    EXPECT_EQ(CellRow(2), "5000000000");
}

TEST_F(CrosstabGrid, AGridTooLargeFailsWithAClearError) {
    auto expectRefused = [this](const char* what) {
        try {
            x->BuildFullGrid(&run.form);
            ADD_FAILURE() << "the grid was built";
        } catch (const CrosstabError& e) {
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    };
    // 5000 x 5000 positions: each axis fits, the matrix does not.
    std::vector<std::string> values;
    for (int i = 0; i < 5000; ++i)
        values.push_back(std::to_string(i));
    Define({Key{values, false}}, {Key{values, false}}, {{"sum(:V)", values}});
    expectRefused("too large");
    // Five levels of 100 values: 10^10 lines overflow the line numbers.
    values.resize(100);
    Define({Key{values}, Key{values}, Key{values}, Key{values}, Key{values}}, {Key{values, false}},
           {{"sum(:V)", values}});
    expectRefused("too many lines");
}

// Total cells computed from their covered cells: the template's formula
// evaluated once per non-empty covered cell.
class CrosstabGridTotals : public CrosstabGrid {
protected:
    static CrosstabDefinition Templates() {
        CrosstabDefinition d;
        const char* formulas[] = {"sum(:DATA)", "avg(:DATA)", "count(:DATA)", "min(:DATA)", "max(:DATA)"};
        for (int i = 0; i < 5; ++i)
            d.items += CrosstabItem("CRSUM", "S" + std::to_string(i), 0, 0, 0, 0, "colname=\"x\" index=\"0\"",
                                    formulas[i]);
        return d;
    }
    CrosstabGridTotals() : CrosstabGrid(Templates()) {}

    const CReportItem* Template(const char* id) {
        for (const auto& item : x->FindBand(CString("CM"))->GetItems())
            if (item->GetId() == CString(id))
                return item.get();
        return nullptr;
    }
};

TEST_F(CrosstabGridTotals, CoveredCellsByFormula) {
    struct Case {
        const char* templateId;
        std::vector<std::string> cells;
        std::string total;
    };
    const Case cases[] = {
        {"S0", {"1", "2", "4"}, "7"},
        {"S0", {"", "", ""}, "0"},
        {"S0", {"4000000000", "1000000000", ""}, "5000000000"},
        {"S1", {"1", "2", ""}, "1.5"},
        {"S1", {"3", "", ""}, "3"},
        {"S1", {"", "", ""}, ""},
        {"S2", {"3", "", "5"}, "2"},
        {"S3", {"3", "", ""}, "3"},
        {"S3", {"", "7", "5"}, "5"},
        {"S4", {"-5", "", "-3"}, "-3"},
    };
    // Three row values and their total; one column.
    Define({Key{{"r1", "r2", "r3"}}}, {Key{{"x", "x", "x"}, false}}, {{"sum(:V)", {}}});
    ASSERT_EQ(x->ComputeGridAxis(CString("ROW")), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templateId) + " " + Join(Texts(c.cells)));
        CrosstabTextMatrix& cells = A::Cells(*x);
        cells.assign(4, std::vector<CString>(1));
        for (size_t r = 0; r < 3; ++r)
            cells[r][0] = CString::FromUtf8(c.cells[r]);
        EXPECT_EQ(x->ComputeTotal(&run.form, CString("ROW"), Template(c.templateId), 3, 0, 0, 0, 0).ToUtf8(),
                  c.total);
    }
}

TEST_F(CrosstabGridTotals, OuterTotalsCoverInnerTotals) {
    // A (2 values) over B (2 values), both with totals after: A's total
    // covers B's two totals, each B total its two detail lines.
    Define({Key{{"a1", "a1", "a2", "a2"}}, Key{{"b1", "b2", "b1", "b2"}}}, {Key{{"x", "x", "x", "x"}, false}},
           {{"sum(:V)", {"1", "2", "3", "4"}}});
    x->BuildFullGrid(&run.form);
    ASSERT_EQ(x->GetRowCount(), 7);
    EXPECT_EQ(Join(x->GetRowTotalLines()[1]), "3,6");
    std::string column;
    for (int r = 0; r < 7; ++r)
        column += (r ? " " : "") + A::Cells(*x)[static_cast<size_t>(r)][0].ToUtf8();
    EXPECT_EQ(column, "1 2 3 3 4 7 10");
    // A's total covers B's totals, not the detail lines: the average of 3
    // and 7, where the four details would average 2.5.
    EXPECT_EQ(x->ComputeTotal(&run.form, CString("ROW"), Template("S1"), 6, 0, 0, 0, 0).ToUtf8(), "5");
}

} // namespace crosstab_grid_test

namespace crosstab_grid_test {

// A full-grid crosstab loaded from its definition, its rows read from the
// data set and pivoted by the page pass's preparation.
TEST(CrosstabGridReport, PivotsTheDataSetRows) {
    CrosstabDefinition d;
    d.attributes = "filtereddata=\"false\"";
    d.items =
        CrosstabItem("CRHEADER", "h", 0, 0, 100, 20) +
        CrosstabItem("CRCOLUMN", "c0", 100, 0, 150, 20, "colname=\"x\" index=\"0\" sort=\"ASC\"", ":C1") +
        CrosstabItem("CRSUMHEADER", "cs", 150, 0, 200, 20, "refitem=\"CRCOLUMN0\" index=\"0\"") +
        CrosstabItem("CRROW", "r0", 0, 20, 100, 40, "colname=\"x\" index=\"0\" sort=\"ASC\"", ":R1") +
        CrosstabItem("CRSUMHEADER", "rs", 0, 40, 100, 60, "refitem=\"CRROW0\" index=\"0\"") +
        CrosstabItem("CRDATA", "d0", 100, 20, 150, 40, "colname=\"x\" index=\"0\"", "sum(:V)");
    LayoutRun run(CrosstabReportText(d));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvText("Q", "R1,R2,C1,C2,V,W\na,,x,,3,\na,,x,,4,\nb,,y,,2#5,\n,,x,,1,\nb,,y,,6,\n");
    CCrossTabComponent* x = FindCrosstab(run);
    ASSERT_NE(x, nullptr);
    // The run hands the crosstab its form before any expression asks it.
    x->SetForm(&run.form);
    x->ResolveMetaColumns(&run.form);
    x->PreparePass(&run.form, nullptr);
    ASSERT_EQ(x->GetRowCount(), 4);
    ASSERT_EQ(x->GetColumnCount(), 3);
    std::string cells;
    for (const auto& row : x->GetCells())
        cells += Join(row) + "|";
    // Rows "", a, b and the total; columns x, y and the total.
    EXPECT_EQ(cells, "1 _ 1|7 _ 7|_ 6 6|8 6 14|");
    EXPECT_EQ(Join(x->GetRowLabels()[0]), "0R0 1R0 2R0 H0");
}

} // namespace crosstab_grid_test
