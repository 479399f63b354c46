#include <gtest/gtest.h>

#include <fstream>

#include "DbTestSupport.h"
#include "db/DataStream.h"
#include "db/DatasetLookup.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace dbtest;

namespace {

std::shared_ptr<DATASET_DATAINFO> Make(const char* name, const Table& rows) {
    auto r = std::shared_ptr<DATASET_DATAINFO>(NewDataset().release());
    r->name = CString(name);
    r->columnCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const auto& cells : rows) {
        auto row = std::make_shared<DatasetRow>();
        for (const auto& c : cells)
            row->Add(CString::FromUtf8(c));
        r->rows.Add(row);
        ++r->rowCount;
    }
    return r;
}

TEST(DatasetLookupTest, ScriptDataSetsFirstAndSortedViewsShareTheRows) {
    DatasetMaps maps;
    SetDataset(maps.primary, CString("Q"), Make("Q", {{"b", "2"}, {"a", "1"}, {"b", "1"}}));
    SetDataset(maps.third, CString("S"), Make("S", {{"script"}}));
    SetDataset(maps.secondary, CString("Q"), Make("Q", {{"secondary", ""}}));
    EXPECT_EQ(Rows(*FindDataset(maps, false, CString("S"), CString("Q"), nullptr)), (Table{{"script"}}));
    EXPECT_EQ(FindDataset(maps, false, CString("NONE"), CString("NONE"), nullptr), nullptr);
    EXPECT_EQ(Rows(*FindDataset(maps, true, CString("S"), CString("Q"), nullptr)),
              (Table{{"secondary", ""}}));

    SortKeyList keys;
    keys.Add(SortKey{CString("0"), CString("ASC")});
    keys.Add(SortKey{CString("1"), CString("DESC")});
    keys.Add(SortKey{CString("9"), CString("ASC")});
    auto view = FindDataset(maps, false, CString("X"), CString("Q"), &keys);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isCopy, 1);
    EXPECT_EQ(Rows(*view), (Table{{"a", "1"}, {"b", "2"}, {"b", "1"}}));
    auto stored = FindDatasetBySqlId(maps, false, CString("Q"), nullptr);
    EXPECT_EQ(Rows(*stored), (Table{{"b", "2"}, {"a", "1"}, {"b", "1"}}));
    EXPECT_EQ(view->rows.GetAt(0).get(), stored->rows.GetAt(1).get());
    // Replacing the stored data set leaves the view whole.
    stored.reset();
    SetDataset(maps.primary, CString("Q"), Make("Q", {{"new", ""}}));
    EXPECT_EQ(Rows(*view), (Table{{"a", "1"}, {"b", "2"}, {"b", "1"}}));

    auto copy = CopyDatasetBySqlId(maps, false, CString("Q"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->rows.GetAt(0).get(),
              FindDatasetBySqlId(maps, false, CString("Q"), nullptr)->rows.GetAt(0).get());
}

TEST(DatasetLookupTest, ScriptDataSetsAndFirstRowValues) {
    DatasetMaps maps;
    auto form = MakeForm({{"Q1", {"ID", "TOTAL"}, ""}, {"E", {"A"}, ""}});
    SetDataset(maps.primary, CString("Q1"), Make("Q1", {{"1", "99"}, {"2", "5"}, {"3", "7"}}));
    SetDataset(maps.primary, CString("E"), Make("E", {}));
    EXPECT_EQ(GetDatasetFirstRowValue(maps, false, *form, CString("Q1"), CString("[OTHER]total")).ToUtf8(),
              "99");
    EXPECT_EQ(GetDatasetFirstRowValue(maps, false, *form, CString("Q1"), CString("TOTAL")).ToUtf8(), "99");
    EXPECT_EQ(GetDatasetFirstRowValue(maps, false, *form, CString("Q1"), CString("[Q1]NOPE")).ToUtf8(), "");
    EXPECT_EQ(GetDatasetFirstRowValue(maps, false, *form, CString("E"), CString("A")).ToUtf8(), "");
    EXPECT_EQ(GetDatasetFirstRowValue(maps, true, *form, CString("Q1"), CString("TOTAL")).ToUtf8(), "");

    auto built = Make("S", {{"v"}});
    built->isCopy = 1;
    StoreScriptDataset(maps, true, CString("S"), built);
    EXPECT_EQ(built->isCopy, 0);
    EXPECT_EQ(FindDataset(maps, true, CString("S"), CString(), nullptr), built);
    EXPECT_EQ(FindDataset(maps, false, CString("S"), CString(), nullptr), nullptr);
    StoreScriptDataset(maps, true, CString("S"), Make("S", {{"w"}}));
    EXPECT_EQ(Rows(*FindDataset(maps, true, CString("S"), CString(), nullptr)), (Table{{"w"}}));
}

TEST(DatasetLookupTest, GroupedRowsStartAGroupAtEachNewKey) {
    DatasetMaps maps;
    SetDataset(maps.primary, CString("Q"), Make("Q", {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}}));
    auto list = GetSortedGroupedRows(maps, false, CString(), CString("Q"), {0, -1});
    std::string kinds;
    for (const auto& e : *list)
        kinds += e.kind == RowInfoKind::DataRow ? (*e.row)[1].ToUtf8() : std::string("|");
    EXPECT_EQ(kinds, "|24|13");
    EXPECT_TRUE(GetSortedGroupedRows(maps, false, CString(), CString(), {0})->empty());
    auto plain = GetSortedGroupedRows(maps, false, CString(), CString("Q"), {});
    EXPECT_EQ(plain->size(), 4u);
}

TEST(DatasetLookupTest, ScriptQueriesRunOnTheServer) {
    zeltest::ScratchFolder temp;
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::ofstream(temp.File("make.py"))
        << "import sqlite3,sys\ncon=sqlite3.connect(sys.argv[1])\n"
           "con.execute('CREATE TABLE t (a TEXT, b INTEGER)')\n"
           "con.executemany('INSERT INTO t VALUES (?, ?)', [('x', 1), ('y', 2)])\n"
           "con.commit()\n";
    int status = 0;
    zeltest::RunCommand("python3 " + temp.File("make.py") + " " + temp.File("d.sqlite"), &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(server.Script("/data", R"({"dataservice": {"db": )" +
                                           zeltest::JsonQuote(temp.File("d.sqlite")) + "}}"));
    CPictureStore pictures(CString::FromUtf8(temp.Path()));
    DataContext context(pictures);
    context.settings.ZelServerURL = CString::FromUtf8(server.Url("/data"));
    auto form = MakeForm({});
    auto dbs = std::make_unique<DbInfoMap>();
    dbs->emplace(CString("DB1"),
                 std::make_unique<CDBInfo>(CString("DB1"), CString("oracle"), CString(), CString(), CString(),
                                           CString(), CString("UTF-8"), CString("ds")));
    form->SetDbInfos(std::move(dbs));
    CString error;
    auto r = QueryDatasetForScript(context, *form, CString("DB1"), CString("SELECT a, b FROM t ORDER BY b"),
                                   error);
    ASSERT_NE(r, nullptr) << error.ToUtf8();
    EXPECT_EQ(r->columnCount, 2);
    EXPECT_EQ(Rows(*r), (Table{{"x", "1"}, {"y", "2"}}));
    EXPECT_EQ(QueryDatasetForScript(context, *form, CString("NO"), CString("SELECT 1"), error), nullptr);
    EXPECT_FALSE(error.IsEmpty());
}

} // namespace
