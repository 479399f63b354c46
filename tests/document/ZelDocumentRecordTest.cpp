// A real report recorded into a page document: the grouped sales report of
// the layout tests, each page laid out by the engine onto a recorder of the
// document. The recorded text items are compared with the engine's own
// layout dump of the same run, and the document survives saving and
// reading back unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "document/DocumentTestSupport.h"
#include "document/ZelDocument.h"
#include "engine/LayoutTestSupport.h"
#include "engine/PageLoop.h"
#include "platform/Notifier.h"
#include "repository/component/CBaseComponent.h"
#include "support/ScratchFolder.h"

using namespace zeldoctest;

namespace {

// The report's pages recorded into a document at the path.
struct RecordedReport {
    explicit RecordedReport(const CString& path)
        : run(zeltest::LayoutRun::FromFile("grouped_sales.xml")),
          document(&measuring, path, 595, 842, 535, 782, 30, 30, CString("A4"), CString("Portrait"),
                   CString("ko")) {}

    // Counts the pages, then lays each out onto its own recorder.
    ::testing::AssertionResult Record() {
        if (!run.status.Ok())
            return ::testing::AssertionFailure() << run.status.message.ToUtf8();
        run.SetArgument("YEAR", "2024");
        run.AddCsvDataset("SALES", "grouped_sales.csv");
        // As the engine's runs do before counting.
        run.form.GetRootComponent()->ResolveMetaColumns(&run.form);
        const PageLoopResult counted = PaginateForm(run.form, measuring, PageLoopOptions());
        if (!counted.ok)
            return ::testing::AssertionFailure() << counted.error.ToUtf8();
        countedPages = counted.pages;
        PagePass pass(run.form, ExportMode::Screen(), 1.0);
        for (int guard = 0; !pass.IsDone() && guard < 100; ++guard) {
            document.AddPage();
            std::unique_ptr<ZelRecordingCDC> dc = document.CreatePageDC();
            CString error;
            if (!pass.LayoutNext(*dc, true, error))
                return ::testing::AssertionFailure() << error.ToUtf8();
        }
        return ::testing::AssertionSuccess();
    }

    CDC measuring;
    zeltest::LayoutRun run;
    int countedPages = 0;
    ZelDocument document;
};

// "page id x y width height text" of every text item, page by page.
std::vector<std::string> RecordedTextLines(const ZelDocument& document) {
    std::vector<std::string> lines;
    for (int n = 1; n <= document.GetPageCount(); ++n)
        for (const auto& item : document.GetRoot()->GetPage(n)->items) {
            const auto* text = dynamic_cast<const ZelTextItem*>(item.get());
            if (!text)
                continue;
            std::ostringstream line;
            line << n << ' ' << text->id.ToUtf8() << ' ' << text->x << ' ' << text->y << ' ' << text->width
                 << ' ' << text->height << " \"" << text->text.ToUtf8() << '"';
            lines.push_back(line.str());
        }
    return lines;
}

// The same of the engine's reviewed dump ("page band kind id x y w h text").
std::vector<std::string> DumpTextLines() {
    std::vector<std::string> lines;
    std::istringstream dump(zeltest::ReadLayoutFile("grouped_sales.dump"));
    std::string line;
    while (std::getline(dump, line)) {
        std::istringstream fields(line);
        std::string page, band, kind, id;
        fields >> page >> band >> kind >> id;
        std::string rest;
        std::getline(fields, rest);
        lines.push_back(page + ' ' + id + rest);
    }
    return lines;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ZelDocumentRecord, AReportRunIsRecordedItemByItemWithSharedResources) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
    RecordedReport report{CString()};
    ASSERT_TRUE(report.Record());
    const ZelDocument& document = report.document;
    EXPECT_EQ(document.GetPageCount(), report.countedPages);
    EXPECT_EQ(document.GetPageCount(), 4);
    EXPECT_EQ(RecordedTextLines(document), DumpTextLines());

    // One font and one border for every item; each page lists them once.
    const ZelDoc& root = *document.GetRoot();
    ASSERT_EQ(root.GetFonts().GetCount(), 1);
    EXPECT_EQ(root.FindFont(CString("0"))->GetName(), CString("Arial"));
    EXPECT_EQ(root.FindFont(CString("0"))->GetSize(), 10);
    EXPECT_EQ(root.GetBorders().GetCount(), 1);
    for (int n = 1; n <= 4; ++n) {
        const ZelPage& page = *root.GetPage(n);
        EXPECT_EQ(page.fontIds, std::vector<CString>{u"0"}) << n;
        EXPECT_EQ(page.borderIds, std::vector<CString>{u"0"}) << n;
        EXPECT_EQ(page.width, 595);
        EXPECT_EQ(page.pagenum, n);
        for (const CString& color : page.colorIds)
            EXPECT_NE(root.FindColor(color), nullptr);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(ZelDocumentRecord, SavingReadingAndSavingAgainGivesTheSameFile) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
    zeltest::ScratchFolder folder;
    const std::string path = folder / "grouped.zrf";
    {
        RecordedReport report{CString::FromUtf8(path)};
        ASSERT_TRUE(report.Record());
        report.document.SetRefValue(CString("[A]YEAR"), CString("2024"));
        report.document.SetDocumentName(CString("grouped"));
        ASSERT_TRUE(report.document.Save());
    }
    const std::string saved = ReadBytes(path);
    ASSERT_FALSE(saved.empty());

    ZelDocument loaded{CString::FromUtf8(path)};
    ASSERT_TRUE(loaded.LoadZrfFile());
    EXPECT_EQ(loaded.GetPageCount(), 4);
    EXPECT_EQ(loaded.GetWidth(), 595);
    EXPECT_EQ(loaded.GetInnerWidth(), 535);
    EXPECT_EQ(loaded.GetMarginTop(), 30);
    EXPECT_EQ(loaded.GetPaperName(), CString("A4"));
    EXPECT_EQ(loaded.GetRefValue(CString("[A]YEAR")), CString("2024"));
    EXPECT_EQ(RecordedTextLines(loaded), DumpTextLines());
    ASSERT_TRUE(loaded.SaveZrf());
    EXPECT_EQ(ReadBytes(path), saved);

    FindOptions request;
    request.text = CString("Total");
    request.wholeWord = 1;
    EXPECT_EQ(loaded.FindNextPage(request, 2), 3);
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace

namespace {

// Dark pixels of one picture with no dark pixel one step around them in the
// other: what a position rounded to the next pixel does not explain.
int UnmatchedInk(RasterDC& a, RasterDC& b) {
    auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; };
    const int width = a.GetSize().cx;
    const int height = a.GetSize().cy;
    int unmatched = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!dark(a.GetPixel(x, y)))
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height &&
                            dark(b.GetPixel(x + dx, y + dy));
            unmatched += found ? 0 : 1;
        }
    return unmatched;
}

} // namespace

TEST(ZelDocumentRecord, ARecordedPageDrawsAsTheReportDrewItAndGoesIntoHtml) {
    zeltest::ScratchFolder scratch;
    RecordedReport report(CString::FromUtf8(scratch.File("report.zrf")));
    ASSERT_TRUE(report.Record());
    RasterDC recorded(595, 842);
    ASSERT_TRUE(report.document.RenderPage(&recorded, 1.0, 1));
    // The report's own first page, laid out again and drawn directly.
    RasterDC direct(595, 842);
    PagePass pass(report.run.form, ExportMode::Screen(), 1.0);
    CString error;
    ASSERT_TRUE(pass.LayoutNext(direct, true, error)) << error.ToUtf8();
    // Item boxes are kept in whole page units, so text may sit a pixel
    // away; nothing else differs.
    EXPECT_LT(UnmatchedInk(recorded, direct), 20);
    EXPECT_LT(UnmatchedInk(direct, recorded), 20);

    const std::string html = scratch.File("report.html");
    ASSERT_EQ(report.document.WriteHtml(CString::FromUtf8(html), 1, report.document.GetPageCount()),
              HtmlWriteStatus::Ok);
    const std::string text = ReadBytes(html);
    EXPECT_NE(text.find("East"), std::string::npos);
    EXPECT_NE(text.find("West"), std::string::npos);
}
