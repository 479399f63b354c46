// A host that creates the control through its class factory, connects to
// its events and drives it by dispatch calls: each call that ends in an
// event raises it after its work, on the host's thread, in call order.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "control/ZelViewerXModule.h"
#include "platform/Notifier.h"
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

class Toolbar : public PagingToolBar {
public:
    Toolbar(CZelViewerXCtrl* ctrl, TimelineEngine& engine) : m_ctrl(ctrl), m_engine(engine) {}
    void AppendPageCount(int count) override { pageCount = count; }
    void SetPageCount(int count) override { pageCount = count; }
    void GoToPage(int page) override {
        PagingToolBar::GoToPage(page);
        m_engine.Log("page " + std::to_string(page));
        m_ctrl->SetCurrentPage(page);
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
    EngineServices services;
    services.model = &engine;
    services.viewer = &engine;
    services.exporter = &engine;
    const long objectsBefore = ModuleObjectCount();

    void* p = nullptr;
    ASSERT_EQ(CZelViewerXCtrlFactory::CreateControl(zeltest::WithDoubles(services), IID_IDispatch, &p), S_OK);
    auto* d = static_cast<IDispatch*>(p);
    auto* ctrl = static_cast<CZelViewerXCtrl*>(d);
    void* ole = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IOleObject, &ole), S_OK);
    ASSERT_EQ(static_cast<IOleObject*>(ole)->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    ctrl->SetToolBar(std::make_unique<Toolbar>(ctrl, engine));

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
    ctrl->SetCurrentPage(1);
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

} // namespace
