// A ZRF file written page by page while the pages are recorded, each page
// freed once it is out and deflated on the spool's own thread, is one zlib
// stream of the text the whole document saves: resources registered by
// later pages still reach the head, and a long document crosses the
// spool's pieces.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "document/DocumentTestSupport.h"
#include "document/ZrfPageSpool.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"

using namespace zeldoctest;

namespace {

// `pages` pages of a few texts; every tenth page brings a font and a
// colour of its own, so the resources grow while pages are recorded.
void BuildLongDocument(ZelDoc* doc, int pages, ZrfPageSpool* spool = nullptr) {
    doc->SetWidth(595);
    doc->SetHeight(842);
    doc->SetRefValue(u"[A]year", u"2026");
    for (int n = 1; n <= pages; ++n) {
        ZelPage* page = doc->AddPage(n % 25 == 1 ? 1 : 0, FormatString(u"Group %d", n / 25));
        for (int row = 0; row < 6; ++row) {
            auto text = MakeText(*doc, FormatString(u"T%d", row), 20, 30 + 20 * row,
                                 FormatString(u"행 %d.%d <&> \"%d\"", n, row, n * row));
            if (n % 10 == 0) {
                text->fontid = doc->AddFont(u"Arial", row % 2, 8 + n / 10);
                text->forecolorid = doc->AddColor(RGB(n % 256, row * 40, 0));
            }
            page->AddTextItem(std::move(text));
        }
        if (spool) {
            CString error;
            EXPECT_TRUE(spool->SpoolPage(n, error)) << error.ToUtf8();
            EXPECT_EQ(doc->GetPages().GetAt(n - 1), nullptr) << "page " << n << " is still held";
        }
    }
}

std::vector<uint8_t> FinishToBytes(ZrfPageSpool& spool, CString& error) {
    std::vector<uint8_t> bytes;
    const bool done = spool.Finish(
        [&](const uint8_t* data, size_t size, CString&) {
            bytes.insert(bytes.end(), data, data + size);
            return true;
        },
        error);
    EXPECT_TRUE(done) << error.ToUtf8();
    return bytes;
}

std::string Inflated(const std::vector<uint8_t>& bytes) {
    int length = 0;
    const std::vector<uint8_t> text = InflateBuffer(bytes.data(), static_cast<int>(bytes.size()), length);
    return std::string(text.begin(), text.begin() + length);
}

class ZrfPageSpoolTest : public ::testing::Test {
protected:
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
};

} // namespace

TEST_F(ZrfPageSpoolTest, PagesWrittenAsTheyAreRecordedGiveTheWholeDocumentsFile) {
    // Long enough that the spool is read back in many pieces.
    constexpr int kPages = 1000;
    ZelDoc kept;
    BuildLongDocument(&kept, kPages);
    const std::vector<uint8_t> whole = kept.PackZrf();
    ASSERT_FALSE(whole.empty());

    ZelDoc spooled;
    ZrfPageSpool spool(spooled);
    CString error;
    ASSERT_TRUE(spool.Open(error)) << error.ToUtf8();
    BuildLongDocument(&spooled, kPages, &spool);
    EXPECT_EQ(spool.GetPageCount(), kPages);
    const std::vector<uint8_t> bytes = FinishToBytes(spool, error);
    // The same text, and no more than a few bytes more for the head and
    // the pages deflated apart.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[1], 0xDA);
    EXPECT_EQ(Inflated(bytes), kept.SaveZrfXml());
    EXPECT_LE(bytes.size(), whole.size() + whole.size() / 100 + 64);

    // zlib of the standard library reads it as one stream, its Adler-32
    // checked, that ends where the file does.
    if (zeltest::HaveChecker("python3")) {
        const zeltest::ScratchFolder folder;
        const std::string file = folder / "spooled.zrf";
        zeltest::WriteTextFile(file, std::string(bytes.begin(), bytes.end()));
        const zeltest::ProcessResult inflate =
            zeltest::RunProgram({zeltest::PythonProgram(), "-c",
                                 "import sys,zlib\n"
                                 "d = zlib.decompressobj(); t = d.decompress(open(sys.argv[1],'rb').read())\n"
                                 "assert d.eof and not d.unused_data and not d.unconsumed_tail\n"
                                 "sys.stdout.write('%d' % len(t))",
                                 file});
        EXPECT_EQ(inflate.status, 0) << inflate.errors;
        EXPECT_EQ(inflate.output, std::to_string(kept.SaveZrfXml().size()));
    }

    // Our reader takes it: every page, the fonts the later pages brought.
    const ZrfLoadResult back =
        ZelDoc::LoadZrfBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(back) << back.detail.ToUtf8();
    EXPECT_EQ(back.root->GetPageCount(), kPages);
    EXPECT_EQ(back.root->GetPage(kPages)->pagenum, kPages);
    EXPECT_EQ(back.root->GetFonts().GetCount(), kept.GetFonts().GetCount());
}

// The sample's pictures, charts, style runs and reference values all live in
// the head or in pages written ahead of it.
TEST_F(ZrfPageSpoolTest, EveryKindOfItemAndResourceComesOutAsTheWholeDocumentsFile) {
    const std::unique_ptr<ZelDoc> kept = BuildSampleDocument();
    const std::unique_ptr<ZelDoc> spooled = BuildSampleDocument();
    ZrfPageSpool spool(*spooled);
    CString error;
    ASSERT_TRUE(spool.Open(error)) << error.ToUtf8();
    for (int n = 1; n <= spooled->GetPageCount(); ++n)
        ASSERT_TRUE(spool.SpoolPage(n, error)) << error.ToUtf8();
    // A page is written once: its slot is empty now.
    EXPECT_FALSE(spool.SpoolPage(1, error));
    EXPECT_EQ(Inflated(FinishToBytes(spool, error)), kept->SaveZrfXml());
    // The file is written once.
    EXPECT_FALSE(spool.Finish([](const uint8_t*, size_t, CString&) { return true; }, error));
}

TEST_F(ZrfPageSpoolTest, ADocumentWithoutPagesIsAStreamOfItsHead) {
    ZelDoc kept;
    ZelDoc spooled;
    ZrfPageSpool spool(spooled);
    CString error;
    ASSERT_TRUE(spool.Open(error)) << error.ToUtf8();
    const std::vector<uint8_t> bytes = FinishToBytes(spool, error);
    EXPECT_EQ(Inflated(bytes), kept.SaveZrfXml());
    const ZrfLoadResult back =
        ZelDoc::LoadZrfBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(back) << back.detail.ToUtf8();
    EXPECT_EQ(back.root->GetPageCount(), 0);
}

TEST_F(ZrfPageSpoolTest, AFailingSinkStopsTheFileWithItsReason) {
    ZelDoc doc;
    ZrfPageSpool spool(doc);
    CString error;
    ASSERT_TRUE(spool.Open(error)) << error.ToUtf8();
    BuildLongDocument(&doc, 40, &spool);
    int calls = 0;
    EXPECT_FALSE(spool.Finish(
        [&](const uint8_t*, size_t, CString& why) {
            why = CString("No space left on device");
            ++calls;
            return false;
        },
        error));
    EXPECT_EQ(error.ToUtf8(), "No space left on device");
    // Nothing more is handed on after the failure.
    EXPECT_EQ(calls, 1);
}

// The pages are deflated into the work file on the spool's thread; a write
// that fails there fails the file with its reason, not a half-written one.
TEST_F(ZrfPageSpoolTest, AWorkFileThatCannotBeWrittenFailsTheFileWithItsReason) {
    ZelDoc doc;
    ZrfPageSpool spool(doc);
    CString error;
    ASSERT_TRUE(spool.Open(error)) << error.ToUtf8();
    // Files of this process may grow to a kilobyte for the while; a write
    // past it fails (EFBIG) instead of ending the process.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = true;
    for (int n = 1; n <= 2000 && written; ++n) {
        ZelPage* page = doc.AddPage();
        for (int row = 0; row < 6; ++row)
            page->AddTextItem(MakeText(doc, FormatString(u"T%d", row), 20, 30 + 20 * row,
                                       FormatString(u"%d.%d: %d", n, row, n * 7919 % 10007)));
        written = spool.SpoolPage(n, error);
    }
    if (written)
        written = spool.Finish([](const uint8_t*, size_t, CString&) { return true; }, error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.ToUtf8().find("the pages could not be written to the work file"), std::string::npos)
        << error.ToUtf8();
}
