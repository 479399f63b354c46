#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RowTestSupport.h"
#include "output/RowBuffer.h"
#include "output/RowSorter.h"
#include "platform/Exceptions.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

std::unique_ptr<DATASET_DATAINFO> MakeDataset(const Table& table) {
    auto record = NewDataset();
    record->columnCount = table.empty() ? 0 : static_cast<int>(table[0].size());
    for (const auto& cells : table) {
        auto row = std::make_shared<DatasetRow>();
        for (const auto& cell : cells)
            row->Add(CString(cell.c_str()));
        record->rows.Add(row);
        ++record->rowCount;
    }
    return record;
}

SortKeyList Keys(std::initializer_list<std::pair<const char*, const char*>> keys) {
    SortKeyList list;
    for (const auto& [column, direction] : keys)
        list.Add(SortKey{CString(column), CString(direction)});
    return list;
}

using zeltest::Column;

using Strings = std::vector<std::string>;

Strings SortedColumn(const Table& table, const SortKeyList& keys, int column) {
    auto record = MakeDataset(table);
    SortRows(record.get(), &keys);
    return Column(*record, column);
}

} // namespace

TEST(RowSorter, TwoKeysWithStableTies) {
    const Table table = {
        {"b", "1", "first"},  {"a", "2", "second"}, {"b", "3", "third"},
        {"a", "2", "fourth"}, {"b", "1", "fifth"},  {"a", "9", "sixth"},
    };
    EXPECT_EQ(SortedColumn(table, Keys({{"0", "ASC"}, {"1", "DESC"}}), 2),
              (Strings{"sixth", "second", "fourth", "third", "first", "fifth"}));
    // A descending key keeps the arrival order of equal rows.
    EXPECT_EQ(SortedColumn(table, Keys({{"0", "DESC"}}), 2),
              (Strings{"first", "third", "fifth", "second", "fourth", "sixth"}));
}

TEST(RowSorter, NumericOnlyWhenEveryCellIsANumber) {
    EXPECT_EQ(SortedColumn({{"10"}, {"9"}, {"100"}}, Keys({{"0", "ASC"}}), 0), (Strings{"9", "10", "100"}));
    EXPECT_EQ(SortedColumn({{"10"}, {"9"}, {""}, {"100"}}, Keys({{"0", "ASC"}}), 0),
              (Strings{"", "10", "100", "9"}));
    EXPECT_EQ(SortedColumn({{"-1.5"}, {"1e3"}, {" 2"}, {"0"}}, Keys({{"0", "desc"}}), 0),
              (Strings{"1e3", " 2", "0", "-1.5"}));
    // Texts that are the same number are equal rows, whichever way written.
    EXPECT_EQ(SortedColumn({{"0"}, {"1"}, {"-0"}, {"0.0"}, {"-1"}, {"1e0"}}, Keys({{"0", "DESC"}}), 0),
              (Strings{"1", "1e0", "0", "-0", "0.0", "-1"}));
}

TEST(RowSorter, TextOrderAndDirections) {
    const Table table = {{"a"}, {"Z"}, {"b"}, {"A"}};
    EXPECT_EQ(SortedColumn(table, Keys({{"0", "ASC"}}), 0), (Strings{"A", "Z", "a", "b"}));
    for (const char* desc : {"DESC", "desc", "Desc"})
        EXPECT_EQ(SortedColumn(table, Keys({{"0", desc}}), 0), (Strings{"b", "a", "Z", "A"})) << desc;
    EXPECT_EQ(SortedColumn(table, Keys({{"0", "descending"}}), 0), (Strings{"A", "Z", "a", "b"}));
    // Column numbers are read as integers: "00" is column 0.
    EXPECT_EQ(SortedColumn(table, Keys({{"00", "ASC"}}), 0), (Strings{"A", "Z", "a", "b"}));
    // Code units above 0x7FFF are not negative.
    EXPECT_EQ(SortedColumn({{"한"}, {"z"}, {"가"}}, Keys({{"0", "ASC"}}), 0), (Strings{"z", "가", "한"}));
}

TEST(RowSorter, KeysOutsideTheDataSetChangeNothing) {
    const Table table = {{"c", "1"}, {"a", "2"}, {"b", "3"}};
    EXPECT_EQ(SortedColumn(table, Keys({{"7", "ASC"}}), 0), (Strings{"c", "a", "b"}));
    EXPECT_EQ(SortedColumn(table, Keys({{"-1", "ASC"}}), 0), (Strings{"c", "a", "b"}));
    EXPECT_EQ(SortedColumn(table, Keys({{"x", "ASC"}}), 0), (Strings{"a", "b", "c"})); // "x" reads as 0
    EXPECT_EQ(SortedColumn(table, Keys({}), 0), (Strings{"c", "a", "b"}));
    auto record = MakeDataset(table);
    EXPECT_EQ(SortRows(record.get(), nullptr), record.get());
    EXPECT_EQ(SortRows(nullptr, nullptr), nullptr);
    auto empty = MakeDataset({});
    auto keys = Keys({{"0", "ASC"}});
    EXPECT_EQ(SortRows(empty.get(), &keys), empty.get());
}

TEST(RowSorter, CellAccessAndHelpers) {
    auto record = MakeDataset({{"1", "x"}, {"2", "y"}});
    record->rows[1]->RemoveAt(1); // a short row reads as empty
    RowSorter sorter(nullptr, record.get());
    EXPECT_EQ(sorter.GetCellText(0, 1).ToUtf8(), "x");
    EXPECT_EQ(sorter.GetCellText(1, 1).ToUtf8(), "");
    EXPECT_EQ(sorter.GetCellText(-1, 0).ToUtf8(), "");
    EXPECT_EQ(sorter.GetCellText(0, 2).ToUtf8(), "");
    EXPECT_THROW(sorter.GetCellText(2, 0), CInvalidArgException);
    EXPECT_EQ(sorter.ColumnIsNumeric(0), 1);
    EXPECT_EQ(sorter.ColumnIsNumeric(1), 0);
    EXPECT_EQ(sorter.ColumnIsNumeric(5), 0);
    // A short row sorts by an empty cell, and makes its column texts.
    for (const auto& [column, expected] :
         std::vector<std::pair<const char*, Strings>>{{"1", {"2", "1"}}, {"0", {"1", "2"}}}) {
        auto shorter = MakeDataset({{"1", "x"}, {"2", "y"}});
        shorter->rows[1]->RemoveAt(1);
        auto keys = Keys({{column, "ASC"}});
        SortRows(shorter.get(), &keys);
        EXPECT_EQ(Column(*shorter, 0), expected) << column;
    }
    auto numbers = MakeDataset({{"10", "a"}, {"9"}});
    auto byNumber = Keys({{"0", "ASC"}});
    SortRows(numbers.get(), &byNumber);
    EXPECT_EQ(Column(*numbers, 0), (Strings{"9", "10"}));

    EXPECT_EQ(SortDirectionFlag(CString("dEsC")).ToUtf8(), "1");
    EXPECT_EQ(SortDirectionFlag(CString("ASC")).ToUtf8(), "0");
    auto keys = Keys({{"03", "desc"}, {"abc", ""}});
    SortKeyList built = BuildSortKeys(&keys);
    ASSERT_EQ(built.GetSize(), 2);
    EXPECT_EQ(built[0].column.ToUtf8(), "3");
    EXPECT_EQ(built[0].direction.ToUtf8(), "1");
    EXPECT_EQ(built[1].column.ToUtf8(), "0");
    EXPECT_EQ(built[1].direction.ToUtf8(), "0");
}

// Random ASCII tables of every small size and a few large ones, sorted by
// several keys, against LC_ALL=C sort -s (stable) on the same rows. The
// last column is the arrival number, which shows the whole order.
TEST(RowSorter, AgreesWithStableGnuSort) {
    std::mt19937 rng(42);
    // No digits: a text column must never turn out to be all numbers.
    const char* alphabet = "aAbBzZ _~-";
    auto randomText = [&](int maxLength) {
        std::string s;
        const int length = static_cast<int>(rng() % static_cast<unsigned>(maxLength + 1));
        for (int i = 0; i < length; ++i)
            s += alphabet[rng() % 10];
        return s;
    };
    auto randomNumber = [&]() {
        std::string s = std::to_string(static_cast<int>(rng() % 41) - 20);
        if (rng() % 3 == 0)
            s += "." + std::to_string(rng() % 10);
        return s;
    };
    struct KeySet {
        SortKeyList keys;
        const char* gnuKeys;
    };
    const std::vector<KeySet> keySets = {
        {Keys({{"0", "ASC"}, {"1", "DESC"}}), "-k1,1 -k2,2gr"},
        {Keys({{"2", "DESC"}, {"0", "ASC"}}), "-k3,3r -k1,1"},
        {Keys({{"1", "ASC"}}), "-k2,2g"},
        {Keys({{"0", "DESC"}, {"2", "DESC"}, {"1", "ASC"}}), "-k1,1r -k3,3r -k2,2g"},
    };
    std::vector<int> sizes;
    for (int n = 0; n <= 12; ++n)
        sizes.push_back(n);
    sizes.insert(sizes.end(), {31, 200, 3000});

    int compared = 0;
    for (int size : sizes) {
        Table table;
        for (int r = 0; r < size; ++r)
            // Long texts with a shared start, beside short ones.
            table.push_back({randomText(2), randomNumber(),
                             (rng() % 2 ? "a common start " : "") + randomText(3), std::to_string(r)});
        std::ostringstream tsv;
        for (const auto& row : table)
            tsv << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << row[3] << '\n';
        const zeltest::ScratchFolder scratch;
        const std::string path = scratch.File("rows_" + std::to_string(size));
        zeltest::WriteTextFile(path, tsv.str());
        for (const auto& set : keySets) {
            const std::string out = zeltest::RunCommand("LC_ALL=C sort -s -t \"$(printf '\\t')\" " +
                                                        std::string(set.gnuKeys) + " '" + path + "'");
            Strings expected;
            std::istringstream lines(out);
            std::string line;
            while (std::getline(lines, line))
                expected.push_back(line.substr(line.rfind('\t') + 1));
            ASSERT_EQ(expected.size(), static_cast<size_t>(size)) << "sort gave too few lines";
            ASSERT_EQ(SortedColumn(table, set.keys, 3), expected) << size << " rows, keys " << set.gnuKeys;
            ++compared;
        }
        std::remove(path.c_str());
    }
    EXPECT_EQ(compared, static_cast<int>(sizes.size() * keySets.size()));
}

// Already ordered, reversed and constant columns (the inputs that make a
// careless quicksort go deep) stay quick and stable.
TEST(RowSorter, OrderedReversedAndConstantColumns) {
    const int n = 20000;
    Table table;
    for (int r = 0; r < n; ++r)
        table.push_back({std::to_string(r), std::to_string(n - r), "same", std::to_string(r)});
    auto record = MakeDataset(table);
    auto keys = Keys({{"2", "ASC"}});
    SortRows(record.get(), &keys);
    EXPECT_EQ(Column(*record, 3).front(), "0");
    EXPECT_EQ(Column(*record, 3).back(), std::to_string(n - 1));
    keys = Keys({{"1", "ASC"}});
    SortRows(record.get(), &keys);
    EXPECT_EQ(Column(*record, 3).front(), std::to_string(n - 1));
    keys = Keys({{"0", "DESC"}});
    SortRows(record.get(), &keys);
    EXPECT_EQ(Column(*record, 3).front(), std::to_string(n - 1));
    EXPECT_EQ(Column(*record, 3)[1], std::to_string(n - 2));
}
