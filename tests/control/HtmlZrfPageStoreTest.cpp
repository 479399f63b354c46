// The streamed page store between the download, the page builder and the
// printer or exporter: blocks become pages in order, only a window of built
// pages waits for the consumer, and every wait ends when its page cannot
// come any more.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "control/HtmlZrfPageStore.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "support/ThreadWait.h"
#include "supporter/Compression.h"

namespace {

using namespace std::chrono_literals;

// Long enough for any machine: a wait whose result is already known returns
// at once, so only a store that fails to wake its waiters spends it.
constexpr auto kLongWait = 60s;

// Records the pages built and the most that were built and not released at
// one time.
class StoreOwner : public IHtmlZrfPageOwner {
public:
    int AddDocumentPageText(int page, const CString& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        texts.push_back(std::to_string(page) + ":" + text.ToUtf8());
        return 1;
    }
    bool IsLogOn() const override { return false; }
    void WriteLog(const CString&) override {}

    std::mutex mutex;
    std::vector<std::string> texts;
};

std::vector<uint8_t> BlockOf(const std::string& text) {
    int length = 0;
    std::vector<uint8_t> block =
        DeflateBuffer(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), length);
    block.resize(static_cast<size_t>(length));
    return block;
}

std::string PageText(int page) {
    return "<Doc><Page pagenum=\"" + std::to_string(page) + "\"/></Doc>";
}

class HtmlZrfPageStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.Attach(&owner);
        store.Reset(30);
    }
    HtmlZrfPageStore store;
    StoreOwner owner;
    RecordingMessageSink messages;
    platform::ScopedMessageSink sink{&messages};
};

TEST_F(HtmlZrfPageStoreTest, AtMostTenBuiltPagesWaitForTheConsumer) {
    for (int page = 1; page <= 30; ++page)
        store.SetPageBytes(page, BlockOf(PageText(page)));
    std::atomic<pid_t> builderThread{0};
    std::thread builder([&] {
        builderThread = zeltest::CurrentThreadId();
        store.MakeDocument(1, 30);
    });
    int mostWaiting = 0;
    for (int page = 1; page <= 30; ++page) {
        ASSERT_EQ(store.WaitForPage(page, kLongWait), HtmlZrfPageStore::WaitResult::Made) << page;
        // The consumer is slow on its first page: the builder fills the
        // window meanwhile and then waits for room (a builder that does not
        // wait builds on to the end instead).
        if (page == 1) {
            ASSERT_EQ(store.WaitForPage(HtmlZrfPageStore::kWindow, kLongWait),
                      HtmlZrfPageStore::WaitResult::Made);
            EXPECT_TRUE(zeltest::WaitUntilThreadWaits(builderThread));
        }
        int waiting = 0;
        for (int p = 1; p <= 30; ++p)
            waiting += store.IsPageMade(p) ? 1 : 0;
        mostWaiting = std::max(mostWaiting, waiting);
        store.RemovePage(page);
    }
    builder.join();
    EXPECT_EQ(mostWaiting, HtmlZrfPageStore::kWindow);
    ASSERT_EQ(owner.texts.size(), 30u);
    EXPECT_EQ(owner.texts[29], "30:" + PageText(30));
}

TEST_F(HtmlZrfPageStoreTest, TheSpreadsheetExportBuildsEveryPageAhead) {
    store.SetExportType(HtmlZrfPageStore::kXlsxExportType);
    for (int page = 1; page <= 30; ++page)
        store.SetPageBytes(page, BlockOf(PageText(page)));
    store.MakeDocument(1, 30);
    for (int page = 1; page <= 30; ++page)
        EXPECT_TRUE(store.IsPageMade(page)) << page;
}

TEST_F(HtmlZrfPageStoreTest, AFailedDownloadEndsTheWaitsAndBuildsNoBlankPage) {
    store.SetPageBytes(1, BlockOf(PageText(1)));
    EXPECT_EQ(store.MakeDocumentPage(1), 1);
    std::atomic<int> built{-1};
    std::atomic<pid_t> builderThread{0};
    std::thread builder([&] {
        builderThread = zeltest::CurrentThreadId();
        built = store.MakeDocumentPage(2);
    });
    // The builder waits for page 2's block when the download fails.
    EXPECT_TRUE(zeltest::WaitUntilThreadWaits(builderThread));
    EXPECT_EQ(store.WaitForPage(2, 20ms), HtmlZrfPageStore::WaitResult::TimedOut);
    store.SetDownloadOk(false);
    EXPECT_EQ(store.WaitForPage(2, kLongWait), HtmlZrfPageStore::WaitResult::DownloadFailed);
    builder.join();
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(store.IsPageMade(2));
    EXPECT_EQ(owner.texts.size(), 1u);
    // A page that came before the failure is still there to be built.
    EXPECT_EQ(store.WaitForPage(1, kLongWait), HtmlZrfPageStore::WaitResult::Made);

    // The next job starts with a good download again.
    store.Reset(3);
    EXPECT_TRUE(store.IsDownloadOk());
    EXPECT_FALSE(store.IsPageMade(1));
}

// An owner that holds the builder inside a page until released.
class HeldOwner : public StoreOwner {
public:
    int AddDocumentPageText(int page, const CString& text) override {
        {
            std::unique_lock<std::mutex> lock(holdMutex);
            entered = true;
            holdCv.notify_all();
            holdCv.wait(lock, [&] { return !hold; });
        }
        return StoreOwner::AddDocumentPageText(page, text);
    }
    std::mutex holdMutex;
    std::condition_variable holdCv;
    bool entered = false;
    bool hold = true;
};

TEST_F(HtmlZrfPageStoreTest, APageBeingBuiltWhenTheDownloadEndsStillComes) {
    HeldOwner held;
    store.Attach(&held);
    store.Reset(3);
    store.SetPageBytes(2, BlockOf(PageText(2)));
    std::thread builder([&] { store.MakeDocumentPage(2); });
    {
        std::unique_lock<std::mutex> lock(held.holdMutex);
        held.holdCv.wait(lock, [&] { return held.entered; });
    }
    // The stream is over; page 2 has left its slot but is not built yet.
    store.SetDownloadOk(false);
    EXPECT_EQ(store.WaitForPage(2, 50ms), HtmlZrfPageStore::WaitResult::TimedOut);
    EXPECT_EQ(store.WaitForPage(3, kLongWait), HtmlZrfPageStore::WaitResult::DownloadFailed);
    {
        std::lock_guard<std::mutex> lock(held.holdMutex);
        held.hold = false;
        held.holdCv.notify_all();
    }
    EXPECT_EQ(store.WaitForPage(2, kLongWait), HtmlZrfPageStore::WaitResult::Made);
    builder.join();
}

TEST_F(HtmlZrfPageStoreTest, ABlockThatDoesNotInflateStopsTheJob) {
    store.SetPageBytes(4, {1, 2, 3, 4});
    EXPECT_EQ(store.MakeDocumentPage(4), 0);
    EXPECT_EQ(messages.Texts(), std::vector<CString>{CString("PageString is NULL : page[4]")});
    EXPECT_EQ(store.WaitForPage(5, kLongWait), HtmlZrfPageStore::WaitResult::DownloadFailed);
    EXPECT_FALSE(store.IsPageMade(4));
}

TEST_F(HtmlZrfPageStoreTest, ACancelEndsEveryWait) {
    std::atomic<int> built{-1};
    std::thread builder([&] { built = store.MakeDocumentPage(7); });
    store.Cancel();
    EXPECT_EQ(store.WaitForPage(7, kLongWait), HtmlZrfPageStore::WaitResult::Cancelled);
    builder.join();
    EXPECT_EQ(built, 0);
}

TEST_F(HtmlZrfPageStoreTest, PagesOutsideTheStore) {
    // A block past the job's pages is dropped, a page below 1 refused.
    store.SetPageBytes(31, BlockOf(PageText(31)));
    EXPECT_THROW(store.SetPageBytes(0, {}), CInvalidArgException);
    EXPECT_EQ(store.MakeDocumentPage(31), 0);
    EXPECT_THROW(store.IsPageMade(0), CInvalidArgException);
    EXPECT_THROW(store.IsPageMade(31), CInvalidArgException);
    EXPECT_THROW(store.RemovePage(31), CInvalidArgException);
    // A range beyond the store is cut to it.
    for (int page = 28; page <= 30; ++page)
        store.SetPageBytes(page, BlockOf(PageText(page)));
    store.MakeDocument(28, 40);
    EXPECT_TRUE(store.IsPageMade(30));
    // Releasing a page twice does not count it twice.
    store.RemovePage(30);
    store.RemovePage(30);
    store.SetExportType(0);
    for (int page = 1; page <= 12; ++page)
        store.SetPageBytes(page, BlockOf(PageText(page)));
    store.RemovePage(28);
    store.RemovePage(29);
    std::thread builder([&] { store.MakeDocument(1, 10); });
    builder.join();
    for (int page = 1; page <= 10; ++page)
        EXPECT_TRUE(store.IsPageMade(page)) << page;
}

} // namespace

// The download builds page 1 itself and the consumer may release it before
// the builder thread first runs: the builder passes the released page by
// and builds the ones after it, also when the download has ended by then.
TEST_F(HtmlZrfPageStoreTest, ABuilderThatStartsAfterAPageWasReleasedBuildsTheRest) {
    store.Reset(3);
    store.SetPageBytes(1, BlockOf(PageText(1)));
    ASSERT_EQ(store.MakeDocumentPage(1), 1);
    ASSERT_EQ(store.WaitForPage(1, kLongWait), HtmlZrfPageStore::WaitResult::Made);
    store.RemovePage(1);
    store.SetPageBytes(2, BlockOf(PageText(2)));
    store.SetDownloadOk(false);
    store.MakeDocument(1, 3);
    EXPECT_EQ(store.WaitForPage(2, kLongWait), HtmlZrfPageStore::WaitResult::Made);
    EXPECT_EQ(store.WaitForPage(3, kLongWait), HtmlZrfPageStore::WaitResult::DownloadFailed);
    EXPECT_EQ(owner.texts, (std::vector<std::string>{"1:" + PageText(1), "2:" + PageText(2)}));
}
