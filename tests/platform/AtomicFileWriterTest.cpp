#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using platform::AtomicFileBatch;
using platform::AtomicFileSet;
using platform::AtomicFileWriter;
using zeltest::ScratchFolder;

namespace {

CString P(const std::string& s) {
    return CString::FromUtf8(s);
}

// The names in a folder other than the ones a test put there itself.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FolderFd {
public:
    explicit FolderFd(const std::string& path, int flags = O_DIRECTORY)
        : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | flags)) {}
    ~FolderFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Written in pieces of every size around the buffer's, the file holds
// exactly the bytes given, in order.
TEST(AtomicFileWriterTest, StreamsPiecesIntoPlace) {
    ScratchFolder scratch;
    std::string expected;
    AtomicFileWriter writer;
    ASSERT_EQ(writer.TryOpen(P(scratch / "out.bin")), 0);
    const size_t pieces[] = {1, 65535, 2, 65536, 0, 200000, 7};
    for (size_t size : pieces) {
        std::string piece(size, '\0');
        for (size_t i = 0; i < size; ++i)
            piece[i] = static_cast<char>('a' + (expected.size() + i) % 26);
        ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>(piece.data()), piece.size()), 0);
        expected += piece;
    }
    // Nothing shows under the name before the commit.
    EXPECT_FALSE(zeltest::Exists(scratch / "out.bin"));
    ASSERT_EQ(writer.TryCommit(), 0);
    EXPECT_TRUE(writer.IsCommitted());
    EXPECT_EQ(writer.TryCommit(), 0);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "out.bin"), expected);
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"out.bin"});
}

// Positional writes place bytes anywhere, a gap reading as zeros, and read
// back what is there; appends go on where the last append ended, after the
// buffered ones are written. A read past the end fails, and the work file
// goes with the failure.
TEST(AtomicFileWriterTest, WritesAndReadsAtPlaces) {
    ScratchFolder scratch;
    AtomicFileWriter writer;
    ASSERT_EQ(writer.TryOpen(P(scratch / "placed.bin")), 0);
    const auto bytes = [](const char* text) { return reinterpret_cast<const uint8_t*>(text); };
    ASSERT_EQ(writer.TryWrite(bytes("head"), 4), 0);
    ASSERT_EQ(writer.TryWriteAt(10, bytes("body"), 4), 0);
    ASSERT_EQ(writer.TryWriteAt(1, bytes("EA"), 2), 0);
    ASSERT_EQ(writer.TryWrite(bytes("+"), 1), 0);
    uint8_t back[4] = {};
    ASSERT_EQ(writer.TryReadAt(10, back, 4), 0);
    EXPECT_EQ(std::string(back, back + 4), "body");
    ASSERT_EQ(writer.TryCommit(), 0);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "placed.bin"), std::string("hEAd+\0\0\0\0\0body", 14));

    AtomicFileWriter short_;
    ASSERT_EQ(short_.TryOpen(P(scratch / "short.bin")), 0);
    ASSERT_EQ(short_.TryWriteAt(0, bytes("abc"), 3), 0);
    EXPECT_EQ(short_.TryReadAt(2, back, 2), EIO);
    EXPECT_EQ(short_.TryWriteAt(0, bytes("x"), 1), EIO);
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"placed.bin"});
}

// The writer works in the folder it was handed, whatever its path becomes.
TEST(AtomicFileWriterTest, WritesIntoTheOpenFolderEvenWhenItsPathMoves) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "a").c_str(), 0700), 0);
    AtomicFileWriter writer;
    {
        FolderFd folder(scratch / "a");
        ASSERT_GE(folder.Get(), 0);
        ASSERT_EQ(writer.TryOpen(folder.Get(), "file.txt"), 0);
    }
    ASSERT_EQ(rename((scratch / "a").c_str(), (scratch / "b").c_str()), 0);
    ASSERT_EQ(mkdir((scratch / "a").c_str(), 0700), 0);
    ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>("moved"), 5), 0);
    ASSERT_EQ(writer.TryCommit(), 0);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "b/file.txt"), "moved");
    EXPECT_TRUE(Names(scratch / "a").empty());
}

TEST(AtomicFileWriterTest, AnUncommittedWriterLeavesTheOldFileAndNothingElse) {
    ScratchFolder scratch;
    const std::string file = scratch / "keep.txt";
    zeltest::WriteTextFile(file, "precious");
    {
        AtomicFileWriter writer;
        ASSERT_EQ(writer.TryOpen(P(file)), 0);
        ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>("half"), 4), 0);
    }
    AtomicFileWriter discarded;
    ASSERT_EQ(discarded.TryOpen(P(file)), 0);
    discarded.Discard();
    EXPECT_EQ(discarded.TryWrite(reinterpret_cast<const uint8_t*>("x"), 1), EBADF);
    EXPECT_EQ(discarded.TryCommit(), EBADF);
    EXPECT_EQ(zeltest::ReadTextFile(file), "precious");
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"keep.txt"});
}

// A failure half-way (here the file size limit, hit while streaming and
// again at the final flush) is reported, sticks, and touches nothing.
TEST(AtomicFileWriterTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    ScratchFolder scratch;
    const std::string file = scratch / "keep.txt";
    zeltest::WriteTextFile(file, "precious");
    for (size_t piece : {size_t{1} << 20, size_t{60000}}) {
        int rc = zeltest::RunInChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{65536, 65536};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::vector<uint8_t> big(piece, 'x');
            AtomicFileWriter writer;
            if (writer.TryOpen(P(file)) != 0)
                return 1;
            int err = 0;
            for (int i = 0; i < 4 && err == 0; ++i)
                err = writer.TryWrite(big.data(), big.size());
            if (err == 0)
                err = writer.TryCommit();
            if (err != EFBIG || writer.GetLastError() != EFBIG || writer.TryCommit() != EFBIG)
                return 2;
            return writer.IsCommitted() ? 3 : 0;
        });
        EXPECT_EQ(rc, 0) << piece;
        EXPECT_EQ(zeltest::ReadTextFile(file), "precious");
        EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"keep.txt"});
    }
}

// A link planted at the final name is replaced by a regular file; the file it
// pointed to keeps its content, and a dangling link gets no file created at
// its target either.
TEST(AtomicFileWriterTest, ALinkAtTheNameIsReplacedNotFollowed) {
    ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "victim", "untouched");
    chmod((scratch / "victim").c_str(), 0604);
    ASSERT_EQ(symlink((scratch / "victim").c_str(), (scratch / "out").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "nowhere").c_str(), (scratch / "dangling").c_str()), 0);
    for (const char* name : {"out", "dangling"}) {
        FolderFd folder(scratch.Path());
        AtomicFileWriter writer;
        ASSERT_EQ(writer.TryOpen(folder.Get(), name, 0600), 0) << name;
        ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>("new"), 3), 0);
        ASSERT_EQ(writer.TryCommit(), 0);
        struct stat st {};
        ASSERT_EQ(lstat((scratch / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        // The new file takes nothing from the link's target.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(zeltest::ReadTextFile(scratch / name), "new");
    }
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "victim"), "untouched");
    EXPECT_EQ(zeltest::ModeOf(scratch / "victim"), 0604u);
    EXPECT_FALSE(zeltest::Exists(scratch / "nowhere"));
}

TEST(AtomicFileWriterTest, KeepsTheModeOfTheFileItReplaces) {
    ScratchFolder scratch;
    const std::string file = scratch / "mode.txt";
    zeltest::WriteTextFile(file, "old");
    chmod(file.c_str(), 0751);
    ASSERT_EQ(platform::TryWriteFileAtomically(P(file), reinterpret_cast<const uint8_t*>("n"), 1, 0600), 0);
    EXPECT_EQ(zeltest::ModeOf(file), 0751u);
    EXPECT_EQ(zeltest::ReadTextFile(file), "n");
}

// A new file has the umask's mode, and nothing for those who cannot enter
// its folder: an export into a private folder stays private wherever it
// goes later.
TEST(AtomicFileWriterTest, ANewFileIsNeverWiderThanItsFolder) {
    ScratchFolder scratch;
    struct {
        mode_t folder, umask, file;
    } cases[] = {
        {0755, 022, 0644}, {0755, 002, 0664}, {0750, 022, 0640}, {0700, 022, 0600},  {0777, 0, 0666},
        {0711, 0, 0666},   {0705, 002, 0604}, {0750, 077, 0600}, {01777, 002, 0664},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string folder = scratch / ("f" + std::to_string(n++));
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
        const mode_t before = umask(c.umask);
        const int err = platform::TryWriteFileAtomically(P(folder + "/out.pdf"),
                                                         reinterpret_cast<const uint8_t*>("x"), 1);
        umask(before);
        ASSERT_EQ(err, 0) << folder;
        EXPECT_EQ(zeltest::ModeOf(folder + "/out.pdf"), c.file) << std::oct << c.folder << " " << c.umask;
    }
}

TEST(AtomicFileWriterTest, ErrorsAreReportedAndLeaveNothing) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "dir").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {"", ENOENT},
        {scratch / "missing/out", ENOENT},
        {scratch / "dir", EISDIR},
        {scratch / "dir/", EISDIR},
        {scratch / "fifo", EINVAL},
        {scratch / "fifo/out", ENOTDIR},
    };
    for (const Case& c : cases) {
        AtomicFileWriter writer;
        EXPECT_EQ(writer.TryOpen(P(c.path)), c.error) << c.path;
        EXPECT_EQ(writer.GetLastError(), c.error) << c.path;
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>("x"), 1), c.error) << c.path;
        EXPECT_EQ(writer.TryCommit(), c.error) << c.path;
    }
    FolderFd folder(scratch.Path());
    for (const char* name : {"", ".", "..", "a/b"}) {
        AtomicFileWriter writer;
        EXPECT_EQ(writer.TryOpen(folder.Get(), name), EINVAL) << name;
    }
    AtomicFileWriter closedFolder;
    EXPECT_EQ(closedFolder.TryOpen(-1, "x"), EBADF);
    EXPECT_EQ(platform::TryWriteFileAtomically(P(scratch / "n"), nullptr, 1), EINVAL);
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"dir", "fifo"}));

    // A folder the user may not write to refuses the work file.
    const std::string locked = scratch / "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    zeltest::GiveToUnprivileged(locked);
    zeltest::WriteTextFile(locked + "/file", "old");
    zeltest::GiveToUnprivileged(locked + "/file");
    chmod(locked.c_str(), 0500);
    int rc = zeltest::RunInChild(
        [&] { return platform::TryWriteFileAtomically(P(locked + "/file"), nullptr, 0) == EACCES ? 0 : 1; },
        true);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(zeltest::ReadTextFile(locked + "/file"), "old");
}

// Writes `text` as the next file of the set; 0 or the first errno.
int AddToSet(AtomicFileSet& set, const std::string& path, const std::string& text) {
    AtomicFileWriter writer;
    int err = set.TryOpen(writer, P(path));
    if (!err)
        err = writer.TryWrite(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return err ? err : set.TryAdd(writer);
}

// Many files replaced together hold no descriptor each: a set of more
// files than the process may open commits them all.
TEST(AtomicFileSetTest, HoldsNoDescriptorPerFile) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "sub").c_str(), 0700), 0);
    const int rc = zeltest::RunInChild([&] {
        rlimit limit{64, 64};
        setrlimit(RLIMIT_NOFILE, &limit);
        AtomicFileSet set;
        for (int i = 0; i < 300; ++i)
            if (AddToSet(set, scratch / (i % 2 ? "sub/f" : "f") + std::to_string(i), std::to_string(i)) != 0)
                return 1;
        return set.Count() == 300 && set.TryCommit() == 0 ? 0 : 2;
    });
    ASSERT_EQ(rc, 0);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(zeltest::ReadTextFile(scratch / (i % 2 ? "sub/f" : "f") + std::to_string(i)),
                  std::to_string(i));
    EXPECT_EQ(Names(scratch / "sub").size(), 150u);
    EXPECT_EQ(Names(scratch.Path()).size(), 151u);
}

// A set that is not committed, or whose commit fails half-way, leaves
// every target as it was: the ones already replaced get their old file
// back, a new one goes again, and no work file stays.
TEST(AtomicFileSetTest, AFailedCommitPutsTheReplacedFilesBack) {
    ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "a", "old a");
    zeltest::WriteTextFile(scratch / "c", "old c");
    {
        AtomicFileSet set;
        ASSERT_EQ(AddToSet(set, scratch / "a", "new a"), 0);
        ASSERT_EQ(AddToSet(set, scratch / "b", "new b"), 0);
    }
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a", "c"}));

    AtomicFileSet set;
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_EQ(AddToSet(set, scratch / name, std::string("new ") + name), 0);
    // A folder takes a name after its file was written.
    ASSERT_EQ(mkdir((scratch / "d").c_str(), 0700), 0);
    size_t failed = 0;
    EXPECT_EQ(set.TryCommit(&failed), EISDIR);
    EXPECT_EQ(failed, 3u);
    EXPECT_EQ(set.Unrestored(), 0u);
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a"), "old a");
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "c"), "old c");
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_TRUE(Names(scratch / "d").empty());

    // Without the folder the same files go into place, and nothing else stays.
    ASSERT_EQ(rmdir((scratch / "d").c_str()), 0);
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_EQ(AddToSet(set, scratch / name, std::string("new ") + name), 0);
    ASSERT_EQ(set.TryCommit(), 0);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_EQ(zeltest::ReadTextFile(scratch / name), std::string("new ") + name);
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The errors of a file are the writer's.
    EXPECT_EQ(AddToSet(set, scratch / "a/", "x"), EISDIR);
    EXPECT_EQ(AddToSet(set, scratch / "missing/x", "x"), ENOENT);
    EXPECT_EQ(set.Count(), 0u);
}

// A file opened for reading, as a caller of TryTakeFile opens it.
struct ReadFd : FolderFd {
    explicit ReadFd(const std::string& path) : FolderFd(path, O_NONBLOCK) {}
};

// Takes the file `name` of `from` as the work file for `to` in the set.
int TakeIntoSet(AtomicFileSet& set, const std::string& from, const std::string& name, const std::string& to,
                bool* moved) {
    FolderFd folder(from);
    ReadFd file(from + "/" + name);
    AtomicFileWriter writer;
    int err = set.TryOpen(writer, P(to));
    if (!err)
        err = writer.TryTakeFile(folder.Get(), name, file.Get(), moved);
    return err ? err : set.TryAdd(writer);
}

// Bytes that show a block lost, doubled or out of order.
std::string Pattern(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += std::to_string(i) + ",";
    text.resize(size);
    return text;
}

// A file taken from a private folder on the same file system is moved, not
// copied: it leaves its folder and becomes the target, with the mode the
// target had (or a new file's mode), never the private file's own.
TEST(AtomicFileSetTest, TakesAFileOfTheSameFileSystemByMovingIt) {
    ScratchFolder scratch;
    // A folder others may read: the new file's mode is the umask's alone.
    chmod(scratch.Path().c_str(), 0755);
    const std::string staging = scratch / "staging";
    ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
    const std::string big = Pattern(3 * 1024 * 1024 + 17);
    zeltest::WriteTextFile(staging + "/a", big);
    zeltest::WriteTextFile(staging + "/b", "new b");
    chmod((staging + "/a").c_str(), 0600);
    chmod((staging + "/b").c_str(), 0600);
    zeltest::WriteTextFile(scratch / "a.out", "old a");
    chmod((scratch / "a.out").c_str(), 0754);
    struct stat staged {};
    ASSERT_EQ(stat((staging + "/a").c_str(), &staged), 0);
    const mode_t mask = umask(022);
    AtomicFileSet set;
    bool moved = false;
    ASSERT_EQ(TakeIntoSet(set, staging, "a", scratch / "a.out", &moved), 0);
    EXPECT_TRUE(moved);
    ASSERT_EQ(TakeIntoSet(set, staging, "b", scratch / "b.out", &moved), 0);
    EXPECT_TRUE(moved);
    umask(mask);
    EXPECT_TRUE(Names(staging).empty());
    // Nothing is replaced before the commit.
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a.out"), "old a");
    EXPECT_FALSE(zeltest::Exists(scratch / "b.out"));
    ASSERT_EQ(set.TryCommit(), 0);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a.out"), big);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "b.out"), "new b");
    EXPECT_EQ(zeltest::ModeOf(scratch / "a.out"), 0754u);
    EXPECT_EQ(zeltest::ModeOf(scratch / "b.out"), 0644u);
    struct stat placed {};
    ASSERT_EQ(stat((scratch / "a.out").c_str(), &placed), 0);
    EXPECT_EQ(placed.st_ino, staged.st_ino);
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a.out", "b.out", "staging"}));
}

// From another file system the bytes are copied, whole, and the file taken
// stays where it was.
TEST(AtomicFileSetTest, TakesAFileOfAnotherFileSystemByCopyingIt) {
    ScratchFolder scratch;
    std::string other = "/dev/shm/zeltest-XXXXXX";
    struct stat shm {
    }, here{};
    const bool made = mkdtemp(other.data()) != nullptr;
    const bool apart = made && stat(other.c_str(), &shm) == 0 && stat(scratch.Path().c_str(), &here) == 0 &&
                       shm.st_dev != here.st_dev;
    if (!apart) {
        if (made)
            rmdir(other.c_str());
        ZEL_REQUIRE_CHECKER("no folder on another file system than " + scratch.Path() + " (/dev/shm)");
    }
    const std::string big = Pattern(5 * 1024 * 1024 + 3);
    zeltest::WriteTextFile(other + "/a", big);
    AtomicFileSet set;
    bool moved = true;
    const int err = TakeIntoSet(set, other, "a", scratch / "a.out", &moved);
    const std::string left = zeltest::ReadTextFile(other + "/a");
    std::filesystem::remove_all(other);
    ASSERT_EQ(err, 0);
    EXPECT_FALSE(moved);
    EXPECT_EQ(left, big);
    ASSERT_EQ(set.TryCommit(), 0);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a.out"), big);
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a.out"}));
}

// What is not a regular file, or not the file opened, is not taken, and
// leaves no work file and the target as it was.
TEST(AtomicFileSetTest, RefusesToTakeWhatIsNotTheFileOpened) {
    ScratchFolder scratch;
    const std::string staging = scratch / "staging";
    ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((staging + "/fifo").c_str(), 0600), 0);
    zeltest::WriteTextFile(staging + "/opened", "opened");
    zeltest::WriteTextFile(staging + "/swapped", "swapped");
    zeltest::WriteTextFile(scratch / "out", "old");
    FolderFd folder(staging);
    ReadFd fifo(staging + "/fifo");
    ReadFd opened(staging + "/opened");
    struct Case {
        const char* what;
        int fd;
        const char* name;
        int error;
    } cases[] = {
        {"a FIFO", fifo.Get(), "fifo", EINVAL},
        // The name was swapped for another file after the caller opened it.
        {"another file at the name", opened.Get(), "swapped", ESTALE},
        {"a name with a folder in it", opened.Get(), "../staging/opened", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtomicFileSet set;
        AtomicFileWriter writer;
        ASSERT_EQ(set.TryOpen(writer, P(scratch / "out")), 0);
        EXPECT_EQ(writer.TryTakeFile(folder.Get(), c.name, c.fd), c.error);
        EXPECT_EQ(set.TryAdd(writer), c.error);
        EXPECT_EQ(set.TryCommit(), 0);
        EXPECT_EQ(zeltest::ReadTextFile(scratch / "out"), "old");
        EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"out", "staging"}));
    }
    EXPECT_EQ(zeltest::ReadTextFile(staging + "/opened"), "opened");
    EXPECT_EQ(zeltest::ReadTextFile(staging + "/swapped"), "swapped");
    // Something written already is not thrown away for the file.
    AtomicFileWriter writer;
    ASSERT_EQ(writer.TryOpen(P(scratch / "out")), 0);
    ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>("x"), 1), 0);
    EXPECT_EQ(writer.TryTakeFile(folder.Get(), "opened", opened.Get()), EBUSY);
    EXPECT_EQ(zeltest::ReadTextFile(staging + "/opened"), "opened");
}

// Writes `text` as `path` into the batch through a fresh writer.
int AddToBatch(AtomicFileBatch& batch, const std::string& path, const std::string& text) {
    AtomicFileWriter writer;
    int err = writer.TryOpen(P(path));
    if (!err)
        err = writer.TryWrite(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return err ? err : batch.TryAdd(writer);
}

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Nothing shows at the targets before the commit, which puts every file in
// place in two folders; the batch holds a descriptor per file until then
// and one per folder after. A writer handed over is as a new one, and a
// batch discarded or destroyed leaves the old files and no work file.
TEST(AtomicFileBatchTest, PutsItsFilesInPlaceOnlyAtTheCommit) {
    ScratchFolder scratch;
    ASSERT_EQ(mkdir((scratch / "sub").c_str(), 0700), 0);
    zeltest::WriteTextFile(scratch / "a", "old a");
    {
        AtomicFileBatch batch;
        ASSERT_EQ(AddToBatch(batch, scratch / "a", "new a"), 0);
    }
    AtomicFileBatch discarded;
    ASSERT_EQ(AddToBatch(discarded, scratch / "b", "new b"), 0);
    discarded.Discard();
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a", "sub"}));
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a"), "old a");

    const size_t before = OpenDescriptors();
    AtomicFileBatch batch;
    AtomicFileWriter writer;
    const std::string names[] = {"a", "sub/b", "c", "sub/d"};
    for (const std::string& name : names) {
        ASSERT_EQ(writer.TryOpen(P(scratch / name)), 0);
        const std::string text = "new " + name;
        ASSERT_EQ(writer.TryWrite(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
        ASSERT_EQ(batch.TryAdd(writer), 0);
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(batch.Count(), 4u);
    EXPECT_EQ(batch.Bytes(), 5u + 9u + 5u + 9u);
    EXPECT_EQ(OpenDescriptors(), before + 4 + 2);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a"), "old a");
    EXPECT_FALSE(zeltest::Exists(scratch / "c"));
    EXPECT_EQ(Names(scratch / "sub").size(), 2u) << "work files only";

    ASSERT_EQ(batch.TryCommit(), 0);
    EXPECT_EQ(batch.Count(), 0u);
    EXPECT_EQ(OpenDescriptors(), before + 2);
    for (const std::string& name : names)
        EXPECT_EQ(zeltest::ReadTextFile(scratch / name), "new " + name);
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a", "c", "sub"}));
    EXPECT_EQ(Names(scratch / "sub"), (std::vector<std::string>{"b", "d"}));
}

// A file that cannot go into place stops the batch there: the files before
// it are in place, it and the ones after it are gone with their work files,
// and the targets after it keep their old files.
TEST(AtomicFileBatchTest, AFailedCommitStopsAtTheFileThatFailed) {
    ScratchFolder scratch;
    for (const char* name : {"a", "b", "d"})
        zeltest::WriteTextFile(scratch / name, std::string("old ") + name);
    AtomicFileBatch batch;
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_EQ(AddToBatch(batch, scratch / name, std::string("new ") + name), 0);
    // A folder takes a name after its file was written.
    ASSERT_EQ(mkdir((scratch / "c").c_str(), 0700), 0);
    zeltest::WriteTextFile(scratch / "c/inside", "x");
    size_t failed = 0;
    const int err = batch.TryCommit(&failed);
    EXPECT_TRUE(err == EISDIR || err == ENOTEMPTY || err == EEXIST) << err;
    EXPECT_EQ(failed, 2u);
    EXPECT_EQ(batch.Count(), 0u);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "a"), "new a");
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "b"), "new b");
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "d"), "old d");
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Names(scratch / "c"), std::vector<std::string>{"inside"});
}

// A writer that fails (the file size limit) never enters the batch: the
// batch keeps what it held and still commits it, and the failed file's
// work file is gone.
TEST(AtomicFileBatchTest, AWriterThatFailedStaysOutOfTheBatch) {
    ScratchFolder scratch;
    zeltest::WriteTextFile(scratch / "big", "old big");
    const int rc = zeltest::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        AtomicFileBatch batch;
        if (AddToBatch(batch, scratch / "small", "small") != 0)
            return 1;
        if (AddToBatch(batch, scratch / "big", std::string(100000, 'x')) != EFBIG)
            return 2;
        AtomicFileWriter failed;
        if (failed.TryOpen(P(scratch / "failed")) != 0 || failed.TryWrite(nullptr, 1) != EINVAL ||
            batch.TryAdd(failed) != EINVAL)
            return 3;
        if (batch.Count() != 1 || batch.TryCommit() != 0)
            return 4;
        return 0;
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "small"), "small");
    EXPECT_EQ(zeltest::ReadTextFile(scratch / "big"), "old big");
    EXPECT_EQ(Names(scratch.Path()), (std::vector<std::string>{"big", "small"}));
}

} // namespace
