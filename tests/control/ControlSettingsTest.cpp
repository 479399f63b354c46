#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "supporter/Compression.h"

using namespace zeltest;

namespace {

class ControlSettingsTest : public testing::Test {
protected:
    void SetUp() override { ctrl = new CZelViewerXCtrl(zeltest::WithDoubles()); }
    void TearDown() override { ctrl->Release(); }
    void Set(const char* key, const CString& value) {
        Call(ctrl, "SetVariable", {Variant(key), Variant(value)});
    }
    CString GetV(const char* key) { return Call(ctrl, "GetVariable", {Variant(key)}).Text(); }
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlSettingsTest, FlagsIntegersAndTextsRoundTrip) {
    Set("ISLOG", CString("TRUE"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().isLog, 1);
    Set("isLog", CString("1")); // only "true" is true
    EXPECT_EQ(ctrl->GetControlSettings().Settings().isLog, 0);
    EXPECT_EQ(GetV("isLog"), CString("NULL")); // not readable through GetVariable

    Set("debug", CString("true"));
    EXPECT_EQ(GetV("Debug"), CString("true"));
    Set("PrintDelayTime", CString("  -25x"));
    EXPECT_EQ(GetV("printdelaytime"), CString("-25"));
    Set("sheetName", CString(""));
    EXPECT_EQ(GetV("sheetName"), CString("Sheet"));
    Set("DefHangulFontName", CString(""));
    EXPECT_EQ(GetV("DefHangulFontName"), CString("굴림체"));
    Set("item.margin", CString("4"));
    EXPECT_EQ(GetV("item.leftmargin"), CString("4"));
    EXPECT_EQ(GetV("item.bottommargin"), CString("4"));
    Set("item.leftBorderStyle", CString("dot"));
    Set("item.leftBorderStyleExpr", CString("a>1"));
    Set("item.underlineExpr", CString("x"));
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().borderSettings.at(CString("leftBorderStyle")),
              CString("dot"));
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().exprSettings.at(CString("leftBorderStyle")),
              CString("a>1"));
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().exprSettings.at(CString("underlined")), CString("x"));
    Set("item.background", CString("1.2.3"));
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().background, RGB(1, 2, 3));
    EXPECT_EQ(GetV("no.such.key"), CString("NULL"));
    Set("no.such.key", CString("x")); // ignored
    EXPECT_EQ(GetV("Print.PaperSize"), CString("A4"));
    EXPECT_EQ(GetV("ADOCommandTimeout"), CString("-1"));
}

TEST_F(ControlSettingsTest, KeysThatAreAlsoPropertiesWriteTheRunValueOnly) {
    Put(ctrl, "printcopies", Variant(int32_t{3}));
    Set("printcopies", CString("0"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().printcopies, 0); // unlike the page parameter
    EXPECT_EQ(Get(ctrl, "printcopies").I4(), 3);
    Set("PrintName", CString(""));
    EXPECT_TRUE(ctrl->GetControlSettings().RunValues().printname.IsEmpty());
    Set("exportFileName", CString("/tmp/out.pdf"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportFileName, CString("/tmp/out.pdf"));
    EXPECT_TRUE(Get(ctrl, "exportFileName").Text().IsEmpty());
}

TEST_F(ControlSettingsTest, SheetModesExcludeEachOther) {
    Set("Excel.SheetPerReport", CString("true"));
    Set("Excel.SheetPerPage", CString("true"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerPage, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerReport, 0);
    Set("Excel.SheetPerMasterPage", CString("true"));
    EXPECT_EQ(GetV("Excel.SheetPerPage"), CString("false"));
    Set("Excel.SheetPerPageCount", CString("0"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerPageCount, 100);
}

TEST_F(ControlSettingsTest, LanguageSwitch) {
    ctrl->GetLocalizedTexts().SetLanguage(CString("US"));
    Set("Language", CString("kr"));
    EXPECT_EQ(ctrl->GetLocalizedTexts().GetLanguage(), CString("KR"));
    EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[12], CString("목록보기"));
    EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[14], CString("검색"));
    // Spanish has no search tooltip of its own: the English one stands in.
    Set("Language", CString("Es"));
    EXPECT_EQ(ctrl->GetLocalizedTexts().GetLanguage(), CString("ES"));
    EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[12], CString("Mostrar lista"));
    EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[14], CString("Search"));
    Set("Language", CString("fr"));
    EXPECT_EQ(ctrl->GetLocalizedTexts().GetLanguage(), CString("US"));
    EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[12], CString("Show List"));
    ctrl->GetDisplay().ToolbarTexts()[0] = CString("kept");
    Set("Language", CString("us")); // the same language changes nothing
    EXPECT_EQ(ctrl->GetDisplay().ToolbarTexts()[0], CString("kept"));
}

TEST_F(ControlSettingsTest, ImmediateKeys) {
    Set("ImageCacheSize", CString("0"));
    EXPECT_EQ(ctrl->RunData().ImageCache().GetCapacity(), 20);
    Set("ImageCacheSize", CString("50"));
    EXPECT_EQ(ctrl->RunData().ImageCache().GetCapacity(), 50);
    Set("Nexacro.RuntimeData", CString(u"a\x1F\x03"
                                       u"b\x1F\x03"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().NexacroRuntimeData, CString(u"a\x1F"
                                                                                u"b\x1F"));
    Set("Viewer.Border.Style", CString("Static"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerBorderStyle, 2);
    Set("Viewer.Border.Style", CString("NONE"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerBorderStyle, 0);
    Set("Viewer.Border.Style", CString(""));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerBorderStyle, 1);
    Set("Preview.Border.Color", CString("10,20,30"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PreviewBorderColorSet, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PreviewBorderColor, RGB(10, 20, 30));
    Set("IsEncrypt64", CString("true"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().IsEncrypt, 0);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().IsEncrypt64, 1);
    // Decoding keys read the transfer form (hex of Base64 of deflated text).
    CString encoded = DeflateToBase64(CString("plain"));
    CString hex;
    for (char16_t c : encoded.View())
        hex.AppendFormat(CString("%02X"), static_cast<unsigned>(c));
    Set("PluginDecrypt64", hex);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PluginDecrypt64, CString("plain"));
    Set("InitData", CString("false"));
    // A plain data set (not in its transfer form) makes the host data-set map.
    Set("IsEncrypt64", CString("false"));
    Call(ctrl, "SetDataset", {Variant("ds"), Variant("1|2")});
    Set("IsEncrypt64", CString("true"));
    Set("InitData", CString("false"));
    EXPECT_TRUE(ctrl->RunData().FindDatasetTexts());
    Set("InitData", CString("true"));
    EXPECT_FALSE(ctrl->RunData().FindDatasetTexts());
    Set("PluginAPIRefresh", CString(""));
    ASSERT_EQ(ctrl->GetDisplay().StartedTimers().GetSize(), 1);
    EXPECT_EQ(ctrl->GetDisplay().StartedTimers()[0], 60003u);
}

TEST_F(ControlSettingsTest, LanguageFonts) {
    auto* table = dynamic_cast<BasicScriptFontTable*>(&ctrl->GetScriptFonts());
    ASSERT_NE(table, nullptr);
    Set("LanguageFontName", CString("ko=Batang")); // unknown code: nothing
    EXPECT_TRUE(table->GetCodes().empty());
    Set("AddLanguageFontName", CString(u"ko = 굴림 , ja=MS Gothic,=x,zh"));
    ASSERT_EQ(table->GetCodes().GetSize(), 2);
    EXPECT_EQ(table->GetFace(CString("KO")), CString(u"굴림"));
    EXPECT_EQ(table->GetFace(CString("JA")), CString("MS Gothic"));
    Set("LanguageFontName", CString("ko=Batang,ko=Dotum"));
    EXPECT_EQ(table->GetFace(CString("KO")), CString("Dotum"));
    Set("AddLanguageUnicodeRange", CString("ko=AC00,D7A3"));
    Set("AddLanguageUnicodeRange", CString("ko=U+AC00,U+D7A3"));
    Set("AddLanguageUnicodeRange", CString("ko=AC00"));
    Set("AddLanguageUnicodeRange", CString("xx=0041,005A"));
    auto ranges = table->GetRanges(CString("KO"));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], 0xD7A3AC00u);
    EXPECT_EQ(ranges[1], 0xD7A3AC00u);
    EXPECT_TRUE(table->GetRanges(CString("XX")).empty());
}

TEST_F(ControlSettingsTest, GetOnlyKeys) {
    HoldingEngine engine;
    ctrl->Release();
    ctrl = new CZelViewerXCtrl(ServicesOf(engine));
    EXPECT_EQ(GetV("isEnableNoPage"), CString("false")); // no report shown
    ctrl->SetReportForm(std::make_unique<FakeForm>());
    EXPECT_EQ(GetV("isEnableNoPage"), CString("true"));
    ctrl->GetControlSettings().RunValues().IsZRF = 1;
    EXPECT_EQ(GetV("isEnableNoPage"), CString("false"));
    ctrl->GetControlSettings().RunValues().exportFilePath = CString("/tmp/a.pdf");
    EXPECT_EQ(GetV("EXPORTFILEPATH"), CString("/tmp/a.pdf"));
    ctrl->GetControlSettings().RunValues().printStatus = 4;
    EXPECT_EQ(GetV("printStatus"), CString("4"));
    EXPECT_EQ(GetV("Print.PrinterList"), CString(""));
}

} // namespace
