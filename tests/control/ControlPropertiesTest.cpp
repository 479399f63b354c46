#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "platform/Notifier.h"

using namespace zeltest;

namespace {

class ControlPropertiesTest : public testing::Test {
protected:
    void SetUp() override {
        ctrl = new CZelViewerXCtrl();
        ctrl->m_strStartupDir = CString("/app");
    }
    void TearDown() override { ctrl->Release(); }
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlPropertiesTest, ConstructorDefaults) {
    EXPECT_EQ(ctrl->m_strImageDir, CString("./work/images/"));
    EXPECT_EQ(ctrl->m_strImageDirAbs, CString("/work/images/"));
    EXPECT_EQ(ctrl->m_strCommonImageDir, CString("./work/commonimages/"));
    EXPECT_EQ(ctrl->m_strCommonImageDirAbs, CString("/work/commonimages/"));
    EXPECT_EQ(ctrl->m_strCommonFile, CString("property/commonitem.xml"));
    EXPECT_EQ(ctrl->m_run.exportDS, -1.0);
    EXPECT_EQ(ctrl->m_run.MultiCount, 1);
    EXPECT_EQ(ctrl->m_set.sheetName, CString("Sheet"));
    EXPECT_EQ(ctrl->m_run.paramType, CString("00"));
    EXPECT_EQ(ctrl->m_set.PrintPaperSize, CString("A4"));
    EXPECT_EQ(ctrl->m_item.background, 0xFFFFFFu);
    EXPECT_EQ(ctrl->m_item.transparent, 1);
    EXPECT_EQ(ctrl->m_item.colspan, 1);
    EXPECT_EQ(ctrl->m_item.rowspan, 1);
    EXPECT_EQ(ctrl->m_set.ExcelAdjustPage, 1);
    EXPECT_EQ(ctrl->m_set.ExcelSheetPerPageCount, 100);
    EXPECT_EQ(ctrl->m_set.ExportHMLTextWrap, CString("InFrontOfText"));
    EXPECT_EQ(ctrl->m_set.ExportHMLTableMerge, 1);
    EXPECT_EQ(ctrl->m_set.ExportHMLDefaultExtension, CString("hml"));
    EXPECT_EQ(ctrl->m_set.ExportImageDefaultExtension, CString("jpg"));
    EXPECT_EQ(ctrl->m_set.PDFAllowPrinting + ctrl->m_set.PDFAllowModify + ctrl->m_set.PDFAllowCopy, 3);
    EXPECT_EQ(ctrl->m_set.PrintDialogCopiesEnabled + ctrl->m_set.PrintDialogCollateEnabled +
                  ctrl->m_set.PrintDialogRangeEnabled + ctrl->m_set.PrintDialogMarginEnabled +
                  ctrl->m_set.PrintDialogPropertiesEnabled + ctrl->m_set.PrintDialogPapersizeEnabled,
              6);
    EXPECT_EQ(ctrl->m_set.PrintIsCollate, 1);
    EXPECT_EQ(ctrl->m_run.printMsg, 1);
    EXPECT_EQ(ctrl->m_run.PrintPagesPerSheet, 1);
    EXPECT_EQ(ctrl->m_set.ADOCommandTimeout, -1);
    EXPECT_EQ(ctrl->m_set.scaleUnit, 10);
    EXPECT_EQ(ctrl->m_set.ViewerBorderStyle, 1);
    EXPECT_EQ(ctrl->m_set.TRRecordCountLength, 5);
    EXPECT_EQ(ctrl->m_set.browserDS, 1);
    EXPECT_EQ(ctrl->m_set.usePDF2, 1);
    EXPECT_EQ(ctrl->m_set.ViewerIsRunThread, 0);
    EXPECT_EQ(ctrl->m_imageCache.GetCapacity(), 20);
    EXPECT_FALSE(ctrl->m_pProgressWindow);
    EXPECT_FALSE(ctrl->m_pZrfDocument);
    for (int i = 0; i < CZelViewerXCtrl::JobSlotCount; ++i)
        EXPECT_FALSE(ctrl->IsJobSlotBusy(static_cast<CZelViewerXCtrl::JobSlotIndex>(i)));
    // The temp base is the per-user data folder or the system temp path.
    EXPECT_FALSE(ctrl->m_strTempBase.IsEmpty());
    EXPECT_EQ(ctrl->m_strTempBase.Right(1), CString("/"));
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
             EXPECT_EQ(c.m_prop.scale, CString("-9998"));
             EXPECT_EQ(c.m_run.scale, -9998);
         }},
        {"scale", Variant("WHOLEPAGE"), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.scale, -9999); }},
        {"scale", Variant("150"), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.scale, 150); }},
        {"scale", Variant("abc"), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.scale, 0); }},
        {"printcopies", Variant(int32_t{0}), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.printcopies, 1); }},
        {"printcopies", Variant(int32_t{-2}), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.printcopies, -2); }},
        {"initPage", Variant(int32_t{0}), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.initPage, 1); }},
        {"initPage", Variant(int32_t{-5}), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.initPage, 1); }},
        {"initPage", Variant(int32_t{3}), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.initPage, 3); }},
        {"exportDS", Variant(-0.5), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.exportDS, -1.0); }},
        {"exportDS", Variant(int32_t{-1}), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.exportDS, -1.0); }},
        {"exportDS", Variant(0.0), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.exportDS, 0.0); }},
        {"IsZRF", Variant(int32_t{5}),
         [](CZelViewerXCtrl& c) {
             EXPECT_EQ(c.m_prop.IsZRF, 1);
             EXPECT_EQ(c.m_run.IsZRF, 1);
         }},
        {"FontRevision", Variant::Bool(true), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.FontRevision, 1); }},
        {"rowdim", Variant("ENTER"), [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.rowdim, CString("ENTER")); }},
        {"printname", Variant("Office"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_run.printname, CString("Office")); }},
        {"DocName", Variant("kept"),
         [](CZelViewerXCtrl& c) { EXPECT_EQ(c.m_prop.DocName, CString("kept")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        ctrl->m_bModified = FALSE;
        ASSERT_EQ(Put(ctrl, c.property, c.value), S_OK);
        c.check(*ctrl);
        EXPECT_TRUE(ctrl->IsModified());
    }
    // A property get returns the stored (normalised) property value.
    Put(ctrl, "scale", Variant("pagewidth"));
    EXPECT_EQ(Get(ctrl, "scale").Text(), CString("-9998"));
    Put(ctrl, "margin", Variant::Bool(true));
    EXPECT_EQ(Get(ctrl, "margin").Type(), VT_BOOL);
    EXPECT_TRUE(Get(ctrl, "MARGIN").Bool());
}

TEST_F(ControlPropertiesTest, JrfFileDirIsResolvedOnlyForTYPE0) {
    ctrl->m_run.execType = CString("TYPE0");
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
        EXPECT_EQ(ctrl->m_run.jrfFileDir, CString(out)) << in;
    }
    ctrl->m_run.execType = CString("type0");
    Put(ctrl, "jrfFileDir", Variant("forms"));
    EXPECT_EQ(ctrl->m_run.jrfFileDir, CString("forms"));
    // The accessor method copies without resolving.
    ctrl->m_run.execType = CString("TYPE0");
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
    EXPECT_EQ(ctrl->m_run.exportDS, -1.0);
    // Flags given as I4: any non-zero value is true, returned as a flag.
    Call(ctrl, "setProgress", {Variant(int32_t{5})});
    Variant p = Call(ctrl, "getProgress");
    EXPECT_EQ(p.Type(), VT_BOOL);
    EXPECT_TRUE(p.Bool());
    Call(ctrl, "setToolbar", {Variant("0")});
    EXPECT_FALSE(Call(ctrl, "getToolbar").Bool());
    EXPECT_EQ(ctrl->m_prop.toolbar, 0);
    Call(ctrl, "setReportTitle", {Variant("T")});
    EXPECT_EQ(Call(ctrl, "getReportTitle").Text(), CString("T"));
    Call(ctrl, "setApp", {Variant(int32_t{-1})});
    EXPECT_EQ(ctrl->m_run.isApp, 1);
    Call(ctrl, "setInVisibleExportTypes", {Variant("PDF,Xlsx")});
    EXPECT_EQ(ctrl->m_run.invisibleexporttypes, CString("PDF,Xlsx"));
    Call(ctrl, "setInvisibletoolbar", {Variant("PRINT,EXPORT")});
    ASSERT_EQ(ctrl->m_hiddenToolbarButtons.GetSize(), 2);
    EXPECT_EQ(ctrl->m_hiddenToolbarButtons[1], CString("EXPORT"));
    EXPECT_TRUE(ctrl->m_run.invisibletoolbar.IsEmpty());
}

TEST_F(ControlPropertiesTest, ArgumentsAndStoredInputs) {
    for (const char* text : {"#a#1#b#2", "a#1#b#2"}) {
        Call(ctrl, "setArg", {Variant(text)});
        ASSERT_TRUE(ctrl->m_pArgumentMap);
        EXPECT_EQ(ctrl->m_pArgumentMap->size(), 2u);
        EXPECT_EQ(ctrl->m_pArgumentMap->at(CString("b")), CString("2"));
    }
    Call(ctrl, "setArg", {Variant("a#1#b")});
    EXPECT_TRUE(ctrl->m_pArgumentMap->at(CString("b")).IsEmpty());
    Call(ctrl, "SetArgument", {Variant("c"), Variant("3")});
    EXPECT_EQ(ctrl->m_pArgumentMap->size(), 3u);

    Call(ctrl, "SetADOConnection", {Variant("p"), Variant("ds"), Variant("u"), Variant("secret")});
    EXPECT_EQ(ctrl->m_bAdoConnectionSet, TRUE);
    EXPECT_EQ(ctrl->m_adoPassword, CString("secret"));

    Call(ctrl, "SetExportParams", {Variant("compression"), Variant("x")});
    EXPECT_TRUE(ctrl->m_set.ExportImageCompressionType.IsEmpty());
    Call(ctrl, "SetExportParams", {Variant("COMPRESSION"), Variant("JPEG")});
    EXPECT_EQ(ctrl->m_set.ExportImageCompressionType, CString("JPEG"));

    ctrl->m_run.IsMultiReport = 1;
    Call(ctrl, "SetDataset", {Variant("ds1"), Variant("a")});
    Call(ctrl, "SetDataset", {Variant("ds1"), Variant("b")});
    EXPECT_EQ(ctrl->m_pDatasetMap->at(CString("ds1")), CString("b"));
    EXPECT_EQ(ctrl->m_run.datasource, CString("ds1#\"a\"#ds1#\"b\"#"));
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
