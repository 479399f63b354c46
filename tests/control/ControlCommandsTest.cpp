// The toolbar and menu commands of the control: each command reaches its
// action, the export-and-open buttons write a temp file and hand it to the
// desktop, and commands refuse to run before the control is created.

#include <gtest/gtest.h>

#include <QObject>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "ControlTestSupport.h"
#include "engine/EngineExportService.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "platform/Notifier.h"
#include "repository/CArgInfo.h"
#include "support/FakeDesktopOpener.h"
#include "support/NullViewerWindows.h"
#include "support/ScratchFolder.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

const CString kNotCreated(u"ZelViewer의 생성이 완료되지 않았습니다.");

class CommandEngine : public HoldingEngine {
public:
    bool RunReportPreview(IEngineContext&, IReportForm&, CString&) override {
        ++previews;
        return true;
    }
    bool PrintReport(IEngineContext&, IReportForm&, int firstPage, const CString&, bool withDialog,
                     CString&) override {
        prints.push_back({firstPage, withDialog});
        return true;
    }
    int previews = 0;
    std::vector<std::pair<int, bool>> prints;
};

// The export framework as far as these commands see it: it writes a small
// file where the control says and reports the path it wrote.
class WritingExporter : public IExportService {
public:
    bool IsAvailable() const override { return true; }
    bool Export(IEngineContext& context, IReportForm*, const CString& type, bool withDialog,
                CString&) override {
        types.push_back(type);
        dialogs.push_back(withDialog);
        const CString path = context.GetExportFileName();
        names.push_back(path);
        if (!path.IsEmpty()) {
            std::ofstream(path.ToUtf8()) << "exported";
            context.SetExportFilePath(path);
        }
        return true;
    }
    std::vector<CString> types, names;
    std::vector<bool> dialogs;
};

class RecordingToolBar : public NullPreviewToolBar {
public:
    void FirstPage() override { calls.push_back("first"); }
    void PreviousPage() override { calls.push_back("previous"); }
    void NextPage() override { calls.push_back("next"); }
    void LastPage() override { calls.push_back("last"); }
    int ZoomIn() override {
        calls.push_back("in");
        return 300;
    }
    int ZoomOut() override {
        calls.push_back("out");
        return 60;
    }
    void SelectZoomEntry(int value) override { zooms.push_back(value); }
    void UpdateNavigationButtons() override { calls.push_back("buttons"); }
    void SetCommandChecked(UINT command, bool checked) override {
        if (command == 32846)
            listChecked = checked;
    }
    std::vector<std::string> calls;
    std::vector<int> zooms;
    bool listChecked = true;
};

class RecordingPreview : public NullPreview {
public:
    void SetZoom(int value) override { zooms.push_back(value); }
    void Invalidate() override { ++invalidations; }
    std::vector<int> zooms;
    int invalidations = 0;
};

class ControlCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        EngineServices s;
        s.model = &engine;
        s.viewer = &engine;
        s.exporter = &exporter;
        Make(s);
    }
    // A control made with these services (the unset ones refuse), with the
    // recording toolbar and preview.
    void Make(const EngineServices& services) {
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(services));
        auto t = std::make_unique<RecordingToolBar>();
        toolBar = t.get();
        ctrl->GetDisplay().ToolBar() = std::move(t);
        auto p = std::make_unique<RecordingPreview>();
        preview = p.get();
        ctrl->GetDisplay().Preview() = std::move(p);
        ASSERT_TRUE(events.Connect(ctrl));
    }
    void TearDown() override {
        events.Disconnect();
        ctrl->Release();
        for (const CString& name : exporter.names)
            if (!name.IsEmpty())
                fs::remove(name.ToUtf8());
    }
    void Create() {
        ASSERT_TRUE(ctrl->OnCreate());
        ctrl->SetReportForm(std::make_unique<FakeForm>());
    }
    int ExportEnds() const {
        return static_cast<int>(std::count(events.events.begin(), events.events.end(), EVENTID_ExportEnd));
    }

    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    CommandEngine engine;
    WritingExporter exporter;
    FakeDesktopOpener opened;
    EventRecorder events;
    CZelViewerXCtrl* ctrl = nullptr;
    RecordingToolBar* toolBar = nullptr;
    RecordingPreview* preview = nullptr;
};

TEST_F(ControlCommandsTest, PageAndZoomCommandsGoThroughTheToolbarOnlyWithPages) {
    struct Case {
        UINT command;
        const char* call;
    };
    const Case cases[] = {{32771, "first"}, {32772, "previous"}, {32773, "next"},
                          {32774, "last"},  {32775, "out"},      {32776, "in"}};
    ASSERT_TRUE(ctrl->OnCreate());
    // No report: nothing to page through, the toolbar hears nothing.
    for (const Case& c : cases)
        ctrl->OnCommand(c.command);
    EXPECT_TRUE(toolBar->calls.empty());

    ctrl->SetReportForm(std::make_unique<FakeForm>());
    for (const Case& c : cases) {
        toolBar->calls.clear();
        ctrl->OnCommand(c.command);
        EXPECT_EQ(toolBar->calls, std::vector<std::string>{c.call}) << c.command;
    }
    // The zoom step's value becomes the control's zoom value.
    ctrl->OnCommand(32775);
    EXPECT_EQ(ctrl->getPageScale(), 60);
    ctrl->OnCommand(32776);
    EXPECT_EQ(ctrl->getPageScale(), 300);

    // The fit commands need no pages.
    ctrl->SetReportForm(nullptr);
    ctrl->OnCommand(32837);
    ctrl->OnCommand(32838);
    EXPECT_EQ(toolBar->zooms, (std::vector<int>{kZoomPageWidth, kZoomWholePage}));
    EXPECT_EQ(preview->zooms, (std::vector<int>{kZoomPageWidth, kZoomWholePage}));
}

TEST_F(ControlCommandsTest, PrintAndPrintSetRunThePrintWithAndWithoutDialog) {
    ASSERT_TRUE(ctrl->OnCreate());
    // Without a report: Print is silent, Print-Set says why.
    ctrl->OnCommand(32769);
    ctrl->OnCommand(32770);
    EXPECT_TRUE(engine.prints.empty());
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString("[ZelViewer]ReportForm is NULL")});
    Put(ctrl, "IsZRF", Variant::Bool(true));
    sink.Clear();
    ctrl->OnCommand(32770);
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString("[ZelViewer]Document is NULL")});
    Put(ctrl, "IsZRF", Variant::Bool(false));

    ctrl->SetReportForm(std::make_unique<FakeForm>());
    ctrl->GetDisplay().CurrentPage() = 3;
    ctrl->OnCommand(32769);
    ctrl->OnCommand(32770);
    EXPECT_EQ(engine.prints, (std::vector<std::pair<int, bool>>{{3, false}, {3, true}}));
    EXPECT_EQ(std::count(events.events.begin(), events.events.end(), EVENTID_PrintEnd), 2);
}

TEST_F(ControlCommandsTest, PrintKeepsThePrintServicesRefusal) {
    EngineServices s;
    s.model = &engine; // the viewer service is one that refuses
    events.Disconnect();
    ctrl->Release();
    Make(s);
    Create();
    ctrl->OnCommand(32769);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_NE(sink.Texts()[0].Find(zeltest::kNoEngineInTheTest), -1) << sink.Texts()[0].ToUtf8();
    EXPECT_TRUE(events.events.empty());
}

TEST_F(ControlCommandsTest, ExportRunsTheExportDialogAndRaisesExportEnd) {
    Create();
    ctrl->OnCommand(32768);
    ASSERT_EQ(exporter.dialogs, std::vector<bool>{true});
    EXPECT_EQ(ExportEnds(), 1);
    // No loaded report: nothing happens.
    ctrl->SetReportForm(nullptr);
    ctrl->OnCommand(32768);
    EXPECT_EQ(exporter.dialogs.size(), 1u);
    EXPECT_EQ(ExportEnds(), 1);
}

TEST_F(ControlCommandsTest, ExportAndOpenWritesATempFileAndOpensIt) {
    struct Case {
        UINT command;
        const char* hmlExtension;
        const char* prefix;
        const char* extension;
        const char* format;
    };
    const Case cases[] = {
        {32839, "hml", "__$$excel$$__", ".xlsx", "Xlsx"}, {32841, "hml", "__$$pdf$$__", ".pdf", "Pdf"},
        {32842, "hml", "__$$docx$$__", ".docx", "Docx"},  {32844, "hml", "__$$pptx$$__", ".pptx", "Pptx"},
        {32845, "hml", "__$$hwp$$__", ".hml", "Hwpml"},   {32845, "HWP", "__$$hwp$$__", ".hml", "Hwpml"},
        {32845, "hwp", "__$$hwp$$__", ".hwp", "Hwpml"},
    };
    Create();
    Put(ctrl, "exportFileName", Variant("kept.pdf"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + std::string(c.extension));
        ctrl->SetVariable(CString("Export.HML.DefaultExtension"), CString(c.hmlExtension));
        ctrl->OnCommand(c.command);
        ASSERT_EQ(exporter.names.size(), static_cast<size_t>(++n));
        const fs::path written(exporter.names.back().ToUtf8());
        EXPECT_EQ(exporter.types.back(), CString(c.format));
        EXPECT_FALSE(exporter.dialogs.back());
        EXPECT_EQ(written.filename().string().rfind(c.prefix, 0), 0u) << written;
        EXPECT_EQ(written.extension().string(), c.extension);
        // In the per-user temp folder.
        EXPECT_TRUE(written.parent_path().string().ends_with("ZelReport/ZelViewer4/temp")) << written;
        EXPECT_TRUE(fs::exists(written));
        const std::vector<QUrl> urls = opened.Urls(n);
        ASSERT_EQ(urls.size(), static_cast<size_t>(n));
        EXPECT_EQ(urls.back(), QUrl::fromLocalFile(QString::fromStdString(written.string())));
        EXPECT_EQ(ExportEnds(), n);
        EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportFileName, CString("kept.pdf"));
    }
    // Each command writes a file of its own.
    EXPECT_NE(exporter.names[0], exporter.names[1]);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(ControlCommandsTest, ExportAndOpenIsRefusedBeforeCreationAndWithoutAReport) {
    ctrl->SetReportForm(std::make_unique<FakeForm>());
    ctrl->OnCommand(32841);
    EXPECT_EQ(sink.Texts(), std::vector<CString>{kNotCreated});
    ASSERT_TRUE(ctrl->OnCreate());
    ctrl->SetReportForm(nullptr);
    ctrl->OnCommand(32841);
    EXPECT_TRUE(exporter.names.empty());
    EXPECT_TRUE(opened.Urls().empty());
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(sink.Texts().size(), 1u);
}

// Every format of the export-and-open buttons is built: a report without a
// root component is what makes the framework's export fail here.
TEST_F(ControlCommandsTest, ExportAndOpenThatFailsShowsTheFrameworksReason) {
    EngineExportService realExporter;
    EngineServices s;
    s.model = &engine;
    s.viewer = &engine;
    s.exporter = &realExporter;
    events.Disconnect();
    ctrl->Release();
    Make(s);
    ASSERT_TRUE(ctrl->OnCreate());
    auto form = std::make_unique<EngineReportForm>();
    form->GetForm().SetArgInfo(std::make_unique<CArgInfo>());
    ctrl->SetReportForm(std::move(form));
    ctrl->OnCommand(32842);
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString(
                                "The pages could not be calculated: the report has no root component")});
    EXPECT_TRUE(opened.Urls().empty());
    EXPECT_TRUE(ctrl->GetControlSettings().RunValues().exportFileName.IsEmpty());
}

TEST_F(ControlCommandsTest, MarginRefreshSearchAndListCommands) {
    Create();
    ctrl->OnCommand(32778);
    EXPECT_TRUE((ctrl->GetDisplay().MarginMarks() != 0));
    EXPECT_EQ(preview->invalidations, 1);
    ctrl->OnCommand(32778);
    EXPECT_FALSE((ctrl->GetDisplay().MarginMarks() != 0));

    // Refresh runs the report into the preview again.
    const int before = engine.previews;
    ctrl->OnCommand(32779);
    EXPECT_EQ(engine.previews, before + 1);
    EXPECT_EQ(toolBar->calls, std::vector<std::string>{"buttons"});
    // The same through the plug-in's refresh job.
    ctrl->SetVariable(CString("isPluginAsync"), CString("true"));
    ctrl->OnCommand(32779);
    EXPECT_EQ(engine.previews, before + 2);

    int searches = 0;
    engine.onSearchDialog = [&](CZelViewerXCtrl*) { ++searches; };
    ctrl->OnCommand(32847);
    EXPECT_EQ(searches, 1);

    // No merged document: the list button goes off.
    ctrl->OnCommand(32846);
    EXPECT_FALSE(toolBar->listChecked);
    // Exit without a full-screen frame does nothing.
    ctrl->OnCommand(32780);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST(ControlReportListTest, TitlesComeFromDocTitle) {
    struct Case {
        const char16_t* docTitle;
        std::vector<CString> items; // for three merged reports
    };
    const Case cases[] = {
        {u"A\\,B,C", {CString("A,B"), CString("C"), CString(u"제목없음 3")}},
        {u",X", {CString("X"), CString(u"제목없음 2"), CString(u"제목없음 3")}},
        {u"", {CString(u"제목없음 1"), CString(u"제목없음 2"), CString(u"제목없음 3")}},
        {u"A,,C", {CString("A"), CString(u"제목없음 2"), CString("C")}},
    };
    for (const Case& c : cases) {
        const CStringArray titles = CZelViewerXCtrl::SplitDocTitles(CString(c.docTitle));
        std::vector<CString> items;
        for (int i = 0; i < 3; ++i)
            items.push_back(CZelViewerXCtrl::ReportListItemText(titles, i));
        EXPECT_EQ(items, c.items) << CString(c.docTitle).ToUtf8();
    }
}

// The whole way with the engine: a report retrieved from local files, then
// the PDF button writes a real PDF into the temp folder and opens it.
TEST(ControlExportAndOpenTest, ThePdfButtonWritesTheReportAndOpensIt) {
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    ScratchFolder scratch;
    const std::string root = fs::canonical(scratch.Path()).string();
    // The page may name files in this folder only.
    ScopedEnv config("XDG_CONFIG_HOME", root + "/cfg");
    fs::create_directories(root + "/cfg/ZelViewer");
    WriteTextFile(root + "/cfg/ZelViewer/allowed-folders.conf", root + "\n");
    fs::permissions(root + "/cfg/ZelViewer/allowed-folders.conf",
                    fs::perms::owner_read | fs::perms::owner_write);
    const std::string data = std::string(ZEL_TEST_DATA_DIR);
    std::string definition = ReadTextFile(data + "/control/retrieve_orders.xml");
    definition.replace(definition.find("<!--DATASOURCE-->"), 17,
                       R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," )"
                       R"(rowdelimiter="ENTER"/>)");
    WriteTextFile(root + "/orders.xml", definition);
    for (const char* name : {"orders.csv", "order_lines.csv"}) {
        const std::string text = ReadTextFile(data + "/layout/" + name);
        WriteTextFile(root + "/" + name, text.substr(text.find('\n') + 1));
    }

    FakeDesktopOpener opened;
    CZelViewerXCtrl* ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetEngineLibraryServices()));
    ASSERT_TRUE(ctrl->OnCreate());
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "isLocalData", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root)));
    Put(ctrl, "jrfFileName", Variant("orders.xml"));
    Put(ctrl, "datasource",
        Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                  "/order_lines.csv\"")));
    Call(ctrl, "Retrieve");
    ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();

    ctrl->OnCommand(32841);
    EXPECT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    const std::vector<QUrl> urls = opened.Urls(1);
    ASSERT_EQ(urls.size(), 1u);
    const fs::path pdf = urls[0].toLocalFile().toStdString();
    EXPECT_EQ(pdf.filename().string().rfind("__$$pdf$$__", 0), 0u) << pdf;
    EXPECT_EQ(ReadTextFile(pdf.string()).substr(0, 5), "%PDF-");
    EXPECT_TRUE(ctrl->GetControlSettings().RunValues().exportFileName.IsEmpty());
    fs::remove(pdf);

    ctrl->Release();
}

} // namespace
