// Files that are not sound ZRF documents: each is refused with its message,
// and no document, not even part of one, comes out.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "document/DocumentTestSupport.h"
#include "document/ZelDocument.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"

using namespace zeldoctest;

namespace {

// Each row turns the XML of a sound sample document into the bytes of one bad file. The
// parameterised test writes those bytes to a scratch folder and loads them twice, through
// ZelDoc::LoadZrfFile and through ZelDocument, expecting the row's message from both while the
// message sink stays empty. The tests after it take paths that cannot be read, bare XML text,
// saving, and small documents that must still load.
struct CorruptCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. The
    // bytes are made only when a case runs, from the XML handed in; rows that need no sound
    // document ignore it.
    std::string (*bytes)(const std::string& goodXml);
    ZrfStatus status;
    const char* message;
};

// Changes the first match only. Text that is not found fails the test, since the case would
// otherwise load an undamaged document.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE does not leave the function, and text.replace at npos would throw
    // std::out_of_range.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Many rows share one message, so the status is what tells apart the reasons for refusal. The
// search strings must match what SaveZrfXml writes, character for character.
const CorruptCase kCases[] = {
    {"empty", [](const std::string&) { return std::string(); }, ZrfStatus::NotZrf,
     "ERROR:ZRF FILE LOAD FAIL"},
    {"plain XML, not zlib", [](const std::string& xml) { return xml; }, ZrfStatus::NotZrf,
     "ERROR:ZRF FILE LOAD FAIL"},
    {"truncated",
     [](const std::string& xml) {
         std::string z = Deflate(xml);
         // The first half keeps the zlib header but loses the end of the data and the checksum, so
         // the stream starts well and never finishes.
         return z.substr(0, z.size() / 2);
     },
     ZrfStatus::NotZrf, "ERROR:ZRF FILE LOAD FAIL"},
    {"damaged in the middle",
     [](const std::string& xml) {
         std::string z = Deflate(xml);
         // Inverting changes every byte it touches, whatever its value. A stream of 300 bytes is
         // damaged from 100 to 115; the stream must have at least 24 bytes for the run to stay
         // inside it.
         for (size_t i = z.size() / 3; i < z.size() / 3 + 16; ++i)
             z[i] = static_cast<char>(~z[i]);
         return z;
     },
     ZrfStatus::NotZrf, "ERROR:ZRF FILE LOAD FAIL"},
    {"inflate bomb", [](const std::string&) { return Deflate(std::string(size_t{64} << 20, ' ')); },
     ZrfStatus::TooLarge, "ERROR:ZRF FILE LOAD FAIL"},
    {"not XML inside", [](const std::string&) { return Deflate("<Doc><Page></Doc>"); }, ZrfStatus::NotXml,
     "ERROR:ZRF FILE LOAD FAIL"},
    {"page count beyond the pages",
     [](const std::string& xml) { return Deflate(Replace(xml, "pagecount=\"3\"", "pagecount=\"5\"")); },
     ZrfStatus::BadPageCount, "ERROR:ZRF FILE LOAD FAIL"},
    {"negative page count",
     [](const std::string& xml) { return Deflate(Replace(xml, "pagecount=\"3\"", "pagecount=\"-1\"")); },
     ZrfStatus::BadPageCount, "ERROR:ZRF FILE LOAD FAIL"},
    {"page lists a missing font",
     [](const std::string& xml) { return Deflate(Replace(xml, "<Fontid>0</Fontid>", "<Fontid>7</Fontid>")); },
     ZrfStatus::MissingResource, "Error:FONT NOT FOUND!"},
    {"page lists a missing border",
     [](const std::string& xml) {
         // Here the id is not even a number, unlike the font case, whose id is a number that no
         // font has.
         return Deflate(Replace(xml, "<Borderid>0</Borderid>", "<Borderid>x</Borderid>"));
     },
     ZrfStatus::MissingResource, "Error:BORDER NOT FOUND!"},
    // Geometry that no definition may give: a side of INT_MAX made the
    // inner width overflow when the page was set up.
    {"page width of INT_MAX",
     [](const std::string& xml) {
         return Deflate(Replace(xml, "<DocProperty width=\"595\"", "<DocProperty width=\"2147483647\""));
     },
     ZrfStatus::BadGeometry, "ERROR:ZRF FILE LOAD FAIL"},
    {"margin wider than any page",
     [](const std::string& xml) {
         return Deflate(Replace(xml, "marginleft=\"20\"", "marginleft=\"-20000\""));
     },
     ZrfStatus::BadGeometry, "ERROR:ZRF FILE LOAD FAIL"},
    {"item far off the page",
     [](const std::string& xml) { return Deflate(Replace(xml, "x=\"400\"", "x=\"2000000000\"")); },
     ZrfStatus::BadGeometry, "ERROR:ZRF FILE LOAD FAIL"},
};

class ZrfCorruptFile : public ::testing::TestWithParam<CorruptCase> {};

} // namespace

TEST_P(ZrfCorruptFile, IsRefusedWithItsMessageAndNoDocument) {
    const CorruptCase& c = GetParam();
    const std::string good = BuildSampleDocument()->SaveZrfXml();
    zeltest::ScratchFolder folder;
    const std::string path = folder / "bad.zrf";
    zeltest::WriteTextFile(path, c.bytes(good));

    // Declared before the scope that points to it, so the sink outlives its registration: locals
    // are destroyed in reverse order.
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    // The reader hands the message to its caller and shows nothing; so does
    // the page document, whose caller shows it.
    ZrfLoadResult result = ZelDoc::LoadZrfFile(CString::FromUtf8(path));
    EXPECT_EQ(result.root, nullptr);
    EXPECT_EQ(result.status, c.status) << result.detail.ToUtf8();
    EXPECT_EQ(result.message, CString(c.message));
    EXPECT_TRUE(messages.Texts().empty());
    // The same file again through the page document, which reports only failure and a message, not
    // a status.
    ZelDocument document(CString::FromUtf8(path));
    EXPECT_FALSE(document.LoadZrfFile());
    EXPECT_EQ(document.GetLoadMessage(), CString(c.message));
    EXPECT_TRUE(messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ZrfCorruptFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must not repeat: "plain XML, not zlib" becomes
                             // "plain_XML__not_zlib". Two rows that differ only in punctuation
                             // would collide.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ZrfFile, MissingFileAndTextThatDoesNotParse) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped(&messages);
    ZrfLoadResult missing = ZelDoc::LoadZrfFile(u"/nonexistent/report.zrf");
    EXPECT_EQ(missing.root, nullptr);
    EXPECT_EQ(missing.status, ZrfStatus::FileNotFound);
    EXPECT_EQ(missing.message, CString(u"[/nonexistent/report.zrf] File Not Found"));
    // A folder or a pipe is no file to read (and a pipe must not block).
    zeltest::ScratchFolder folder;
    // Must stop the test on failure: without the pipe, the check on it below would still see
    // FileNotFound and pass for the wrong reason.
    ASSERT_EQ(mkfifo((folder / "pipe.zrf").c_str(), 0600), 0);
    EXPECT_EQ(ZelDoc::LoadZrfFile(CString::FromUtf8(folder.Path())).status, ZrfStatus::FileNotFound);
    EXPECT_EQ(ZelDoc::LoadZrfFile(CString::FromUtf8(folder / "pipe.zrf")).status, ZrfStatus::FileNotFound);
    // Loading from text has its own wording, without the word FILE that the message for files
    // carries.
    ZrfLoadResult broken = ZelDoc::LoadZrfText(u"<Doc><Page>");
    EXPECT_EQ(broken.status, ZrfStatus::NotXml);
    EXPECT_EQ(broken.message, CString(u"ERROR:ZRF LOAD FAIL"));
    ZrfLoadResult empty = ZelDoc::LoadZrfText(CString());
    EXPECT_EQ(empty.status, ZrfStatus::EmptyText);
    EXPECT_TRUE(empty.message.IsEmpty());
    EXPECT_TRUE(messages.Texts().empty());
    // Text loaded into a page document: its message is the caller's to
    // show, empty text has none.
    ZelDocument document{CString()};
    EXPECT_EQ(document.LoadZrfText(u"<Doc><Page>"), 0);
    EXPECT_EQ(document.GetLoadMessage(), CString(u"ERROR:ZRF LOAD FAIL"));
    // Both loads return 0, so only the message separates broken text from empty text. Using the
    // same object also shows that the message of the earlier failure does not linger.
    EXPECT_EQ(document.LoadZrfText(CString()), 0);
    EXPECT_TRUE(document.GetLoadMessage().IsEmpty());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(ZrfFile, AFailedSaveLeavesTheOldFile) {
    zeltest::ScratchFolder folder;
    const std::string path = folder / "kept.zrf";
    zeltest::WriteTextFile(path, "old");
    std::unique_ptr<ZelDoc> doc = BuildSampleDocument();
    EXPECT_EQ(doc->SaveZrf(CString::FromUtf8(folder / "missing-folder/x.zrf")), ZrfStatus::WriteFailed);
    ASSERT_EQ(doc->SaveZrf(CString::FromUtf8(path)), ZrfStatus::Ok);
    EXPECT_NE(zeltest::ReadTextFile(path), "old");
    // No work file is left next to it.
    int files = 0;
    // Counts regular files directly in the folder, so a leftover there from either save would make
    // it two.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(ZrfFile, AnEmptyDocReadsWithDefaultsAndAShortPageCountIsKept) {
    ZrfLoadResult empty = ZelDoc::LoadZrfText(u"<Doc/>");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.root->GetPageCount(), 0);
    EXPECT_EQ(empty.root->GetPaperName(), u"A4");
    EXPECT_EQ(empty.root->GetOrientation(), u"Portrait");
    EXPECT_EQ(empty.root->GetLanguage(), u"Korean");
    EXPECT_EQ(empty.root->GetVersion(), u"");
    // The reverse of the refused case that claims 5 pages and has 3: a count of 1 with two pages
    // loads, GetPageCount gives the stated 1, and the second page stays in the list.
    ZrfLoadResult shortCount =
        ZelDoc::LoadZrfText(u"<Doc pagecount=\"1\"><Page pagenum=\"1\"/><Page pagenum=\"2\" "
                            u"width=\"100\" height=\"50\" bgcolor=\"ff0000\"/></Doc>");
    ASSERT_TRUE(shortCount);
    EXPECT_EQ(shortCount.root->GetPageCount(), 1);
    EXPECT_EQ(shortCount.root->GetPages().GetCount(), 2);
    // GetAt counts from zero, so index 1 is the page with pagenum 2, the one beyond the stated
    // count.
    const ZelPage& own = *shortCount.root->GetPages().GetAt(1);
    EXPECT_EQ(own.width, 100);
    // The hex pairs are read as red, green, blue: ff, 00, 00 gives 255, 0, 0.
    EXPECT_EQ(own.bgcolor, RGB(255, 0, 0));
}
