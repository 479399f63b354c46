// A report generated from the page's HTML table, driven by dispatch name as
// a page drives it: parameters, the template, RetrieveBind, then the text
// and PDF exports, checked against the table as python3's html.parser reads
// it and against pdftotext.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "ControlTestSupport.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/Notifier.h"
#include "repository/CDCBand.h"
#include "repository/component/CBaseComponent.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace zeltest;

namespace {

// Unlike a finished report this one has no query and no sqlid on its component, and both bands are
// empty. Whatever an export shows must have been built at run time.
const char* const kGeneratedTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Template"/>
  <PageInfo pagesize="A4" orientation="Portrait" dwidth="595.3" dheight="841.9"/>
  <ArgInfo name="REGION"/>
  <BC type="BC" id="ROOT">
    <Band id="MP" title="Main" top="0" height="700">
      <Comp type="MDC" id="COMP1" rx="20" ry="20" rwidth="500" rheight="600" ly="0">
        <Band id="DH" title="Data header" top="0" height="20"/>
        <Band id="DA" title="Data" top="20" height="20" iteration="true"/>
      </Comp>
    </Band>
  </BC>
</ZelReport>
)";

// One header row and three body rows, with no value used twice, so that finding a text in an
// export points to exactly one cell.
const char* const kGeneratedTable = R"(<table class="grid">
<thead><tr><th>Region</th><th>Product</th><th>Amount</th></tr></thead>
<tbody>
<tr><td>North</td><td>Apples</td><td>120</td></tr>
<tr><td>South</td><td>Pears</td><td>75</td></tr>
<tr><td>East</td><td>Plums</td><td>310</td></tr>
</tbody></table>)";

// The rows of the table's cells as python3's html.parser reads them, one
// line each, cells joined by "|".
std::string PythonRows(const std::string& html) {
    // A second, independent reading of the HTML, so that the expected rows don't come from the
    // parser under test. The cell is None outside td and th, which drops the white space between
    // tags; inside, text is appended, since the parser may deliver it in pieces.
    const std::string script = R"(import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = []; self.cell = None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
    def handle_endtag(self, tag):
        if tag in ('td', 'th') and self.cell is not None:
            self.rows[-1].append(self.cell.strip()); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P(); p.feed(sys.stdin.read())
for r in p.rows: print('|'.join(r))
)";
    // The folder has to live until the command has run, which it does as a local of this function.
    // Passing files also spares the shell any quoting of the HTML.
    ScratchFolder folder;
    WriteTextFile(folder.File("in.html"), html);
    WriteTextFile(folder.File("rows.py"), script);
    return RunCommand("python3 " + folder.File("rows.py") + " < " + folder.File("in.html"));
}

// The text of a UTF-16LE file, without its byte-order mark and carriage returns.
std::string Utf16File(const std::string& path) {
    const std::string bytes = ReadTextFile(path);
    std::u16string units;
    // Joins two bytes at a time, the low one first: FF FE becomes 0xFEFF, the mark dropped below.
    // The casts to unsigned char keep bytes from 0x80 up from being extended as negative numbers,
    // and the bound i + 1 ignores a single byte left at the end.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    if (!units.empty() && units[0] == 0xFEFF)
        units.erase(0, 1);
    std::string text = CString(units).ToUtf8();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Runs the real engine inside a scratch folder that serves as configuration, source of input files
// and export target at once.
class ControlRuntimeHtmlTest : public testing::Test {
protected:
    void SetUp() override {
        // Exports may write into the scratch folder only.
        root = std::filesystem::canonical(scratch.Path()).string();
        // Set before the control is created, so that it finds this configuration and not the one
        // of the user who runs the tests.
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        std::filesystem::create_directories(root + "/cfg/ZelViewer");
        const std::string allowed = root + "/cfg/ZelViewer/allowed-folders.conf";
        // The list has one line, the scratch folder itself. The mode set next leaves the file
        // readable and writable for its owner alone.
        WriteTextFile(allowed, root + "\n");
        ::chmod(allowed.c_str(), 0600);
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetEngineLibraryServices()));
        ASSERT_TRUE(ctrl->OnCreate());
        std::unique_ptr<IReportForm> form = GetEngineLibraryServices().model->CreateReportForm();
        ControlEngineContext context(ctrl->EngineParts());
        CString error;
        ASSERT_TRUE(GetEngineLibraryServices().model->LoadReportDefinition(
            context, *form, CString(kGeneratedTemplate), error))
            << error.ToUtf8();
        ctrl->SetReportForm(std::move(form));
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }
    void Set(const char* name, const std::string& value) {
        Call(ctrl, "SetVariable", {Variant(name), Variant(CString::FromUtf8(value))});
    }
    // The target goes in through the exportFileName property, which has to be set before
    // ExportFile runs. The outcome is not checked here: callers look at the message sink or read
    // the file whose path comes back.
    std::string Export(const char* type, const std::string& file) {
        const std::string target = root + "/" + file;
        Put(ctrl, "exportFileName", Variant(CString::FromUtf8(target)));
        Call(ctrl, "ExportFile", {Variant(type)});
        return target;
    }
    CBaseComponent& Component() {
        CReportForm& form = EngineReportForm::FromInterface(ctrl->GetReportForm())->GetForm();
        CBaseComponent* r = form.GetRootComponent();
        return dynamic_cast<CBaseComponent&>(*r->GetBandComponent(r->FindBandIndex(CString("MP")), 0));
    }

    ScratchFolder scratch;
    // Members are destroyed in reverse order, so the environment setting that refers to this
    // folder ends before the folder itself does.
    std::string root;
    std::unique_ptr<ScopedEnv> config;
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlRuntimeHtmlTest, AGeneratedReportExportsItsHeaderAndEveryRecord) {
    Set("IsRuntimeHtml", "true");
    Set("HtmlCode", kGeneratedTable);
    ASSERT_TRUE(Call(ctrl, "RetrieveBind").Bool());
    // The text after << is evaluated only when the assertion fails, that is, when there is a first
    // message to show. Reading element 0 of an empty list can't happen here.
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();

    // Every line of the table, in table order, as its cells' texts.
    const std::string expected = PythonRows(kGeneratedTable);
    // Pins the expected rows first. If python3 could not run, its output would differ and the test
    // would stop here instead of comparing the export with nonsense.
    ASSERT_EQ(expected, "Region|Product|Amount\nNorth|Apples|120\nSouth|Pears|75\nEast|Plums|310\n");
    EXPECT_GE(Call(ctrl, "getTotalPage").I4(), 1);
    // The text export (UTF-16 with a byte-order mark): the same lines,
    // cells separated by tabs.
    std::string text = Utf16File(Export("Text", "r.txt"));
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    std::string rows = expected;
    std::replace(rows.begin(), rows.end(), '|', '\t');
    // Drops empty lines before the first text. The last line of the export has no line break,
    // hence the one added for the comparison.
    text.erase(0, text.find_first_not_of('\n'));
    EXPECT_EQ(text + "\n", rows);

    // Asked for only now, because the checks of the text export above get by without the program.
    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::string pdf = Export("PDF", "r.pdf");
    // The "-" at the end sends the text to standard output. Only the presence of single words is
    // checked, since the spacing and order of text taken from a PDF depend on the layout.
    const std::string shown = RunProgram({"pdftotext", "-layout", pdf, "-"}).output;
    for (const char* line : {"Region", "North", "Apples", "120", "Plums", "310"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
}

TEST_F(ControlRuntimeHtmlTest, ATableWithoutHeadBuildsNothingAndTheRetrieveGoesOn) {
    Set("IsRuntimeHtml", "true");
    Set("HtmlCode", "<table><tr><td>x</td></tr></table>");
    // The result is left unchecked on purpose; what counts is the message and that neither band
    // received a component.
    Call(ctrl, "RetrieveBind");
    ASSERT_FALSE(sink.Texts().empty());
    // The message is compared word for word, so a new wording in the builder has to be followed
    // here.
    EXPECT_EQ(sink.Texts()[0], CString(u"theade가 존해해야 합니다."));
    EXPECT_EQ(Component().FindBand(CString("DH"))->GetComponentCount(), 0);
    EXPECT_EQ(Component().FindBand(CString("DA"))->GetComponentCount(), 0);
}

TEST_F(ControlRuntimeHtmlTest, TheBuilderRunsOnlyWhenAskedAndReplacesItsDataSet) {
    Set("HtmlCode", kGeneratedTable);
    // HtmlCode alone must not start the builder, even though the table is complete and would be
    // usable.
    Call(ctrl, "RetrieveBind");
    EXPECT_EQ(Component().FindBand(CString("DH"))->GetComponentCount(), 0) << "IsRuntimeHtml is not set";

    // Fills the data set under the id the builder uses, SQL1, to see whether the new text replaces
    // the old one or is added to it.
    Call(ctrl, "SetDataset", {Variant("SQL1"), Variant("old^t^n")});
    Set("IsRuntimeHtml", "true");
    ASSERT_TRUE(Call(ctrl, "RetrieveBind").Bool());
    ASSERT_NE(ctrl->RunData().FindDatasetTexts(), nullptr);
    // Each cell ends with ^t and each row with ^n, the last ones included. The header row is not
    // among the data, and nothing is left of "old".
    EXPECT_EQ(ctrl->RunData().FindDatasetTexts()->at(CString("SQL1")).ToUtf8(),
              "North^tApples^t120^t^nSouth^tPears^t75^t^nEast^tPlums^t310^t^n");
}

// A grid layout and its data, as a Nexacro page hands them over.
std::string GridRecords(const std::vector<std::vector<std::string>>& records) {
    std::string text;
    for (const auto& record : records) {
        std::string line = "N";
        for (const std::string& field : record)
            line += "\x1F" + field;
        text += line + "\x1E";
    }
    return text;
}

TEST_F(ControlRuntimeHtmlTest, AGridLayoutReportExportsItsHeadAndEveryDataRecord) {
    // After the name and the column types, each record gives a cell's part of the grid, row,
    // column, spans, text and alignment; the widths and heights use the text field for a list. The
    // first summary cell spans two columns, so the next one starts at column 2.
    const std::string layout = GridRecords({
        {"dataset"},
        {"type:STRING", "row:INT", "col:INT", "rowspan:INT", "colspan:INT", "text:STRING", "align:STRING"},
        {"widths", "", "", "", "", "60,140,100"},
        {"heights", "", "", "", "", "20,20,20"},
        {"head", "0", "0", "1", "1", "Code", "center"},
        {"head", "0", "1", "1", "1", "City", "center"},
        {"head", "0", "2", "1", "1", "People", "right"},
        {"body", "0", "0", "1", "1", "\x03"},
        {"body", "0", "1", "1", "1", ""},
        {"body", "0", "2", "1", "1", "", "right"},
        {"summ", "0", "0", "1", "2", "Sum"},
        {"summ", "0", "2", "1", "1", "950"},
    });
    // Its three columns match the three of the layout. The layout's body cells contain none of
    // these values, so Seoul or 150 in an export can come only from here.
    const std::string data = GridRecords({{"dataset"},
                                          {"CODE:STRING", "CITY:STRING", "PEOPLE:STRING"},
                                          {"S1", "Seoul", "500"},
                                          {"B2", "Busan", "300"},
                                          {"I3", "Incheon", "150"}});
    // The client type selects this way of building; IsRuntimeHtml is never set in this test.
    Set("ClientType", "nexacro");
    Set("Nexacro.DesignData", layout);
    Set("Nexacro.DatasetInfos", data);
    ASSERT_TRUE(Call(ctrl, "RetrieveBind").Bool()) << (sink.Texts().empty() ? "" : sink.Texts()[0].ToUtf8());
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();

    std::string text = Utf16File(Export("Text", "g.txt"));
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    text.erase(0, text.find_first_not_of('\n'));
    // The head, every data record in order, then the summary row (whose
    // spanning cell the text export writes as one cell).
    const std::string records = "Code\tCity\tPeople\nS1\tSeoul\t500\nB2\tBusan\t300\nI3\tIncheon\t150\n";
    // Has to be an ASSERT: equality proves that the text is at least as long as records, without
    // which the substr below could throw.
    ASSERT_EQ(text.substr(0, records.size()), records) << text;
    const std::string summary = text.substr(records.size());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // summary begins with the spanning cell, followed directly by a tab.
    EXPECT_EQ(summary.rfind("Sum\t", 0), 0u) << summary;
    EXPECT_NE(summary.find("950"), std::string::npos) << summary;

    ZEL_REQUIRE_PROGRAM("pdftotext");
    const std::string shown = RunProgram({"pdftotext", "-layout", Export("PDF", "g.pdf"), "-"}).output;
    for (const char* cell : {"Code", "Seoul", "Incheon", "150", "Sum", "950"})
        EXPECT_NE(shown.find(cell), std::string::npos) << cell << " in\n" << shown;
}

TEST_F(ControlRuntimeHtmlTest, TheStyleSheetColoursShowInThePdf) {
    ZEL_REQUIRE_PROGRAM("pdftoppm");
    // The sheet lies where pages may read files.
    WriteTextFile(root + "/grid.css",
                  ".grid.td { background-color: #33CC66; border-bottom: 3px solid #FF0000; }\n");
    // The switch, the sheet and the table are all in place before RetrieveBind, which does the
    // building. The sheet is given as a path inside the one folder that is allowed.
    Set("IsRuntimeHtml", "true");
    Set("HtmlCSS", root + "/grid.css");
    Set("HtmlCode", kGeneratedTable);
    ASSERT_TRUE(Call(ctrl, "RetrieveBind").Bool());
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    const std::string pdf = Export("PDF", "styled.pdf");
    // At 72 dots per inch one pixel is one point, so an A4 page gives about 595 by 842 pixels.
    // Only the first page is rendered.
    ASSERT_EQ(RunProgram({"pdftoppm", "-png", "-r", "72", "-f", "1", "-l", "1", pdf, root + "/page"}).status,
              0);
    CxImage page;
    // pdftoppm pads the page number to the width of the last page's number, so this name holds
    // while the report has fewer than ten pages.
    ASSERT_TRUE(page.Load(CString::FromUtf8(root + "/page-1.png")));
    // The body cells' background fills three rows of cells; the header
    // cells (no rule) stay white; the bottom borders are red.
    long green = 0, red = 0;
    for (long y = 0; y < static_cast<long>(page.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(page.GetWidth()); ++x) {
            const RGBQUAD c = page.GetPixelColor(x, y, false);
            // The fill has to match #33CC66 exactly, while red is accepted within a range, so
            // border pixels slightly blended with their surroundings still count.
            if (c.rgbRed == 0x33 && c.rgbGreen == 0xCC && c.rgbBlue == 0x66)
                ++green;
            else if (c.rgbRed > 0xE0 && c.rgbGreen < 0x30 && c.rgbBlue < 0x30)
                ++red;
        }
    // The limits are lower bounds, well away from zero, so a stray pixel is not enough, yet a
    // small shift in the layout does not break the test.
    EXPECT_GT(green, 3000) << "three rows of green cells";
    EXPECT_GT(red, 300) << "red bottom borders under them";
}

TEST_F(ControlRuntimeHtmlTest, AnImageCellFromTheReportServerSizesTheDataRow) {
    ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    const std::string png = root + "/pic.png";
    // 400 by 300 pixels in one colour; only the proportions matter for the height expected below.
    ASSERT_TRUE(RasterDC(400, 300, RGB(200, 40, 40)).SavePng(CString::FromUtf8(png)));
    ASSERT_TRUE(
        server.Script("/zel/pic/a.png", "{\"headers\": [[\"Content-Type\", \"image/png\"]], \"body\": "
                                        "{\"file\": " +
                                            JsonQuote(png) + "}}"));
    // The base for the relative address in the table: pic/a.png becomes /zel/pic/a.png, the path
    // scripted above.
    Call(ctrl, "setFileURL", {Variant(CString::FromUtf8(server.Url("/zel/")))});
    Set("IsRuntimeHtml", "true");
    // Two columns of 250 fill the component's width of 500 exactly, so they need no scaling and
    // the picture column really is 250 wide.
    Set("HtmlCode", "<table><colgroup><col width=250><col width=250></colgroup><thead><tr><th>Name</th>"
                    "<th>Picture</th></tr></thead><tbody><tr><td>red</td><td><img src=\"pic/a.png\"></td>"
                    "</tr></tbody></table>");
    ASSERT_TRUE(Call(ctrl, "RetrieveBind").Bool());
    const CDCBand& data = *Component().FindBand(CString("DA"));
    ASSERT_EQ(data.GetComponentCount(), 1);
    // 300 high scaled to the column's 250 of 400.
    EXPECT_EQ(data.GetHeight(), 187);
    // The picture cell carries the complete address as its value, neither the img tag nor the
    // relative path from the page.
    EXPECT_EQ(ctrl->RunData().FindDatasetTexts()->at(CString("SQL1")).ToUtf8(),
              "red^t" + server.Url("/zel/pic/a.png") + "^t^n");
}

} // namespace
