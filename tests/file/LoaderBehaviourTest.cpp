// The loader's reading rules, case by case, on small definitions.

#include <gtest/gtest.h>

#include <filesystem>

#include "LoaderTestSupport.h"
#include "expression/ExprNode.h"
#include "expression/ExprTreeParser.h"
#include "platform/Notifier.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/CGridComponent.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CBarCodeItem.h"
#include "repository/item/CImageItem.h"
#include "repository/item/CTextItem.h"
#include "supporter/TempFileManager.h"

namespace {

LoadResult MustLoad(const CString& text, ILoaderHost* host = nullptr,
                    const IExpressionParser* parser = nullptr) {
    LoadResult r = LoadText(text, host, parser);
    EXPECT_TRUE(r.status.Ok()) << U8(r.status.message);
    return r;
}

std::string Band(const std::string& id, const std::string& content) {
    return "<Band id=\"" + id + "\" height=\"50\">" + content + "</Band>";
}

TEST(LoaderRoot, VersionsAndBuildFlag) {
    struct Case {
        const char* version;
        const char* build;
        bool loads;
        int flag;
    } cases[] = {
        {"4.0", "2.502.1109.501", true, 1},
        {"2.5", "2.502.1109.500", true, 0},
        {"4.0", "2.6", true, 1},
        {"4.0", "10.1.1.1", true, 0},
        {"4.0", "", true, 0},
        {"4.00", "9", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.build);
        const std::string text = std::string("<R VERSION=\"") + c.version + "\" BuildNo=\"" + c.build +
                                 "\"><General/><PageInfo/><BC type=\"BC\" id=\"ROOT\"/></R>";
        LoadResult r = LoadText(CString(text.c_str()));
        EXPECT_EQ(r.status.Ok(), c.loads);
        if (c.loads) {
            EXPECT_EQ(r.form->m_buildFlag, c.flag);
        }
    }
}

TEST(LoaderRoot, DeclarationAndDocumentTypeAreIgnored) {
    const CString text(
        "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>\n<!DOCTYPE R SYSTEM \"http://example.com/r.dtd\">\n"
        "<R VERSION=\"2.5\"><General oscharset=\"EUC-KR\"/><PageInfo/><BC type=\"BC\" id=\"ROOT\"/></R>");
    LoadResult r = MustLoad(text);
    EXPECT_EQ(U8(r.form->GetOsCharset()), "EUC-KR");
}

TEST(LoaderInfos, DefaultsOfAnEmptyDefinition) {
    LoadResult r =
        MustLoad(CString("<R VERSION=\"4.0\"><General/><PageInfo/><BC type=\"BC\" id=\"ROOT\"/></R>"));
    const CReportForm& form = *r.form;
    EXPECT_EQ(U8(form.GetOsCharset()), "KSC5601");
    EXPECT_EQ(U8(form.GetReportInfo()->GetTitle()), "");
    const CPageInfo& page = *form.GetPageInfo();
    EXPECT_EQ(U8(page.GetPageSize()), "A4");
    EXPECT_EQ(U8(page.GetOrientation()), "Portrait");
    EXPECT_EQ(U8(page.GetLanguage()), "Korean");
    EXPECT_EQ(page.GetDWidth(), 595.3) << "a page without sides is an A4 page";
    EXPECT_EQ(page.GetDHeight(), 841.9);
    EXPECT_EQ(page.GetTopMargin(), 0) << "-1 rounded, plus the extra point";
    EXPECT_EQ(page.GetBottomMargin(), -1);
    EXPECT_EQ(page.GetBgColor(), 0xFFFFFFu);
    EXPECT_EQ(page.GetRepeatPages(), nullptr);
    EXPECT_EQ(form.GetArgInfo()->GetArgCount(), 0);
    for (const void* map :
         {static_cast<const void*>(form.GetScriptInfos()), static_cast<const void*>(form.GetDbInfos()),
          static_cast<const void*>(form.GetUdsInfos()), static_cast<const void*>(form.GetSqlInfos()),
          static_cast<const void*>(form.GetMetaSqlInfos()), static_cast<const void*>(form.GetPreSqlInfos())})
        EXPECT_NE(map, nullptr) << "the definition maps exist also when empty";
    EXPECT_EQ(form.GetResourceImages(), nullptr);
    // The root gets its page header and footer around its only band... here
    // around none.
    ASSERT_EQ(form.GetRootComponent()->GetBandCount(), 2);
    EXPECT_EQ(U8(form.GetRootComponent()->GetBand(0)->GetId()), "PH");
    EXPECT_EQ(U8(form.GetRootComponent()->GetBand(1)->GetId()), "PT");
}

// A page without its sides has those of the paper it names, the paper the
// workbooks print on, so every format has one paper; given sides stay.
TEST(LoaderInfos, APageWithoutSidesHasThoseOfItsPaper) {
    const struct {
        const char* attributes;
        double width, height;
    } cases[] = {{"pagesize=\"A5\"", 419.5, 595.3},
                 {"pagesize=\"A3\"", 841.9, 1190.6},
                 {"pagesize=\"Letter\"", 612, 792},
                 {"pagesize=\"Tabloid\"", 595.3, 841.9},
                 {"pagesize=\"A5\" dwidth=\"500\"", 500, 595.3}};
    for (const auto& c : cases) {
        LoadResult r = MustLoad(CString("<R VERSION=\"4.0\"><General/><PageInfo ") + CString(c.attributes) +
                                CString("/><BC type=\"BC\" id=\"ROOT\"/></R>"));
        EXPECT_EQ(r.form->GetPageInfo()->GetDWidth(), c.width) << c.attributes;
        EXPECT_EQ(r.form->GetPageInfo()->GetDHeight(), c.height) << c.attributes;
    }
}

TEST(LoaderInfos, EmptyAttributesCountAsMissing) {
    LoadResult r = MustLoad(CString("<R VERSION=\"4.0\"><General oscharset=\"\"/><PageInfo pagesize=\"\" "
                                    "dwidth=\"\" dheight=\"842\"/><BC type=\"BC\" id=\"ROOT\"/></R>"));
    EXPECT_EQ(U8(r.form->GetOsCharset()), "KSC5601");
    EXPECT_EQ(U8(r.form->GetPageInfo()->GetPageSize()), "A4");
    EXPECT_EQ(r.form->GetPageInfo()->GetDWidth(), 595.3);
    EXPECT_EQ(r.form->GetPageInfo()->GetDHeight(), 842);
    // Decimals count only when the whole value is a number: "12px" reads as
    // 0, which is no page side.
    LoadResult bad = LoadText(CString("<R VERSION=\"4.0\"><General/><PageInfo dwidth=\"12px\" "
                                      "dheight=\"842 \"/><BC type=\"BC\" id=\"ROOT\"/></R>"));
    EXPECT_EQ(bad.status.error, ReportLoadError::BadValue);
    EXPECT_NE(bad.status.message.Find(CString("<PageInfo>: dwidth \"12px\"")), -1) << U8(bad.status.message);
}

TEST(LoaderInfos, ArgumentsOnlyDirectlyUnderTheRoot) {
    LoadResult r = MustLoad(CString("<R VERSION=\"4.0\"><General/><PageInfo/><ArgInfo name=\"A\"/>"
                                    "<ArgInfo name=\"b\\u0041\" type=\"Number\"/>"
                                    "<BC type=\"BC\" id=\"ROOT\"><ArgInfo name=\"INNER\"/></BC></R>"));
    const CArgInfo& args = *r.form->GetArgInfo();
    ASSERT_EQ(args.GetArgCount(), 2);
    EXPECT_EQ(U8(args.GetArgNameAt(1)), "bA");
    EXPECT_EQ(args.IndexOfArg(CString("INNER")), -1);
}

TEST(LoaderInfos, ScriptCleaning) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a = \"//x\"; // note\nb = 1 /* c */ + 2;", "a = \"//x\"; \nb = 1  + 2;"},
        {"x = 1; // trailing", "x = 1;"},
        {"x = 1; /* open comment", "x = 1;"},
        {"/* a */ /* b */", ""},
        {"s = \"unterminated // kept", "s = \"unterminated // kept"},
        {"a/*/b", "ab"},
        {"a /*x*/y", "a y"},
        {"a = 4 / 2;", "a = 4 / 2;"},
        {"ends with /", "ends with /"},
        {"x //", "x //"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(XMLManager::CleanScriptText(CString(c.in))), c.out) << c.in;
}

TEST(LoaderInfos, DuplicateIdsKeepTheLastDefinition) {
    LoadResult r = MustLoad(Definition(
        "", "<DBInfo id=\"D\" vendor=\"first\"/><DBInfo id=\"D\" vendor=\"second\"/>"
            "<SQLInfo id=\"Q\"><Sql>one</Sql></SQLInfo><SQLInfo id=\"Q\" type=\"db\"><Sql>two</Sql></SQLInfo>"
            "<ScriptInfo type=\"sqlPre\">a</ScriptInfo><ScriptInfo type=\"sqlPre\">b</ScriptInfo>"));
    EXPECT_EQ(U8(r.form->FindDbInfo(CString("D"))->GetVendor()), "second");
    EXPECT_EQ(U8(r.form->FindSqlInfo(CString("Q"))->GetQueryText()), "two");
    EXPECT_EQ(U8(r.form->GetScriptInfos()->at(CString("sqlPre"))->GetScriptText()), "b");
}

TEST(LoaderInfos, QueryWithOnlyAnId) {
    LoadResult r = MustLoad(Definition("", "<SQLInfo id=\"Q\\u0031\"><ColInfo name=\"STRAY\"/></SQLInfo>"));
    const CSQLInfo* q = r.form->FindSqlInfo(CString("Q1"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(U8(q->GetSql()), "");
    EXPECT_EQ(q->GetTables()->size(), 0u);
    EXPECT_EQ(q->GetColumnCount(), 0);
    EXPECT_EQ(q->GetTextFlag(), 0);
}

TEST(LoaderInfos, ServletAddressComesFromTheControl) {
    const std::string uds =
        "<UDSInfo id=\"S\" udstype=\"Servlet\" servlettype=\"CSV\" servleturl=\"http://def/\" "
        "servletname=\"data\"/>";
    FakeLoaderHost host;
    host.servletRootURL = CString("http://root/app");
    host.fileURL = CString("http://file/");
    LoadResult r = MustLoad(Definition("", uds), &host);
    EXPECT_EQ(U8(r.form->FindUdsInfo(CString("S"))->GetServletUrl()), "http://root/app");
    host.servletRootURL = CString();
    LoadResult f = MustLoad(Definition("", uds), &host);
    EXPECT_EQ(U8(f.form->FindUdsInfo(CString("S"))->GetUrl()),
              "jdbc:qmx:uds:Servlet;TYPE=CSV;PATH=http://file/data?;RD=;CD=;DH=;CHAR=");
    LoadResult d = MustLoad(Definition("", uds));
    EXPECT_EQ(U8(d.form->FindUdsInfo(CString("S"))->GetServletUrl()), "http://def/");
}

TEST(LoaderInfos, ResourceIdsNeverLeaveTheTempFolder) {
    const std::string png = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U"
                            "1AAAAABJRU5ErkJggg==";
    LoadResult r = MustLoad(Definition(Band("MP", "<Item id=\"I\" type=\"IMAGE\" isembeddedimage=\"true\" "
                                                  "border=\"0\"><ItemValue>../../evil/x</ItemValue></Item>"
                                                  "<Item id=\"J\" type=\"image\" isembeddedimage=\"true\" "
                                                  "border=\"0\"><ItemValue>unknown</ItemValue></Item>"),
                                       "<Resources><Images><Image id=\"../../evil/x\">" + png +
                                           "</Image><Image id=\"empty\"></Image>"
                                           "<Image id=\"junk\">!!!!</Image></Images></Resources>"));
    const CMapStringToString* images = r.form->GetResourceImages();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->size(), 1u) << "empty or undecodable pictures write nothing";
    const std::filesystem::path path(U8(images->at(CString("../../evil/x"))));
    EXPECT_EQ(path.parent_path(), std::filesystem::path(U8(GetTempFolder())));
    EXPECT_EQ(path.filename().string().rfind("__$$resourceimg$$________evil_x", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(U8(r.form->FindItem(CString("I"))->GetValue()), path.string());
    EXPECT_EQ(U8(r.form->FindItem(CString("J"))->GetValue()), "") << "an unknown picture id gives no path";

    // Copies share the file; the last one to go deletes it.
    std::unique_ptr<CReportForm> copy = CloneReportForm(*r.form);
    r.form.reset();
    EXPECT_TRUE(std::filesystem::exists(path));
    copy.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LoaderComponents, KindsAndCommonAttributes) {
    LoadResult r =
        MustLoad(Definition(Band("MP", "<Comp type=\"mdc\" id=\"LOWER\"/><Comp type=\"\" id=\"X\"/>"
                                       "<Comp type=\"MDC\" id=\"M\" rx=\"12px\" nuplines=\"abc\"/>"
                                       "<Comp type=\"MDC\" id=\"N\" nuplines=\"-3\"/>"
                                       "<Comp type=\"VSDC\" id=\"V\"/>")));
    const CReportForm& form = *r.form;
    EXPECT_EQ(form.FindComponent(CString("LOWER")), nullptr);
    EXPECT_EQ(form.FindComponent(CString("X")), nullptr);
    EXPECT_EQ(form.FindComponent(CString("V")), nullptr);
    auto* m = dynamic_cast<CMasterDataComponent*>(form.FindComponent(CString("M")));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetRx(), 12);
    EXPECT_EQ(m->GetRy(), -1);
    EXPECT_EQ(m->GetNupLines(), 1);
    EXPECT_EQ(dynamic_cast<CMasterDataComponent*>(form.FindComponent(CString("N")))->GetNupLines(), 1);
}

TEST(LoaderComponents, RootBandsAreCompleted) {
    struct Case {
        std::string bands;
        std::vector<std::string> ids;
    } cases[] = {
        {Band("MP", ""), {"PH", "MP", "PT"}},
        {Band("MP", "") + Band("DA", ""), {"PH", "MP", "PT", "DA"}},
        {Band("PH", "") + Band("MP", "") + Band("PT", ""), {"PH", "MP", "PT"}},
        // Only the missing page band is added, after the main band.
        {Band("PH", "") + Band("MP", ""), {"PH", "MP", "PT"}},
        {Band("MP", "") + Band("PT", ""), {"PH", "MP", "PT"}},
    };
    for (const Case& c : cases) {
        LoadResult r = MustLoad(Definition(c.bands));
        std::vector<std::string> ids;
        for (const auto& band : r.form->GetRootComponent()->GetBands())
            ids.push_back(U8(band->GetId()));
        EXPECT_EQ(ids, c.ids);
        // The report's own page header keeps its height under its id.
        if (c.bands.find("\"PH\"") != std::string::npos) {
            EXPECT_EQ(r.form->GetRootComponent()->FindBand(CString("PH"))->GetHeight(), 50) << c.bands;
        }
    }
    LoadResult r =
        MustLoad(Definition(Band("MP", "<Item id=\"I\" type=\"TEXT\" border=\"0\"><ItemValue/></Item>")));
    const CBaseComponent& root = *r.form->GetRootComponent();
    EXPECT_EQ(root.GetBand(1)->GetTop(), 0);
    EXPECT_EQ(root.GetBand(2)->GetTop(), 50);
    EXPECT_EQ(U8(root.GetBand(0)->GetTitle()), "PRINT HEADER");
    EXPECT_EQ(root.FindBandIndex(CString("MP")), 1) << "registered positions follow the inserted header";
    EXPECT_EQ(root.GetItemIndexMap().at(CString("I")).GetBand(), 1);
}

TEST(LoaderComponents, BandDefaultsAndMarks) {
    LoadResult r = MustLoad(
        Definition("<Band/><Band id=\"ph\"><Item id=\"LOW\" type=\"TEXT\" border=\"0\"><ItemValue/></Item>"
                   "<BandExpr prop=\"03\">1</BandExpr></Band>"
                   "<Band id=\"PH\" fixedfooter=\"TRUE\"><Item id=\"UP\" type=\"TEXT\" "
                   "border=\"0\"><ItemValue/></Item></Band>"));
    const CBaseComponent& root = *r.form->GetRootComponent();
    const CDCBand& bare = *root.GetBand(0);
    EXPECT_EQ(bare.GetTop(), -1);
    EXPECT_EQ(bare.GetHeight(), -1);
    EXPECT_EQ(bare.GetVIteration(), 1);
    EXPECT_EQ(bare.GetCurEditing(), 1);
    EXPECT_EQ(bare.GetBackColor(), 0xFFFFFFu);
    EXPECT_EQ(bare.GetBandPageCount(), 0);
    EXPECT_EQ(root.GetBand(1)->GetHeightExpressionFlag(), 0) << "only the code 3 itself";
    EXPECT_EQ(r.form->FindItem(CString("LOW"))->GetPageBandMarker(), -1);
    EXPECT_EQ(r.form->FindItem(CString("UP"))->GetPageBandMarker(), 0);
    EXPECT_EQ(root.GetBand(2)->GetFixedPosition(), 1);
}

TEST(LoaderComponents, FastModeDecisionsAndLog) {
    const std::string body =
        Band("MP", "<Comp type=\"MDC\" id=\"M\"><Band id=\"DA\" height=\"20\"/></Comp>"
                   "<Comp type=\"TABLE\" id=\"T\"/>"
                   "<Comp type=\"SDC\" id=\"S\"><Band id=\"DA\" expandable=\"true\"/></Comp>");
    FakeLoaderHost host;
    host.fastMode = true;
    host.logOn = true;
    LoadResult r = MustLoad(Definition(body), &host);
    EXPECT_EQ(r.form->FindComponent(CString("M"))->GetFastFlag(), 1);
    EXPECT_EQ(r.form->FindComponent(CString("T"))->GetFastFlag(), 1);
    EXPECT_EQ(r.form->FindComponent(CString("S"))->GetFastFlag(), 0);
    EXPECT_EQ(host.log, (std::vector<CString>{CString("[M] FastMode flag : TRUE\n"),
                                              CString("[S] FastMode flag : FALSE\n")}));

    FakeLoaderHost off;
    LoadResult o = MustLoad(Definition(body), &off);
    EXPECT_EQ(o.form->FindComponent(CString("M"))->GetFastFlag(), 0);
    EXPECT_TRUE(off.log.empty());
}

TEST(LoaderComponents, TableLineCheck) {
    const std::string cells = "<Item id=\"A\" type=\"CELL\" border=\"0\"><ItemValue/></Item>"
                              "<Item id=\"B\" type=\"CELL\" border=\"0\"><ItemValue/></Item>";
    struct Case {
        const char* attrs;
        const char* ids;
        size_t rules;
        int covers;
    } cases[] = {
        {"ry=\"0\" bandsizecontrol=\"true\"", "A,B", 1, 1},
        {"ry=\"0\" bandsizecontrol=\"true\"", "A,X", 0, 0},
        {"ry=\"5\" bandsizecontrol=\"true\"", "A,X", 1, 0},
        {"ry=\"0\"", "A,B", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attrs) + " " + c.ids);
        LoadResult r =
            MustLoad(Definition(Band("MP", std::string("<Comp type=\"TABLE\" id=\"T\" ") + c.attrs +
                                               "><LineProperty type=\"H\" itemids=\"" + c.ids +
                                               "\">1</LineProperty>" + cells + "</Comp>")));
        auto* t = dynamic_cast<CTableComponent*>(r.form->FindComponent(CString("T")));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetLineProperties().size(), c.rules);
        EXPECT_EQ(t->GetLinesCoverCells(), c.covers);
        EXPECT_EQ(t->GetSqlId(), CString()) << "a table has no data set";
    }
}

TEST(LoaderComponents, GridWithoutSizes) {
    LoadResult r = MustLoad(Definition(Band("MP", "<Comp type=\"GRID\" id=\"G\" sqlid=\"Q\"/>")));
    auto* g = dynamic_cast<CGridComponent*>(r.form->FindComponent(CString("G")));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetCellWidthCount(), 0);
    EXPECT_EQ(g->GetCellHeightCount(), 0);
    EXPECT_TRUE(g->GetGroups().empty());
    EXPECT_EQ(g->GetGridTitleVisibleType(), -1);
}

class FakeChart : public IChartModel {
public:
    std::unique_ptr<IChartModel> Clone() const override { return std::make_unique<FakeChart>(*this); }
    void SetSeriesBound(int bound) override { seriesBound = bound; }
    int seriesBound = 0;
    int width = 0;
    CString kind;
};

TEST(LoaderComponents, ChartDefinitionThroughTheChartReader) {
    XMLManager loader;
    loader.SetChartDefinitionReader([](const platform::XmlNode& element, int w, int h) {
        auto chart = std::make_unique<FakeChart>();
        chart->width = w + h;
        chart->kind = element.FirstChild().NodeName();
        return chart;
    });
    CReportForm form;
    const ReportLoadStatus status = loader.LoadReportDefinition(
        form, Definition(Band("MP", "<Comp type=\"CHART\" id=\"C\" rwidth=\"300\" rheight=\"200\" "
                                    "seriescolumnname=\"S\" linkstyle=\"SCRIPT\" linkfilename=\" go() \">"
                                    "<Def/></Comp>")));
    ASSERT_TRUE(status.Ok()) << U8(status.message);
    auto* chart = dynamic_cast<CChartComponent*>(form.FindComponent(CString("C")));
    ASSERT_NE(chart, nullptr);
    auto* model = dynamic_cast<FakeChart*>(chart->GetChart());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->width, 500);
    EXPECT_EQ(U8(model->kind), "Def");
    EXPECT_EQ(model->seriesBound, 1);
    EXPECT_EQ(U8(chart->GetLink().fileName), "go()") << "trimmed; no ';' so no quotes";
    std::unique_ptr<CReportForm> copy = CloneReportForm(form);
    EXPECT_NE(dynamic_cast<CChartComponent*>(copy->FindComponent(CString("C")))->GetChart(), model);
}

// Unknown attributes in their thousands neither hide the ones the loader
// reads nor make a load take time by the square of their count.
TEST(LoaderItems, ManyUnknownAttributesLeaveTheKnownOnesRead) {
    std::string item = "<Item type=\"CIRCLE\" id=\"I\" border=\"0\"";
    for (int i = 0; i < 20000; ++i)
        item += " a" + std::to_string(i) + "=\"1\"";
    item += " fgcolor=\"10.20.30\" thickness=\"7\"><ItemValue/></Item>";
    LoadResult r = MustLoad(Definition(Band("MP", item)));
    const CReportItem& i = *r.form->FindItem(CString("I"));
    EXPECT_EQ(i.GetForeColor(), RGB(10, 20, 30));
    EXPECT_EQ(i.GetThickness(), 7);
}

TEST(LoaderItems, DefaultsOfAMinimalItem) {
    LoadResult r =
        MustLoad(Definition(Band("MP", "<Item type=\"CIRCLE\" id=\"I\" border=\"0\"><ItemValue/></Item>")));
    const CReportItem& i = *r.form->FindItem(CString("I"));
    EXPECT_EQ(i.GetTopLeft().x, -1);
    EXPECT_EQ(i.GetBottomRight().y, -1);
    EXPECT_EQ(i.GetBackColor(), 0xFFFFFFu);
    EXPECT_EQ(i.GetForeColor(), 0u);
    EXPECT_EQ(i.GetVisible(), 1);
    EXPECT_EQ(i.GetPreviewVisible(), 1);
    EXPECT_EQ(i.GetPrintVisible(), 1);
    EXPECT_EQ(i.GetTransparent(), 1);
    EXPECT_EQ(i.GetHAlign(), 0);
    EXPECT_EQ(i.GetVAlign(), 1);
    EXPECT_EQ(i.GetThickness(), 1);
    EXPECT_EQ(i.GetTextWidth(), 100);
    EXPECT_EQ(U8(i.GetTextDirection()), "H");
    EXPECT_EQ(U8(i.GetLinkStyle()), "REPORT");
    EXPECT_TRUE(i.GetExpressions().empty());
    // Without a font the item has the report's default one.
    EXPECT_EQ(U8(i.GetFaceName()), "Arial");
    EXPECT_EQ(i.GetFontStyle(), 0);
    EXPECT_EQ(i.GetFontSize(), 10);
    EXPECT_EQ(i.GetBackTransparent(), 1);
    EXPECT_EQ(i.GetHighlightColor(), 0u);
    EXPECT_EQ(i.GetUnderlineColor(), 0u);
    EXPECT_EQ(i.GetRichTextStyle(), nullptr);
}

TEST(LoaderItems, KindsIgnoreCaseAndValuesFollowTheWrittenType) {
    LoadResult r = MustLoad(Definition(
        Band("MP", "<Item id=\"U\" type=\"TEXT\" border=\"0\"><ItemValue>  spaced  </ItemValue></Item>"
                   "<Item id=\"L\" type=\"text\" border=\"0\"><ItemValue>  spaced  </ItemValue>"
                   "<TextStyle><Style startindex=\"0\" endindex=\"1\" fontsize=\"20\"/></TextStyle></Item>"
                   "<Item id=\"C\" type=\"COLUMN\" border=\"0\"><ItemValue>&lt;b&gt;</ItemValue>"
                   "<TextStyle><Style fontsize=\"20\"/></TextStyle></Item>"
                   "<Item id=\"W\" type=\"WIDGET\" border=\"0\"><ItemValue/></Item>")));
    EXPECT_EQ(U8(r.form->FindItem(CString("U"))->GetValue()), "  spaced  ");
    CReportItem* lower = r.form->FindItem(CString("L"));
    ASSERT_NE(dynamic_cast<CTextItem*>(lower), nullptr);
    EXPECT_EQ(U8(lower->GetValue()), "spaced") << "the exact type TEXT keeps the blanks";
    ASSERT_NE(lower->GetRichTextStyle(), nullptr);
    EXPECT_EQ(U8(r.form->FindItem(CString("C"))->GetValue()), "<b>");
    EXPECT_EQ(r.form->FindItem(CString("C"))->GetRichTextStyle(), nullptr)
        << "TextStyle is for texts and cells";
    EXPECT_EQ(r.form->FindItem(CString("W")), nullptr);
}

TEST(LoaderItems, FontsAndCommonFonts) {
    const std::string infos = "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"1\"/>"
                              "<FontInfo name=\"[CF]HEAD\" size=\"12\" style=\"0\"/>"
                              "<FontInfo name=\"[CF]NONE\"/><FontInfo name=\"[CF]\"/>"
                              "<FontInfo name=\"[CF]BLANK\"/></FontInfos>";
    auto definition = [&](const std::string& items) {
        return CString::FromUtf8("<R VERSION=\"4.0\"><General/><PageInfo/>" + infos +
                                 "<BorderInfos><BorderInfo/></BorderInfos><BC type=\"BC\" id=\"R\">" +
                                 Band("MP", items) + "</BC></R>");
    };
    const std::string items = "<Item id=\"F1\" type=\"TEXT\" font=\"1\" border=\"0\"><ItemValue/></Item>"
                              "<Item id=\"F2\" type=\"TEXT\" font=\"2\" border=\"0\"><ItemValue/></Item>"
                              "<Item id=\"F3\" type=\"TEXT\" font=\"3\" border=\"0\"><ItemValue/></Item>"
                              "<Item id=\"F4\" type=\"TEXT\" font=\"4\" border=\"0\"><ItemValue/></Item>";
    FakeLoaderHost none;
    LoadResult a = MustLoad(definition(items), &none);
    EXPECT_EQ(U8(a.form->FindItem(CString("F1"))->GetFaceName()), "Arial") << "no common-font map yet";
    EXPECT_EQ(U8(a.form->FindItem(CString("F1"))->GetCommonFontRef()), "[CF]HEAD");

    FakeLoaderHost host;
    host.hasFontMap = true;
    host.fontMap[CString("HEAD")] = CString("NanumGothic");
    host.fontMap[CString("BLANK")] = CString();
    LoadResult b = MustLoad(definition(items), &host);
    EXPECT_EQ(U8(b.form->FindItem(CString("F1"))->GetFaceName()), "NanumGothic");
    EXPECT_EQ(b.form->FindItem(CString("F1"))->GetFontSize(), 12);
    EXPECT_EQ(U8(b.form->FindItem(CString("F2"))->GetFaceName()), "[CF]NONE")
        << "an unknown key keeps the reference";
    EXPECT_EQ(U8(b.form->FindItem(CString("F2"))->GetCommonFontRef()), "[CF]NONE");
    EXPECT_EQ(U8(b.form->FindItem(CString("F3"))->GetFaceName()), "[CF]")
        << "four characters are a plain face";
    EXPECT_EQ(U8(b.form->FindItem(CString("F3"))->GetCommonFontRef()), "");
    EXPECT_EQ(U8(b.form->FindItem(CString("F4"))->GetFaceName()), "Arial") << "an empty face is the default";
}

TEST(LoaderItems, ExpressionsAndGroupPages) {
    LoadResult r = MustLoad(Definition(Band(
        "MP", "<Item id=\"A\" type=\"TEXT\" border=\"0\"><ItemExpr prop=\"13\">1</ItemExpr>"
              "<ItemExpr prop=\"15\">2</ItemExpr><ItemExpr "
              "prop=\"0\">GroupTotalPage()</ItemExpr><ItemValue/></Item>"
              "<Item id=\"B\" type=\"TEXT\" border=\"0\"><ItemExpr prop=\"0\">x + grouptotalpage()</ItemExpr>"
              "<ItemExpr prop=\"0\">y</ItemExpr><ItemValue/></Item>")));
    const CReportItem& a = *r.form->FindItem(CString("A"));
    EXPECT_EQ(a.GetExpressions().size(), 3u) << "13 and 15 without 8 stay";
    EXPECT_EQ(a.UsesGroupPage(), 0) << "names are matched in their case";
    const CReportItem& b = *r.form->FindItem(CString("B"));
    EXPECT_EQ(b.UsesGroupPage(), 1);
    EXPECT_EQ(U8(b.GetExpressions().at(CString("0")).GetText()), "y");
    EXPECT_EQ(r.form->GetRootComponent()->GetGroupPageUse(), 1);
}

TEST(LoaderItems, TheHandedParserGivesEveryExpressionItsTree) {
    const CString text = Definition(Band(
        "MP", "<Item id=\"A\" type=\"TEXT\" border=\"0\"><ItemExpr prop=\"0\">:x + 1</ItemExpr>"
              "<ItemExpr prop=\"8\">1</ItemExpr><ItemValue/></Item><BandExpr prop=\"3\">20</BandExpr>"
              "<Comp type=\"TABLE\" id=\"T\"><LineProperty type=\"H\" itemids=\"C\">:y == 2</LineProperty>"
              "<Item id=\"C\" type=\"CELL\" border=\"0\"><ItemValue/></Item></Comp>"));
    const ExprTreeParser engine;
    for (const IExpressionParser* parser :
         {static_cast<const IExpressionParser*>(nullptr), static_cast<const IExpressionParser*>(&engine)}) {
        SCOPED_TRACE(parser ? "with the engine's parser" : "without a parser");
        LoadResult r = MustLoad(text, nullptr, parser);
        const ExpressionMap& item = r.form->FindItem(CString("A"))->GetExpressions();
        const ExpressionTree& band =
            r.form->GetRootComponent()->GetBand(1)->GetExpressionMap().at(CString("3"));
        auto* table = dynamic_cast<CTableComponent*>(r.form->FindComponent(CString("T")));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetLineProperties().size(), 1u);
        const ExpressionTree& rule = table->GetLineProperties()[0]->GetExpression();
        EXPECT_EQ(U8(rule.GetText()), ":y == 2");
        if (!parser) {
            EXPECT_EQ(item.at(CString("0")).GetTree(), nullptr);
            EXPECT_EQ(band.GetTree(), nullptr);
            EXPECT_EQ(rule.GetTree(), nullptr);
            continue;
        }
        ASSERT_NE(item.at(CString("0")).GetTree(), nullptr);
        EXPECT_EQ(item.at(CString("0")).GetTree()->kind, ExprKind::Operator);
        ASSERT_NE(band.GetTree(), nullptr);
        EXPECT_EQ(U8(band.GetTree()->text), "20");
        ASSERT_NE(rule.GetTree(), nullptr);
        EXPECT_EQ(rule.GetTree()->kind, ExprKind::Operator);
        // The four border sides of "8" each hold their own copy of its tree.
        EXPECT_NE(item.at(CString("22")).GetTree(), nullptr);
        EXPECT_NE(item.at(CString("22")).GetTree(), item.at(CString("25")).GetTree());
    }
}

TEST(LoaderItems, HighlightUnderlineAndLinks) {
    LoadResult r = MustLoad(Definition(Band("MP", "<Item id=\"H\" type=\"TEXT\" fgcolor=\"255.0.0\" "
                                                  "texthighlight=\"\" border=\"1\" linkstyle=\"script\" "
                                                  "linkfilename=\"f();  \"><ItemValue/></Item>")));
    const CReportItem& h = *r.form->FindItem(CString("H"));
    EXPECT_EQ(h.GetHighlightColor(), 0xFFFFFFu);
    EXPECT_EQ(h.GetBackTransparent(), 0);
    EXPECT_EQ(h.GetUnderlineColor(), RGB(255, 0, 0));
    EXPECT_EQ(h.GetStrikeColor(), RGB(255, 0, 0));
    EXPECT_EQ(U8(h.GetLinkFileName()), "f();  ") << "only the exact style SCRIPT is a script";
    EXPECT_EQ(h.GetBorders().size(), 1u);
    EXPECT_EQ(h.GetBorders().at(CString("T")).GetType(), 0);
}

TEST(LoaderItems, TextStyleRuns) {
    const auto load = [](const std::string& itemAttrs, const std::string& styles) {
        return MustLoad(Definition(Band("MP", "<Item id=\"T\" type=\"TEXT\" border=\"0\" font=\"0\" " +
                                                  itemAttrs + "><ItemValue>abcdef</ItemValue><TextStyle>" +
                                                  styles + "</TextStyle></Item>")));
    };
    {
        LoadResult r = load(
            "", "<Style startindex=\"2\" endindex=\"4\" fontsize=\"14\"/><Style startindex=\"0\" "
                "endindex=\"1\"/><Group><Style startindex=\"5\" endindex=\"5\" strike=\"true\"/></Group>");
        const CRichTextStyleInfo& s = *r.form->FindItem(CString("T"))->GetRichTextStyle();
        ASSERT_EQ(s.GetStyleCount(), 2) << "a bare Style on black text sets nothing; nested ones count";
        EXPECT_EQ(s.GetStyles()[0].fontsize, 14);
        EXPECT_EQ(U8(s.GetStyles()[0].fontname), "");
        EXPECT_EQ(s.GetStyles()[0].fontstyle, -1);
        EXPECT_EQ(s.GetStyleFont(s.GetStyles()[0]).height, -14);
        EXPECT_EQ(U8(s.GetStyleFont(s.GetStyles()[0]).faceName), "Arial");
        EXPECT_EQ(s.GetStrikeState(s.GetStyles()[1]), 1);
    }
    {
        LoadResult r =
            load("underlined=\"true\"", "<Style startindex=\"0\" endindex=\"1\" underlined=\"false\"/>"
                                        "<Style startindex=\"2\" endindex=\"3\" underlined=\"true\"/>");
        const CRichTextStyleInfo& s = *r.form->FindItem(CString("T"))->GetRichTextStyle();
        ASSERT_EQ(s.GetStyleCount(), 1);
        EXPECT_EQ(s.GetUnderlineState(s.GetStyles()[0]), 0);
    }
    {
        LoadResult r =
            load("fgcolor=\"255.0.0\"", "<Style startindex=\"0\" endindex=\"1\" fontcolor=\"0.0.0\"/>");
        const CRichTextStyleInfo& s = *r.form->FindItem(CString("T"))->GetRichTextStyle();
        EXPECT_EQ(s.GetStyleCount(), 0) << "black leaves the run's colour unset: nothing else is set";
    }
    {
        LoadResult r = load("", "");
        EXPECT_EQ(r.form->FindItem(CString("T"))->GetRichTextStyle(), nullptr);
    }
}

TEST(LoaderItems, BarcodeDefaults) {
    LoadResult r = MustLoad(Definition(
        Band("MP", "<Item id=\"B\" type=\"Barcode\" border=\"0\" thickness=\"9\" "
                   "colname=\"C\"><ItemValue>1</ItemValue></Item>"
                   "<Item id=\"T\" type=\"TEXT\" border=\"0\" barcodetype=\"8\"><ItemValue/></Item>")));
    auto* b = dynamic_cast<CBarCodeItem*>(r.form->FindItem(CString("B")));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetBarcodeType(), -1);
    EXPECT_EQ(U8(b->GetBarcodeSubtype()), "");
    EXPECT_EQ(b->GetTextVisible(), 1);
    EXPECT_EQ(b->GetPdfColumns(), 5);
    EXPECT_DOUBLE_EQ(b->GetBarHeightScale(), 1.0);
    EXPECT_EQ(U8(b->GetQrErrorCorrection()), "M");
    EXPECT_EQ(U8(b->GetEncodeMode()), "UTF-8");
    EXPECT_EQ(U8(b->GetCodabarStopChar()), "B");
    EXPECT_EQ(b->GetChecksum(), 1);
    EXPECT_EQ(b->GetDataMatrixCellSize(), 3);
    EXPECT_EQ(b->GetMaxiCodeMode(), 2);
    EXPECT_EQ(b->GetThickness(), 1) << "barcodes take no line values";
    EXPECT_EQ(U8(b->GetColumnName()), "");
}

TEST(LoaderPassword, NeverInTheLogOrACopyOfTheMessage) {
    FakeLoaderHost host;
    host.fastMode = true;
    host.logOn = true;
    LoadResult r = MustLoad(Definition(Band("MP", "<Comp type=\"MDC\" id=\"M\"/>"),
                                       "<DBInfo id=\"D\" user=\"u\" pwd=\"TopSecret\"/>"),
                            &host);
    for (const CString& line : host.log)
        EXPECT_EQ(line.Find(CString("TopSecret")), -1);
    EXPECT_EQ(U8(r.form->FindDbInfo(CString("D"))->GetPwd()), "TopSecret") << "kept for the connection only";
}

} // namespace
