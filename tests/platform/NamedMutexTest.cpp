#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/NamedMutex.h"
#include "support/ScratchFolder.h"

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
    pid_t child = zeltest::StartChild([] {
        auto asked = std::chrono::steady_clock::now();
        platform::NamedMutexLock lock(CString("w"));
        if (!lock.OwnsLock())
            return 1;
        return std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(50) ? 0 : 2;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.Unlock();
    EXPECT_EQ(zeltest::WaitChild(child), 0);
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
