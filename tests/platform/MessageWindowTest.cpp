#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/MessageWindow.h"
#include "support/ThreadWait.h"

using namespace std::chrono_literals;

namespace {

class MessageWindowTest : public testing::Test {
protected:
    platform::ApplicationScope app;
};

// Long enough for any machine; a wait that is met returns at once.
constexpr auto kLongWait = 60s;

// Spins until the condition holds or kLongWait has passed; the condition.
template <class Condition> bool SpinUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + kLongWait;
    while (!condition() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    return condition();
}

// Waits for a worker thread the way the control waits for a job.
void WaitForThread(std::thread& t, std::atomic<bool>& done) {
    platform::WaitPumping([&](std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!done.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        return done.load();
    });
    t.join();
}

TEST_F(MessageWindowTest, PostsFromWorkersArriveInOrderOnTheWindowThread) {
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    bool wrongThread = false;
    auto uiThread = std::this_thread::get_id();
    platform::MessageWindow window([&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (std::this_thread::get_id() != uiThread)
            wrongThread = true;
        if (msg == WM_USER + 1)
            seen.emplace_back(w, l);
        return 0;
    });
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 200; ++i)
            window.PostMessage(WM_USER + 1, 1, i);
        window.PostMessage(WM_USER + 1, 3, 0);
        done = true;
    });
    WaitForThread(worker, done);
    EXPECT_FALSE(wrongThread);
    // The last post of the worker is handled before the wait returns.
    ASSERT_EQ(seen.size(), 201u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i].second, i + 1);
    EXPECT_EQ(seen.back().first, 3u);
}

TEST_F(MessageWindowTest, WaitKeepsHandlingMessagesWhileTheWorkerRuns) {
    std::atomic<int> handled{0};
    platform::MessageWindow window([&](UINT, WPARAM, LPARAM) -> LRESULT {
        ++handled;
        return 0;
    });
    std::atomic<bool> done{false};
    std::atomic<int> seenByWorker{-1};
    std::thread worker([&] {
        window.PostMessage(WM_USER + 1, 1, 1);
        // The window thread handles this while the worker is still running.
        SpinUntil([&] { return handled.load() != 0; });
        seenByWorker = handled.load();
        done = true;
    });
    WaitForThread(worker, done);
    EXPECT_EQ(seenByWorker.load(), 1);
}

TEST_F(MessageWindowTest, SendFromWorkerRunsOnWindowThreadAndReturnsResult) {
    auto uiThread = std::this_thread::get_id();
    platform::MessageWindow window([&](UINT msg, WPARAM w, LPARAM) -> LRESULT {
        return std::this_thread::get_id() == uiThread ? static_cast<LRESULT>(msg + w) : -1;
    });
    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread worker([&] {
        result = window.SendMessage(WM_USER + 5, 10, 0);
        done = true;
    });
    WaitForThread(worker, done);
    EXPECT_EQ(result, static_cast<LRESULT>(WM_USER + 15));
    // On the window's own thread the handler runs at once.
    EXPECT_EQ(window.SendMessage(WM_USER, 1, 0), static_cast<LRESULT>(WM_USER + 1));
}

TEST_F(MessageWindowTest, DestroyedWindowDropsPostsAndReleasesSenders) {
    int handled = 0;
    auto window = std::make_unique<platform::MessageWindow>([&](UINT, WPARAM, LPARAM) -> LRESULT {
        ++handled;
        return 7;
    });
    EXPECT_TRUE(window->PostMessage(WM_USER + 1, 0, 0));
    std::atomic<pid_t> sender{0};
    LRESULT sent = -1;
    // A sender blocked on the window (which is not pumping) is released by
    // its destruction. The window goes only once the sender sleeps in its
    // send: before that the sender would still be reading the window.
    std::thread worker([&] {
        sender = zeltest::CurrentThreadId();
        sent = window->SendMessage(WM_USER + 2, 0, 0);
    });
    EXPECT_TRUE(zeltest::WaitUntilThreadWaits(sender)) << "the sender never came to wait";
    window.reset();
    worker.join();
    EXPECT_EQ(sent, 0);
    platform::PumpPendingMessages();
    EXPECT_EQ(handled, 0);
}

TEST_F(MessageWindowTest, QuitDuringAWaitIsNotLost) {
    std::atomic<bool> done{false};
    std::atomic<bool> quitPosted{false};
    std::atomic<bool> handledAfterQuit{false};
    int loopResult = -100;
    bool workerFinishedBeforeWaitEnded = false;
    platform::PostTask([&] {
        // Inside the running loop: a call that waits for a worker, which asks
        // the application to quit halfway and goes on until the wait has
        // handled messages after the quit, so the quit passes through the
        // wait rather than the loop.
        std::thread worker([&] {
            platform::PostQuitMessage(7);
            quitPosted = true;
            platform::PostTask([&] { handledAfterQuit = true; });
            SpinUntil([&] { return handledAfterQuit.load(); });
            done = true;
        });
        WaitForThread(worker, done);
        workerFinishedBeforeWaitEnded = handledAfterQuit.load() && quitPosted.load();
    });
    loopResult = platform::RunMessageLoop();
    EXPECT_TRUE(workerFinishedBeforeWaitEnded);
    EXPECT_EQ(loopResult, 7);
}

TEST_F(MessageWindowTest, QuitHandledOutsideAnyLoopEndsTheNextLoop) {
    std::atomic<bool> done{false};
    std::atomic<bool> handledAfterQuit{false};
    std::thread worker([&] {
        platform::PostQuitMessage(3);
        // The wait handles the quit before it ends.
        platform::PostTask([&] { handledAfterQuit = true; });
        SpinUntil([&] { return handledAfterQuit.load(); });
        done = true;
    });
    WaitForThread(worker, done);
    EXPECT_TRUE(handledAfterQuit.load());
    EXPECT_EQ(platform::RunMessageLoop(), 3);
}

} // namespace
