// The host's way to the control library: found without a path from the
// build, and sharing one platform layer with the host that loaded it.

#include <gtest/gtest.h>

#include "host/ControlLibrary.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"

namespace {

HRESULT CallMethod(IDispatch* control, const char* name) {
    CString member(name);
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(control->GetIDsOfNames(&member, 1, 0, &id)))
        return DISP_E_UNKNOWNNAME;
    DISPPARAMS none;
    Variant result;
    return control->Invoke(id, 0, DISPATCH_METHOD, none, &result, nullptr);
}

TEST(ControlLibraryTest, TheLoadedControlReportsThroughTheSinkTheHostSetItself) {
    platform::ApplicationScope app;
    ControlLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << library.GetError();

    // Set on the host's side alone, with no call into the library: a second
    // copy of the platform layer inside the module would keep its own sink
    // and write the message to standard error instead.
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    IDispatch* control = library.CreateControl();
    ASSERT_NE(control, nullptr);
    // A control not yet activated refuses a page move with its message box.
    EXPECT_EQ(CallMethod(control, "lastPage"), S_OK);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], CString("ZelViewer의 생성이 완료되지 않았습니다."));
    EXPECT_EQ(platform::GetMessageSink(), &sink);
    control->Release();
}

TEST(ControlLibraryTest, AMissingLibrarySaysWhy) {
    ControlLibrary library("/nonexistent/libZelViewerX.so");
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(library.GetError().find("/nonexistent/libZelViewerX.so"), std::string::npos)
        << library.GetError();
    EXPECT_EQ(library.CreateControl(), nullptr);
}

} // namespace
