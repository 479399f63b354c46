// The host's script called by name, and HTML pictures through the elevated
// helper: what reaches the host, and that no failure ends anything.

#include <gtest/gtest.h>

#include <filesystem>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"
#include "support/FakeDispatch.h"
#include "support/ScratchFolder.h"
#include "supporter/AutoWrap.h"
#include "supporter/Compression.h"
#include "supporter/TempFileManager.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

class ControlHostScriptTest : public testing::Test {
protected:
    void SetUp() override { ctrl = new CZelViewerXCtrl(zeltest::WithDoubles()); }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }
    // The way a host hands over its script.
    void HandOver(IHostScript* s) {
        void* p = nullptr;
        ASSERT_EQ(ctrl->QueryInterface(IID_IHostScriptSite, &p), S_OK);
        auto* site = static_cast<IHostScriptSite*>(p);
        EXPECT_EQ(site->SetHostScript(s), S_OK);
        site->Release();
    }
    // Scratch files are looked for in a temp folder of this test's own:
    // other tests running at the same time make files of the same names.
    zeltest::ScratchFolder tempRoot;
    zeltest::ScopedEnv tempDir{"TMPDIR", tempRoot.Path()};
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    RecordingHostScript script;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlHostScriptTest, CallTextsOfItemScriptsReachTheHostAsWritten) {
    HandOver(&script);
    script.answers[CString("fnView")] = Variant("shown");
    struct Case {
        const char* text;
        const char* name; // nullptr: nothing reaches the host
        std::vector<CString> args;
    } cases[] = {
        {"fnView( 'a' , \"b c\" ,d )", "fnView", {CString("a"), CString("b c"), CString("d")}},
        {"fnView('x,y')", "fnView", {CString("x"), CString("y")}}, // commas split, quoted or not
        {"fnView()", "fnView", {}},
        {"fnView('', ' ')", "fnView", {CString(), CString()}},
        {" parent.fnOpen ('q=1');", "parent.fnOpen", {CString("q=1")}},
        {"$_f1(1)", "$_f1", {CString("1")}},
        {"noParentheses", nullptr, {}}, // an empty name fails quietly
        {"(1)", nullptr, {}},
        {"alert(1);evil(2)", "alert", {CString("1);evil(2")}},
        {"bad name(1)", nullptr, {}},
        {"1st(1)", nullptr, {}},
        {"a..b(1)", nullptr, {}},
        {"end.(1)", nullptr, {}},
        {"x-y(1)", nullptr, {}},
        {"f\xc3\xa9(1)", nullptr, {}},
    };
    for (const Case& c : cases) {
        script.calls.clear();
        ctrl->CallHostScript(CString::FromUtf8(c.text));
        if (c.name == nullptr) {
            EXPECT_TRUE(script.calls.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(script.calls.size(), 1u) << c.text;
        EXPECT_EQ(script.calls[0].name, CString(c.name)) << c.text;
        EXPECT_EQ(script.calls[0].args, c.args) << c.text;
    }
    // A name longer than any script's is refused too.
    script.calls.clear();
    ctrl->CallHostScript(CString(std::u16string(129, u'f')) + CString("()"));
    EXPECT_TRUE(script.calls.empty());
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(ControlHostScriptTest, OnlyTextResultsComeBackAndFailuresPassQuietly) {
    EXPECT_EQ(ctrl->CallHostFunction(CString("getArg")), CString()); // no script yet
    HandOver(&script);
    EXPECT_EQ(script.refs, 2u);
    script.answers[CString("text")] = Variant("value");
    script.answers[CString("number")] = Variant(int32_t{42});
    script.answers[CString("nothing")] = Variant();
    EXPECT_EQ(ctrl->CallHostFunction(CString("text")), CString("value"));
    EXPECT_EQ(ctrl->CallHostFunction(CString("number")), CString());
    EXPECT_EQ(ctrl->CallHostFunction(CString("nothing")), CString());
    EXPECT_EQ(ctrl->CallHostFunction(CString("unknown")), CString());
    EXPECT_EQ(ctrl->CallHostFunctionWithArgs(CString("throws"), CString("1")), CString());
    EXPECT_EQ(ctrl->CallHostFunctionWithArgs(CString("text"), CString("'a'")), CString("value"));
    ctrl->CallHostPrintFunc();
    ctrl->CallHostFinishLoad();
    ASSERT_GE(script.calls.size(), 2u);
    EXPECT_EQ(script.calls[script.calls.size() - 2].name, CString("zelPrintFunc"));
    EXPECT_EQ(script.calls.back().name, CString("finishLoad"));
    EXPECT_TRUE(script.calls.back().args.empty());
    EXPECT_TRUE(sink.Texts().empty());

    // The host takes its script back; calls then reach nothing.
    HandOver(nullptr);
    EXPECT_EQ(script.refs, 1u);
    script.calls.clear();
    ctrl->CallHostScript(CString("text(1)"));
    EXPECT_TRUE(script.calls.empty());
    HandOver(&script);
    ctrl->Release(); // the control lets it go with itself
    ctrl = nullptr;
    EXPECT_EQ(script.refs, 1u);
}

TEST_F(ControlHostScriptTest, TheArgumentTextIsDecodedAsTheSettingsSay) {
    HandOver(&script);
    const CString text("#name#값#n#1");
    script.answers[CString("getArg")] = Variant(text);
    EXPECT_EQ(ctrl->GetHostArgument(), text);
    script.answers[CString("getArg")] = Variant(DeflateToEscapedText(text));
    ctrl->GetControlSettings().RunValues().IsEncrypt = 1;
    EXPECT_EQ(ctrl->GetHostArgument(), text);
    std::string hex;
    for (unsigned char c : DeflateToBase64(text).ToUtf8())
        hex += FormatString(CString("%02X"), static_cast<int>(c)).ToUtf8();
    script.answers[CString("getArg")] = Variant(CString::FromUtf8(hex));
    Call(ctrl, "SetVariable", {Variant("IsEncrypt64"), Variant("true")}); // turns IsEncrypt off
    EXPECT_EQ(ctrl->GetHostArgument(), text);
    EXPECT_EQ(script.Names(), std::vector<CString>(3, CString("getArg")));
}

// ---- HTML pictures ----

class PngHelper : public IElevatedHelperService {
public:
    bool IsAvailable() const override { return true; }
    bool HtmlToImage4(const CString& source, const CString& destination, int width, int height,
                      CString& error) override {
        sources.push_back(source.ToUtf8());
        pages.push_back(ReadTextFile(source.ToUtf8()));
        destinations.push_back(destination.ToUtf8());
        sizes.emplace_back(width, height);
        if (!succeed) {
            error = CString("The helper could not render the page.");
            return false;
        }
        if (write)
            WriteTextFile(destination.ToUtf8(), "\x89PNG");
        return true;
    }
    bool succeed = true, write = true;
    std::vector<std::string> sources, pages, destinations;
    std::vector<std::pair<int, int>> sizes;
};

// The HTML scratch files the fallback temp folder holds now.
std::vector<std::string> HtmlScratchFiles() {
    const CString probe = MakeSystemTempFilePath(CString("__$$probe$$__"), CString("tmp"));
    const fs::path folder = fs::path(probe.ToUtf8()).parent_path();
    fs::remove(probe.ToUtf8());
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("__$$html$$__", 0) == 0)
            files.push_back(entry.path().string());
    return files;
}

TEST_F(ControlHostScriptTest, WithoutTheHelperEveryRenderingShowsErr01AndLeavesNoFile) {
    const std::vector<std::string> before = HtmlScratchFiles();
    EXPECT_EQ(ctrl->RenderHtmlToPng(CString("<b>x</b>"), 10, 20), CString());
    EXPECT_EQ(ctrl->RenderHtmlToPng(CString("<b>y</b>"), 10, 20), CString());
    const std::vector<RecordingMessageSink::Entry> shown = sink.Entries();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, CString("ZelViewer not install correct. Please reinstall. (Err 01)"));
    EXPECT_EQ(shown[1].caption, CString("Error"));
    EXPECT_EQ(HtmlScratchFiles(), before);
}

TEST_F(ControlHostScriptTest, TheHelperRendersTheUtf16PageIntoThePngBesideIt) {
    PngHelper helper;
    EngineServices s;
    s.helper = &helper;
    ctrl->Release();
    ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(s));
    const std::vector<std::string> before = HtmlScratchFiles();
    const CString png = ctrl->RenderHtmlToPng(CString(u"<p>한</p>"), 300, 40);
    ASSERT_EQ(helper.sources.size(), 1u);
    const std::string html = helper.sources[0];
    EXPECT_EQ(fs::path(html).extension(), ".html");
    EXPECT_EQ(helper.destinations[0], html.substr(0, html.size() - 5) + ".png");
    EXPECT_EQ(png.ToUtf8(), helper.destinations[0]);
    EXPECT_EQ(helper.sizes[0], (std::pair<int, int>{300, 40}));
    EXPECT_EQ(helper.pages[0], std::string("\xFF\xFE<\0p\0>\0\x5C\xD5<\0/\0p\0>\0", 18));
    EXPECT_TRUE(fs::exists(png.ToUtf8())); // the caller's now
    EXPECT_FALSE(fs::exists(html));
    fs::remove(png.ToUtf8());

    // A helper that fails, or writes no picture, gives none; nothing is left.
    helper.write = false;
    EXPECT_EQ(ctrl->RenderHtmlToPng(CString("<p/>"), 1, 1), CString());
    helper.succeed = false;
    EXPECT_EQ(ctrl->RenderHtmlToPng(CString("<p/>"), 1, 1), CString());
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString("The helper could not render the page.")});
    for (const std::string& d : helper.destinations)
        EXPECT_FALSE(fs::exists(d));
    EXPECT_EQ(HtmlScratchFiles(), before);
}

// ---- late-bound calls ----

class AutoWrapTest : public ::testing::Test {
protected:
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
};

TEST_F(AutoWrapTest, CallsByNameWithTheArgumentsInOrder) {
    FakeDispatch object;
    object.onInvoke = [](DISPID, DISPFLAGS, const std::vector<Variant>&, Variant* result) {
        if (result)
            *result = Variant("done");
    };
    Variant result;
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, &result, &object, CString("Render"),
                       {Variant("a.html"), Variant(int32_t{640})}),
              S_OK);
    EXPECT_EQ(result.Text(), CString("done"));
    EXPECT_EQ(AutoWrap(DISPATCH_PROPERTYPUT, nullptr, &object, CString("Zoom"), {Variant(int32_t{2})}), S_OK);
    ASSERT_EQ(object.args.size(), 2u);
    EXPECT_EQ(object.NameOf(object.events[0]), "Render");
    EXPECT_EQ(object.args[0][0].Text(), CString("a.html"));
    EXPECT_EQ(object.args[0][1].I4(), 640);
    EXPECT_EQ(object.kinds, (std::vector<DISPFLAGS>{DISPATCH_METHOD, DISPATCH_PROPERTYPUT}));
    EXPECT_EQ(object.args[1].size(), 1u); // the put value, alone
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(AutoWrapTest, AMissingObjectOrMethodIsAStatusNotAnExit) {
    // Each failure comes back to the caller with its message, which it
    // shows or not, and the caller goes on (the test would end here if the
    // process did).
    AutoWrapMessage messages[3];
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, nullptr, nullptr, CString("HtmlToImage4"), {}, &messages[0]),
              E_POINTER);
    FakeDispatch object;
    object.unknownNames = {"GetDnsQueryIp"};
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, nullptr, &object, CString("GetDnsQueryIp"), {}, &messages[1]),
              DISP_E_UNKNOWNNAME);
    EXPECT_TRUE(object.events.empty());
    FakeDispatch failing(FakeDispatch::Answer::Fail);
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, nullptr, &failing, CString("FileMove"), {}, &messages[2]), E_FAIL);
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, nullptr, nullptr, CString("Quiet"), {}), E_POINTER);

    EXPECT_TRUE(sink.Entries().empty());
    EXPECT_EQ(messages[0].text, CString("ZelViewer not install correct. Please reinstall. (Err 03)"));
    EXPECT_EQ(messages[0].caption, CString("Error"));
    EXPECT_EQ(messages[1].text, CString("ZelViewer not install correct. Please reinstall. (Err 04)"));
    EXPECT_EQ(messages[1].caption, CString("Error"));
    EXPECT_EQ(messages[2].text, CString("IDispatch::Invoke(\"FileMove\"=00000000) failed w/err 0x80004005"));
    EXPECT_EQ(messages[2].caption, CString("AutoWrap()"));
}

TEST_F(AutoWrapTest, TheHostLookUpKeepsTheHostWhenTheHelperCannotAnswer) {
    struct Scope {
        explicit Scope(IDnsQueryHelper* h) { SetDnsQueryHelper(h); }
        ~Scope() { SetDnsQueryHelper(nullptr); }
    };
    FakeDispatch lacking;
    lacking.unknownNames = {"GetDnsQueryIp"};
    {
        DispatchDnsQueryHelper helper(&lacking, CString("token-of-this-run"));
        Scope scope(&helper);
        EXPECT_EQ(ResolveHostViaHelper(CString("report.example")), CString("report.example"));
    }
    {
        DispatchDnsQueryHelper helper(nullptr, CString("token-of-this-run"));
        Scope scope(&helper);
        EXPECT_EQ(ResolveHostViaHelper(CString("report.example")), CString("report.example"));
    }
    FakeDispatch number; // a result that is no text is no address
    number.onInvoke = [](DISPID, DISPFLAGS, const std::vector<Variant>&, Variant* r) {
        *r = Variant(int32_t{1});
    };
    {
        DispatchDnsQueryHelper helper(&number, CString("token-of-this-run"));
        Scope scope(&helper);
        EXPECT_EQ(ResolveHostViaHelper(CString("report.example")), CString("report.example"));
    }
    FakeDispatch answering;
    answering.onInvoke = [](DISPID, DISPFLAGS, const std::vector<Variant>&, Variant* r) {
        *r = Variant("10.0.0.7");
    };
    {
        DispatchDnsQueryHelper helper(&answering, CString("token-of-this-run"));
        Scope scope(&helper);
        EXPECT_EQ(ResolveHostViaHelper(CString("report.example")), CString("10.0.0.7"));
    }
    ASSERT_EQ(answering.args.size(), 1u);
    EXPECT_EQ(answering.args[0][0].Text(), CString("token-of-this-run"));
    EXPECT_EQ(answering.args[0][1].Text(), CString("report.example"));
    EXPECT_EQ(answering.refs, 1u); // the helper's reference went with it
}

} // namespace
