#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"

using namespace zeltest;

namespace {

class ControlPropertiesTest : public testing::Test {
protected:
    void SetUp() override {
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles());
        ctrl->GetControlSettings().StartupDir() = CString("/app");
    }
    void TearDown() override { ctrl->Release(); }
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlPropertiesTest, ConstructorDefaults) {
    EXPECT_EQ(ctrl->GetControlSettings().ImageDir(), CString("./work/images/"));
    EXPECT_EQ(ctrl->GetControlSettings().ImageDirAbs(), CString("/work/images/"));
    EXPECT_EQ(ctrl->GetControlSettings().CommonImageDir(), CString("./work/commonimages/"));
    EXPECT_EQ(ctrl->GetControlSettings().CommonImageDirAbs(), CString("/work/commonimages/"));
    EXPECT_EQ(ctrl->GetControlSettings().CommonFile(), CString("property/commonitem.xml"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportDS, -1.0);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().MultiCount, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().sheetName, CString("Sheet"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().paramType, CString("00"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PrintPaperSize, CString("A4"));
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().background, 0xFFFFFFu);
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().transparent, 1);
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().colspan, 1);
    EXPECT_EQ(ctrl->GetControlSettings().ItemDefaults().rowspan, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelAdjustPage, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExcelSheetPerPageCount, 100);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExportHMLTextWrap, CString("InFrontOfText"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExportHMLTableMerge, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExportHMLDefaultExtension, CString("hml"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExportImageDefaultExtension, CString("jpg"));
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PDFAllowPrinting +
                  ctrl->GetControlSettings().Settings().PDFAllowModify +
                  ctrl->GetControlSettings().Settings().PDFAllowCopy,
              3);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PrintDialogCopiesEnabled +
                  ctrl->GetControlSettings().Settings().PrintDialogCollateEnabled +
                  ctrl->GetControlSettings().Settings().PrintDialogRangeEnabled +
                  ctrl->GetControlSettings().Settings().PrintDialogMarginEnabled +
                  ctrl->GetControlSettings().Settings().PrintDialogPropertiesEnabled +
                  ctrl->GetControlSettings().Settings().PrintDialogPapersizeEnabled,
              6);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().PrintIsCollate, 1);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().printMsg, 1);
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().PrintPagesPerSheet, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ADOCommandTimeout, -1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().scaleUnit, 10);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerBorderStyle, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().TRRecordCountLength, 5);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().browserDS, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().usePDF2, 1);
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ViewerIsRunThread, 0);
    EXPECT_EQ(ctrl->RunData().ImageCache().GetCapacity(), 20);
    EXPECT_FALSE(ctrl->GetDisplay().ProgressWindow().get());
    EXPECT_FALSE(ctrl->GetDisplay().ZrfDocument().get());
    for (int i = 0; i < CZelViewerXCtrl::JobSlotCount; ++i)
        EXPECT_FALSE(ctrl->GetJobs().IsBusy(static_cast<CZelViewerXCtrl::JobSlotIndex>(i)));
    // The temp base is the per-user data folder or the system temp path.
    EXPECT_FALSE(ctrl->GetControlSettings().TempBase().IsEmpty());
    EXPECT_EQ(ctrl->GetControlSettings().TempBase().Right(1), CString("/"));
}

// Every row of the property table says what a change does: a step of its
// own, or the run value that takes the new value (a runtime setting of the
// property writes that run value, so it must be there). A put of each
// property's default through the dispatch interface marks the control
// modified and reads back.
TEST_F(ControlPropertiesTest, EveryPropertyRowSaysWhatAChangeDoes) {
    const auto& table = GetControlPropertyTable();
    DISPID previous = 0;
    for (const ControlProperty& p : table) {
        SCOPED_TRACE(p.name);
        EXPECT_GT(p.id, previous); // dispatch order
        previous = p.id;
        const bool hasRun = std::visit([](const auto& slot) { return slot.run != nullptr; }, p.slot);
        EXPECT_TRUE(p.onChanged != nullptr || hasRun);
        EXPECT_TRUE(hasRun || !p.HasFlag(kRuntimeSetting));
        const Variant value = std::visit(
            [](const auto& slot) {
                using Value = typename std::decay_t<decltype(slot)>::ValueType;
                return Value::ToVariant(slot.defaultValue);
            },
            p.slot);
        ctrl->GetControlSettings().SetModified(FALSE);
        ASSERT_EQ(Put(ctrl, p.name, value), S_OK);
        EXPECT_TRUE(ctrl->GetControlSettings().IsModified());
        EXPECT_TRUE(Get(ctrl, p.name) == value);
    }
}

TEST_F(ControlPropertiesTest, ChangeHandlersNormalise) {
    struct Case {
        const char* property;
        Variant value;
        std::function<void(CZelViewerXCtrl&)> check;
    };
    const Case cases[] = {
        {"scale", Variant("PageWidth"),
         [](CZelViewerXCtrl& c) {
             EXPECT_EQ(c.GetControlSettings().Properties().scale, CString("-9998"));
             EXPECT_EQ(c.GetControlSettings().RunValues().scale, -9998);
         }},
        {"scale", Variant("WHOLEPAGE"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().scale, -9999); }},
        {"scale", Variant("150"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().scale, 150); }},
        {"scale", Variant("abc"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().scale, 0); }},
        {"printcopies", Variant(int32_t{0}),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().printcopies, 1); }},
        {"printcopies", Variant(int32_t{-2}),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().printcopies, -2); }},
        {"initPage", Variant(int32_t{0}),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().initPage, 1); }},
        {"initPage", Variant(int32_t{-5}),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().initPage, 1); }},
        {"initPage", Variant(int32_t{3}),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().initPage, 3); }},
        {"exportDS", Variant(-0.5),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().exportDS, -1.0); }},
        {"exportDS", Variant(int32_t{-1}),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().exportDS, -1.0); }},
        {"exportDS", Variant(0.0),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().exportDS, 0.0); }},
        {"IsZRF", Variant(int32_t{5}),
         [](CZelViewerXCtrl& c) {
             EXPECT_EQ(c.GetControlSettings().Properties().IsZRF, 1);
             EXPECT_EQ(c.GetControlSettings().RunValues().IsZRF, 1);
         }},
        {"FontRevision", Variant::Bool(true),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().FontRevision, 1); }},
        {"rowdim", Variant("ENTER"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().RunValues().rowdim, CString("ENTER")); }},
        {"printname", Variant("Office"),
         [](CZelViewerXCtrl& c) {
             EXPECT_EQ(c.GetControlSettings().RunValues().printname, CString("Office"));
         }},
        {"DocName", Variant("kept"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.GetControlSettings().Properties().DocName, CString("kept")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        ctrl->GetControlSettings().SetModified(FALSE);
        ASSERT_EQ(Put(ctrl, c.property, c.value), S_OK);
        c.check(*ctrl);
        EXPECT_TRUE(ctrl->GetControlSettings().IsModified());
    }
    // A property get returns the stored (normalised) property value.
    Put(ctrl, "scale", Variant("pagewidth"));
    EXPECT_EQ(Get(ctrl, "scale").Text(), CString("-9998"));
    Put(ctrl, "margin", Variant::Bool(true));
    EXPECT_EQ(Get(ctrl, "margin").Type(), VT_BOOL);
    EXPECT_TRUE(Get(ctrl, "MARGIN").Bool());
}

TEST_F(ControlPropertiesTest, JrfFileDirIsResolvedOnlyForTYPE0) {
    ctrl->GetControlSettings().RunValues().execType = CString("TYPE0");
    const std::pair<const char*, const char*> cases[] = {
        {"forms", "/app/forms"},
        {"./forms", "/app/forms"},
        {"\\forms", "/app\\forms"},
        {"D:\\forms", "D:\\forms"},
        {"D:/forms", "D:/forms"},
        {"/forms", "/forms"},
        {"", "/app/"},
    };
    for (const auto& [in, out] : cases) {
        Put(ctrl, "jrfFileDir", Variant(in));
        EXPECT_EQ(ctrl->GetControlSettings().RunValues().jrfFileDir, CString(out)) << in;
    }
    ctrl->GetControlSettings().RunValues().execType = CString("type0");
    Put(ctrl, "jrfFileDir", Variant("forms"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().jrfFileDir, CString("forms"));
    // The accessor method copies without resolving.
    ctrl->GetControlSettings().RunValues().execType = CString("TYPE0");
    Call(ctrl, "setJrfFileDir", {Variant("forms")});
    EXPECT_EQ(Call(ctrl, "getJrfFileDir").Text(), CString("forms"));
}

TEST_F(ControlPropertiesTest, AccessorsWorkOnRunValuesOnly) {
    Put(ctrl, "fileURL", Variant("http://a/"));
    Call(ctrl, "setFileURL", {Variant("http://b/")});
    EXPECT_EQ(Call(ctrl, "getFileURL").Text(), CString("http://b/"));
    EXPECT_EQ(Get(ctrl, "fileURL").Text(), CString("http://a/"));

    Call(ctrl, "setRowdim", {Variant("ENTER")});
    EXPECT_EQ(Call(ctrl, "getRowdim").Text(), CString(u"\n"));
    Call(ctrl, "setColdim", {Variant("ENTERTAB")});
    EXPECT_EQ(Call(ctrl, "getColdim").Text(), CString(u"\n\t"));
    Call(ctrl, "setRowdim", {Variant("tab")}); // upper case only
    EXPECT_EQ(Call(ctrl, "getRowdim").Text(), CString("tab"));

    Call(ctrl, "setExportDS", {Variant(-0.5)});
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().exportDS, -1.0);
    // Flags given as I4: any non-zero value is true, returned as a flag.
    Call(ctrl, "setProgress", {Variant(int32_t{5})});
    Variant p = Call(ctrl, "getProgress");
    EXPECT_EQ(p.Type(), VT_BOOL);
    EXPECT_TRUE(p.Bool());
    Call(ctrl, "setToolbar", {Variant("0")});
    EXPECT_FALSE(Call(ctrl, "getToolbar").Bool());
    EXPECT_EQ(ctrl->GetControlSettings().Properties().toolbar, 0);
    Call(ctrl, "setReportTitle", {Variant("T")});
    EXPECT_EQ(Call(ctrl, "getReportTitle").Text(), CString("T"));
    Call(ctrl, "setApp", {Variant(int32_t{-1})});
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().isApp, 1);
    Call(ctrl, "setInVisibleExportTypes", {Variant("PDF,Xlsx")});
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().invisibleexporttypes, CString("PDF,Xlsx"));
    Call(ctrl, "setInvisibletoolbar", {Variant("PRINT,EXPORT")});
    ASSERT_EQ(ctrl->GetDisplay().HiddenToolbarButtons().GetSize(), 2);
    EXPECT_EQ(ctrl->GetDisplay().HiddenToolbarButtons()[1], CString("EXPORT"));
    EXPECT_TRUE(ctrl->GetControlSettings().RunValues().invisibletoolbar.IsEmpty());
}

TEST_F(ControlPropertiesTest, ArgumentsAndStoredInputs) {
    for (const char* text : {"#a#1#b#2", "a#1#b#2"}) {
        Call(ctrl, "setArg", {Variant(text)});
        ASSERT_TRUE(ctrl->RunData().FindArgumentMap());
        EXPECT_EQ(ctrl->RunData().FindArgumentMap()->size(), 2u);
        EXPECT_EQ(ctrl->RunData().FindArgumentMap()->at(CString("b")), CString("2"));
    }
    Call(ctrl, "setArg", {Variant("a#1#b")});
    EXPECT_TRUE(ctrl->RunData().FindArgumentMap()->at(CString("b")).IsEmpty());
    Call(ctrl, "SetArgument", {Variant("c"), Variant("3")});
    EXPECT_EQ(ctrl->RunData().FindArgumentMap()->size(), 3u);

    Call(ctrl, "SetADOConnection", {Variant("p"), Variant("ds"), Variant("u"), Variant("secret")});
    EXPECT_TRUE(ctrl->RunData().AdoConnection().isSet);
    EXPECT_EQ(ctrl->RunData().AdoConnection().password, CString("secret"));

    Call(ctrl, "SetExportParams", {Variant("compression"), Variant("x")});
    EXPECT_TRUE(ctrl->GetControlSettings().Settings().ExportImageCompressionType.IsEmpty());
    Call(ctrl, "SetExportParams", {Variant("COMPRESSION"), Variant("JPEG")});
    EXPECT_EQ(ctrl->GetControlSettings().Settings().ExportImageCompressionType, CString("JPEG"));

    ctrl->GetControlSettings().RunValues().IsMultiReport = 1;
    Call(ctrl, "SetDataset", {Variant("ds1"), Variant("a")});
    Call(ctrl, "SetDataset", {Variant("ds1"), Variant("b")});
    EXPECT_EQ(ctrl->RunData().FindDatasetTexts()->at(CString("ds1")), CString("b"));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().datasource, CString("ds1#\"a\"#ds1#\"b\"#"));
}

TEST_F(ControlPropertiesTest, MethodsThatNeedTheWindowRefuseBeforeIt) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    EXPECT_EQ(Call(ctrl, "firstPage").I4(), 0);
    Call(ctrl, "print");
    ASSERT_EQ(sink.Texts().size(), 2u);
    EXPECT_EQ(sink.Texts()[0], CString("ZelViewer의 생성이 완료되지 않았습니다."));

    sink.Clear();
    ASSERT_TRUE(ctrl->OnCreate());
    EXPECT_EQ(Call(ctrl, "firstPage").I4(), 0);
    Call(ctrl, "printset");
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], CString("[ZelViewer]ReportForm is NULL"));

    sink.Clear();
    EXPECT_FALSE(Call(ctrl, "DeleteFile", {Variant("/etc/passwd")}).Bool());
    EXPECT_FALSE(Call(ctrl, "existfile", {Variant("x")}).Bool());
    EXPECT_EQ(sink.Texts(), (std::vector<CString>{CString("'DeleteFile' is not supported anymore!"),
                                                  CString("'ExistFile' is not supported anymore!")}));
    EXPECT_TRUE(Call(ctrl, "DrmStart").Bool());
    EXPECT_EQ(Call(ctrl, "GetVariable", {Variant("nosuchkey")}).Text(), CString("NULL"));
}

TEST_F(ControlPropertiesTest, CallsFromAnotherThreadAreRefused) {
    HRESULT hr = S_OK;
    std::thread t([&] { Call(ctrl, "getTotalPage", {}, &hr); });
    t.join();
    EXPECT_EQ(hr, MakeHResult(0x8001010Eu));
}

} // namespace
