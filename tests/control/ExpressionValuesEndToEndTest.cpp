// What a report's expressions read of the control and of the run, shown by
// whole runs: a local definition over local CSV data retrieved through the
// dispatch interface, exported as page text and read back by Python. The
// first-row values of a data set, the host's common values, the layout
// descriptions of SetMetaInfo, a meta value asked of the report server (the
// loopback fixture), the page numbers of a report list paged as one
// document, and the group page numbers of the text-level evaluator.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#include "ControlTestSupport.h"
#include "ExportedTexts.h"
#include "GroupedPagesReport.h"
#include "control/ControlViewerService.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/ReportRun.h"
#include "platform/Notifier.h"
#include "platform/RecordingDC.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

// One page header of labelled values over the SALES rows; TOTALS is a
// one-row meta data set that only the first-row references read.
std::string Definition() {
    auto value = [](const char* id, int y, const char* expression) {
        return std::string("<Item id=\"") + id + "\" type=\"USERCOLUMN\" x1=\"0\" y1=\"" + std::to_string(y) +
               "\" x2=\"400\" y2=\"" + std::to_string(y + 12) +
               "\" font=\"0\" border=\"0\"><ItemExpr prop=\"0\">" + expression +
               "</ItemExpr><ItemValue/></Item>\n";
    };
    std::string header;
    const std::pair<const char*, const char*> items[] = {
        {"FIRST", "'FIRST=' + :[M:TOTALS]GRAND"},
        {"FIRST2", "'FIRST2=' + :[M:TOTALS]ITEMS"},
        {"UNDECLARED", "'UNDECLARED=' + :[M:TOTALS]NOPE"},
        {"NOSET", "'NOSET=' + :[M:NOSUCH]GRAND"},
        {"COMMON", "'COMMON=' + :[CT]COMPANY"},
        {"NOCOMMON", "'NOCOMMON=' + :[CT]NOBODY"},
        {"META1", "'META1=' + getMetaValue('A|B')"},
        {"META2", "'META2=' + getMetaValue('A|B', 1)"},
        {"META3", "'META3=' + getMetaValue('A|B', 'COLZ')"},
        {"META4", "'META4=' + getMetaValue('A|B', 7)"},
        {"META5", "'META5=' + getMetaValue('X|Y')"},
        {"NLS1", "'NLS1=' + getMetaValuenls('GREETING')"},
        {"NLS2", "'NLS2=' + getMetaValuenls('UNKNOWN')"},
        {"PAGE", "'PAGE=' + page() + '/' + totalpage()"},
    };
    int y = 0;
    for (const auto& [id, expression] : items) {
        header += value(id, y, expression);
        y += 12;
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="8" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="SALES" type="db" dbid="DB1">
    <Sql>SELECT dept, name, amount FROM sales</Sql>
    <ColumnInfo index="1" name="DEPT" type="VARCHAR"/>
    <ColumnInfo index="2" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <MetaInfo id="TOTALS" type="db" dbid="DB1">
    <Sql>SELECT grand, items FROM totals</Sql>
    <ColumnInfo index="1" name="GRAND" type="NUMBER"/>
    <ColumnInfo index="2" name="ITEMS" type="NUMBER"/>
  </MetaInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="600">
    <Band id="PH" title="Page header" top="0" height="200">
)" + header +
           R"(    </Band>
    <Band id="MP" title="Main" top="200" height="380">
      <Comp type="MDC" id="M" sqlid="SALES" rx="10" ry="0" rwidth="300" rheight="380" ly="0">
        <Band id="GH1" title="Dept header" groupid="G1" top="0" height="20">
          <GroupColumn>DEPT</GroupColumn>
          <Item id="G_DEPT" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="DEPT"><ItemValue/></Item>
        </Band>
        <Band id="DA" title="Data" top="20" height="20">
          <Item id="D_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="D_AMOUNT" type="COLUMN" x1="100" y1="0" x2="150" y2="20" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="580" height="20"/>
  </BC>
</ZelReport>
)";
}

class ExpressionValuesEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        fs::create_directories(root + "/cfg/ZelViewer");
        const std::string configFile = root + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(configFile, root + "\n");
        ::chmod(configFile.c_str(), 0600);
        fs::create_directories(root + "/reports");
        WriteTextFile(root + "/reports/values.xml", Definition());
        WriteTextFile(root + "/sales.csv", "NORTH,n1,10\nNORTH,n2,20\nSOUTH,s1,5\n");
        WriteTextFile(root + "/totals.csv", "35,3\n");
        // Two layout descriptions; the header names the columns COLX, COLY
        // and COLZ at the positions 0, 1 and 2.
        WriteTextFile(root + "/layout.txt", "H|H|COLX|COLY|COLZ\nA|B|ax|by|cz\nC|D|cx\n");

        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetControlLibraryServices()));
        ASSERT_TRUE(ctrl->OnCreate());
        Put(ctrl, "execType", Variant("TYPE0"));
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root + "/reports")));
        Put(ctrl, "jrfFileName", Variant("values.xml"));
        Put(ctrl, "datasource",
            Variant(CString::FromUtf8("SALES#\"LRfile:" + root + "/sales.csv\"#TOTALS#\"LRfile:" + root +
                                      "/totals.csv\"")));
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }

    // The texts of the shown report exported as page text (every cell) or,
    // for a page document, which has no page-text export, as PDF (every
    // line).
    std::vector<std::string> ExportedCells(const char* format = "Text") {
        const bool pdf = std::string(format) == "PDF";
        return ExportedTexts(ctrl, root + (pdf ? "/values.pdf" : "/values.txt"), format);
    }

    static int CountOf(const std::vector<std::string>& cells, const std::string& cell) {
        return static_cast<int>(std::count(cells.begin(), cells.end(), cell));
    }

    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    ScratchFolder scratch;
    std::string root;
    std::unique_ptr<ScopedEnv> config;
    ReportServerFixture server;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ExpressionValuesEndToEndTest, ReferencesAndMetaValuesOfOneRun) {
    ASSERT_TRUE(server.Start()) << server.LastError();
    // The meta-value requests are answered in turn: a value for the first
    // key, an empty reply for the second.
    ASSERT_TRUE(server.Script("/meta", R"([{"zlib": "Guten Tag"}, {"zlib": ""}])"));
    Put(ctrl, "ZelServerURL", Variant(CString::FromUtf8(server.Url("/meta"))));
    Call(ctrl, "SetCommonValue", {Variant("COMPANY"), Variant("Zel & Co")});
    Call(ctrl, "SetMetaInfo", {Variant("pipe2"), Variant(CString::FromUtf8(root + "/layout.txt"))});
    Call(ctrl, "Retrieve");
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();

    const std::vector<std::string> cells = ExportedCells();
    const struct {
        const char* cell;
        const char* why;
    } cases[] = {
        {"FIRST=35", "the column of the first row of the SQL id's data set"},
        {"FIRST2=3", "another column of that row"},
        {"UNDECLARED=", "a column the SQL definition does not declare"},
        {"NOSET=", "an SQL id the report does not have"},
        {"COMMON=Zel & Co", "a value the host set with SetCommonValue"},
        {"NOCOMMON=", "an id never set"},
        {"META1=ax", "one argument: the list's first entry"},
        {"META2=by", "a position"},
        {"META3=cz", "a key of the header's column names"},
        {"META4=", "a position past the list"},
        {"META5=", "a list that was never described"},
        {"NLS1=Guten Tag", "the server's answer"},
        {"NLS2=UNKNOWN", "an empty answer gives the key itself"},
        {"PAGE=1/1", "a report on its own is paged by itself"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountOf(cells, c.cell), 1) << c.cell << ": " << c.why;

    // The text-level evaluator asks the main band's first data component
    // for group page numbers.
    EngineReportForm* form = EngineReportForm::FromInterface(ctrl->GetReportForm());
    ASSERT_TRUE(form && form->GetRun());
    IExpressionComponent* main = form->GetRun()->GetExpressionContext().FindMainDataComponent();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetType(), CString("MDC"));

    // Each key was asked once, although the header was laid out twice
    // (counted, then drawn) and exported: the run keeps what it was told.
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest& request : requests)
        EXPECT_NE(request.body.find("=METAVALUENLS&arg1="), std::string::npos) << request.body;
    // The key travels as its Base64 text (its padding URL-encoded).
    auto encoded = [](const std::string& text) {
        std::string out = Base64Encode(text);
        return out.substr(0, out.find('='));
    };
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_NE(requests[i].body.find("arg1=" + encoded(i % 2 ? "UNKNOWN" : "GREETING")), std::string::npos)
            << requests[i].body;
}

TEST_F(ExpressionValuesEndToEndTest, WithoutAReportServerTheKeyIsTheMetaValue) {
    Call(ctrl, "Retrieve");
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    const std::vector<std::string> cells = ExportedCells();
    EXPECT_EQ(CountOf(cells, "NLS1=GREETING"), 1);
    EXPECT_EQ(CountOf(cells, "META1="), 1);
    EXPECT_EQ(CountOf(cells, "COMMON="), 1);
}

TEST_F(ExpressionValuesEndToEndTest, AReportListIsPagedAsOneDocument) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdftotext"));
    // Three reports in one document: each one page, numbered on from the
    // pages before it, with the count of the whole document.
    Call(ctrl, "SetVariable", {Variant("isMultiReportPaging"), Variant("true")});
    Put(ctrl, "jrfFileName", Variant("values.xml,values.xml,values.xml"));
    Call(ctrl, "Retrieve");
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    const std::vector<std::string> cells = ExportedCells("PDF");
    for (const char* cell : {"PAGE=1/3", "PAGE=2/3", "PAGE=3/3"})
        EXPECT_EQ(CountOf(cells, cell), 1) << cell;

    // With the paging setting off every report counts its own pages.
    Call(ctrl, "SetVariable", {Variant("isMultiReportPaging"), Variant("false")});
    Call(ctrl, "Retrieve");
    EXPECT_EQ(CountOf(ExportedCells("PDF"), "PAGE=1/1"), 3);

    // A report retrieved on its own after the list is paged by itself.
    Call(ctrl, "SetVariable", {Variant("isMultiReportPaging"), Variant("true")});
    Put(ctrl, "jrfFileName", Variant("values.xml"));
    Call(ctrl, "Retrieve");
    EXPECT_EQ(CountOf(ExportedCells(), "PAGE=1/1"), 1);
}

TEST_F(ExpressionValuesEndToEndTest, GroupPagesOfThePageBandsAndTheGroupFooter) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdftotext"));
    WriteTextFile(root + "/groups.csv",
                  "A,a1,1\nA,a2,1\nA,a3,1\nA,a4,1\nA,a5,1\nA,a6,1\nB,b1,1\nB,b2,1\nC,c1,1\n");
    Put(ctrl, "datasource", Variant(CString::FromUtf8("SALES#\"LRfile:" + root + "/groups.csv\"")));
    Put(ctrl, "jrfFileName", Variant("groups.xml"));
    auto starting = [](const std::vector<std::string>& cells, const char* prefix) {
        std::vector<std::string> found;
        for (const std::string& cell : cells)
            if (cell.rfind(prefix, 0) == 0)
                found.push_back(cell);
        return found;
    };
    using Cells = std::vector<std::string>;
    const struct {
        bool footerBand;
        // Text: drawn with the page-text export's own mode; PDF: drawn
        // with the counting's mode still stored.
        const char* format;
        // The pages' header and tail cells, the footers' cells.
        Cells header, tail, footers;
    } cases[] = {
        {true,
         "Text",
         {"H=1/2", "H=2/2", "H=1/1", "H=1/1"},
         {"T=1/2", "T=2/2", "T=1/1", "T=1/1"},
         {"F=2/2", "F=1/1", "F=1/1"}},
        {true,
         "PDF",
         {"H=1/2", "H=2/2", "H=1/1", "H=1/1"},
         {"T=1/2", "T=2/2", "T=1/1", "T=1/1"},
         {"F=2/2", "F=1/1", "F=1/1"}},
        // The break comes after a group's footer: without one B and C
        // share page 3, the page's first group being B.
        {false, "Text", {"H=1/2", "H=2/2", "H=1/1"}, {"T=1/2", "T=2/2", "T=1/1"}, {}},
        {false, "PDF", {"H=1/2", "H=2/2", "H=1/1"}, {"T=1/2", "T=2/2", "T=1/1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.footerBand ? " with" : " without") + " a footer band");
        WriteTextFile(root + "/reports/groups.xml", GroupedDefinition(c.footerBand));
        Call(ctrl, "Retrieve");
        ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
        const Cells cells = ExportedCells(c.format);
        EXPECT_EQ(starting(cells, "H="), c.header);
        EXPECT_EQ(starting(cells, "T="), c.tail);
        EXPECT_EQ(starting(cells, "F="), c.footers);
        EXPECT_EQ(starting(cells, "Z="), Cells(c.tail.size(), "Z=0/0"));
    }
}

TEST_F(ExpressionValuesEndToEndTest, PageNumbersOfAJrfReportWithoutAPageDocument) {
    ZEL_REQUIRE_CHECKER(MissingProgram("pdftotext"));
    WriteTextFile(root + "/groups.csv",
                  "A,a1,1\nA,a2,1\nA,a3,1\nA,a4,1\nA,a5,1\nA,a6,1\nB,b1,1\nB,b2,1\nC,c1,1\n");
    Put(ctrl, "datasource", Variant(CString::FromUtf8("SALES#\"LRfile:" + root + "/groups.csv\"")));
    using Cells = std::vector<std::string>;
    const Cells numbers = {"P=1/4", "P=2/4", "P=3/4", "P=4/4"};
    // A ".jrf" report (a zlib stream of its definition) in ZRF mode is
    // recorded into a page document when there is a preview to spool
    // into, which fills the page-number placeholders in. A control
    // without a window draws the pages straight from the layout: they get
    // the numbers themselves, never a placeholder.
    const struct {
        const char* file;
        bool zrfMode;
        bool repeatPages;
    } cases[] = {
        {"groups.jrf", true, true},
        {"groups.JRF", true, false},
        {"groups.jrf", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.zrfMode ? " in ZRF mode" : "") +
                     (c.repeatPages ? " with repeat pages" : ""));
        int length = 0;
        const std::vector<uint8_t> packed =
            DeflateString(CString::FromUtf8(GroupedDefinition(true, c.repeatPages)), length);
        ASSERT_GT(length, 0);
        WriteTextFile(root + "/reports/" + c.file,
                      std::string(reinterpret_cast<const char*>(packed.data()), static_cast<size_t>(length)));
        Put(ctrl, "jrfFileName", Variant(c.file));
        Put(ctrl, "IsZRF", Variant::Bool(c.zrfMode));
        Call(ctrl, "Retrieve");
        ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
        Cells found;
        for (const std::string& cell : ExportedCells("PDF"))
            if (cell.rfind("P=", 0) == 0 || cell.find('^') != std::string::npos)
                found.push_back(cell);
        EXPECT_EQ(found, numbers);
    }
}

} // namespace
