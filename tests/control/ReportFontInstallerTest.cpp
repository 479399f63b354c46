// Report fonts fetched from a real https server on the loopback interface
// into a private user folder, and then found by the font layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ControlTestSupport.h"
#include "ParameterBag.h"
#include "control/ReportFontInstaller.h"
#include "platform/FontEngine.h"
#include "platform/HttpClient.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"

using namespace zeltest;

namespace {

const CString kInstalledText(
    "새로운 글꼴이 설치되었습니다.\n정상적으로 보이지 않으면 시스템 재시작 후 다시 실행하시기 바랍니다.");
const CString kDownloadFailedText("Error : download files from a server.\nWindows Vista 이상인 경우 "
                                  "Browser를 관리자권한으로 실행해 주세요.");
const CString kAddFailedText(
    "글꼴을 설치하는데 실패하였습니다.\nWindows Vista 이상인 경우 Browser를 관리자권한으로 실행해 주세요.");
const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A copy of Liberation Sans whose family is renamed (to another name of the
// same length, so the name table's offsets stay right): a face no installed
// font carries, so finding it proves the fetched file is the one in use.
std::string MakeRenamedFont(const std::string& path, const std::string& family15) {
    std::string bytes = ReadFileBytes(kLiberationSans);
    const std::string from = "Liberation Sans";
    auto utf16be = [](const std::string& s) {
        std::string out;
        for (char c : s)
            out += std::string{'\0', c};
        return out;
    };
    for (const auto& [a, b] : {std::pair{from, family15}, std::pair{utf16be(from), utf16be(family15)}})
        for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + b.size()))
            bytes.replace(at, a.size(), b);
    WriteTextFile(path, bytes);
    return bytes;
}

int FaceTextWidth(const std::u16string& face, const std::u16string& text) {
    LOGFONTW lf{};
    lf.lfHeight = -40;
    lf.lfWeight = FW_NORMAL;
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    auto font = platform::CreateFontInstance(lf);
    return static_cast<int>(font->TextWidth(text.data(), static_cast<int>(text.size())));
}

class ReportFontInstallerTest : public testing::Test {
protected:
    // One set of certificates serves every test: making keys takes a while.
    static void SetUpTestSuite() {
        certDir = new ScratchFolder();
        std::string error;
        if (!MakeTestCertificates(certDir->Path(), {}, certs, error))
            certError = error.empty() ? "no certificates" : error;
    }
    static void TearDownTestSuite() {
        delete certDir;
        certDir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(certError.empty()) << certError;
        ReportServerFixture::Options o;
        o.certFile = certs.serverCert;
        o.keyFile = certs.serverKey;
        ASSERT_TRUE(server.Start(o)) << server.LastError();
        platform::SetHttpCaBundle(certs.caCert);
        fontsFolder = dir / "data/ZelViewer/fonts";
    }
    void TearDown() override { platform::SetHttpCaBundle(""); }

    // Serves the file's bytes at /fonts/<name>.
    void Serve(const std::string& name, const std::string& file, const std::string& extra = "") {
        ASSERT_TRUE(
            server.Script("/fonts/" + name, R"({"body": {"file": )" + JsonQuote(file) + "}" + extra + "}"));
    }
    std::vector<std::string> Targets() {
        std::vector<std::string> out;
        for (const auto& r : server.Requests())
            out.push_back(r.target);
        return out;
    }
    std::vector<CString> Messages() const { return messages.Texts(); }

    ScratchFolder dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    static inline ScratchFolder* certDir = nullptr;
    static inline TestCertificates certs;
    static inline std::string certError;
    ReportServerFixture server;
    RecordingMessageSink messages;
    platform::ScopedMessageSink sink{&messages};
    std::string fontsFolder;
};

TEST_F(ReportFontInstallerTest, AFetchedFontIsKeptPrivatelyAndMeasuredByTheFontLayer) {
    platform::ApplicationScope app;
    std::string bytes = MakeRenamedFont(dir / "face1.ttf", "Zelreport Facea");
    Serve("ZelFace1.ttf", dir / "face1.ttf");
    const std::u16string text = u"Report fonts 123";
    ASSERT_NE(platform::ResolveFontFace(u"Zelreport Facea", 400, false).face->FilePath(),
              fontsFolder + "/ZelFace1.ttf");

    CZelViewerXCtrl* ctrl = new CZelViewerXCtrl(zeltest::WithDoubles());
    Call(ctrl, "setFileURL", {Variant(CString::FromUtf8(server.BaseUrl()))});
    Call(ctrl, "setCopyfonts", {Variant(CString("ZelFace1.ttf"))});

    EXPECT_EQ(Messages(), std::vector<CString>{kInstalledText});
    // It tells; a host without a person goes on.
    EXPECT_EQ(messages.Entries().at(0).type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(Targets(), std::vector<std::string>{"/fonts/ZelFace1.ttf"});
    EXPECT_EQ(ReadFileBytes(fontsFolder + "/ZelFace1.ttf"), bytes);
    EXPECT_EQ(ModeOf(fontsFolder), 0700u);
    EXPECT_EQ(ModeOf(fontsFolder + "/ZelFace1.ttf") & 077, 0u);
    auto face = platform::ResolveFontFace(u"Zelreport Facea", 400, false).face;
    EXPECT_EQ(face->FilePath(), fontsFolder + "/ZelFace1.ttf");
    // The same outlines as the font it was copied from, so the same widths.
    EXPECT_EQ(FaceTextWidth(u"Zelreport Facea", text), FaceTextWidth(u"Liberation Sans", text));
    EXPECT_GT(FaceTextWidth(u"Zelreport Facea", text), 0);

    // A second call finds the kept file and asks nothing more.
    messages.Clear();
    server.Clear();
    Call(ctrl, "setCopyfonts", {Variant(CString("ZelFace1.ttf"))});
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Targets().empty());
    ctrl->Release();
}

TEST_F(ReportFontInstallerTest, ThePageParametersInstallTheirFonts) {
    platform::ApplicationScope app;
    MakeRenamedFont(dir / "face2.ttf", "Zelreport Faceb");
    Serve("ZelFace2.ttf", dir / "face2.ttf");
    CZelViewerXCtrl* ctrl = new CZelViewerXCtrl(zeltest::WithDoubles());
    void* p = nullptr;
    ASSERT_EQ(ctrl->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
    auto* persist = static_cast<IPersistPropertyBag*>(p);
    ParameterBag bag({{"copyfonts", "ZelFace2.ttf"}});
    bag.values["fileURL"] = Variant(CString::FromUtf8(server.BaseUrl() + "/"));
    EXPECT_EQ(persist->Load(&bag), S_OK);
    persist->Release();
    EXPECT_EQ(Messages(), std::vector<CString>{kInstalledText});
    EXPECT_EQ(Targets(), std::vector<std::string>{"/fonts/ZelFace2.ttf"}) << "one slash after the base";
    EXPECT_EQ(platform::ResolveFontFace(u"Zelreport Faceb", 400, false).face->FilePath(),
              fontsFolder + "/ZelFace2.ttf");
    ctrl->Release();
}

TEST_F(ReportFontInstallerTest, NamesThatLeaveTheFolderOrAreEmptyAreSkipped) {
    MakeRenamedFont(dir / "face3.ttf", "Zelreport Facec");
    Serve("ZelFace3.ttf", dir / "face3.ttf");
    ReportFontInstaller installer;
    installer.Install(CString(",../evil.ttf,sub/x.ttf,a\\b.ttf,c:x.ttf,.,..,ZelFace3.ttf,"),
                      CString::FromUtf8(server.BaseUrl()));
    EXPECT_EQ(Targets(), std::vector<std::string>{"/fonts/ZelFace3.ttf"});
    EXPECT_EQ(Messages(), std::vector<CString>{kInstalledText});
    EXPECT_FALSE(Exists(dir / "data/ZelViewer/evil.ttf"));
    EXPECT_FALSE(Exists(fontsFolder + "/sub"));
}

TEST_F(ReportFontInstallerTest, FontsTheSystemHasAreNotFetched) {
    // By file name, by family (the name less its extension), and a file an
    // earlier run kept, which is only loaded.
    std::string kept = fontsFolder + "/Kept.ttf";
    std::filesystem::create_directories(fontsFolder);
    MakeRenamedFont(kept, "Zelreport Faced");
    ReportFontInstaller installer;
    installer.Install(CString("LiberationSans-Regular.ttf,NanumGothic.otf,liberation sans.ttf,Kept.ttf"),
                      CString::FromUtf8(server.BaseUrl()));
    EXPECT_TRUE(Targets().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(platform::ResolveFontFace(u"Zelreport Faced", 400, false).face->FilePath(), kept);
}

TEST_F(ReportFontInstallerTest, AFailedFetchEndsTheRunWithItsMessage) {
    std::string font = MakeRenamedFont(dir / "face5.ttf", "Zelreport Facee");
    WriteTextFile(dir / "html.txt", "<html>Not here</html>");
    WriteTextFile(dir / "fake.ttf", std::string("\x00\x01\x00\x00", 4) + std::string(4096, 'x'));
    // Starts like the font but is larger than the limit the cases set.
    WriteTextFile(dir / "big.ttf", font + std::string(300000, '\0'));
    const uint64_t limit = font.size() + 100000;
    struct Case {
        const char* what;
        std::string reply; // for /fonts/Bad.ttf
        CString message;
        unsigned type;
        uint64_t limit;
    };
    const Case cases[] = {
        {"missing on the server", R"({"status": 404, "body": "no"})", kDownloadFailedText,
         MB_OK | MB_ICONERROR, 0},
        {"no font at all", R"({"body": {"file": )" + JsonQuote(dir / "html.txt") + "}}", kAddFailedText,
         MB_ABORTRETRYIGNORE | MB_ICONERROR, 0},
        {"a font signature over garbage", R"({"body": {"file": )" + JsonQuote(dir / "fake.ttf") + "}}",
         kAddFailedText, MB_ABORTRETRYIGNORE | MB_ICONERROR, 0},
        {"announced larger than the limit", R"({"body": {"file": )" + JsonQuote(dir / "big.ttf") + "}}",
         kDownloadFailedText, MB_OK | MB_ICONERROR, limit},
        {"larger than the limit, no length announced",
         R"({"content_length": null, "body": {"file": )" + JsonQuote(dir / "big.ttf") + "}}",
         kDownloadFailedText, MB_OK | MB_ICONERROR, limit},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Clear();
        messages.Clear();
        // A new name each time: a font this process has loaded stays known.
        const std::string good = "Good" + std::to_string(++round) + ".ttf";
        Serve(good, dir / "face5.ttf");
        ASSERT_TRUE(server.Script("/fonts/Bad.ttf", c.reply));
        ReportFontInstaller installer;
        if (c.limit)
            installer.SetMaxFontBytes(c.limit);
        // A success before the failure gives no success message, and the
        // name after it is not tried.
        installer.Install(CString::FromUtf8(good + ",Bad.ttf,After.ttf"),
                          CString::FromUtf8(server.BaseUrl()));
        EXPECT_EQ(Targets(), (std::vector<std::string>{"/fonts/" + good, "/fonts/Bad.ttf"}));
        auto entries = messages.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].text, c.message);
        EXPECT_EQ(entries[0].type, c.type);
        EXPECT_FALSE(Exists(fontsFolder + "/Bad.ttf")) << "nothing of a refused reply is kept";
        EXPECT_TRUE(Exists(fontsFolder + "/" + good));
    }
}

TEST_F(ReportFontInstallerTest, OnlyVerifiedHttpsIsFetched) {
    MakeRenamedFont(dir / "face6.ttf", "Zelreport Facef");
    ReportServerFixture plain;
    ASSERT_TRUE(plain.Start()) << plain.LastError();
    ASSERT_TRUE(
        plain.Script("/fonts/Plain.ttf", R"({"body": {"file": )" + JsonQuote(dir / "face6.ttf") + "}}"));
    ReportServerFixture selfSigned;
    ReportServerFixture::Options o;
    o.certFile = certs.selfSignedCert;
    o.keyFile = certs.selfSignedKey;
    ASSERT_TRUE(selfSigned.Start(o)) << selfSigned.LastError();
    ASSERT_TRUE(
        selfSigned.Script("/fonts/Plain.ttf", R"({"body": {"file": )" + JsonQuote(dir / "face6.ttf") + "}}"));

    struct Case {
        const char* what;
        std::string base;
        CString message;
    };
    const Case cases[] = {
        {"plain http", plain.BaseUrl(),
         CString("Error : download files from a server.\nReport fonts are downloaded only from https "
                 "addresses.")},
        {"no base at all", "",
         CString("Error : download files from a server.\nReport fonts are downloaded only "
                 "from https addresses.")},
        {"a certificate nobody vouches for", selfSigned.BaseUrl(), kDownloadFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        ReportFontInstaller installer;
        installer.Install(CString("Plain.ttf"), CString::FromUtf8(c.base));
        EXPECT_EQ(Messages(), std::vector<CString>{c.message});
        EXPECT_FALSE(Exists(fontsFolder + "/Plain.ttf"));
    }
    EXPECT_TRUE(plain.Requests().empty());
    EXPECT_TRUE(selfSigned.Requests().empty());
}

} // namespace
