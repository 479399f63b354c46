// The preview's page spool: pages recorded through the spool's recorder,
// written to its file as UTF-16LE records, read back and drawn, reordered
// for repeat ranges, and the file checked byte by byte.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "document/ZelChartComponent.h"
#include "document/ZelTextItem.h"
#include "platform/Notifier.h"
#include "platform/RecordingDC.h"
#include "preview/PreviewDocument.h"
#include "support/ScratchFolder.h"

namespace zeltest {
namespace {

class PreviewDocumentTest : public ::testing::Test {
protected:
    std::unique_ptr<PreviewDocument> MakeSpool() {
        return std::make_unique<PreviewDocument>(&measuring, CString::FromUtf8(path), 595, 842, 535, 782, 30,
                                                 30, CString("A4"), CString("Portrait"), CString("ko"));
    }
    static ZelItemRecord TextRecord(const CString& text, double x = 10, double width = 200) {
        ZelItemRecord record;
        record.x = x;
        record.y = 20;
        record.width = width;
        record.height = 16;
        record.textLines = text;
        record.fontName = CString("Arial");
        record.fontSize = 10;
        return record;
    }
    // One page holding one text item, recorded as the preview records it.
    static void SpoolPage(PreviewDocument& spool, int group, const CString& text) {
        spool.NewPage();
        std::unique_ptr<ZelRecordingCDC> dc = spool.CreatePageDC();
        dc->AddText(TextRecord(text));
        dc.reset();
        spool.AppendPage(group);
    }
    // The text of the first text item of display page n, or "-" for none.
    static std::string PageText(PreviewDocument& spool, int n) {
        std::unique_ptr<ZelPage> page = spool.LoadPage(n);
        if (!page)
            return "-";
        for (const auto& item : page->items)
            if (const auto* text = dynamic_cast<const ZelTextItem*>(item.get()))
                return text->text.ToUtf8();
        return "";
    }
    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static std::u16string Units(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
        std::u16string units;
        for (size_t i = 0; i < count; ++i)
            units.push_back(static_cast<char16_t>(bytes[offset + 2 * i] | (bytes[offset + 2 * i + 1] << 8)));
        return units;
    }

    ScratchFolder scratch;
    std::string path = scratch.File("report.zrf");
    CDC measuring;
    RecordingMessageSink messages;
    platform::ScopedMessageSink sink{&messages};
};

TEST_F(PreviewDocumentTest, RecordsFollowTheByteOrderMarkBackToBack) {
    auto spool = MakeSpool();
    EXPECT_EQ(FileBytes(), (std::vector<uint8_t>{0xFF, 0xFE}));
    // Appending before any page begins writes nothing.
    spool->AppendPage(1);
    EXPECT_EQ(FileBytes().size(), 2u);
    EXPECT_TRUE(spool->CollectItemEdges(-1).empty());

    SpoolPage(*spool, 1, CString(u"첫 page"));
    SpoolPage(*spool, 1, CString("second & <last>"));
    PAGEINDEX first, second;
    ASSERT_TRUE(spool->TryGetPageIndex(1, first));
    ASSERT_TRUE(spool->TryGetPageIndex(2, second));
    PAGEINDEX none;
    EXPECT_FALSE(spool->TryGetPageIndex(3, none));
    EXPECT_EQ(first.offset, 2);
    EXPECT_EQ(second.offset, first.offset + 2 * first.length);
    const std::vector<uint8_t> bytes = FileBytes();
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), second.offset + 2 * second.length);
    for (const PAGEINDEX& entry : {first, second}) {
        const std::u16string record =
            Units(bytes, static_cast<size_t>(entry.offset), static_cast<size_t>(entry.length));
        EXPECT_EQ(record.substr(0, 11), u"<Doc><Page ");
        EXPECT_EQ(record.substr(record.size() - 6), u"</Doc>");
        // Resources stay in memory; only the page's keys reach the file.
        EXPECT_EQ(record.find(u"Fontobj"), std::u16string::npos);
    }
    EXPECT_NE(Units(bytes, 2, static_cast<size_t>(first.length)).find(u"첫 page"), std::u16string::npos);
    // The root counts the pages but holds none of them.
    EXPECT_EQ(spool->GetPageCount(), 2);
    EXPECT_EQ(spool->GetRoot()->GetPages().GetCount(), 0);
    EXPECT_EQ(PageText(*spool, 1), "첫 page");
    EXPECT_EQ(PageText(*spool, 2), "second & <last>");
    EXPECT_EQ(PageText(*spool, 3), "-");
    EXPECT_EQ(PageText(*spool, 0), "-");
    // A page read back takes the document's set-up.
    std::unique_ptr<ZelPage> page = spool->LoadPage(2);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pagenum, 2);
    EXPECT_EQ(page->width, 595);
    EXPECT_EQ(page->orientation, CString("Portrait"));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(PreviewDocumentTest, RepeatRangesShowTheGroupsPagesInTurn) {
    struct Case {
        const char* what;
        std::vector<int> groups; // the group of each page, in spooling order
        RepeatPageList ranges;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"range 1-2", {1, 1, 2, 2, 2, 3}, {{1, 2}}, {1, 3, 2, 4, 5, 6}},
        {"range 2-3", {1, 1, 2, 2, 2, 3}, {{2, 3}}, {1, 2, 3, 6, 4, 5}},
        {"two ranges", {1, 2, 2, 3, 4, 4}, {{1, 2}, {3, 4}}, {1, 2, 3, 4, 5, 6}},
        {"a range past the groups", {1, 2, 2}, {{2, 5}}, {1, 2, 3}},
        {"no pages", {}, {{1, 2}}, {}},
    };
    for (const Case& c : cases) {
        auto spool = MakeSpool();
        spool->SetRepeatRanges(&c.ranges);
        EXPECT_TRUE(spool->IsRepeating());
        int number = 0;
        for (int group : c.groups)
            SpoolPage(*spool, group, CString::FromUtf8("page " + std::to_string(++number)));
        // The order exists only once the spool is finished.
        EXPECT_EQ(PageText(*spool, 1), "-") << c.what;
        spool->FinishSpool();
        EXPECT_EQ(spool->GetPageOrder(), c.order) << c.what;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(PageText(*spool, static_cast<int>(i) + 1), "page " + std::to_string(c.order[i]))
                << c.what;
        EXPECT_EQ(PageText(*spool, static_cast<int>(c.order.size()) + 1), "-") << c.what;
    }
    // An empty list is no repeat: pages keep their spooling order at once.
    const RepeatPageList none;
    auto spool = MakeSpool();
    spool->SetRepeatRanges(&none);
    EXPECT_FALSE(spool->IsRepeating());
    SpoolPage(*spool, 2, CString("a"));
    SpoolPage(*spool, 1, CString("b"));
    EXPECT_EQ(PageText(*spool, 2), "b");
}

TEST_F(PreviewDocumentTest, TotalPagesShowAPlusWhileSpooling) {
    auto spool = MakeSpool();
    SpoolPage(*spool, 1, CString("Page ^page^ of ^totalpage^"));
    SpoolPage(*spool, 1, CString("Page ^page^ of ^totalpage^"));
    auto drawnText = [&](int n) {
        RecordingDC dc;
        EXPECT_TRUE(spool->DrawPage(&dc, 1.0, n));
        // The drawn characters, however the text was split into calls.
        std::string all;
        for (const std::string& call : dc.CallsStartingWith("TextOut")) {
            const size_t open = call.find('"');
            all += call.substr(open + 1, call.find('"', open + 1) - open - 1);
        }
        return all;
    };
    EXPECT_FALSE(spool->IsComplete());
    EXPECT_NE(drawnText(2).find("Page 2 of 2+"), std::string::npos) << drawnText(2);
    spool->FinishSpool();
    EXPECT_TRUE(spool->IsComplete());
    const std::string done = drawnText(1);
    EXPECT_NE(done.find("Page 1 of 2"), std::string::npos) << done;
    EXPECT_EQ(done.find("2+"), std::string::npos) << done;
    RecordingDC nothing;
    EXPECT_FALSE(spool->DrawPage(&nothing, 1.0, 3));
    EXPECT_TRUE(nothing.Calls().empty());
}

TEST_F(PreviewDocumentTest, ColumnEdgesLeaveShapesOut) {
    auto spool = MakeSpool();
    spool->NewPage();
    {
        std::unique_ptr<ZelRecordingCDC> dc = spool->CreatePageDC();
        dc->AddText(TextRecord(CString("name"), 30, 100));
        ZelItemRecord shape = TextRecord(CString(), 5, 400);
        dc->AddLine(shape);
        dc->AddRect(shape);
        dc->AddEllipse(shape);
        auto chart = std::make_unique<ZelChartComponent>();
        chart->x = 300;
        chart->width = 150;
        dc->AddChart(std::move(chart));
        dc->EndChart();
    }
    spool->AppendPage(1);
    SpoolPage(*spool, 1, CString("second"));
    // The chart comes first on its page, then the items; the second page's
    // text item after them.
    EXPECT_EQ(spool->CollectItemEdges(-1), (std::vector<int>{300, 450, 30, 130, 10, 210}));
}

TEST_F(PreviewDocumentTest, ADamagedFileGivesNoPage) {
    auto spool = MakeSpool();
    SpoolPage(*spool, 1, CString("one"));
    SpoolPage(*spool, 1, CString("two"));
    spool->FinishSpool();
    const auto size = std::filesystem::file_size(path);
    // The second record loses its end: the index reaches past the file.
    std::filesystem::resize_file(path, size - 10);
    EXPECT_EQ(PageText(*spool, 1), "one");
    EXPECT_EQ(PageText(*spool, 2), "-");
    RecordingDC dc;
    EXPECT_FALSE(spool->DrawPage(&dc, 1.0, 2));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(), CString("ERROR:ZRF FILE LOAD FAIL"));

    // A record whose bytes are not XML any more.
    messages.Clear();
    PAGEINDEX first;
    ASSERT_TRUE(spool->TryGetPageIndex(1, first));
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(first.offset + 2 * 12);
        file.write("<\0<\0<\0", 6);
    }
    EXPECT_EQ(PageText(*spool, 1), "-");
    EXPECT_EQ(messages.Texts(), (std::vector<CString>{CString("ERROR:ZRF FILE LOAD FAIL")}));
    EXPECT_TRUE(spool->CollectItemEdges(-1).empty());
}

TEST_F(PreviewDocumentTest, SeveralReadersGetTheirOwnPages) {
    auto spool = MakeSpool();
    for (int i = 1; i <= 12; ++i)
        SpoolPage(*spool, 1, CString::FromUtf8("page " + std::to_string(i)));
    spool->FinishSpool();
    std::vector<std::string> seen[4];
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&, r] {
            for (int round = 0; round < 3; ++round)
                for (int n = 12; n >= 1; --n)
                    seen[r].push_back(PageText(*spool, n));
        });
    for (std::thread& reader : readers)
        reader.join();
    for (const auto& pages : seen) {
        ASSERT_EQ(pages.size(), 36u);
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], "page " + std::to_string(12 - i % 12));
    }
}

// A window drawing while a worker records: it never waits on the page being
// recorded, and the recorder gives it its turn before the next page.
TEST_F(PreviewDocumentTest, AWindowDrawsBetweenThePagesAWorkerRecords) {
    auto spool = MakeSpool();
    SpoolPage(*spool, 1, CString("page 1"));
    std::atomic<int> stage{0};
    std::thread recorder([&] {
        spool->NewPage();
        stage = 1;
        while (stage != 2)
            std::this_thread::yield();
        std::unique_ptr<ZelRecordingCDC> dc = spool->CreatePageDC();
        dc->AddText(TextRecord(CString("page 2")));
        dc.reset();
        spool->AppendPage(1);
        // The window asked while page 2 was recorded: page 3 waits for it.
        spool->NewPage();
        stage = 3;
        spool->AbandonPage();
    });
    while (stage != 1)
        std::this_thread::yield();
    RasterDC picture(600, 850);
    bool busy = false;
    EXPECT_FALSE(spool->TryDrawPage(&picture, 1.0, 1, busy));
    EXPECT_TRUE(busy);
    stage = 2;
    // The recorder finishes page 2, however long that takes on a loaded
    // machine, and then waits a while for this draw: the window asks again
    // without pausing, so that it is there when its turn comes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (busy && stage != 3 && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
        spool->TryDrawPage(&picture, 1.0, 1, busy);
    }
    EXPECT_FALSE(busy);
    recorder.join();
    EXPECT_EQ(PageText(*spool, 2), "page 2");
    EXPECT_TRUE(spool->TryDrawPage(&picture, 1.0, 2, busy));
    EXPECT_FALSE(busy);
}

TEST_F(PreviewDocumentTest, DestroyingTheSpoolRemovesItsFile) {
    auto spool = MakeSpool();
    SpoolPage(*spool, 1, CString("one"));
    ASSERT_TRUE(std::filesystem::exists(path));
    spool.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    // Unfinished spools go too, and a spool file left by a run before is
    // emptied when the next spool starts.
    {
        std::ofstream old(path);
        old << "stale";
    }
    spool = MakeSpool();
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
    spool.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace zeltest
