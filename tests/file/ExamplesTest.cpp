// Each example definition loads, and the model it builds holds what the
// definition says.

#include <gtest/gtest.h>

#include <filesystem>

#include "LoaderTestSupport.h"
#include "file/LoadCommonResources.h"
#include "platform/Notifier.h"
#include "repository/CCRBand.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRDataItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/component/CChartComponent.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CGridComponent.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CSubDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CBarCodeItem.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CCheckBoxItem.h"
#include "repository/item/CImageItem.h"
#include "repository/item/CLineItem.h"
#include "repository/item/CRectangleItem.h"

namespace {

std::string Example(const char* name) {
    return std::string(ZEL_EXAMPLES_DIR) + "/" + name;
}

template <class T> T* As(CReportItem* item) {
    return dynamic_cast<T*>(item);
}

class SalesExample : public ::testing::Test {
protected:
    void SetUp() override {
        host.hasFontMap = true;
        host.fontMap[CString("TITLE")] = CString("NanumGothic");
        r = LoadFile(Example("sales_by_region.xml"), &host);
        ASSERT_TRUE(r.status.Ok()) << U8(r.status.message);
        form = r.form.get();
    }
    FakeLoaderHost host;
    LoadResult r;
    CReportForm* form = nullptr;
};

TEST_F(SalesExample, InformationElements) {
    EXPECT_EQ(U8(form->GetOsCharset()), "UTF-8");
    EXPECT_EQ(form->m_buildFlag, 1);
    EXPECT_EQ(U8(form->GetReportInfo()->GetTitle()), "Sales by region\t2024");

    const CPageInfo& page = *form->GetPageInfo();
    EXPECT_EQ(U8(page.GetPageSize()), "A4");
    EXPECT_EQ(U8(page.GetOrientation()), "Portrait");
    EXPECT_EQ(U8(page.GetLoadedOrientation()), "Portrait");
    EXPECT_EQ(U8(page.GetLanguage()), "English");
    EXPECT_DOUBLE_EQ(page.GetDWidth(), 595.3);
    EXPECT_EQ(page.GetWidth(), 595);
    EXPECT_EQ(page.GetHeight(), 842);
    EXPECT_EQ(page.GetTopMargin(), 21);
    EXPECT_EQ(page.GetBottomMargin(), 20);
    EXPECT_EQ(page.GetLeftMargin(), 29);
    EXPECT_EQ(page.GetRightMargin(), 28);
    EXPECT_EQ(page.GetBgColor(), RGB(250, 250, 240));
    ASSERT_NE(page.GetRepeatPages(), nullptr);
    EXPECT_EQ(*page.GetRepeatPages(), (RepeatPageList{{2, 3}, {5, -1}}));
    EXPECT_TRUE(form->HasRepeatPages());

    const CArgInfo& args = *form->GetArgInfo();
    ASSERT_EQ(args.GetArgCount(), 2);
    EXPECT_EQ(U8(args.GetArgType(CString("FROM_DATE"))), "Date");
    EXPECT_EQ(U8(args.GetArgType(CString("REGION"))), "String");
    EXPECT_EQ(U8(args.GetArgValue(CString("REGION"))), "");

    ASSERT_EQ(form->GetScriptInfos()->size(), 1u) << "a script of comments only makes no entry";
    EXPECT_EQ(U8(form->GetScriptInfos()->at(CString("sqlPre"))->GetScriptText()),
              "var url = \"http://example.com/a//b\"; \ntotal = 1  + 2;");
}

TEST_F(SalesExample, QueriesAndSources) {
    const CDBInfo* db = form->FindDbInfo(CString("SALESDB"));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(U8(db->GetVendor()), "PostgreSQL");
    EXPECT_EQ(U8(db->GetUrl()), "jdbc:postgresql://db/sales");
    EXPECT_EQ(U8(db->GetDataSource()), "sales");

    const CSQLInfo* sql = form->FindSqlInfo(CString("SALES"));
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(U8(sql->GetQueryText()),
              "SELECT region, month, amount FROM sales WHERE month >= :FROM_DATE\nORDER BY region");
    EXPECT_EQ(U8(sql->GetPreSql()), "SET search_path TO sales");
    EXPECT_EQ(U8(sql->GetComments()), "Monthly totals");
    EXPECT_EQ(sql->GetTextFlag(), 1);
    EXPECT_EQ(sql->GetIsMeta(), 0);
    ASSERT_EQ(sql->GetTables()->size(), 1u);
    const CTableInfo& table = *sql->GetTables()->front();
    EXPECT_EQ(U8(table.GetAlias()), "S");
    EXPECT_EQ(table.GetX(), 10);
    EXPECT_EQ(table.GetSelectedColumns(), (CStringArray{CString("REGION R"), CString("MONTH")}));
    EXPECT_EQ(table.GetColumnComments(),
              (CStringArray{CString("REGION"), CString("MONTH"), CString("net amount")}));
    EXPECT_EQ(sql->GetColumnCount(), 3);
    EXPECT_EQ(sql->FindColumnIndex(CString("amount")), 2);
    EXPECT_EQ(U8(sql->GetColumns()->at(0)->GetDetail()), "REGION");
    EXPECT_EQ(U8(sql->GetColumns()->at(1)->GetDetail()), "month of sale");

    const CSQLInfo* meta = form->FindSqlInfo(CString("REGION_NAMES"));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetIsMeta(), 1);
    EXPECT_EQ(form->GetMetaSqlInfos()->count(CString("REGION_NAMES")), 1u);
    EXPECT_EQ(U8(form->FindPreSqlInfo(CString("PREPARE"))->GetSql()), "CALL refresh_totals()");
}

TEST_F(SalesExample, LoadDefinitionsAreGoneAndPicturesStay) {
    EXPECT_TRUE(form->GetFontInfos().empty());
    EXPECT_TRUE(form->GetBorderInfos().empty());
    ASSERT_NE(form->GetResourceImages(), nullptr);
    CString path;
    ASSERT_TRUE(form->GetResourceImages()->Lookup(CString("logo"), path));
    const std::filesystem::path file(U8(path));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 73u);
    EXPECT_EQ(file.filename().string().rfind("__$$resourceimg$$__logo", 0), 0u);
    EXPECT_EQ(file.extension().string(), ".png");
    auto* logo = As<CImageItem>(form->FindItem(CString("LOGO")));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetValue(), path);
    EXPECT_EQ(logo->GetEmbedded(), 1);
    EXPECT_EQ(logo->GetFixedRate(), 1);

    r.form.reset();
    EXPECT_FALSE(std::filesystem::exists(file)) << "the picture goes with its form";
}

TEST_F(SalesExample, BandsAndComponents) {
    const CBaseComponent* root = form->GetRootComponent();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetBandCount(), 3);
    EXPECT_EQ(root->GetBand(0)->GetBandKind(), 0);
    EXPECT_EQ(root->GetBand(2)->GetBandKind(), -1)
        << "PT is the page footer of the definitions, not a band code";

    auto* mdc = dynamic_cast<CMasterDataComponent*>(form->FindComponent(CString("SALES_MDC")));
    ASSERT_NE(mdc, nullptr);
    EXPECT_EQ(mdc->GetParent(), root);
    EXPECT_EQ(U8(mdc->GetSqlId()), "SALES");
    EXPECT_EQ(U8(mdc->GetCaption()), "Sales lines");
    EXPECT_EQ(mdc->GetNupLines(), 2);
    EXPECT_EQ(mdc->GetMaxRows(), 40);
    ASSERT_EQ(mdc->GetBandCount(), 4);
    EXPECT_EQ(mdc->GetGroupPageUse(), 1) << "G_PAGE uses group page numbers";

    const CDCBand* gh = mdc->FindBand(CString("GH1"));
    ASSERT_NE(gh, nullptr);
    EXPECT_EQ(gh->GetBandKind(), 5);
    EXPECT_EQ(gh->GetGroupLevel(), 1);
    EXPECT_EQ(gh->GetPageBreak(), 1);
    EXPECT_EQ(gh->GetGroupColumns(), CStringArray{CString("REGION")});

    const CDCBand* da = mdc->FindBand(CString("DA"));
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(da->GetIteration(), 1);
    ASSERT_EQ(da->GetSortColumns().size(), 2u);
    EXPECT_EQ(U8(da->GetSortColumns()[0]->GetDir()), "DESC");
    EXPECT_EQ(U8(da->GetSortColumns()[1]->GetDir()), "");
    EXPECT_EQ(da->GetSuppColumns(), CStringArray{CString("REGION")});
    ASSERT_EQ(da->GetExpressionMap().count(CString("3")), 1u);
    EXPECT_EQ(U8(da->GetExpressionMap().at(CString("3")).GetText()), "if(AMOUNT > 0, 20, 0)");
    EXPECT_EQ(da->GetHeightExpressionFlag(), 1);
    EXPECT_EQ(mdc->GetItemIndexMap().at(CString("D_AMOUNT")).GetBand(), mdc->FindBandIndex(CString("DA")));
    EXPECT_EQ(mdc->GetItemIndexMap().at(CString("D_AMOUNT")).GetPosition(), 1);
}

TEST_F(SalesExample, Items) {
    auto* title = form->FindItem(CString("TITLE"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(U8(title->GetValue()), " Sales by region ") << "text values keep their blanks";
    EXPECT_EQ(U8(title->GetFaceName()), "NanumGothic");
    EXPECT_EQ(U8(title->GetCommonFontRef()), "[CF]TITLE");
    EXPECT_EQ(title->GetFontSize(), 18);
    EXPECT_EQ(title->GetFontStyle(), 3);
    EXPECT_EQ(title->GetPageBandMarker(), 0);
    const CRichTextStyleInfo* style = title->GetRichTextStyle();
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->GetStyleCount(), 3)
        << "the item's colour is not black, so a bare Style still carries it";
    EXPECT_EQ(style->GetStyles()[0].fontsize, 22);
    EXPECT_EQ(style->GetStyles()[1].fontcolor, RGB(0, 0, 128));
    EXPECT_EQ(style->GetStyles()[2].fontcolor, RGB(200, 0, 0));
    EXPECT_EQ(style->GetUnderlineState(style->GetStyles()[2]), 1);
    EXPECT_EQ(U8(style->m_defaults.fontname), "NanumGothic");

    CReportItem* amount = form->FindItem(CString("D_AMOUNT"));
    ASSERT_NE(amount, nullptr);
    const ExpressionMap& exprs = amount->GetExpressions();
    EXPECT_EQ(exprs.size(), 12u) << "8, 13 and 15 stand for the four sides";
    for (const char* key : {"20", "23", "26", "29"})
        EXPECT_EQ(U8(exprs.at(CString(key)).GetText()), "1");
    EXPECT_EQ(U8(exprs.at(CString("31")).GetText()), "if(AMOUNT < 0, \"255.0.0\", \"0.0.0\")");
    EXPECT_EQ(exprs.count(CString("8")), 0u);
    EXPECT_EQ(U8(amount->GetFormat()), "#,##0.00");
    EXPECT_EQ(amount->GetBorders().size(), 2u) << "V and H are no item sides";
    ASSERT_NE(amount->GetTextStyleExprs(), nullptr);
    EXPECT_EQ(U8(amount->GetTextStyleExprs()->GetExprs()[0].str), "\"-\"");

    auto* check = As<CCheckBoxItem>(form->FindItem(CString("D_OK")));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(U8(check->GetValue()), "");
    EXPECT_EQ(U8(check->GetCheckValue()), "Y");

    CReportItem* total = form->FindItem(CString("G_TOTAL"));
    EXPECT_EQ(total->GetAutoSize(), 0) << "HTML pictures take the box size";
    EXPECT_EQ(total->GetHtmlCodeProc(), 1);
    EXPECT_EQ(form->FindItem(CString("G_PAGE"))->UsesGroupPage(), 1);

    auto* line = As<CLineItem>(form->FindItem(CString("FOOT_LINE")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetArrowStartType(), 1);
    EXPECT_EQ(line->GetArrowSize(), 10);
    EXPECT_EQ(line->GetPageBandMarker(), 1);

    CReportItem* link = form->FindItem(CString("FOOT_LINK"));
    EXPECT_EQ(U8(link->GetLinkFileName()), "'openDetail('x');'");
    EXPECT_EQ(U8(link->GetLinkArgs().at(CString("REGION"))), "south");
    EXPECT_EQ(link->GetBackTransparent(), 0);
    EXPECT_EQ(link->GetHighlightColor(), RGB(255, 255, 0));

    EXPECT_EQ(U8(form->GetItemValueText(CString("ARG_REGION"))), "[A]REGION");
    EXPECT_EQ(U8(form->GetItemValueText(CString("FOOT_COMMON"))), "[CT]COMPANY");
    EXPECT_EQ(U8(form->GetItemValueText(CString("D_MONTH"))), "MONTH");
    EXPECT_EQ(form->FindItem(CString("FOOT_STAMP"))->GetOriginalSize(), 1);
}

TEST(DataSourcesExample, EveryKindOfUserDataSource) {
    FakeLoaderHost host;
    LoadResult r = LoadFile(Example("data_sources.xml"), &host);
    ASSERT_TRUE(r.status.Ok()) << U8(r.status.message);
    const CReportForm& form = *r.form;
    EXPECT_EQ(U8(form.GetOsCharset()), "KSC5601");
    EXPECT_EQ(form.m_buildFlag, 1) << "2.6 is above 2.502... as text";
    EXPECT_EQ(form.GetPageInfo()->GetPaperWidth(), 842);
    EXPECT_EQ(form.GetPageInfo()->GetPrintableHeight(), 554);
    EXPECT_EQ(U8(form.GetReportInfo()->GetTitle()), "");

    const UdsInfoMap& uds = *form.GetUdsInfos();
    EXPECT_EQ(uds.size(), 8u);
    EXPECT_EQ(uds.count(CString("OLD_EJB")), 0u);
    EXPECT_EQ(uds.count(CString("JSON_FILE")), 0u);

    const CUDSInfo& csv = *uds.at(CString("CSV_FILE"));
    EXPECT_EQ(U8(csv.GetVendor()), "UDS");
    EXPECT_EQ(U8(csv.GetDriver()), "qmx.jdbc.driver.QMXDriver");
    EXPECT_EQ(U8(csv.GetUrl()), "jdbc:qmx:uds:File;TYPE=CSV;PATH=data/sales.csv;RD=\n;CD=,;DH=Y;CHAR=UTF-8");
    EXPECT_EQ(U8(csv.GetColumnListSuffix()), ";COLUMNLIST=REGION,AMOUNT");

    EXPECT_EQ(
        U8(uds.at(CString("XML_FILE"))->GetUrl()),
        "jdbc:qmx:uds:File;TYPE=XML;PATH=data/sales.xml;DSN=Dataset;RN=Row;CN=ColumnInfo;DH=N;CHAR=UTF-8");
    EXPECT_EQ(U8(uds.at(CString("MIP_DATA"))->GetFileUrl()), "mip/sales.txt")
        << "platform file urls are decoded";
    EXPECT_EQ(U8(uds.at(CString("NEXA_DATA"))->GetUrl()), "jdbc:qmx:uds:preset") << "a written url stays";

    const CUDSInfo& sx = *uds.at(CString("SERVLET_XML"));
    EXPECT_EQ(U8(sx.GetUrl()),
              "jdbc:qmx:uds:Servlet;TYPE=XML;PATH=http://example.com/app/report/data?fmt=xml&id=7;"
              "DSN=Dataset;RN=Row;CN=Cols;DEFCOLUMN=NAME;DH=Y;CHAR=UTF-8");
    EXPECT_EQ(U8(sx.GetParsingType()), "1");

    const CUDSInfo& sc = *uds.at(CString("SERVLET_CSV"));
    EXPECT_EQ(U8(sc.GetUdsType()), "Servlet");
    EXPECT_EQ(U8(sc.GetUrl()),
              "jdbc:qmx:uds:Servlet;TYPE=CSV;PATH=http://example.com/csv?q=1;RD=\n;CD=|;DH=N;CHAR=EUC-KR");

    const CUDSInfo& tr = *uds.at(CString("TR_STREAM"));
    EXPECT_TRUE(tr.IsTrDocument());
    EXPECT_TRUE(tr.IsAutoTrim());
    EXPECT_EQ(U8(tr.GetUrl()), "tr://host/stream");
    EXPECT_EQ(U8(tr.GetDataSource()), "");
    EXPECT_EQ(*tr.GetColumnLengths(), (CStringArray{CString("4"), CString("20")}));
    EXPECT_EQ(*tr.GetColumnNames(), (CStringArray{CString("CODE"), CString("NAME")}));

    EXPECT_EQ(form.FindDbInfo(CString("CSV_FILE")), uds.at(CString("CSV_FILE")).get());
    EXPECT_EQ(form.GetAllDataSourceInfos().size(), 8u);
}

class GalleryExample : public ::testing::Test {
protected:
    void SetUp() override {
        r = LoadFile(Example("layout_gallery.xml"), &host);
        ASSERT_TRUE(r.status.Ok()) << U8(r.status.message);
        form = r.form.get();
        root = form->GetRootComponent();
    }
    FakeLoaderHost host;
    LoadResult r;
    CReportForm* form = nullptr;
    CBaseComponent* root = nullptr;
};

TEST_F(GalleryExample, BandsOfEveryCode) {
    EXPECT_EQ(form->m_buildFlag, 0);
    std::vector<int> kinds;
    for (const auto& band : root->GetBands())
        kinds.push_back(band->GetBandKind());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 4, 5, 6, -1, -1}));
    EXPECT_EQ(root->FindBand(CString("GH2"))->GetGroupLevel(), 2);
}

TEST_F(GalleryExample, TableOnThePageHeader) {
    auto* table = dynamic_cast<CTableComponent*>(form->FindComponent(CString("HEAD_TABLE")));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetPageBandMarker(), 0);
    EXPECT_EQ(table->GetCell(0)->GetPageBandMarker(), 0);
    EXPECT_EQ(table->GetBItem(0)->GetPageBandMarker(), 0);
    EXPECT_EQ(table->GetFItem(0)->GetTableEdgeItem(), 1);
    EXPECT_EQ(table->GetSkipRow(), 1);
    EXPECT_EQ(table->GetCellCount(), 2);
    EXPECT_EQ(U8(table->GetCell(0)->GetValue()), "  Region  ");
    EXPECT_EQ(U8(table->GetCell(1)->GetType()), "cell") << "the type text stays as written";
    auto* cell = dynamic_cast<CCellItem*>(table->GetCell(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetEditable(), 1);
    EXPECT_EQ(cell->GetMerge(), 1);
    EXPECT_EQ(U8(cell->GetInitMergeExpr()), "REGION!");
    // The second rule took HC1 from the first; it names a missing cell and is
    // dropped, so the rules cover one cell of two.
    ASSERT_EQ(table->GetLineProperties().size(), 1u);
    EXPECT_EQ(U8(table->GetLineProperties()[0]->GetItemIdText()), "HC2");
    EXPECT_EQ(table->GetLinesCoverCells(), 0);

    auto* foot = dynamic_cast<CTableComponent*>(form->FindComponent(CString("FOOT_TABLE")));
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->GetPageBandMarker(), 1);
    EXPECT_EQ(foot->GetBItem(0)->GetPageBandMarker(), 1);
}

TEST_F(GalleryExample, MasterDetailAndBandPages) {
    auto* orders = dynamic_cast<CMasterDataComponent*>(form->FindComponent(CString("ORDERS")));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetNupLines(), 1);
    EXPECT_EQ(orders->GetDummy(), 3);
    EXPECT_EQ(orders->GetDummyPage(), 1);
    EXPECT_EQ(orders->GetNupRight(), 1);
    EXPECT_EQ(orders->GetIsNupIterationDa(), 1);
    EXPECT_EQ(orders->GetChildGroupPageUse(), 1) << "LINES uses group pages";

    const CDCBand* da = orders->FindBand(CString("DA"));
    EXPECT_EQ(da->GetFixedPosition(), 1);
    EXPECT_EQ(da->IsExpandable(), 1);
    EXPECT_EQ(da->GetCompPageBreak(), 1);
    EXPECT_EQ(da->GetSkipBandHeight(), 5);
    EXPECT_EQ(da->GetShowFirstPage(), 1);
    EXPECT_EQ(da->GetCurEditing(), 2);
    EXPECT_EQ(U8(da->GetUserTitle()), "Order\nlines");
    EXPECT_EQ(da->GetItemCount(), 1) << "at load time items reach the band itself";
    EXPECT_EQ(da->GetComponentCount(), 1);
    ASSERT_EQ(da->GetBandPageCount(), 2);
    const CBandPage* p0 = da->GetBandPage(0);
    EXPECT_EQ(U8(p0->GetName()), "Summary");
    EXPECT_EQ(p0->GetCondrawing(), 1);
    EXPECT_EQ(p0->GetHeight(), 40);
    EXPECT_EQ(p0->GetItemCount(), 1) << "a nested BandPage is not read";
    EXPECT_EQ(p0->GetComponentCount(), 1);
    EXPECT_EQ(p0->GetComponent(0)->GetParent(), orders);
    EXPECT_EQ(dynamic_cast<CTableComponent*>(p0->GetComponent(0))->GetPageBandMarker(), -1);
    EXPECT_EQ(da->GetBandPage(1)->GetItem(0)->GetId(), CString("P1_CIRCLE"));
    EXPECT_EQ(orders->GetItemIndexMap().at(CString("P1_CIRCLE")).GetPosition(), 0);

    auto* lines = dynamic_cast<CSubDataComponent*>(form->FindComponent(CString("LINES")));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetParent(), orders);
    EXPECT_EQ(lines->GetNupLines(), 3);
    EXPECT_EQ(lines->GetMdcColumns(), CStringArray{CString("ORDER_NO")});
    EXPECT_EQ(lines->GetSdcColumns(), CStringArray{CString("ORDER_REF")});
    EXPECT_EQ(lines->GetGroupPageUse(), 1);
    CReportItem* meta = form->FindItem(CString("L_META"));
    EXPECT_EQ(U8(meta->GetType()), "METACOLUMN");
    EXPECT_EQ(U8(meta->GetSqlId()), "META1");
    CReportItem* picture = form->FindItem(CString("L_ITEM"));
    EXPECT_EQ(picture->GetOriginalSize(), 1);
    EXPECT_EQ(picture->GetFixedRate(), 1);
}

TEST_F(GalleryExample, GridWithGroupsAndMergedCells) {
    auto* grid = dynamic_cast<CGridComponent*>(form->FindComponent(CString("SCORES")));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetMaxRows(), 10);
    EXPECT_EQ(grid->GetDummy(), 2);
    EXPECT_EQ(grid->GetSkipComp(), 1);
    EXPECT_EQ(grid->GetGridTitleVisibleType(), 1);
    EXPECT_EQ(grid->GetEndDataIndex(), 2);
    EXPECT_EQ(grid->GetCellWidths(), (CArray<int>{100, 200, 0, 300}));
    EXPECT_EQ(grid->GetCellHeightCount(), 3);
    ASSERT_EQ(grid->GetGroups().size(), 2u);
    const CGridGroupInfo& first = *grid->GetGroups().at(CString("GF2"));
    EXPECT_EQ(U8(first.GetGroupId()), "BY_TEAM");
    EXPECT_EQ(first.GetGroupColumns(), (CStringArray{CString("TEAM"), CString("YEAR")}));
    EXPECT_EQ(first.GetStartFooterIndex(), 3);
    EXPECT_EQ(first.GetHeaderRepeat(), 1);
    EXPECT_EQ(first.GetFooterRepeat(), 0);
    EXPECT_EQ(first.GetPageBreak(), 1);
    EXPECT_EQ(U8(grid->GetGroups().at(CString("GF1"))->GetGroupId()), "BY_YEAR");

    ASSERT_EQ(grid->GetItems().size(), 3u);
    auto* title = dynamic_cast<CCellItem*>(grid->GetItems()[0].get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetEndColIndex(), 1);
    EXPECT_EQ(title->GetMerge(), 1);
    EXPECT_EQ(title->GetSuppressing(), 1);
    auto* score = dynamic_cast<CCellItem*>(grid->GetItems()[1].get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetStartRowIndex(), 2);
    EXPECT_EQ(score->GetEndRowIndex(), 3);
    EXPECT_EQ(score->GetMerge(), 0) << "\"1\" is no boolean";
    ASSERT_NE(dynamic_cast<CLineItem*>(grid->GetItems()[2].get()), nullptr)
        << "other kinds stay without a range";
    EXPECT_EQ(dynamic_cast<CLineItem*>(grid->GetItems()[2].get())->GetArrowSize(), 12);
}

TEST_F(GalleryExample, Crosstab) {
    auto* pivot = dynamic_cast<CCrossTabComponent*>(form->FindComponent(CString("PIVOT")));
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->GetFilteredData(), 0);
    EXPECT_EQ(pivot->GetMdcColumns(), CStringArray{CString("YEAR")});
    ASSERT_EQ(pivot->GetBandCount(), 1);
    const CDCBand* band = pivot->GetBand(0);
    EXPECT_NE(dynamic_cast<const CCRBand*>(band), nullptr);
    EXPECT_EQ(band->GetVIteration(), 0);
    EXPECT_EQ(band->GetFixedPosition(), 0);
    EXPECT_EQ(band->GetSkipBandHeight(), 0);
    EXPECT_TRUE(band->GetExpressionMap().empty());
    EXPECT_EQ(band->GetHeightExpressionFlag(), 1);

    auto* col = dynamic_cast<CCRColumnItem*>(form->FindItem(CString("CR_COL")));
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(U8(col->GetSort()), "DESC");
    EXPECT_EQ(U8(col->GetColumnName()), "SALE_MONTH") << "a crosstab cell's value names its column";
    auto* row = dynamic_cast<CCRRowItem*>(form->FindItem(CString("CR_ROW")));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(U8(row->GetColumnName()), "") << "an empty colname stays";
    auto* data = dynamic_cast<CCRDataItem*>(form->FindItem(CString("CR_DATA")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(U8(data->GetCRefItem()), "CR_COL");
    EXPECT_EQ(U8(data->GetColumnName()), "AMOUNT") << "an empty value leaves the column";
    EXPECT_EQ(dynamic_cast<CCRSumHeaderItem*>(form->FindItem(CString("CR_SUMHEAD")))->GetIndex(), 1);
    EXPECT_EQ(U8(dynamic_cast<CCRTitleItem*>(form->FindItem(CString("CR_TITLE")))->GetRefItem()), "CR_DATA");
}

TEST_F(GalleryExample, ChartWithoutChartReader) {
    auto* chart = dynamic_cast<CChartComponent*>(form->FindComponent(CString("TREND")));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChart(), nullptr);
    EXPECT_EQ(U8(chart->GetCategoryColumnName()), "MONTH");
    EXPECT_EQ(U8(chart->GetYColumnName()), "AMOUNT");
    EXPECT_EQ(chart->GetValueColumnNames(), (CStringArray{CString("AMOUNT"), CString("COST")}));
    EXPECT_EQ(chart->GetValueColumnAliases(), (CStringArray{CString("Sales"), CString("")}));
    EXPECT_EQ(U8(chart->GetLink().fileName), "'showDetail(1);'");
    EXPECT_EQ(U8(chart->GetXLink().fileName), "detail.jrf");
    EXPECT_EQ(U8(chart->GetXLink().args.at(CString("B"))), "2");
    EXPECT_EQ(chart->GetItems().size(), 1u);
    EXPECT_EQ(chart->GetGroupPageUse(), 0) << "chart items do not mark the chart";
    EXPECT_EQ(form->FindComponent(CString("IGNORED")), nullptr);
}

TEST_F(GalleryExample, Barcodes) {
    auto* qr = dynamic_cast<CBarCodeItem*>(form->FindItem(CString("QR")));
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->GetBarcodeType(), 20);
    EXPECT_EQ(qr->GetTextVisible(), 0);
    EXPECT_EQ(qr->GetRotate(), 90);
    EXPECT_EQ(U8(qr->GetQrErrorCorrection()), "H");
    EXPECT_EQ(qr->GetQrCellSize(), 4);
    EXPECT_EQ(U8(qr->GetEncodeMode()), "EUC-KR");
    EXPECT_EQ(qr->GetLinearGs1() + qr->GetDataMatrixGs1(), 0) << "GS1 only for types 5 and 19";
    EXPECT_EQ(qr->GetAutoScale(), 1);
    EXPECT_EQ(qr->GetChecksum(), 1);

    auto* ean = dynamic_cast<CBarCodeItem*>(form->FindItem(CString("EAN")));
    ASSERT_NE(ean, nullptr);
    EXPECT_EQ(ean->GetLinearGs1(), 1);
    EXPECT_EQ(ean->GetChecksum(), 1) << "only type 8 may switch the checksum off";
    EXPECT_EQ(ean->GetBarHeightOption(), 2);
    EXPECT_DOUBLE_EQ(ean->GetBarWidthScale(), 1.5);
    EXPECT_DOUBLE_EQ(ean->GetBaseObjectWidth(), 2.25);
    EXPECT_EQ(U8(ean->GetEncodeMode()), "ASCII");
    EXPECT_EQ(U8(ean->GetCodabarStartChar()), "C");
    EXPECT_EQ(ean->GetCodabarChecksum(), 0);
    EXPECT_EQ(ean->GetBarcodeFontColor(), RGB(0, 0, 255));
    EXPECT_EQ(U8(ean->GetFaceName()), "Tahoma");
    EXPECT_EQ(ean->GetVAlign(), 2);

    auto* pdf = dynamic_cast<CBarCodeItem*>(form->FindItem(CString("PDF")));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->GetChecksum(), 0);
    EXPECT_EQ(pdf->GetPdfColumns(), 7);
    EXPECT_EQ(pdf->GetBarHeightOption(), 0) << "PDF417 has no bar-height option";

    auto* dm = dynamic_cast<CBarCodeItem*>(form->FindItem(CString("DM")));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->GetDataMatrixGs1(), 1);
    EXPECT_EQ(dm->GetDataMatrixCellSize(), 5);
    EXPECT_EQ(dm->GetMaxiCodeMode(), 4);

    auto* box = dynamic_cast<CRectangleItem*>(form->FindItem(CString("BOX")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetEdgeType(), 1);
    EXPECT_EQ(box->GetEdgeWidth(), 6);
    EXPECT_EQ(box->GetTransparent(), 0);
    EXPECT_EQ(box->GetBorders().count(CString("DU")), 1u);
}

TEST_F(GalleryExample, CopyIsIndependent) {
    std::unique_ptr<CReportForm> copy = CloneReportForm(*form);
    ASSERT_NE(copy, nullptr);
    CReportItem* copied = copy->FindItem(CString("BOX"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, form->FindItem(CString("BOX")));
    copied->GetTopLeft().x = 999;
    EXPECT_EQ(form->FindItem(CString("BOX"))->GetTopLeft().x, 0);
    auto* lines = copy->FindComponent(CString("LINES"));
    EXPECT_EQ(lines->GetParent(), copy->FindComponent(CString("ORDERS")));
    copy.reset();
    EXPECT_EQ(U8(form->FindItem(CString("QR"))->GetValue()), "https://example.com/order/7");
}

TEST(CommonResourcesExample, FillsTheThreeMaps) {
    const CString text = CString::FromUtf8(ReadTextFile(Example("common_resources.xml")));
    for (const char* set : {"", "ko", "fr"}) {
        FakeLoaderHost host;
        host.fontElement = CString(set);
        CMapStringToString values, images, fonts;
        CString failure;
        EXPECT_TRUE(LoadCommonResources(text, values, images, fonts, &host, failure));
        EXPECT_EQ(values.size(), 2u);
        EXPECT_EQ(U8(values.at(CString("COMPANY"))), "Zel Trading Co.\nSeoul");
        EXPECT_EQ(U8(images.at(CString("STAMP"))), "http://example.com/stamp.png");
        EXPECT_EQ(U8(images.at(CString("EMPTY"))), "");
        if (std::string(set).empty()) {
            EXPECT_EQ(fonts.size(), 1u);
            EXPECT_EQ(U8(fonts.at(CString("TITLE"))), "NanumMyeongjo");
        } else if (std::string(set) == "ko") {
            EXPECT_EQ(fonts.size(), 2u);
            EXPECT_EQ(U8(fonts.at(CString("TITLE"))), "바탕");
            EXPECT_EQ(U8(fonts.at(CString("BODY"))), "돋움");
        } else {
            EXPECT_TRUE(fonts.empty());
        }
    }
}

// A text that is no XML document (the parser gives none without a root
// element), or an empty one, adds nothing, is no failure and shows nothing.
TEST(CommonResourcesExample, ATextThatIsNoDocumentAddsNothing) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"<!-- only a comment -->", true}, {"not xml", true}, {"", true}, {"<Common/>", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingMessageSink sink;
        platform::ScopedMessageSink scoped(&sink);
        FakeLoaderHost host;
        CMapStringToString values, images, fonts;
        CString failure;
        EXPECT_EQ(LoadCommonResources(CString::FromUtf8(c.text), values, images, fonts, &host, failure),
                  c.ok);
        EXPECT_EQ(failure.ToUtf8(), c.ok ? "" : "Error");
        EXPECT_TRUE(values.empty() && images.empty() && fonts.empty());
        EXPECT_TRUE(sink.Texts().empty());
    }
}

} // namespace
