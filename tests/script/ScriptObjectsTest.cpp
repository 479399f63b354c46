// What scripts reach beyond their own values: the bound form's definitions
// and main page band, copies of fetched data sets, stored data sets, and
// the StrUtil and string-array methods.

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "db/DatasetLookup.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/item/CTextItem.h"

using scripttest::Outcome;
using scripttest::RunScript;

namespace {

// Builds a data set from literal rows. The width comes from the first row alone, so rows must be
// equally long; with no rows it is set to 2, which makes "EMPTY" a data set that has columns but
// no rows.
std::shared_ptr<DATASET_DATAINFO> Table(const char* name, const std::vector<std::vector<const char*>>& rows) {
    auto d = std::make_shared<DATASET_DATAINFO>();
    d->name = CString(name);
    d->columnCount = rows.empty() ? 2 : static_cast<int>(rows[0].size());
    for (const auto& r : rows) {
        auto row = std::make_shared<DatasetRow>();
        for (const char* c : r)
            row->Add(CString::FromUtf8(c));
        d->rows.Add(row);
    }
    // rowCount is kept apart from the row list and must match it, since Cells walks by rowCount.
    d->rowCount = static_cast<int>(rows.size());
    return d;
}

// Flattens the cells row by row into UTF-8 strings, so {{"a","1"},{"b","2"}} reads back as a, 1,
// b, 2 and one comparison covers both content and row order.
std::vector<std::string> Cells(const DATASET_DATAINFO& d) {
    std::vector<std::string> out;
    for (int r = 0; r < d.rowCount; ++r)
        for (const CString& c : *d.rows.GetAt(r))
            out.push_back(c.ToUtf8());
    return out;
}

// Gives each test a fresh form, data set maps and script environment. Scripts run one after
// another within a test share the form, so a change made by one is visible to the next.
class ScriptObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "A" names a database that is defined below, while "B" names "NODB", which has no
        // definition; that lets a test ask for a data source that cannot be resolved.
        auto sqls = std::make_unique<SqlInfoMap>();
        (*sqls)[CString("A")] =
            std::make_unique<CSQLInfo>(CString("A"), CString("db"), CString("DB1"), CString("select 1"),
                                       CString(), CString(), CString(), nullptr, nullptr, 0, 0);
        (*sqls)[CString("B")] =
            std::make_unique<CSQLInfo>(CString("B"), CString("db"), CString("NODB"), CString("select 2"),
                                       CString(), CString(), CString(), nullptr, nullptr, 0, 0);
        form.SetSqlInfos(std::move(sqls));
        // "M" is put only among the meta queries, so a script that finds it through sqlinfos shows
        // that the lookup covers this map too.
        auto metas = std::make_unique<SqlInfoMap>();
        (*metas)[CString("M")] =
            std::make_unique<CSQLInfo>(CString("M"), CString("db"), CString("DB1"), CString("select m"),
                                       CString(), CString(), CString(), nullptr, nullptr, 0, 1);
        form.SetMetaSqlInfos(std::move(metas));
        auto dbs = std::make_unique<DbInfoMap>();
        (*dbs)[CString("DB1")] =
            std::make_unique<CDBInfo>(CString("DB1"), CString("sqlite"), CString(), CString(), CString(),
                                      CString(), CString("UTF-8"), CString("ds1"));
        form.SetDbInfos(std::move(dbs));
        maps.primary[CString("Q1")] = Table("Q1", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
        maps.primary[CString("EMPTY")] = Table("EMPTY", {});
        // The environment holds a pointer, so data sets that a test adds to maps after SetUp are
        // seen by later runs.
        env.datasets = &maps;
    }

    // The lines the script wrote, joined by "|".
    std::string Written(const std::string& script) {
        // RunScript takes the environment by value and sets its output callbacks on that copy;
        // form and maps are still shared, so what the script does to them remains after the run.
        Outcome o = RunScript(script, &form, env);
        // Failures come back in angle brackets, so a run that raised or returned a nonzero code
        // shows up as a readable mismatch in EXPECT_EQ.
        if (!o.raised.empty())
            return "<" + o.raised + ">";
        if (o.code != 0)
            return "<code " + std::to_string(o.code) + ">";
        std::string out;
        bool first = true;
        size_t pos = 0;
        while (pos < o.out.size()) {
            size_t nl = o.out.find('\n', pos);
            std::string line = o.out.substr(pos, nl - pos);
            // Cuts at the first " : " only, so a value that contains the same characters stays
            // whole. "Value of n : 3" and "Value of r : 0" on two lines become "3|0".
            const size_t colon = line.find(" : ");
            out += (first ? "" : "|") + (colon == std::string::npos ? line : line.substr(colon + 3));
            pos = nl + 1;
            first = false;
        }
        return out;
    }

    CReportForm form;
    DatasetMaps maps;
    ScriptEnvironment env;
};

// Rows count from 1 and the cursor starts at 0, before the first. Running next() off the end of
// three rows leaves it at 4, where getString gives an empty text; moveToRow(4) goes to 0 instead.
// insertRow(1) and addRow put the cursor on the new row. Deleting row 1 of four while standing on
// row 4 leaves three rows and the cursor at 4, so the test moves to 3 to read "z".
TEST_F(ScriptObjectsTest, QueryResultsWalkAndChangeTheirOwnCopy) {
    // copyDataset takes an inclusive range: 2 to 3 gives two rows starting at "b". A range past
    // the last row, such as 2 to 4 of three, gives an empty set rather than a shortened one.
    // Adding rows to a set without any, or to one that was not found, leaves its size at 0.
    struct Case {
        const char* script;
        const char* written;
    } cases[] = {
        {"DataSet d = form.getDataset(\"Q1\"); n = d.getSize(); r = d.getRow(); write n; write r;", "3|0"},
        {"DataSet d = form.getDataset(\"Q1\"); s = \"\"; while (d.next()) s += d.getString(1) + d.getRow();"
         " r = d.getRow(); c = d.getString(1); write s; write r; write c;",
         "a1b2c3|4|"},
        {"DataSet d = form.getDataset(\"Q1\"); d.afterLast(); s = \"\"; while (d.previous()) s += "
         "d.getString(2);"
         " write s;",
         "321"},
        {"DataSet d = form.getDataset(\"Q1\"); d.moveToRow(2); a = d.getString(1); d.moveToRow(4);"
         " r = d.getRow(); write a; write r;",
         "b|0"},
        {"DataSet d = form.getDataset(\"Q1\"); d.next(); a = d.getString(0); b = d.getString(3); write a; "
         "write b;",
         "|"},
        {"DataSet d = form.getDataset(\"Q1\"); d.insertRow(1); r = d.getRow(); n = d.getSize();"
         " a = d.getString(1); d.next(); b = d.getString(1); write r; write n; write a; write b;",
         "1|4||a"},
        {"DataSet d = form.getDataset(\"Q1\"); d.addRow(); r = d.getRow(); d.setString(1, \"z\"); "
         "d.deleteRow(1);"
         " n = d.getSize(); r2 = d.getRow(); d.moveToRow(3); z = d.getString(1); write r; write n; write r2;"
         " write z;",
         "4|3|4|z"},
        {"DataSet d = form.getDataset(\"EMPTY\"); d.addRow(); d.insertRow(1); n = d.getSize(); write n;",
         "0"},
        {"DataSet d = form.getDataset(\"NONE\"); n = d.getSize(); b = d.next(); d.addRow(); write n; write "
         "b;",
         "0|false"},
        {"DataSet d = form.getDataset(\"Q1\"); e = d.copyDataset(2, 3); n = e.getSize(); e.next();"
         " a = e.getString(1); f = d.copyDataset(2, 4); m = f.getSize(); g = d.copyDataset(1, 3);"
         " k = g.getSize(); write n; write a; write m; write k;",
         "2|b|0|3"},
        {"DataSet d = form.getDataset(\"Q1\"); x = d == d; write x;", "false"},
        // methods of another kind of object, or of no object, do nothing
        {"DataSet d = form.getDataset(\"Q1\"); x = d.getSql(); y = nothing.next(); z = d.nothing(1/0);"
         " w = Foo(); write x; write y; write z; write w;",
         "NULL|NULL|NULL|NULL"},
        {"Statement.execute(1 / 0); Debug.out(1); x = 1; write x;", "1"},
    };
    // All cases run against the same stored "Q1", so each expected value also relies on earlier
    // cases having changed only their own copy.
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.script), c.written) << c.script;
    // The fetched data set is never touched.
    EXPECT_EQ(Cells(*maps.primary[CString("Q1")]), (std::vector<std::string>{"a", "1", "b", "2", "c", "3"}));
}

TEST_F(ScriptObjectsTest, StoredDataSetsAreCopiesOfTheQueryResult) {
    // The loop turns 1, 2, 3 into 10, 20, 30 before the set is stored. The write of "changed"
    // comes after setCompData, so it must be missing from the stored set. Storing the number 5 is
    // ignored without ending the script, which the final write of x proves.
    EXPECT_EQ(
        Written(
            "DataSet d = form.getDataset(\"Q1\"); while (d.next()) d.setString(2, d.getString(2) + \"0\");"
            " form.setCompData(\"S\", d); d.moveToRow(1); d.setString(1, \"changed\");"
            " form.setCompData(\"T\", 5); x = 1; write x;"),
        "1");
    auto stored = FindDataset(maps, false, CString("S"), CString("Q1"), nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(Cells(*stored), (std::vector<std::string>{"a", "10", "b", "20", "c", "30"}));
    EXPECT_EQ(stored->isCopy, 0);
    EXPECT_EQ(maps.third.count(CString("T")), 0u);
    // A secondary run stores in its own map.
    env.secondaryRun = true;
    // The secondary map gets its own "Q1" with other content, so the stored cells show which map
    // the script read from: s and 9 rather than the primary rows.
    maps.secondary[CString("Q1")] = Table("Q1", {{"s", "9"}});
    EXPECT_EQ(Written("DataSet d = form.getDataset(\"Q1\"); form.setCompData(\"S\", d); x = 1; write x;"),
              "1");
    ASSERT_TRUE(maps.fourth.count(CString("S")));
    EXPECT_EQ(Cells(*maps.fourth[CString("S")]), (std::vector<std::string>{"s", "9"}));
}

TEST_F(ScriptObjectsTest, FormDefinitionsAreReadAndRewritten) {
    EXPECT_EQ(
        Written("SQLInfo q = form.sqlinfos.get(\"A\"); s = q.getSql(); q.setSql(\"select\"); t = q.getSql();"
                " d = q.getDataSource(); i = q.getDbid(); write s; write t; write d; write i; write q;"),
        "select 1|select|ds1|DB1|A");
    // setSql acts on the form's own definition, not on a copy, so the new text outlives the run.
    EXPECT_EQ(form.FindSqlInfo(CString("A"))->GetSql().ToUtf8(), "select");
    // An unknown database id and an unknown query id both give NULL instead of raising. Writing a
    // definition object shows its id, here "M".
    EXPECT_EQ(
        Written("SQLInfo q = form.sqlinfos.get(\"B\"); d = q.getDataSource(); m = form.sqlinfos.get(\"M\");"
                " n = form.sqlinfos.get(\"X\"); write d; write m; write n;"),
        "NULL|M|NULL");
    // The second pass assigns a missing definition to the same variable; NULL there shows that
    // "ds1" does not linger from the first pass.
    EXPECT_EQ(Written("DBInfo a; for (i = 0; i < 2; i++) { a = form.dbinfos.get(i == 0 ? \"DB1\" : \"DB9\");"
                      " s = a.getDataSource(); write s; }"),
              "ds1|NULL");
    EXPECT_EQ(Written("p = form.presqlinfos.get(\"P\"); s = p.getSql(); p.setSql(\"delete\"); q = "
                      "form.presqlinfos.get(\"P\");"
                      " t = q.getSql(); write s; write t;"),
              "|delete");
    // SetUp defines no such query: asking for "P" in the script created it, with an empty text and
    // with the id also used as its database id.
    CPreSQLInfo* pre = form.FindPreSqlInfo(CString("P"));
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->GetDbId().ToUtf8(), "P");
    EXPECT_EQ(pre->GetSql().ToUtf8(), "delete");
    // Without a data source the script's query has no result and no request
    // is made (there is no data layer here at all).
    EXPECT_EQ(
        Written("DataSet r = Statement.executeQuery(\"NONE\", \"select 1\"); n = r.getSize(); write n;"),
        "0");
}

// replace works from the left without rescanning, so "aaa" gives "ba". substring(-1, 2) takes 2 -
// (-1) = 3 characters from the start. Padding adds whole copies of the pad text for each missing
// place: width 3 for "7" lacks two, so "ab" is added twice and the result is longer than 3. nvl
// replaces an empty text but not null. indexOf accepts a start equal to the length, and gives -1
// beyond it.
TEST_F(ScriptObjectsTest, StringUtilities) {
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"StrUtil.replace(\"aXbXc\", \"X\", \"--\")", "a--b--c"},
        {"StrUtil.replace(\"aaa\", \"aa\", \"b\")", "ba"},
        {"StrUtil.replace(\"abc\", \"\", \"z\")", "abc"},
        {"StrUtil.substring(\"abcdef\", 2, 4)", "cd"},
        {"StrUtil.substring(\"abc\", -1, 2)", "abc"},
        {"StrUtil.substring(\"abc\", 2, 1)", ""},
        {"StrUtil.substring(\"abc\", 5, 9)", ""},
        {"StrUtil.contain(\"abc\", \"\")", "true"},
        {"StrUtil.contain(\"abc\", \"bd\")", "false"},
        {"StrUtil.trim(\" \t a b \\n\r\")", "a b"},
        {"StrUtil.ltrim(\"  a \")", "a "},
        {"StrUtil.rtrim(\"  a \")", "  a"},
        {"StrUtil.nvl(\"\", \"x\")", "x"},
        {"StrUtil.nvl(null, \"x\")", "NULL"},
        {"StrUtil.nvl(\"a\", \"x\")", "a"},
        {"StrUtil.lpad(7, 3, 0)", "007"},
        {"StrUtil.lpad(7, 3, \"ab\")", "abab7"},
        {"StrUtil.rpad(\"7\", 3, \"-\")", "7--"},
        {"StrUtil.lpad(\"long\", 2, \"-\")", "long"},
        {"StrUtil.indexOf(\"abcabc\", \"c\", 3)", "5"},
        {"StrUtil.indexOf(\"abc\", \"\", 3)", "3"},
        {"StrUtil.indexOf(\"abc\", \"a\", 4)", "-1"},
        {"StrUtil.indexOf(\"abc\", \"a\", -1)", "-1"},
        {"StrUtil.length(1.5)", "14"},
        {"StrUtil.length(\"가나\")", "2"},
        {"StrUtil.concat(\"a\", 1)", "a1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(std::string("x = ") + c.expr + "; write x;"), c.value) << c.expr;

    // An empty piece between two separators keeps its place, so index 2 is empty and "c" is at 3.
    EXPECT_EQ(
        Written(
            "a = StrUtil.split(\"a,b,,c\", \",\"); n = a.getSize(); t = a.getString(2); u = a.getString(3);"
            " write n; write t; write u;"),
        "4||c");
    // A trailing separator adds no empty last piece.
    EXPECT_EQ(Written("a = StrUtil.split(\"a,b,\", \",\"); n = a.getSize(); write n;"), "2");
    // Splitting at a line feed also drops the carriage return before it; the "|" added behind the
    // piece would expose one left over.
    EXPECT_EQ(Written("a = StrUtil.split(\"a\r\\nb\", \"\\n\"); t = a.getString(0) + \"|\"; write t;"), "a|");
}

TEST_F(ScriptObjectsTest, MissingArgumentsAndBadIndexesEndTheRun) {
    // The last two scripts aim at integer limits: 2147483647 - (-2) does not fit in a 32-bit int,
    // and the padding would need over two thousand million copies of "ab".
    for (const char* script :
         {"x = StrUtil.trim();", "x = StrUtil.replace(\"a\", \"b\");",
          "a = StrUtil.split(\"a,b\", \",\"); x = a.getString(2);",
          "a = StrUtil.split(\"a,b\", \",\"); x = a.getString(-1);",
          "DataSet d = form.getDataset(\"Q1\"); d.getString();", "x = form.setCompData(\"S\");",
          "x = StrUtil.substring(\"abc\", -2, 2147483647);",
          "x = StrUtil.lpad(\"a\", 2147483647, \"ab\");"}) {
        Outcome o = RunScript(std::string(script) + " write x;", &form, env);
        // Any kind of exception counts here. The empty output shows that the run stopped before
        // the appended write.
        EXPECT_NE(o.raised, "") << script;
        EXPECT_EQ(o.out, "") << script;
    }
}

TEST_F(ScriptObjectsTest, RemovePageWorksOnTheMainPageBand) {
    // Puts a new root into the form, with one "MP" band of height 100, one text item and band
    // pages of height 200, 201 and so on. The different heights tell which page was removed.
    auto makeRoot = [this](int bandPages) {
        auto band =
            std::make_unique<CDCBand>(CString("MP"), CString(), CString(), 0, 100, CStringArray(),
                                      SortColumnList(), CStringArray(), 0, 0, 0, 0, 0, ExpressionMap());
        ReportItemProps p;
        p.type = CString("TEXT");
        p.id = CString("T1");
        band->AddItem(std::make_unique<CTextItem>(std::move(p)));
        BandPageList pages;
        for (int i = 0; i < bandPages; ++i)
            pages.push_back(std::make_unique<CBandPage>(200 + i));
        band->SetBandPages(std::move(pages));
        auto root =
            std::make_unique<CBaseComponent>(CString("BC"), CString("ROOT"), 0, 0, 100, 100, 0, CString());
        root->AppendBand(std::move(band));
        form.SetRootComponent(std::move(root));
        // The form owns the band, and the pointer is valid only until the next makeRoot call
        // replaces the root; that is why band is assigned again below.
        return form.GetRootComponent()->FindBand(CString("MP"));
    };
    CDCBand* band = makeRoot(2);
    // Page 1 is the band itself and page n is band page n - 2, so page 3 is index 1, the one of
    // height 201.
    RunScript("form.removepage(3);", &form, env);
    ASSERT_EQ(band->GetBandPageCount(), 1);
    EXPECT_EQ(band->GetBandPage(0)->GetHeight(), 200);
    // Page numbers below 1 or past the last page change nothing.
    RunScript("form.removepage(0); form.removepage(5);", &form, env);
    EXPECT_EQ(band->GetBandPageCount(), 1);
    RunScript("form.removepage(1);", &form, env);
    EXPECT_EQ(band->GetBandPageCount(), 0);
    EXPECT_EQ(band->GetHeight(), 200); // the first band page is the band's own page now
    // The item "T1" went with the removed page, and the band page that took its place had none.
    EXPECT_EQ(band->GetItemCount(), 0);

    band = makeRoot(0);
    EXPECT_EQ(band->GetItemCount(), 1);
    // With no band page to move up, removing page 1 only empties the band; it keeps its height of
    // 100.
    RunScript("form.removepage(1);", &form, env);
    EXPECT_EQ(band->GetItemCount(), 0);
    EXPECT_EQ(band->GetHeight(), 100);
}

} // namespace
