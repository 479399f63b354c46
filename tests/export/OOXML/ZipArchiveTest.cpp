// The platform's ZIP archive writer and private work folders, checked with
// unzip: stored and deflated entries in the order added, UTF-8 names,
// backslashes as slashes, and a clear error for every step that fails.

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace zip_archive_test {

using platform::ZipArchive;
using platform::ZipStorage;

TEST(ZipArchive, EntriesKeepTheirOrderNamesAndStorage) {
    ZEL_REQUIRE_PROGRAM("unzip");
    zeltest::ScratchFolder folder;
    zeltest::WriteTextFile(folder.File("content.xml"), std::string(5000, 'x'));
    const CString path = CString::FromUtf8(folder.File("package.zip"));
    zeltest::WriteTextFile(folder.File("package.zip"), "an older file");
    ZipArchive archive;
    CString error;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    std::vector<uint8_t> mimetype{'a', 'p', 'p', '/', 'x'};
    ASSERT_TRUE(archive.AddBytes(CString("mimetype"), mimetype, ZipStorage::Stored, error)) << error.ToUtf8();
    ASSERT_TRUE(archive.AddFile(CString("dir\\content.xml"), CString::FromUtf8(folder.File("content.xml")),
                                ZipStorage::Deflated, error))
        << error.ToUtf8();
    ASSERT_TRUE(archive.AddBytes(CString(u"그림/표.txt"), {}, ZipStorage::Deflated, error)) << error.ToUtf8();
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();
    EXPECT_FALSE(archive.IsOpen());

    const zeltest::ProcessResult list =
        zeltest::RunShell("unzip -Z -v " + zeltest::ShellQuote(path.ToUtf8()));
    ASSERT_EQ(list.status, 0) << list.output;
    const zeltest::ProcessResult names = zeltest::RunShell("unzip -Z1 " + zeltest::ShellQuote(path.ToUtf8()));
    EXPECT_EQ(names.output, "mimetype\ndir/content.xml\n그림/표.txt\n");
    const zeltest::ProcessResult verbose =
        zeltest::RunShell("unzip -v " + zeltest::ShellQuote(path.ToUtf8()));
    EXPECT_NE(verbose.output.find("Stored        5"), std::string::npos) << verbose.output;
    EXPECT_NE(verbose.output.find("5000  Defl:N"), std::string::npos) << verbose.output;
    const zeltest::ProcessResult content =
        zeltest::RunShell("unzip -p " + zeltest::ShellQuote(path.ToUtf8()) + " dir/content.xml | wc -c");
    EXPECT_EQ(content.output, "5000\n");
    EXPECT_EQ(zeltest::RunShell("unzip -tq " + zeltest::ShellQuote(path.ToUtf8())).status, 0);
}

TEST(ZipArchive, DeflatedEntriesAreStoredAsMade) {
    ZEL_REQUIRE_PROGRAM("unzip");
    zeltest::ScratchFolder folder;
    const CString path = CString::FromUtf8(folder.File("deflated.zip"));
    // Several megabytes in uneven pieces, so the output grows many times; and
    // an entry with no bytes at all.
    std::string expected;
    platform::ZipDeflater big(4);
    CString error;
    for (int i = 0; expected.size() < (3u << 20); ++i) {
        const std::string piece =
            "<row r=\"" + std::to_string(i * 7919 % 100003) + "\"/>" + std::string(i % 97, 'y');
        expected += piece;
        ASSERT_TRUE(big.Write(piece.data(), piece.size(), error)) << error.ToUtf8();
    }
    ASSERT_TRUE(big.Finish(error)) << error.ToUtf8();
    EXPECT_FALSE(big.Write("x", 1, error));
    EXPECT_NE(error.ToUtf8().find("not open"), std::string::npos) << error.ToUtf8();
    platform::ZipDeflater empty(4);
    ASSERT_TRUE(empty.Finish(error)) << error.ToUtf8();
    zeltest::WriteTextFile(folder.File("expected.txt"), expected);

    ZipArchive archive;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    platform::ZipDeflater unfinished(4);
    ASSERT_TRUE(unfinished.Write("abc", 3, error));
    EXPECT_FALSE(archive.AddDeflated(CString("unfinished"), std::move(unfinished), error));
    EXPECT_NE(error.ToUtf8().find("was not finished"), std::string::npos) << error.ToUtf8();
    ASSERT_TRUE(archive.AddDeflated(CString("big.xml"), std::move(big), error)) << error.ToUtf8();
    ASSERT_TRUE(archive.AddDeflated(CString("empty"), std::move(empty), error)) << error.ToUtf8();
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();

    const std::string quoted = zeltest::ShellQuote(path.ToUtf8());
    EXPECT_EQ(zeltest::RunShell("unzip -tq " + quoted).status, 0);
    EXPECT_EQ(zeltest::RunShell("unzip -Z1 " + quoted).output, "big.xml\nempty\n");
    EXPECT_EQ(zeltest::RunShell("unzip -p " + quoted + " big.xml | cmp - " +
                                zeltest::ShellQuote(folder.File("expected.txt")))
                  .status,
              0);
    EXPECT_EQ(zeltest::RunShell("unzip -p " + quoted + " empty | wc -c").output, "0\n");
    const zeltest::ProcessResult verbose = zeltest::RunShell("unzip -v " + quoted);
    EXPECT_NE(verbose.output.find(std::to_string(expected.size()) + "  Defl:N"), std::string::npos)
        << verbose.output;
}

// Deflated data made apart (as the spreadsheet's rows are, into a work
// file) joins another entry's data as it is: readers see one text, with its
// CRC, and the raw inflater gives the piece's text back.
TEST(ZipArchive, DeflatedPiecesJoinIntoOneEntry) {
    ZEL_REQUIRE_PROGRAM("unzip");
    zeltest::ScratchFolder folder;
    CString error;
    auto text = [](int from, int count) {
        std::string out;
        for (int i = from; i < from + count; ++i)
            out += "<row r=\"" + std::to_string(i) + "\">" + std::string(i % 53, 'z') + "</row>";
        return out;
    };
    // The piece: written, flushed to a byte boundary, written on, flushed
    // again (twice: the second adds nothing), its bytes taken in parts.
    platform::ZipDeflater piece(2);
    std::vector<uint8_t> pieceBytes;
    const std::string first = text(0, 20000);
    const std::string second = text(20000, 3000);
    ASSERT_TRUE(piece.Write(first.data(), first.size(), error)) << error.ToUtf8();
    ASSERT_TRUE(piece.SyncFlush(error)) << error.ToUtf8();
    piece.TakeOutput(pieceBytes);
    const size_t firstBytes = pieceBytes.size();
    ASSERT_TRUE(piece.Write(second.data(), second.size(), error)) << error.ToUtf8();
    ASSERT_TRUE(piece.SyncFlush(error)) << error.ToUtf8();
    ASSERT_TRUE(piece.SyncFlush(error)) << error.ToUtf8();
    piece.TakeOutput(pieceBytes);
    EXPECT_GT(pieceBytes.size(), firstBytes);
    EXPECT_EQ(piece.GetSize(), first.size() + second.size());

    platform::ZipInflater inflater;
    std::string inflated;
    ASSERT_TRUE(inflater.Inflate(pieceBytes.data(), 7, inflated, error)) << error.ToUtf8();
    ASSERT_TRUE(inflater.Inflate(pieceBytes.data() + 7, pieceBytes.size() - 7, inflated, error))
        << error.ToUtf8();
    EXPECT_EQ(inflated, first + second);
    platform::ZipInflater damaged;
    const uint8_t junk[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(damaged.Inflate(junk, sizeof junk, inflated, error));

    // The entry: a head that repeats the piece's text (so that a back
    // reference across the join would show), the piece in two parts, a tail.
    platform::ZipDeflater entry(2);
    const std::string head = text(0, 500);
    const std::string tail = text(0, 400) + "</end>";
    ASSERT_TRUE(entry.Write(head.data(), head.size(), error)) << error.ToUtf8();
    ASSERT_TRUE(entry.BeginJoin(error)) << error.ToUtf8();
    const size_t half = pieceBytes.size() / 2;
    ASSERT_TRUE(entry.JoinBytes(pieceBytes.data(), half, error)) << error.ToUtf8();
    ASSERT_TRUE(entry.JoinBytes(pieceBytes.data() + half, pieceBytes.size() - half, error)) << error.ToUtf8();
    entry.EndJoin(piece.GetCrc(), piece.GetSize());
    ASSERT_TRUE(entry.Write(tail.data(), tail.size(), error)) << error.ToUtf8();
    ASSERT_TRUE(entry.Finish(error)) << error.ToUtf8();
    EXPECT_FALSE(entry.JoinBytes("x", 1, error));
    const std::string expected = head + first + second + tail;
    EXPECT_EQ(entry.GetSize(), expected.size());
    zeltest::WriteTextFile(folder.File("expected.txt"), expected);

    const CString path = CString::FromUtf8(folder.File("joined.zip"));
    ZipArchive archive;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    ASSERT_TRUE(archive.AddDeflated(CString("joined.xml"), std::move(entry), error)) << error.ToUtf8();
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();
    const std::string quoted = zeltest::ShellQuote(path.ToUtf8());
    EXPECT_EQ(zeltest::RunShell("unzip -tq " + quoted).status, 0);
    EXPECT_EQ(zeltest::RunShell("unzip -p " + quoted + " joined.xml | cmp - " +
                                zeltest::ShellQuote(folder.File("expected.txt")))
                  .status,
              0);
}

// Entries deflated whole, from bytes and from files: repetitive XML, bytes
// that do not compress, nothing at all, and more files than one is held at a
// time; python3's zipfile checks every CRC and compares every entry.
TEST(ZipArchive, WholeEntriesReadBackAsAdded) {
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    zeltest::ScratchFolder folder;
    std::string xml;
    for (int i = 0; i < 20000; ++i)
        xml +=
            "<row r=\"" + std::to_string(i) + "\"><c t=\"s\"><v>" + std::to_string(i % 17) + "</v></c></row>";
    std::string noise(300000, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"bytes/sheet.xml", xml}, {"bytes/noise.bin", noise}, {"bytes/empty", ""}};
    const CString path = CString::FromUtf8(folder.File("whole.zip"));
    ZipArchive archive;
    CString error;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    for (const auto& [name, text] : entries)
        ASSERT_TRUE(archive.AddBytes(CString::FromUtf8(name), std::vector<uint8_t>(text.begin(), text.end()),
                                     ZipStorage::Deflated, error))
            << error.ToUtf8();
    for (int i = 0; i < 40; ++i) {
        const std::string name = "file" + std::to_string(i);
        zeltest::WriteTextFile(folder.File(name), i == 0  ? std::string()
                                                  : i % 2 ? xml.substr(i * 1000)
                                                          : noise);
        ASSERT_TRUE(archive.AddFile(CString::FromUtf8("files/" + name), CString::FromUtf8(folder.File(name)),
                                    ZipStorage::Deflated, error))
            << error.ToUtf8();
    }
    zeltest::WriteTextFile(folder.File("sheet.xml"), xml);
    zeltest::WriteTextFile(folder.File("noise.bin"), noise);
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();

    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "d = sys.argv[2]\n"
        "xml = open(d + '/sheet.xml', 'rb').read()\n"
        "noise = open(d + '/noise.bin', 'rb').read()\n"
        "assert z.read('bytes/sheet.xml') == xml\n"
        "assert z.read('bytes/noise.bin') == noise\n"
        "assert z.read('bytes/empty') == b''\n"
        "for i in range(40):\n"
        "    want = b'' if i == 0 else xml[i * 1000:] if i % 2 else noise\n"
        "    assert z.read('files/file%d' % i) == want, i\n"
        "    assert z.getinfo('files/file%d' % i).compress_type == zipfile.ZIP_DEFLATED\n"
        "assert z.getinfo('bytes/sheet.xml').compress_size * 5 < len(xml)\n"
        "print('ok')\n";
    const zeltest::ProcessResult check =
        zeltest::RunShell(zeltest::PythonProgram() + " - " + zeltest::ShellQuote(path.ToUtf8()) + " " +
                              zeltest::ShellQuote(folder.Path()) + " 2>&1",
                          script);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "ok\n");
}

// Entries deflated in the background (given whole, or made on the thread
// that deflates them) keep their place among entries added every other way,
// read back byte for byte, and come out exactly as AddBytes deflates them,
// so a package is the same whichever way it was made. What an entry was made
// from is let go of by the time the archive is closed.
TEST(ZipArchive, BackgroundEntriesKeepTheirPlaceAndBytes) {
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    zeltest::ScratchFolder folder;
    std::vector<std::pair<std::string, std::string>> entries;
    uint32_t seed = 7;
    for (int i = 0; i < 60; ++i) {
        std::string text;
        for (int row = 0; row < (i % 7) * 900; ++row) {
            seed = seed * 1103515245u + 12345u;
            text += "<a:tc><a:t>" + std::to_string(seed >> 20) + "</a:t></a:tc>";
        }
        entries.emplace_back("ppt/slides/slide" + std::to_string(i + 1) + ".xml", text);
    }
    zeltest::WriteTextFile(folder.File("media.png"), std::string(3000, 'p'));
    // Background, then a file and bytes in between, then background again.
    std::vector<std::weak_ptr<std::string>> sources;
    // `level` 0 leaves the background entries at the archive's own level.
    auto make = [&](const std::string& name, bool background, int level) {
        const CString path = CString::FromUtf8(folder.File(name));
        ZipArchive archive;
        CString error;
        EXPECT_TRUE(archive.Create(path, error)) << error.ToUtf8();
        if (level > 0)
            archive.SetBackgroundLevel(level);
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& [entry, text] = entries[i];
            if (i == 40) {
                EXPECT_TRUE(archive.AddFile(CString("ppt/media/image1.png"),
                                            CString::FromUtf8(folder.File("media.png")), ZipStorage::Deflated,
                                            error));
            }
            if (i == 50) {
                EXPECT_TRUE(archive.AddBytes(CString("stored"), {'s'}, ZipStorage::Stored, error));
            }
            bool added = false;
            if (!background) {
                added =
                    archive.AddBytes(CString::FromUtf8(entry), std::vector<uint8_t>(text.begin(), text.end()),
                                     ZipStorage::Deflated, error);
            } else if (i % 2 == 0) {
                added = archive.AddBytesInBackground(CString::FromUtf8(entry), text, error);
            } else {
                // Made in two pieces from a text only the entry holds.
                auto source = std::make_shared<std::string>(text);
                sources.push_back(source);
                added = archive.AddMadeInBackground(
                    CString::FromUtf8(entry),
                    [source = std::move(source)](std::string& out) {
                        out.append(*source, 0, source->size() / 2);
                        out.append(*source, source->size() / 2);
                    },
                    error);
            }
            EXPECT_TRUE(added) << error.ToUtf8();
        }
        EXPECT_TRUE(archive.Close(error)) << error.ToUtf8();
        for (const std::weak_ptr<std::string>& source : sources)
            EXPECT_TRUE(source.expired());
        EXPECT_FALSE(archive.AddBytesInBackground(CString("late"), "x", error));
        return path.ToUtf8();
    };
    const std::string background = make("background.zip", true, 0);
    const std::string whole = make("whole.zip", false, 0);
    // The fastest level: the same entries, the slides less packed, the
    // file and the bytes added whole as before.
    const std::string fast = make("fast.zip", true, 1);
    for (const auto& [entry, text] : entries)
        zeltest::WriteTextFile(folder.File(entry.substr(entry.rfind('/') + 1)), text);
    const std::string script =
        "import sys, zipfile\n"
        "a, b, d = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2]), sys.argv[3]\n"
        "c = zipfile.ZipFile(sys.argv[4])\n"
        "assert a.testzip() is None and c.testzip() is None\n"
        "names = ['ppt/slides/slide%d.xml' % i for i in range(1, 61)]\n"
        "names[40:40] = ['ppt/media/image1.png']\n"
        "names[51:51] = ['stored']\n"
        "assert a.namelist() == names, a.namelist()\n"
        "for i in range(1, 61):\n"
        "    n = 'ppt/slides/slide%d.xml' % i\n"
        "    assert a.read(n) == open(d + '/slide%d.xml' % i, 'rb').read(), n\n"
        "    assert c.read(n) == a.read(n), n\n"
        "assert c.namelist() == names\n"
        "packed = lambda z: sum(x.compress_size for x in z.infolist() if x.filename.startswith('ppt/s'))\n"
        "assert packed(c) > packed(a), (packed(c), packed(a))\n"
        "for n in ('ppt/media/image1.png', 'stored'):\n"
        "    assert c.getinfo(n).compress_size == a.getinfo(n).compress_size, n\n"
        "for x, y in zip(a.infolist(), b.infolist()):\n"
        "    assert (x.filename, x.CRC, x.compress_size, x.compress_type) == "
        "(y.filename, y.CRC, y.compress_size, y.compress_type), x.filename\n"
        "print('ok')\n";
    const zeltest::ProcessResult check =
        zeltest::RunShell(zeltest::PythonProgram() + " - " + zeltest::ShellQuote(background) + " " +
                              zeltest::ShellQuote(whole) + " " + zeltest::ShellQuote(folder.Path()) + " " +
                              zeltest::ShellQuote(fast) + " 2>&1",
                          script);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "ok\n");
}

// An entry added while a thread is still making the one before is made too,
// whether or not a thread is woken for it, and the archive closes with every
// entry in order: a thread awake takes what is waiting before it sleeps.
TEST(ZipArchive, EntriesAddedWhileAThreadIsBusyAreAllWritten) {
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    zeltest::ScratchFolder folder;
    const CString path = CString::FromUtf8(folder.File("busy.zip"));
    ZipArchive archive;
    CString error;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(archive.AddMadeInBackground(
        CString("first"),
        [&started, released](std::string& out) {
            started.set_value();
            released.wait();
            out = std::string(5000, 'a');
        },
        error))
        << error.ToUtf8();
    started.get_future().wait();
    // One entry only while the first is held: with one thread the caller
    // would wait for the first behind a second one.
    EXPECT_TRUE(archive.AddBytesInBackground(CString("second"), "second entry", error)) << error.ToUtf8();
    release.set_value();
    EXPECT_TRUE(archive.AddMadeInBackground(
        CString("third"), [](std::string& out) { out = "third entry"; }, error))
        << error.ToUtf8();
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();
    const zeltest::ProcessResult check =
        zeltest::RunShell(zeltest::PythonProgram() + " - " + zeltest::ShellQuote(path.ToUtf8()) + " 2>&1",
                          "import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "assert z.namelist() == ['first', 'second', 'third'], z.namelist()\n"
                          "assert z.read('first') == b'a' * 5000\n"
                          "assert z.read('second') == b'second entry' and z.read('third') == b'third entry'\n"
                          "print('ok')\n");
    EXPECT_EQ(check.output, "ok\n");
}

// Writes `head` in uneven pieces (so that the archive's buffer fills many
// times), joins the deflated `joined` (of `size` bytes, CRC `crc`) in two
// parts, then writes `tail`.
bool WriteAroundJoin(platform::ZipDeflater& out, const std::string& head, const std::vector<uint8_t>& joined,
                     uint32_t crc, uint64_t size, const std::string& tail, CString& why) {
    for (size_t at = 0; at < head.size(); at += 40000 + at % 777)
        if (!out.Write(head.data() + at, std::min<size_t>(head.size() - at, 40000 + at % 777), why))
            return false;
    if (!out.BeginJoin(why) || !out.JoinBytes(joined.data(), 10, why) ||
        !out.JoinBytes(joined.data() + 10, joined.size() - 10, why))
        return false;
    out.EndJoin(crc, size);
    return out.Write(tail.data(), tail.size(), why);
}

// Runs the python3 `script` on the archive at `path` and the folder `folder`;
// it prints "ok" when every check holds.
void ExpectPythonOk(const std::string& script, const std::string& path, const std::string& folder) {
    const zeltest::ProcessResult check =
        zeltest::RunShell(zeltest::PythonProgram() + " - " + zeltest::ShellQuote(path) + " " +
                              zeltest::ShellQuote(folder) + " 2>&1",
                          script);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "ok\n");
}

// Entries of every kind in one archive, each written as it is added: a
// streamed entry of several megabytes made in pieces with deflated bytes
// joined into its middle (deflated a chunk at a time, and no larger than
// zlib makes it at the same level), bytes stored and deflated, and files stored and
// deflated, one of them written only after it was added. python3's zipfile
// checks every CRC and byte, unzip tests the archive.
TEST(ZipArchive, StreamedEntriesReadBackWithTheOthers) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    zeltest::ScratchFolder folder;
    CString error;
    std::string head;
    for (int i = 0; head.size() < (5u << 20); ++i)
        head += "<row r=\"" + std::to_string(i * 7919 % 100003) + "\"/>" + std::string(i % 89, 'q');
    const std::string middle = "<joined>" + std::string(70000, 'j') + "</joined>";
    const std::string tail = "<tail/>";
    platform::ZipDeflater piece(2);
    std::vector<uint8_t> pieceBytes;
    ASSERT_TRUE(piece.Write(middle.data(), middle.size(), error) && piece.SyncFlush(error)) << error.ToUtf8();
    piece.TakeOutput(pieceBytes);
    zeltest::WriteTextFile(folder.File("stream.txt"), head + middle + tail);
    zeltest::WriteTextFile(folder.File("stored.txt"), std::string(100000, 's'));
    zeltest::WriteTextFile(folder.File("late.txt"), "not yet");

    const CString path = CString::FromUtf8(folder.File("mixed.zip"));
    ZipArchive archive;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    ASSERT_TRUE(archive.AddBytes(CString("mimetype"), {'a', '/', 'b'}, ZipStorage::Stored, error));
    ASSERT_TRUE(archive.AddFile(CString("files/stored.txt"), CString::FromUtf8(folder.File("stored.txt")),
                                ZipStorage::Stored, error))
        << error.ToUtf8();
    ASSERT_TRUE(archive.AddStreamed(
        CString("stream.xml"), 4,
        [&](platform::ZipDeflater& out, CString& why) {
            return WriteAroundJoin(out, head, pieceBytes, piece.GetCrc(), piece.GetSize(), tail, why);
        },
        error))
        << error.ToUtf8();
    ASSERT_TRUE(archive.AddStreamed(
        CString("empty.xml"), 4, [](platform::ZipDeflater&, CString&) { return true; }, error));
    ASSERT_TRUE(archive.AddFile(CString("late.txt"), CString::FromUtf8(folder.File("late.txt")),
                                ZipStorage::Deflated, error));
    zeltest::WriteTextFile(folder.File("late.txt"), "written after it was added");
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();

    const std::string quoted = zeltest::ShellQuote(path.ToUtf8());
    EXPECT_EQ(zeltest::RunShell("unzip -tq " + quoted).status, 0);
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "d = sys.argv[2]\n"
        "assert z.namelist() == ['mimetype', 'files/stored.txt', 'stream.xml', 'empty.xml', 'late.txt'], "
        "z.namelist()\n"
        "assert z.read('mimetype') == b'a/b'\n"
        "assert z.getinfo('mimetype').compress_type == zipfile.ZIP_STORED\n"
        "assert z.read('files/stored.txt') == open(d + '/stored.txt', 'rb').read()\n"
        "assert z.getinfo('files/stored.txt').compress_type == zipfile.ZIP_STORED\n"
        "assert z.read('stream.xml') == open(d + '/stream.txt', 'rb').read()\n"
        "import zlib\n"
        "c = zlib.compressobj(4, zlib.DEFLATED, -15)\n"
        "zlib4 = len(c.compress(z.read('stream.xml')) + c.flush())\n"
        "assert z.getinfo('stream.xml').compress_size <= zlib4, (z.getinfo('stream.xml').compress_size, "
        "zlib4)\n"
        "assert z.read('empty.xml') == b''\n"
        "assert z.read('late.txt') == b'written after it was added'\n"
        "print('ok')\n";
    ExpectPythonOk(script, path.ToUtf8(), folder.Path());
}

// One entry of many megabytes made in uneven pieces, deflated a chunk at a
// time on several threads (more chunks than threads, so that they finish
// out of turn), with a spool deflated the same way, taken out part by part
// and joined into its middle, and an empty entry made the same way. The
// chunks must come out in order as one deflate stream, with one CRC over
// all of them, as small as zlib deflates the whole text at its best level:
// python3's zipfile checks every CRC and byte, unzip tests the archive.
TEST(ZipArchive, ChunksDeflatedSideBySideReadBackInOrder) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    zeltest::ScratchFolder folder;
    CString error;
    auto text = [](int from, size_t bytes) {
        std::string out;
        for (int i = from; out.size() < bytes; ++i)
            out += "<table:table-row r=\"" + std::to_string(i * 7919 % 100003) + "\"><text:p>" +
                   std::string(i % 61, static_cast<char>('a' + i % 26)) + "</text:p></table:table-row>";
        return out;
    };
    const std::string head = text(0, 7u << 20);
    const std::string first = text(3, 2u << 20);
    const std::string second = text(11, 300000);
    const std::string tail = "</office:body>";

    platform::ZipDeflater spool(9, platform::ZipDeflater::InParallel{});
    std::vector<uint8_t> spoolBytes;
    for (size_t at = 0; at < first.size(); at += 65536) {
        ASSERT_TRUE(spool.Write(first.data() + at, std::min<size_t>(first.size() - at, 65536), error))
            << error.ToUtf8();
        spool.TakeOutput(spoolBytes);
    }
    ASSERT_TRUE(spool.SyncFlush(error)) << error.ToUtf8();
    spool.TakeOutput(spoolBytes);
    ASSERT_TRUE(spool.Write(second.data(), second.size(), error) && spool.SyncFlush(error)) << error.ToUtf8();
    spool.TakeOutput(spoolBytes);
    EXPECT_EQ(spool.GetSize(), first.size() + second.size());
    platform::ZipInflater inflater;
    std::string inflated;
    ASSERT_TRUE(inflater.Inflate(spoolBytes.data(), spoolBytes.size(), inflated, error)) << error.ToUtf8();
    EXPECT_TRUE(inflated == first + second);
    zeltest::WriteTextFile(folder.File("stream.txt"), head + first + second + tail);

    const CString path = CString::FromUtf8(folder.File("parallel.zip"));
    ZipArchive archive;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    ASSERT_TRUE(archive.AddBytes(CString("mimetype"), {'a', '/', 'b'}, ZipStorage::Stored, error));
    ASSERT_TRUE(archive.AddStreamedInParallel(
        CString("content.xml"), 9,
        [&](platform::ZipDeflater& out, CString& why) {
            return WriteAroundJoin(out, head, spoolBytes, spool.GetCrc(), spool.GetSize(), tail, why);
        },
        error))
        << error.ToUtf8();
    ASSERT_TRUE(archive.AddStreamedInParallel(
        CString("empty.xml"), 9, [](platform::ZipDeflater&, CString&) { return true; }, error));
    ASSERT_TRUE(archive.AddBytes(CString("styles.xml"), {'<', 'a', '/', '>'}, ZipStorage::Deflated, error));
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();

    const std::string quoted = zeltest::ShellQuote(path.ToUtf8());
    EXPECT_EQ(zeltest::RunShell("unzip -tq " + quoted).status, 0);
    const std::string script =
        "import sys, zipfile, zlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "assert z.namelist() == ['mimetype', 'content.xml', 'empty.xml', 'styles.xml'], z.namelist()\n"
        "want = open(sys.argv[2] + '/stream.txt', 'rb').read()\n"
        "assert z.read('content.xml') == want\n"
        "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "best = len(c.compress(want) + c.flush())\n"
        "assert z.getinfo('content.xml').compress_size <= best, (z.getinfo('content.xml').compress_size, "
        "best)\n"
        "assert z.read('empty.xml') == b''\n"
        "assert z.read('styles.xml') == b'<a/>'\n"
        "print('ok')\n";
    ExpectPythonOk(script, path.ToUtf8(), folder.Path());
}

// Chunks whose blocks are of every kind the compressor makes: stored ones
// for bytes that do not shrink, fixed codes for a few bytes, codes of its
// own (some longer than the archive reads at one look) for text, and all of
// them in one chunk. Each chunk's last block must be found among them to go
// on into the next chunk, at the fastest and the smallest level, streamed
// and side by side: python3's zipfile checks every CRC and byte, unzip
// tests the archive.
TEST(ZipArchive, ChunksOfEveryBlockKindGoOnIntoTheNext) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PYTHON_MODULE("zipfile");
    zeltest::ScratchFolder folder;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<char>(seed >> 16);
    };
    const size_t chunks = (size_t{3} << 20) / 2;
    std::string random(chunks, '\0');
    for (char& c : random)
        c = next();
    std::string rare;
    for (size_t i = 0; rare.size() < chunks; ++i)
        rare += (i % 97 == 0) ? next() : static_cast<char>('a' + i * i % 26);
    std::string mixed;
    for (int i = 0; mixed.size() < chunks; ++i)
        mixed += i % 3 == 0 ? random.substr(static_cast<size_t>(i) * 4099 % chunks, 7000)
                            : "<row r=\"" + std::to_string(i) + "\">" +
                                  std::string(static_cast<size_t>(i % 500), 'm');
    std::string rows;
    for (int i = 0; rows.size() < chunks; ++i)
        rows += "<row r=\"" + std::to_string(i * 7919 % 100003) + "\"/>" +
                std::string(static_cast<size_t>(i % 89), 'q');
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"random", random}, {"short", "a few bytes"}, {"rare", rare},
        {"mixed", mixed},   {"rows", rows},           {"one-byte", std::string(chunks * 2, 'x')},
    };

    const CString path = CString::FromUtf8(folder.File("kinds.zip"));
    ZipArchive archive;
    CString error;
    ASSERT_TRUE(archive.Create(path, error)) << error.ToUtf8();
    std::string names;
    for (const auto& [kind, text] : kinds) {
        zeltest::WriteTextFile(folder.File(kind + ".txt"), text);
        const auto write = [&text](platform::ZipDeflater& out, CString& why) {
            for (size_t at = 0; at < text.size(); at += 300007)
                if (!out.Write(text.data() + at, std::min<size_t>(text.size() - at, 300007), why))
                    return false;
            return true;
        };
        for (int level : {1, 9}) {
            const std::string name = std::to_string(level) + "/" + kind;
            ASSERT_TRUE(archive.AddStreamed(CString::FromUtf8(name), level, write, error))
                << name << ": " << error.ToUtf8();
            ASSERT_TRUE(
                archive.AddStreamedInParallel(CString::FromUtf8(name + "-parallel"), level, write, error))
                << name << ": " << error.ToUtf8();
            names += name + " " + name + "-parallel ";
        }
    }
    ASSERT_TRUE(archive.Close(error)) << error.ToUtf8();

    EXPECT_EQ(zeltest::RunShell("unzip -tq " + zeltest::ShellQuote(path.ToUtf8())).status, 0);
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "names = '" +
        names +
        "'.split()\n"
        "assert z.namelist() == names, z.namelist()\n"
        "for name in names:\n"
        "    kind = name.split('/')[1].replace('-parallel', '')\n"
        "    assert z.read(name) == open(sys.argv[2] + '/' + kind + '.txt', 'rb').read(), name\n"
        "print('ok')\n";
    ExpectPythonOk(script, path.ToUtf8(), folder.Path());
}

// Nothing but the files the test made itself: no archive, no work file.
std::vector<std::string> FolderEntries(const std::string& path) {
    const zeltest::ProcessResult list = zeltest::RunShell("ls -A " + zeltest::ShellQuote(path));
    std::vector<std::string> names;
    size_t at = 0;
    for (size_t end; (end = list.output.find('\n', at)) != std::string::npos; at = end + 1)
        names.push_back(list.output.substr(at, end - at));
    return names;
}

TEST(ZipArchive, EveryFailingStepSaysWhat) {
    zeltest::ScratchFolder folder;
    CString error;
    {
        ZipArchive archive;
        EXPECT_FALSE(archive.Create(CString::FromUtf8(folder.File("missing/a.zip")), error));
        EXPECT_NE(error.ToUtf8().find("could not be created"), std::string::npos) << error.ToUtf8();
        EXPECT_FALSE(archive.AddBytes(CString("a"), {1}, ZipStorage::Stored, error));
        EXPECT_NE(error.ToUtf8().find("No archive is open"), std::string::npos);
        EXPECT_FALSE(archive.Close(error));
    }
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.Create(CString::FromUtf8(folder.File("b.zip")), error));
        EXPECT_FALSE(archive.AddFile(CString("x"), CString::FromUtf8(folder.File("nothing")),
                                     ZipStorage::Deflated, error));
        EXPECT_NE(error.ToUtf8().find("could not be read"), std::string::npos) << error.ToUtf8();
        // A file that goes away before the archive is closed.
        zeltest::WriteTextFile(folder.File("gone"), "data");
        ASSERT_TRUE(archive.AddFile(CString("gone"), CString::FromUtf8(folder.File("gone")),
                                    ZipStorage::Deflated, error));
        unlink(folder.File("gone").c_str());
        EXPECT_FALSE(archive.Close(error));
        EXPECT_NE(error.ToUtf8().find("could not be written"), std::string::npos) << error.ToUtf8();
    }
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{});
    // A streamed entry that fails half made abandons the archive: later
    // steps give the same reason, and an older file at the path stays.
    {
        zeltest::WriteTextFile(folder.File("d.zip"), "an older file");
        ZipArchive archive;
        ASSERT_TRUE(archive.Create(CString::FromUtf8(folder.File("d.zip")), error));
        ASSERT_TRUE(
            archive.AddBytes(CString("a"), std::vector<uint8_t>(300000, 7), ZipStorage::Stored, error));
        EXPECT_FALSE(archive.AddStreamed(
            CString("half.xml"), 4,
            [](platform::ZipDeflater& out, CString& why) {
                const std::string text(1 << 20, 'h');
                if (!out.Write(text.data(), text.size(), why))
                    return false;
                why = CString("the rows ran out");
                return false;
            },
            error));
        EXPECT_EQ(error.ToUtf8(), "the rows ran out");
        EXPECT_FALSE(archive.AddBytes(CString("b"), {1}, ZipStorage::Deflated, error));
        EXPECT_EQ(error.ToUtf8(), "the rows ran out");
        EXPECT_FALSE(archive.Close(error));
        EXPECT_FALSE(archive.IsOpen());
    }
    EXPECT_EQ(zeltest::ReadTextFile(folder.File("d.zip")), "an older file");
    unlink(folder.File("d.zip").c_str());
    // An archive dropped without Close leaves no file behind, and no work
    // file beside the path either.
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.Create(CString::FromUtf8(folder.File("c.zip")), error));
        ASSERT_TRUE(archive.AddBytes(CString("a"), {1, 2}, ZipStorage::Stored, error));
        EXPECT_EQ(FolderEntries(folder.Path()).size(), 1u);
    }
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{});
}

TEST(WorkFolder, IsPrivateAndGoesWithEverythingInIt) {
    zeltest::ScratchFolder outside;
    zeltest::WriteTextFile(outside.File("keep"), "keep");
    CString error;
    std::string path;
    {
        std::unique_ptr<platform::WorkFolder> first = platform::WorkFolder::TryCreate(CString("job-"), error);
        std::unique_ptr<platform::WorkFolder> second =
            platform::WorkFolder::TryCreate(CString("job-"), error);
        ASSERT_TRUE(first && second) << error.ToUtf8();
        EXPECT_NE(first->GetPath(), second->GetPath());
        path = first->GetPath().ToUtf8();
        EXPECT_EQ(zeltest::ModeOf(path), 0700u);
        ASSERT_EQ(first->TryMakeFoldersFor(CString("a/b/c.xml")), 0);
        zeltest::WriteTextFile(path + "/a/b/c.xml", "x");
        // A link inside is removed as a link; what it names stays.
        ASSERT_EQ(symlink(outside.Path().c_str(), (path + "/a/link").c_str()), 0);
    }
    EXPECT_FALSE(zeltest::Exists(path));
    EXPECT_TRUE(zeltest::Exists(outside.File("keep")));
    EXPECT_EQ(platform::WorkFolder::TryCreate(CString("a/b"), error), nullptr);
    EXPECT_FALSE(error.IsEmpty());
}

} // namespace zip_archive_test
