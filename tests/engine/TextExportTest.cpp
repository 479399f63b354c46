// The text and data exports of a run: which file and form an option and an
// export file name give, the data sets written as delimited UTF-8 text
// (headings, quoting, date columns), the pages as UTF-16 lines, and a file
// that cannot be written leaving the earlier one as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DatasetTestSupport.h"
#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "engine/EngineExportService.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/ExportText.h"
#include "engine/ReportRun.h"
#include "platform/PathConfinement.h"
#include "support/ScratchFolder.h"

namespace {

using zeltest::LayoutRun;
using zeltest::ReadTextFile;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

// One data set "T" whose cells try every quoting rule, a date column with a
// comment for its heading, and a second data set "U" of one column.
const char* const kDataDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="10" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <SQLInfo id="T" type="db" dbid="DB1">
    <Sql>SELECT name, born, amount FROM t</Sql>
    <ColumnInfo index="1" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="2" name="BORN" type="DATETIME2" comment="태어난 날"/>
    <ColumnInfo index="3" name="AMOUNT" type="smallflote"/>
  </SQLInfo>
  <SQLInfo id="U" type="db" dbid="DB1">
    <Sql>SELECT code FROM u</Sql>
    <ColumnInfo index="1" name="CODE" type="VARCHAR"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="240">
    <Band id="MP" title="Main" top="0" height="240">
      <Comp type="MDC" id="M" sqlid="T" rx="0" ry="0" rwidth="300" rheight="200" ly="0">
        <Band id="DA" title="Row" top="0" height="20">
          <Item id="C_NAME" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="C_AMOUNT" type="COLUMN" x1="100" y1="0" x2="160" y2="20" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
      </Comp>
      <Comp type="MDC" id="N" sqlid="U" rx="0" ry="200" rwidth="300" rheight="20" ly="200">
        <Band id="DA" title="Code" top="0" height="20">
          <Item id="C_CODE" type="COLUMN" x1="0" y1="0" x2="100" y2="20" border="0" colname="CODE"><ItemValue/></Item>
        </Band>
      </Comp>
    </Band>
  </BC>
</ZelReport>)";

// UTF-16 little-endian bytes as UTF-8, the byte-order mark checked and dropped.
std::string FromUtf16File(const std::string& bytes) {
    if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE")
        return "(no byte-order mark)";
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text +=
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    return CString(text).ToUtf8();
}

class TextExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        zeltest::AddDatasetRows(loaded.maps, "T",
                                {{"plain", "2024-03-05 10:20:30", "1.5"},
                                 {"a\tb", "2024-12-31", "2"},
                                 {"say \"hi\"", "", "3"},
                                 {"two\r\nlines", "not a date", "4"},
                                 {"김철수, 님", "20240102", "5"}});
        zeltest::AddDatasetRows(loaded.maps, "U", {{"X1"}});
    }
    // A run over the loaded form and its data, its pages counted.
    std::unique_ptr<ReportRun> MakeRun() {
        auto run =
            std::make_unique<ReportRun>(loaded.form, loaded.maps, false, CString("/nonexistent/pictures/"));
        EXPECT_TRUE(run->CalculatePages({}).ok);
        return run;
    }

    LayoutRun loaded{kDataDefinition};
    zeltest::EngineTestContext context;
    ScratchFolder scratch;
};

TEST(TextExportOutputTest, TheNameAndOptionChooseFileAndForm) {
    struct Case {
        const char* option;
        const char* name;
        const char* path;
        const char* runs; // the option as it runs
        bool worksheet;
    };
    const Case cases[] = {
        {"Text", "out/list.txt", "out/list.txt", "Text", false},
        {"Text", "out/LIST.TXT", "out/LIST.TXT", "Text", false},
        // A ".csv" name keeps the pages TAB-separated and gets ".txt" added.
        {"Text", "list.csv", "list.csv.txt", "Text", false},
        {"Data", "data.csv", "data.csv.txt", "Data", false},
        {"TEXT_NO", "a.b/list", "a.b/list", "EXCEL_DATA", true},
        {"Text", "report.xlsx", "report.xlsx", "EXCEL_DATA", true},
        {"Text", "C:/out/list", "C:/out/list", "EXCEL_DATA", true},
        {"Excel_Text", "pages.txt", "pages.txt.xlsx", "EXCEL_DATA", true},
        {"excel_data", "d.XLSX", "d.XLSX", "EXCEL_DATA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.name);
        const TextExportOutput out = ChooseTextExportOutput(CString(c.option), CString(c.name));
        EXPECT_EQ(out.path.ToUtf8(), c.path);
        EXPECT_EQ(out.option.ToUtf8(), c.runs);
        EXPECT_EQ(out.worksheet, c.worksheet);
    }
    EXPECT_EQ(ExportText::GetExtension(CString("a.b/c.TxT")).ToUtf8(), "TxT");
    EXPECT_EQ(ExportText::GetExtension(CString("noext")).ToUtf8(), "");
    EXPECT_EQ(ExportText::GetExtension(CString("C:\\my.dir\\noext")).ToUtf8(), "");

    const std::pair<const char*, int> kinds[] = {{"smallflote", 1}, {"INT64", 1},     {"number", 1},
                                                 {"DATETIME2", 2},  {"timestamp", 2}, {"VARCHAR", 0},
                                                 {"INTEGERS", 0},   {"", 0}};
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(ColumnKind(CString(type)), kind) << type;
}

TEST_F(TextExportTest, DataSetsAsDelimitedText) {
    std::unique_ptr<ReportRun> run = MakeRun();
    context.exportFileName = CString::FromUtf8(scratch / "data.txt");
    ExportText exporter(*run, CString("Data"), context);
    exporter.SetDateFormat(CString("YYYY/MM/DD"));
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(context.exportFilePath.ToUtf8(), scratch / "data.txt");
    // Dates are written with the mask (a value that is no date stays as it
    // was); a field holding the separator, a quote or a line break is quoted
    // with its quotes doubled; the comment names a column when it has one.
    EXPECT_EQ(ReadTextFile(scratch / "data.txt"), "\xEF\xBB\xBF"
                                                  "NAME\t태어난 날\tAMOUNT\r\n"
                                                  "plain\t2024/03/05\t1.5\r\n"
                                                  "\"a\tb\"\t2024/12/31\t2\r\n"
                                                  "\"say \"\"hi\"\"\"\t\t3\r\n"
                                                  "\"two\r\nlines\"\tnot a date\t4\r\n"
                                                  "김철수, 님\t2024/01/02\t5\r\n"
                                                  "CODE\r\n"
                                                  "X1\r\n");

    // With a comma, the comma is what gets a field quoted; no mask leaves
    // the dates as they are.
    CStringArray ids;
    ids.Add(CString("T"));
    const std::string csv =
        ExportText::BuildDataText(run->GetForm(), loaded.maps, false, ids, u',', CString());
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "NAME,태어난 날,AMOUNT\r\n"
                   "plain,2024-03-05 10:20:30,1.5\r\n"
                   "a\tb,2024-12-31,2\r\n"
                   "\"say \"\"hi\"\"\",,3\r\n"
                   "\"two\r\nlines\",not a date,4\r\n"
                   "\"김철수, 님\",20240102,5\r\n");

    // A data set without definition has no heading; a definition without
    // data set only its heading; no data sets at all only the mark.
    zeltest::AddDatasetRows(loaded.maps, "LOOSE", {{"1", "2"}});
    CStringArray others;
    others.Add(CString("LOOSE"));
    others.Add(CString("MISSING"));
    others.Add(CString("U"));
    loaded.maps.primary.erase(CString("U"));
    EXPECT_EQ(ExportText::BuildDataText(run->GetForm(), loaded.maps, false, others, u'\t', CString()),
              "\xEF\xBB\xBF"
              "1\t2\r\nCODE\r\n");
    DatasetMaps none;
    EXPECT_EQ(ExportText::BuildDataText(run->GetForm(), none, false, ids, u'\t', CString()), "\xEF\xBB\xBF");
}

// Without an export file name the person names the file in the save-as
// dialog, its kind by the filter it was chosen under: the CSV filter gives
// comma-separated data, the Excel filter a worksheet; Cancel ends the export
// without a word.
TEST_F(TextExportTest, TheSaveDialogsFilterChoosesTheFile) {
    struct Case {
        const char* option;
        const char* chosen;
        TextExportFilter filter;
        const char* path;
        const char* runs;
        bool worksheet;
    };
    const Case cases[] = {
        {"Data", "data.csv", TextExportFilter::Csv, "data.csv", "Data", false},
        {"Data", "data", TextExportFilter::Csv, "data", "EXCEL_DATA", true},
        {"Data", "data.out", TextExportFilter::Text, "data.out.txt", "Data", false},
        {"Text", "pages.txt", TextExportFilter::Csv, "pages.txt.csv", "Text", false},
        {"Data", "book.dat", TextExportFilter::Excel, "book.dat.xlsx", "EXCEL_DATA", true},
        {"Data", "any.csv", TextExportFilter::AllFiles, "any.csv", "Data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const TextExportOutput out = ChooseTextExportOutput(CString(c.option), CString(c.chosen), c.filter);
        EXPECT_EQ(out.path.ToUtf8(), c.path);
        EXPECT_EQ(out.option.ToUtf8(), c.runs);
        EXPECT_EQ(out.worksheet, c.worksheet);
    }

    struct DialogContext final : zeltest::EngineTestContext {
        std::optional<ExportFileChoice> AskExportFile(const CString& title, const CString& defaultExtension,
                                                      const CString& baseName, const CString& filter,
                                                      int shownFilter) override {
            asked = title.ToUtf8() + "|" + defaultExtension.ToUtf8() + "|" + filter.ToUtf8() + "|" +
                    std::to_string(shownFilter);
            (void)baseName;
            return answer;
        }
        std::string asked;
        ExportFileChoice answer;
    } dialog;
    std::unique_ptr<ReportRun> run = MakeRun();
    dialog.answer = {CString::FromUtf8(scratch / "data.csv"), static_cast<int>(TextExportFilter::Csv)};
    ExportText exporter(*run, CString("Data"), dialog);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(dialog.asked, "Save data file|txt|All Files(*.*)|*.*|Text Files(*.txt)|*.txt|Excel "
                            "Files(*.xlsx)|*.xlsx|CSV Files(*.csv)|*.csv|||1");
    EXPECT_EQ(dialog.exportFilePath.ToUtf8(), scratch / "data.csv");
    EXPECT_EQ(ReadTextFile(scratch / "data.csv").substr(0, 30), "\xEF\xBB\xBFNAME,태어난 날,AMOUNT\r\n");

    dialog.answer = {CString(), 1};
    ExportText cancelled(*run, CString("Text"), dialog);
    EXPECT_FALSE(cancelled.Run(error));
    EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
}

TEST_F(TextExportTest, PagesAsTabSeparatedUtf16Lines) {
    std::unique_ptr<ReportRun> run = MakeRun();
    context.exportFileName = CString::FromUtf8(scratch / "pages.csv");
    ExportText exporter(*run, CString("Text"), context);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    // The ".txt" of the text option is added, and the file is TAB-separated.
    EXPECT_EQ(context.exportFilePath.ToUtf8(), scratch / "pages.csv.txt");
    struct stat st {};
    EXPECT_NE(::stat((scratch / "pages.csv").c_str(), &st), 0);
    const std::string text = FromUtf16File(ReadTextFile(scratch / "pages.csv.txt"));
    EXPECT_NE(text.find("\r\nplain\t1.5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"a\tb\"\t2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("김철수, 님\t5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X1"), std::string::npos) << text;

    // Through a confined target the added extension names a file in the
    // folder that was checked, even when that folder was moved and a link
    // put in its place.
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    CString reason;
    ASSERT_TRUE(zeltest::ConfineThenSwapFolder(context, root, "list.csv", reason)) << reason.ToUtf8();
    for (const char* option : {"Text", "Data"}) {
        SCOPED_TRACE(option);
        ExportText confined(*run, CString(option), context);
        ASSERT_TRUE(confined.Run(error)) << error.ToUtf8();
        EXPECT_EQ(context.exportFilePath.ToUtf8(), root + "/allowed/sub/list.csv.txt");
        EXPECT_TRUE(std::filesystem::is_empty(root + "/outside"));
        const std::string written = ReadTextFile(root + "/allowed/moved/list.csv.txt");
        EXPECT_EQ(written.substr(0, 2), std::string(option) == "Text" ? "\xFF\xFE" : "\xEF\xBB");
    }
}

// The service refuses what it cannot write before running anything, and a
// file it cannot write leaves the earlier one in place.
TEST_F(TextExportTest, RefusalsAndFailuresKeepTheEarlierFile) {
    EngineExportService service;
    std::unique_ptr<IReportForm> form = GetEngineLibraryServices().model->CreateReportForm();
    const std::string earlier = scratch / "earlier.txt";
    WriteTextFile(earlier, "earlier");
    struct Case {
        const char* option;
        std::string file;
        bool dialog;
        const char* error;
    };
    const Case cases[] = {
        {"Data", earlier, true, "The export dialog needs the control's window."},
        {"Text", "", false, "No export file name is set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        context.exportFileName = CString::FromUtf8(c.file);
        CString error;
        EXPECT_FALSE(service.Export(context, form.get(), CString(c.option), c.dialog, error));
        EXPECT_EQ(error.ToUtf8(), c.error);
    }
    EXPECT_EQ(ReadTextFile(earlier), "earlier");

    // A folder the user may not write to: neither export replaces the file.
    const std::string locked = scratch / "locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
    zeltest::GiveToUnprivileged(locked);
    WriteTextFile(locked + "/out.txt", "earlier");
    zeltest::GiveToUnprivileged(locked + "/out.txt");
    ::chmod(locked.c_str(), 0500);
    std::unique_ptr<ReportRun> run = MakeRun();
    context.exportFileName = CString::FromUtf8(locked + "/out.txt");
    for (const char* option : {"Data", "Text"}) {
        SCOPED_TRACE(option);
        const int rc = zeltest::RunInChild(
            [&] {
                ExportText exporter(*run, CString(option), context);
                CString error;
                return !exporter.Run(error) && error.Find(CString("out.txt")) >= 0 ? 0 : 1;
            },
            true);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ReadTextFile(locked + "/out.txt"), "earlier");
    }
    ::chmod(locked.c_str(), 0700);
}

} // namespace
