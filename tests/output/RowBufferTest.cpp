#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RowTestSupport.h"
#include "output/RowBuffer.h"
#include "output/RowSorter.h"
#include "platform/Exceptions.h"

namespace {

std::unique_ptr<DATASET_DATAINFO> MakeDataset(const char* name, int rows, int columns) {
    auto record = NewDataset();
    record->name = CString(name);
    record->columnCount = columns;
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_shared<DatasetRow>();
        for (int c = 0; c < columns; ++c)
            row->Add(CString(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str()));
        record->rows.Add(row);
        ++record->rowCount;
    }
    return record;
}

using zeltest::Column;

} // namespace

TEST(RowBuffer, DeepCopyOwnsItsCellsAndFillsShortRows) {
    auto source = MakeDataset("ds", 3, 2);
    // A row a reader left short.
    source->rows[1]->RemoveAt(1);
    auto copy = DeepCopyDataset(source.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name.ToUtf8(), "ds");
    EXPECT_EQ(copy->rowCount, 3);
    EXPECT_EQ(copy->columnCount, 2);
    EXPECT_EQ(copy->isCopy, 1);
    ASSERT_EQ(copy->rows[1]->GetSize(), 2);
    EXPECT_EQ(copy->rows[1]->GetAt(1).ToUtf8(), "");
    EXPECT_EQ(source->rows[1]->GetSize(), 1);
    EXPECT_NE(copy->rows[0].get(), source->rows[0].get());
    copy->rows[0]->SetAt(0, CString("changed"));
    EXPECT_EQ(source->rows[0]->GetAt(0).ToUtf8(), "r0c0");
    EXPECT_EQ(DeepCopyDataset(nullptr), nullptr);
    EXPECT_EQ(CopyDataset(nullptr, 0), nullptr);
    EXPECT_EQ(CopyDatasetRange(nullptr, 0, 1), nullptr);
}

TEST(RowBuffer, ShallowCopySharesRowsButNotTheirOrder) {
    auto source = MakeDataset("ds", 4, 1);
    auto copy = CopyDataset(source.get(), 0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->isCopy, 1);
    EXPECT_EQ(copy->rows[2].get(), source->rows[2].get());
    SortKeyList keys;
    keys.Add(SortKey{CString("0"), CString("DESC")});
    SortRows(copy.get(), &keys);
    EXPECT_EQ(Column(*copy, 0), (std::vector<std::string>{"r3c0", "r2c0", "r1c0", "r0c0"}));
    EXPECT_EQ(Column(*source, 0), (std::vector<std::string>{"r0c0", "r1c0", "r2c0", "r3c0"}));
    // Releasing the copy, even "with its rows", leaves the source whole.
    FreeDataset(std::move(copy));
    EXPECT_EQ(Column(*source, 0), (std::vector<std::string>{"r0c0", "r1c0", "r2c0", "r3c0"}));
}

TEST(RowBuffer, RangeCopiesClampTheirRange) {
    auto source = MakeDataset("ds", 10, 2);
    const struct {
        int first, last, rowCount;
        const char* firstValue;
    } cases[] = {
        {-3, 2, 3, "r0c0"},   {1, 1000, 9, "r1c0"},
        {4, 4, 1, "r4c0"},    {5, 3, 0, nullptr}, // first > last: an empty copy
        {20, 30, 0, nullptr},                     // beyond the rows
        {-9, -2, 0, nullptr},
    };
    for (const auto& c : cases) {
        auto copy = CopyDatasetRange(source.get(), c.first, c.last);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->rowCount, c.rowCount) << c.first << ".." << c.last;
        EXPECT_EQ(copy->rows.GetSize(), c.rowCount);
        EXPECT_EQ(copy->isCopy, 1);
        if (c.firstValue) {
            EXPECT_EQ(copy->rows[0]->GetAt(0).ToUtf8(), c.firstValue);
        }
    }
}

TEST(RowBuffer, ARecordClaimingMoreRowsThanItHoldsIsACallerError) {
    auto source = MakeDataset("ds", 2, 1);
    source->rowCount = 5;
    EXPECT_THROW(DeepCopyDataset(source.get()), CInvalidArgException);
    EXPECT_THROW(CopyDatasetRange(source.get(), 0, 1), CInvalidArgException);
    // The sorter keeps to the rows that are there.
    SortKeyList keys;
    keys.Add(SortKey{CString("0"), CString("DESC")});
    EXPECT_EQ(SortRows(source.get(), &keys), source.get());
    EXPECT_EQ(Column(*source, 0), (std::vector<std::string>{"r1c0", "r0c0"}));
}

TEST(RowBuffer, ReaderRowHelpers) {
    DatasetRow row;
    ClearRowCells(&row, 3);
    ASSERT_EQ(row.GetSize(), 3);
    row.SetAt(0, CString("a"));
    FillMissingCells(&row, 4);
    ASSERT_EQ(row.GetSize(), 4);
    EXPECT_EQ(row.GetAt(0).ToUtf8(), "a");
    EXPECT_EQ(row.GetAt(3).ToUtf8(), "");
    FillMissingCells(&row, 2); // never shortens
    EXPECT_EQ(row.GetSize(), 4);
    ClearRowCells(&row, 1);
    EXPECT_EQ(row.GetAt(0).ToUtf8(), "");
    ClearRowCells(nullptr, 3);
    FillMissingCells(nullptr, 3);
    ClearRowCells(&row, -1);
}

TEST(RowBuffer, SetDatasetReplacesTheRecordUnderAName) {
    DatasetMap map;
    std::shared_ptr<DATASET_DATAINFO> first = MakeDataset("a", 1, 1);
    std::weak_ptr<DATASET_DATAINFO> watch = first;
    SetDataset(map, CString("a"), std::move(first));
    SetDataset(map, CString("a"), MakeDataset("a", 2, 1));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(map[CString("a")]->rowCount, 2);
    FreeDataset(map[CString("a")]);
    EXPECT_EQ(map[CString("a")], nullptr);
}

TEST(RowBuffer, RowInfoEntries) {
    auto source = MakeDataset("ds", 2, 2);
    RowInfoArray list;
    list.Add(ROWDATAINFO{RowInfoKind::LinkRunStart, 0, nullptr});
    list.Add(ROWDATAINFO{RowInfoKind::DataRow, 0, source->rows[0]});
    list.Add(ROWDATAINFO{RowInfoKind::GroupFooter, 1, nullptr});
    auto copy = CopyRowInfoArray(&list);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetSize(), 3);
    EXPECT_EQ((*copy)[1].row.get(), source->rows[0].get());
    EXPECT_EQ((*copy)[2].group, 1);
    EXPECT_EQ(CopyRowInfoArray(nullptr), nullptr);

    ROWDATAINFO blank;
    MakeBlankRowInfo(blank, 3);
    EXPECT_EQ(blank.kind, RowInfoKind::DataRow);
    EXPECT_EQ(blank.group, 0);
    ASSERT_TRUE(blank.row);
    EXPECT_EQ(blank.row->GetSize(), 3);
    FreeRowInfoCells(blank, 3);
    EXPECT_EQ(blank.row, nullptr);

    // Releasing an entry that points into a data set never frees the set's row.
    FreeRowInfoCells((*copy)[1], 2);
    EXPECT_EQ(source->rows[0]->GetAt(1).ToUtf8(), "r0c1");
}

// A row's cells share one block: every change must keep the other cells as
// they were, empty cells and cells beyond the basic plane included.
TEST(RowBuffer, RowCellsSurviveEveryChange) {
    auto texts = [](const DatasetRow& row) {
        std::vector<std::string> out;
        for (const CString& cell : row)
            out.push_back(cell.ToUtf8());
        return out;
    };
    DatasetRow row{CString("a"), CString(), CString("홍길동 😀"), CString("tail")};
    EXPECT_EQ(texts(row), (std::vector<std::string>{"a", "", "홍길동 😀", "tail"}));
    row.SetAt(1, CString("middle"));
    row[0] = CString();
    EXPECT_EQ(texts(row), (std::vector<std::string>{"", "middle", "홍길동 😀", "tail"}));
    const DatasetRow copy = row;
    row.RemoveAt(1, 2);
    EXPECT_EQ(texts(row), (std::vector<std::string>{"", "tail"}));
    EXPECT_EQ(texts(copy), (std::vector<std::string>{"", "middle", "홍길동 😀", "tail"}));
    row.Add(CString("x"));
    row.resize(5);
    EXPECT_EQ(texts(row), (std::vector<std::string>{"", "tail", "x", "", ""}));
    row[4] = copy[2];
    EXPECT_EQ(row.GetAt(4).ToUtf8(), "홍길동 😀");
    EXPECT_TRUE(row.View(9).empty());
    EXPECT_THROW(row.GetAt(5), std::out_of_range);
    EXPECT_THROW(row.SetAt(-1, CString("y")), std::out_of_range);
    row.resize(0);
    EXPECT_EQ(row.GetSize(), 0);

    // A reader's builder: unwritten cells are empty, text after the last
    // cell is dropped, and the scratch text does not leak into the next row.
    DatasetRowBuilder builder;
    builder.Start(3);
    builder.Text() += u"first";
    builder.EndCell();
    builder.EndCell();
    DatasetRow built;
    builder.Finish(built);
    EXPECT_EQ(texts(built), (std::vector<std::string>{"first", "", ""}));
    builder.Start(1);
    builder.Text() += u"only";
    builder.EndCell();
    builder.Text() += u"beyond";
    builder.EndCell();
    builder.Finish(built);
    EXPECT_EQ(texts(built), (std::vector<std::string>{"only"}));
}

// Short rows keep 16-bit cell ends and long ones 32-bit: cells must read
// back the same on both sides of the limit (65,535 units of text, 32,767
// cells), when a change moves a row across it, and in copies.
TEST(RowBuffer, RowCellsSurviveTheWideLimit) {
    struct Case {
        const char* name;
        size_t cells;
        size_t longCell; // the length of cell 1's text
    };
    const Case cases[] = {
        {"narrow, at the limit", 3, 65535 - 2},
        {"wide by one unit", 3, 65535 - 1},
        {"wide by text", 4, 200000},
        {"narrow, most cells", 32767, 10},
        {"wide by cells", 32768, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CString> cells(c.cells, CString());
        cells[0] = CString("a");
        cells[1] = CString(u'x', static_cast<int>(c.longCell));
        cells[c.cells - 1] = CString("z");
        DatasetRow row;
        row.Assign(cells);
        const auto check = [&](const DatasetRow& r, size_t n) {
            ASSERT_EQ(r.size(), n);
            EXPECT_EQ(r.View(0), u"a");
            EXPECT_EQ(r.View(1).size(), c.longCell);
            EXPECT_EQ(r.View(n - 1), u"z");
            EXPECT_TRUE(r.View(2 == n - 1 ? 0 : 2).size() <= 1);
            EXPECT_TRUE(r.View(n).empty());
        };
        check(row, c.cells);
        const DatasetRow copy = row;
        check(copy, c.cells);

        DatasetRowBuilder builder;
        builder.Start(c.cells);
        for (size_t i = 0; i < c.cells; ++i) {
            builder.Text() += cells[i].View();
            builder.EndCell();
        }
        DatasetRow built;
        builder.Finish(built);
        check(built, c.cells);

        // Across the limit and back: the long cell shrinks, then grows again.
        row.SetAt(1, CString("b"));
        EXPECT_EQ(row.View(1), u"b");
        EXPECT_EQ(row.View(c.cells - 1), u"z");
        row.SetAt(1, cells[1]);
        check(row, c.cells);
    }
}

// Rows a reader makes share slabs: each must stay its own row, and a row
// held on its own must keep its cells after the maker, the data set and the
// other rows of its slab are gone (the address sanitizer sees any use of a
// freed slab).
TEST(RowBuffer, RowsFromOneMakerLiveOnTheirOwn) {
    DatasetRowPtr kept;
    DatasetRowPtr keptCopy;
    {
        auto record = NewDataset();
        record->columnCount = 2;
        {
            DatasetRowMaker maker;
            // Past the first slabs and the largest slab size.
            for (int r = 0; r < 3000; ++r) {
                DatasetRowPtr row = maker.Next();
                ASSERT_TRUE(row);
                EXPECT_EQ(row->size(), 0u);
                row->Assign(std::vector<CString>{CString(std::to_string(r).c_str()), CString("값")});
                record->rows.Add(std::move(row));
                ++record->rowCount;
            }
        }
        record->rows[7]->SetAt(0, CString("changed"));
        EXPECT_EQ(record->rows[6]->GetAt(0).ToUtf8(), "6");
        EXPECT_EQ(record->rows[8]->GetAt(0).ToUtf8(), "8");
        EXPECT_EQ(record->rows[2999]->GetAt(0).ToUtf8(), "2999");
        auto deep = DeepCopyDataset(record.get());
        auto range = CopyDatasetRange(record.get(), 1020, 1030);
        ASSERT_EQ(range->rowCount, 11);
        EXPECT_EQ(range->rows[4]->GetAt(0).ToUtf8(), "1024");
        kept = record->rows[1500];
        keptCopy = deep->rows[7];
        FreeDataset(std::move(record));
    }
    EXPECT_EQ(kept->GetAt(0).ToUtf8(), "1500");
    EXPECT_EQ(kept->GetAt(1).ToUtf8(), "값");
    EXPECT_EQ(keptCopy->GetAt(0).ToUtf8(), "changed");
    kept->SetAt(1, CString("still mine"));
    EXPECT_EQ(kept->GetAt(1).ToUtf8(), "still mine");
}
