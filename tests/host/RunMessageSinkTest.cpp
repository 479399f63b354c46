// The command line's message sink tells the control's boxes apart by their
// icon: only error boxes (and plain ones, the control's error reports) fail
// the run; warnings and notices are printed once each and let it go on.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/RunMessageSink.h"

namespace {

std::string Printed(host_cli::FailureSink& sink, size_t& warnings) {
    std::FILE* file = std::tmpfile();
    warnings = sink.PrintNewWarnings(file);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

TEST(RunMessageSinkTest, EachKindOfBoxDoesWhatItSays) {
    struct Case {
        const char* what;
        unsigned type;
        bool fails;
        int answer;
        const char* printed;
        size_t warnings;
    };
    const Case cases[] = {
        {"an error box", MB_OK | MB_ICONERROR, true, IDOK, "", 0},
        {"a plain box", MB_OK, true, IDOK, "", 0},
        {"an error with buttons", MB_ABORTRETRYIGNORE | MB_ICONERROR, true, IDABORT, "", 0},
        {"an information box", MB_OK | MB_ICONINFORMATION, false, IDOK,
         "ZelViewer4: notice: first line\nZelViewer4: notice: second line\n", 0},
        {"a warning box", MB_OK | MB_ICONWARNING, false, IDOK,
         "ZelViewer4: warning: first line\nZelViewer4: warning: second line\n", 1},
        {"a question", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, false, IDNO,
         "ZelViewer4: notice: first line\nZelViewer4: notice: second line\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_cli::FailureSink sink;
        EXPECT_EQ(sink.Show(CString("first line\nsecond line"), CString(), c.type), c.answer);
        // The same text again is said once.
        sink.Show(CString("first line\nsecond line"), CString(), c.type);
        EXPECT_EQ(sink.Failed(), c.fails);
        EXPECT_EQ(sink.First(), c.fails ? CString("first line\nsecond line") : CString());
        size_t warnings = 0;
        EXPECT_EQ(Printed(sink, warnings), c.printed);
        EXPECT_EQ(warnings, c.warnings);
        // What was printed is not printed again.
        EXPECT_EQ(Printed(sink, warnings), "");
    }
}

TEST(RunMessageSinkTest, TheFirstFailureIsKeptAndABoxWithoutTextGivesItsCaption) {
    host_cli::FailureSink sink;
    sink.Show(CString(), CString("Printer Open Fail"), MB_OK);
    sink.Show(CString("a later failure"), CString(), MB_OK | MB_ICONERROR);
    EXPECT_TRUE(sink.Failed());
    EXPECT_EQ(sink.First(), CString("Printer Open Fail"));
}

} // namespace
