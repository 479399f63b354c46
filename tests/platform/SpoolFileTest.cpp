#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/SpoolFile.h"
#include "support/ScratchFolder.h"

using zeltest::ScratchFolder;

namespace {

// Bytes that show any shift or repeat: no two neighbouring blocks alike.
std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 65536) & 0xFF);
    return bytes;
}

std::vector<uint8_t> ReadAll(int fd) {
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, block, sizeof block, at);
        if (n <= 0)
            return bytes;
        bytes.insert(bytes.end(), block, block + n);
        at += n;
    }
}

// The files anywhere under a folder.
int FilesUnder(const std::string& folder) {
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        found += !entry.is_directory();
    return found;
}

class TempFolderAt {
public:
    explicit TempFolderAt(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR"))
            m_saved = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempFolderAt() {
        if (m_saved)
            setenv("TMPDIR", m_saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> m_saved;
};

// A spool has no name: nothing appears in the temp folder while it is
// written, and it is private to its owner.
TEST(SpoolFileTest, ASpoolIsUnnamedAndPrivate) {
    ScratchFolder scratch;
    TempFolderAt temp(scratch.Path());
    int fd = -1;
    ASSERT_EQ(platform::TryOpenSpoolFile(fd), 0);
    const std::vector<uint8_t> bytes = Pattern(200000);
    EXPECT_EQ(platform::TryWriteAll(fd, bytes.data(), bytes.size()), 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_nlink, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FilesUnder(scratch.Path()), 0);
    EXPECT_EQ(ReadAll(fd), bytes);
    close(fd);
}

// A range is read in blocks from its offset, the file's own position left
// alone; a file that ends early is EIO, and an error of the taker ends the
// reading with that error.
TEST(SpoolFileTest, ARangeIsReadBackInBlocks) {
    ScratchFolder scratch;
    TempFolderAt temp(scratch.Path());
    int fd = -1;
    ASSERT_EQ(platform::TryOpenSpoolFile(fd), 0);
    const std::vector<uint8_t> source = Pattern(3 * 65536 + 123);
    ASSERT_EQ(platform::TryWriteAll(fd, source.data(), source.size()), 0);
    struct Case {
        uint64_t offset;
        uint64_t count;
    };
    for (const Case& c : {Case{0, source.size()}, Case{70000, 100000}, Case{10, 0}}) {
        std::vector<uint8_t> taken;
        EXPECT_EQ(platform::TryReadRange(fd, c.offset, c.count,
                                         [&](const uint8_t* data, size_t n) {
                                             taken.insert(taken.end(), data, data + n);
                                             return 0;
                                         }),
                  0);
        EXPECT_EQ(taken, std::vector<uint8_t>(source.begin() + static_cast<ptrdiff_t>(c.offset),
                                              source.begin() + static_cast<ptrdiff_t>(c.offset + c.count)));
    }
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(source.size()));
    size_t got = 0;
    const auto count = [&](const uint8_t*, size_t n) {
        got += n;
        return 0;
    };
    EXPECT_EQ(platform::TryReadRange(fd, 0, source.size() + 1, count), EIO);
    EXPECT_EQ(got, source.size());
    EXPECT_EQ(platform::TryReadRange(-1, 0, 1, count), EBADF);
    int calls = 0;
    EXPECT_EQ(platform::TryReadRange(fd, 0, source.size(),
                                     [&](const uint8_t*, size_t) {
                                         ++calls;
                                         return ENOSPC;
                                     }),
              ENOSPC);
    EXPECT_EQ(calls, 1);
    close(fd);
}

} // namespace
