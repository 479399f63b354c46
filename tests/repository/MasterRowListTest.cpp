#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/component/CDataComponent.h"
#include "repository/component/MasterRowList.h"

namespace {

// Rows of the given cells, every row the same width.
DATASET_DATAINFO MakeData(const std::vector<std::vector<std::string>>& cells) {
    DATASET_DATAINFO data;
    for (const auto& cellsOfRow : cells) {
        auto row = std::make_shared<DatasetRow>();
        for (const auto& cell : cellsOfRow)
            row->push_back(CString::FromUtf8(cell));
        data.rows.push_back(row);
    }
    data.rowCount = static_cast<int>(cells.size());
    data.columnCount = cells.empty() ? 0 : static_cast<int>(cells[0].size());
    return data;
}

// "H1" group header, "F2" group footer, "D:x" a data entry whose row's last
// cell is x, "B" a blank entry.
std::string Describe(const RowInfoArray& rows) {
    std::string out;
    for (const ROWDATAINFO& e : rows) {
        if (!out.empty())
            out += ' ';
        if (e.kind == RowInfoKind::GroupHeader)
            out += "H" + std::to_string(e.group);
        else if (e.kind == RowInfoKind::GroupFooter)
            out += "F" + std::to_string(e.group);
        else if (e.kind == RowInfoKind::DataRow && e.row)
            out += "D:" + CString((*e.row)[e.row->size() - 1]).ToUtf8();
        else if (e.kind == RowInfoKind::DataRow && e.group == 0)
            out += "B";
        else
            out += "?";
    }
    return out;
}

DataRepetition Repetition(int maxrows, int dummy, int dummypage) {
    DataRepetition r;
    r.maxrows = maxrows;
    r.dummy = dummy;
    r.dummypage = dummypage;
    return r;
}

struct RowListCase {
    const char* name;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<int>> groups;
    DataRepetition repetition;
    const char* expected;
};

TEST(MasterRowList, EntriesByKindAndLevel) {
    // Column 0 outer group, column 1 inner group, column 2 the row's name.
    const std::vector<std::vector<std::string>> abc = {{"A", "x", "1"}, {"A", "x", "2"}, {"B", "x", "3"}};
    const std::vector<std::vector<std::string>> inner = {{"A", "x", "1"}, {"A", "y", "2"}, {"B", "y", "3"}};
    const std::vector<std::vector<std::string>> fiveA1B = {{"A", "1"}, {"A", "2"}, {"A", "3"},
                                                           {"A", "4"}, {"A", "5"}, {"B", "6"}};
    const std::vector<std::vector<std::string>> fourA = {{"A", "1"}, {"A", "2"}, {"A", "3"}, {"A", "4"}};
    const std::vector<std::vector<std::string>> oneA5B = {{"A", "1"}, {"B", "2"}, {"B", "3"},
                                                          {"B", "4"}, {"B", "5"}, {"B", "6"}};
    const std::vector<RowListCase> cases = {
        {"one level over A A B", abc, {{0}}, Repetition(0, 0, 0), "H1 D:1 D:2 F1 H1 D:3 F1"},
        {"no groups", abc, {}, Repetition(0, 0, 0), "D:1 D:2 D:3"},
        {"two levels, inner change closes the inner group only",
         inner,
         {{0}, {1}},
         Repetition(0, 0, 0),
         "H1 H2 D:1 F2 H2 D:2 F2 F1 H1 H2 D:3 F2 F1"},
        {"a level keyed by two columns breaks on either",
         inner,
         {{0, 1}},
         Repetition(0, 0, 0),
         "H1 D:1 F1 H1 D:2 F1 H1 D:3 F1"},
        {"a column the data set lacks never breaks", abc, {{-1}}, Repetition(0, 0, 0), "H1 D:1 D:2 D:3 F1"},
        {"blank rows fill a short group to the block size",
         oneA5B,
         {{0}},
         Repetition(0, 3, 0),
         "H1 D:1 B B F1 H1 D:2 D:3 D:4 D:5 D:6 F1"},
        {"blank rows fill the last group too",
         fiveA1B,
         {{0}},
         Repetition(0, 3, 0),
         "H1 D:1 D:2 D:3 D:4 D:5 F1 H1 D:6 B B F1"},
        {"dummypage fills to the next multiple",
         fourA,
         {{0}},
         Repetition(0, 3, 1),
         "H1 D:1 D:2 D:3 D:4 B B F1"},
        {"dummypage adds nothing at an exact multiple",
         {{"A", "1"}, {"A", "2"}, {"A", "3"}},
         {{0}},
         Repetition(0, 3, 1),
         "H1 D:1 D:2 D:3 F1"},
        {"maxrows without groups ends the list", fiveA1B, {}, Repetition(2, 0, 0), "D:1 D:2"},
        {"maxrows with groups limits each group",
         fiveA1B,
         {{0}},
         Repetition(2, 0, 0),
         "H1 D:1 D:2 F1 H1 D:6 F1"},
        {"blank rows pad the rows the limit kept",
         fiveA1B,
         {{0}},
         Repetition(2, 3, 0),
         "H1 D:1 D:2 B F1 H1 D:6 B B F1"},
        {"no rows, one level", {}, {{0}}, Repetition(0, 0, 0), "H1 F1"},
        {"no rows, two levels, blank block", {}, {{0}, {1}}, Repetition(0, 2, 1), "H1 H2 B B F2 F1"},
        {"no rows, no groups", {}, {}, Repetition(0, 0, 0), ""},
    };
    for (const RowListCase& c : cases) {
        SCOPED_TRACE(c.name);
        DATASET_DATAINFO data = MakeData(c.cells);
        RowInfoArray rows;
        AppendMasterRows(rows, &data, c.groups, c.repetition);
        EXPECT_EQ(Describe(rows), c.expected);
    }
}

TEST(MasterRowList, MissingDataSetCountsAsNoRows) {
    RowInfoArray rows;
    AppendMasterRows(rows, nullptr, {{0}}, Repetition(0, 2, 0));
    EXPECT_EQ(Describe(rows), "H1 B B F1");
    // A record that claims more rows than it holds is read as far as it goes.
    DATASET_DATAINFO data = MakeData({{"A", "1"}});
    data.rowCount = 5;
    rows.clear();
    AppendMasterRows(rows, &data, {{0}}, Repetition(0, 0, 0));
    EXPECT_EQ(Describe(rows), "H1 D:1 F1");
}

TEST(MasterRowList, SortKeysListEachColumnOnce) {
    const SortKeyList keys = MakeMasterSortKeys(
        {{2, CString("DESC")}, {-1, CString("ASC")}, {0, CString("ASC")}, {2, CString("ASC")}});
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].column, CString("2"));
    EXPECT_EQ(keys[0].direction, CString("DESC"));
    EXPECT_EQ(keys[1].column, CString("0"));
}

} // namespace
