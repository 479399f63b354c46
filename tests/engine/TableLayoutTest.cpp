// Tables in a master's data band: cells that grow with their text and go on
// on the next page, merged and suppressed repeated values, row deletion
// rules, and the table back to its designed cells after every row.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LayoutTestSupport.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CTableComponent.h"

using namespace zeltest;

namespace {

const char* const kTableSecondRow = R"(
            <Item id="C_FLAG" type="CELL" x1="0" y1="20" x2="100" y2="40" font="0" border="0" colname="FLAG" colinfo="FLAG">
              <ItemValue/>
            </Item>
            <Item id="C_MARK" type="CELL" x1="100" y1="20" x2="250" y2="40" font="0" border="0">
              <ItemValue>flag row</ItemValue>
            </Item>)";

const char* const kTableColumnRule =
    R"(<LineProperty type="coldelete" itemids="C_DEPT">contain(:NAME, 'b')</LineProperty>)";

// A table in the page tail: laid out outside any data band, once a page.
const char* const kTablePageTail = R"(
      <Comp type="TABLE" id="PTT" rx="300" ry="0" rwidth="100" rheight="20">
        <LineProperty type="coldelete" itemids="PT_A">contain('yes', 'y')</LineProperty>
        <Item id="PT_A" type="CELL" x1="0" y1="0" x2="50" y2="20" font="0" border="0"><ItemValue>gone</ItemValue></Item>
        <Item id="PT_B" type="CELL" x1="50" y1="0" x2="100" y2="20" font="0" border="0">
          <ItemExpr prop="0">'Page ' + page()</ItemExpr>
          <ItemValue/>
        </Item>
      </Comp>)";

const char* const kTableDeleteRule =
    R"(<LineProperty type="rowdelete" itemids="C_FLAG,C_MARK">contain(:FLAG, 'Y')</LineProperty>)";

// The fixture with its marked places filled; unnamed places are left empty
// (one table row of height 20).
std::string TableLayoutDefinition(std::map<std::string, std::string> changes) {
    std::map<std::string, std::string> all = {{"RHEIGHT", "20"},       {"SUPP", ""},
                                              {"TABLEATTRS=\"\"", ""}, {"RULES", ""},
                                              {"DEPTATTRS=\"\"", ""},  {"ROW2", ""}};
    for (auto& [key, value] : changes)
        all[key] = value;
    std::string text = ReadLayoutFile("table_rows.xml");
    for (const auto& [from, to] : all) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

std::unique_ptr<LayoutRun> TableLayoutReport(const std::map<std::string, std::string>& changes,
                                             const std::string& csv = ReadLayoutFile("table_rows.csv")) {
    auto run = std::make_unique<LayoutRun>(TableLayoutDefinition(changes));
    EXPECT_TRUE(run->status.Ok()) << run->status.message.ToUtf8();
    run->AddCsvText("ROWS", csv);
    const PageLoopResult result = run->Run();
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, run->form.m_totalPages) << "both passes make the same number of pages";
    return run;
}

} // namespace

// The lines of the dump for one item id, and their texts.
std::vector<std::string> TableLayoutLinesOf(const LayoutRun& run, const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& line : run.dump.Lines()) {
        if (line.find(" " + id + " ") != std::string::npos)
            out.push_back(line);
    }
    return out;
}

std::string TableLayoutTextOf(const std::string& line) {
    const size_t quote = line.find('"');
    return line.substr(quote + 1, line.size() - quote - 2);
}

CTableComponent* TableLayoutTable(LayoutRun& run) {
    return dynamic_cast<CTableComponent*>(run.form.FindComponent(CString("T")));
}

struct TableLayoutVariant {
    const char* dump;
    const char* csv;
    std::map<std::string, std::string> changes;
};

const TableLayoutVariant kTableLayoutVariants[] = {
    // A note that grows past the page end is cut there and its rest goes on
    // at the top of the next page, with the row's other cells shown again.
    {"table_continued.dump", "table_continued.csv", {}},
    // Equal departments of adjacent rows become one tall cell.
    {"table_merged.dump", "table_rows.csv", {{"DEPTATTRS=\"\"", "ismerge=\"true\""}}},
    // A repeated department is blank.
    {"table_suppressed.dump", "table_rows.csv", {{"SUPP", "<SuppColumn>DEPT</SuppColumn>"}}},
    // The flag row goes away in the rows whose flag is Y; the table sizes
    // its band, so the band shrinks with it.
    {"table_rowdelete.dump",
     "table_rows.csv",
     {{"RHEIGHT", "40"},
      {"ROW2", kTableSecondRow},
      {"RULES", kTableDeleteRule},
      {"TABLEATTRS=\"\"", "bandsizecontrol=\"true\""}}},
    // A table that sizes its band is split at the page end: the cut first
    // row goes on on the next page, the flag row below it moves there whole.
    {"table_spanning_continued.dump",
     "table_continued.csv",
     {{"RHEIGHT", "40"}, {"ROW2", kTableSecondRow}, {"TABLEATTRS=\"\"", "bandsizecontrol=\"true\""}}},
    // The department column goes away in the rows whose name holds a b:
    // the cells right of it move left.
    {"table_coldelete.dump", "table_rows.csv", {{"RULES", kTableColumnRule}}},
    // Repeated departments are blank, but shown again at the top of the
    // page after the cut; the name (ispageskip) is not repeated there. The
    // page tail's table is laid out on every page (its rule drops a column).
    {"table_pageskip_suppressed.dump",
     "table_continued.csv",
     {{"SUPP", "<SuppColumn>DEPT</SuppColumn>"},
      {"NAMEATTRS=\"\"", "ispageskip=\"true\""},
      {"PTCONTENT", kTablePageTail}}},
    // A grown row pushes the flag row below it past the page end: with
    // skiprow the flag row moves whole to the next page, where the row
    // printed already collapses and the table resumes with the flag row;
    // without, the flag row is cut at the page end and shown again.
    {"table_skiprow.dump",
     "table_skiprow.csv",
     {{"RHEIGHT", "40"},
      {"ROW2", kTableSecondRow},
      {"TABLEATTRS=\"\"", "bandsizecontrol=\"true\" skiprow=\"true\""}}},
    {"table_noskiprow.dump",
     "table_skiprow.csv",
     {{"RHEIGHT", "40"}, {"ROW2", kTableSecondRow}, {"TABLEATTRS=\"\"", "bandsizecontrol=\"true\""}}},
};

TEST(TableLayoutDump, MatchesTheReviewedDumps) {
    for (const TableLayoutVariant& v : kTableLayoutVariants) {
        auto run = TableLayoutReport(v.changes, ReadLayoutFile(v.csv));
        zeltest::ExpectDump(run->dump.Text(), v.dump);
    }
}

// A row taller than any page is cut at every page end and continued; the
// run ends, every page carries on with the rest the page before left (no
// word is lost or repeated), and the row after it comes last.
TEST(TableLayoutContinuation, ARowTallerThanAPageIsCutAndContinued) {
    auto run = TableLayoutReport({}, ReadLayoutFile("table_huge.csv"));
    const std::vector<std::string> notes = TableLayoutLinesOf(*run, "C_NOTE");
    ASSERT_GE(notes.size(), 5u);
    std::vector<std::string> hugeTexts;
    for (const std::string& line : notes) {
        const std::string text = TableLayoutTextOf(line);
        if (text != "short" && text != "done")
            hugeTexts.push_back(text);
    }
    ASSERT_GE(hugeTexts.size(), 3u);
    EXPECT_EQ(hugeTexts.front().rfind("w0 w1 ", 0), 0u);
    for (size_t i = 1; i < hugeTexts.size(); ++i) {
        const std::string& before = hugeTexts[i - 1];
        const std::string& after = hugeTexts[i];
        ASSERT_LT(after.size(), before.size()) << "page " << i + 1 << " made no progress";
        EXPECT_EQ(before.compare(before.size() - after.size(), after.size(), after), 0)
            << "the rest on page " << i + 1 << " is what page " << i << " left";
    }
    EXPECT_NE(hugeTexts.back().find("w699"), std::string::npos);
    EXPECT_EQ(TableLayoutTextOf(notes.back()), "done");
    EXPECT_EQ(run->form.m_totalPages, std::stoi(notes.back().substr(0, notes.back().find(' '))));
}

// After every row and page the table is back to its designed cells, even
// when a rule removed a row or the table was cut and continued.
TEST(TableLayoutContinuation, TheTableIsBackToItsDesignedCells) {
    const std::map<std::string, std::string> twoRows = {{"RHEIGHT", "40"},
                                                        {"ROW2", kTableSecondRow},
                                                        {"RULES", kTableDeleteRule},
                                                        {"TABLEATTRS=\"\"", "bandsizecontrol=\"true\""}};
    const std::pair<const char*, size_t> cases[] = {
        {"table_rows.csv", 3}, {"table_continued.csv", 11}, {"table_huge.csv", 3}};
    for (const auto& [csv, flagRows] : cases) {
        auto run = TableLayoutReport(twoRows, ReadLayoutFile(csv));
        CTableComponent* table = TableLayoutTable(*run);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetCellCount(), 5) << csv;
        EXPECT_EQ(table->GetRHeight(), 40) << csv;
        EXPECT_EQ(table->GetRWidth(), 250) << csv;
        EXPECT_EQ(table->IsContinued(), 0) << csv;
        const CReportItem* note = table->FindCellById(CString("C_NOTE"));
        const CReportItem* flag = table->FindCellById(CString("C_FLAG"));
        ASSERT_TRUE(note && flag);
        EXPECT_EQ(note->GetTop(), 0);
        EXPECT_EQ(note->GetBottom(), 20);
        EXPECT_EQ(flag->GetTop(), 20);
        EXPECT_EQ(flag->GetBottom(), 40);
        EXPECT_TRUE(note->GetValue().IsEmpty()) << "the design keeps no row's value";
        // Every row whose flag is N shows its flag row once, after the row
        // above it ends: nothing is lost or doubled when a row moves on.
        EXPECT_EQ(TableLayoutLinesOf(*run, "C_FLAG").size(), flagRows) << csv;
    }
}
