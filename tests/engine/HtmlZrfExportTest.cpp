// The page-document exports of the grouped sales report (four pages, an
// argument, a meta data set): the HTML file passes tidy and a real browser
// shows the pages' text and draws them; file names and compression follow
// the export parameter exactly; the ZRF file reads back with the same pages
// and validates against the ZRF schema, carrying the reference values;
// group starts become master pages; a document built for the preview tells
// the searchable preview of its pages.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestContext.h"
#include "LayoutTestSupport.h"
#include "document/ZelDocument.h"
#include "document/ZelTextItem.h"
#include "engine/ExportHtml.h"
#include "engine/ExportManager.h"
#include "engine/ExportPDF.h"
#include "engine/ExportZrf.h"
#include "engine/ReportRun.h"
#include "platform/CxImage.h"
#include "platform/PathConfinement.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"

namespace {

using zeltest::LayoutRun;
using zeltest::ScratchFolder;

// The grouped sales report with a second argument and a meta data set
// whose column is named in lower case.
std::string SalesWithReferences() {
    std::string text = zeltest::ReadLayoutFile("grouped_sales.xml");
    const std::string arg = "<ArgInfo name=\"YEAR\"/>";
    text.replace(text.find(arg), arg.size(), arg + "<ArgInfo name=\"dept\"/>");
    const std::string sqlEnd = "</SQLInfo>";
    text.replace(text.find(sqlEnd), sqlEnd.size(),
                 sqlEnd + R"(<MetaInfo id="q1" type="db"><Sql>SELECT amount FROM totals</Sql>)"
                          R"(<ColumnInfo index="1" name="amount" type="NUMBER"/></MetaInfo>)");
    return text;
}

std::string ReadFile(const std::string& path) {
    return zeltest::ReadTextFile(path);
}

// The text of markup with its tags taken out and every run of blanks one
// space, so that texts split by the writer's or the browser's line breaks
// compare alike.
std::string VisibleText(const std::string& markup) {
    std::string out;
    bool inTag = false;
    for (char c : markup) {
        if (c == '<')
            inTag = true;
        else if (c == '>') {
            inTag = false;
            c = ' ';
        }
        if (inTag)
            continue;
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// Every non-empty text of the document's pages first .. last.
std::vector<std::string> PageTexts(const ZelDocument& document, int first, int last) {
    std::vector<std::string> texts;
    for (int n = first; n <= last; ++n)
        for (const auto& item : document.GetRoot()->GetPage(n)->items)
            if (const auto* text = dynamic_cast<const ZelTextItem*>(item.get());
                text && !text->text.IsEmpty())
                texts.push_back(text->text.ToUtf8());
    return texts;
}

// The zlib stream of the file inflated by python3 into `out`; false when it
// is not one.
bool InflateWithPython(const std::string& in, const std::string& out) {
    const zeltest::ProcessResult r =
        zeltest::RunProgram({"python3", "-c",
                             "import sys, zlib\n"
                             "open(sys.argv[2], 'wb').write(zlib.decompress(open(sys.argv[1], 'rb').read()))",
                             in, out});
    return r.status == 0;
}

class HtmlZrfExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded.status.Ok()) << loaded.status.message.ToUtf8();
        loaded.AddCsvDataset("SALES", "grouped_sales.csv");
        loaded.AddCsvText("q1", "AMOUNT\n1250\n777\n");
        loaded.SetArgument("YEAR", "2024");
        loaded.SetArgument("dept", "A01");
    }
    std::unique_ptr<ReportRun> MakeRun() { return zeltest::MakeCountedRun(loaded); }
    // The report built as a document in memory (no file).
    std::unique_ptr<ZelDocument> BuildDocument(ReportRun& run, int offset = 0) {
        ExportZrf exporter(run, context);
        CString error;
        std::unique_ptr<ZelDocument> document = exporter.MakeDocument(offset, error);
        EXPECT_TRUE(document) << error.ToUtf8();
        return document;
    }
    // The HTML export of a fresh run to the name; true when it wrote.
    bool ExportHtmlTo(const std::string& name, const char* option = "Html") {
        run = MakeRun();
        context.exportFileName = CString::FromUtf8(name);
        ExportHtml exporter(*run, CString(option), context);
        CString error;
        const bool written = exporter.Run(error);
        EXPECT_TRUE(written) << error.ToUtf8();
        return written;
    }

    LayoutRun loaded{SalesWithReferences()};
    zeltest::EngineTestContext context;
    std::unique_ptr<ReportRun> run;
    ScratchFolder folder;
};

// Which of the page numbers "Page 1" .. "Page 4" the HTML shows.
std::string PagesWritten(const std::string& html) {
    std::string pages;
    const std::string text = VisibleText(html);
    for (const char* page : {"Page 1", "Page 2", "Page 3", "Page 4"})
        if (text.find(page) != std::string::npos)
            pages += std::string(pages.empty() ? "" : ",") + page;
    return pages;
}

TEST_F(HtmlZrfExportTest, HtmlPassesTidyAndABrowserShowsAndDrawsThePages) {
    const std::string path = folder / "sales.html";
    ASSERT_TRUE(ExportHtmlTo(path));
    EXPECT_EQ(context.exportFilePath.ToUtf8(), path);
    const std::string html = ReadFile(path);

    std::unique_ptr<ReportRun> reference = MakeRun();
    const std::unique_ptr<ZelDocument> document = BuildDocument(*reference);
    ASSERT_EQ(document->GetPageCount(), 4);
    const std::vector<std::string> texts = PageTexts(*document, 1, 4);
    ASSERT_GT(texts.size(), 20u);
    const std::string written = VisibleText(html);
    for (const std::string& text : texts)
        EXPECT_NE(written.find(text), std::string::npos) << text;
    EXPECT_NE(written.find("Page 4"), std::string::npos);

    ZEL_REQUIRE_PROGRAM("tidy");
    const zeltest::ProcessResult tidy = zeltest::RunProgram({"tidy", "-q", "-e", path});
    // 0: clean, 1: warnings only, 2: errors.
    EXPECT_LT(tidy.status, 2) << tidy.errors;
    EXPECT_EQ(tidy.errors.find("Error:"), std::string::npos) << tidy.errors;

    // A real browser: the text it lays out, and a picture of the first
    // page that is not blank where the page header stands.
    ZEL_REQUIRE_PROGRAM("chromium");
    const std::string profile = folder / "chromium-profile";
    const std::vector<std::string> browser = {"timeout",
                                              "90",
                                              "chromium",
                                              "--headless",
                                              "--no-sandbox",
                                              "--disable-gpu",
                                              "--user-data-dir=" + profile};
    std::vector<std::string> dump = browser;
    dump.insert(dump.end(), {"--dump-dom", "file://" + path});
    const zeltest::ProcessResult dom = zeltest::RunProgram(dump);
    ASSERT_EQ(dom.status, 0) << dom.errors;
    const std::string shown = VisibleText(dom.output);
    for (const std::string& text : texts)
        EXPECT_NE(shown.find(text), std::string::npos) << text;

    const std::string png = folder / "sales.png";
    std::vector<std::string> shot = browser;
    shot.insert(shot.end(), {"--screenshot=" + png, "--window-size=900,1200", "file://" + path});
    const zeltest::ProcessResult drawn = zeltest::RunProgram(shot);
    ASSERT_EQ(drawn.status, 0) << drawn.errors;
    CxImage picture;
    ASSERT_TRUE(picture.Load(CString::FromUtf8(png)));
    ASSERT_EQ(picture.GetWidth(), 900u);
    long dark = 0, darkAtTop = 0;
    for (long y = 0; y < static_cast<long>(picture.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(picture.GetWidth()); ++x) {
            const RGBQUAD c = picture.GetPixelColor(x, y, false);
            if (c.rgbRed + c.rgbGreen + c.rgbBlue < 384) {
                ++dark;
                // The header line stands in the first 40 points (about 60 pixels).
                darkAtTop += y < 80 ? 1 : 0;
            }
        }
    const long all = static_cast<long>(picture.GetWidth()) * picture.GetHeight();
    EXPECT_GT(darkAtTop, 50);
    EXPECT_GT(dark, all / 1000);
    EXPECT_LT(dark, all / 4);
}

TEST_F(HtmlZrfExportTest, HtmlNamesAndCompression) {
    const struct {
        const char* name;
        const char* written;
    } names[] = {{"a.HTM", "a.HTM"}, {"b.Html", "b.Html"}, {"c.txt", "c.txt.html"}, {"d", "d.html"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        ASSERT_TRUE(ExportHtmlTo(folder / n.name));
        EXPECT_EQ(context.exportFilePath.ToUtf8(), folder / n.written);
        EXPECT_TRUE(std::filesystem::exists(folder / n.written));
    }

    // Only the exact parameter value compresses.
    context.settings.imageCompressionType = CString("gzip");
    ASSERT_TRUE(ExportHtmlTo(folder / "plain.html"));
    EXPECT_NE(ReadFile(folder / "plain.html").find("Sales by region"), std::string::npos);

    context.settings.imageCompressionType = CString("GZIP");
    ASSERT_TRUE(ExportHtmlTo(folder / "packed.html"));
    const std::string packed = ReadFile(folder / "packed.html");
    EXPECT_EQ(packed.find("Sales by region"), std::string::npos);
    ZEL_REQUIRE_PROGRAM("python3");
    ASSERT_TRUE(InflateWithPython(folder / "packed.html", folder / "inflated.html"));
    EXPECT_EQ(ReadFile(folder / "inflated.html"), ReadFile(folder / "plain.html"));
}

TEST_F(HtmlZrfExportTest, HtmlWithoutPagingStretchesTheRootsChildren) {
    ASSERT_TRUE(ExportHtmlTo(folder / "paged.html", "Html"));
    const CDCBand* main = run->GetForm().GetRootComponent()->FindBand(CString("MP"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetComponentCount(), 1);
    EXPECT_EQ(main->GetComponent(0)->GetRHeight(), 300);

    ASSERT_TRUE(ExportHtmlTo(folder / "unpaged.html", "html_no"));
    main = run->GetForm().GetRootComponent()->FindBand(CString("MP"));
    EXPECT_EQ(main->GetComponent(0)->GetRHeight(), ExportHtml::kUnpagedHeight);
    // Paged, North's rows go on over a page; unpaged, only the regions'
    // own page breaks remain: three pages, one a region.
    EXPECT_EQ(PagesWritten(ReadFile(folder / "paged.html")), "Page 1,Page 2,Page 3,Page 4");
    const std::string text = VisibleText(ReadFile(folder / "unpaged.html"));
    EXPECT_EQ(PagesWritten(ReadFile(folder / "unpaged.html")), "Page 1,Page 2,Page 3");
    const size_t north = text.find("North");
    ASSERT_NE(north, std::string::npos);
    EXPECT_LT(text.find("Total", north), text.find("Page 2", north));
}

TEST_F(HtmlZrfExportTest, HtmlOfARangeOfTheReport) {
    run = MakeRun();
    context.exportFileName = CString::FromUtf8(folder / "range.html");
    ExportHtml exporter(context, *run, 2, 3, GeometryOfForm(run->GetForm(), 1.0), 1.0, CString("Html"));
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    // The document holds the range's pages only, from its own first page on.
    EXPECT_EQ(PagesWritten(ReadFile(folder / "range.html")), "Page 2,Page 3");
}

TEST_F(HtmlZrfExportTest, HtmlOfAShownDocumentWritesItsPagesAsTheyAre) {
    std::unique_ptr<ReportRun> reference = MakeRun();
    std::unique_ptr<ZelDocument> shown = BuildDocument(*reference);
    ASSERT_TRUE(shown);
    shown->SetRefValue(CString("[A]dept"), CString("shown"));
    run = MakeRun();
    context.exportFileName = CString::FromUtf8(folder / "shown.html");
    ExportHtml exporter(context, *run, 2, 3, GeometryOfForm(run->GetForm(), 1.0), 1.0, CString("Html"));
    exporter.SetPageDocument(shown.get());
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(PagesWritten(ReadFile(folder / "shown.html")), "Page 2,Page 3");
    EXPECT_EQ(shown->GetRefValue(CString("[A]dept")).ToUtf8(), "shown");
}

TEST_F(HtmlZrfExportTest, ZrfReadsBackValidatesAndCarriesTheReferenceValues) {
    CMapStringToString common;
    common[CString("company")] = CString("Zel Trading");
    context.commonValues = &common;
    context.settings.progress = false;
    run = MakeRun();
    const std::string path = folder / "sales";
    context.exportFileName = CString::FromUtf8(path);
    ExportZrf exporter(*run, context);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(context.exportFilePath.ToUtf8(), path + ".zrf");
    // Without "progress" the window is neither shown nor hidden.
    EXPECT_EQ(context.progressShown, 0);
    EXPECT_EQ(context.progressHidden, 0);

    ZelDocument loadedDocument(CString::FromUtf8(path + ".zrf"));
    ASSERT_TRUE(loadedDocument.LoadZrfFile());
    std::unique_ptr<ReportRun> reference = MakeRun();
    const std::unique_ptr<ZelDocument> built = BuildDocument(*reference);
    ASSERT_EQ(loadedDocument.GetPageCount(), 4);
    EXPECT_EQ(PageTexts(loadedDocument, 1, 4), PageTexts(*built, 1, 4));
    // The page header and tail heights, and the exact page size.
    EXPECT_EQ(loadedDocument.GetMarginHeader(), 40);
    EXPECT_EQ(loadedDocument.GetMarginFooter(), 40);
    EXPECT_DOUBLE_EQ(loadedDocument.GetDWidth(), GeometryOfForm(run->GetForm(), 1.0).pageWidth);

    const struct {
        const char* key;
        const char* value;
    } references[] = {
        {"[A]dept", "A01"}, {"[A]YEAR", "2024"}, {"[META]q1#AMOUNT", "1250"}, {"[CT]company", "Zel Trading"}};
    for (const auto& r : references)
        EXPECT_EQ(loadedDocument.GetRefValue(CString(r.key)).ToUtf8(), r.value) << r.key;

    ZEL_REQUIRE_PROGRAM("python3");
    ZEL_REQUIRE_PROGRAM("xmllint");
    const std::string xml = folder / "sales.xml";
    ASSERT_TRUE(InflateWithPython(path + ".zrf", xml));
    const zeltest::ProcessResult valid = zeltest::RunProgram(
        {"xmllint", "--noout", "--relaxng", std::string(ZEL_TEST_DATA_DIR) + "/document/zrf.rng", xml});
    EXPECT_EQ(valid.status, 0) << valid.errors;
}

// Through a confined target the ZRF file goes into the folder that was
// checked, even when that folder was moved and a link put in its place.
TEST_F(HtmlZrfExportTest, ZrfThroughAConfinedTargetStaysInTheCheckedFolder) {
    const std::string root = std::filesystem::canonical(folder.Path()).string();
    CString reason;
    ASSERT_TRUE(zeltest::ConfineThenSwapFolder(context, root, "report", reason)) << reason.ToUtf8();
    run = MakeRun();
    ExportZrf exporter(*run, context);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    EXPECT_EQ(context.exportFilePath.ToUtf8(), root + "/allowed/sub/report.zrf");
    EXPECT_TRUE(std::filesystem::is_empty(root + "/outside"));
    ZelDocument written(CString::FromUtf8(root + "/allowed/moved/report.zrf"));
    ASSERT_TRUE(written.LoadZrfFile());
    EXPECT_EQ(written.GetPageCount(), 4);
}

// The pages go to the file as they are recorded; the file still holds the
// text the whole document saves, its XML (inflated by python's zlib) counts
// and numbers every page, and our reader opens as many pages as the PDF
// export of the same report has.
TEST_F(HtmlZrfExportTest, ZrfWrittenPageByPageHoldsTheWholeDocumentsText) {
    context.settings.progress = false;
    run = MakeRun();
    const std::string path = folder / "paged.zrf";
    context.exportFileName = CString::FromUtf8(path);
    ExportZrf exporter(*run, context);
    CString error;
    ASSERT_TRUE(exporter.Run(error)) << error.ToUtf8();
    const std::string written = ReadFile(path);

    std::unique_ptr<ReportRun> reference = MakeRun();
    const std::unique_ptr<ZelDocument> whole = BuildDocument(*reference);
    const std::vector<uint8_t> packed = whole->PackZrf();
    const auto inflated = [](const uint8_t* bytes, size_t size) {
        int length = 0;
        const std::vector<uint8_t> text = InflateBuffer(bytes, static_cast<int>(size), length);
        return std::string(text.begin(), text.begin() + length);
    };
    const std::string text = inflated(reinterpret_cast<const uint8_t*>(written.data()), written.size());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text, inflated(packed.data(), packed.size()));

    ZEL_REQUIRE_PROGRAM("python3");
    const zeltest::ProcessResult pages = zeltest::RunProgram(
        {"python3", "-c",
         "import sys, zlib, xml.etree.ElementTree as ET\n"
         "doc = ET.fromstring(zlib.decompress(open(sys.argv[1], 'rb').read()))\n"
         "print(doc.get('pagecount'), ','.join(p.get('pagenum') for p in doc.findall('Page')),\n"
         "      len(doc.findall('Fontobj')) > 0, sum(len(p.findall('Item')) for p in doc.findall('Page')) > "
         "0)",
         path});
    ASSERT_EQ(pages.status, 0) << pages.errors;
    EXPECT_EQ(pages.output, "4 1,2,3,4 True True\n");

    ZelDocument opened{CString::FromUtf8(path)};
    ASSERT_TRUE(opened.LoadZrfFile());
    ZEL_REQUIRE_CHECKER(zeltest::MissingProgram("pdfinfo"));
    const std::string pdf = folder / "paged.pdf";
    std::unique_ptr<ReportRun> pdfRun = MakeRun();
    context.exportFileName = CString::FromUtf8(pdf);
    ExportPDF pdfExporter(*pdfRun, context);
    ASSERT_TRUE(pdfExporter.Run(error)) << error.ToUtf8();
    const std::string info = zeltest::RunProgram({"pdfinfo", pdf}).output;
    EXPECT_NE(info.find("Pages:           " + std::to_string(opened.GetPageCount()) + "\n"),
              std::string::npos)
        << info;
}

// An export that fails leaves the path as it was: no file where there was
// none, the earlier file where there was one, and no work file beside it.
TEST_F(HtmlZrfExportTest, AFailedZrfExportLeavesNoFileBehind) {
    context.settings.progress = false;
    CString error;
    run = MakeRun();
    context.exportFileName = CString::FromUtf8(folder / "missing/report.zrf");
    ExportZrf unwritable(*run, context);
    EXPECT_FALSE(unwritable.Run(error));
    EXPECT_NE(error.Find(u"could not be written"), -1) << error.ToUtf8();
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // Stopped at its third page, after two were spooled.
    const std::string path = folder / "stopped.zrf";
    zeltest::WriteTextFile(path, "earlier");
    context.exportFileName = CString::FromUtf8(path);
    context.cancelAtCheck = 3;
    run = MakeRun();
    ExportZrf stopped(*run, context);
    EXPECT_FALSE(stopped.Run(error));
    EXPECT_EQ(error.ToUtf8(), "The export was stopped.");
    EXPECT_EQ(ReadFile(path), "earlier");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(context.exportFilePath.IsEmpty());
}

TEST_F(HtmlZrfExportTest, GroupStartsBecomeMasterPages) {
    context.settings.sheetPerMasterPage = true;
    run = MakeRun();
    CReportForm& form = run->GetForm();
    form.m_groupStartPages->RemoveAll();
    form.m_groupStartPages->Add(1);
    form.m_groupStartPages->Add(3);
    form.m_groupKeys->RemoveAll();
    form.m_groupKeys->Add(CString("'Region ' + 'one'"));
    form.m_groupKeys->Add(CString("'Region ' + 'two'"));
    const std::unique_ptr<ZelDocument> document = BuildDocument(*run);
    ASSERT_EQ(document->GetPageCount(), 4);
    const int flags[] = {1, 0, 1, 0};
    const char* titles[] = {"Region one", "", "Region two", ""};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(document->GetPageMasterFlag(n), flags[n - 1]) << n;
        EXPECT_EQ(document->GetPageMasterTitle(n).ToUtf8(), titles[n - 1]) << n;
    }

    // A range that starts inside the first group still marks the second.
    run = MakeRun();
    run->GetForm().m_groupStartPages->RemoveAll();
    run->GetForm().m_groupStartPages->Add(1);
    run->GetForm().m_groupStartPages->Add(3);
    run->GetForm().m_groupKeys->RemoveAll();
    run->GetForm().m_groupKeys->Add(CString("'one'"));
    run->GetForm().m_groupKeys->Add(CString("'two'"));
    ExportZrf ranged(context, *run, 2, 4, GeometryOfForm(run->GetForm(), 1.0), 1.0, CString("Zrf"));
    CString error;
    const std::unique_ptr<ZelDocument> part = ranged.MakeDocument(0, error);
    ASSERT_TRUE(part) << error.ToUtf8();
    ASSERT_EQ(part->GetPageCount(), 3);
    EXPECT_EQ(part->GetPageMasterFlag(1), 0);
    EXPECT_EQ(part->GetPageMasterFlag(2), 1);
    EXPECT_EQ(part->GetPageMasterTitle(2).ToUtf8(), "two");
}

TEST_F(HtmlZrfExportTest, ADocumentForTheSearchablePreviewTellsItOfEachPage) {
    context.settings.previewIsSearchable = true;
    run = MakeRun();
    const std::unique_ptr<ZelDocument> first = BuildDocument(*run);
    ASSERT_EQ(context.searchDocuments, std::vector<ZelDocument*>{first.get()});
    const std::vector<std::pair<int, int>> fromStart = {{1, 1}, {1, 2}, {2, 2}, {1, 3},
                                                        {2, 3}, {1, 4}, {2, 4}};
    EXPECT_EQ(context.searchMessages, fromStart);

    context.searchDocuments.clear();
    context.searchMessages.clear();
    run = MakeRun();
    const std::unique_ptr<ZelDocument> later = BuildDocument(*run, 10);
    EXPECT_TRUE(context.searchDocuments.empty());
    const std::vector<std::pair<int, int>> offset = {{1, 11}, {2, 11}, {1, 12}, {2, 12},
                                                     {1, 13}, {2, 13}, {1, 14}, {2, 14}};
    EXPECT_EQ(context.searchMessages, offset);

    // Not searchable: the progress caption counts the pages instead.
    context.settings.previewIsSearchable = false;
    context.searchMessages.clear();
    run = MakeRun();
    BuildDocument(*run, 10);
    EXPECT_TRUE(context.searchMessages.empty());
    ASSERT_EQ(context.progressTexts.size(), 4u);
    EXPECT_EQ(context.progressTexts[0], "Generating Report : Page 11");
}

TEST_F(HtmlZrfExportTest, TheManagerRunsBothFormatsAndBuildsDocuments) {
    ExportManager manager(context);
    manager.AdoptRun(MakeRun());
    const struct {
        const char* option;
        const char* file;
    } options[] = {{"HTML", "m.html"}, {"html_no", "n.html"}, {"ZRF", "m.zrf"}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.option);
        context.exportFileName = CString::FromUtf8(folder / o.file);
        CString error;
        EXPECT_TRUE(manager.ExportRun(CString(o.option), 1, 4, false, error)) << error.ToUtf8();
        EXPECT_EQ(context.exportFilePath.ToUtf8(), folder / o.file);
    }

    // A document for the preview: every page.
    ExportManager builder(context);
    builder.AdoptRun(MakeRun());
    CString error;
    const std::unique_ptr<ZelDocument> document = builder.MakeZrfDocumentOfRun(error);
    ASSERT_TRUE(document) << error.ToUtf8();
    EXPECT_EQ(document->GetPageCount(), 4);
    EXPECT_EQ(document->GetRefValue(CString("[A]dept")).ToUtf8(), "A01");
}

} // namespace
