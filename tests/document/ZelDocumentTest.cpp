// The page document: its geometry, merging documents, streamed pages, the
// text search and the page set-up queries.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"
#include "document/ZelChartComponent.h"
#include "document/ZelDocument.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"

using namespace zeldoctest;

namespace {

struct DocumentSetup {
    int width = 2100;
    int height = 2970;
    int innerWidth = 1900;
    int innerHeight = 2770;
    const char* paper = "A4";
    const char* orientation = "Portrait";
};

// A recorded document: one page per entry, one text item per text, all in
// the face given (so that two documents' font "0" differ).
std::unique_ptr<ZelDocument> RecordTexts(const std::vector<std::vector<const char*>>& pages,
                                         const char* face = "Arial", const DocumentSetup& setup = {},
                                         const CString& path = CString()) {
    auto document = std::make_unique<ZelDocument>(nullptr, path, setup.width, setup.height, setup.innerWidth,
                                                  setup.innerHeight, 100, 100, CString(setup.paper),
                                                  CString(setup.orientation), CString("ko"));
    for (const auto& texts : pages) {
        document->AddPage();
        std::unique_ptr<ZelRecordingCDC> dc = document->CreatePageDC();
        int x = 10;
        for (const char* text : texts) {
            ZelItemRecord record;
            record.id = CString("T");
            record.x = x;
            record.width = 50;
            record.height = 20;
            record.textLines = CString::FromUtf8(text);
            record.fontName = CString(face);
            record.fontSize = 10;
            dc->AddText(record);
            x += 100;
        }
    }
    return document;
}

const ZelTextItem& TextOf(const ZelDocument& document, int page, int index) {
    return dynamic_cast<const ZelTextItem&>(*document.GetRoot()->GetPage(page)->GetItem(index));
}

class ZelDocumentTest : public ::testing::Test {
protected:
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
};

TEST_F(ZelDocumentTest, RecordingGivesTheRootItsMarginsFromThePrintableSize) {
    std::unique_ptr<ZelDocument> document = RecordTexts({{"a"}}, "Arial", {2100, 2970, 1900, 2770});
    const ZelDoc& root = *document->GetRoot();
    EXPECT_EQ((std::vector<int>{root.GetMarginLeft(), root.GetMarginRight(), root.GetMarginTop(),
                                root.GetMarginBottom()}),
              (std::vector<int>{100, 100, 100, 100}));
    EXPECT_EQ(document->GetPageCount(), 1);
    EXPECT_EQ(document->GetPageWidth(1), 2100);
    EXPECT_EQ(document->GetPageInnerHeight(1), 2770);
    EXPECT_EQ(document->GetPageOriginX(1), 100);
    EXPECT_EQ(document->GetPagePaperName(1), CString("A4"));
    EXPECT_EQ(document->GetLanguage(), CString("ko"));

    // A document made for loading has nothing until it is loaded.
    ZelDocument unloaded{CString()};
    EXPECT_EQ(unloaded.GetPageCount(), 0);
    EXPECT_EQ(unloaded.GetMarginTop(), 0);
    EXPECT_EQ(unloaded.CreatePageDC(), nullptr);
    EXPECT_TRUE(unloaded.LoadZrfFile()); // no path: nothing to read
    EXPECT_EQ(unloaded.GetRoot(), nullptr);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocumentTest, AppendingKeepsWhereEachDocumentStartsAndRenamesCollidingKeys) {
    std::unique_ptr<ZelDocument> first = RecordTexts({{"a"}, {"b"}, {"c"}}, "Arial");
    first->SetDocumentName(CString("first"));
    std::unique_ptr<ZelDocument> second = RecordTexts({{"d"}, {"e"}}, "Tahoma");
    second->SetDocumentName(CString("second"));
    EXPECT_EQ(first->GetDocumentCount(), 0);
    ASSERT_TRUE(first->AppendDocument(*second));

    EXPECT_TRUE(first->IsMerged());
    EXPECT_EQ(first->GetPageCount(), 5);
    EXPECT_EQ(first->GetDocumentCount(), 2);
    EXPECT_EQ(first->GetDocumentStartPage(0), 1);
    EXPECT_EQ(first->GetDocumentStartPage(1), 4);
    EXPECT_EQ(first->GetDocumentPageCount(0), 3);
    EXPECT_EQ(first->GetDocumentPageCount(1), 2);
    EXPECT_EQ(first->GetMergedDocumentName(0), CString("second"));
    EXPECT_THROW(first->GetMergedDocumentName(1), CInvalidArgException);
    EXPECT_THROW(first->GetDocumentStartPage(-1), CInvalidArgException);
    EXPECT_FALSE(first->HasMixedPageSetup());

    // Both had a font "0"; the appended one's is renamed, never replaced.
    const ZelDoc& root = *first->GetRoot();
    EXPECT_EQ(root.FindFont(TextOf(*first, 1, 0).fontid)->GetName(), CString("Arial"));
    EXPECT_EQ(TextOf(*first, 4, 0).fontid, CString("1_0"));
    EXPECT_EQ(root.FindFont(CString("1_0"))->GetName(), CString("Tahoma"));
    EXPECT_EQ(TextOf(*first, 5, 0).text, CString("e"));
    EXPECT_EQ(first->CollectItemEdges(1), (std::vector<int>{10, 60, 10, 60}));

    // Another paper sets the mixed flag, and later equal documents keep it.
    std::unique_ptr<ZelDocument> letter = RecordTexts({{"f"}}, "Arial", {2159, 2794, 1959, 2594, "Letter"});
    ASSERT_TRUE(first->AppendDocument(*letter));
    EXPECT_TRUE(first->HasMixedPageSetup());
    std::unique_ptr<ZelDocument> a4 = RecordTexts({{"g"}}, "Arial");
    ASSERT_TRUE(first->AppendDocument(*a4));
    EXPECT_TRUE(first->HasMixedPageSetup());
    EXPECT_EQ(first->GetDocumentStartPage(3), 7);
    // A third and fourth merge found "0" taken by earlier ones.
    EXPECT_EQ(TextOf(*first, 7, 0).fontid, CString("3_0"));
    EXPECT_TRUE(messages.Texts().empty());

    // The merged document is whole: saved and read back, every resource is
    // there.
    zeltest::ScratchFolder folder;
    const CString path = CString::FromUtf8(folder / "merged.zrf");
    ZelDocument copy(path);
    std::unique_ptr<ZelDocument> saved = RecordTexts({{"x"}}, "Arial", {}, path);
    ASSERT_TRUE(saved->AppendDocument(*first));
    ASSERT_TRUE(saved->SaveZrf());
    ASSERT_TRUE(copy.LoadZrfFile());
    EXPECT_EQ(copy.GetPageCount(), 8);
    EXPECT_EQ(copy.GetRoot()->FindFont(TextOf(copy, 5, 0).fontid)->GetName(), CString("Tahoma"));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocumentTest, AFileThatCannotBeReadIsReportedAndAppendsNothing) {
    std::unique_ptr<ZelDocument> first = RecordTexts({{"a"}});
    zeltest::ScratchFolder folder;
    const CString missing = CString::FromUtf8(folder / "missing.zrf");
    EXPECT_FALSE(first->AppendZrfFile(missing));
    EXPECT_EQ(first->GetLoadMessage(), FormatString(u"[%s] File Not Found", missing));
    EXPECT_FALSE(first->IsMerged());
    EXPECT_EQ(first->GetDocumentCount(), 0);
    EXPECT_EQ(first->GetPageCount(), 1);
    messages.Clear();

    zeltest::WriteTextFile(folder / "plain.zrf", "plain text");
    ZelDocument plain(CString::FromUtf8(folder / "plain.zrf"));
    EXPECT_FALSE(plain.LoadZrfFile());
    EXPECT_EQ(plain.GetLoadStatus(), ZrfStatus::NotZrf);
    EXPECT_EQ(plain.GetRoot(), nullptr);
    EXPECT_EQ(plain.GetPageCount(), 0);
    EXPECT_EQ(plain.GetLoadMessage(), CString(u"ERROR:ZRF FILE LOAD FAIL"));

    // Text: empty says nothing; not XML says so; a failed load keeps the root.
    EXPECT_EQ(first->LoadZrfText(CString()), 0);
    EXPECT_TRUE(first->GetLoadMessage().IsEmpty());
    EXPECT_EQ(first->LoadZrfText(CString("<Doc")), 0);
    EXPECT_EQ(first->GetLoadMessage(), CString(u"ERROR:ZRF LOAD FAIL"));
    EXPECT_EQ(first->GetPageCount(), 1);
    // The document hands every failure to its caller; it shows no box.
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocumentTest, StreamedPagesGoIntoTheirSlots) {
    std::unique_ptr<ZelDocument> source = RecordTexts({{"page one"}});
    std::unique_ptr<ZelDocument> later = RecordTexts({{"page two"}}, "Tahoma", {2970, 2100, 2770, 1900});
    const std::string firstText = source->GetRoot()->SaveZrfXml();
    const std::string laterText = later->GetRoot()->SaveZrfXml();

    ZelDocument shown{CString()};
    ASSERT_EQ(shown.LoadZrfText(CString::FromUtf8(firstText)), 1);
    EXPECT_EQ(shown.GetWidth(), 2100);
    EXPECT_EQ(shown.GetInnerHeight(), 2770);
    shown.SetPageSlots(3);
    EXPECT_EQ(shown.GetPageCount(), 3);

    ZelDocument temporary{CString()};
    ASSERT_EQ(temporary.LoadZrfText(CString::FromUtf8(laterText)), 1);
    ASSERT_TRUE(shown.InsertPageDocument(2, temporary));
    EXPECT_EQ(shown.GetPageCount(), 3);
    EXPECT_EQ(TextOf(shown, 2, 0).text, CString("page two"));
    EXPECT_EQ(shown.GetRoot()->FindFont(TextOf(shown, 2, 0).fontid)->GetName(), CString("Tahoma"));
    // The streamed page has another size: another set-up.
    EXPECT_TRUE(shown.HasMixedPageSetup());
    EXPECT_EQ(shown.ComparePageSetup(1, 2), (PageSetupDifference{false, true, false}));

    // Searching passes over the slot still empty, without a message.
    FindOptions request;
    request.text = CString("page");
    request.wrap = 1;
    EXPECT_EQ(shown.FindNextPage(request, 3), 1);
    EXPECT_TRUE(messages.Texts().empty());

    // Saved while a slot is still empty, the document holds the pages it has.
    ZelDocument partial{CString()};
    ASSERT_EQ(partial.LoadZrfText(CString::FromUtf8(shown.GetRoot()->SaveZrfXml())), 1);
    EXPECT_EQ(partial.GetPageCount(), 2);
    EXPECT_EQ(TextOf(partial, 2, 0).text, CString("page two"));

    // A page shown and let go leaves its slot, and the count, as they were.
    EXPECT_TRUE(shown.ReleasePage(1));
    EXPECT_EQ(shown.GetPageCount(), 3);
    EXPECT_EQ(shown.GetPageMasterTitle(1), CString());
    EXPECT_EQ(shown.ComparePageSetup(1, 2), PageSetupDifference{});
    EXPECT_EQ(shown.TakeLookupFailures(), std::vector<CString>{u"ERROR:PAGE[1] NOT FOUND!"});
    EXPECT_FALSE(shown.ReleasePage(4));
    EXPECT_EQ(shown.TakeLookupFailures(), std::vector<CString>{u"ERROR:PAGE[4] NOT FOUND!"});
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocumentTest, PageSetupComparisons) {
    // Pages of four set-ups in one document, from appends.
    std::unique_ptr<ZelDocument> document = RecordTexts({{"a4"}});
    std::unique_ptr<ZelDocument> landscape =
        RecordTexts({{"a4 landscape"}}, "Arial", {2970, 2100, 2770, 1900, "A4", "Landscape"});
    std::unique_ptr<ZelDocument> letter =
        RecordTexts({{"letter"}}, "Arial", {2159, 2794, 1959, 2594, "Letter"});
    std::unique_ptr<ZelDocument> same = RecordTexts({{"a4 again"}});
    for (ZelDocument* other : {landscape.get(), letter.get(), same.get()})
        ASSERT_TRUE(document->AppendDocument(*other));
    struct Case {
        int a, b;
        PageSetupDifference expected;
    };
    const Case cases[] = {
        {1, 4, {false, false, false}}, {1, 2, {false, true, true}},   {1, 3, {true, true, false}},
        {2, 3, {true, true, true}},    {3, 3, {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document->ComparePageSetup(c.a, c.b), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(document->GetPageOrientation(2), CString("Landscape"));
    EXPECT_EQ(document->GetPageWidth(3), 2159);
    EXPECT_TRUE(document->HasMixedPageSetup());
    EXPECT_TRUE(messages.Texts().empty());

    // A page that is not there is reported, and gives no difference.
    EXPECT_EQ(document->ComparePageSetup(1, 9), PageSetupDifference{});
    EXPECT_EQ(document->GetPageHeight(9), 0);
    EXPECT_EQ(document->TakeLookupFailures(), std::vector<CString>{u"ERROR:PAGE[9] NOT FOUND!"});
    // A document that never loaded has no root to ask: the same failure.
    ZelDocument unloaded{CString("/nowhere.zrf")};
    EXPECT_EQ(unloaded.GetPageWidth(2), 0);
    EXPECT_EQ(unloaded.GetPagePaperName(2), CString());
    EXPECT_EQ(unloaded.TakeLookupFailures(), std::vector<CString>{u"ERROR:PAGE[2] NOT FOUND!"});
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocumentTest, TextMatching) {
    struct Case {
        const char* itemText;
        const char* search;
        int matchCase;
        int wholeWord;
        bool expected;
    };
    const Case cases[] = {
        {"total", "total", 0, 1, true},
        {"grand total sum", "total", 0, 1, true},
        {"line\ttotal\n", "total", 0, 1, true},
        {"subtotal", "total", 0, 1, false},
        {"totals and total", "total", 0, 1, true}, // the second occurrence is a word
        {"subtotal", "total", 0, 0, true},
        {"grand total sum", "total", 0, 0, true},
        {"the grand total", "TOTAL", 0, 0, true},
        {"the grand total", "TOTAL", 1, 0, false},
        {"the grand TOTAL", "TOTAL", 1, 1, true},
        {"매출 합계", "합계", 0, 1, true},
        {"", "x", 0, 0, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZelDocument> document = RecordTexts({{"other", c.itemText}});
        FindOptions request;
        request.text = CString::FromUtf8(c.search);
        request.matchCase = c.matchCase;
        request.wholeWord = c.wholeWord;
        EXPECT_EQ(document->PageHasMatch(request, 1), c.expected) << c.itemText << " / " << c.search;
        EXPECT_FALSE(document->PageHasMatch(request, 2)); // no such page
    }
}

TEST_F(ZelDocumentTest, FindingPagesAndItems) {
    std::unique_ptr<ZelDocument> document =
        RecordTexts({{"Total"}, {"none"}, {"nothing"}, {"none"}, {"nothing"}}, "Arial");
    FindOptions request;
    request.text = CString("total");
    struct Case {
        int forward, wrap, start, expected;
    };
    const Case cases[] = {
        {1, 1, 3, 1}, {1, 0, 3, -1}, {0, 0, 3, 1}, {0, 1, 3, 1}, {1, 0, 1, 1}, {0, 1, 5, 1},
    };
    for (const Case& c : cases) {
        request.forward = c.forward;
        request.wrap = c.wrap;
        EXPECT_EQ(document->FindNextPage(request, c.start), c.expected)
            << c.forward << " " << c.wrap << " " << c.start;
    }

    int page = 0;
    const ZelTextItem* found = document->FindItem(CString("TOTAL"), 0, page);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(found->text, CString("Total"));
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(document->FindItem(CString("absent"), 0, page), nullptr);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(ZelDocument::NotFoundMessage(CString("absent")), CString(u"Cannot find string \"absent\""));

    document->SetFindState(request);
    document->ResetFind();
    EXPECT_TRUE(document->GetFindState().text.IsEmpty());
    EXPECT_EQ(document->GetFindState().forward, 1);
}

TEST_F(ZelDocumentTest, ItemEdgesLeaveShapesOutAndTakeCharts) {
    std::unique_ptr<ZelDocument> document = RecordTexts({{"a"}, {"b"}});
    std::unique_ptr<ZelRecordingCDC> dc = document->CreatePageDC();
    ZelItemRecord line;
    line.x = 0;
    line.width = 500;
    dc->AddLine(line);
    dc->AddRect(line);
    // A chart keeps its box on the page: its edges come first.
    auto chart = std::make_unique<ZelChartComponent>();
    chart->x = 200;
    chart->width = 80;
    document->GetRoot()->GetPage(2)->AddChartComponent(std::move(chart));
    EXPECT_EQ(document->CollectItemEdges(-1), (std::vector<int>{10, 60, 200, 280, 10, 60}));
    EXPECT_EQ(document->CollectPageItemEdges(1), (std::vector<int>{10, 60}));
    EXPECT_EQ(document->CollectPageItemEdges(2), (std::vector<int>{200, 280, 10, 60}));
    EXPECT_TRUE(document->CollectPageItemEdges(3).empty());
    EXPECT_THROW(document->CollectItemEdges(0), CInvalidArgException); // nothing merged
}

} // namespace
