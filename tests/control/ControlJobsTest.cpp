#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"

using namespace zeltest;
using namespace std::chrono_literals;

namespace {

class ControlJobsTest : public testing::Test {
protected:
    void SetUp() override { Make(ServicesOf(engine)); }
    void Make(const EngineServices& services) {
        ctrl = new CZelViewerXCtrl(services);
        ASSERT_TRUE(ctrl->OnCreate());
        ctrl->GetControlSettings().RunValues().jrfFileName = CString("sample.jrf");
        ctrl->GetControlSettings().RunValues().progress = 1;
        // Definitions are read as files, which the engine stand-in answers.
        ctrl->GetControlSettings().Properties().isLocalFile = 1;
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    HoldingEngine engine;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlJobsTest, RetrieveRunsInlineWithoutThreadSwitches) {
    Call(ctrl, "Retrieve");
    EXPECT_EQ(engine.runs, 1);
    EXPECT_EQ(engine.runThread, std::this_thread::get_id());
}

// Each control reaches the engine through the services it was made with, so
// two controls of one process can run on different engines.
TEST_F(ControlJobsTest, EachControlRunsOnTheServicesItWasMadeWith) {
    HoldingEngine second;
    CZelViewerXCtrl* other = new CZelViewerXCtrl(ServicesOf(second));
    ASSERT_TRUE(other->OnCreate());
    other->GetControlSettings().RunValues().jrfFileName = CString("sample.jrf");
    other->GetControlSettings().Properties().isLocalFile = 1;
    CZelViewerXCtrl* without = new CZelViewerXCtrl(zeltest::WithDoubles());
    ASSERT_TRUE(without->OnCreate());
    without->GetControlSettings().RunValues().jrfFileName = CString("sample.jrf");
    without->GetControlSettings().Properties().isLocalFile = 1;

    Call(other, "Retrieve");
    Call(ctrl, "Retrieve");
    Call(other, "Retrieve");
    Call(without, "Retrieve");
    EXPECT_EQ(engine.runs, 1);
    EXPECT_EQ(second.runs, 2);
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString("The report engine could not make a report form.")});
    without->Release();
    other->Release();
}

TEST_F(ControlJobsTest, RetrieveOnAWorkerShowsProgressAndHidesItAfter) {
    struct Switch {
        BOOL ZelSettings::*flag;
        CZelViewerXCtrl::JobSlotIndex slot;
    };
    for (auto sw : {Switch{&ZelSettings::ViewerIsRunThread, CZelViewerXCtrl::SlotRetrieve},
                    Switch{&ZelSettings::isPluginAsync, CZelViewerXCtrl::SlotRetrievePlugin},
                    Switch{&ZelSettings::PreviewIsSearchable, CZelViewerXCtrl::SlotRetrieve}}) {
        ctrl->GetControlSettings().Settings().ViewerIsRunThread =
            ctrl->GetControlSettings().Settings().isPluginAsync =
                ctrl->GetControlSettings().Settings().PreviewIsSearchable = 0;
        ctrl->GetControlSettings().Settings().*(sw.flag) = 1;
        bool slotBusyDuringRun = false;
        engine.onRun = [&](CZelViewerXCtrl* c) { slotBusyDuringRun = c->GetJobs().IsBusy(sw.slot); };
        Call(ctrl, "Retrieve");
        EXPECT_NE(engine.runThread, std::this_thread::get_id());
        EXPECT_TRUE(slotBusyDuringRun);
        EXPECT_FALSE(ctrl->GetJobs().IsBusy(sw.slot));
        auto* progress = dynamic_cast<HeadlessProgressWindow*>(ctrl->GetDisplay().ProgressWindow().get());
        ASSERT_NE(progress, nullptr);
        const CStringArray captions = progress->GetCaptionHistory();
        EXPECT_NE(std::find(captions.begin(), captions.end(), CString("Start Report..")), captions.end());
        EXPECT_NE(std::find(captions.begin(), captions.end(), CString("Receiving Report Form..")),
                  captions.end());
        EXPECT_FALSE(progress->IsVisible());
    }
}

TEST_F(ControlJobsTest, WithProgressOffNoProgressWindowIsMade) {
    ctrl->GetControlSettings().RunValues().progress = 0;
    ctrl->GetControlSettings().Settings().ViewerIsRunThread = 1;
    Call(ctrl, "Retrieve");
    EXPECT_EQ(engine.runs, 1);
    EXPECT_FALSE(ctrl->GetDisplay().ProgressWindow().get());
}

TEST_F(ControlJobsTest, WorkerProgressMessages) {
    ctrl->PostMessage(WM_USER + 1, 1, 5);
    ctrl->PostMessage(WM_USER + 1, 2, 1);
    platform::PumpPendingMessages();
    auto* popup = dynamic_cast<HeadlessStatusWindow*>(ctrl->GetDisplay().StatusPopup().get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetCaption(), CString("Page Calculating.. : page 5"));
    EXPECT_EQ(ctrl->getTotalPage(), 1);
    popup->Show();
    ctrl->PostMessage(WM_USER + 1, 3, 0);
    ctrl->PostMessage(WM_USER + 1, 9, 0); // unknown codes change nothing
    platform::PumpPendingMessages();
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_TRUE(popup->IsMinimized());

    ctrl->GetControlSettings().Settings().PreviewIsSearchable = 1;
    ctrl->PostMessage(WM_USER + 1, 1, 7);
    platform::PumpPendingMessages();
    EXPECT_EQ(dynamic_cast<HeadlessStatusWindow*>(ctrl->GetDisplay().StatusBar().get())->GetCaption(),
              CString("Generating Report : page 7"));
}

TEST_F(ControlJobsTest, ASecondCallWaitsForTheRunningJob) {
    ctrl->GetControlSettings().Settings().ViewerIsRunThread = 1;
    engine.hold = true;
    std::chrono::steady_clock::time_point putReturned, getReturned;
    CString seenByGet;
    std::thread releaser;
    std::atomic<bool> putWaits{false};
    // A host timer fires while Retrieve waits: it reads at once, and a setter waits.
    engine.onRun = [&](CZelViewerXCtrl*) {
        platform::PostTask([&] {
            seenByGet = Call(ctrl, "getJrfFileName").Text();
            getReturned = std::chrono::steady_clock::now();
            releaser = std::thread([&] {
                // The setter's wait handles the window's messages: a task
                // posted now runs inside it, and then the job may end. A
                // setter that did not wait would see the task only after it
                // returned.
                platform::PostTask([&] { putWaits = true; });
                const auto end = std::chrono::steady_clock::now() + 60s;
                while (!putWaits.load() && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(1ms);
                engine.Release();
            });
            Put(ctrl, "fileURL", Variant("changed"));
            putReturned = std::chrono::steady_clock::now();
        });
    };
    Call(ctrl, "Retrieve");
    releaser.join();
    EXPECT_EQ(seenByGet, CString("sample.jrf"));
    EXPECT_LT(getReturned, engine.finishedAt);
    EXPECT_GE(putReturned, engine.finishedAt);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().fileURL, CString("changed"));
}

TEST_F(ControlJobsTest, AJobThatWaitsForJobsDoesNotWaitForItself) {
    ctrl->GetControlSettings().Settings().isPluginAsync = 1;
    bool returned = false;
    engine.onRun = [&](CZelViewerXCtrl* c) {
        c->GetJobs().WaitForAll();
        returned = true;
    };
    Call(ctrl, "Retrieve");
    EXPECT_TRUE(returned);
}

TEST_F(ControlJobsTest, EventsFromAJobReachSinksOnTheWindowThread) {
    zeltest::FakeDispatch sink;
    void* cpv = nullptr;
    ASSERT_EQ(ctrl->QueryInterface(IID_IConnectionPoint, &cpv), S_OK);
    auto* cp = static_cast<IConnectionPoint*>(cpv);
    DWORD cookie = 0;
    ASSERT_EQ(cp->Advise(&sink, &cookie), S_OK);
    ctrl->GetControlSettings().Settings().ViewerIsRunThread = 1;
    engine.onRun = [](CZelViewerXCtrl* c) {
        c->FireOnPageMove(3);
        c->FireLinkButtonDown(CString("a.jrf"), CString("x#1"));
    };
    Call(ctrl, "Retrieve");
    ASSERT_EQ(sink.events, (std::vector<DISPID>{EVENTID_OnPageMove, EVENTID_LinkButtonDown}));
    for (auto id : sink.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(sink.args.back()[1].Text(), CString("x#1"));
    ctrl->FireOnKeyDown(65, TRUE, FALSE, FALSE);
    EXPECT_EQ(sink.args.back()[0].Type(), VT_I2);
    EXPECT_EQ(sink.args.back()[1].Type(), VT_BOOL);
    EXPECT_EQ(cp->Unadvise(cookie), S_OK);
    cp->Release();
    EXPECT_EQ(sink.refs, 1u);
}

TEST_F(ControlJobsTest, ClosingTheWindowDuringAJobStopsAndJoinsIt) {
    ctrl->GetControlSettings().Settings().ViewerIsRunThread = 1;
    engine.hold = true;
    engine.onRun = [&](CZelViewerXCtrl*) {
        platform::PostTask([&] {
            // The host closes the control and drops it while Retrieve still waits.
            void* ole = nullptr;
            ctrl->QueryInterface(IID_IOleObject, &ole);
            static_cast<IOleObject*>(ole)->Close(OLECLOSE_NOSAVE);
            static_cast<IOleObject*>(ole)->Release();
            ctrl->Release();
            ctrl = nullptr;
        });
    };
    auto start = std::chrono::steady_clock::now();
    CZelViewerXCtrl* c = ctrl;
    Call(c, "Retrieve"); // the control stays alive until this call returns
    EXPECT_TRUE(engine.cancelled);
    // The held run ends only by the cancel; this bound just names a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_EQ(ctrl, nullptr);
}

TEST_F(ControlJobsTest, WithoutTheEngineRetrieveFailsWithItsReason) {
    ctrl->Release();
    Make(zeltest::WithDoubles());
    ctrl->GetControlSettings().Settings().ViewerIsRunThread = 1;
    Call(ctrl, "Retrieve");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], CString("The report engine could not make a report form."));
    // An empty report name is not a failure: nothing to run.
    sink.Clear();
    ctrl->GetControlSettings().RunValues().jrfFileName.Empty();
    Call(ctrl, "Retrieve");
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(ControlJobsTest, ReportJobsByFileRunInTheirSlots) {
    ctrl->Release();
    Make(zeltest::WithDoubles());
    ctrl->GetControlSettings().Settings().isPluginAsync = 1;
    Call(ctrl, "printReport", {Variant(""), Variant("")});
    Call(ctrl, "exportsetReport", {Variant("a.jrf"), Variant(""), Variant("PDF")});
    // Without a report shown there is nothing to run again.
    Call(ctrl, "refreshFrame", {Variant("b.jrf"), Variant(""), Variant("")});
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().jrfFileName, CString("sample.jrf"));
    for (int i = 0; i < CZelViewerXCtrl::JobSlotCount; ++i)
        EXPECT_FALSE(ctrl->GetJobs().IsBusy(static_cast<CZelViewerXCtrl::JobSlotIndex>(i)));
    auto texts = sink.Texts();
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& t : texts)
        EXPECT_EQ(t, CString("The report engine could not make a report form."));
}

} // namespace
