#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"
#include "support/ScratchFolder.h"

using zeltest::ScratchFolder;

namespace {

CString PathText(const std::string& s) {
    return CString::FromUtf8(s);
}

// The CFileException a call raises, or nothing.
template <class F> std::optional<CFileException> FileErrorOf(F&& f) {
    try {
        f();
    } catch (const CFileException& e) {
        return e;
    }
    return std::nullopt;
}

void MakeSparseFile(const std::string& path, off_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

bool HasLeftovers(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".zeltmp", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(FileIO, CreateExclusiveNeverReusesANameOrFollowsALink) {
    ScratchFolder scratch;
    const std::string file = scratch / "new.tmp";
    EXPECT_EQ(platform::TryCreateFileExclusive(PathText(file)), 0);
    EXPECT_EQ(zeltest::ModeOf(file), 0600u);
    EXPECT_EQ(platform::TryCreateFileExclusive(PathText(file)), EEXIST);

    const std::string target = scratch / "target";
    ASSERT_EQ(symlink(target.c_str(), (scratch / "link").c_str()), 0);
    EXPECT_EQ(platform::TryCreateFileExclusive(PathText(scratch / "link")), EEXIST);
    EXPECT_FALSE(zeltest::Exists(target));
    EXPECT_EQ(platform::TryCreateFileExclusive(PathText(scratch / "missing/x")), ENOENT);
}

TEST(FileIO, MakeFoldersCreatesEveryPartPrivately) {
    ScratchFolder scratch;
    EXPECT_EQ(platform::TryMakeFolders(PathText(scratch / "a//b/c/")), 0);
    for (const char* part : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(zeltest::ModeOf(scratch / part), 0700u) << part;
    EXPECT_EQ(platform::TryMakeFolders(PathText(scratch / "a/b")), 0); // existing is fine
    zeltest::WriteTextFile(scratch / "a/file", "");
    EXPECT_EQ(platform::TryMakeFolders(PathText(scratch / "a/file/d")), ENOTDIR);
    EXPECT_EQ(platform::TryMakeFolders(PathText(scratch / "a/file")), ENOTDIR);
    EXPECT_NE(platform::TryMakeFolders(CString()), 0);
    EXPECT_EQ(platform::TryMakeFolder(PathText(scratch / "a")), EEXIST);
    EXPECT_EQ(platform::TryMakeFolder(PathText(scratch / "one")), 0);
    EXPECT_EQ(zeltest::ModeOf(scratch / "one"), 0700u);
}

TEST(FileIO, ReadWholeFileReturnsTheBytes) {
    ScratchFolder scratch;
    const std::string file = scratch / "data.bin";
    std::string bytes("a\0b\xff", 4);
    zeltest::WriteTextFile(file, bytes);
    auto data = platform::ReadWholeFile(PathText(file), 4);
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    zeltest::WriteTextFile(file, "");
    EXPECT_TRUE(platform::ReadWholeFile(PathText(file), 0).empty());
}

TEST(FileIO, ReadWholeFileRaisesFileErrorsWithCauseAndName) {
    ScratchFolder scratch;
    mkfifo((scratch / "fifo").c_str(), 0600); // must not block the open
    zeltest::WriteTextFile(scratch / "five", "12345");
    struct Case {
        std::string path;
        uint64_t max;
        int cause;
        int osError;
    } cases[] = {
        {scratch / "missing", 100, CFileException::fileNotFound, ENOENT},
        {scratch.Path(), 100, CFileException::accessDenied, EISDIR},
        {scratch / "fifo", 100, CFileException::genericException, EINVAL},
        {scratch / "five", 4, CFileException::genericException, EFBIG},
    };
    for (const auto& c : cases) {
        auto error = FileErrorOf([&] { platform::ReadWholeFile(PathText(c.path), c.max); });
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->m_cause, c.cause) << c.path;
        EXPECT_EQ(error->m_lOsError, c.osError) << c.path;
        EXPECT_EQ(error->m_strFileName, PathText(c.path));
    }
}

// Sizes beyond 32 bits must not wrap to something small that then "reads".
TEST(FileIO, ReadWholeFileChecksTheFullSizeBeforeAllocating) {
    ScratchFolder scratch;
    const std::string file = scratch / "huge";
    for (off_t size : {off_t(INT_MAX) + 1, (off_t(1) << 32) + 5}) {
        MakeSparseFile(file, size);
        auto error = FileErrorOf([&] { platform::ReadWholeFile(PathText(file), INT_MAX); });
        ASSERT_TRUE(error) << size;
        EXPECT_EQ(error->m_lOsError, EFBIG);
    }
}

TEST(FileIO, WriteAtomicallyReplacesContentAndKeepsMode) {
    ScratchFolder scratch;
    const std::string file = scratch / "out.txt";
    zeltest::WriteTextFile(file, "old content that is longer");
    chmod(file.c_str(), 0640);
    const std::string text = "new";
    platform::WriteFileAtomically(PathText(file), reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_EQ(zeltest::ReadTextFile(file), "new");
    EXPECT_EQ(zeltest::ModeOf(file), 0640u);
    EXPECT_FALSE(HasLeftovers(scratch.Path()));

    // A new file gets the usual mode of a created file (in a folder others may enter).
    chmod(scratch.Path().c_str(), 0755);
    mode_t mask = umask(022);
    umask(mask);
    platform::WriteFileAtomically(PathText(scratch / "fresh"), nullptr, 0);
    EXPECT_EQ(zeltest::ModeOf(scratch / "fresh"), 0666u & ~mask);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "fresh"), "");
}

// A link at the final name is never written through: whoever planted it
// must not get another file overwritten.
TEST(FileIO, WriteOverALinkReplacesTheLinkAndNotItsTarget) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "real").c_str(), 0700), 0);
    zeltest::WriteTextFile(scratch / "real/file", "old");
    ASSERT_EQ(symlink("real/file", (scratch / "link").c_str()), 0);
    platform::WriteFileAtomically(PathText(scratch / "link"), reinterpret_cast<const uint8_t*>("xy"), 2);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "real/file"), "old");
    struct stat st {};
    ASSERT_EQ(lstat((scratch / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "link"), "xy");
    EXPECT_FALSE(HasLeftovers(scratch.Path()));
}

TEST(FileIO, WriteFailuresLeaveTheOldFileAndNoHalfFile) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "dir").c_str(), 0700), 0);
    struct Case {
        std::string path;
        int osError;
    } cases[] = {{scratch / "missing/out", ENOENT}, {scratch / "dir", EISDIR}};
    for (const auto& c : cases) {
        auto error = FileErrorOf([&] { platform::WriteFileAtomically(PathText(c.path), nullptr, 0); });
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->m_lOsError, c.osError);
        EXPECT_EQ(error->m_strFileName, PathText(c.path));
    }

    // A write that fails half-way (here: the file size limit) must not touch
    // the target.
    const std::string file = scratch / "keep.txt";
    zeltest::WriteTextFile(file, "precious");
    int rc = zeltest::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<uint8_t> big(1 << 20, 'x');
        auto error =
            FileErrorOf([&] { platform::WriteFileAtomically(PathText(file), big.data(), big.size()); });
        return error && error->m_lOsError == EFBIG ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(zeltest::ReadTextFile(file), "precious");
    EXPECT_FALSE(HasLeftovers(scratch.Path()));
}

TEST(FileIO, RemoveNeverFollowsALinkAndLeavesItsTarget) {
    ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "target", "keep");
    ASSERT_EQ(symlink("target", (scratch / "link").c_str()), 0);
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(platform::TryRemoveRegularFile(PathText(scratch / "link")), ELOOP);
    EXPECT_EQ(platform::TryRemoveRegularFile(PathText(scratch / "fifo")), EINVAL);
    EXPECT_EQ(platform::TryRemoveRegularFile(PathText(scratch.Path())), EISDIR);
    EXPECT_EQ(platform::TryRemoveRegularFile(PathText(scratch / "missing")), ENOENT);
    EXPECT_TRUE(zeltest::Exists(scratch / "fifo"));
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "target"), "keep");
    EXPECT_FALSE(FileErrorOf([&] { platform::ReadWholeFileAndRemove(PathText(scratch / "link"), 100); }) ==
                 std::nullopt);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "target"), "keep");
    struct stat st {};
    EXPECT_EQ(lstat((scratch / "link").c_str(), &st), 0);

    EXPECT_EQ(platform::TryRemoveRegularFile(PathText(scratch / "target")), 0);
    EXPECT_FALSE(zeltest::Exists(scratch / "target"));
}

TEST(FileIO, RemoveLeavesAFileSwappedInAfterTheOpen) {
    ScratchFolder scratch;
    const std::string file = scratch / "work.dat";
    zeltest::WriteTextFile(file, "ours");
    int fd = -1;
    ASSERT_EQ(platform::TryOpenRegularFileNoFollow(PathText(file), O_RDONLY, fd), 0);
    // Someone renames another file over the name between open and remove.
    zeltest::WriteTextFile(scratch / "other", "theirs");
    ASSERT_EQ(rename((scratch / "other").c_str(), file.c_str()), 0);
    EXPECT_EQ(platform::TryRemoveOpenedFile(PathText(file), fd), ESTALE);
    EXPECT_EQ(zeltest::ReadTextFile(file), "theirs");
    // A link put at the name is not the opened file either.
    ASSERT_EQ(unlink(file.c_str()), 0);
    ASSERT_EQ(symlink("elsewhere", file.c_str()), 0);
    EXPECT_EQ(platform::TryRemoveOpenedFile(PathText(file), fd), ESTALE);
    close(fd);

    // The same file under its name goes, and the bytes read are returned.
    zeltest::WriteTextFile(scratch / "read.dat", "payload");
    std::vector<uint8_t> bytes = platform::ReadWholeFileAndRemove(PathText(scratch / "read.dat"), 100);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "payload");
    EXPECT_FALSE(zeltest::Exists(scratch / "read.dat"));
}
