#include <gtest/gtest.h>

#include "platform/Notifier.h"
#include "supporter/ErrorText.h"

namespace {

class ErrorTextTest : public ::testing::Test {
protected:
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};

    CString OnlyMessage() {
        auto entries = sink.Entries();
        EXPECT_EQ(entries.size(), 1u);
        if (entries.empty())
            return CString();
        EXPECT_EQ(entries[0].type, static_cast<unsigned>(MB_OK));
        sink.Clear();
        return entries[0].text;
    }
};

class NoMessageException : public CException {};

} // namespace

TEST_F(ErrorTextTest, FormatErrorShowsFileLineAndMessage) {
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
        FormatError(CString(c.module), 138, CString("word"));
        EXPECT_EQ(OnlyMessage(),
                  CString("[FILE]\t: ") + CString(c.shown) + CString("\n[LINE]\t: 138\n[MSG]\t: word"))
            << c.module;
    }
}

TEST_F(ErrorTextTest, FormatHResultErrorShowsTheStatusInHex) {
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
        FormatHResultError(CString("supporter\\ZelServerUtil"), 42, c.e);
        EXPECT_EQ(OnlyMessage(), CString("[FILE]\t: ZelServerUtil\n[LINE]\t: 42\n[SCODE]\t: ") +
                                     CString(c.code) + CString("\n[MSG]\t: ") + c.e.GetErrorMessage())
            << c.code;
    }
}

TEST_F(ErrorTextTest, FormatHResultErrorKeepsAtMost254MessageCharacters) {
    class LongMessage : public CException {
    public:
        CString GetErrorMessage() const override { return CString(u'x', 253) + CString(u"\U0001F600tail"); }
    };
    FormatHResultError(CString("M"), 1, LongMessage());
    CString text = OnlyMessage();
    // 253 'x' fit; the emoji's pair would be cut in half, so it goes whole.
    EXPECT_EQ(text, CString("[FILE]\t: M\n[LINE]\t: 1\n[SCODE]\t: 8000ffff\n[MSG]\t: ") + CString(u'x', 253));

    FormatHResultError(CString("M"), 1, NoMessageException());
    EXPECT_EQ(OnlyMessage(), CString("[FILE]\t: M\n[LINE]\t: 1\n[SCODE]\t: 8000ffff\n[MSG]\t: "));
}
