// The control's picture settings as exported files show them: a picture of
// the report server (the loopback fixture) drawn in a 100 x 50 box, fetched
// with the session cookie, and embedded in PDF (read back by pdfimages) and
// XLSX (the workbook's media read back by Python) at the size each setting
// gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ControlTestSupport.h"
#include "control/ControlViewerService.h"
#include "engine/EngineLibrary.h"
#include "platform/CDC.h"
#include "platform/Notifier.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

// fileURL (its last "/" dropped) + the server's picture folder "/work/images/" + the name.
const char* const kPicturePath = "/zel/work/images/pic.png";

// A picture of the report's picture folder under fileURL.
const char* const kDefinition =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos><FontInfo name="Arial" size="8" style="0"/></FontInfos>
  <BorderInfos><BorderInfo/></BorderInfos>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="500" rheight="600">
    <Band id="PH" title="Page header" top="0" height="100">
      <Item id="PIC" type="IMAGE" x1="20" y1="20" x2="120" y2="70" border="0"><ItemValue>pic.png</ItemValue></Item>
    </Band>
    <Band id="MP" title="Main" top="100" height="480"/>
    <Band id="PT" title="Page tail" top="580" height="20"/>
  </BC>
</ZelReport>
)";

// "<width>x<height>" of every picture of the workbook's media, one a line.
const char* const kXlsxMedia = R"(
import io, sys, zipfile
from PIL import Image
z = zipfile.ZipFile(sys.argv[1])
for name in sorted(z.namelist()):
    if name.startswith('xl/media/'):
        w, h = Image.open(io.BytesIO(z.read(name))).size
        print('%dx%d' % (w, h))
)";

class ControlPictureSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        config = AllowOnlyFolder(root);
        ASSERT_TRUE(server.Start()) << server.LastError();
        const std::string png = root + "/pic.png";
        ASSERT_TRUE(RasterDC(48, 32, RGB(200, 40, 40)).SavePng(CString::FromUtf8(png)));
        fs::create_directories(root + "/reports");
        WriteTextFile(root + "/reports/picture.xml", kDefinition);

        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetControlLibraryServices()));
        ASSERT_TRUE(ctrl->OnCreate());
        Put(ctrl, "execType", Variant("TYPE0"));
        Put(ctrl, "isLocalFile", Variant::Bool(true));
        Put(ctrl, "isLocalData", Variant::Bool(true));
        Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(root + "/reports")));
        Put(ctrl, "jrfFileName", Variant("picture.xml"));
        Call(ctrl, "setFileURL", {Variant(CString::FromUtf8(server.Url("/zel/")))});
        Call(ctrl, "SetVariable", {Variant("PluginCookie"), Variant("SID=picture-session")});
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }

    std::string Export(const char* type, const std::string& file) {
        const std::string target = root + "/" + file;
        fs::remove(target);
        Put(ctrl, "exportFileName", Variant(CString::FromUtf8(target)));
        Call(ctrl, "ExportFile", {Variant(type)});
        return target;
    }

    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    ScratchFolder scratch;
    std::string root;
    std::unique_ptr<ScopedEnv> config;
    ReportServerFixture server;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlPictureSettingsTest, TheSettingsReachThePicturesOfEachExport) {
    ZEL_REQUIRE_PROGRAM("pdfimages");
    ZEL_REQUIRE_CHECKER(MissingPythonModule("PIL"));
    const struct {
        const char* exportDS; // empty: left unset
        const char* orgImage; // "ExportAsOrgImage"
        const char* pdfSize;  // the embedded picture's pixels
        const char* xlsxSize;
        const char* why;
    } cases[] = {
        {"", "false", "100x50", "100x50", "the picture composed in its box, one pixel a unit"},
        {"2", "false", "200x100", "100x50", "PDF renders the box at twice the pixels; XLSX is not scaled"},
        {"2", "true", "48x32", "48x32", "the picture itself, which fits the box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Call(ctrl, "setExportDS", {Variant(*c.exportDS ? std::stod(c.exportDS) : -1.0)});
        Call(ctrl, "SetVariable", {Variant("ExportAsOrgImage"), Variant(c.orgImage)});
        ASSERT_TRUE(server.Clear() &&
                    server.Script(kPicturePath, "{\"headers\": [[\"Content-Type\", \"image/png\"]], "
                                                "\"body\": {\"file\": " +
                                                    JsonQuote(root + "/pic.png") + "}}"));
        Call(ctrl, "Retrieve");
        ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();

        const std::string pdf = Export("PDF", "picture.pdf");
        const ProcessResult images =
            RunShell("pdfimages -list '" + pdf + "' | awk 'NR > 2 && $3 == \"image\" {print $4 \"x\" $5}'");
        EXPECT_EQ(TrimmedOutput(images.output), c.pdfSize) << images.output;

        const std::string xlsx = Export("Xlsx", "picture.xlsx");
        const ProcessResult media = RunProgram({PythonProgram(), "-c", kXlsxMedia, xlsx});
        ASSERT_EQ(media.status, 0) << media.errors;
        EXPECT_EQ(TrimmedOutput(media.output), c.xlsxSize);

        // Every download of the picture carried the session's cookie.
        const std::vector<RecordedRequest> requests = server.Requests();
        ASSERT_FALSE(requests.empty());
        for (const RecordedRequest& request : requests) {
            EXPECT_EQ(request.target, kPicturePath);
            EXPECT_EQ(request.Header("Cookie"), "SID=picture-session") << request.head;
        }
    }
}

// The IMAGE and COMMONIMAGE items of a report the server serves are asked of
// its picture folders, "/work/images/" and "/work/commonimages/", under
// fileURL with or without a path and with or without a last "/", each with
// the session's cookie.
TEST_F(ControlPictureSettingsTest, PicturesAreAskedOfTheServersPictureFolders) {
    ZEL_REQUIRE_PROGRAM("pdfimages");
    std::string definition = kDefinition;
    definition.insert(
        definition.find("    </Band>"),
        R"(      <Item id="LOGO" type="COMMONIMAGE" x1="200" y1="20" x2="300" y2="70" border="0"><ItemValue>logos/logo.png</ItemValue></Item>
)");
    WriteTextFile(root + "/reports/picture.xml", definition);
    const std::string picture = "{\"headers\": [[\"Content-Type\", \"image/png\"]], \"body\": {\"file\": " +
                                JsonQuote(root + "/pic.png") + "}}";
    const struct {
        std::string fileUrl;
        std::string folder; // what stands before "/work/..." in the requests
    } cases[] = {
        {server.Url("/"), ""},
        {server.Url(""), ""},
        {server.Url("/app"), "/app"},
        {server.Url("/app/"), "/app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileUrl);
        Call(ctrl, "setFileURL", {Variant(CString::FromUtf8(c.fileUrl))});
        ASSERT_TRUE(server.Clear() && server.Script(c.folder + "/work/images/pic.png", picture) &&
                    server.Script(c.folder + "/work/commonimages/logo.png", picture));
        Call(ctrl, "Retrieve");
        ASSERT_TRUE(sink.Texts().empty()) << sink.Texts()[0].ToUtf8();
        const std::string pdf = Export("PDF", "picture.pdf");
        const ProcessResult images =
            RunShell("pdfimages -list '" + pdf + "' | awk 'NR > 2 && $3 == \"image\"' | wc -l");
        EXPECT_EQ(TrimmedOutput(images.output), "2") << images.output;
        std::set<std::string> targets;
        for (const RecordedRequest& request : server.Requests()) {
            targets.insert(request.target);
            EXPECT_EQ(request.Header("Cookie"), "SID=picture-session") << request.head;
        }
        EXPECT_EQ(targets, (std::set<std::string>{c.folder + "/work/commonimages/logo.png",
                                                  c.folder + "/work/images/pic.png"}));
    }
}

} // namespace
