// The host's way to the control library: found without a path from the
// build, and sharing one platform layer and one supporter library with the
// host that loaded it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/ControlLibrary.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "supporter/Compression.h"
#include "supporter/TempFileManager.h"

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

// What the loaded control binds the host's function `hostsOwn` to: its symbol
// looked up from the control's handle, through the libraries the control
// itself depends on.
void* ControlsOwn(void* control, const void* hostsOwn) {
    Dl_info info{};
    if (dladdr(hostsOwn, &info) == 0 || info.dli_sname == nullptr)
        return nullptr;
    return dlsym(control, info.dli_sname);
}

TEST(ControlLibraryTest, TheLoadedControlSharesTheHostsTempFileManagerAndLimits) {
    ControlLibrary library;
    ASSERT_TRUE(library.IsLoaded()) << library.GetError();
    void* control = dlopen("libZelViewerX.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(control, nullptr) << dlerror();

    // A copy linked into the control would be local to it, and its temp
    // names would count on their own, its old-file sweep run a second time.
    using Counter = tempfile_detail::TempNameCounter& (*)();
    Counter hostsCounter = &tempfile_detail::NameCounter;
    auto controlsCounter =
        reinterpret_cast<Counter>(ControlsOwn(control, reinterpret_cast<void*>(hostsCounter)));
    ASSERT_EQ(controlsCounter, hostsCounter);
    const int32_t next = controlsCounter().Next();
    EXPECT_EQ(tempfile_detail::NameCounter().Last(), next);

    // The limit a host sets on unpacking is the one the control's loaders read.
    using Getter = uint64_t (*)();
    Getter hostsGetter = &GetInflateLimit;
    auto controlsGetter =
        reinterpret_cast<Getter>(ControlsOwn(control, reinterpret_cast<void*>(hostsGetter)));
    ASSERT_EQ(controlsGetter, hostsGetter);
    SetInflateLimit(12345);
    EXPECT_EQ(controlsGetter(), 12345u);
    SetInflateLimit(kDefaultInflateLimit);
    dlclose(control);
}

TEST(ControlLibraryTest, AMissingLibrarySaysWhy) {
    ControlLibrary library("/nonexistent/libZelViewerX.so");
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(library.GetError().find("/nonexistent/libZelViewerX.so"), std::string::npos)
        << library.GetError();
    EXPECT_EQ(library.CreateControl(), nullptr);
}

} // namespace
