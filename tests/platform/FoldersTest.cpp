#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Folders.h"
#include "support/ScratchFolder.h"

using zeltest::ScopedEnv;
using zeltest::ScratchFolder;

namespace {

std::string Utf8(const CString& s) {
    return s.ToUtf8();
}

bool IsPrivateDirectory(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

} // namespace

TEST(Folders, XdgFoldersFollowTheEnvironmentAndItsDefaults) {
    ScopedEnv home("HOME", "/home/someone");
    struct Case {
        std::optional<std::string> value;
        std::string data, config;
    } cases[] = {
        {"/x/data", "/x/data/ZelViewer", "/x/data/ZelViewer"},
        {"/x/data//", "/x/data/ZelViewer", "/x/data/ZelViewer"},
        {std::nullopt, "/home/someone/.local/share/ZelViewer", "/home/someone/.config/ZelViewer"},
        {"", "/home/someone/.local/share/ZelViewer", "/home/someone/.config/ZelViewer"},
        // Relative values are not valid XDG folders and are ignored.
        {"relative/dir", "/home/someone/.local/share/ZelViewer", "/home/someone/.config/ZelViewer"},
    };
    for (const auto& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.value);
        ScopedEnv config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(Utf8(platform::GetAppDataFolder()), c.data) << c.value.value_or("(unset)");
        EXPECT_EQ(Utf8(platform::GetConfigFolder()), c.config) << c.value.value_or("(unset)");
    }
}

TEST(Folders, SystemTempPathIsAPrivateFolderMadeOnFirstUse) {
    ScratchFolder scratch;
    ScopedEnv tmp("TMPDIR", scratch.Path() + "/");
    const std::string expected = scratch / ("zelviewer-" + std::to_string(geteuid())) + "/";
    EXPECT_EQ(Utf8(platform::GetSystemTempPath()), expected);
    EXPECT_TRUE(IsPrivateDirectory(expected));
    EXPECT_EQ(Utf8(platform::GetSystemTempPath()), expected); // the existing folder is accepted
}

// Anyone can create names in a shared temp folder; whatever sits under our
// name that is not our own private folder must not be used, nor changed.
TEST(Folders, SystemTempPathRefusesAFolderSomeoneElseCouldControl) {
    enum Kind { OpenMode, Link, File, ForeignOwner };
    for (Kind kind : {OpenMode, Link, File, ForeignOwner}) {
        if (kind == ForeignOwner && geteuid() != 0)
            continue; // only root can give a folder away
        SCOPED_TRACE(kind);
        ScratchFolder scratch;
        ScopedEnv tmp("TMPDIR", scratch.Path());
        const std::string usual = scratch / ("zelviewer-" + std::to_string(geteuid()));
        const std::string elsewhere = scratch / "elsewhere";
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
        switch (kind) {
        case OpenMode:
            ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
            chmod(usual.c_str(), 0777);
            break;
        case Link:
            ASSERT_EQ(symlink(elsewhere.c_str(), usual.c_str()), 0);
            break;
        case File:
            zeltest::WriteTextFile(usual, "x");
            break;
        case ForeignOwner:
            ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
            ASSERT_EQ(chown(usual.c_str(), zeltest::kNobody, zeltest::kNobody), 0);
            break;
        }
        const mode_t modeBefore = zeltest::ModeOf(usual);

        std::string path = Utf8(platform::GetSystemTempPath());
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.rfind(usual + "-", 0), 0u) << path;
        EXPECT_EQ(path.back(), '/');
        EXPECT_TRUE(IsPrivateDirectory(path.substr(0, path.size() - 1)));
        // The same substitute serves the rest of the process.
        EXPECT_EQ(Utf8(platform::GetSystemTempPath()), path);
        EXPECT_EQ(zeltest::ModeOf(usual), modeBefore);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    }
}

TEST(Folders, SystemTempPathIsEmptyWhenNoFolderCanBeMade) {
    ScratchFolder scratch;
    ScopedEnv tmp("TMPDIR", scratch / "missing/below");
    EXPECT_TRUE(platform::GetSystemTempPath().IsEmpty());
}

TEST(Folders, RuntimeFolderMustBeOurPrivateFolder) {
    ScratchFolder scratch;
    ScopedEnv tmp("TMPDIR", scratch.Path());
    const std::string temp = scratch / ("zelviewer-" + std::to_string(geteuid()));
    const std::string runtime = scratch / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    {
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(Utf8(platform::GetRuntimeFolder()), runtime);
        chmod(runtime.c_str(), 0755);
        EXPECT_EQ(Utf8(platform::GetRuntimeFolder()), temp);
    }
    for (const char* value : {(const char*)nullptr, "relative", "/nonexistent/run"}) {
        ScopedEnv env("XDG_RUNTIME_DIR", value ? std::optional<std::string>(value) : std::nullopt);
        EXPECT_EQ(Utf8(platform::GetRuntimeFolder()), temp) << (value ? value : "(unset)");
    }
}
