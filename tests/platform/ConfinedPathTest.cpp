// A confined path holds its folder open: whatever is swapped for a link
// after the check, a write, a read or a delete through it stays where the
// check said.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/AtomicFileWriter.h"
#include "platform/ConfinedPath.h"
#include "platform/Exceptions.h"
#include "platform/PathConfinement.h"
#include "support/ScratchFolder.h"

using platform::ConfinedPath;
using platform::PathAccess;
using platform::PathConfinement;
using zeltest::ReadTextFile;
using zeltest::ScopedEnv;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

namespace {

namespace fs = std::filesystem;

class ConfinedPathTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        allowed = root + "/allowed";
        outside = root + "/outside";
        // The same shape inside and outside, so a redirected operation
        // would find its way in the wrong tree.
        for (const std::string& top : {allowed + "/sub", outside}) {
            fs::create_directories(top + "/deep/empty");
            WriteTextFile(top + "/deep/file.txt", top == outside ? "outside" : "inside");
        }
    }

    ConfinedPath Open(const std::string& path, PathAccess access) {
        PathConfinement guard({CString::FromUtf8(allowed)});
        ConfinedPath out;
        CString reason;
        EXPECT_TRUE(guard.TryOpen(CString::FromUtf8(path), access, out, reason))
            << path << ": " << reason.ToUtf8();
        return out;
    }

    // The outside tree exactly as SetUp left it.
    void ExpectOutsideUntouched() {
        EXPECT_EQ(ReadTextFile(outside + "/deep/file.txt"), "outside");
        EXPECT_TRUE(fs::is_directory(outside + "/deep/empty"));
        size_t entries = 0;
        for (auto it = fs::recursive_directory_iterator(outside); it != fs::recursive_directory_iterator();
             ++it)
            ++entries;
        EXPECT_EQ(entries, 3u); // deep, deep/empty, deep/file.txt
    }

    ScopedEnv config{"XDG_CONFIG_HOME", std::string("/nonexistent-zel-config")};
    ScratchFolder scratch;
    std::string root, allowed, outside;
};

std::string ReadAll(const ConfinedPath& path) {
    std::vector<uint8_t> bytes = path.ReadWholeFile(1024);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(ConfinedPathTest, AFolderSwappedForALinkAfterTheCheckIsNotFollowed) {
    // Each operation is checked and opened, then "sub" is renamed away and a
    // link to the outside tree takes its name: the operation still acts on
    // the folder that was checked (now "moved"), never outside.
    struct Case {
        const char* what;
        const char* entry;
        PathAccess access;
        std::function<void(const ConfinedPath&)> act;
        std::function<void(const std::string& moved)> expect;
    } cases[] = {
        {"write", "deep/file.txt", PathAccess::Write,
         [](const ConfinedPath& p) {
             const std::string text = "written";
             EXPECT_EQ(p.TryWriteFileAtomically(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                       0);
         },
         [](const std::string& moved) { EXPECT_EQ(ReadTextFile(moved + "/deep/file.txt"), "written"); }},
        {"write new", "deep/new.txt", PathAccess::Write,
         [](const ConfinedPath& p) {
             platform::AtomicFileWriter writer;
             ASSERT_EQ(p.TryOpenWriter(writer), 0);
             ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>("n"), 1), 0);
             EXPECT_EQ(writer.TryCommit(), 0);
         },
         [](const std::string& moved) { EXPECT_EQ(ReadTextFile(moved + "/deep/new.txt"), "n"); }},
        {"read", "deep/file.txt", PathAccess::Read,
         [](const ConfinedPath& p) { EXPECT_EQ(ReadAll(p), "inside"); },
         [](const std::string& moved) { EXPECT_TRUE(fs::exists(moved + "/deep/file.txt")); }},
        {"read and remove", "deep/file.txt", PathAccess::Delete,
         [](const ConfinedPath& p) {
             std::vector<uint8_t> bytes = p.ReadWholeFileAndRemove(1024);
             EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "inside");
         },
         [](const std::string& moved) { EXPECT_FALSE(fs::exists(moved + "/deep/file.txt")); }},
        {"remove file", "deep/file.txt", PathAccess::Delete,
         [](const ConfinedPath& p) { EXPECT_EQ(p.TryRemoveFile(), 0); },
         [](const std::string& moved) { EXPECT_FALSE(fs::exists(moved + "/deep/file.txt")); }},
        {"remove folder", "deep/empty", PathAccess::Delete,
         [](const ConfinedPath& p) { EXPECT_EQ(p.TryRemoveEmptyFolder(), 0); },
         [](const std::string& moved) { EXPECT_FALSE(fs::exists(moved + "/deep/empty")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfinedPath path = Open(allowed + "/sub/" + c.entry, c.access);
        ASSERT_TRUE(path.IsOpen());
        const std::string moved = allowed + "/moved";
        fs::rename(allowed + "/sub", moved);
        fs::create_directory_symlink(outside, allowed + "/sub");
        c.act(path);
        c.expect(moved);
        ExpectOutsideUntouched();
        // The next check sees the link and refuses.
        PathConfinement guard({CString::FromUtf8(allowed)});
        ConfinedPath again;
        CString reason;
        EXPECT_FALSE(guard.TryOpen(CString::FromUtf8(allowed + "/sub/" + c.entry), c.access, again, reason));
        // Back to the first shape for the next case.
        fs::remove(allowed + "/sub");
        fs::remove_all(moved);
        fs::create_directories(allowed + "/sub/deep/empty");
        WriteTextFile(allowed + "/sub/deep/file.txt", "inside");
    }
}

TEST_F(ConfinedPathTest, TheWalkToTheFolderRefusesEveryLink) {
    // What TryOpen does between its check and the open: a folder on the way
    // that has become a link fails the walk, with openat2 and without it.
    fs::create_directory_symlink(outside + "/deep", allowed + "/sub/out");
    fs::create_directory_symlink(allowed + "/sub/deep", allowed + "/sub/in");
    struct Case {
        std::string relative;
        bool opens;
    } cases[] = {
        {"sub/deep", true},
        {"sub/deep/empty", true},
        {"", true},
        {"sub/out", false},
        {"sub/out/empty", false},
        {"sub/in", false}, // even a link that stays inside
        {"../outside", false},
        {"sub/deep/file.txt", false},
        {"sub/missing", false},
    };
    const int rootFd = ::open(allowed.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd, 0);
    for (bool openat2 : {true, false}) {
        for (const auto& c : cases) {
            int fd = -1;
            int err = platform::confinement_detail::TryOpenFolderBeneath(rootFd, c.relative, openat2, fd);
            EXPECT_EQ(err == 0, c.opens) << c.relative << " openat2=" << openat2 << " errno " << err;
            EXPECT_EQ(fd >= 0, c.opens) << c.relative;
            if (fd >= 0)
                ::close(fd);
        }
    }
    ::close(rootFd);
}

TEST_F(ConfinedPathTest, ALinkPlantedAtTheNameIsReplacedOrRefusedNeverFollowed) {
    // The check passed on a regular file; then its name became a link to the
    // outside file (or, for the empty folder, to an outside folder).
    struct Case {
        const char* what;
        const char* entry;
        const char* target;
        PathAccess access;
        std::function<void(const ConfinedPath&)> act;
        bool linkStays;
    } cases[] = {
        {"write", "file.txt", "/deep/file.txt", PathAccess::Write,
         [](const ConfinedPath& p) {
             EXPECT_EQ(p.TryWriteFileAtomically(reinterpret_cast<const uint8_t*>("new"), 3), 0);
         },
         false},
        {"read", "file.txt", "/deep/file.txt", PathAccess::Read,
         [](const ConfinedPath& p) {
             int fd = -1;
             EXPECT_EQ(p.TryOpenForReading(fd), ELOOP);
             EXPECT_THROW(ReadAll(p), CFileException);
         },
         true},
        {"read and remove", "file.txt", "/deep/file.txt", PathAccess::Delete,
         [](const ConfinedPath& p) { EXPECT_THROW(p.ReadWholeFileAndRemove(1024), CFileException); }, true},
        {"remove file", "file.txt", "/deep/file.txt", PathAccess::Delete,
         [](const ConfinedPath& p) { EXPECT_EQ(p.TryRemoveFile(), ELOOP); }, true},
        {"remove folder", "empty", "/deep/empty", PathAccess::Delete,
         [](const ConfinedPath& p) { EXPECT_EQ(p.TryRemoveEmptyFolder(), ENOTDIR); }, true},
    };
    const std::string deep = allowed + "/sub/deep/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfinedPath path = Open(deep + c.entry, c.access);
        ASSERT_TRUE(path.IsOpen());
        fs::remove(deep + c.entry);
        fs::create_symlink(outside + c.target, deep + c.entry);
        c.act(path);
        EXPECT_EQ(fs::is_symlink(deep + c.entry), c.linkStays);
        if (!c.linkStays) {
            EXPECT_EQ(ReadTextFile(deep + c.entry), "new");
        }
        ExpectOutsideUntouched();
        fs::remove(deep + c.entry);
        std::error_code ec;
        fs::create_directory(deep + "empty", ec);
        if (!fs::exists(deep + "file.txt"))
            WriteTextFile(deep + "file.txt", "inside");
    }
}

} // namespace
