#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ScratchFolder.h"
#include "supporter/FileSystemUtil.h"

using zeltest::Exists;
using zeltest::ScratchFolder;

namespace {

CString P(const std::string& s) {
    return CString::FromUtf8(s);
}

void MakeTree(const std::string& root) {
    std::filesystem::create_directories(root + "/a/b/c");
    std::filesystem::create_directories(root + "/empty");
    zeltest::WriteTextFile(root + "/top.txt", "1");
    zeltest::WriteTextFile(root + "/a/b/c/deep.txt", "2");
    zeltest::WriteTextFile(root + "/a/mid.txt", "3");
}

} // namespace

TEST(FileSystemUtil, GetFolderOfPathTakesTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Reports\\a.zrf", "C:\\Reports\\"},
        {"out/2024/report.pdf", "out/2024/"},
        {"a\\b/c", "a\\b/"},
        {"a/b\\c", "a/b\\"},
        {"/home/u/x.pdf", "/home/u/"},
        {"report.pdf", ""},
        {"\\report.pdf", ""},
        {"/report.pdf", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFolderOfPath(CString(c.path)), CString(c.folder)) << c.path;
}

TEST(FileSystemUtil, IsDirectoryFollowsLinksAndAcceptsATrailingSlash) {
    ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "file", "");
    ASSERT_EQ(symlink(scratch.Path().c_str(), (scratch / "link").c_str()), 0);
    EXPECT_TRUE(IsDirectory(P(scratch.Path())));
    EXPECT_TRUE(IsDirectory(P(scratch.Path() + "/")));
    EXPECT_TRUE(IsDirectory(P(scratch / "link")));
    EXPECT_FALSE(IsDirectory(P(scratch / "file")));
    EXPECT_FALSE(IsDirectory(P(scratch / "missing")));
    EXPECT_FALSE(IsDirectory(CString()));
}

TEST(FileSystemUtil, IsFolderWritableChecksTheCurrentUsersRights) {
    ScratchFolder scratch;
    zeltest::GiveToUnprivileged(scratch.Path());
    const std::string open = scratch / "open", closed = scratch / "closed", readOnly = scratch / "readonly";
    for (const auto& [path, mode] : {std::pair{open, 0777}, {closed, 0700}, {readOnly, 0555}}) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        chmod(path.c_str(), mode);
    }
    const bool asNobody = geteuid() == 0;
    if (asNobody) { // folders of another user
        for (const auto& path : {closed, readOnly})
            ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    }
    const std::string folderOfTarget = GetFolderOfPath(P(open + "/report.pdf")).ToUtf8();
    int rc = zeltest::RunInChild(
        [&] {
            struct Case {
                std::string path;
                uint32_t access;
                bool expected;
            } cases[] = {
                {folderOfTarget, GENERIC_WRITE, true},
                {open, GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE, true},
                {open, GENERIC_ALL, true},
                {readOnly, GENERIC_READ, true},
                {readOnly, GENERIC_EXECUTE, true},
                {readOnly, GENERIC_WRITE, false},
                {readOnly, GENERIC_ALL, false},
                {closed, GENERIC_READ, !asNobody},
                {closed, GENERIC_WRITE, !asNobody},
                {scratch / "missing", GENERIC_WRITE, false},
                {"", GENERIC_WRITE, false},
            };
            int failures = 0;
            for (const auto& c : cases)
                if (IsFolderWritable(P(c.path), c.access) != c.expected)
                    ++failures;
            return failures;
        },
        /*unprivileged=*/true);
    EXPECT_EQ(rc, 0);
}

TEST(FileSystemUtil, DeleteFolderRecursiveRemovesTheWholeTree) {
    ScratchFolder scratch;
    MakeTree(scratch / "tree");
    EXPECT_NE(DeleteFolderRecursive(P(scratch / "tree")), 0);
    EXPECT_FALSE(Exists(scratch / "tree"));

    ASSERT_EQ(mkdir((scratch / "empty").c_str(), 0700), 0);
    EXPECT_NE(DeleteFolderRecursive(P(scratch / "empty/")), 0);
    EXPECT_FALSE(Exists(scratch / "empty"));

    zeltest::WriteTextFile(scratch / "file", "");
    for (const std::string& path : {std::string(), scratch / "missing", scratch / "file"})
        EXPECT_EQ(DeleteFolderRecursive(P(path)), 0) << path;
    EXPECT_TRUE(Exists(scratch / "file"));
}

// Links inside the tree (or given as the tree) are removed, never walked.
TEST(FileSystemUtil, DeleteFolderRecursiveNeverFollowsALinkOutOfTheTree) {
    ScratchFolder scratch;
    MakeTree(scratch / "outside");
    MakeTree(scratch / "tree");
    ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "tree/a/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "outside/top.txt").c_str(), (scratch / "tree/filelink").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "toplink").c_str()), 0);

    EXPECT_NE(DeleteFolderRecursive(P(scratch / "tree")), 0);
    EXPECT_FALSE(Exists(scratch / "tree"));
    EXPECT_NE(DeleteFolderRecursive(P(scratch / "toplink")), 0);
    EXPECT_FALSE(Exists(scratch / "toplink"));
    for (const char* kept :
         {"outside/top.txt", "outside/a/mid.txt", "outside/a/b/c/deep.txt", "outside/empty"})
        EXPECT_TRUE(Exists(scratch / kept)) << kept;
}

TEST(FileSystemUtil, DeleteFolderRecursiveKeepsAFolderWithAFileItCannotDelete) {
    ScratchFolder scratch;
    zeltest::GiveToUnprivileged(scratch.Path());
    const std::string tree = scratch / "tree";
    int rc = zeltest::RunInChild(
        [&] {
            MakeTree(tree);
            chmod((tree + "/a/b/c").c_str(), 0555); // deep.txt cannot be unlinked
            int result = DeleteFolderRecursive(P(tree));
            bool kept = Exists(tree + "/a/b/c/deep.txt") && Exists(tree);
            return result == 0 && kept ? 0 : 1;
        },
        /*unprivileged=*/true);
    EXPECT_EQ(rc, 0);
}
