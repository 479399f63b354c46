#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include <signal.h>
#include <sys/resource.h>

#include "PdfTestSupport.h"
#include "export/PDF/Document.h"
#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfInfo.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfStream.h"
#include "export/PDF/PdfWriter.h"
#include "platform/Notifier.h"
#include "supporter/Compression.h"

using namespace pdftest;

namespace {

// A standard font as the font classes will register theirs: one object
// under the reserved reference.
class StandardFontUsage : public PdfFontUsage {
public:
    void WriteFont(PdfWriter& writer) override {
        auto font = std::make_unique<PdfDictionary>("Font");
        font->Put("Subtype", std::make_unique<PdfName>("Type1"));
        font->Put("BaseFont", std::make_unique<PdfName>("Helvetica"));
        writer.AddToBody(std::move(font), GetReference().GetNumber());
    }
};

void DrawLines(PdfWriter& writer, int seed) {
    PdfPageCanvas* canvas = writer.GetDirectContent();
    ASSERT_NE(canvas, nullptr);
    canvas->SetLineWidth(0.5f + seed);
    canvas->MoveTo(50, 50);
    canvas->LineTo(500, 700 - 10.0f * seed);
    canvas->Stroke();
}

void DrawText(PdfWriter& writer, const char* text) {
    static const int fontKey = 0;
    PdfFontUsage* font = writer.AddFont(&fontKey, [] { return std::make_unique<StandardFontUsage>(); });
    ASSERT_NE(font, nullptr);
    PdfDocument* body = writer.GetPdfDocument();
    if (!body->GetPageResources()->HasFont(font->GetResourceName()))
        body->GetPageResources()->AddFont(font->GetResourceName(), font->GetReference().Clone());
    PdfOutputBuffer& out = writer.GetDirectContent()->GetBuffer();
    out.AppendAscii("BT\n/").AppendText(font->GetResourceName()).AppendAscii(" 12 Tf\n72 720 Td\n(");
    out.AppendAscii(text).AppendAscii(") Tj\nET\n");
}

// Object number -> byte offset of "n 0 obj".
std::map<int, size_t> ObjectOffsets(const std::string& file) {
    std::map<int, size_t> offsets;
    const std::string_view mark = " 0 obj\n";
    for (size_t at = file.find(mark); at != std::string::npos; at = file.find(mark, at + 1)) {
        size_t start = at;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(file[start - 1])))
            --start;
        if (start < at && (start == 0 || file[start - 1] == '\n'))
            offsets[std::stoi(file.substr(start, at - start))] = start;
    }
    return offsets;
}

struct XrefTable {
    size_t offset = 0;
    int size = 0;
    std::vector<std::string> entries;
};

XrefTable ReadXref(const std::string& file) {
    XrefTable table;
    const size_t start = file.rfind("startxref\n");
    if (start == std::string::npos)
        return table;
    table.offset = std::stoul(file.substr(start + 10));
    if (file.compare(table.offset, 5, "xref\n") != 0)
        return table;
    size_t pos = table.offset + 5;
    const size_t lineEnd = file.find('\n', pos);
    const std::string header = file.substr(pos, lineEnd - pos);
    table.size = std::stoi(header.substr(header.find(' ') + 1));
    pos = lineEnd + 1;
    for (int i = 0; i < table.size; ++i, pos += 20)
        table.entries.push_back(file.substr(pos, 20));
    return table;
}

// The raw data of every stream in the file, in file order, with the
// dictionary each one has.
struct RawStream {
    std::string dictionary;
    std::string data;
};

std::vector<RawStream> RawStreams(const std::string& file) {
    std::vector<RawStream> streams;
    for (size_t at = file.find(" 0 obj\n<<"); at != std::string::npos; at = file.find(" 0 obj\n<<", at + 1)) {
        const size_t open = at + 7;
        const size_t close = file.find(">>stream\n", open);
        const size_t length = file.find("/Length ", open);
        if (close == std::string::npos || length == std::string::npos || length > close ||
            file.find("endobj", open) < close)
            continue;
        const size_t count = std::stoul(file.substr(length + 8));
        streams.push_back({file.substr(open, close + 2 - open), file.substr(close + 9, count)});
        at = close + 9 + count;
    }
    return streams;
}

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PROGRAM("qpdf");
        ZEL_REQUIRE_PROGRAM("pdftoppm");
        ZEL_REQUIRE_PROGRAM("mutool");
    }
    ScratchFolder folder;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
};

TEST_F(PdfWriterTest, TwoPagesWithAFontMakeAValidFileNumberedInWritingOrder) {
    const std::string path = folder.File("two.pdf");
    {
        TextRectangle page(595, 842);
        Document document(page, 36, 36, 36, 36);
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        DrawText(*writer, "Page one");
        DrawLines(*writer, 1);
        document.NewPage();
        DrawLines(*writer, 2);
        document.Close();
    }
    const std::string file = ReadAll(path);
    ASSERT_GT(file.size(), 15u);
    EXPECT_EQ(file.substr(0, 15), std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    EXPECT_EQ(CheckWithReaders(path), "");
    EXPECT_EQ(PdfInfoValue(path, "Pages"), "2");
    RunCommand("pdftotext " + Quote(path) + " " + Quote(path + ".txt"));
    EXPECT_NE(ReadAll(path + ".txt").find("Page one"), std::string::npos);

    // Font 1 (reserved at first use), contents 2, Pages 3, page 4, contents
    // 5, page 6; at close the font, the Pages node, the catalog and the
    // information dictionary.
    const std::map<int, size_t> offsets = ObjectOffsets(file);
    ASSERT_EQ(offsets.size(), 8u);
    std::vector<int> writingOrder;
    std::multimap<size_t, int> byOffset;
    for (const auto& [number, offset] : offsets)
        byOffset.emplace(offset, number);
    for (const auto& [offset, number] : byOffset)
        writingOrder.push_back(number);
    EXPECT_EQ(writingOrder, (std::vector<int>{2, 4, 5, 6, 1, 3, 7, 8}));
    EXPECT_NE(file.find("/Root 7 0 R"), std::string::npos);
    EXPECT_NE(file.find("/Info 8 0 R"), std::string::npos);

    const XrefTable xref = ReadXref(file);
    ASSERT_EQ(xref.size, 9);
    EXPECT_EQ(xref.entries[0], "0000000000 65535 f \n");
    for (const auto& [number, offset] : offsets) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%010zu 00000 n \n", offset);
        EXPECT_EQ(xref.entries[static_cast<size_t>(number)], expected) << number;
    }
    EXPECT_NE(file.find("/Size 9"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 7), "\n%%EOF\n");
}

TEST_F(PdfWriterTest, PageContentLeavesOutATextLayerThatShowsNothing) {
    const std::string path = folder.File("content.pdf");
    {
        Document document(TextRectangle(600, 800), 20, 30, 40, 50);
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        writer->GetDirectContent()->GetBuffer().AppendAscii("0 0 m\n10 10 l\nS\n");
        document.Close();
    }
    // The contents are object 1: written first. The text layer held only
    // its position at the margin corner: no empty text object goes before
    // what was drawn.
    CommandResult content = RunCommand("qpdf --show-object=1 --filtered-stream-data " + Quote(path));
    EXPECT_EQ(content.output, "0 0 m\n10 10 l\nS\n");
    CommandResult raw = RunCommand("qpdf --show-object=1 --raw-stream-data " + Quote(path));
    const std::string file = ReadAll(path);
    EXPECT_NE(file.find("/Length " + std::to_string(raw.output.size())), std::string::npos);
    EXPECT_NE(file.find("/Filter/FlateDecode"), std::string::npos);
    EXPECT_NE(file.find("/MediaBox[0 0 600 800]"), std::string::npos);
    EXPECT_EQ(file.find("/Rotate"), std::string::npos);
    EXPECT_NE(file.find("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"), std::string::npos);
    EXPECT_EQ(file.find("/Font"), std::string::npos);
    EXPECT_EQ(file.find("/AcroForm"), std::string::npos);
}

TEST_F(PdfWriterTest, EveryPageIsCompressedAsByAFreshCompressorThoughTheWriterKeepsOne) {
    // Pages of very different sizes one after the other, one over the
    // deflate window of 32 KB: the writer's one compressor must give each
    // page the bytes a new one gives it.
    const std::string path = folder.File("pages.pdf");
    std::vector<std::string> direct;
    {
        Document document(TextRectangle(595, 842), 36, 36, 36, 36);
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        for (const int lines : {2000, 1, 45, 0, 600}) {
            PdfOutputBuffer& out = writer->GetDirectContent()->GetBuffer();
            if (lines == 0)
                DrawText(*writer, "Only text");
            for (int i = 0; i < lines; ++i)
                out.AppendAscii("36 ")
                    .AppendInt(i % 800)
                    .AppendAscii(" m\n559 ")
                    .AppendInt(i * 7 % 800)
                    .AppendAscii(" l\nS\n");
            direct.push_back(
                std::string(reinterpret_cast<const char*>(out.Bytes()), static_cast<size_t>(out.Size())));
            document.NewPage();
        }
        document.Close();
    }
    EXPECT_EQ(CheckWithReaders(path), "");
    EXPECT_EQ(PdfInfoValue(path, "Pages"), "5");
    std::vector<RawStream> contents;
    for (RawStream& stream : RawStreams(ReadAll(path)))
        if (stream.dictionary.find("/Filter/FlateDecode") != std::string::npos)
            contents.push_back(std::move(stream));
    ASSERT_EQ(contents.size(), direct.size());
    for (size_t page = 0; page < contents.size(); ++page) {
        const std::string& data = contents[page].data;
        int length = 0;
        std::vector<uint8_t> inflated = InflateBuffer(reinterpret_cast<const uint8_t*>(data.data()),
                                                      static_cast<int>(data.size()), length);
        inflated.resize(static_cast<size_t>(length));
        const std::string text(inflated.begin(), inflated.end());
        EXPECT_EQ(text, direct[page]) << "page " << page + 1;
        // What a compressor of its own makes of the same bytes.
        const std::vector<uint8_t> fresh = PdfStream::Deflate(inflated.data(), inflated.size());
        EXPECT_EQ(data, std::string(fresh.begin(), fresh.end())) << "page " << page + 1;
    }
}

TEST_F(PdfWriterTest, ADocumentWithoutPagesStillHasAPageTree) {
    const std::string path = folder.File("empty.pdf");
    {
        Document document;
        PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        document.NewPage(); // nothing drawn: no page
        document.Close();
    }
    EXPECT_EQ(CheckWithReaders(path), "");
    EXPECT_EQ(PdfInfoValue(path, "Pages"), "1");
    EXPECT_NE(ReadAll(path).find("/Type/Pages"), std::string::npos);
}

TEST_F(PdfWriterTest, EmptyPagesAreDroppedAndPageSizesApplyWhereTheyShould) {
    const std::string path = folder.File("sizes.pdf");
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        // Set before anything is drawn: the current page takes the size.
        TextRectangle landscape(842, 595);
        document.SetPageSize(landscape);
        document.NewPage();
        DrawLines(*writer, 1);
        // Set after drawing: the next page takes it.
        TextRectangle small(300, 400);
        document.SetPageSize(small);
        document.NewPage();
        document.NewPage(); // an empty page in between is dropped
        DrawLines(*writer, 2);
        document.Close();
    }
    EXPECT_EQ(CheckWithReaders(path), "");
    EXPECT_EQ(PdfInfoValue(path, "Pages"), "2");
    EXPECT_EQ(PdfInfoValue(path, "Page    1 size", "-f 1 -l 2").substr(0, 13), "842 x 595 pts");
    EXPECT_EQ(PdfInfoValue(path, "Page    2 size", "-f 1 -l 2").substr(0, 13), "300 x 400 pts");
}

TEST_F(PdfWriterTest, InformationHoldsProducerAndDatesOnly) {
    const std::string path = folder.File("info.pdf");
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        DrawLines(*writer, 0);
        document.Close();
    }
    const std::string info = RunCommand("qpdf --show-object=trailer " + Quote(path)).output;
    const std::string infoNumber =
        info.substr(info.find("/Info ") + 6, info.find(" 0 R", info.find("/Info")) - info.find("/Info ") - 6);
    const std::string dictionary = RunCommand("qpdf --show-object=" + infoNumber + " " + Quote(path)).output;
    EXPECT_NE(dictionary.find("/Producer (ZelReport v4.0)"), std::string::npos) << dictionary;
    for (const char* absent : {"/Author", "/Creator", "/Title", "/Subject", "/Keywords"})
        EXPECT_EQ(dictionary.find(absent), std::string::npos) << absent;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    if (std::string(host).size() > 3) {
        EXPECT_EQ(ReadAll(path).find(host), std::string::npos);
    }
    // The text between `open` and the next `close`; nullopt when either is missing.
    auto between = [](const std::string& text, const std::string& open,
                      const std::string& close) -> std::optional<std::string> {
        const size_t start = text.find(open);
        const size_t end = start == std::string::npos ? start : text.find(close, start + open.size());
        if (end == std::string::npos)
            return std::nullopt;
        return text.substr(start + open.size(), end - start - open.size());
    };
    const std::optional<std::string> creation = between(dictionary, "/CreationDate (", ")");
    const std::optional<std::string> modified = between(dictionary, "/ModDate (", ")");
    ASSERT_TRUE(creation && modified) << dictionary;
    EXPECT_EQ(creation->rfind("D:", 0), 0u) << *creation;
    EXPECT_EQ(*creation, *modified);
    // The trailer always carries two different identifiers.
    const std::optional<std::string> ids = between(ReadAll(path), "/ID [<", ">]");
    ASSERT_TRUE(ids);
    auto isLowerHex = [](std::string_view s) {
        return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
                   return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
               });
    };
    ASSERT_EQ(ids->size(), 66u) << *ids;
    EXPECT_EQ(ids->substr(32, 2), "><");
    EXPECT_TRUE(isLowerHex(ids->substr(0, 32)) && isLowerHex(ids->substr(34))) << *ids;
    EXPECT_NE(ids->substr(0, 32), ids->substr(34));
}

TEST(PdfDateTest, ZoneSuffixComesFromTheOffsetInForce) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const struct {
        const char* zone;
        const char* suffix;
    } cases[] = {{"UTC0", "Z"},           {"KST-9", "+09'00'"}, {"NST3:30", "-03'30'"},
                 {"IST-5:30", "+05'30'"}, {"EST5", "-05'00'"},  {"XXX-0:30", "+00'30'"}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        const std::string text = FormatPdfDate(static_cast<time_t>(1700000000)).ToUtf8();
        EXPECT_EQ(text.substr(16), c.suffix) << c.zone;
        EXPECT_EQ(text.substr(0, 2), "D:");
    }
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(FormatPdfDate(static_cast<time_t>(1700000000)).ToUtf8(), "D:20231114221320Z");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(PdfWriterTest, AnUnwritablePathThrowsAndLeavesNoFile) {
    const std::string path = folder.File("missing/folder/out.pdf");
    Document document;
    PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
    try {
        document.Open();
        FAIL() << "open wrote to a folder that does not exist";
    } catch (const PdfException& e) {
        EXPECT_EQ(e.GetCode(), -3);
        EXPECT_EQ(e.GetMessage(), CString("ERROR: cannot write to stream(2)."));
    }
    EXPECT_FALSE(FileExists(path));
    // Nothing was started, so closing has nothing to write.
    EXPECT_NO_THROW(document.Close());
    EXPECT_FALSE(FileExists(path));
}

TEST_F(PdfWriterTest, APageReferenceNeverWrittenFailsTheCloseAndKeepsTheOldFile) {
    const std::string path = folder.File("kept.pdf");
    RunCommand("printf old > " + Quote(path));
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        DrawLines(*writer, 0);
        writer->GetPageReference(3); // a link to a page that never comes
        EXPECT_THROW(document.Close(), PdfException);
        EXPECT_NO_THROW(document.Close()); // nothing more happens
    }
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(RunCommand("ls -A " + Quote(folder.Path())).output, "kept.pdf\n");
}

TEST_F(PdfWriterTest, ADocumentDestroyedWithoutCloseLeavesNoFile) {
    const std::string path = folder.File("abandoned.pdf");
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        DrawLines(*writer, 0);
        document.NewPage();
    }
    EXPECT_EQ(RunCommand("ls -A " + Quote(folder.Path())).output, "");
}

TEST_F(PdfWriterTest, CloseTwiceWritesTheEndOnceAndEncryptionAfterOpenIsRefused) {
    const std::string path = folder.File("twice.pdf");
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        // Refused, and the caller is told so; no box on the way.
        EXPECT_FALSE(writer->SetEncryption("user", "", 0x804));
        DrawLines(*writer, 0);
        document.Close();
        document.Close();
        EXPECT_EQ(writer->GetDirectContent(), nullptr);
    }
    EXPECT_TRUE(sink.Texts().empty());
    const std::string file = ReadAll(path);
    EXPECT_EQ(file.find("/Encrypt"), std::string::npos);
    EXPECT_EQ(file.find("%%EOF"), file.rfind("%%EOF"));
    EXPECT_EQ(CheckWithReaders(path), "");
}

// An output whose writes start failing after a number of bytes.
class FailingStream : public PdfStreamBase {
public:
    explicit FailingStream(int64_t limit) : m_limit(limit) {}
    int Write(const uint8_t*, int count) override {
        if (count <= 0)
            return count;
        if (m_bytesWritten + count > m_limit)
            throw PdfException(PdfException::kStreamWrite, "ERROR: cannot write to stream(28).");
        m_bytesWritten += count;
        return count;
    }

private:
    int64_t m_limit;
};

TEST_F(PdfWriterTest, AWriteFailureReachesTheCaller) {
    for (int64_t limit : {10, 100, 400, 900}) {
        Document document;
        PdfWriter* writer = PdfWriter::Create(document, std::make_unique<FailingStream>(limit));
        bool failed = false;
        try {
            document.Open();
            for (int i = 0; i < 3; ++i) {
                DrawLines(*writer, i);
                document.NewPage();
            }
            document.Close();
        } catch (const PdfException& e) {
            failed = true;
            EXPECT_EQ(e.GetCode(), -3);
        }
        EXPECT_TRUE(failed) << limit;
    }
}

// A last page the file system refuses: the kernel stops the file at a size
// limit (EFBIG) while Close writes the last page's content. The failure
// reaches the caller with the stream's reason, that page is not in the page
// tree, and neither the work file nor a partial PDF is left: the file
// already there stays as it was.
TEST_F(PdfWriterTest, ALastPageTheFileSystemRefusesFailsTheCloseAndLeavesNoFile) {
    const std::string path = folder.File("last.pdf");
    zeltest::WriteTextFile(path, "old");
    // In a child: the file size limit is the process's.
    const int rc = zeltest::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        DrawLines(*writer, 0);
        document.NewPage();
        // The last page: comments of noise, far more than the file's write
        // buffer even deflated, so they go to the file as Close writes them.
        PdfOutputBuffer& out = writer->GetDirectContent()->GetBuffer();
        uint32_t seed = 7;
        for (int line = 0; line < 4000; ++line) {
            std::string noise = "% ";
            for (int i = 0; i < 60; ++i) {
                seed = seed * 1103515245u + 12345u;
                noise.push_back(static_cast<char>('!' + (seed >> 16) % 90));
            }
            out.AppendAscii(noise + "\n");
        }
        rlimit limit{32768, 32768};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 1;
        try {
            document.Close();
            return 2;
        } catch (const PdfException& e) {
            if (e.GetMessage() != CString("ERROR: cannot write to stream(27)."))
                return 3;
        }
        return writer->GetPageCount() == 1 ? 0 : 4;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(RunCommand("ls -A " + Quote(folder.Path())).output, "last.pdf\n");
}

} // namespace
