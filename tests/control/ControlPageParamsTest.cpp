#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ControlTestSupport.h"
#include "ParameterBag.h"
#include "supporter/Compression.h"

using namespace zeltest;

namespace {

using Bag = ParameterBag;

CString TransferForm(const CString& text) {
    CString base64 = DeflateToBase64(text), hex;
    for (char16_t c : base64.View())
        hex.AppendFormat(CString("%02X"), static_cast<unsigned>(c));
    return hex;
}

class ControlPageParamsTest : public testing::Test {
protected:
    void SetUp() override { ctrl = new CZelViewerXCtrl(zeltest::WithDoubles()); }
    void TearDown() override { ctrl->Release(); }
    void Load(Bag& bag) {
        void* p = nullptr;
        ASSERT_EQ(ctrl->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
        auto* persist = static_cast<IPersistPropertyBag*>(p);
        ASSERT_EQ(persist->Load(&bag), S_OK);
        persist->Release();
    }
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlPageParamsTest, APageWithoutParametersGetsTheDefaults) {
    Bag bag({});
    Load(bag);
    const auto& r = ctrl->GetControlSettings().RunValues();
    EXPECT_EQ(r.execType, CString("TYPE0"));
    EXPECT_EQ(ctrl->GetControlSettings().Properties().scale, CString("120"));
    EXPECT_EQ(r.scale, 120);
    EXPECT_EQ(r.toolbar + r.progress + r.margin, 3);
    EXPECT_EQ(r.MultiCount, 1);
    EXPECT_EQ(r.rowdim, CString("^n"));
    EXPECT_EQ(r.coldim, CString("^t"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().sheetName, CString("Sheet"));
    EXPECT_EQ(r.DefHangulFontName, CString("굴림체"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerIsRunThread, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().usePDF2, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().scaleUnit, 20);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().docxTableFixed, 1);
    EXPECT_EQ(r.exportDS, -1.0);
    EXPECT_EQ(r.printcopies, 1);
    EXPECT_EQ(r.printleftmargin, -1);
    EXPECT_EQ(r.PrintDataType, CString("Default"));
    EXPECT_EQ(r.background, CString("255,255,255"));
    EXPECT_EQ(r.FontRevision, 1);
    CString cwd = CString::FromUtf8(std::filesystem::current_path().string());
    EXPECT_EQ(r.jrfFileDir, cwd + CString("/"));
}

TEST_F(ControlPageParamsTest, ValuesAreNormalised) {
    Bag bag({{"scale", "PageWidth"},
             {"printcopies", "0"},
             {"PrintPagesPerSheet", "0"},
             {"PrintOrder", "-3"},
             {"Excel.SheetPerPageCount", "0"},
             {"exportDS", "-0.5"},
             {"Excel.SheetPerPage", "true"},
             {"Excel.SheetPerMasterPage", "true"},
             {"Excel.SheetPerReport", "true"},
             {"rowdim", "TAB"},
             {"Viewer.Border.Style", "Static"},
             {"initPage", "not a number"},
             {"imagecachesize", "0"},
             {"execType", "TYPE1"},
             {"jrfFileDir", "forms"}});
    Load(bag);
    EXPECT_EQ(ctrl->GetControlSettings().Properties().scale, CString("-9998"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().scale, -9998);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().printcopies, 1);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().PrintPagesPerSheet, 1);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().PrintOrder, 0);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerPageCount, 100);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportDS, -1.0);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerPage +
                  ctrl->GetControlSettings().Settings().ExcelSheetPerMasterPage,
              0);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerReport, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Properties().rowdim, CString("TAB"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().rowdim, CString(u"\t"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerBorderStyle, 2);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().initPage, 1); // not convertible: the default
    EXPECT_EQ(ctrl->RunData().ImageCache().GetCapacity(), 20);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().jrfFileDir, CString("forms")); // resolved only for TYPE0

    Bag other({{"scale", "abc"}, {"exportDS", "0"}, {"Viewer.Border.Style", "NONE"}});
    Load(other);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().scale, 0);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportDS, 0.0);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerBorderStyle, 0);
}

TEST_F(ControlPageParamsTest, ZrfReportFilesAndTheHiddenToolbar) {
    Bag jrf({{"IsZRF", "true"}, {"jrfFileName", "a.JRF"}});
    Load(jrf);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().IsZRF, 0);
    EXPECT_EQ(ctrl->GetDisplay().ZrfPreview(), 1);
    EXPECT_TRUE(ctrl->GetControlSettings().RunValues().invisibletoolbar.IsEmpty());

    Bag zrf({{"IsZRF", "true"}, {"jrfFileName", "a.zrf"}, {"invisibletoolbar", "ZOOM"}});
    Load(zrf);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().IsZRF, 1);
    EXPECT_EQ(ctrl->GetDisplay().ZrfPreview(), 0);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().invisibletoolbar,
              CString("ZOOM,PRINTSET,PRINT,EXPORT,REFRESH,FULLSCREEN"));
    EXPECT_EQ(ctrl->GetDisplay().HiddenToolbarButtons().GetSize(), 6);

    Bag bare({{"IsZRF", "true"}, {"jrfFileName", "a.zrf"}});
    Load(bare);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().invisibletoolbar,
              CString("PRINTSET,PRINT,EXPORT,REFRESH,FULLSCREEN"));
}

TEST_F(ControlPageParamsTest, EncodedLocations) {
    std::string server = TransferForm(CString("http://server/zel")).ToUtf8();
    std::string file = TransferForm(CString("report.jrf")).ToUtf8();
    Bag both({{"IsEncrypt", "true"},
              {"IsEncrypt64", "true"},
              {"ZelServerURL", server.c_str()},
              {"jrfFileName", file.c_str()}});
    Load(both);
    EXPECT_EQ(ctrl->GetControlSettings().Properties().IsEncrypt, 0);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().ZelServerURL, CString("http://server/zel"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().jrfFileName, CString("report.jrf"));

    std::string escaped = DeflateToEscapedText(CString("http://other/")).ToUtf8();
    Bag inflate({{"IsEncrypt", "true"}, {"fileURL", escaped.c_str()}});
    Load(inflate);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().IsEncrypt, 1);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().fileURL, CString("http://other/"));
}

TEST_F(ControlPageParamsTest, SavedStateHoldsNoPassword) {
    Bag in({{"PDF.Password", "s3cret"}, {"ReportTitle", "Sales"}});
    Load(in);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PDFPassword, CString("s3cret"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().ReportTitle, CString("Sales"));
    Bag out({});
    void* p = nullptr;
    ASSERT_EQ(ctrl->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
    auto* persist = static_cast<IPersistPropertyBag*>(p);
    ASSERT_EQ(persist->Save(&out, TRUE, TRUE), S_OK);
    EXPECT_TRUE(out.Has("ReportTitle"));
    EXPECT_TRUE(out.Has("sheetName"));
    EXPECT_FALSE(out.Has("PDF.Password"));
    for (const auto& [key, value] : out.values)
        EXPECT_NE(value.Text(), CString("s3cret")) << key;
    // A reset gives the defaults again.
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_TRUE(ctrl->GetControlSettings().Settings().PDFPassword.IsEmpty());
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().execType, CString("TYPE0"));
    persist->Release();
}

TEST_F(ControlPageParamsTest, LanguageFontsFromTheParameters) {
    ctrl->GetScriptFonts().AddScript(CString("KO"), CString("Gulim"));
    Bag bag({{"LanguageFontName", "ko=Dotum,zz=Other"}});
    Load(bag);
    auto* table = dynamic_cast<BasicScriptFontTable*>(&ctrl->GetScriptFonts());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetFace(CString("KO")), CString("Dotum"));
    EXPECT_EQ(table->GetCodes().GetSize(), 1);
}

} // namespace
