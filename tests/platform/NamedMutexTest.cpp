#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/NamedMutex.h"
#include "support/ScratchFolder.h"
#include "support/ThreadWait.h"

using zeltest::ScopedEnv;
using zeltest::ScratchFolder;

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string runtime = scratch / "run";
    std::optional<ScopedEnv> env;
    void SetUp() override {
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        env.emplace("XDG_RUNTIME_DIR", runtime);
    }
};

// True when the process waits for a lock of flock's: the kernel lists such a
// waiter in /proc/locks as "<n>: -> FLOCK ADVISORY WRITE <pid> ...".
bool WaitsForAnFlock(pid_t process) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, arrow, kind, mode, access;
        pid_t holder = 0;
        if (words >> number >> arrow >> kind >> mode >> access >> holder && arrow == "->" &&
            kind == "FLOCK" && holder == process)
            return true;
    }
    return false;
}

} // namespace

TEST_F(NamedMutexTest, LockFileIsCreatedPrivateInTheRuntimeFolder) {
    platform::NamedMutexLock lock(CString("ZelViewerX"));
    EXPECT_TRUE(lock.OwnsLock());
    EXPECT_EQ(zeltest::ModeOf(runtime + "/ZelViewerX.lock"), 0600u);
}

TEST_F(NamedMutexTest, HoldersExcludeEachOtherAcrossObjectsAndProcesses) {
    platform::NamedMutex first(CString("m"));
    platform::NamedMutex second(CString("m"));
    ASSERT_TRUE(first.Lock());
    EXPECT_FALSE(second.TryLock());
    EXPECT_EQ(zeltest::RunInChild([] { return platform::NamedMutex(CString("m")).TryLock() ? 1 : 0; }), 0);
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
    second.Unlock();
    EXPECT_EQ(zeltest::RunInChild([] { return platform::NamedMutex(CString("m")).TryLock() ? 1 : 0; }), 1);
}

TEST_F(NamedMutexTest, LockWaitsForTheHolderToLetGo) {
    platform::NamedMutex holder(CString("w"));
    ASSERT_TRUE(holder.Lock());
    // The holder says on a pipe that it lets go, just before it does: a
    // child that got the lock without waiting finds nothing on the pipe.
    int lettingGo[2];
    ASSERT_EQ(pipe2(lettingGo, O_NONBLOCK), 0);
    pid_t child = zeltest::StartChild([&] {
        platform::NamedMutexLock lock(CString("w"));
        if (!lock.OwnsLock())
            return 1;
        char c = 0;
        return read(lettingGo[0], &c, 1) == 1 ? 0 : 2;
    });
    // Let go only once the child waits in the kernel for the lock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!WaitsForAnFlock(child) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(WaitsForAnFlock(child)) << "the child never came to wait for the lock";
    char c = 1;
    ASSERT_EQ(write(lettingGo[1], &c, 1), 1);
    holder.Unlock();
    EXPECT_EQ(zeltest::WaitChild(child), 0);
    close(lettingGo[0]);
    close(lettingGo[1]);
}

// Read-modify-write of a shared counter file stays exact only if no two
// processes are ever inside the lock at once.
TEST_F(NamedMutexTest, SerialisesReadModifyWriteAcrossProcesses) {
    const std::string counter = scratch / "counter";
    zeltest::WriteTextFile(counter, "0");
    constexpr int kProcesses = 4, kRounds = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p)
        children.push_back(zeltest::StartChild([&] {
            for (int i = 0; i < kRounds; ++i) {
                platform::NamedMutexLock lock(CString("counter"));
                if (!lock.OwnsLock())
                    return 1;
                int value = std::stoi(zeltest::ReadTextFile(counter));
                zeltest::WriteTextFile(counter, std::to_string(value + 1));
            }
            return 0;
        }));
    for (pid_t child : children)
        EXPECT_EQ(zeltest::WaitChild(child), 0);
    EXPECT_EQ(zeltest::ReadTextFile(counter), std::to_string(kProcesses * kRounds));
}

TEST_F(NamedMutexTest, RefusesBadNamesAndPlantedLinks) {
    for (const char* name : {"", "a/b", ".", ".."}) {
        platform::NamedMutex mutex{CString(name)};
        EXPECT_FALSE(mutex.IsValid()) << name;
        EXPECT_FALSE(mutex.Lock()) << name;
    }
    const std::string target = scratch / "target";
    ASSERT_EQ(symlink(target.c_str(), (runtime + "/planted.lock").c_str()), 0);
    platform::NamedMutex mutex{CString("planted")};
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_EQ(mutex.OpenError(), ELOOP);
    EXPECT_FALSE(zeltest::Exists(target));
}

TEST_F(NamedMutexTest, LockForGivesUpOnAHungHolderInAnotherProcess) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = zeltest::StartChild([&] {
        platform::NamedMutex held(CString("hung"));
        char c = 1;
        if (!held.Lock() || write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1)
            return 1;
        return 0;
    });
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    platform::NamedMutex waiter(CString("hung"));
    auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiter.LockFor(300));
    auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(waiter.LockError(), ETIMEDOUT);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    // Only a wait that ignored its limit comes near this (the holder never
    // lets go by itself).
    EXPECT_LT(waited, std::chrono::seconds(30));
    platform::NamedMutexLock scoped(CString("hung"), 100);
    EXPECT_FALSE(scoped.OwnsLock());
    EXPECT_EQ(scoped.Error(), ETIMEDOUT);

    // Once the holder lets go, a waiting LockFor takes the lock. The holder
    // lets go once LockFor has found the lock taken and pauses between tries.
    std::atomic<pid_t> waiting{zeltest::CurrentThreadId()};
    std::thread letGo([&] {
        zeltest::WaitUntilThread(waiting, zeltest::ThreadSleepsInPause, std::chrono::seconds(30));
        char one = 1;
        (void)!write(release[1], &one, 1);
    });
    EXPECT_TRUE(waiter.LockFor(120000));
    EXPECT_EQ(waiter.LockError(), 0);
    letGo.join();
    EXPECT_EQ(zeltest::WaitChild(child), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    platform::NamedMutex invalid{CString("a/b")};
    EXPECT_FALSE(invalid.LockFor(100));
    EXPECT_EQ(invalid.LockError(), EBADF);
}
