#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/FileSystemUtil.h"
#include "supporter/TempFileManager.h"

using zeltest::Exists;
using zeltest::ModeOf;
using zeltest::ScopedEnv;
using zeltest::ScratchFolder;

namespace {

const CString kFolderMessage(u"임시폴더를 생성할 수 없습니다.");

CString P(const std::string& s) {
    return CString::FromUtf8(s);
}
// Not U: the unity build puts this file beside others whose U goes the
// other way.
std::string Utf8Of(const CString& s) {
    return s.ToUtf8();
}

// What follows `folder` + `prefix` in a unique name: tick, counter, extension.
struct NameParts {
    bool ok = false;
    long long tick = 0;
    long long counter = 0;
    std::string extension;
};

NameParts SplitName(const std::string& name, const std::string& folder, const std::string& prefix) {
    NameParts parts;
    if (name.rfind(folder + prefix, 0) != 0)
        return parts;
    // "<tick>_<counter>.<extension>": the tick may be negative, the extension
    // has no dot or slash.
    const std::string rest = name.substr(folder.size() + prefix.size());
    const size_t underscore = rest.find('_');
    const size_t dot = rest.find('.');
    auto digits = [&](size_t from, size_t to) {
        return from < to && to != std::string::npos &&
               std::all_of(rest.begin() + static_cast<long>(from), rest.begin() + static_cast<long>(to),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    };
    const size_t tickStart = rest.rfind('-', 0) == 0 ? 1 : 0;
    if (!digits(tickStart, underscore) || !digits(underscore + 1, dot) ||
        rest.find_first_of("./", dot + 1) != std::string::npos)
        return parts;
    parts.ok = true;
    parts.tick = std::stoll(rest.substr(0, underscore));
    parts.counter = std::stoll(rest.substr(underscore + 1, dot - underscore - 1));
    parts.extension = rest.substr(dot + 1);
    return parts;
}

class TempFileManagerTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string data = scratch / "data";
    std::string tmp = scratch / "tmp";
    std::string perUser = data + "/ZelViewer/ZelReport/ZelViewer4/temp/";
    std::string fallback = tmp + "/zelviewer-" + std::to_string(geteuid()) + "/ZelReport/ZelViewer4/temp/";
    ScopedEnv dataEnv{"XDG_DATA_HOME", data};
    ScopedEnv tmpEnv{"TMPDIR", tmp};
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", std::nullopt};
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};

    void SetUp() override {
        ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
        tempfile_detail::NameCounter() = tempfile_detail::TempNameCounter(0);
    }
};

template <class E, class F> std::optional<E> ErrorOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST_F(TempFileManagerTest, MakeTempFilePathCreatesAnEmptyPrivateFileUnderTheUniquePattern) {
    struct Case {
        CString prefix, extension;
    } cases[] = {
        {CString("__$$pdfimg$$__"), CString("png")},
        {CString("__$$pdfimg$$__"), CString("png")}, // same again: differs in the counter
        {CString(), CString("log")},
        {CString(u"보고서"), CString("zrf")},
    };
    std::set<std::string> names;
    long long counter = 0;
    for (const auto& c : cases) {
        std::string name = Utf8Of(MakeTempFilePath(c.prefix, c.extension));
        NameParts parts = SplitName(name, perUser, Utf8Of(c.prefix));
        ASSERT_TRUE(parts.ok) << name;
        EXPECT_EQ(parts.counter, ++counter);
        EXPECT_EQ(parts.extension, Utf8Of(c.extension));
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(ModeOf(name), 0600u);
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
    }
    for (const char* folder : {"/ZelViewer", "/ZelViewer/ZelReport", "/ZelViewer/ZelReport/ZelViewer4",
                               "/ZelViewer/ZelReport/ZelViewer4/temp"})
        EXPECT_EQ(ModeOf(data + folder), 0700u) << folder;
    EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(TempFileManagerTest, CounterWrapsAfterOneHundredMillion) {
    tempfile_detail::NameCounter() = tempfile_detail::TempNameCounter(99999999);
    for (long long expected : {100000000LL, 0LL, 1LL}) {
        NameParts parts = SplitName(Utf8Of(MakeTempFilePath(CString("w"), CString("tmp"))), perUser, "w");
        ASSERT_TRUE(parts.ok);
        EXPECT_EQ(parts.counter, expected);
    }
}

TEST_F(TempFileManagerTest, UnusableAppDataFallsBackToTheSystemTempFolder) {
    zeltest::WriteTextFile(scratch / "plainfile", "");
    ScopedEnv broken("XDG_DATA_HOME", scratch / "plainfile/data");

    // A file made in the fallback folder is no failure: nothing to tell.
    CString failure;
    std::string name = Utf8Of(MakeTempFilePath(CString("__$$zrf$$__"), CString("zrf"), &failure));
    EXPECT_TRUE(SplitName(name, fallback, "__$$zrf$$__").ok) << name;
    EXPECT_TRUE(Exists(name));
    EXPECT_TRUE(failure.IsEmpty());

    EXPECT_EQ(Utf8Of(GetTempFolder()), fallback.substr(0, fallback.size() - 1));
    std::string sub = Utf8Of(MakeTempSubfolderPath(CString("zelreport_odt"), &failure));
    EXPECT_EQ(sub.rfind(fallback + "zelreport_odt", 0), 0u) << sub;
    EXPECT_TRUE(IsDirectory(P(sub)));
    EXPECT_TRUE(failure.IsEmpty());
    // The work folder under the broken data folder cannot be made.
    GetWorkFolder(&failure);
    EXPECT_EQ(failure, kFolderMessage);
    EXPECT_TRUE(sink.Entries().empty()) << "no box below the windows";
}

TEST_F(TempFileManagerTest, NoUsableFolderGivesAnEmptyNameNotAFileElsewhere) {
    zeltest::WriteTextFile(scratch / "plainfile", "");
    ScopedEnv brokenData("XDG_DATA_HOME", scratch / "plainfile/data");
    ScopedEnv brokenTmp("TMPDIR", scratch / "plainfile/tmp");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());

    // Each builder says why it made nothing: no folder to make it in.
    const struct {
        const char* name;
        CString (*make)(CString* failure);
    } cases[] = {
        {"temp file", [](CString* f) { return MakeTempFilePath(CString("p"), CString("x"), f); }},
        {"system temp file",
         [](CString* f) { return MakeSystemTempFilePath(CString("p"), CString("x"), f); }},
        {"temp subfolder", [](CString* f) { return MakeTempSubfolderPath(CString("p"), f); }},
    };
    for (const auto& c : cases) {
        CString failure;
        EXPECT_TRUE(c.make(&failure).IsEmpty()) << c.name;
        EXPECT_EQ(failure, kFolderMessage) << c.name;
        EXPECT_TRUE(c.make(nullptr).IsEmpty()) << c.name;
    }
    EXPECT_FALSE(Exists(scratch / "ZelReport"));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(sink.Entries().empty()) << "no box below the windows";
}

TEST_F(TempFileManagerTest, MakeSystemTempFilePathUsesThePrivateSystemTempFolder) {
    std::string name = Utf8Of(MakeSystemTempFilePath(CString("__$$html$$__"), CString("html")));
    NameParts parts = SplitName(name, fallback, "__$$html$$__");
    ASSERT_TRUE(parts.ok) << name;
    EXPECT_EQ(parts.counter, 1);
    EXPECT_EQ(ModeOf(name), 0600u);
    EXPECT_EQ(ModeOf(tmp + "/zelviewer-" + std::to_string(geteuid())), 0700u);
}

TEST_F(TempFileManagerTest, ANameInUseMovesToTheNextCounterAndLinksAreNotFollowed) {
    const std::string folder = scratch / "names/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    zeltest::WriteTextFile(folder + "p77_1.zrf", "someone else's");
    ASSERT_EQ(symlink((scratch / "victim").c_str(), (folder + "p77_2.zrf").c_str()), 0);

    CString name = tempfile_detail::CreateUniqueFileIn(P(folder), CString("p"), CString("zrf"), 77);
    EXPECT_EQ(Utf8Of(name), folder + "p77_3.zrf");
    EXPECT_EQ(zeltest::ReadTextFile(folder + "p77_1.zrf"), "someone else's");
    EXPECT_FALSE(Exists(scratch / "victim"));

    // Every try taken: a clear failure rather than a shared name.
    tempfile_detail::NameCounter() = tempfile_detail::TempNameCounter(0);
    for (int i = 1; i <= tempfile_detail::kMaxNameAttempts; ++i)
        zeltest::WriteTextFile(folder + "q5_" + std::to_string(i) + ".zrf", "");
    EXPECT_TRUE(tempfile_detail::CreateUniqueFileIn(P(folder), CString("q"), CString("zrf"), 5).IsEmpty());
    EXPECT_TRUE(sink.Entries().empty());
}

// The counter restarts in every process (here all children even start from
// the same value) and ticks can be equal, so only the creation of each name
// keeps them apart.
TEST_F(TempFileManagerTest, ConcurrentProcessesNeverShareANameOrFolder) {
    constexpr int kProcesses = 4, kFiles = 200, kFolders = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p)
        children.push_back(zeltest::StartChild([&, p] {
            std::ofstream out(scratch / ("names" + std::to_string(p)));
            for (int i = 0; i < kFiles; ++i)
                out << Utf8Of(MakeTempFilePath(CString("__$$zrf$$__"), CString("zrf"))) << '\n';
            for (int i = 0; i < kFolders; ++i)
                out << Utf8Of(MakeTempSubfolderPath(CString("zelreport_docx"))) << '\n';
            return out.good() ? 0 : 1;
        }));
    for (pid_t child : children)
        EXPECT_EQ(zeltest::WaitChild(child), 0);

    std::set<std::string> names;
    size_t total = 0;
    for (int p = 0; p < kProcesses; ++p) {
        std::ifstream in(scratch / ("names" + std::to_string(p)));
        for (std::string line; std::getline(in, line); ++total) {
            EXPECT_FALSE(line.empty());
            names.insert(line);
        }
    }
    EXPECT_EQ(total, size_t(kProcesses) * (kFiles + kFolders));
    EXPECT_EQ(names.size(), total);
    size_t onDisk = 0;
    for (const auto& entry : std::filesystem::directory_iterator(perUser)) {
        (void)entry;
        ++onDisk;
    }
    EXPECT_EQ(onDisk, total);
}

// The host program and the control module each carry a copy of the name
// counter. Two copies that stand at the same value and name files in one
// folder at one tick still never hand out one name twice, and fresh copies
// do not start at the same place.
TEST_F(TempFileManagerTest, TwoCopiesOfTheCounterNeverHandOutTheSameName) {
    const std::string folder = scratch / "shared/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    tempfile_detail::TempNameCounter host(41), control(41);
    std::set<std::string> names;
    constexpr int kEach = 300;
    for (int i = 0; i < kEach; ++i) {
        for (tempfile_detail::TempNameCounter* counter : {&host, &control}) {
            const std::string name = Utf8Of(
                tempfile_detail::CreateUniqueFileIn(P(folder), CString("p"), CString("zrf"), 9, *counter));
            ASSERT_TRUE(SplitName(name, folder, "p").ok) << name;
            EXPECT_TRUE(names.insert(name).second) << name;
        }
    }
    EXPECT_EQ(names.size(), size_t(2 * kEach));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2 * kEach);
    EXPECT_TRUE(sink.Entries().empty());

    std::set<int32_t> starts;
    for (int i = 0; i < 8; ++i) {
        const int32_t start = tempfile_detail::TempNameCounter().Last();
        EXPECT_GE(start, 0);
        EXPECT_LE(start, 100000000);
        starts.insert(start);
    }
    EXPECT_GT(starts.size(), 1u);
}

TEST_F(TempFileManagerTest, MakeTempSubfolderPathCreatesAFolderOfItsOwn) {
    ASSERT_NE(EnsureFolderExists(P(perUser)), 0);
    ASSERT_EQ(mkdir((perUser + "zelreport_docx1").c_str(), 0700), 0); // left by another process

    std::string path = Utf8Of(MakeTempSubfolderPath(CString("zelreport_docx")));
    EXPECT_EQ(path, perUser + "zelreport_docx2");
    EXPECT_TRUE(IsDirectory(P(path)));
    EXPECT_EQ(ModeOf(path), 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_EQ(GetFolderOfPath(P(path)), GetTempFolder() + CString("/"));
}

TEST_F(TempFileManagerTest, GetTempFolderHasNoTrailingSlash) {
    EXPECT_EQ(Utf8Of(GetTempFolder()), perUser.substr(0, perUser.size() - 1));
    EXPECT_TRUE(IsDirectory(GetTempFolder()));
}

TEST_F(TempFileManagerTest, EnsureFolderExistsMakesTheFoldersBeforeTheLastSlash) {
    EXPECT_EQ(EnsureFolderExists(P(scratch / "x/y/z/file.txt")), 1);
    EXPECT_TRUE(IsDirectory(P(scratch / "x/y/z")));
    EXPECT_FALSE(Exists(scratch / "x/y/z/file.txt"));
    EXPECT_EQ(EnsureFolderExists(P(scratch / "x/q/")), 1);
    EXPECT_TRUE(IsDirectory(P(scratch / "x/q")));
    EXPECT_EQ(EnsureFolderExists(CString("relative-file-name")), 1);
    EXPECT_TRUE(sink.Entries().empty());

    zeltest::WriteTextFile(scratch / "plainfile", "");
    CString failure;
    EXPECT_EQ(EnsureFolderExists(P(scratch / "plainfile/sub/"), &failure), 0);
    EXPECT_EQ(failure, kFolderMessage);
    EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(TempFileManagerTest, WorkFolderAndBlobFile) {
    const std::string work = data + "/ZelViewer/ZelReport/";
    EXPECT_EQ(Utf8Of(GetWorkFolder()), work);
    EXPECT_EQ(ModeOf(work), 0700u);
    EXPECT_EQ(Utf8Of(BlobFilePath(CString("2023120805543312"))), work + "2023120805543312Blob.dat");
    EXPECT_FALSE(Exists(work + "2023120805543312Blob.dat"));
}

TEST(TempFileManager, NextUniqueTickAlwaysIncreases) {
    int32_t last = NextUniqueTick();
    bool sawStepOfOne = false;
    for (int i = 0; i < 10000; ++i) {
        int32_t tick = NextUniqueTick();
        ASSERT_GT(tick, last);
        sawStepOfOne = sawStepOfOne || tick == last + 1;
        last = tick;
    }
    EXPECT_TRUE(sawStepOfOne); // many calls fall in one millisecond
}

TEST(TempFileManager, MakeTimestampNameMatchesTheLocalTimeOfDate) {
    auto now = [] {
        std::string out = zeltest::RunProgram({"date", "+%Y%m%d%H%M%S"}).output;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };
    std::string before = now();
    std::string name = Utf8Of(MakeTimestampName(7));
    std::string after = now();
    ASSERT_EQ(before.size(), 14u);
    ASSERT_EQ(name.size(), 15u) << name;
    EXPECT_EQ(name.back(), '7');
    EXPECT_GE(name.substr(0, 14), before);
    EXPECT_LE(name.substr(0, 14), after);
    std::string negative = Utf8Of(MakeTimestampName(-42));
    EXPECT_EQ(negative.substr(14), "-42");
}

TEST_F(TempFileManagerTest, DeleteTempFileTellsAFileInUseFromOneThatCanGo) {
    const std::string file = scratch / "target.pdf";
    auto fresh = [&] { zeltest::WriteTextFile(file, "old export"); };

    fresh();
    EXPECT_EQ(DeleteTempFile(P(file)), 0);
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(DeleteTempFile(P(file)), 0); // could be created: no file is left
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(DeleteTempFile(P(scratch / "missing/target.pdf")), 1);
    EXPECT_EQ(DeleteTempFile(P(scratch.Path())), 1);

    // Held with flock by someone else.
    fresh();
    int holder = open(file.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(DeleteTempFile(P(file)), 1);
    EXPECT_EQ(zeltest::ReadTextFile(file), "old export");
    close(holder);

    // Held with a POSIX record lock by another process.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = zeltest::StartChild([&] {
        int fd = open(file.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0)
            return 1;
        char c = 1;
        if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1)
            return 2;
        return 0;
    });
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(DeleteTempFile(P(file)), 1);
    EXPECT_EQ(zeltest::ReadTextFile(file), "old export");
    ASSERT_EQ(write(release[1], &c, 1), 1);
    EXPECT_EQ(zeltest::WaitChild(child), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    EXPECT_EQ(DeleteTempFile(P(file)), 0);
}

TEST_F(TempFileManagerTest, DeleteAndReadThenDeleteNeverFollowALink) {
    const std::string target = scratch / "user.doc";
    zeltest::WriteTextFile(target, "the user's");
    const std::string planted = scratch / "__$$zrf$$__1.zrf";
    ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);

    EXPECT_EQ(DeleteTempFile(P(planted)), 1);
    int length = 0;
    EXPECT_TRUE(ErrorOf<CFileException>([&] { ReadFileBytes(P(planted), length, true); }).has_value());
    EXPECT_EQ(zeltest::ReadTextFile(target), "the user's");
    struct stat st {};
    EXPECT_EQ(lstat(planted.c_str(), &st), 0);
}

TEST_F(TempFileManagerTest, ANameIsStillMadeWhileAnotherProcessHangsHoldingTheNameLock) {
    const std::string runtime = scratch / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ScopedEnv runtimeHere("XDG_RUNTIME_DIR", runtime);
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = zeltest::StartChild([&] {
        int fd = open((runtime + "/ZelViewerX.lock").c_str(), O_RDWR | O_CREAT, 0600);
        char c = 1;
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1)
            return 1;
        return 0;
    });
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto asked = std::chrono::steady_clock::now();
    CString path = MakeTempFilePath(CString("hung"), CString("tmp"));
    auto waited = std::chrono::steady_clock::now() - asked;
    ASSERT_EQ(write(release[1], &c, 1), 1);
    EXPECT_EQ(zeltest::WaitChild(child), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    EXPECT_FALSE(path.IsEmpty());
    EXPECT_TRUE(Exists(Utf8Of(path)));
    // The holder lets go only after the name is made, so a wait without a
    // limit would never end; this bound only names it.
    EXPECT_LT(waited, std::chrono::seconds(60));
}

TEST_F(TempFileManagerTest, DeleteTempFileLeavesAFileItMayNotWrite) {
    zeltest::GiveToUnprivileged(scratch.Path());
    const std::string file = scratch / "readonly.pdf";
    int rc = zeltest::RunInChild(
        [&] {
            zeltest::WriteTextFile(file, "keep");
            chmod(file.c_str(), 0444);
            return DeleteTempFile(P(file)) == 1 && zeltest::ReadTextFile(file) == "keep" ? 0 : 1;
        },
        /*unprivileged=*/true);
    EXPECT_EQ(rc, 0);
}

TEST_F(TempFileManagerTest, WriteAndReadFileBytesRoundTrip) {
    const std::string file = scratch / "work.bin";
    const std::vector<uint8_t> bytes{0, 1, 2, 0xFF, 0, 'z'};
    zeltest::WriteTextFile(file, "a longer old content");
    WriteFileBytes(P(file), bytes.data(), static_cast<int>(bytes.size()));
    int length = -1;
    EXPECT_EQ(ReadFileBytes(P(file), length), bytes);
    EXPECT_EQ(length, 6);
    EXPECT_TRUE(Exists(file));

    WriteFileBytes(P(file), nullptr, 0);
    EXPECT_TRUE(ReadFileBytes(P(file), length, true).empty());
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(Exists(file)); // read, then deleted
}

TEST_F(TempFileManagerTest, FileBytesErrorsAreFileExceptionsWithTheName) {
    int length = 99;
    auto missing = ErrorOf<CFileException>([&] { ReadFileBytes(P(scratch / "missing.zrf"), length); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(missing->m_strFileName, P(scratch / "missing.zrf"));
    EXPECT_EQ(length, 0);

    // Larger than an int count can say: refused, not cut to 32 bits.
    const std::string huge = scratch / "huge.zrf";
    std::filesystem::resize_file((zeltest::WriteTextFile(huge, ""), huge), uintmax_t(INT_MAX) + 1);
    auto tooLarge = ErrorOf<CFileException>([&] { ReadFileBytes(P(huge), length); });
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->m_lOsError, EFBIG);

    auto noFolder =
        ErrorOf<CFileException>([&] { WriteFileBytes(P(scratch / "missing/out.zrf"), nullptr, 0); });
    ASSERT_TRUE(noFolder);
    EXPECT_EQ(noFolder->m_strFileName, P(scratch / "missing/out.zrf"));
    EXPECT_FALSE(Exists(scratch / "missing"));

    const uint8_t one = 1;
    EXPECT_TRUE(ErrorOf<CInvalidArgException>([&] { WriteFileBytes(P(scratch / "x"), &one, -1); }));
    EXPECT_TRUE(ErrorOf<CInvalidArgException>([&] { WriteFileBytes(P(scratch / "x"), nullptr, 1); }));
    EXPECT_FALSE(Exists(scratch / "x"));
}

namespace {

// python3's zlib as the independent reader and writer of the streams.
int Python(const std::string& script, const std::string& arg1, const std::string& arg2 = "") {
    return zeltest::RunProgram({"python3", "-c", script, arg1, arg2}).status;
}

size_t CountEntries(const std::string& folder) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

std::string SampleContent() {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "row " + std::to_string(i) + std::string(1, char(i % 256)) + " 보고서\n";
    return text;
}

} // namespace

TEST_F(TempFileManagerTest, DeflateFileLeavesExactlyOneZlibStream) {
    const std::string file = scratch / "page.zrf", copy = scratch / "original";
    const std::string content = SampleContent();
    for (const std::string& text : {content, std::string()}) {
        zeltest::WriteTextFile(file, text);
        zeltest::WriteTextFile(copy, text);
        DeflateFile(P(file));
        // The whole file is the stream: no padding after its end.
        EXPECT_EQ(
            Python(
                "import sys,zlib\n"
                "d=zlib.decompressobj()\n"
                "out=d.decompress(open(sys.argv[1],\"rb\").read())\n"
                "sys.exit(0 if d.eof and not d.unused_data and out==open(sys.argv[2],\"rb\").read() else 1)",
                file, copy),
            0)
            << text.size();
    }
    auto missing = ErrorOf<CFileException>([&] { DeflateFile(P(scratch / "missing")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->m_cause, CFileException::fileNotFound);
}

TEST_F(TempFileManagerTest, InflateZrfToTempFileWritesTheContentToANewTempFile) {
    const std::string source = scratch / "doc.zrf", plain = scratch / "plain";
    zeltest::WriteTextFile(plain, SampleContent());
    ASSERT_EQ(Python("import sys,zlib\n"
                     "open(sys.argv[2],\"wb\").write(zlib.compress(open(sys.argv[1],\"rb\").read(),9))",
                     plain, source),
              0);
    const std::string packed = zeltest::ReadTextFile(source);

    std::string name = Utf8Of(InflateZrfToTempFile(P(source)));
    EXPECT_TRUE(SplitName(name, perUser, "__$$zrf$$__").ok) << name;
    EXPECT_EQ(zeltest::ReadTextFile(name), SampleContent());
    EXPECT_EQ(ModeOf(name), 0600u);
    EXPECT_EQ(zeltest::ReadTextFile(source), packed); // the source stays
}

// A stream that does not decode must not turn into an empty or cut temp file
// that the loader would then take for the document.
TEST_F(TempFileManagerTest, InflateZrfToTempFileFailsWithoutLeavingAFile) {
    const std::string source = scratch / "bad.zrf", plain = scratch / "plain";
    zeltest::WriteTextFile(plain, SampleContent());
    ASSERT_EQ(Python("import sys,zlib\n"
                     "z=zlib.compress(open(sys.argv[1],\"rb\").read(),9)\n"
                     "open(sys.argv[2]+\".cut\",\"wb\").write(z[:len(z)//2])\n"
                     "open(sys.argv[2]+\".empty\",\"wb\").write(zlib.compress(b\"\"))\n"
                     "open(sys.argv[2]+\".junk\",\"wb\").write(b\"not a zlib stream at all\")",
                     plain, source),
              0);
    ASSERT_NE(EnsureFolderExists(P(perUser)), 0);
    const size_t before = CountEntries(perUser);
    for (const char* kind : {".cut", ".empty", ".junk"}) {
        auto error = ErrorOf<CFileException>([&] { InflateZrfToTempFile(P(source + kind)); });
        ASSERT_TRUE(error) << kind;
        EXPECT_EQ(error->m_cause, CFileException::invalidFile) << kind;
        EXPECT_EQ(error->m_strFileName, P(source + kind));
    }
    auto missing = ErrorOf<CFileException>([&] { InflateZrfToTempFile(P(scratch / "missing.zrf")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(CountEntries(perUser), before);
}
