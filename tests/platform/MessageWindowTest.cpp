#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/MessageWindow.h"

using namespace std::chrono_literals;

namespace {

class MessageWindowTest : public testing::Test {
protected:
    platform::ApplicationScope app;
};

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
        for (int i = 0; i < 200 && handled.load() == 0; ++i)
            std::this_thread::sleep_for(5ms);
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
    std::atomic<bool> sending{false};
    LRESULT sent = -1;
    // A sender blocked on the window (which is not pumping) is released by its destruction.
    std::thread worker([&] {
        sending = true;
        sent = window->SendMessage(WM_USER + 2, 0, 0);
    });
    while (!sending.load())
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    window.reset();
    worker.join();
    EXPECT_EQ(sent, 0);
    platform::PumpPendingMessages();
    EXPECT_EQ(handled, 0);
}

TEST_F(MessageWindowTest, QuitDuringAWaitIsNotLost) {
    std::atomic<bool> done{false};
    std::atomic<bool> quitPosted{false};
    int loopResult = -100;
    bool workerFinishedBeforeWaitEnded = false;
    platform::PostTask([&] {
        // Inside the running loop: a call that waits for a worker, which asks
        // the application to quit halfway.
        std::thread worker([&] {
            std::this_thread::sleep_for(30ms);
            platform::PostQuitMessage(7);
            quitPosted = true;
            std::this_thread::sleep_for(100ms);
            done = true;
        });
        WaitForThread(worker, done);
        workerFinishedBeforeWaitEnded = done.load() && quitPosted.load();
    });
    loopResult = platform::RunMessageLoop();
    EXPECT_TRUE(workerFinishedBeforeWaitEnded);
    EXPECT_EQ(loopResult, 7);
}

TEST_F(MessageWindowTest, QuitHandledOutsideAnyLoopEndsTheNextLoop) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        platform::PostQuitMessage(3);
        std::this_thread::sleep_for(50ms);
        done = true;
    });
    WaitForThread(worker, done);
    EXPECT_EQ(platform::RunMessageLoop(), 3);
}

} // namespace
