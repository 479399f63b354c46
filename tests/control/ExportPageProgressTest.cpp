// What the person sees while a page export runs through the control: the
// progress window moves with every page, an export on the window thread lets
// the window's waiting events run between its pages (so the window repaints
// and a stop is seen before the next page), and a stop between pages ends the
// export without a file. Real exports of a five-page grouped report over a
// local CSV file; the files are read back by Python.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ControlTestSupport.h"
#include "GroupedPagesReport.h"
#include "control/ControlViewerService.h"
#include "engine/EngineLibrary.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace zeltest;
namespace fs = std::filesystem;

namespace {

constexpr int kPageCount = 5;

// Opens an export the way its own kind of reader does: every part of a
// package, the XML of an HML document, the signature of an HWP 3.0 file.
const char* const kReadExport = R"(
import sys, zipfile, xml.etree.ElementTree as ET
path, kind = sys.argv[1], sys.argv[2]
if kind == 'Hwpml':
    ET.parse(path)
elif kind == 'Hwp':
    assert open(path, 'rb').read(23) == b'HWP Document File V3.00'
else:
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None
print('ok')
)";

std::string PageCaption(int page) {
    return "Exporting  : Page " + std::to_string(page) + " / " + std::to_string(kPageCount);
}

class ExportPageProgressTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root + "/reports");
        WriteTextFile(root + "/reports/grouped.xml", GroupedDefinition(false));
        std::string rows;
        for (int row = 1; row <= 20; ++row)
            rows += "A,a" + std::to_string(row) + "," + std::to_string(row) + "\n";
        WriteTextFile(root + "/sales.csv", rows);

        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetControlLibraryServices()));
        ASSERT_TRUE(ctrl->OnCreate());
        ctrl->GetControlSettings().RunValues().progress = 1;
        Put(ctrl, "execType", Variant("TYPE0"));
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root + "/reports")));
        Put(ctrl, "jrfFileName", Variant("grouped.xml"));
        Put(ctrl, "datasource", Variant(CString::FromUtf8("SALES#\"LRfile:" + root + "/sales.csv\"")));
        Call(ctrl, "Retrieve");
        ASSERT_EQ(ctrl->getTotalPage(), kPageCount);
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }

    HeadlessProgressWindow* Progress() const {
        return dynamic_cast<HeadlessProgressWindow*>(ctrl->GetDisplay().ProgressWindow().get());
    }
    CString ProgressCaption() const {
        HeadlessProgressWindow* progress = Progress();
        return progress ? progress->GetCaption() : CString();
    }

    // Exports to `out` in `format`; `betweenPages` runs each time the window
    // thread handles its events during the export, with the caption the
    // progress window shows then.
    void Export(const std::string& format, const std::string& out,
                const std::function<void(const CString&)>& betweenPages) {
        bool exporting = true;
        std::function<void()> look;
        // Posted again from inside itself, so each pass of the window's
        // events runs it once.
        look = [&] {
            if (!exporting)
                return;
            betweenPages(ProgressCaption());
            platform::PostTask(look);
        };
        platform::PostTask(look);
        Put(ctrl, "exportFileName", Variant(CString::FromUtf8(out)));
        Call(ctrl, "ExportFile", {Variant(CString::FromUtf8(format))});
        exporting = false;
        platform::PumpPendingMessages();
    }

    LocalFilesScene scene;
    const std::string& root = scene.root;
    RecordingMessageSink& sink = scene.sink;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ExportPageProgressTest, TheProgressMovesWithEveryPageOnEitherThread) {
    std::vector<std::string> pages;
    for (int page = 1; page <= kPageCount; ++page)
        pages.push_back(PageCaption(page));
    for (const char* format : {"Docx", "Ods", "Pptx", "Odt", "Odp", "Hwpml", "Hwp"}) {
        for (const bool onWorker : {false, true}) {
            SCOPED_TRACE(std::string(format) + (onWorker ? " on a worker thread" : " on the window thread"));
            Put(ctrl, "isPluginAsync", Variant::Bool(onWorker));
            const std::string out = root + "/out-" + format + (onWorker ? "-worker" : "-window");
            const size_t before = Progress()->GetCaptionHistory().size();
            std::vector<std::string> seen;
            Export(format, out, [&](const CString& caption) {
                if (caption.Find(CString("Exporting  : Page")) == 0)
                    seen.push_back(caption.ToUtf8());
            });
            if (!onWorker) {
                // Between pages, not only after the export: the window
                // thread saw the caption of every page.
                EXPECT_EQ(seen, pages);
            }
            std::vector<std::string> shown;
            const CStringArray history = Progress()->GetCaptionHistory();
            for (size_t i = before; i < history.size(); ++i)
                if (history[i].Find(CString("Exporting  : Page")) == 0)
                    shown.push_back(history[i].ToUtf8());
            EXPECT_EQ(shown, pages);
            EXPECT_FALSE(Progress()->IsVisible());
            EXPECT_TRUE(sink.Texts().empty()) << sink.Texts().front().ToUtf8();
            bool written = false;
            for (const auto& entry : fs::directory_iterator(root))
                if (entry.path().string().rfind(out, 0) == 0) {
                    const ProcessResult r =
                        RunProgram({PythonProgram(), "-c", kReadExport, entry.path().string(), format});
                    EXPECT_EQ(r.status, 0) << r.errors;
                    written = true;
                }
            EXPECT_TRUE(written);
        }
    }
}

TEST_F(ExportPageProgressTest, AStopBetweenPagesEndsTheExportWithoutAFile) {
    // The time limit runs out while the window thread handles its events
    // after the first page: the export sees the stop before the second.
    Call(ctrl, "SetVariable", {Variant("JobTimeLimit"), Variant("1")});
    for (const char* format : {"Docx", "Ods"}) {
        SCOPED_TRACE(format);
        sink.Clear();
        const std::string out = root + "/stopped-" + format;
        std::vector<std::string> seen;
        Export(format, out, [&](const CString& caption) {
            seen.push_back(caption.ToUtf8());
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!ctrl->GetJobs().IsCancelled() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        EXPECT_EQ(seen, std::vector<std::string>{PageCaption(1)});
        const std::vector<CString> texts = sink.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].Find(CString("The export was stopped.")), -1) << texts[0].ToUtf8();
        for (const auto& entry : fs::directory_iterator(root))
            EXPECT_NE(entry.path().string().rfind(out, 0), 0u) << entry.path();
    }
}

} // namespace
