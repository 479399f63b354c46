// The page layout of the root component and the page loop: definitions read
// by the real loader, expressions evaluated by the real engine, pages drawn
// on a recording device and compared as layout dumps with reviewed texts.

#include <gtest/gtest.h>

#include <stdexcept>

#include "LayoutTestSupport.h"
#include "repository/component/CBaseComponent.h"

namespace {

using zeltest::LayoutRun;

// A data component as the root sees one: it takes `pages` layout calls to
// lay out its rows, `rowsPerPage` high each, records every call, and when it
// has finished moves the root's main band on once all its siblings have, as
// a master data component does.
class PagedComponent : public CReportComponent {
public:
    struct Call {
        int page;
        int draw;
        int startPosition;
        int offsetY;
    };
    PagedComponent(const char* id, int rx, int ry, int pages, int rowsPerPage)
        : CReportComponent(CString(u"MDC"), CString(id), rx, ry, 100, 100, 0, CString()), m_pages(pages),
          m_rowsPerPage(rowsPerPage) {}
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<PagedComponent>(*this);
    }
    void ResetLayout(CReportForm*) override {
        m_done = 0;
        m_position = 0;
        SetPageCursor(0);
        calls.clear();
    }
    int Layout(const LayoutParams& params) override {
        calls.push_back({params.form->m_currentPage, params.draw, params.startPosition, params.offsetY});
        if (throwMessage)
            throw std::runtime_error(throwMessage);
        if (m_pages < 0)
            return m_rowsPerPage; // never finishes
        ++m_done;
        m_position = params.startPosition + m_rowsPerPage;
        if (m_done >= m_pages) {
            SetPageCursor(1);
            auto* root = params.form->GetRootComponent();
            if (root->MainBandChildrenFinished())
                root->AdvanceMainBand();
        }
        return m_rowsPerPage;
    }
    int GetRowPosition() const override { return m_position; }
    void SetRowPosition(int position) override { m_position = position; }

    std::vector<Call> calls;
    const char* throwMessage = nullptr;

private:
    int m_pages;
    int m_rowsPerPage;
    int m_done = 0;
    int m_position = 0;
};

std::string Definition(const std::string& mainBand, const std::string& mainAttributes = "") {
    return "<ZelReport VERSION=\"4.0\"><General/><PageInfo/>"
           "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"0\"/></FontInfos>"
           "<BorderInfos><BorderInfo/></BorderInfos>"
           "<BC type=\"BC\" id=\"ROOT\" rwidth=\"500\" rheight=\"800\">"
           "<Band id=\"PH\" top=\"0\" height=\"40\">"
           "<Item id=\"HEAD\" type=\"TEXT\" font=\"0\" border=\"0\" x1=\"0\" y1=\"0\" x2=\"100\" "
           "y2=\"20\"><ItemValue>head</ItemValue></Item>"
           "</Band><Band id=\"MP\" top=\"40\" height=\"720\" " +
           mainAttributes + ">" + mainBand +
           "</Band><Band id=\"PT\" top=\"760\" height=\"40\">"
           "<Item id=\"TAIL\" type=\"TEXT\" font=\"0\" border=\"0\" x1=\"0\" y1=\"0\" x2=\"100\" "
           "y2=\"20\"><ItemValue>tail</ItemValue></Item>"
           "</Band></BC></ZelReport>";
}

PagedComponent* AddPaged(LayoutRun& run, const char* id, int rx, int ry, int pages, int rowsPerPage) {
    CBaseComponent* root = run.form.GetRootComponent();
    if (!root)
        throw std::runtime_error("not loaded: " + run.status.message.ToUtf8());
    auto child = std::make_unique<PagedComponent>(id, rx, ry, pages, rowsPerPage);
    PagedComponent* raw = child.get();
    AddChildComponent(root, root->FindBandIndex(CString(u"MP")), std::move(child));
    return raw;
}

TEST(PageLayout, PageBandsArgumentsAndBandPagesMatchTheReviewedDump) {
    LayoutRun run = LayoutRun::FromFile("page_bands.xml");
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.SetArgument("REGION", "North");
    const PageLoopResult result = run.Run();
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, 3) << "the main band's own content, then its two band pages";
    EXPECT_EQ(run.form.m_totalPages, 3);
    zeltest::ExpectDump(run.dump.Text(), "page_bands.dump");
    // Every page reached the device: the items drew themselves there with
    // their bound texts.
    ASSERT_EQ(run.pageRecords.size(), 3u);
    // The text engine may set a text piece by piece: the page's texts are
    // joined in drawing order and compared without blanks.
    auto drewText = [&run](size_t page, std::string text) {
        std::string drawn;
        for (const std::string& call : run.pageRecords[page]) {
            const size_t open = call.find('"');
            const size_t close = call.rfind('"');
            if (call.rfind("TextOut", 0) == 0 && open != std::string::npos && close > open)
                drawn += call.substr(open + 1, close - open - 1);
        }
        std::erase(drawn, ' ');
        std::erase(text, ' ');
        return drawn.find(text) != std::string::npos;
    };
    EXPECT_TRUE(drewText(0, "Regional summary"));
    EXPECT_TRUE(drewText(0, "North"));
    EXPECT_TRUE(drewText(0, "Page 1 of 3"));
    EXPECT_TRUE(drewText(2, "Closing"));
}

TEST(PageLayout, PageBandsOfWriterExportModes) {
    struct Case {
        int exportMode;
        const char* page2;
    };
    // DOCX leaves the page bands to the document's own header and footer
    // after page 1; HML moves the main band up by the page header's height.
    const Case cases[] = {
        {26, "2 ROOT.MP TEXT DETAILS 10 100 200 20 \"Details\"\n"},
        {15, ""}, // a data-only export takes none of the root's own items
        {25, "2 ROOT.PH TEXT TITLE 0 0 300 20 \"Regional summary\"\n"
             "2 ROOT.PH ARGUMENT ARG_REGION 0 20 200 20 \"\"\n"
             "2 ROOT.PH TEXT ARG_TEXT 200 20 300 20 \"Region: \"\n"
             "2 ROOT.MP TEXT DETAILS 10 100 200 20 \"Details\"\n"
             "2 ROOT.PT TEXT PAGE_NO 400 10 100 20 \"Page 2 of 3\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportMode);
        LayoutRun run = LayoutRun::FromFile("page_bands.xml");
        PageLoopOptions options;
        options.exportMode = ExportMode::FromCode(c.exportMode);
        ASSERT_TRUE(run.Run(options).ok);
        std::string page2;
        for (const std::string& line : run.dump.Lines()) {
            if (line.rfind("2 ", 0) == 0)
                page2 += line + "\n";
        }
        EXPECT_EQ(page2, c.page2);
    }
}

TEST(PageLayout, TheSecondRowOfComponentsStartsBelowTheFirstOnceItIsDone) {
    for (const bool pageBreak : {false, true}) {
        SCOPED_TRACE(pageBreak);
        LayoutRun run(Definition("", std::string("expandable=\"true\"") +
                                         (pageBreak ? " comppagebreak=\"true\"" : "")));
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        PagedComponent* left = AddPaged(run, "LEFT", 0, 10, 1, 100);
        PagedComponent* right = AddPaged(run, "RIGHT", 200, 10, 2, 150);
        PagedComponent* below = AddPaged(run, "BELOW", 0, 300, 1, 50);
        const PageLoopResult result = run.Run();
        ASSERT_TRUE(result.ok) << result.error.ToUtf8();

        ASSERT_EQ(left->calls.size(), 1u);
        EXPECT_EQ(left->calls[0].offsetY, 40) << "children are placed at their band's top";
        ASSERT_EQ(right->calls.size(), 2u);
        EXPECT_EQ(right->calls[1].page, 2);
        ASSERT_EQ(below->calls.size(), 1u) << "never laid out beside a row that is not done";
        if (!pageBreak) {
            // Page 2: the right one finishes at 150, and the row below
            // continues under it on the same page, undrawn items and all.
            EXPECT_EQ(result.pages, 2);
            EXPECT_EQ(below->calls[0].page, 2);
            EXPECT_EQ(below->calls[0].startPosition, 150);
        } else {
            EXPECT_EQ(result.pages, 3) << "a component page break sends the next row to a page of its own";
            EXPECT_EQ(below->calls[0].page, 3);
            EXPECT_EQ(below->calls[0].startPosition, 0);
        }
    }
}

TEST(PageLayout, ARunThatNeverEndsStopsAtThePageCap) {
    LayoutRun run(Definition(""));
    AddPaged(run, "STUCK", 0, 0, -1, 10);
    PageLoopOptions options;
    options.pageCap = 40;
    const PageLoopResult result = run.Run(options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.pages, 40);
    EXPECT_EQ(result.error.ToUtf8(), "the report did not end within the page cap of 40 pages");
    EXPECT_TRUE(run.dump.Lines().empty()) << "the pagination pass found the fault before anything was drawn";
    EXPECT_EQ(PageLoopOptions().pageCap, 1000000);
}

// A letterhead (page bands alone) and an empty definition have no main band
// whose end would end the pages: each is one page, the letterhead's with its
// items, instead of pages up to the cap.
TEST(PageLayout, ReportsWithoutAMainBandHaveOnePage) {
    const std::string head = "<ZelReport VERSION=\"4.0\"><General/><PageInfo/>"
                             "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"0\"/></FontInfos>"
                             "<BorderInfos><BorderInfo/></BorderInfos>"
                             "<BC type=\"BC\" id=\"ROOT\" rwidth=\"500\" rheight=\"800\">";
    const std::string item = "<Item id=\"HEAD\" type=\"TEXT\" font=\"0\" border=\"0\" x1=\"0\" y1=\"0\" "
                             "x2=\"100\" y2=\"20\"><ItemValue>letterhead</ItemValue></Item>";
    struct Case {
        const char* name;
        std::string bands;
        bool drawsItem;
    } cases[] = {
        {"page header alone", "<Band id=\"PH\" top=\"0\" height=\"40\">" + item + "</Band>", true},
        {"page header and tail",
         "<Band id=\"PH\" top=\"0\" height=\"40\">" + item +
             "</Band><Band id=\"PT\" top=\"760\" height=\"40\"/>",
         true},
        {"no bands", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run(head + c.bands + "</BC></ZelReport>");
        ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
        PageLoopOptions options;
        options.pageCap = 5;
        const PageLoopResult result = run.Run(options);
        EXPECT_TRUE(result.ok) << result.error.ToUtf8();
        EXPECT_EQ(result.pages, 1);
        EXPECT_EQ(run.form.m_totalPages, 1);
        bool drawn = false;
        for (const std::string& line : run.dump.Lines())
            drawn = drawn || line.find("letterhead") != std::string::npos;
        EXPECT_EQ(drawn, c.drawsItem);
    }
}

TEST(PageLayout, AFailingChildFailsTheRunWithItsMessage) {
    LayoutRun run(Definition(""));
    PagedComponent* child = AddPaged(run, "BROKEN", 0, 0, 3, 10);
    child->throwMessage = "the data set ORDERS has no column QTY";
    const PageLoopResult result = run.Run();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.ToUtf8(), "page 1: the data set ORDERS has no column QTY");
}

TEST(PageLayout, EveryPageIsHandedOnAndTheCallbackCanStopTheRun) {
    LayoutRun run(Definition(""));
    AddPaged(run, "LONG", 0, 0, 5, 10);
    std::vector<int> pages;
    const PageLoopResult result = RunPageLoop(run.form, run.dc, PageLoopOptions(), [&](int page) {
        pages.push_back(page);
        return page < 3;
    });
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(run.form.m_totalPages, 5) << "the pagination pass counted them all";
}

} // namespace
