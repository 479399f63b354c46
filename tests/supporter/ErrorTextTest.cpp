#include <gtest/gtest.h>

#include "platform/Notifier.h"
#include "supporter/ErrorText.h"

namespace {

// The reports are texts for the caller to hand on: making one shows nothing.
class ErrorTextTest : public ::testing::Test {
protected:
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};

    void TearDown() override { EXPECT_TRUE(sink.Entries().empty()); }
};

class NoMessageException : public CException {};

} // namespace

TEST_F(ErrorTextTest, FormatErrorGivesFileLineAndMessage) {
    struct Case {
        const char* module;
        const char* shown;
    } cases[] = {
        {"supporter\\XMLSupporter", "XMLSupporter"},
        {"ZelViewerXCtl", "ZelViewerXCtl"},
        {"src/supporter/HttpURLUtil", "HttpURLUtil"},
        {"a/b\\c/d", "c/d"}, // a '\' wins over any '/'
        {"trailing\\", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatError(CString(c.module), 138, CString("word")),
                  CString("[FILE]\t: ") + CString(c.shown) + CString("\n[LINE]\t: 138\n[MSG]\t: word"))
            << c.module;
    }
}

TEST_F(ErrorTextTest, FormatHResultErrorGivesTheStatusInHex) {
    CFileException fileError(CFileException::fileNotFound, 2, CString("a.zrf"));
    struct Case {
        const CException& e;
        const char* code;
    } cases[] = {
        {CMemoryException(), "8007000e"}, {COleException(E_INVALIDARG), "80070057"},
        {COleException(0x1234), "1234"},  {CNotSupportedException(), "80004001"},
        {fileError, "8000ffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatHResultError(CString("supporter\\ZelServerUtil"), 42, c.e),
                  CString("[FILE]\t: ZelServerUtil\n[LINE]\t: 42\n[SCODE]\t: ") + CString(c.code) +
                      CString("\n[MSG]\t: ") + c.e.GetErrorMessage())
            << c.code;
    }
}

TEST_F(ErrorTextTest, FormatHResultErrorKeepsAtMost254MessageCharacters) {
    class LongMessage : public CException {
    public:
        CString GetErrorMessage() const override { return CString(u'x', 253) + CString(u"\U0001F600tail"); }
    };
    CString text = FormatHResultError(CString("M"), 1, LongMessage());
    // 253 'x' fit; the emoji's pair would be cut in half, so it goes whole.
    EXPECT_EQ(text, CString("[FILE]\t: M\n[LINE]\t: 1\n[SCODE]\t: 8000ffff\n[MSG]\t: ") + CString(u'x', 253));

    EXPECT_EQ(FormatHResultError(CString("M"), 1, NoMessageException()),
              CString("[FILE]\t: M\n[LINE]\t: 1\n[SCODE]\t: 8000ffff\n[MSG]\t: "));
}

// What a person reads of an internal report is its message; any other text
// is its own.
TEST_F(ErrorTextTest, TheMessageOfAReportLeavesItsSourceOut) {
    EXPECT_EQ(
        MessageOfErrorReport(FormatError(CString("ZelServerUtil"), 152, CString("The URL is not valid."))),
        CString("The URL is not valid."));
    EXPECT_EQ(MessageOfErrorReport(CString("No report is loaded to export.")),
              CString("No report is loaded to export."));
    EXPECT_EQ(MessageOfErrorReport(CString("[MSG] before [FILE]")), CString("[MSG] before [FILE]"));
}
