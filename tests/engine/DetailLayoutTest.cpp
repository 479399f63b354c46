// Master rows with their detail rows laid out by the real page loop: the
// loader reads a small orders-and-lines definition, both data sets come from
// CSV files, and every item the drawing pass places is compared with a
// reviewed layout dump. An independent python3 check makes sure every
// detail row appears exactly once, under its own master, inside the body.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "repository/component/CSubDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "support/TestProcess.h"

namespace {

using zeltest::FastModeLoaderHost;
using zeltest::LayoutDataPath;
using zeltest::LayoutRun;
using zeltest::ReadLayoutFile;

std::string DetailFixtureText(const std::map<std::string, std::string>& changes) {
    std::string text = ReadLayoutFile("master_detail.xml");
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

struct DetailRun {
    std::unique_ptr<LayoutRun> run;
    PageLoopResult result;
    std::string dump;
};

DetailRun RunDetailReport(const std::map<std::string, std::string>& changes,
                          const char* lines = "order_lines.csv", int linkCaptureMode = 0) {
    DetailRun r;
    r.run = std::make_unique<LayoutRun>(DetailFixtureText(changes));
    r.run->services->GetEngineItemOwner().MutableSettings().linkCaptureMode = linkCaptureMode;
    EXPECT_TRUE(r.run->status.Ok()) << r.run->status.message.ToUtf8();
    r.run->AddCsvDataset("ORDERS", "orders.csv");
    r.run->AddCsvDataset("LINES", lines);
    PageLoopOptions options;
    options.pageCap = 60;
    r.result = r.run->Run(options);
    EXPECT_TRUE(r.result.ok) << r.result.error.ToUtf8();
    EXPECT_EQ(r.result.pages, r.run->form.m_totalPages) << "both passes make the same number of pages";
    r.dump = r.run->dump.Text();
    return r;
}

// Every line of the orders in orders.csv once, under its own order, above
// the page tail (y 220).
void ExpectEachDetailRowOnce(const std::string& dump, const char* lines = "order_lines.csv") {
    const zeltest::ProcessResult check =
        zeltest::RunProgram({"python3", LayoutDataPath("check_detail_rows.py"), LayoutDataPath("orders.csv"),
                             LayoutDataPath(lines), "ORDER_ID", "LINE_ID", "M_ID", "D_LINE", "220"},
                            dump);
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    EXPECT_EQ(check.output, "checked 24 rows\n");
}

constexpr const char* kDetailMasterBandMark = "MASTERBAND=\"\"";
constexpr const char* kDetailLineItem =
    R"(<Item id="D_LINE" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="LINE_ID">)";
constexpr const char* kDetailLineItemPageSkip =
    R"(<Item id="D_LINE" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="LINE_ID" )"
    R"(ispageskip="true">)";

// The texts of the dump lines of one item, in page order.
std::vector<std::string> DetailItemTexts(const std::string& dump, const std::string& itemId) {
    std::vector<std::string> texts;
    std::istringstream lines(dump);
    std::string line;
    const std::string mark = " " + itemId + " ";
    while (std::getline(lines, line)) {
        const size_t first = line.find('"');
        if (line.find(mark) == std::string::npos || first == std::string::npos || line.back() != '"')
            continue;
        texts.push_back(line.substr(first + 1, line.size() - first - 2));
    }
    return texts;
}

TEST(DetailLayout, MasterBandGrowsAndTheDetailGoesOnOnTheNextPage) {
    DetailRun r = RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""}});
    zeltest::ExpectDump(r.dump, "master_detail.dump");
    ExpectEachDetailRowOnce(r.dump);
    // O2's fourteen lines do not fit below O1's: the band of O2 goes on on
    // the next page, where the order row is repeated above the rest.
    EXPECT_NE(r.dump.find("2 M.DA COLUMN M_ID 10 20 60 20 \"O2\"\n"), std::string::npos);
    EXPECT_NE(r.dump.find("3 M.DA COLUMN M_ID 10 20 60 20 \"O2\"\n"), std::string::npos);
}

TEST(DetailLayout, GroupedDetailLeavesEmptyBlocksForMastersWithoutLines) {
    DetailRun r = RunDetailReport(
        {{kDetailMasterBandMark, "expandable=\"true\""},
         {"<SortColumn dir=\"ASC\">LINE_ID</SortColumn>",
          "<SortColumn dir=\"ASC\">KIND</SortColumn><SortColumn dir=\"ASC\">LINE_ID</SortColumn>"},
         {"<!--GROUP-->", R"(<Band id="GH1" title="Kind" groupid="G1" top="0" height="20" iteration="true">
              <GroupColumn>KIND</GroupColumn>
              <Item id="D_KIND" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="KIND">
                <ItemValue/>
              </Item>
            </Band>)"},
         {"<!--GROUPFOOTER-->", R"(<Band id="GF1" title="Kind total" groupid="G1" top="40" height="20">
              <Item id="D_SUM" type="USERCOLUMN" x1="100" y1="0" x2="150" y2="20" font="0" border="0">
                <ItemExpr prop="0">sum(:QTY)</ItemExpr>
                <ItemValue/>
              </Item>
            </Band>)"}});
    zeltest::ExpectDump(r.dump, "master_detail_grouped.dump");
    ExpectEachDetailRowOnce(r.dump);
    // Cedar and Elm have no lines: nothing of the detail follows their
    // order rows before the next order row.
    for (const char* customer : {"\"Cedar\"\n", "\"Elm\"\n"}) {
        const size_t at = r.dump.find(customer);
        ASSERT_NE(at, std::string::npos) << customer;
        const size_t next = r.dump.find("M.DA COLUMN M_ID", at);
        ASSERT_NE(next, std::string::npos) << customer;
        EXPECT_EQ(r.dump.substr(at, next - at).find(" D."), std::string::npos) << customer;
    }
}

TEST(DetailLayout, FixedMasterBandShowsOnlyWhatFitsAndNeverGrows) {
    DetailRun r = RunDetailReport({{"height=\"40\" MASTERBAND=\"\"", "height=\"80\""},
                                   {"rheight=\"20\" ly=\"20\"", "rheight=\"60\" ly=\"20\""}});
    // Every order takes its designed 80 units, two to a page, and shows its
    // data header and at most two lines: the rest of a block is not carried
    // to another page.
    EXPECT_EQ(r.result.pages, 3);
    EXPECT_NE(r.dump.find("1 M.DA COLUMN M_ID 10 100 60 20 \"O2\"\n"), std::string::npos) << r.dump;
    EXPECT_NE(r.dump.find("1 D.DA COLUMN D_LINE 30 160 100 20 \"L005\"\n"), std::string::npos) << r.dump;
    for (const char* hidden : {"\"L003\"", "\"L006\"", "\"L024\""})
        EXPECT_EQ(r.dump.find(hidden), std::string::npos) << hidden;
}

TEST(DetailLayout, DetailBandTallerThanTheAreaIsCutAndThePagesMoveOn) {
    DetailRun r = RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""},
                                   {"<Band id=\"DA\" title=\"Line\" top=\"20\" height=\"20\">",
                                    "<Band id=\"DA\" title=\"Line\" top=\"20\" height=\"500\">"}});
    // One line per page at most; the run ends with every line shown once.
    EXPECT_LT(r.result.pages, 60);
    ExpectEachDetailRowOnce(r.dump);
}

TEST(DetailLayout, GrowingTextMakesTheDetailBandTallerAndGoesOnBelowThePageEnd) {
    // A row that grows past the page end is cut there and its note goes on
    // at the top of the next page, where the line's key prints empty.
    DetailRun r = RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""},
                                   {kDetailLineItem, kDetailLineItemPageSkip},
                                   {"<SortColumn dir=\"ASC\">LINE_ID</SortColumn>",
                                    R"(<SortColumn dir="ASC">LINE_ID</SortColumn>
              <Item id="D_NOTE" type="TEXT" x1="150" y1="0" x2="190" y2="20" font="0" border="0" autosize="true">
                <ItemValue>a note long enough to wrap over several lines</ItemValue>
              </Item>)"}});
    ExpectEachDetailRowOnce(r.dump);
    zeltest::ExpectDump(r.dump, "master_detail_growing.dump");
}

TEST(DetailLayout, AutoSizeValueLongerThanAPageGoesOnOverPagesWithNothingLostOrRepeated) {
    // Line L005 carries a note of 240 numbered words, far more than one page
    // holds; the other lines have none.
    DetailRun r = RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""},
                                   {kDetailLineItem, kDetailLineItemPageSkip},
                                   {R"(<ColumnInfo index="4" name="QTY" type="NUMBER"/>)",
                                    R"(<ColumnInfo index="4" name="QTY" type="NUMBER"/>
    <ColumnInfo index="5" name="NOTE" type="VARCHAR"/>)"},
                                   {"<SortColumn dir=\"ASC\">LINE_ID</SortColumn>",
                                    R"(<SortColumn dir="ASC">LINE_ID</SortColumn>
              <Item id="D_NOTE" type="COLUMN" x1="150" y1="0" x2="250" y2="20" font="0" border="0" colname="NOTE" iswordwrap="true"
                    autosize="true">
                <ItemValue/>
              </Item>)"}},
                                  "order_lines_notes.csv");
    EXPECT_LT(r.result.pages, 60);
    zeltest::ExpectDump(r.dump, "master_detail_long_note.dump");
    ExpectEachDetailRowOnce(r.dump, "order_lines_notes.csv");

    std::string note;
    for (int i = 1; i <= 240; ++i)
        note += (i > 1 ? " w" : "w") + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    std::string joined;
    int pieces = 0;
    for (const std::string& text : DetailItemTexts(r.dump, "D_NOTE")) {
        joined += text;
        pieces += text.empty() ? 0 : 1;
    }
    // Every page shows the words that follow the previous page's last ones.
    EXPECT_EQ(joined, note);
    EXPECT_GE(pieces, 3) << r.dump;
}

TEST(DetailLayout, LinkCaptureLeavesThePageBreaksAsTheyAre) {
    // The preview collects the linked items' rectangles only while it draws
    // the page it shows, after the pages were counted without it: the
    // detail must stop where the count stopped (page 2 ends with L014 at
    // y 200), or the rows the count put at a page's bottom would be shown
    // on no page.
    auto lastLineOfPage = [](const std::string& dump, const std::string& page) {
        std::string last;
        std::istringstream lines(dump);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind(page + " D.DA COLUMN D_LINE", 0) == 0)
                last = line;
        }
        return last;
    };
    DetailRun plain = RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""}});
    DetailRun capture =
        RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""}}, "order_lines.csv", 1);
    ExpectEachDetailRowOnce(capture.dump);
    EXPECT_EQ(lastLineOfPage(plain.dump, "2"), "2 D.DA COLUMN D_LINE 30 200 100 20 \"L014\"");
    EXPECT_EQ(lastLineOfPage(capture.dump, "2"), lastLineOfPage(plain.dump, "2"));
    EXPECT_EQ(capture.dump, plain.dump);
}

TEST(DetailLayout, TableInTheDetailBandShowsTheDetailRowsValues) {
    DetailRun r = RunDetailReport(
        {{kDetailMasterBandMark, "expandable=\"true\""},
         {R"(<Item id="D_QTY" type="COLUMN" x1="100" y1="0" x2="150" y2="20" border="0" colname="QTY">
                <ItemValue/>
              </Item>)",
          R"(<Comp type="TABLE" id="T" rx="100" ry="0" rwidth="50" rheight="20" ly="0">
                <Item id="C_QTY" type="CELL" x1="0" y1="0" x2="50" y2="20" font="0" border="0" colname="QTY" colinfo="QTY">
                  <ItemValue/>
                </Item>
              </Comp>)"}});
    ExpectEachDetailRowOnce(r.dump);
    zeltest::ExpectDump(r.dump, "master_detail_table.dump");
}

TEST(DetailLayout, LanesFillDownThenAcrossAndTheBandTakesTheLongestLane) {
    DetailRun r = RunDetailReport({{kDetailMasterBandMark, "expandable=\"true\""},
                                   {"rwidth=\"250\" rheight=\"20\" ly=\"20\" SDCATTRS=\"\"",
                                    "rwidth=\"250\" rheight=\"20\" ly=\"20\" nuplines=\"2\""}});
    zeltest::ExpectDump(r.dump, "master_detail_lanes.dump");
    ExpectEachDetailRowOnce(r.dump);
}

TEST(DetailLayout, SkipCompLeavesNothingForMastersWithoutLines) {
    DetailRun r = RunDetailReport(
        {{kDetailMasterBandMark, "expandable=\"true\""}, {"SDCATTRS=\"\"", "skipcomp=\"true\""}});
    ExpectEachDetailRowOnce(r.dump);
    // Cedar has no lines: not even the data header is printed for it.
    const size_t cedar = r.dump.find("\"Cedar\"\n");
    ASSERT_NE(cedar, std::string::npos);
    EXPECT_EQ(r.dump.substr(cedar, r.dump.find("M_ID", cedar) - cedar).find("D_HEAD"), std::string::npos);
}

// --- The fast walk: measuring by designed heights --------------------------

// A master band of fixed height (the detail never goes on) with room for a
// data header and four lines below the order row.
const std::map<std::string, std::string> kDetailFixedBand = {
    {"height=\"40\" MASTERBAND=\"\"", "height=\"120\""},
    {"rheight=\"20\" ly=\"20\"", "rheight=\"100\" ly=\"20\""}};

constexpr const char* kDetailKindSort = "<SortColumn dir=\"ASC\">LINE_ID</SortColumn>";
constexpr const char* kDetailKindSorted =
    "<SortColumn dir=\"ASC\">KIND</SortColumn><SortColumn dir=\"ASC\">LINE_ID</SortColumn>";

std::string DetailKindGroupHeader(const char* attributes) {
    return std::string(R"(<Band id="GH1" title="Kind" groupid="G1" top="0" height="20" )") + attributes + R"(>
              <GroupColumn>KIND</GroupColumn>
              <Item id="D_KIND" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="KIND">
                <ItemValue/>
              </Item>
            </Band>)";
}

std::string DetailKindGroupFooter(const char* attributes) {
    return std::string(R"(<Band id="GF1" title="Kind total" groupid="G1" top="40" height="20" )") +
           attributes +
           R"(>
              <Item id="D_SUM" type="USERCOLUMN" x1="100" y1="0" x2="150" y2="20" font="0" border="0">
                <ItemExpr prop="0">sum(:QTY)</ItemExpr>
                <ItemValue/>
              </Item>
            </Band>)";
}

// One run of a variant: its dump and pages, where the detail stood after
// each paginated page (entry, y, finished, group page records), and how many
// entries the fast walk measured.
struct DetailWalk {
    std::string dump;
    int pages = 0;
    int layoutMode = 0;
    int fastEntries = 0;
    std::vector<std::string> groupPages;
};

DetailWalk RunDetailWalk(const std::map<std::string, std::string>& changes, bool fastMode) {
    FastModeLoaderHost host;
    LayoutRun run(DetailFixtureText(changes), fastMode ? &host : nullptr);
    EXPECT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvDataset("ORDERS", "orders.csv");
    run.AddCsvDataset("LINES", "order_lines.csv");
    auto* detail = dynamic_cast<CSubDataComponent*>(run.form.FindComponent(CString("D")));
    DetailWalk walk;
    if (!detail) {
        ADD_FAILURE() << "no detail component";
        return walk;
    }
    PageLoopOptions options;
    options.pageCap = 60;
    options.onPaginated = [&](int page) {
        // Where the page's last measuring call stopped, and the records.
        walk.groupPages.push_back(zeltest::PaginatedState(page, *detail));
        walk.fastEntries = std::max(walk.fastEntries, detail->GetFastWalkEntries());
    };
    const PageLoopResult result = run.Run(options);
    EXPECT_TRUE(result.ok) << result.error.ToUtf8();
    walk.pages = result.pages;
    walk.layoutMode = detail->GetLayoutMode();
    walk.dump = run.dump.Text();
    return walk;
}

// Where the detail's bands neither grow, hold children nor break pages and
// its master band does not go on, the pagination pass measures the entries
// by their designed heights. It must stop where the general walk stops and
// leave the same group page records, so the pages come out the same.
TEST(DetailLayout, FastWalkMakesTheSamePagesAsTheGeneralWalk) {
    struct Case {
        const char* name;
        int layoutMode;
        std::map<std::string, std::string> changes;
    };
    auto with = [](std::map<std::string, std::string> extra) {
        std::map<std::string, std::string> all = kDetailFixedBand;
        all.insert(extra.begin(), extra.end());
        return all;
    };
    const Case cases[] = {
        {"rows", 1, with({})},
        {"filler rows", 1, with({{"SDCATTRS=\"\"", "dummy=\"3\""}})},
        {"groups", 2,
         with({{kDetailKindSort, kDetailKindSorted},
               {"<!--GROUP-->", DetailKindGroupHeader("")},
               {"<!--GROUPFOOTER-->", DetailKindGroupFooter("")}})},
        {"repeated groups", 29,
         with({{kDetailKindSort, kDetailKindSorted},
               {"<!--GROUP-->", DetailKindGroupHeader("iteration=\"true\"")},
               {"<!--GROUPFOOTER-->", DetailKindGroupFooter("iteration=\"true\"")}})},
        {"short area with groups",
         2,
         {{"height=\"40\" MASTERBAND=\"\"", "height=\"80\""},
          {"rheight=\"20\" ly=\"20\"", "rheight=\"60\" ly=\"20\""},
          {kDetailKindSort, kDetailKindSorted},
          {"<!--GROUP-->", DetailKindGroupHeader("")},
          {"<!--GROUPFOOTER-->", DetailKindGroupFooter("")}}},
    };
    for (const Case& c : cases) {
        const DetailWalk general = RunDetailWalk(c.changes, false);
        const DetailWalk fast = RunDetailWalk(c.changes, true);
        EXPECT_EQ(general.fastEntries, 0) << c.name;
        EXPECT_GT(fast.fastEntries, 0) << c.name << ": the fast walk was not taken";
        EXPECT_EQ(fast.layoutMode, c.layoutMode) << c.name;
        EXPECT_GT(general.pages, 1) << c.name;
        EXPECT_EQ(fast.pages, general.pages) << c.name;
        EXPECT_EQ(fast.groupPages, general.groupPages) << c.name;
        EXPECT_EQ(fast.dump, general.dump) << c.name;
    }
}

// A master band that goes on switches the fast walk off for good: the
// detail rows carry over pages exactly as without the fast mode.
TEST(DetailLayout, ExpandableMasterBandKeepsTheGeneralWalk) {
    const std::map<std::string, std::string> changes = {{kDetailMasterBandMark, "expandable=\"true\""}};
    const DetailWalk fast = RunDetailWalk(changes, true);
    EXPECT_EQ(fast.fastEntries, 0);
    zeltest::ExpectDump(fast.dump, "master_detail.dump");
    ExpectEachDetailRowOnce(fast.dump);
}

// --- The bottom limit in a shared main band --------------------------------

// The page's main band holds a first master (rows of ORDERS) above the
// master of the orders with their lines.
std::string DetailSharedBandText(const char* mainBandAttributes) {
    std::string text = DetailFixtureText({{kDetailMasterBandMark, "expandable=\"true\""}});
    const std::string main = R"(<Band id="MP" title="Main" top="20" height="200">)";
    const size_t at = text.find(main);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, main.size(),
                 std::string(R"(<Band id="MP" title="Main" top="20" height="200" )") + mainBandAttributes +
                     R"(>
      <Comp type="MDC" id="FIRST" sqlid="ORDERS" rx="10" ry="0" rwidth="300" rheight="40" ly="10">
        <Band id="DA" title="First" top="0" height="20">
          <Item id="F_ID" type="COLUMN" x1="0" y1="0" x2="60" y2="20" border="0" colname="ORDER_ID"><ItemValue/></Item>
        </Band>
      </Comp>)");
    const std::string master = R"(<Comp type="MDC" id="M" sqlid="ORDERS" rx="10" ry="0")";
    const size_t m = text.find(master);
    EXPECT_NE(m, std::string::npos);
    text.replace(m, master.size(), R"(<Comp type="MDC" id="M" sqlid="ORDERS" rx="10" ry="60")");
    return text;
}

// While the master that holds the detail shares an expandable main band with
// other data components, the detail's limit is measured from the top of the
// first of them; in a main band that does not grow, from the master's own.
TEST(DetailLayout, SharedExpandableMainBandMeasuresTheLimitFromItsFirstDataComponent) {
    struct Case {
        const char* mainBand;
        int masterLy;
        int expectedShift;
    };
    // The first data component has ly 10; the master's own ly varies.
    for (const Case& c :
         {Case{"expandable=\"true\"", 60, 10 - 60}, Case{"expandable=\"true\"", 10, 0}, Case{"", 60, 0}}) {
        LayoutRun run(DetailSharedBandText(c.mainBand));
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        run.AddCsvDataset("ORDERS", "orders.csv");
        run.AddCsvDataset("LINES", "order_lines.csv");
        auto* detail = dynamic_cast<CSubDataComponent*>(run.form.FindComponent(CString("D")));
        ASSERT_NE(detail, nullptr);
        detail->GetParent()->SetLy(c.masterLy);
        detail->BuildRowList(&run.form);
        LayoutParams params;
        params.form = &run.form;
        params.dc = &run.dc;
        params.offsetY = 100;
        const int bottom = 400;
        detail->LayoutDetail(params, nullptr, 0, 0, 1, bottom);
        const int origin = 100 + 20; // the detail's ly
        EXPECT_EQ(detail->GetOriginYAtStart(), origin);
        EXPECT_EQ(detail->GetBottomLimitAtStart(), bottom - origin + c.expectedShift)
            << c.mainBand << " master ly " << c.masterLy;
    }
}

// --- A data band that is one table with deletion rules ---------------------

// The detail band holds only a table that sizes it; its rule takes the row
// away for lines of kind B.
const std::map<std::string, std::string> kDetailRuleTable = {
    {kDetailMasterBandMark, "expandable=\"true\""},
    {R"(<Item id="D_LINE" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="LINE_ID">
                <ItemValue/>
              </Item>
              <Item id="D_QTY" type="COLUMN" x1="100" y1="0" x2="150" y2="20" border="0" colname="QTY">
                <ItemValue/>
              </Item>)",
     R"(<Comp type="TABLE" id="T" rx="0" ry="0" rwidth="150" rheight="20" ly="0" bandsizecontrol="true">
                <LineProperty type="rowdelete" itemids="D_LINE,D_QTY">contain(:KIND, 'B')</LineProperty>
                <Item id="D_LINE" type="CELL" x1="0" y1="0" x2="100" y2="20" font="0" border="0" colname="LINE_ID" colinfo="LINE_ID">
                  <ItemValue/>
                </Item>
                <Item id="D_QTY" type="CELL" x1="100" y1="0" x2="150" y2="20" font="0" border="0" colname="QTY" colinfo="QTY">
                  <ItemValue/>
                </Item>
              </Comp>)"}};

// A row whose table the rules empty takes no room and never ends a page.
// Order O1's eight lines of kind A fill the first page to its end; its two
// lines of kind B after them still belong there, so the order is done on
// that page and the next page does not start with O1 again.
TEST(DetailLayout, RowsThatTheTableRulesRemoveTakeNoRoomAndEndNoPage) {
    std::string lines = "ORDER_ID,LINE_ID,KIND,QTY\n";
    for (int i = 1; i <= 10; ++i)
        lines += "O1,L00" + std::to_string(i - 1) + (i <= 8 ? ",A," : ",B,") + std::to_string(i) + "\n";
    lines += "O2,L101,A,1\nO2,L102,B,2\nO2,L103,A,3\n";
    LayoutRun run(DetailFixtureText(kDetailRuleTable));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.AddCsvDataset("ORDERS", "orders.csv");
    run.AddCsvText("LINES", lines);
    auto* table = dynamic_cast<CTableComponent*>(run.form.FindComponent(CString("T")));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetLinesCoverCells(), 1);
    PageLoopOptions options;
    options.pageCap = 60;
    const PageLoopResult result = run.Run(options);
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    const std::string dump = run.dump.Text();
    zeltest::ExpectDump(dump, "master_detail_rule_table.dump");

    EXPECT_EQ(DetailItemTexts(dump, "D_LINE"),
              (std::vector<std::string>{"L000", "L001", "L002", "L003", "L004", "L005", "L006", "L007",
                                        "L101", "L103"}));
    EXPECT_NE(dump.find("1 T.DA CELL D_LINE 30 200 100 20 \"L007\"\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("2 M.DA COLUMN M_ID 10 20 60 20 \"O1\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("2 M.DA COLUMN M_ID 10 20 60 20 \"O2\""), std::string::npos) << dump;
}

// The form's reset flags: a reset that stops at band pages leaves the tables
// there (and the group page records) as they are; the second flag keeps the
// group page records, and a run sets it for every pass but pagination.
TEST(DetailLayout, ResetFlagsOfTheFormKeepBandPageTablesAndGroupPages) {
    LayoutRun run(DetailFixtureText({{R"(<ItemValue>Line</ItemValue>
              </Item>)",
                                      R"(<ItemValue>Line</ItemValue>
              </Item>
              <Comp type="TABLE" id="OWN" rx="150" ry="0" rwidth="50" rheight="20" ly="0">
                <Item id="OWN_C" type="CELL" x1="0" y1="0" x2="50" y2="20" font="0" border="0"><ItemValue/></Item>
              </Comp>
              <BandPage>
                <Comp type="TABLE" id="PAGED" rx="150" ry="0" rwidth="50" rheight="20" ly="0">
                  <Item id="PAGED_C" type="CELL" x1="0" y1="0" x2="50" y2="20" font="0" border="0"><ItemValue/></Item>
                </Comp>
              </BandPage>)"}}));
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    auto* detail = dynamic_cast<CSubDataComponent*>(run.form.FindComponent(CString("D")));
    CReportComponent* own = run.form.FindComponent(CString("OWN"));
    CReportComponent* paged = run.form.FindComponent(CString("PAGED"));
    ASSERT_TRUE(detail && own && paged);
    ASSERT_EQ(detail->GetGroupLevelCount(), 0);

    struct Case {
        int stopAtBandPages;
        int keepGroupPages;
        int pagedContinued;
        size_t groupLevelsLeft;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 1, 0, 1}, Case{1, 0, 1, 1}, Case{1, 1, 1, 1}}) {
        for (CReportComponent* table : {own, paged}) {
            table->SetContinued(1);
            table->SetFirstPart(0);
        }
        detail->GetGroupIndexInfo().assign(1, GroupIndexList(1, GroupIndexInfo{0, 3, 1, 2}));
        run.form.m_resetStopsAtBandPages = c.stopAtBandPages;
        run.form.m_resetKeepsGroupPages = c.keepGroupPages;
        detail->ResetLayout(&run.form);
        const std::string name = std::to_string(c.stopAtBandPages) + std::to_string(c.keepGroupPages);
        EXPECT_EQ(own->IsContinued(), 0) << name;
        EXPECT_EQ(own->IsFirstPart(), 1) << name;
        EXPECT_EQ(paged->IsContinued(), c.pagedContinued) << name;
        EXPECT_EQ(detail->GetGroupIndexInfo().size(), c.groupLevelsLeft) << name;
    }

    run.form.m_resetStopsAtBandPages = 0;
    run.form.ResetRunState(ExportMode::Pagination());
    EXPECT_EQ(run.form.m_resetKeepsGroupPages, 0) << "pagination learns the group pages";
    run.form.ResetRunState(ExportMode::Screen());
    EXPECT_EQ(run.form.m_resetKeepsGroupPages, 1) << "drawing reads them";
}

// The row list and the selection on their own, on the loaded component.
TEST(DetailLayout, RowListHasOneBlockPerLinkValueAndSelectsTheMastersBlock) {
    LayoutRun run(DetailFixtureText({{"SDCATTRS=\"\"", "dummy=\"2\""}}));
    ASSERT_TRUE(run.status.Ok());
    run.AddCsvText("LINES", "ORDER_ID,LINE_ID,KIND,QTY\nB,L3,A,1\nA,L2,A,1\nA,L1,B,1\n");
    auto* detail = dynamic_cast<CSubDataComponent*>(run.form.FindComponent(CString("D")));
    ASSERT_NE(detail, nullptr);
    detail->BuildRowList(&run.form);
    auto describe = [](const RowInfoArray& rows) {
        std::string text;
        for (const ROWDATAINFO& e : rows) {
            text += std::to_string(e.kind);
            if (e.row)
                text += ":" + CString(e.row->View(1)).ToUtf8();
            text += " ";
        }
        return text;
    };
    // Block A (two lines, filled to "dummy" 2), block B (one line, one
    // filler).
    EXPECT_EQ(describe(*detail->GetAllRows()), "10 4:L1 4:L2 10 4:L3 4 ");

    struct Case {
        const char* value;
        const char* rows;
    };
    for (const Case& c : {Case{"B", "4:L3 4 "}, Case{"A", "4:L1 4:L2 "}, Case{"C", "4 4 "}}) {
        CStringArray values;
        values.Add(CString(c.value));
        detail->SelectRowsForMaster(&run.form, &values);
        EXPECT_EQ(describe(detail->GetRows()), c.rows) << c.value;
        EXPECT_EQ(detail->GetRowCursor(), 0);
    }
    detail->SelectRowsForMaster(&run.form, nullptr);
    EXPECT_EQ(detail->GetRowCount(), detail->GetAllRows()->GetSize()) << "no link values: every entry";

    auto copy = detail->Clone();
    auto* copied = dynamic_cast<CSubDataComponent*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetRowPosition(), 0);
    EXPECT_EQ(copied->GetSdcColumns().GetSize(), 1);
}

} // namespace
