// ZelViewer4 run from the command line on the sample reports and on broken
// definitions and command lines: the definition goes through the control to
// the engine's real loader, the model text comes out, and every failure says
// why, exits with its own status and leaves an earlier file in place. Help,
// the version, the format list and usage errors run without a display.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ReviewedFile.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

using zeltest::ReadTextFile;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CommandLineReportTest : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", scratch.Path().c_str(), 1);
    }
    // The host with the arguments; headless takes away every way to a
    // display, so a run that wanted one would abort or hang (the time limit
    // turns a hang into status 124).
    RunResult Run(const std::string& args, bool headless = false) {
        const std::string prefix = headless ? "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " : "";
        const zeltest::ProcessResult result =
            zeltest::RunShell(prefix + "timeout 120 " + zeltest::ShellQuote(ZEL_HOST_PROGRAM) + " " + args);
        return RunResult{result.status, result.output, result.errors};
    }
    static std::string Example(const char* name) {
        return std::string(ZEL_TEST_DATA_DIR) + "/../../examples/" + name;
    }
    static std::string Q(const std::string& path) { return zeltest::ShellQuote(path); }

    ScratchFolder scratch;
};

constexpr const char* kSalesHead = "page: A4 Portrait 595x842\ncomponents: 2, bands: 7, items: 15\nBC ROOT\n";

TEST_F(CommandLineReportTest, TheSampleReportsWriteTheirModels) {
    struct Case {
        const char* file;
        const char* format; // empty: the default
        const char* head;
    };
    const Case cases[] = {
        {"sales_by_region.xml", "model", kSalesHead},
        {"layout_gallery.xml", "model", "page: B4 Portrait 709x1001\ncomponents: 8, bands: 14, items: 16\n"},
        {"data_sources.xml", "MODEL", "page: A4 Landscape 595x842\ncomponents: 2, bands: 4, items: 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = scratch / (std::string(c.file) + ".model.txt");
        WriteTextFile(out, "an earlier run");
        std::string args = "--quiet --report " + Q(Example(c.file)) + " --out " + Q(out);
        if (*c.format)
            args += std::string(" --format ") + c.format;
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string text = ReadTextFile(out);
        EXPECT_EQ(text.rfind(c.head, 0), 0u) << text;
    }
    const std::string sales = ReadTextFile(scratch / "sales_by_region.xml.model.txt");
    EXPECT_NE(sales.find("    MDC SALES_MDC\n      band DH: 2 items\n"), std::string::npos) << sales;
}

// Several --format/--out pairs, in the --opt=value form too, write one file
// each; without --quiet the run says what it runs and writes.
TEST_F(CommandLineReportTest, RepeatedPairsWriteEachFileAndReportProgress) {
    const std::string first = scratch / "first.txt";
    const std::string second = scratch / "second.txt";
    WriteTextFile(second, "an earlier run");
    const RunResult r = Run("--report=" + Q(Example("sales_by_region.xml")) + " --format model --out " +
                            Q(first) + " --format=MODEL --out=" + Q(second));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadTextFile(first).rfind(kSalesHead, 0), 0u);
    EXPECT_EQ(ReadTextFile(second), ReadTextFile(first));
    EXPECT_NE(r.err.find("ZelViewer4: running "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ZelViewer4: wrote " + first + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ZelViewer4: wrote " + second + "\n"), std::string::npos) << r.err;
}

TEST_F(CommandLineReportTest, HelpVersionAndFormatsNeedNoDisplay) {
    struct Case {
        const char* args;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {"--help",
         {"usage: ZelViewer4 --report", "--set KEY=VALUE", "--list-formats", "\nformats:\n  model",
          "example:\n  ZelViewer4 --report"}},
        {"-h", {"usage: ZelViewer4 --report"}},
        {"--version", {"ZelViewer4 4."}},
        {"--list-formats",
         {"  model ", "\n  Text ", "\n  Data ", "\n  PDF ", "\n  Html ", "\n  Zrf ", "\n  Xlsx ",
          "\n  Xlsx_no ", "\n  Xlsx_no_omit "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = Run(c.args, true);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const char* text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
    EXPECT_EQ(Run("--version", true).out.find('\n'), Run("--version", true).out.size() - 1);
}

// The whole help as reviewed: the lines the registry of the formats gives
// it (the --format extensions, the format lines) among the rest.
TEST_F(CommandLineReportTest, TheHelpIsAsReviewed) {
    const RunResult r = Run("--help", true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    zeltest::ExpectTextAsReviewed(r.out, std::string(ZEL_TEST_DATA_DIR) + "/host/help.txt");
}

// A command line that cannot be run exits with 2 and says why on standard
// error, before any display, control or report is touched.
TEST_F(CommandLineReportTest, UsageErrorsExitWithTwoAndLeaveTheOutput) {
    const std::string out = scratch / "out.txt";
    const std::string report = Q(Example("sales_by_region.xml"));
    const std::string run = "--report " + report + " --out " + Q(out);
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--bogus", "ZelViewer4: unknown option --bogus\nTry 'ZelViewer4 --help'"},
        {"-x " + run, "ZelViewer4: unknown option -x\n"},
        {run + " --bogus=1", "ZelViewer4: unknown option --bogus\n"},
        {run + " --format", "ZelViewer4: --format needs a value <type>\n"},
        {run + " --format Docm",
         "ZelViewer4: unknown export format \"Docm\" ('ZelViewer4 --list-formats' lists them)\n"},
        {run + " --format model --format model",
         "ZelViewer4: each --out needs its own --format when several"},
        {run + " --set isLocalFile", "ZelViewer4: --set needs KEY=VALUE, not isLocalFile\n"},
        {run + " --set =1", "ZelViewer4: --set needs KEY=VALUE, not =1\n"},
        {run + " --quiet=yes", "ZelViewer4: --quiet takes no value\n"},
        {run + " --database sales.db", "ZelViewer4: --database needs <provider>:<source> ("},
        {run + " " + report, "ZelViewer4: unexpected argument"},
        {run + " --report " + report, "ZelViewer4: --report is given twice\n"},
        {"--out " + Q(out), "ZelViewer4: --report <definition> is required\n"},
        {"--report " + report, "ZelViewer4: --out <file> is required\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        WriteTextFile(out, "earlier");
        const RunResult r = Run(c.args, true);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadTextFile(out), "earlier");
    }
}

// --set reaches the control: a dispatch property is put (any case of its
// name, its value converted as a page script's would be), any other key goes
// through SetVariable, and a value or key the control refuses is a usage error.
TEST_F(CommandLineReportTest, SettingsReachTheControl) {
    const std::string out = scratch / "out.txt";
    const std::string run =
        "--report " + Q(Example("sales_by_region.xml")) + " --format model --out " + Q(out) + " --set ";
    struct Case {
        std::string sets;
        int exitCode;
        std::string err; // a part of standard error
    };
    const Case cases[] = {
        // Readable settings and properties need no note.
        {"ISLOCALFILE=True --set margin=0 --set debug=false", 0, "ZelViewer4: running "},
        // The sample is a file of this machine: taken as a server's, its name is no URL.
        {"isLocalFile=false", 1, "the URL is not valid"},
        {"margin=maybe", 2, "ZelViewer4: --set margin: the property does not take the value \"maybe\""},
        {"Retrieve=1", 2, "ZelViewer4: --set Retrieve: Retrieve is a method of the control, not a setting\n"},
        // Settings the control takes without reading them back go on as given.
        {"PDF.Password=secret", 0,
         "ZelViewer4: the setting PDF.Password cannot be read back; it is passed on as given\n"},
        // A key the control has no property, page parameter or setting of is
        // taken all the same, with the nearest name it does have.
        {"PDF.Pasword=secret", 0,
         "ZelViewer4: warning: --set PDF.Pasword: no page parameter or setting of the control has this "
         "name; the nearest is PDF.Password\n"},
        {"islocalfiel=true", 0,
         "ZelViewer4: warning: --set islocalfiel: no page parameter or setting of the control has this "
         "name; the nearest is isLocalFile\n"},
        {"Excel.SheetPerPag=1", 0, "the nearest is Excel.SheetPerPage\n"},
        // Under --strict the misspelt key fails the run like any other warning.
        {"Excel.SheetPerPag=1 --strict", 1,
         "ZelViewer4: the run gave 1 warning; with --strict no file is written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sets);
        WriteTextFile(out, "earlier");
        const RunResult r = Run(run + c.sets);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.sets.find("PDF.") == std::string::npos) {
            EXPECT_EQ(r.err.find("cannot be read back"), std::string::npos) << r.err;
        }
        if (c.err.find("warning") == std::string::npos && c.err.find("nearest") == std::string::npos) {
            EXPECT_EQ(r.err.find("warning: --set"), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadTextFile(out).rfind(c.exitCode == 0 ? kSalesHead : "earlier", 0), 0u);
    }
}

TEST_F(CommandLineReportTest, AFailedRunSaysWhyAndKeepsTheEarlierFile) {
    const std::string out = scratch / "out.txt";
    const std::string noPage = scratch / "no-page.xml";
    WriteTextFile(noPage, "<ZelReport VERSION=\"2.5\"><General/></ZelReport>");
    const std::string notXml = scratch / "not-xml.xml";
    WriteTextFile(notXml, "not xml");
    const std::string sales = Q(Example("sales_by_region.xml"));
    // A FIFO nobody writes to: the run must refuse it, not wait on it.
    const std::string fifo = scratch / "definition.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--report " + Q(noPage),
         "ZelViewer4: The report definition has no PageInfo element (the page set-up).\n"},
        {"--report " + Q(notXml), "ZelViewer4: the file "},
        {"--report " + Q(scratch / "missing.xml"), "ZelViewer4: cannot read the report definition"},
        {"--report " + Q(scratch.Path()), "ZelViewer4: cannot read the report definition"},
        {"--report " + Q(fifo), "ZelViewer4: cannot read the report definition"},
        // One output that cannot be written keeps the other one from being replaced.
        {"--report " + sales + " --out " + Q(scratch / "no-folder/x.txt"), "ZelViewer4: the output folder "},
        {"--report " + sales + " --out " + Q(scratch.Path() + "/"), "ZelViewer4: the output "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        WriteTextFile(out, "earlier");
        const RunResult r = Run("--quiet --out " + Q(out) + " " + c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(ReadTextFile(out), "earlier");
    }
    struct stat st {};
    EXPECT_NE(::stat((scratch / "no-folder").c_str(), &st), 0);
}

// The run stages its files in a private folder of the temp path and moves
// them over the --out files (or copies them, from another file system): a
// replaced file keeps its mode and a new one gets the usual mode for the
// umask, never the private folder's, and the bytes are the same either way.
TEST_F(CommandLineReportTest, OutputsKeepTheirModesWhereverTheRunStages) {
    std::string shm = "/dev/shm/zeltest-XXXXXX";
    struct stat other {
    }, here{};
    const bool made = ::mkdtemp(shm.data()) != nullptr;
    if (!made || ::stat(shm.c_str(), &other) != 0 || ::stat(scratch.Path().c_str(), &here) != 0 ||
        other.st_dev == here.st_dev) {
        if (made)
            ::rmdir(shm.c_str());
        ZEL_REQUIRE_CHECKER("no temp folder on another file system than " + scratch.Path() + " (/dev/shm)");
    }
    const std::string local = scratch / "tmp";
    std::filesystem::create_directory(local);
    const std::string sales = Q(Example("sales_by_region.xml"));
    struct Case {
        const char* what;
        std::string temp;
        std::string folder;
    } cases[] = {
        {"staged on the outputs' file system", local, scratch / "same"},
        {"staged on another file system", shm, scratch / "apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directory(c.folder);
        WriteTextFile(c.folder + "/old.txt", "earlier");
        ::chmod((c.folder + "/old.txt").c_str(), 0640);
        const zeltest::ProcessResult r =
            zeltest::RunShell("umask 002; TMPDIR=" + Q(c.temp) + " timeout 120 " + Q(ZEL_HOST_PROGRAM) +
                              " --report " + sales + " --format model --out " + Q(c.folder + "/old.txt") +
                              " --format model --out " + Q(c.folder + "/new.txt"));
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_NE(r.errors.find("ZelViewer4: wrote " + c.folder + "/new.txt\n"), std::string::npos)
            << r.errors;
        EXPECT_EQ(ReadTextFile(c.folder + "/old.txt").rfind(kSalesHead, 0), 0u);
        EXPECT_EQ(ReadTextFile(c.folder + "/new.txt").rfind(kSalesHead, 0), 0u);
        EXPECT_EQ(zeltest::ModeOf(c.folder + "/old.txt"), 0640u);
        EXPECT_EQ(zeltest::ModeOf(c.folder + "/new.txt"), 0664u);
        // Nothing half-done stays beside the outputs or in the temp path.
        for (const auto& entry : std::filesystem::directory_iterator(c.folder))
            EXPECT_EQ(entry.path().filename().string().rfind(".zeltmp-", 0), std::string::npos)
                << entry.path();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(c.temp))
            EXPECT_EQ(entry.path().filename().string().rfind("cmdline-", 0), std::string::npos)
                << entry.path();
    }
    for (const char* name : {"/old.txt", "/new.txt"})
        EXPECT_EQ(ReadTextFile(scratch / "apart" + name), ReadTextFile(scratch / "same" + name)) << name;
    std::filesystem::remove_all(shm);
}

} // namespace
