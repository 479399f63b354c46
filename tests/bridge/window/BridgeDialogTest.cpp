// The bridge's dialog on the offscreen platform: title, minimised state and
// buttons read back through Qt, the host's result codes reaching it on its
// endpoint, OK and Cancel ending it, and Enter not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "bridge/BridgeDialog.h"
#include "host/HostProtocol.h"
#include "host/ZelViewerDlg.h"
#include "support/EventPump.h"
#include "support/ScratchFolder.h"
#include "support/WidgetApplication.h"

using namespace std::chrono_literals;

namespace {

const auto* const kApp =
    ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("test_bridge_window"));

QPushButton* Button(QDialog& dialog, const char* text) {
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

class BridgeDialogTest : public ::testing::Test {
protected:
    BridgeDialogTest() { ::setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1); }
    zeltest::ScratchFolder m_runtime;
};

} // namespace

TEST_F(BridgeDialogTest, ShowsMinimisedWithTitleAndTakesTheHostsResults) {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, CString>> received;
    CZelViewerWSDlg dialog([&](uint64_t code, const std::vector<uint8_t>& bytes, int) -> intptr_t {
        std::lock_guard<std::mutex> lock(mutex);
        received.emplace_back(code, ReadWideText(bytes));
        return 0;
    });
    ASSERT_TRUE(dialog.IsListening()) << dialog.GetError().ToUtf8();
    dialog.OnInitDialog();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "ZelViewerWS");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isMinimized());
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // Minimised, it paints its icon: the centre of a grab is not the background.
    const QImage picture = dialog.grab().toImage();
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2),
              dialog.palette().color(QPalette::Window));
    ASSERT_NE(Button(dialog, "확인"), nullptr);
    ASSERT_NE(Button(dialog, "취소"), nullptr);
    // Neither button takes Enter: a stray one must not end the bridge.
    EXPECT_FALSE(Button(dialog, "확인")->isDefault());
    EXPECT_FALSE(Button(dialog, "확인")->autoDefault());
    EXPECT_FALSE(Button(dialog, "취소")->autoDefault());

    // The host finds the dialog by its title and sends it its results, as it does from its own process.
    EXPECT_TRUE(platform::FindCopyDataWindow(CString("ZelViewerWS")));
    const std::pair<uint64_t, const char*> results[] = {
        {101, "/tmp/out.pdf"}, {102, "0"}, {999, "RetrieveEnd"}};
    std::atomic<int> sent{0};
    std::thread host([&] {
        for (const auto& [code, text] : results)
            if (platform::SendCopyData(CString("ZelViewerWS"), CString(kZelViewerHostTitle),
                                       platform::WM_COPYDATA, code, MakeWidePayload(CString(text)), nullptr,
                                       5000))
                ++sent;
        sent += 100;
    });
    EXPECT_TRUE(zeltest::PumpEventsUntil([&] { return sent.load() >= 100; }));
    host.join();
    EXPECT_EQ(sent.load(), 103);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(received.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].first, results[i].first);
        EXPECT_EQ(received[i].second.ToUtf8(), results[i].second);
    }
}

TEST_F(BridgeDialogTest, OkAndCancelEndTheDialogAndEnterDoesNot) {
    for (const auto& [button, result] :
         {std::pair{"확인", int(QDialog::Accepted)}, {"취소", int(QDialog::Rejected)}}) {
        SCOPED_TRACE(button);
        CZelViewerWSDlg dialog([](uint64_t, const std::vector<uint8_t>&, int) -> intptr_t { return 0; });
        dialog.OnInitDialog();
        int finished = -1;
        QObject::connect(&dialog, &QDialog::finished, [&](int r) { finished = r; });
        dialog.showNormal();
        QApplication::processEvents();
        // Enter, on the dialog or on the button that has the focus, leaves it open.
        Button(dialog, button)->setFocus();
        for (QWidget* target :
             {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(Button(dialog, button))})
            for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(target, &release);
            }
        QApplication::processEvents();
        EXPECT_EQ(finished, -1);
        EXPECT_TRUE(dialog.isVisible());
        Button(dialog, button)->click();
        EXPECT_EQ(finished, result);
        EXPECT_FALSE(dialog.isVisible());
    }
}
