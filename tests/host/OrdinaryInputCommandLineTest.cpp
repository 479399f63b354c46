// Ordinary mistakes met on the command line, each told as the person reads
// it: a query that fails on a database the run did connect to, a provider
// that does not exist (with those that do), a flag written as 1 or yes, a
// record separator in an argument, and a server's data stream with records
// of no length.

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineTestSupport.h"
#include "host/CommandLineReport.h"
#include "support/ReportServerFixture.h"

namespace ordinary_input_test {

using zeltest::ShellQuote;

// How often `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class OrdinaryInputTest : public host_test::CommandLineTest {
protected:
    static std::string Example(const char* name) { return std::string(ZEL_EXAMPLES_DIR) + "/" + name; }
    // The sample ledger in an SQLite database of the scratch folder.
    std::string LedgerDatabase() {
        const std::string database = root + "/ledger.db";
        EXPECT_EQ(zeltest::RunShell("sqlite3 " + ShellQuote(database) + " < " +
                                    ShellQuote(Example("sales_ledger.sql")))
                      .status,
                  0);
        return database;
    }
};

// A query that fails names the query and gives the driver's words, never
// "cannot connect"; a provider that is not there lists those that are, and
// the drivers the driver manager has, as odbcinst lists them.
TEST_F(OrdinaryInputTest, DatabaseFailuresSayWhatFailed) {
    ZEL_REQUIRE_PROGRAM("sqlite3");
    ZEL_REQUIRE_PROGRAM("odbcinst");
    const std::string ledger = LedgerDatabase();
    const std::string empty = root + "/empty.db";
    ASSERT_EQ(zeltest::RunProgram({"sqlite3", empty, "CREATE TABLE other (x INTEGER);"}).status, 0);
    const std::string text = root + "/notes.db";
    zeltest::WriteTextFile(text,
                           "these are notes, not a database, written long enough to be read as a header");
    std::string drivers;
    {
        std::istringstream listed(zeltest::RunProgram({"odbcinst", "-q", "-d"}).output);
        for (std::string line; std::getline(listed, line);)
            if (line.size() > 2 && line.front() == '[' && line.back() == ']')
                drivers += (drivers.empty() ? "" : ", ") + line.substr(1, line.size() - 2);
    }
    ASSERT_FALSE(drivers.empty());
    struct Case {
        std::string database;
        std::string message;
    };
    const Case cases[] = {
        {"SQLite3:" + empty, "ZelViewer4: the query SALES on the database " + empty +
                                 " failed: HY000: [SQLite]no such table: sales"},
        {"SQLite3:" + text, "ZelViewer4: the query SALES on the database " + text +
                                " failed: HY000: [SQLite]file is not a database"},
        {"MySQL:" + ledger,
         "ZelViewer4: cannot connect to the database MySQL:" + ledger +
             ": there is no provider MySQL (Provider cannot be found. It may not be properly "
             "installed.); the providers this machine has are SQLite3 ("},
        {"MySQL:" + ledger,
         "ODBC (any registered driver); the ODBC drivers registered (odbcinst -q -d) are " + drivers + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        const std::string out = root + "/out.txt";
        zeltest::WriteTextFile(out, "earlier");
        const zeltest::ProcessResult r =
            RunHost("--quiet --report " + ShellQuote(Example("sales_ledger.xml")) + " --database " +
                    ShellQuote(c.database) + " --out " + ShellQuote(out));
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_EQ(Occurrences(r.errors, c.message), 1u) << r.errors;
        EXPECT_EQ(r.errors.find("80004005"), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("800a0e7a"), std::string::npos) << r.errors;
        if (c.database.rfind("SQLite3:", 0) == 0) {
            EXPECT_EQ(r.errors.find("cannot connect"), std::string::npos) << r.errors;
        }
        EXPECT_EQ(zeltest::ReadTextFile(out), "earlier");
    }
}

// A flag takes true, 1 and yes for on and false, 0 and no for off, in any
// case; any other text is a warning that --strict counts. "usePDF2" shows
// which writer made the PDF: the other one names a creator.
TEST_F(OrdinaryInputTest, FlagsReadTheUsualSpellings) {
    ZEL_REQUIRE_PROGRAM("sqlite3");
    ZEL_REQUIRE_PROGRAM("pdfinfo");
    const std::string ledger = LedgerDatabase();
    const std::string run = "--report " + ShellQuote(Example("sales_ledger.xml")) + " --database " +
                            ShellQuote("SQLite3:" + ledger) + " --set ";
    const std::string kWarning =
        "ZelViewer4: warning: --set usePDF2: \"maybe\" is neither on nor off; the flag "
        "takes true or false (also 1 or 0, yes or no, in any case), and reads this value "
        "as false\n";
    struct Case {
        std::string sets;
        int status;
        bool on; // the PDF written by the writer "usePDF2" turns on
        std::string message;
    };
    const Case cases[] = {
        {"usePDF2=1", 0, true, ""},
        {"usePDF2=YES", 0, true, ""},
        {"usePDF2=True", 0, true, ""},
        {"usePDF2=0", 0, false, ""},
        {"usePDF2=No", 0, false, ""},
        {"usePDF2=false", 0, false, ""},
        {"usePDF2=maybe", 0, false, kWarning},
        {"usePDF2=maybe --strict", 1, false, kWarning},
        // Settings the control never reads back, and a property, take them alike.
        {"includeImage=1 --set PDF.MultiLanguage=yes --set margin=no --strict", 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sets);
        const std::string out = root + "/out.pdf";
        std::filesystem::remove(out);
        const zeltest::ProcessResult r = RunHost(run + c.sets + " --out " + ShellQuote(out));
        EXPECT_EQ(r.status, c.status) << r.errors;
        if (c.message.empty()) {
            EXPECT_EQ(r.errors.find("warning"), std::string::npos) << r.errors;
        } else {
            EXPECT_EQ(Occurrences(r.errors, c.message), 1u) << r.errors;
        }
        EXPECT_EQ(r.errors.find("the property does not take"), std::string::npos) << r.errors;
        if (c.status != 0) {
            EXPECT_NE(r.errors.find("with --strict no file is written"), std::string::npos) << r.errors;
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        const zeltest::ProcessResult info = zeltest::RunProgram({"pdfinfo", out});
        ASSERT_EQ(info.status, 0) << info.errors;
        EXPECT_EQ(info.output.find("Creator:") == std::string::npos, c.on) << info.output;
    }
}

// Options make the run the command line's, whatever an argument holds: a
// record or unit separator in a value or a name never turns it into the
// host window, which would wait for a sender that never comes (the run's
// time limit would end such a run with 124).
TEST_F(OrdinaryInputTest, SeparatorsInArgumentsKeepTheCommandLine) {
    const std::string report = Example("sales_by_region.xml");
    const std::string out = root + "/out.txt";
    struct Case {
        std::string options;
        int status;
        std::string message;
    };
    const std::string request = "reqtype\x1f"
                                "RETRIEVE\x1e";
    const std::string missing = root + "/a\x1e.xml";
    const Case cases[] = {
        {"--report " + ShellQuote(report) + " --out " + ShellQuote(out) + " " + ShellQuote(request), 2,
         "ZelViewer4: unexpected argument " + request + " (every value follows its option)\n"},
        {"--report " + ShellQuote(report) + " --out " + ShellQuote(out) + " --format model --set " +
             ShellQuote("ReportTitle=a\x1f"
                        "b"),
         0, "ZelViewer4: wrote " + out + "\n"},
        {"--report " + ShellQuote(missing) + " --out " + ShellQuote(out), 1,
         "ZelViewer4: cannot read the report definition " + missing + ": there is no such file\n"},
        {ShellQuote(request) + " --version", 2, "ZelViewer4: unexpected argument " + request},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        zeltest::WriteTextFile(out, "earlier");
        const zeltest::ProcessResult r = RunHost(c.options);
        EXPECT_EQ(r.status, c.status) << r.errors;
        EXPECT_EQ(Occurrences(r.errors, c.message), 1u) << r.errors;
        EXPECT_EQ(zeltest::ReadTextFile(out).rfind("earlier", 0) == 0, c.status != 0);
    }
}

// Only the bridge's own launch, no argument or its one request text, and a
// file for a person to look at, open the host window.
TEST(OrdinaryInput, OnlyTheBridgesLaunchOpensTheWindow) {
    const std::string request = "reqtype\x1f"
                                "RETRIEVE\x1ejrfFileName\x1f-a.xml\x1b";
    struct Case {
        std::vector<std::string> arguments;
        bool commandLine;
    };
    const Case cases[] = {
        {{}, false},
        {{request}, false},
        {{"report.xml"}, false},
        {{"--report", "r.xml", "--out", "o.pdf", request}, true},
        {{request, "--version"}, true},
        {{"--set", "ReportTitle=a\x1e"}, true},
        {{"-"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts = c.arguments;
        texts.insert(texts.begin(), "ZelViewer4");
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        EXPECT_EQ(IsCommandLineRun(static_cast<int>(texts.size()), argv.data()), c.commandLine)
            << testing::PrintToString(c.arguments);
    }
}

// A record of the server's data stream, its length given.
std::string Record(char tag, int32_t length, const std::string& body = {}) {
    std::string s(1, tag);
    const auto n = static_cast<uint32_t>(length);
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((n >> shift) & 0xFF));
    return s + body;
}
std::string Row(const std::string& text) {
    return Record('\x01', static_cast<int32_t>(text.size()), text);
}

// A record of length 0 or less ends after its tag, and its length bytes are
// read as the tags after it: four zero bytes end the data set, so the rows
// after them belong to none, which the run says. A stream cut short is
// still refused.
TEST_F(OrdinaryInputTest, ServerRecordsWithoutLengthEndTheirDataSet) {
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    const std::string start = Record('P', 5, "SALES");
    const std::string east = Row("East^t2024-01^t100");
    const std::string west = Row("West^t2024-02^t200");
    const std::string end(1, '\0');
    struct Case {
        const char* what;
        std::string stream;
        std::string strict;
        int status;
        std::vector<std::string> shown;
        std::string message;
    };
    const Case cases[] = {
        {"an empty row before the end", start + east + Record('\x01', 0) + end, "", 0, {"East"}, ""},
        {"rows after an empty row",
         start + east + Record('\x01', 0) + west + west + end,
         "",
         0,
         {"East"},
         "ZelViewer4: warning: The data stream of the report server holds 2 rows outside any data set, from "
         "byte " +
             std::to_string(start.size() + east.size() + 5) + " on; they are skipped.\n"},
        {"rows after an empty row, strict",
         start + east + Record('\x01', 0) + west + end,
         "--strict",
         1,
         {},
         "ZelViewer4: the run gave 1 warning; with --strict no file is written\n"},
        {"a length cut short",
         start + east + std::string("\x01\0\0", 3),
         "",
         1,
         {},
         "ZelViewer4: The data stream of the report server is corrupt: a record length is cut short (byte " +
             std::to_string(start.size() + east.size()) + ")."},
    };
    const std::string out = root + "/out.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.Script("/zel/data", R"({"body": [{"zlib_b64": )" +
                                                   zeltest::JsonQuote(zeltest::Base64Encode(c.stream)) +
                                                   "}]}"));
        zeltest::WriteTextFile(out, "earlier");
        const zeltest::ProcessResult r =
            RunHost("--quiet --report " + ShellQuote(Example("sales_by_region.xml")) + " --set " +
                    ShellQuote("ZelServerURL=" + server.Url("/zel/data")) + " --format Text --out " +
                    ShellQuote(out) + " " + c.strict);
        EXPECT_EQ(r.status, c.status) << r.errors;
        if (c.message.empty()) {
            EXPECT_EQ(r.errors, "");
        } else {
            EXPECT_EQ(Occurrences(r.errors, c.message), 1u) << r.errors;
        }
        EXPECT_EQ(r.errors.find("has no length"), std::string::npos) << r.errors;
        // The text export is UTF-16: its ASCII letters with their zero bytes left out.
        std::string written = zeltest::ReadTextFile(out);
        written.erase(std::remove(written.begin(), written.end(), '\0'), written.end());
        if (c.status != 0) {
            EXPECT_EQ(written, "earlier");
            continue;
        }
        for (const std::string& text : c.shown)
            EXPECT_NE(written.find(text), std::string::npos) << written;
        EXPECT_EQ(written.find("West"), std::string::npos) << written;
    }
}

} // namespace ordinary_input_test
