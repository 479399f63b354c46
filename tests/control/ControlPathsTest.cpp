// Paths a page hands the control are confined to the folders of the user's
// config file; exports to the page's file name are checked before they run.

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"

using namespace zeltest;
using zeltest::ScopedEnv;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

namespace {

namespace fs = std::filesystem;

class RecordingExporter : public IExportService {
public:
    bool IsAvailable() const override { return true; }
    bool Export(IEngineContext& context, IReportForm*, const CString&, bool withDialog, CString&) override {
        targets.push_back(context.GetExportFileName());
        const platform::ConfinedPath* held = context.FindExportTarget();
        heldTargets.push_back(held != nullptr ? held->GetResolvedPath() : CString());
        dialogs.push_back(withDialog);
        return true;
    }
    std::vector<CString> targets, heldTargets;
    std::vector<bool> dialogs;
};

class ControlPathsTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        allowed = root + "/allowed";
        outside = root + "/outside";
        fs::create_directories(allowed + "/sub");
        fs::create_directories(outside);
        fs::create_symlink(outside, allowed + "/elsewhere");
        // The user's own list of folders, kept inside an allowed folder so
        // that a page could reach it if the settings folder were not refused.
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", allowed + "/cfg");
        fs::create_directories(allowed + "/cfg/ZelViewer");
        configFile = allowed + "/cfg/ZelViewer/allowed-folders.conf";
        WriteTextFile(configFile, allowed + "\n");
        ::chmod(configFile.c_str(), 0600);

        EngineServices s;
        s.model = &engine;
        s.viewer = &engine;
        s.exporter = &exporter;
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(s));
        ASSERT_TRUE(ctrl->OnCreate());
        ctrl->SetReportForm(std::make_unique<FakeForm>());
        ASSERT_TRUE(events.Connect(ctrl));
    }
    void TearDown() override {
        events.Disconnect();
        ctrl->Release();
    }
    void ExportTo(const std::string& name) {
        Put(ctrl, "exportFileName", Variant(CString::FromUtf8(name)));
        Call(ctrl, "ExportFile", {Variant("PDF")});
    }

    ScratchFolder scratch;
    std::string root, allowed, outside, configFile;
    std::unique_ptr<ScopedEnv> config;
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    HoldingEngine engine;
    RecordingExporter exporter;
    EventRecorder events;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlPathsTest, ExportsWriteOnlyInsideTheAllowedFolders) {
    struct Case {
        std::string name;
        bool allowed;
        std::string target;
    } cases[] = {
        {allowed + "/sub/../report.pdf", true, allowed + "/report.pdf"},
        {allowed + "/sub/report.pdf", true, allowed + "/sub/report.pdf"},
        {outside + "/report.pdf", false, ""},
        {allowed + "/elsewhere/report.pdf", false, ""},               // a link that leads out
        {allowed + "/../outside/report.pdf", false, ""},              // ".." that leads out
        {allowed + "/.report.pdf", false, ""},                        // hidden
        {allowed + "/cfg/ZelViewer/allowed-folders.conf", false, ""}, // the list itself
        {"/etc/report.pdf", false, ""},
    };
    for (const auto& c : cases) {
        sink.Clear();
        exporter.targets.clear();
        exporter.heldTargets.clear();
        events.events.clear();
        ExportTo(c.name);
        if (c.allowed) {
            ASSERT_EQ(exporter.targets.size(), 1u) << c.name;
            EXPECT_EQ(exporter.targets[0].ToUtf8(), c.target);
            // The export writes through the folder the check opened.
            EXPECT_EQ(exporter.heldTargets[0].ToUtf8(), c.target);
            EXPECT_EQ(events.events, std::vector<DISPID>{EVENTID_ExportEnd});
            EXPECT_TRUE(sink.Texts().empty());
        } else {
            EXPECT_TRUE(exporter.targets.empty()) << c.name;
            EXPECT_TRUE(events.events.empty()) << c.name;
            ASSERT_EQ(sink.Texts().size(), 1u) << c.name;
            EXPECT_EQ(sink.Texts()[0], CString("[ZelViewer]The export file may not be written there: ") +
                                           CString::FromUtf8(c.name));
        }
        // The page's own text stays what it set, and the folder is let go.
        EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportFileName.ToUtf8(), c.name);
        EXPECT_EQ(ctrl->RunData().FindExportTarget(), nullptr);
    }
    // Without a file name the exporter chooses; nothing to check.
    exporter.targets.clear();
    exporter.heldTargets.clear();
    ExportTo("");
    EXPECT_EQ(exporter.targets.size(), 1u);
    EXPECT_EQ(exporter.heldTargets, std::vector<CString>{CString()});
}

TEST_F(ControlPathsTest, ReportExportsByFileAreCheckedUnlessTheDialogAsks) {
    // The definition is a file the test engine loads; no server is asked.
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(outside + "/r.xlsx")));
    Call(ctrl, "exportReport", {Variant("a.jrf"), Variant(""), Variant("Xlsx")});
    EXPECT_TRUE(exporter.targets.empty());
    EXPECT_TRUE(events.events.empty());
    // With the dialog the user picks the file.
    Call(ctrl, "exportsetReport", {Variant("a.jrf"), Variant(""), Variant("Xlsx")});
    ASSERT_EQ(exporter.dialogs, std::vector<bool>{true});
    EXPECT_EQ(events.events, std::vector<DISPID>{EVENTID_ExportEnd});

    Put(ctrl, "exportFileName", Variant(CString::FromUtf8(allowed + "/r.xlsx")));
    Call(ctrl, "exportReport", {Variant("a.jrf"), Variant(""), Variant("Xlsx")});
    ASSERT_EQ(exporter.targets.size(), 2u);
    EXPECT_EQ(exporter.targets[1].ToUtf8(), allowed + "/r.xlsx");
}

TEST_F(ControlPathsTest, APageCannotWidenItsOwnLimit) {
    // No setting or parameter names the folders: unknown keys are ignored,
    // and the list file cannot be written through the control.
    Call(ctrl, "SetVariable", {Variant("allowed-folders"), Variant("/")});
    Call(ctrl, "SetVariable", {Variant("exportFileName"), Variant(CString::FromUtf8(configFile))});
    Call(ctrl, "ExportFile", {Variant("Text")});
    EXPECT_TRUE(exporter.targets.empty());
    CString resolved;
    EXPECT_FALSE(
        ctrl->ConfinePagePath(CString::FromUtf8(outside + "/x"), platform::PathAccess::Write, resolved));
    EXPECT_FALSE(ctrl->ConfinePagePath(CString::FromUtf8(configFile), platform::PathAccess::Write, resolved));
}

TEST_F(ControlPathsTest, SourcesMayBeAddressesOrConfinedFiles) {
    WriteTextFile(allowed + "/data.txt", "a|b");
    WriteTextFile(outside + "/data.txt", "secret");
    CString resolved;
    EXPECT_TRUE(ctrl->ConfinePageSource(CString("https://example.com/data.txt"), platform::PathAccess::Read,
                                        resolved));
    EXPECT_EQ(resolved, CString("https://example.com/data.txt"));
    EXPECT_TRUE(ctrl->ConfinePageSource(CString::FromUtf8(allowed + "/data.txt"),
                                        platform::PathAccess::Delete, resolved));
    EXPECT_EQ(resolved.ToUtf8(), allowed + "/data.txt");
    EXPECT_FALSE(ctrl->ConfinePageSource(CString::FromUtf8(outside + "/data.txt"), platform::PathAccess::Read,
                                         resolved));
    EXPECT_FALSE(ctrl->ConfinePageSource(CString::FromUtf8(allowed + "/elsewhere/data.txt"),
                                         platform::PathAccess::Read, resolved));
    EXPECT_FALSE(
        ctrl->ConfinePageSource(CString("file:///etc/passwd"), platform::PathAccess::Read, resolved));
}

// A report definition the confinement lets through but that still cannot be
// read fails with the file's own reason; a refused one reads as a missing
// one, both naming the rule's file and folders, so the user learns where to
// allow a folder and a page nothing of files outside its folders.
TEST_F(ControlPathsTest, AnUnreadableDefinitionFailsWithItsReason) {
    WriteTextFile(allowed + "/empty.jrf", "");
    WriteTextFile(outside + "/real.jrf", "<R/>");
    const std::string rule = " (what a page may read is decided by " +
                             platform::PathConfinement::ForCurrentUser().DescribeRule().ToUtf8() + ")";
    EXPECT_NE(rule.find(platform::PathConfinement::GetConfigFilePath().ToUtf8() + ", which allows "),
              std::string::npos);
    EXPECT_NE(rule.find(allowed), std::string::npos) << rule;
    struct Case {
        std::string source;
        std::string error;
    } cases[] = {
        {allowed + "/sub",
         "The report definition could not be read: " + allowed + "/sub is a folder, not a file."},
        {allowed + "/empty.jrf", "[" + allowed + "/empty.jrf] We cannot find the report file"},
        {allowed + "/none.jrf", "[" + allowed + "/none.jrf] We cannot find the report file" + rule},
        {outside + "/real.jrf", "[" + outside + "/real.jrf] We cannot find the report file" + rule},
    };
    ControlEngineContext context(ctrl->EngineParts());
    for (const Case& c : cases) {
        CString text;
        CString error;
        EXPECT_FALSE(context.ReadReportSource(CString::FromUtf8(c.source), text, error)) << c.source;
        EXPECT_EQ(error.ToUtf8(), c.error);
    }
    // An address that gives no definition reads as a missing one, with the
    // transport's reason (nothing listens on port 1 of this machine).
    CString text;
    CString error;
    EXPECT_FALSE(context.ReadReportSource(CString("http://127.0.0.1:1/report.jrf"), text, error));
    EXPECT_EQ(
        error.ToUtf8().rfind(
            "[http://127.0.0.1:1/report.jrf] We cannot find the report file: cannot connect to the server",
            0),
        0u)
        << error.ToUtf8();
    // Access denied, where the test's user is held to the file's mode.
    WriteTextFile(allowed + "/locked.jrf", "<R/>");
    ::chmod((allowed + "/locked.jrf").c_str(), 0);
    if (::geteuid() != 0) {
        EXPECT_FALSE(context.ReadReportSource(CString::FromUtf8(allowed + "/locked.jrf"), text, error));
        EXPECT_EQ(error.ToUtf8(), "The report definition could not be read: Access to " + allowed +
                                      "/locked.jrf was denied.");
    }
}

TEST_F(ControlPathsTest, ARefusalIsLoggedWithItsReason) {
    Call(ctrl, "SetVariable", {Variant("isLog"), Variant("true")});
    CString resolved;
    EXPECT_FALSE(
        ctrl->ConfinePagePath(CString::FromUtf8(outside + "/x.txt"), platform::PathAccess::Write, resolved));
    std::string bytes = zeltest::ReadTextFile(ctrl->GetLog().GetPath().ToUtf8());
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    EXPECT_NE(text.find("/outside/x.txt\" is refused: it lies outside the allowed folders"),
              std::string::npos)
        << text;
    std::remove(ctrl->GetLog().GetPath().ToUtf8().c_str());
}

} // namespace
