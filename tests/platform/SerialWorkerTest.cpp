// The serial worker: tasks run in order on a thread of their own, the
// caller waits when the queue is full, a task's exception stops the
// worker and comes back to the caller, and the worker's end drops what
// waits and joins the thread while a task still runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/SerialWorker.h"
#include "support/ThreadWait.h"

using platform::SerialWorker;

namespace {

struct OrderCase {
    size_t maxWaiting;
    size_t wakeAt;
    int tasks;
};

TEST(SerialWorkerTest, RunsTasksInOrderOnAThreadOfItsOwn) {
    // Fewer tasks than wake the worker still run when the caller waits.
    for (const OrderCase& c : {OrderCase{1, 1, 1}, OrderCase{2, 1, 500}, OrderCase{8, 4, 3},
                               OrderCase{8, 4, 501}, OrderCase{3, 9, 7}}) {
        SCOPED_TRACE(testing::Message() << c.maxWaiting << " " << c.wakeAt << " " << c.tasks);
        std::vector<int> order;
        std::thread::id ran;
        SerialWorker worker(c.maxWaiting, c.wakeAt);
        for (int i = 0; i < c.tasks; ++i)
            worker.Post([&order, &ran, i] {
                order.push_back(i);
                ran = std::this_thread::get_id();
            });
        worker.Wait();
        ASSERT_EQ(order.size(), static_cast<size_t>(c.tasks));
        for (int i = 0; i < c.tasks; ++i)
            ASSERT_EQ(order[static_cast<size_t>(i)], i);
        EXPECT_NE(ran, std::this_thread::get_id());
        // Waiting again with nothing handed over returns at once.
        worker.Wait();
        EXPECT_TRUE(worker.Settle());
        // And the worker goes on taking tasks after a wait.
        worker.Post([&order] { order.push_back(-1); });
        worker.Wait();
        EXPECT_EQ(order.back(), -1);
    }
}

TEST(SerialWorkerTest, PostWaitsWhileTheQueueIsFull) {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> posted{0};
    std::atomic<pid_t> callerThread{0};
    SerialWorker worker(2);
    std::thread caller([&] {
        callerThread = zeltest::CurrentThreadId();
        worker.Post([open] { open.wait(); });
        for (int i = 0; i < 3; ++i) {
            worker.Post([] {});
            ++posted;
        }
    });
    // One task runs (held at the gate), two wait: the third cannot be
    // handed over until the gate opens, so the caller sleeps in Post (a
    // caller that is not held there hands all three over and ends). It may
    // also wait a moment earlier, until the worker has taken the first.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (posted.load() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_TRUE(zeltest::WaitUntilThreadWaits(callerThread));
    EXPECT_EQ(posted.load(), 2);
    gate.set_value();
    caller.join();
    EXPECT_EQ(posted.load(), 3);
    worker.Wait();
}

TEST(SerialWorkerTest, AFailedTaskStopsTheWorkerAndComesBackToTheCaller) {
    std::vector<int> ran;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    SerialWorker worker(4);
    // All three are handed over before the second can throw.
    worker.Post([&ran, open] {
        open.wait();
        ran.push_back(1);
    });
    worker.Post([] { throw std::runtime_error("disk full"); });
    worker.Post([&ran] { ran.push_back(3); });
    gate.set_value();
    EXPECT_FALSE(worker.Settle());
    for (int round = 0; round < 2; ++round) {
        try {
            worker.Wait();
            ADD_FAILURE() << "Wait did not rethrow";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disk full");
        }
    }
    EXPECT_THROW(worker.Post([&ran] { ran.push_back(4); }), std::runtime_error);
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST(SerialWorkerTest, EndingDropsWaitingTasksAndJoinsTheRunningOne) {
    std::promise<void> started;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<bool> firstEnded{false};
    std::atomic<int> laterRan{0};
    // The waiting tasks share a token: when the last of them is destroyed,
    // the worker's end has dropped them, and only then may the running
    // task end.
    std::promise<void> dropped;
    std::thread opener;
    {
        SerialWorker worker(3);
        worker.Post([&started, open, &firstEnded] {
            started.set_value();
            open.wait();
            firstEnded = true;
        });
        {
            std::shared_ptr<void> token(nullptr, [&dropped](void*) { dropped.set_value(); });
            for (int i = 0; i < 3; ++i)
                worker.Post([&laterRan, token] { ++laterRan; });
        }
        started.get_future().wait();
        opener = std::thread([&gate, &dropped] {
            // A worker that runs the waiting tasks instead drops them only
            // after: the gate opens after a while then, and the count shows it.
            dropped.get_future().wait_for(std::chrono::seconds(60));
            gate.set_value();
        });
    }
    // The worker's end waited for the running task, and the waiting ones
    // never ran.
    EXPECT_TRUE(firstEnded.load());
    EXPECT_EQ(laterRan.load(), 0);
    opener.join();
}

} // namespace
