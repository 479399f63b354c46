// The engine library's services as the control module registers them, called
// with a context of the test's own: the real loader reads the sample and
// broken definitions, the data service writes into the loaded model, and the
// export service writes the model text or refuses what does not exist yet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CrosstabTestSupport.h"
#include "EngineTestContext.h"
#include "db/ParameterText.h"
#include "document/ZelDocument.h"
#include "engine/EngineExportService.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/ReportModelText.h"
#include "file/XMLManager.h"
#include "platform/Notifier.h"
#include "platform/PathConfinement.h"
#include "repository/CSQLInfo.h"
#include "repository/CUDSInfo.h"
#include "support/ScratchFolder.h"
#include "supporter/HttpURLUtil.h"

namespace {

using zeltest::ReadTextFile;
using zeltest::ScratchFolder;
using zeltest::WriteTextFile;

using TestContext = zeltest::EngineTestContext;

std::string Example(const char* name) {
    return std::string(ZEL_EXAMPLES_DIR) + "/" + name;
}

class EngineServicesTest : public testing::Test {
protected:
    std::unique_ptr<IReportForm> Load(const std::string& path, CString& error) {
        std::unique_ptr<IReportForm> form = services.model->CreateReportForm();
        if (!services.model->LoadReportFile(context, *form, CString::FromUtf8(path), error))
            return nullptr;
        return form;
    }

    // The engine library's own services, as the module hands them to a
    // control before it adds the control's viewer and helper.
    EngineServices services = GetEngineLibraryServices();
    TestContext context;
    ScratchFolder scratch;
};

TEST_F(EngineServicesTest, TheSampleReportsLoadAndExportTheirModels) {
    struct Case {
        const char* file;
        const char* page;
        const char* counts;
        const char* treeLine;
    };
    const Case cases[] = {
        {"sales_by_region.xml", "page: A4 Portrait 595x842\n", "components: 2, bands: 7, items: 15\n",
         "    MDC SALES_MDC\n      band DH: 2 items\n"},
        {"layout_gallery.xml", "page: B4 Portrait 709x1001\n", "components: 8, bands: 14, items: 16\n",
         "BC ROOT\n"},
        {"data_sources.xml", "page: A4 Landscape 595x842\n", "components: 2, bands: 4, items: 1\n",
         "BC ROOT\n"},
    };
    ASSERT_TRUE(services.model->IsAvailable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CString error;
        std::unique_ptr<IReportForm> form = Load(Example(c.file), error);
        ASSERT_TRUE(form) << error.ToUtf8();
        EXPECT_TRUE(form->HasArgInfo());
        EXPECT_EQ(form->GetPageCount(), 0); // nothing is laid out yet

        const std::string out = scratch / (std::string(c.file) + ".model.txt");
        context.exportFileName = CString::FromUtf8(out);
        context.exportFilePath.Empty();
        ASSERT_TRUE(services.exporter->Export(context, form.get(), CString("MODEL"), false, error))
            << error.ToUtf8();
        EXPECT_EQ(context.exportFilePath, context.exportFileName);
        const std::string text = ReadTextFile(out);
        EXPECT_EQ(text.rfind(std::string(c.page) + c.counts, 0), 0u) << text;
        EXPECT_NE(text.find(c.treeLine), std::string::npos) << text;
        // The file holds exactly the model text of the loaded form.
        EXPECT_EQ(text, DescribeReportModel(EngineReportForm::FromInterface(form.get())->GetForm()));
    }
}

TEST_F(EngineServicesTest, AConfinedExportTargetIsWrittenThroughItsOpenFolder) {
    CString error;
    std::unique_ptr<IReportForm> form = Load(Example("data_sources.xml"), error);
    ASSERT_TRUE(form) << error.ToUtf8();
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    CString reason;
    ASSERT_TRUE(zeltest::ConfineThenSwapFolder(context, root, "out.txt", reason)) << reason.ToUtf8();
    ASSERT_TRUE(services.exporter->Export(context, form.get(), CString("MODEL"), false, error))
        << error.ToUtf8();
    EXPECT_FALSE(std::filesystem::exists(root + "/outside/out.txt"));
    EXPECT_EQ(ReadTextFile(root + "/allowed/moved/out.txt"),
              DescribeReportModel(EngineReportForm::FromInterface(form.get())->GetForm()));
    EXPECT_EQ(context.exportFilePath.ToUtf8(), root + "/allowed/sub/out.txt");
}

TEST_F(EngineServicesTest, ABrokenDefinitionFailsWithTheLoadersOwnMessage) {
    const std::string good = ReadTextFile(Example("data_sources.xml"));
    ASSERT_FALSE(good.empty());
    std::string noPage = good;
    noPage.erase(noPage.find("<PageInfo"),
                 noPage.find("/>", noPage.find("<PageInfo")) + 2 - noPage.find("<PageInfo"));
    const std::string texts[] = {"not xml at all", "<ZelReport VERSION=\"2.5\"><General/></ZelReport>",
                                 noPage, "<ZelReport VERSION=\"9.9\"><General/></ZelReport>"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        CReportForm direct;
        const ReportLoadStatus expected = XMLManager().LoadReportDefinition(direct, CString::FromUtf8(text));
        ASSERT_FALSE(expected.Ok());

        std::unique_ptr<IReportForm> form = services.model->CreateReportForm();
        CString error;
        EXPECT_FALSE(services.model->LoadReportDefinition(context, *form, CString::FromUtf8(text), error));
        EXPECT_EQ(error, expected.message);
        EXPECT_FALSE(form->HasArgInfo()); // the form stays as it was

        const std::string path = scratch / "broken.xml";
        WriteTextFile(path, text);
        error.Empty();
        EXPECT_FALSE(Load(path, error));
        EXPECT_EQ(error, expected.message);
    }
    // The context's own reason when the file cannot be read at all.
    CString error;
    EXPECT_FALSE(Load(scratch / "missing.xml", error));
    EXPECT_EQ(error, CString::FromUtf8("unreadable: " + (scratch / "missing.xml")));
}

// The export dialog offers what the report's shape allows; the engine
// judges the shape and hands it to the control with the dialog.
TEST_F(EngineServicesTest, TheExportDialogIsToldTheReportsShape) {
    zeltest::CrosstabDefinition alone;
    alone.items = zeltest::CrosstabItem("CRHEADER", "HEAD", 0, 0, 60, 20, "", "Region");
    zeltest::CrosstabDefinition inMaster = alone;
    inMaster.masterColumns = {"K"};
    struct Case {
        const char* name;
        std::string definition;
        bool withoutPaging;
        bool formulaCrosstab;
    };
    const Case cases[] = {
        {"plain", ReadTextFile(Example("sales_by_region.xml")), true, false},
        {"crosstab alone", zeltest::CrosstabReportText(alone), true, true},
        {"crosstab in a master", zeltest::CrosstabReportText(inMaster), false, false},
    };
    context.exportFileName = CString::FromUtf8(scratch / "shape.txt");
    context.showsDialogs = true;
    context.localData = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString error;
        std::unique_ptr<IReportForm> form = services.model->CreateReportForm();
        ASSERT_TRUE(
            services.model->LoadReportDefinition(context, *form, CString::FromUtf8(c.definition), error))
            << error.ToUtf8();
        context.dialogShapes.clear();
        EXPECT_FALSE(services.exporter->Export(context, form.get(), CString("model"), true, error));
        ASSERT_EQ(context.dialogShapes.size(), 1u) << error.ToUtf8();
        EXPECT_EQ(context.dialogShapes[0].canExportWithoutPaging, c.withoutPaging);
        EXPECT_EQ(context.dialogShapes[0].isFormulaCrosstab, c.formulaCrosstab);
    }
}

TEST_F(EngineServicesTest, UnknownFormatsAreRefusedAndAFailureKeepsTheEarlierFile) {
    CString error;
    std::unique_ptr<IReportForm> form = Load(Example("sales_by_region.xml"), error);
    ASSERT_TRUE(form) << error.ToUtf8();
    const std::string out = scratch / "earlier.txt";
    WriteTextFile(out, "earlier");
    context.exportFileName = CString::FromUtf8(out);

    struct Case {
        const char* type;
        bool dialog;
        const char* message;
    };
    const Case cases[] = {
        {"", false, "The export option \"\" names no export format"},
        {"model", true, "The export dialog needs the control's window."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        error.Empty();
        EXPECT_FALSE(services.exporter->Export(context, form.get(), CString(c.type), c.dialog, error));
        EXPECT_EQ(error.Find(CString(c.message)), 0) << error.ToUtf8();
        EXPECT_EQ(ReadTextFile(out), "earlier");
    }
    // A folder that is not there: nothing written, the reason given.
    context.exportFileName = CString::FromUtf8(scratch / "no/such/folder/out.txt");
    EXPECT_FALSE(services.exporter->Export(context, form.get(), CString("model"), false, error));
    EXPECT_EQ(error.Find(CString("The export file could not be written")), 0) << error.ToUtf8();
    EXPECT_TRUE(context.exportFilePath.IsEmpty());
    // No form, no file name.
    context.exportFileName = CString::FromUtf8(out);
    EXPECT_FALSE(services.exporter->Export(context, nullptr, CString("model"), false, error));
    context.exportFileName.Empty();
    EXPECT_FALSE(services.exporter->Export(context, form.get(), CString("model"), false, error));
    EXPECT_EQ(error, CString("No export file name is set."));
    EXPECT_EQ(ReadTextFile(out), "earlier");
}

TEST_F(EngineServicesTest, TheDataServiceWritesIntoTheLoadedModel) {
    CString error;
    std::unique_ptr<IReportForm> sales = Load(Example("sales_by_region.xml"), error);
    ASSERT_TRUE(sales) << error.ToUtf8();
    CReportForm& salesForm = EngineReportForm::FromInterface(sales.get())->GetForm();
    ASSERT_NE(salesForm.FindSqlInfo(CString("SALES")), nullptr);
    CMap<CString, CString> sql;
    sql[CString("SALES")] = CString("SELECT 1");
    sql[CString("NO_SUCH_QUERY")] = CString("SELECT 2");
    services.data->ApplySqlTexts(sales.get(), &sql);
    EXPECT_EQ(salesForm.FindSqlInfo(CString("SALES"))->GetSql(), CString("SELECT 1"));
    services.data->ApplySqlTexts(sales.get(), nullptr); // nothing handed over: nothing changes
    EXPECT_EQ(salesForm.FindSqlInfo(CString("SALES"))->GetSql(), CString("SELECT 1"));

    std::unique_ptr<IReportForm> sources = Load(Example("data_sources.xml"), error);
    ASSERT_TRUE(sources) << error.ToUtf8();
    CReportForm& sourcesForm = EngineReportForm::FromInterface(sources.get())->GetForm();
    CMap<CString, CString> params;
    params[CString("SERVLET_CSV")] = CString("region=north");
    services.data->SetServletParameters(sources.get(), &params);
    EXPECT_EQ(sourcesForm.FindUdsInfo(CString("SERVLET_CSV"))->GetServletParam(), CString("region=north"));

    // A form the engine did not make is left alone rather than misread.
    class OtherForm : public IReportForm {
    public:
        int GetPageCount() const override { return 0; }
        bool HasArgInfo() const override { return false; }
        const CMap<CString, CString>* GetResourcePictures() const override { return nullptr; }
        void ForgetResourcePictures() override {}
    } other;
    services.data->ApplySqlTexts(&other, &sql);
    EXPECT_FALSE(services.model->LoadReportDefinition(context, other, CString("<x/>"), error));
}

TEST_F(EngineServicesTest, TheEngineAloneNeitherPrintsNorHasAHelper) {
    CString error;
    std::unique_ptr<IReportForm> form = Load(Example("sales_by_region.xml"), error);
    ASSERT_TRUE(form) << error.ToUtf8();
    // Printing and the helper program live above the engine, in the control.
    EXPECT_FALSE(services.viewer->PrintReport(context, *form, 1, CString(), false, error));
    EXPECT_EQ(error, CString("The engine prints only through the control's print service."));
    EXPECT_EQ(services.helper, nullptr);
}

// A saved page document is read by the document service and searched
// through the control's interface; a file that is missing or no page
// document gives the format's message as the reason, and no document.
TEST_F(EngineServicesTest, PageDocumentsAreReadAndSearched) {
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
    ScratchFolder folder;
    const CString path = CString::FromUtf8(folder / "two.zrf");
    {
        ZelDocument recorded(nullptr, path, 2100, 2970, 1900, 2770, 100, 100, CString("A4"),
                             CString("Portrait"), CString("ko"));
        for (const char* text : {"first page", "Total sales"}) {
            recorded.AddPage();
            ZelItemRecord record;
            record.id = CString("T");
            record.width = 300;
            record.height = 20;
            record.textLines = CString(text);
            record.fontName = CString("Arial");
            recorded.CreatePageDC()->AddText(record);
        }
        ASSERT_TRUE(recorded.SaveZrf());
    }
    CString error;
    std::unique_ptr<IZelDocument> document = services.documents->LoadZrfFile(path, error);
    ASSERT_TRUE(document) << error.ToUtf8();
    EXPECT_EQ(document->GetPageCount(), 2);
    EXPECT_EQ(document->GetDocumentCount(), 1);
    EXPECT_FALSE(document->HasMixedPageSetup());
    FindRequest request;
    request.text = CString("SALES");
    EXPECT_EQ(document->FindFromPage(request, 1), 2);
    request.forward = 0;
    EXPECT_EQ(document->FindFromPage(request, 1), -1);
    request.wrap = 1;
    EXPECT_EQ(document->FindFromPage(request, 1), 2);
    document->ResetFind();
    EXPECT_TRUE(messages.Texts().empty());

    const CString missing = CString::FromUtf8(folder / "missing.zrf");
    EXPECT_FALSE(services.documents->LoadZrfFile(missing, error));
    EXPECT_EQ(error, FormatString(u"[%s] File Not Found", missing));
    WriteTextFile(folder / "plain.zrf", "not a page document");
    EXPECT_FALSE(services.documents->LoadZrfFile(CString::FromUtf8(folder / "plain.zrf"), error));
    EXPECT_EQ(error, CString("ERROR:ZRF FILE LOAD FAIL"));
    // The service hands the failure to its caller, which shows it once.
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
