#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Folders.h"
#include "platform/PathConfinement.h"
#include "support/ScratchFolder.h"

using platform::PathAccess;
using platform::PathConfinement;
using zeltest::ScopedEnv;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

namespace {

namespace fs = std::filesystem;

class PathConfinementTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        allowed = root + "/allowed";
        outside = root + "/outside";
        fs::create_directories(allowed + "/sub");
        fs::create_directories(allowed + "/.ssh");
        fs::create_directories(outside);
        WriteTextFile(allowed + "/report.txt", "r");
        WriteTextFile(allowed + "/.hidden", "h");
        WriteTextFile(allowed + "/.ssh/id", "key");
        WriteTextFile(outside + "/secret.txt", "s");
        fs::create_symlink(outside + "/secret.txt", allowed + "/escape");
        fs::create_symlink(outside, allowed + "/escape-dir");
        fs::create_symlink(allowed + "/report.txt", allowed + "/inner-link");
        fs::create_symlink(outside + "/not-there", allowed + "/dangling");
    }

    // Keeps the settings folder away from the scratch folders.
    ScopedEnv config{"XDG_CONFIG_HOME", std::string("/nonexistent-zel-config")};
    ScratchFolder scratch;
    std::string root, allowed, outside;
};

TEST_F(PathConfinementTest, PathsAreResolvedBeforeTheyAreChecked) {
    PathConfinement guard({CString::FromUtf8(allowed)});
    struct Case {
        std::string path;
        PathAccess access;
        bool ok;
        std::string resolved; // expected when ok
    } cases[] = {
        {allowed + "/report.txt", PathAccess::Read, true, allowed + "/report.txt"},
        {allowed + "/sub/../report.txt", PathAccess::Delete, true, allowed + "/report.txt"},
        {allowed + "/inner-link", PathAccess::Read, true, allowed + "/report.txt"},
        {allowed + "\\sub\\..\\report.txt", PathAccess::Read, true, allowed + "/report.txt"},
        {allowed + "/sub/new.pdf", PathAccess::Write, true, allowed + "/sub/new.pdf"},
        {allowed, PathAccess::Read, true, allowed},
        // Links and ".." that lead out.
        {allowed + "/escape", PathAccess::Read, false, ""},
        {allowed + "/escape", PathAccess::Delete, false, ""},
        {allowed + "/escape-dir/secret.txt", PathAccess::Read, false, ""},
        {allowed + "/escape-dir/new.txt", PathAccess::Write, false, ""},
        {allowed + "/../outside/secret.txt", PathAccess::Read, false, ""},
        {allowed + "/sub/../../outside/new.txt", PathAccess::Write, false, ""},
        {allowed + "/dangling", PathAccess::Write, false, ""},
        // Hidden entries.
        {allowed + "/.hidden", PathAccess::Read, false, ""},
        {allowed + "/.ssh/id", PathAccess::Read, false, ""},
        {allowed + "/.ssh/authorized_keys", PathAccess::Write, false, ""},
        // Outside, missing, the folder itself, a folder to write.
        {outside + "/secret.txt", PathAccess::Read, false, ""},
        {outside + "/new.txt", PathAccess::Write, false, ""},
        {allowed + "/missing.txt", PathAccess::Read, false, ""},
        {allowed + "/no-folder/new.txt", PathAccess::Write, false, ""},
        {allowed, PathAccess::Delete, false, ""},
        {allowed + "/sub", PathAccess::Write, false, ""},
        {allowed + "/sub/", PathAccess::Write, false, ""},
        {"", PathAccess::Read, false, ""},
    };
    for (const auto& c : cases) {
        CString resolved, reason;
        bool ok = guard.TryResolve(CString::FromUtf8(c.path), c.access, resolved, reason);
        EXPECT_EQ(ok, c.ok) << c.path << " " << static_cast<int>(c.access) << ": " << reason.ToUtf8();
        if (c.ok)
            EXPECT_EQ(resolved.ToUtf8(), c.resolved) << c.path;
        else
            EXPECT_FALSE(reason.IsEmpty()) << c.path;
        // The open form keeps every rule; an allowed folder itself is no
        // entry to open, not even to read.
        platform::ConfinedPath opened;
        CString openReason;
        bool opens = guard.TryOpen(CString::FromUtf8(c.path), c.access, opened, openReason);
        EXPECT_EQ(opens, c.ok && c.resolved != allowed) << c.path << ": " << openReason.ToUtf8();
        EXPECT_EQ(opened.IsOpen(), opens);
        if (opens)
            EXPECT_EQ(opened.GetResolvedPath().ToUtf8(), c.resolved) << c.path;
        else
            EXPECT_FALSE(openReason.IsEmpty()) << c.path;
    }
    // Only the secret file was ever a target: nothing above touched it.
    EXPECT_TRUE(fs::exists(outside + "/secret.txt"));
    CString nul = CString::FromUtf8(allowed + "/report.txt");
    nul.Insert(nul.GetLength() - 4, u'\0');
    CString resolved;
    EXPECT_FALSE(guard.TryResolve(nul, PathAccess::Read, resolved));
}

TEST_F(PathConfinementTest, RelativePathsCountFromTheWorkingFolder) {
    std::string old = fs::current_path().string();
    fs::current_path(allowed + "/sub");
    PathConfinement guard({CString::FromUtf8(allowed)});
    CString resolved;
    EXPECT_TRUE(guard.TryResolve(CString("../report.txt"), PathAccess::Read, resolved));
    EXPECT_EQ(resolved.ToUtf8(), allowed + "/report.txt");
    EXPECT_TRUE(guard.TryResolve(CString("out.csv"), PathAccess::Write, resolved));
    EXPECT_EQ(resolved.ToUtf8(), allowed + "/sub/out.csv");
    EXPECT_FALSE(guard.TryResolve(CString("../../outside/secret.txt"), PathAccess::Read, resolved));
    fs::current_path(old);
}

TEST_F(PathConfinementTest, TheSettingsFolderIsNeverReachable) {
    // Even when an allowed folder holds it, the list of folders cannot be
    // changed through a page.
    ScopedEnv cfg("XDG_CONFIG_HOME", allowed + "/cfg");
    fs::create_directories(allowed + "/cfg/ZelViewer");
    WriteTextFile(allowed + "/cfg/ZelViewer/allowed-folders.conf", "/\n");
    PathConfinement guard({CString::FromUtf8(allowed)});
    CString resolved;
    EXPECT_FALSE(guard.TryResolve(PathConfinement::GetConfigFilePath(), PathAccess::Write, resolved));
    EXPECT_FALSE(
        guard.TryResolve(CString::FromUtf8(allowed + "/cfg/ZelViewer/x"), PathAccess::Write, resolved));
    EXPECT_TRUE(guard.TryResolve(CString::FromUtf8(allowed + "/cfg/other.txt"), PathAccess::Write, resolved));
    platform::ConfinedPath opened;
    CString reason;
    EXPECT_FALSE(guard.TryOpen(PathConfinement::GetConfigFilePath(), PathAccess::Write, opened, reason));
    EXPECT_FALSE(guard.TryOpen(PathConfinement::GetConfigFilePath(), PathAccess::Read, opened, reason));
    EXPECT_TRUE(
        guard.TryOpen(CString::FromUtf8(allowed + "/cfg/other.txt"), PathAccess::Write, opened, reason));
}

TEST_F(PathConfinementTest, DefaultsAreAppDataTempAndHomeWithoutHiddenEntries) {
    std::string home = root + "/home";
    fs::create_directories(home + "/.local/share/ZelViewer/ZelReport");
    fs::create_directories(home + "/.gnupg");
    WriteTextFile(home + "/.gnupg/key", "k");
    WriteTextFile(home + "/.local/share/ZelViewer/ZelReport/pic.png", "p");
    WriteTextFile(home + "/Documents.csv", "d");
    ScopedEnv h("HOME", home);
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv cfg("XDG_CONFIG_HOME", std::nullopt);
    PathConfinement guard = PathConfinement::ForCurrentUser(); // no config file: the defaults
    ASSERT_EQ(guard.GetFolders().size(), 3u);
    EXPECT_EQ(guard.GetFolders()[0].ToUtf8(), home + "/.local/share/ZelViewer");
    EXPECT_EQ(guard.GetFolders()[2].ToUtf8(), home);
    CString resolved;
    EXPECT_TRUE(guard.TryResolve(CString::FromUtf8(home + "/Documents.csv"), PathAccess::Delete, resolved));
    EXPECT_TRUE(guard.TryResolve(CString("~/export.pdf"), PathAccess::Write, resolved));
    EXPECT_EQ(resolved.ToUtf8(), home + "/export.pdf");
    // Hidden below the home folder, but the app-data folder is allowed itself.
    EXPECT_TRUE(guard.TryResolve(CString::FromUtf8(home + "/.local/share/ZelViewer/ZelReport/pic.png"),
                                 PathAccess::Delete, resolved));
    EXPECT_FALSE(guard.TryResolve(CString::FromUtf8(home + "/.gnupg/key"), PathAccess::Read, resolved));
    EXPECT_FALSE(guard.TryResolve(CString::FromUtf8(home + "/.bashrc"), PathAccess::Write, resolved));
    EXPECT_FALSE(
        guard.TryResolve(CString("~/.config/ZelViewer/allowed-folders.conf"), PathAccess::Write, resolved));
    // The private temp folder.
    CString temp = platform::GetSystemTempPath();
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_TRUE(guard.TryResolve(temp + CString("zel-new.tmp"), PathAccess::Write, resolved));
    EXPECT_FALSE(guard.TryResolve(CString("/etc/passwd"), PathAccess::Read, resolved));
}

TEST_F(PathConfinementTest, TheUsersConfigFileNamesTheFolders) {
    std::string home = root + "/home";
    fs::create_directories(home + "/reports");
    WriteTextFile(home + "/reports/a.jrf", "a");
    WriteTextFile(home + "/b.txt", "b");
    ScopedEnv h("HOME", home);
    ScopedEnv cfg("XDG_CONFIG_HOME", root + "/cfg");
    fs::create_directories(root + "/cfg/ZelViewer");
    std::string file = root + "/cfg/ZelViewer/allowed-folders.conf";
    WriteTextFile(file, "# report folders\n\n  ~/reports  \nrelative/ignored\n" + outside + "\r\n");
    ::chmod(file.c_str(), 0644);

    PathConfinement guard = PathConfinement::ForCurrentUser();
    ASSERT_EQ(guard.GetFolders().size(), 2u);
    EXPECT_EQ(guard.GetFolders()[0].ToUtf8(), home + "/reports");
    EXPECT_EQ(guard.GetFolders()[1].ToUtf8(), outside);
    CString resolved;
    EXPECT_TRUE(guard.TryResolve(CString::FromUtf8(home + "/reports/a.jrf"), PathAccess::Read, resolved));
    EXPECT_TRUE(guard.TryResolve(CString::FromUtf8(outside + "/secret.txt"), PathAccess::Read, resolved));
    EXPECT_FALSE(guard.TryResolve(CString::FromUtf8(home + "/b.txt"), PathAccess::Read, resolved));

    // "@defaults" adds the default folders.
    WriteTextFile(file, "@defaults\n/srv/reports\n");
    guard = PathConfinement::ForCurrentUser();
    ASSERT_EQ(guard.GetFolders().size(), 4u);
    EXPECT_EQ(guard.GetFolders()[3].ToUtf8(), "/srv/reports");
    EXPECT_TRUE(guard.TryResolve(CString::FromUtf8(home + "/b.txt"), PathAccess::Read, resolved));

    // A file that others may change is not trusted: the defaults apply.
    WriteTextFile(file, outside + "\n");
    ::chmod(file.c_str(), 0666);
    guard = PathConfinement::ForCurrentUser();
    ASSERT_EQ(guard.GetFolders().size(), 3u);
    EXPECT_EQ(guard.GetFolders()[2].ToUtf8(), home);
    EXPECT_FALSE(guard.TryResolve(CString::FromUtf8(outside + "/secret.txt"), PathAccess::Read, resolved));

    // A link in its place is not followed either.
    fs::remove(file);
    WriteTextFile(root + "/elsewhere.conf", outside + "\n");
    ::chmod((root + "/elsewhere.conf").c_str(), 0600);
    fs::create_symlink(root + "/elsewhere.conf", file);
    guard = PathConfinement::ForCurrentUser();
    EXPECT_EQ(guard.GetFolders().size(), 3u);

    // An empty file allows nothing.
    fs::remove(file);
    WriteTextFile(file, "# nothing\n");
    ::chmod(file.c_str(), 0600);
    guard = PathConfinement::ForCurrentUser();
    EXPECT_TRUE(guard.GetFolders().empty());
    EXPECT_FALSE(guard.TryResolve(CString::FromUtf8(home + "/b.txt"), PathAccess::Read, resolved));
}

TEST_F(PathConfinementTest, DeletionIsLimitedToTheAppDataAndTempFolders) {
    ScopedEnv data("XDG_DATA_HOME", allowed);
    ScopedEnv tmp("TMPDIR", root);
    PathConfinement guard = PathConfinement::ForDeletion();
    fs::create_directories(allowed + "/ZelViewer");
    WriteTextFile(allowed + "/ZelViewer/work.txt", "w");
    const std::string temp = platform::GetSystemTempPath().ToUtf8();
    ASSERT_EQ(temp.rfind(root + "/zelviewer-", 0), 0u) << temp;
    WriteTextFile(temp + "pic.png", "p");
    struct Case {
        std::string path;
        bool ok;
    } cases[] = {
        {allowed + "/ZelViewer/work.txt", true}, {temp + "pic.png", true},
        {allowed + "/report.txt", false}, // readable and writable, but no place to delete from
        {outside + "/secret.txt", false},        {allowed + "/ZelViewer", false}, // the folder itself
    };
    for (const auto& c : cases) {
        platform::ConfinedPath path;
        CString reason;
        EXPECT_EQ(guard.TryOpen(CString::FromUtf8(c.path), PathAccess::Delete, path, reason), c.ok)
            << c.path << ": " << reason.ToUtf8();
    }
}

} // namespace
