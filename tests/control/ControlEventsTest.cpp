// A host that creates the control through its class factory, connects to
// its events and drives it by dispatch calls: each call that ends in an
// event raises it after its work, on the host's thread, in call order.

#include <gtest/gtest.h>

#include <QObject>
#include <QUrl>

#include "ControlTestSupport.h"
#include "control/ZelViewerXModule.h"
#include "platform/Notifier.h"
#include "support/FakeDesktopOpener.h"
#include "support/NullViewerWindows.h"

using namespace zeltest;

namespace {

std::mutex g_timelineMutex;

class TimelineEngine : public HoldingEngine, public IExportService {
public:
    bool IsAvailable() const override { return true; }
    bool PrintReport(IEngineContext&, IReportForm&, int, const CString&, bool withDialog, CString&) override {
        Log(withDialog ? "print with dialog" : "print");
        return true;
    }
    bool Export(IEngineContext&, IReportForm*, const CString& type, bool, CString&) override {
        Log("export " + type.ToUtf8());
        return true;
    }
    void Log(const std::string& entry) {
        std::lock_guard<std::mutex> lock(g_timelineMutex);
        timeline.push_back(entry);
    }
    std::vector<std::string> timeline;
};

// The engine as the control's model, viewer and exporter.
template <class Engine> EngineServices ServicesOf(Engine& engine) {
    EngineServices services;
    services.model = &engine;
    services.viewer = &engine;
    services.exporter = &engine;
    return services;
}

class Toolbar : public PagingToolBar {
public:
    Toolbar(CZelViewerXCtrl* ctrl, TimelineEngine& engine) : m_ctrl(ctrl), m_engine(engine) {}
    void AppendPageCount(int count) override { pageCount = count; }
    void SetPageCount(int count) override { pageCount = count; }
    void GoToPage(int page) override {
        PagingToolBar::GoToPage(page);
        m_engine.Log("page " + std::to_string(page));
        m_ctrl->GetDisplay().CurrentPage() = page;
        m_ctrl->NotifyPageMove();
    }

private:
    CZelViewerXCtrl* m_ctrl;
    TimelineEngine& m_engine;
};

TEST(ControlEventsTest, AHostReceivesTheEventsInTheOrderOfItsCalls) {
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    TimelineEngine engine;
    const EngineServices services = ServicesOf(engine);
    const long objectsBefore = ModuleObjectCount();

    void* p = nullptr;
    ASSERT_EQ(CZelViewerXCtrlFactory::CreateControl(zeltest::WithDoubles(services), IID_IDispatch, &p), S_OK);
    auto* d = static_cast<IDispatch*>(p);
    auto* ctrl = static_cast<CZelViewerXCtrl*>(d);
    void* ole = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IOleObject, &ole), S_OK);
    ASSERT_EQ(static_cast<IOleObject*>(ole)->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    ctrl->GetDisplay().ToolBar() = std::make_unique<Toolbar>(ctrl, engine);

    EventRecorder events;
    ASSERT_TRUE(events.Connect(d));
    std::vector<std::thread::id> eventThreads;
    events.onEvent = [&](DISPID id) {
        static const char* const names[] = {"",          "PrintEnd",   "LinkButtonDown",
                                            "OnKeyDown", "OnPageMove", "ExportEnd"};
        std::string name = id >= 1 && id <= 5 ? names[id] : "?";
        if (id == EVENTID_OnPageMove)
            name += " " + std::to_string(events.args.back()[0].I4());
        engine.Log(name);
        eventThreads.push_back(std::this_thread::get_id());
    };

    Call(d, "SetVariable", {Variant("Viewer.IsRunThread"), Variant("true")});
    Put(d, "jrfFileName", Variant("sales.jrf"));
    Put(d, "isLocalFile", Variant::Bool(true));
    engine.onRun = [&](CZelViewerXCtrl* c) {
        engine.Log("run");
        c->PostMessage(WM_USER + 1, 2, 3); // the page count, from the paging thread
    };
    Call(d, "Retrieve");
    EXPECT_NE(engine.runThread, std::this_thread::get_id());
    EXPECT_EQ(Call(d, "getTotalPage").I4(), 3);
    ctrl->GetDisplay().CurrentPage() = 1;
    EXPECT_EQ(Call(d, "nextPage").I4(), 2);
    EXPECT_EQ(Call(d, "lastPage").I4(), 3);
    Call(d, "print");
    Call(d, "printset");
    Call(d, "ExportFile", {Variant("PDF")});
    // The report jobs by file run on worker threads in plug-in mode; their
    // events still reach the host on its own thread.
    Call(d, "SetVariable", {Variant("isPluginAsync"), Variant("true")});
    Call(d, "printReport", {Variant("other.jrf"), Variant("#a#1")});
    Call(d, "exportReport", {Variant("other.jrf"), Variant(""), Variant("Xlsx")});
    ctrl->HandleLinkButton(CString("detail.jrf"), CString("#id#7"));
    ctrl->HandleKeyDown(0x41, FALSE, FALSE, FALSE);

    EXPECT_EQ(engine.timeline,
              (std::vector<std::string>{"run", "page 2", "OnPageMove 2", "page 3", "OnPageMove 3", "print",
                                        "PrintEnd", "print with dialog", "PrintEnd", "export PDF",
                                        "ExportEnd", "run", "print", "PrintEnd", "run", "export Xlsx",
                                        "ExportEnd", "LinkButtonDown", "OnKeyDown"}));
    for (auto id : eventThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(sink.Texts().empty());

    events.Disconnect();
    static_cast<IOleObject*>(ole)->Close(OLECLOSE_NOSAVE);
    static_cast<IOleObject*>(ole)->Release();
    EXPECT_EQ(d->Release(), 0u);
    EXPECT_EQ(ModuleObjectCount(), objectsBefore);
}

// An engine whose exports end as the test says: written, failed with a
// reason, or failed without one (as when the user closes the dialog).
class OutcomeEngine : public HoldingEngine, public IExportService {
public:
    bool IsAvailable() const override { return true; }
    bool Export(IEngineContext& context, IReportForm*, const CString&, bool, CString& error) override {
        // A writer that names its file before it fails to write it.
        context.SetExportFilePath(CString("named.pdf"));
        error = reason;
        return written;
    }
    bool written = true;
    CString reason;
};

// Each export job leaves its outcome in "exportStatus" and "exportError"
// for a host without a person to read boxes: ExportEnd only for a written
// file, the failure's reason in one error box where the job shows one, and
// no empty box for a dialog closed without a choice. The toolbar's export
// and export-and-open commands end the same way; a failed run names no
// exported file, whatever its writer named on the way.
TEST(ControlEventsTest, AnExportJobSaysHowItEnded) {
    OutcomeEngine engine;
    const EngineServices services = ServicesOf(engine);
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    FakeDesktopOpener opened;
    void* p = nullptr;
    ASSERT_EQ(CZelViewerXCtrlFactory::CreateControl(zeltest::WithDoubles(services), IID_IDispatch, &p), S_OK);
    auto* d = static_cast<IDispatch*>(p);
    auto* ctrl = static_cast<CZelViewerXCtrl*>(d);
    void* ole = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IOleObject, &ole), S_OK);
    ASSERT_EQ(static_cast<IOleObject*>(ole)->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    EventRecorder events;
    ASSERT_TRUE(events.Connect(d));
    int exportEnds = 0;
    std::string statusAtEnd;
    events.onEvent = [&](DISPID id) {
        if (id != EVENTID_ExportEnd)
            return;
        ++exportEnds;
        // What a listener reads when it hears the end.
        statusAtEnd = Call(d, "GetVariable", {Variant("exportStatus")}).Text().ToUtf8();
    };
    Put(d, "isLocalFile", Variant::Bool(true));

    struct Case {
        const char* what;
        const char* method; // a dispatch method, or "command N" for a toolbar command
        bool written;
        const char* reason;
        const char* status;
        const char* error;
        unsigned boxType; // 0: no box
        const char* path; // the exported file's path afterwards; null: not looked at
        size_t opened;    // files handed to the desktop so far
    };
    const unsigned errorBox = MB_OK | MB_ICONERROR;
    const char* const unwritable = "The export file could not be written: Permission denied";
    const Case cases[] = {
        {"nothing is loaded to export", "ExportFile", true, "", "1", "No report is loaded to export.", 0,
         nullptr, 0},
        {"nothing is loaded for the toolbar", "command 32768", true, "", "1",
         "No report is loaded to export.", 0, nullptr, 0},
        {"nothing is loaded to open", "command 32841", true, "", "1", "No report is loaded to export.", 0,
         nullptr, 0},
        {"a written export", "exportReport", true, "", "0", "", 0, "named.pdf", 0},
        {"a failure with its reason", "exportReport", false, "The disk is full.", "1", "The disk is full.",
         errorBox, "", 0},
        {"a failure without a reason", "exportReport", false, "", "1",
         "The export as \"PDF\" ended without writing its file.", errorBox, "", 0},
        {"a dialog closed without a choice", "exportsetReport", false, "", "1", "", 0, "", 0},
        {"the toolbar's written export", "command 32768", true, "", "0", "", 0, "named.pdf", 0},
        {"the toolbar's export to an unwritable path", "command 32768", false, unwritable, "1", unwritable,
         errorBox, "", 0},
        {"the toolbar's dialog closed without a choice", "command 32768", false, "", "1", "", 0, "", 0},
        {"a written export opened", "command 32841", true, "", "0", "", 0, "named.pdf", 1},
        {"an export to open that cannot be written", "command 32841", false, unwritable, "1", unwritable,
         errorBox, "", 1},
        {"an export to open without a reason", "command 32841", false, "", "1",
         "The export as \"Pdf\" ended without writing its file.", errorBox, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.Clear();
        exportEnds = 0;
        statusAtEnd.clear();
        engine.written = c.written;
        engine.reason = CString(c.reason);
        // Each run starts from the outcome of a written one: a failure must
        // not keep what the run before it left.
        ctrl->GetControlSettings().RunValues().exportStatus = 0;
        ctrl->GetControlSettings().RunValues().exportFilePath = CString("earlier.pdf");
        const std::string method = c.method;
        if (method.starts_with("command ")) {
            ctrl->OnCommand(static_cast<UINT>(std::stoi(method.substr(8))));
        } else if (method == "ExportFile") {
            Call(d, "ExportFile", {Variant("PDF")});
        } else {
            Call(d, c.method, {Variant("sales.jrf"), Variant(""), Variant("PDF")});
        }
        EXPECT_EQ(Call(d, "GetVariable", {Variant("exportStatus")}).Text(), CString(c.status));
        EXPECT_EQ(Call(d, "GetVariable", {Variant("exportError")}).Text(), CString(c.error));
        EXPECT_EQ(exportEnds, std::string(c.status) == "0" ? 1 : 0);
        if (exportEnds) {
            EXPECT_EQ(statusAtEnd, "0");
        }
        if (c.path) {
            EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportFilePath, CString(c.path));
        }
        EXPECT_EQ(opened.Urls(c.opened).size(), c.opened);
        const auto boxes = sink.Entries();
        ASSERT_EQ(boxes.size(), c.boxType ? 1u : 0u);
        if (c.boxType) {
            EXPECT_EQ(boxes[0].text, CString(c.error));
            EXPECT_EQ(boxes[0].type, c.boxType);
        }
        // The toolbar's commands export the report shown, once there is one.
        if (std::string(c.what) == "nothing is loaded to open")
            ctrl->SetReportForm(std::make_unique<FakeForm>());
    }

    events.Disconnect();
    static_cast<IOleObject*>(ole)->Close(OLECLOSE_NOSAVE);
    static_cast<IOleObject*>(ole)->Release();
    EXPECT_EQ(d->Release(), 0u);
}

} // namespace
