#include <gtest/gtest.h>

#include <thread>

#include "platform/Notifier.h"

TEST(Notifier, RecordsMessagesFromAnyThreadAndAnswersTheDefaultButton) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    EXPECT_EQ(AfxMessageBox(CString(u"one")), IDOK);
    int answer = 0;
    std::thread worker([&] { answer = AfxMessageBox(CString(u"two"), MB_YESNO | MB_DEFBUTTON2); });
    worker.join();
    EXPECT_EQ(answer, IDNO);
    sink.SetAnswer(IDYES);
    EXPECT_EQ(AfxMessageBox(CString(u"three"), MB_YESNO), IDYES);
    auto texts = sink.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], CString(u"two"));
}
