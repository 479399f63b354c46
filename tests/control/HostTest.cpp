// A host that loads the built control library with dlopen and drives the
// control only through what the library exports.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "ParameterBag.h"
#include "control/ZelViewerXApi.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "support/ScratchFolder.h"
#include "supporter/Compression.h"

using namespace std::chrono_literals;

namespace {

struct Library {
    Library() {
        // Kept mapped after dlclose: the font and picture layers keep
        // process-wide caches, which would read as leaks once unmapped.
        handle = dlopen(ZEL_CONTROL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle)
            return;
        getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
        registerServer = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<PFN_DllUnregisterServer>(dlsym(handle, "DllUnregisterServer"));
    }
    ~Library() {
        if (handle)
            dlclose(handle);
    }
    IDispatch* Create() {
        void* f = nullptr;
        if (FAILED(getClassObject(&CLSID_ZelViewerX, &IID_IClassFactory, &f)))
            return nullptr;
        auto* factory = static_cast<IClassFactory*>(f);
        void* d = nullptr;
        HRESULT hr = factory->CreateInstance(nullptr, IID_IDispatch, &d);
        factory->Release();
        return SUCCEEDED(hr) ? static_cast<IDispatch*>(d) : nullptr;
    }
    void* handle = nullptr;
    PFN_DllGetClassObject getClassObject = nullptr;
    PFN_DllCanUnloadNow canUnloadNow = nullptr;
    PFN_DllRegisterServer registerServer = nullptr;
    PFN_DllUnregisterServer unregisterServer = nullptr;
};

template <class T> T* QueryAs(IUnknown* u, const IID& iid) {
    void* p = nullptr;
    return SUCCEEDED(u->QueryInterface(iid, &p)) ? static_cast<T*>(p) : nullptr;
}

DISPID IdOf(IDispatch* d, const char* name, LCID lcid = 0) {
    CString n(name);
    DISPID id = DISPID_UNKNOWN;
    d->GetIDsOfNames(&n, 1, lcid, &id);
    return id;
}

Variant Call(IDispatch* d, const char* name, std::vector<Variant> args = {}, HRESULT* hr = nullptr) {
    DISPPARAMS p{std::move(args)};
    Variant r;
    HRESULT h = d->Invoke(IdOf(d, name), 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, p, &r, nullptr);
    if (hr)
        *hr = h;
    return r;
}

HRESULT Put(IDispatch* d, const char* name, Variant v) {
    DISPPARAMS p{{std::move(v)}};
    return d->Invoke(IdOf(d, name), 0, DISPATCH_PROPERTYPUT, p, nullptr, nullptr);
}

Variant Get(IDispatch* d, const char* name) {
    DISPPARAMS p;
    Variant r;
    d->Invoke(IdOf(d, name), 0, DISPATCH_PROPERTYGET, p, &r, nullptr);
    return r;
}

class HostTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(lib.handle, nullptr) << dlerror(); }
    platform::ApplicationScope app;
    Library lib;
};

// One line of the member table: kind, DISPID, name, type, parameters.
std::string Describe(const char* kind, const DispEntry& e) {
    std::ostringstream s;
    s << kind << " " << e.id << " " << e.name.ToUtf8() << " " << platform::DispTypeName(e.type);
    for (const auto& p : e.params)
        s << " " << platform::DispTypeName(p.type) << ":" << p.name.ToUtf8();
    return s.str();
}

TEST_F(HostTest, DispatchTableMatchesTheInterface) {
    std::ifstream in(std::string(ZEL_TEST_DATA_DIR) + "/control/dispatch_members.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            expected.push_back(line);

    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    const DispatchTable* table = nullptr;
    ASSERT_EQ(d->GetTypeInfo(0, &table), S_OK);
    auto* cp = QueryAs<IConnectionPoint>(d, IID_IConnectionPoint);
    ASSERT_NE(cp, nullptr);
    const DispatchTable* events = nullptr;
    ASSERT_EQ(cp->GetEventTable(&events), S_OK);
    IID eventIid{};
    cp->GetConnectionInterface(&eventIid);
    EXPECT_EQ(eventIid, IID_DZelViewerXEvents);

    std::vector<std::string> actual;
    for (const auto& e : table->Entries())
        actual.push_back(Describe(e.kind == DispKind::Property ? "property" : "method", e));
    for (const auto& e : events->Entries())
        actual.push_back(Describe("event", e));
    EXPECT_EQ(actual, expected);

    // Every member is found by its name in any case and by its identifier.
    for (const auto& e : table->Entries()) {
        std::string upper = e.name.ToUtf8();
        for (auto& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(IdOf(d, upper.c_str()), e.id) << upper;
    }
    // The type library spells two properties its own way and leaves one method out.
    EXPECT_EQ(table->FindById(18)->typeLibName, CString("utfData"));
    EXPECT_EQ(table->FindById(52)->typeLibName, CString("isTableMerge"));
    EXPECT_EQ(IdOf(d, "SHOWSEARCHWINDOW", 0), 158);
    EXPECT_EQ(IdOf(d, "showSearchWindow", 1033), DISPID_UNKNOWN);
    EXPECT_EQ(IdOf(d, "utfdata", 1033), 18);
    cp->Release();
    d->Release();
}

TEST_F(HostTest, InvokeErrors) {
    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    DISPPARAMS none;
    Variant r;
    unsigned argErr = 99;
    EXPECT_EQ(d->Invoke(999, 0, DISPATCH_METHOD, none, &r, &argErr), DISP_E_MEMBERNOTFOUND);
    DISPPARAMS one{{Variant("x")}};
    EXPECT_EQ(d->Invoke(IdOf(d, "Retrieve"), 0, DISPATCH_METHOD, one, &r, &argErr), DISP_E_BADPARAMCOUNT);
    DISPPARAMS badPage{{Variant("first")}};
    EXPECT_EQ(d->Invoke(IdOf(d, "setPage"), 0, DISPATCH_METHOD, badPage, &r, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
    CString bogus("bogus");
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(&bogus, 1, 0, &id), DISP_E_UNKNOWNNAME);
    d->Release();
}

TEST_F(HostTest, PropertiesAndMethodsThroughTheLibrary) {
    RecordingMessageSink sink;
    // Set on this side only: the module shares the process's platform layer.
    platform::ScopedMessageSink scopedSink(&sink);
    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(lib.canUnloadNow(), S_FALSE);

    EXPECT_EQ(Put(d, "SCALE", Variant("pagewidth")), S_OK);
    EXPECT_EQ(Get(d, "scale").Text(), CString("-9998"));
    EXPECT_EQ(Call(d, "getPageScale").I4(), -9998);
    EXPECT_EQ(Put(d, "printcopies", Variant("0")), S_OK); // text converted to I4
    EXPECT_EQ(Get(d, "printcopies").I4(), 0);
    Put(d, "jrfFileName", Variant("a.jrf"));
    EXPECT_EQ(Call(d, "getJrfFileName").Text(), CString("a.jrf"));
    Call(d, "setRowdim", {Variant("TAB")});
    EXPECT_EQ(Call(d, "getRowdim").Text(), CString(u"\t"));

    // Before activation the window-bound methods refuse with the message.
    Call(d, "lastPage");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], CString("ZelViewer의 생성이 완료되지 않았습니다."));

    auto* ole = QueryAs<IOleObject>(d, IID_IOleObject);
    ASSERT_NE(ole, nullptr);
    DWORD misc = 0;
    ole->GetMiscStatus(&misc);
    EXPECT_EQ(misc, 0x20191u);
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    sink.Clear();
    Put(d, "isLocalFile", Variant::Bool(true));
    Call(d, "Retrieve"); // inline: the module's engine reads the named report, which is not there
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0].Left(40).ToUtf8(), "[a.jrf] We cannot find the report file (");
    Call(d, "AboutBox");
    EXPECT_EQ(sink.Entries().back().caption, CString("About ZelViewerX Control"));
    ole->Close(OLECLOSE_NOSAVE);
    ole->Release();

    EXPECT_EQ(d->Release(), 0u);
    EXPECT_EQ(lib.canUnloadNow(), S_OK);
}

TEST_F(HostTest, OffersNoObjectSafety) {
    // A Linux host has no security zones to ask the control about, so the
    // control does not answer the safety interface.
    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QueryAs<IUnknown>(d, IID_IObjectSafety), nullptr);
    d->Release();
}

// A message sink that hands the job thread's message box to the test.
class JobSink : public IMessageSink {
public:
    int Show(const CString& text, const CString&, unsigned) override {
        texts.push_back(text);
        if (onShow)
            onShow();
        return IDOK;
    }
    std::vector<CString> texts;
    std::function<void()> onShow;
};

TEST_F(HostTest, ASecondCallWaitsForTheRunningJob) {
    JobSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    IDispatch* d = lib.Create();
    auto* ole = QueryAs<IOleObject>(d, IID_IOleObject);
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    Call(d, "SetVariable", {Variant("Viewer.IsRunThread"), Variant("true")});
    Put(d, "jrfFileName", Variant("a.jrf"));
    std::atomic<bool> callStarted{false};
    std::atomic<bool> putWaits{false};
    std::chrono::steady_clock::time_point jobReleased, putReturned;
    CString readDuringJob;
    // The job's message box (the engine is missing) stands for a long job:
    // meanwhile the host calls a getter (at once) and a setter (waits).
    sink.onShow = [&] {
        platform::PostTask([&] {
            callStarted = true;
            readDuringJob = Call(d, "getJrfFileName").Text();
            Put(d, "fileURL", Variant("next"));
            putReturned = std::chrono::steady_clock::now();
        });
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!callStarted.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        // The setter's wait handles the window's messages: a task posted now
        // runs inside it, and then the job ends. A setter that did not wait
        // would see the task only after it returned.
        platform::PostTask([&] { putWaits = true; });
        while (!putWaits.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        jobReleased = std::chrono::steady_clock::now();
    };
    Call(d, "Retrieve");
    EXPECT_TRUE(callStarted.load());
    EXPECT_EQ(readDuringJob, CString("a.jrf"));
    EXPECT_GE(putReturned, jobReleased);
    EXPECT_EQ(Call(d, "getFileURL").Text(), CString("next"));
    ASSERT_EQ(sink.texts.size(), 1u);
    ole->Close(OLECLOSE_NOSAVE);
    ole->Release();
    d->Release();
    EXPECT_EQ(lib.canUnloadNow(), S_OK);
}

TEST_F(HostTest, DestroyingTheControlDuringAJobNeitherHangsNorLeaks) {
    JobSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    IDispatch* d = lib.Create();
    auto* ole = QueryAs<IOleObject>(d, IID_IOleObject);
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    Call(d, "SetVariable", {Variant("isPluginAsync"), Variant("TRUE")});
    Put(d, "jrfFileName", Variant("a.jrf"));
    std::atomic<bool> destroying{false};
    sink.onShow = [&] {
        // The host tears the control down while this job still runs.
        platform::PostTask([&] {
            destroying = true;
            ole->Close(OLECLOSE_NOSAVE);
            ole->Release();
            d->Release();
        });
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!destroying.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
    };
    auto start = std::chrono::steady_clock::now();
    Call(d, "Retrieve"); // the control lives until this call returns
    EXPECT_TRUE(destroying.load());
    // Nothing here waits on a clock; the bound only names a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_EQ(lib.canUnloadNow(), S_OK);
}

using Bag = zeltest::ParameterBag;

TEST_F(HostTest, EveryParameterKindThroughTheHostsBag) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    auto* persist = QueryAs<IPersistPropertyBag>(d, IID_IPersistPropertyBag);
    ASSERT_NE(persist, nullptr);
    Bag in;
    auto text = [&](const char* key, const CString& value) { in.values[key] = Variant(value); };
    text("ReportTitle", CString("Sales"));  // text
    text("toolbar", CString("false"));      // boolean
    text("IsUnicode", CString("true"));     // boolean
    text("printcopies", CString("3"));      // integer
    text("MultiCount", CString("4"));       // integer
    text("exportDS", CString("1.5"));       // double
    text("sheetName", CString("Data"));     // setting without a property
    text("debug", CString("true"));         // flag setting
    text("PrintDelayTime", CString("250")); // integer setting
    text("IsEncrypt", CString("true"));     // compressed locations
    text("fileURL", DeflateToEscapedText(CString("http://other/")));
    text("PDF.Password", CString("s3cret")); // kept in memory only
    ASSERT_EQ(persist->Load(&in), S_OK);

    EXPECT_EQ(Get(d, "ReportTitle").Text(), CString("Sales"));
    EXPECT_FALSE(Get(d, "toolbar").Bool());
    EXPECT_TRUE(Get(d, "IsUnicode").Bool());
    EXPECT_EQ(Get(d, "printcopies").I4(), 3);
    EXPECT_EQ(Get(d, "MultiCount").I4(), 4);
    EXPECT_EQ(Get(d, "exportDS").R8(), 1.5);
    EXPECT_EQ(Call(d, "getFileURL").Text(), CString("http://other/"));
    auto var = [&](const char* key) { return Call(d, "GetVariable", {Variant(key)}).Text(); };
    EXPECT_EQ(var("sheetName"), CString("Data"));
    EXPECT_EQ(var("debug"), CString("true"));
    EXPECT_EQ(var("PrintDelayTime"), CString("250"));
    // Absent keys take their defaults.
    EXPECT_EQ(var("scaleUnit"), CString("20"));
    EXPECT_EQ(Get(d, "scale").Text(), CString("120"));
    // With "debug" the exchange shows the report file it ends with.
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_NE(sink.Texts()[0].Find(CString("[jrfFileName]")), -1);

    Bag out;
    ASSERT_EQ(persist->Save(&out, TRUE, TRUE), S_OK);
    EXPECT_EQ(out.values.count("ReportTitle"), 1u);
    EXPECT_EQ(out.values.count("PDF.Password"), 0u);
    for (const auto& [key, value] : out.values)
        EXPECT_NE(value.Text(), CString("s3cret")) << key;
    persist->Release();
    EXPECT_EQ(d->Release(), 0u);
}

TEST_F(HostTest, EverySettingKeyThroughSetAndGetVariable) {
    std::ifstream in(std::string(ZEL_TEST_DATA_DIR) + "/control/settings_keys.txt");
    ASSERT_TRUE(in);
    struct Key {
        std::string name, kind, get;
    };
    std::vector<Key> keys;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Key k;
        fields >> k.name >> k.kind >> k.get;
        keys.push_back(k);
    }
    ASSERT_EQ(keys.size(), 215u);

    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    const std::map<std::string, std::string> special = {
        {"LanguageFontName", "ko=Dotum"},
        {"AddLanguageFontName", "ko=Dotum"},
        {"AddLanguageUnicodeRange", "ko=AC00,D7A3"},
        {"Language", "KR"},
    };
    for (const auto& k : keys) {
        std::string value = k.kind == "flag"     ? "true"
                            : k.kind == "int"    ? "7"
                            : k.kind == "number" ? "1.5"
                            : k.kind == "rgb."   ? "1.2.3"
                            : k.kind == "rgb,"   ? "1,2,3"
                                                 : "v-" + k.name;
        if (auto it = special.find(k.name); it != special.end())
            value = it->second;
        // Keys are matched without regard to case.
        std::string upper = k.name;
        for (auto& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        HRESULT hr = E_FAIL;
        if (k.get != "only")
            Call(d, "SetVariable", {Variant(upper.c_str()), Variant(CString::FromUtf8(value))}, &hr);
        else
            hr = S_OK;
        EXPECT_EQ(hr, S_OK) << k.name;
        CString got = Call(d, "GetVariable", {Variant(k.name.c_str())}).Text();
        if (k.get == "no") {
            EXPECT_EQ(got, CString("NULL")) << k.name;
        } else if (k.get == "only") {
            EXPECT_NE(got, CString("NULL")) << k.name;
        } else {
            std::string expected = k.kind == "int" ? "7" : value;
            EXPECT_EQ(got.ToUtf8(), expected) << k.name;
        }
    }
    EXPECT_EQ(Call(d, "GetVariable", {Variant("no.such.key")}).Text(), CString("NULL"));
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(d->Release(), 0u);
}

// A host drives a whole retrieve through the library: a local definition
// with local data files, laid out into the report's pages.
TEST_F(HostTest, ARetrieveThroughTheLibraryLaysTheReportOut) {
    zeltest::ScratchFolder scratch;
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    zeltest::ScopedEnv config("XDG_CONFIG_HOME", root + "/cfg");
    std::filesystem::create_directories(root + "/cfg/ZelViewer");
    zeltest::WriteTextFile(root + "/cfg/ZelViewer/allowed-folders.conf", root + "\n");
    ::chmod((root + "/cfg/ZelViewer/allowed-folders.conf").c_str(), 0600);
    std::string definition =
        zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/control/retrieve_orders.xml");
    definition.replace(
        definition.find("<!--DATASOURCE-->"), 17,
        R"(<UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>)");
    zeltest::WriteTextFile(root + "/orders.xml", definition);
    for (const char* name : {"orders.csv", "order_lines.csv"}) {
        const std::string csv = zeltest::ReadTextFile(std::string(ZEL_TEST_DATA_DIR) + "/layout/" + name);
        zeltest::WriteTextFile(root + "/" + name, csv.substr(csv.find('\n') + 1));
    }

    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink(&sink);
    IDispatch* d = lib.Create();
    ASSERT_NE(d, nullptr);
    auto* ole = QueryAs<IOleObject>(d, IID_IOleObject);
    ASSERT_NE(ole, nullptr);
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    Put(d, "execType", Variant("TYPE0"));
    Put(d, "isLocalFile", Variant::Bool(true));
    Put(d, "isLocalData", Variant::Bool(true));
    Put(d, "jrfFileDir", Variant(CString::FromUtf8(root)));
    Put(d, "jrfFileName", Variant("orders.xml"));
    Put(d, "datasource",
        Variant(CString::FromUtf8("ORDERS#\"LRfile:" + root + "/orders.csv\"#LINES#\"LRfile:" + root +
                                  "/order_lines.csv\"")));
    Call(d, "SetVariable", {Variant("Viewer.IsRunThread"), Variant("true")});
    Call(d, "Retrieve");
    EXPECT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
    EXPECT_EQ(Call(d, "getTotalPage").I4(), 7);
    ole->Close(OLECLOSE_NOSAVE);
    ole->Release();
    EXPECT_EQ(d->Release(), 0u);
}

class RegistrationTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("zelreg-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved = old ? old : "";
        hadOld = old != nullptr;
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld)
            ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string saved;
    bool hadOld = false;
};

TEST_F(RegistrationTest, RegisterWritesTheEntriesAndUnregisterRemovesThem) {
    ASSERT_EQ(lib.registerServer(), S_OK);
    auto root = dir / "ZelViewer";
    auto classFile = root / "classes" / "{90BC401C-CCA2-4634-BCEF-7FEACF4416D8}.conf";
    ASSERT_TRUE(std::filesystem::exists(classFile));
    std::ifstream in(classFile);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("progid=ZELVIEWERX4.ZelViewerX4Ctrl.1"), std::string::npos);
    EXPECT_NE(text.find("threading=apartment"), std::string::npos);
    EXPECT_NE(text.find("miscstatus=0x20191"), std::string::npos);
    EXPECT_NE(text.find("typelib={C57F362E-DB04-4DD8-B210-469ACF55151C}"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(root / "progids" / "ZELVIEWERX4.ZelViewerX4Ctrl.1"));
    EXPECT_TRUE(std::filesystem::exists(root / "classes" / "{A33F091B-23A1-434A-A535-86B85CD760D9}.conf"));
    EXPECT_TRUE(std::filesystem::exists(root / "classes" / "{160D700C-834D-41EC-A3FD-427E3FB5FC37}.conf"));
    EXPECT_TRUE(std::filesystem::exists(root / "typelib" / "{C57F362E-DB04-4DD8-B210-469ACF55151C}.typelib"));

    ASSERT_EQ(lib.unregisterServer(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(classFile));
    EXPECT_FALSE(std::filesystem::exists(root / "progids" / "ZELVIEWERX4.ZelViewerX4Ctrl.1"));
    EXPECT_FALSE(
        std::filesystem::exists(root / "typelib" / "{C57F362E-DB04-4DD8-B210-469ACF55151C}.typelib"));
}

TEST_F(RegistrationTest, AnUnwritableTypeLibraryWritesNoClassEntry) {
    // A plain file where the type library's folder should be.
    std::filesystem::create_directories(dir / "ZelViewer");
    std::ofstream(dir / "ZelViewer" / "typelib") << "in the way";
    EXPECT_EQ(lib.registerServer(), SELFREG_E_TYPELIB);
    EXPECT_FALSE(std::filesystem::exists(dir / "ZelViewer" / "classes"));

    // The type library is written but the class folder cannot be.
    std::filesystem::remove(dir / "ZelViewer" / "typelib");
    std::ofstream(dir / "ZelViewer" / "classes") << "in the way";
    EXPECT_EQ(lib.registerServer(), SELFREG_E_CLASS);
}

} // namespace
