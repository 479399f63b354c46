// What killed processes left, swept by the next one: work files beside an
// output and work folders in the temp path, told apart by their owner's
// mark. A live owner's entries (this process's, a pid in use with the same
// start), a user's own files and names not of the form stay; a pid that
// has ended, or has been given to a process that started later, is swept.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/Folders.h"
#include "platform/WorkFolder.h"
#include "platform/WorkLeftovers.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A pid that has ended (its process reaped).
pid_t EndedPid() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(WorkLeftovers, OnlyTheWorkFilesOfEndedOwnersAreSwept) {
    zeltest::ScratchFolder folder;
    const std::string ended = std::to_string(EndedPid());
    const std::string parent = std::to_string(::getppid());
    struct Entry {
        std::string name;
        bool swept;
    };
    const std::vector<Entry> files = {
        {".zeltmp-" + ended + ".12345-1", true},
        {".zeltmp-" + ended + "-2", true},
        // The parent's pid is in use, but not by a process that started then.
        {".zeltmp-" + parent + ".1-3", true},
        {".zeltmp-" + parent + "-4", false},
        {".zeltmp-" + platform::OwnProcessMark() + "-5", false},
        {".zeltmp-notapid", false},
        {".zeltmp-" + ended, false},
        {".zeltmp-" + ended + "-", false},
        {"report.pdf", false},
        {ended + "-6", false},
    };
    for (const Entry& e : files)
        zeltest::WriteTextFile(folder / e.name, "partial");
    // Only regular files go: a folder or a link of that name stays.
    fs::create_directory(folder / (".zeltmp-" + ended + "-7"));
    fs::create_symlink(folder / "report.pdf", folder / (".zeltmp-" + ended + "-8"));

    // The first work file a process opens in a folder sweeps it.
    platform::AtomicFileWriter writer;
    ASSERT_EQ(writer.TryOpen(CString::FromUtf8(folder / "out.txt")), 0);
    for (const Entry& e : files)
        EXPECT_EQ(fs::exists(folder / e.name), !e.swept) << e.name;
    EXPECT_TRUE(fs::is_directory(folder / (".zeltmp-" + ended + "-7")));
    EXPECT_TRUE(fs::is_symlink(folder / (".zeltmp-" + ended + "-8")));
    // The writer's own work file carries this process's mark, so the
    // process's own clean-up finds it.
    size_t own = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        own += entry.path().filename().string().rfind(".zeltmp-" + platform::OwnProcessMark() + "-", 0) == 0;
    EXPECT_EQ(own, 2u);
    ASSERT_EQ(writer.TryCommit(), 0);
    platform::RemoveOwnWorkFiles(folder.Path());
    EXPECT_FALSE(fs::exists(folder / (".zeltmp-" + platform::OwnProcessMark() + "-5")));
    EXPECT_TRUE(fs::exists(folder / "out.txt"));
    EXPECT_TRUE(fs::exists(folder / ("report.pdf")));
}

TEST(WorkLeftovers, WorkFoldersOfEndedOwnersAreSweptAndOwnOnesRemovedOnRequest) {
    zeltest::ScratchFolder scratch;
    zeltest::ScopedEnv tmp("TMPDIR", scratch.Path());
    const std::string temp = platform::GetSystemTempPath().ToUtf8();
    ASSERT_FALSE(temp.empty());
    const std::string ended = std::to_string(EndedPid());
    const std::string deadDoc = temp + "doc-.zw" + ended + ".777-a1b2c3";
    const std::string deadRtf = temp + "zelreport_rtf.zw" + ended + "-d4e5f6";
    const std::string live = temp + "zelreport_rtf.zw" + platform::OwnProcessMark() + "-g7h8i9";
    const std::string user = temp + "notes";
    const std::string odd = temp + "doc-.zw" + ended + "-short";
    for (const std::string& f : {deadDoc, deadRtf, live, user, odd})
        fs::create_directories(f + "/inside");
    platform::SweepEndedWorkFolders();
    EXPECT_FALSE(fs::exists(deadDoc));
    EXPECT_FALSE(fs::exists(deadRtf));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(user));
    EXPECT_TRUE(fs::exists(odd));

    // A new work folder carries the mark; a process ended outright takes
    // its own folders with it.
    CString error;
    std::unique_ptr<platform::WorkFolder> work = platform::WorkFolder::TryCreate(CString("doc-"), error);
    ASSERT_TRUE(work) << error.ToUtf8();
    const std::string made = work->GetPath().ToUtf8();
    EXPECT_EQ(made.rfind(temp + "doc-.zw" + platform::OwnProcessMark() + "-", 0), 0u) << made;
    platform::RemoveOwnWorkFolders();
    EXPECT_FALSE(fs::exists(made));
    EXPECT_FALSE(fs::exists(live));
    EXPECT_TRUE(fs::exists(user));
}

} // namespace
