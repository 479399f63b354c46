// Reports generated from a grid layout: the layout reader's slots, null
// markers, alignments and colours, the width scaling, and the bands, tables
// and data set built into a template the real loader made.

#include <gtest/gtest.h>

#include "EngineTestContext.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/EngineServices.h"
#include "engine/GridLayoutReportBuilder.h"
#include "output/RowBuffer.h"
#include "repository/CColumnInfo.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"

namespace {

const std::string kRS = "\x1E", kUS = "\x1F";

// Records of fields: the first field of each is the row-type column.
std::string Records(const std::vector<std::vector<std::string>>& records) {
    std::string text;
    for (const auto& record : records) {
        if (record.empty()) {
            text += kRS;
            continue;
        }
        std::string line = "N";
        for (const std::string& field : record)
            line += kUS + field;
        text += line + kRS;
    }
    return text;
}

const std::vector<std::string> kHeader = {"type:STRING(256)", "row:INT(4)",         "col:INT(4)",
                                          "rowspan:INT(4)",   "colspan:INT(4)",     "text:STRING(256)",
                                          "bgcolor:STRING",   "suppressing:STRING", "summarytype:STRING"};

std::string Layout(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::vector<std::string>> records = {{"dataset"}, kHeader};
    records.insert(records.end(), rows.begin(), rows.end());
    return Records(records);
}

std::string GridTemplate(int width, const std::string& extraBands = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0"><General oscharset="UTF-8"/><ReportInfo title="T"/>
<PageInfo pagesize="A4" orientation="Portrait" dwidth="595.3" dheight="841.9"/>
<BC type="BC" id="ROOT"><Band id="MP" title="Main" top="0" height="700">
<Comp type="MDC" id="COMP1" rx="0" ry="0" rwidth=")" +
           std::to_string(width) + R"(" rheight="300" ly="0">
<Band id="DH" title="h" top="0" height="20"/><Band id="DA" title="d" top="20" height="20" iteration="true"/>)" +
           extraBands + "</Comp></Band></BC></ZelReport>";
}

class GridLayoutReportBuilderTest : public testing::Test {
protected:
    EngineServices services = GetEngineLibraryServices();
    CReportForm& Load(const std::string& definition) {
        form = services.model->CreateReportForm();
        CString error;
        EXPECT_TRUE(
            services.model->LoadReportDefinition(context, *form, CString::FromUtf8(definition), error))
            << error.ToUtf8();
        return EngineReportForm::FromInterface(form.get())->GetForm();
    }
    static CBaseComponent& Mdc(CReportForm& f) {
        CBaseComponent* root = f.GetRootComponent();
        return dynamic_cast<CBaseComponent&>(*root->GetBandComponent(root->FindBandIndex(CString("MP")), 0));
    }
    static std::string BandIds(CBaseComponent& c) {
        std::string ids;
        for (const auto& band : c.GetBands())
            ids += band->GetId().ToUtf8() + " ";
        return ids;
    }

    zeltest::EngineTestContext context;
    std::unique_ptr<IReportForm> form;
};

TEST_F(GridLayoutReportBuilderTest, CellsAreReadFromTheirSlots) {
    GridLayoutReportBuilder::Row row;
    auto set = [&row](const char* key, const std::string& value) {
        row[GridLayoutReportBuilder::FindKeyIndex(CString(key))] = CString::FromUtf8(value);
    };
    set("type", "body");
    set("row", "1");
    set("align", "right bottom");
    set("background", "0.128.255");
    set("foreground", "blue");
    set("autosize", "\x03");
    set("leftborderthickness", "\x03");
    set("updiagonalborderstyle", "\x03");
    set("merge", "true");
    GridCellInfo cell;
    GridLayoutReportBuilder::ReadCell(row, cell);
    EXPECT_EQ(cell.band, CString("body"));
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.rowspan, 1) << "a span left out is one row";
    EXPECT_EQ(cell.colspan, 1) << "and one column";
    struct SpanCase {
        const char* text;
        int span;
    } spans[] = {{"", 1}, {"\x03", 1}, {"2", 2}, {"0", 0}, {"-3", 0}};
    for (const SpanCase& c : spans) {
        GridLayoutReportBuilder::Row spanned;
        spanned[GridLayoutReportBuilder::FindKeyIndex(CString("colspan"))] = CString::FromUtf8(c.text);
        GridCellInfo a;
        GridLayoutReportBuilder::ReadCell(spanned, a);
        EXPECT_EQ(a.colspan, c.span) << c.text;
    }
    EXPECT_EQ(cell.halign, 2);
    EXPECT_EQ(cell.valign, 2);
    EXPECT_EQ(cell.background, 0xFF8000);
    EXPECT_EQ(cell.foreground, 0);
    EXPECT_EQ(cell.autosize, 1) << "a null autosize reads as empty";
    EXPECT_EQ(cell.left.thickness, 1);
    EXPECT_EQ(cell.right.thickness, 0);
    EXPECT_EQ(cell.upDiagonal.style, -1);
    EXPECT_EQ(cell.downDiagonal.style, 0);
    EXPECT_EQ(cell.merge, 1);

    struct AlignCase {
        const char* text;
        int h, v;
    } aligns[] = {{"center middle", 1, 1}, {"left", 0, 1}, {"Left top", 1, 0}, {" right", 1, 1}, {"", 1, 1}};
    for (const AlignCase& c : aligns) {
        GridCellInfo a;
        GridLayoutReportBuilder::ParseAlign(a, CString(c.text));
        EXPECT_EQ(a.halign, c.h) << c.text;
        EXPECT_EQ(a.valign, c.v) << c.text;
    }
    EXPECT_EQ(GridLayoutReportBuilder::FindKeyIndex(CString("type")), 0);
    EXPECT_EQ(GridLayoutReportBuilder::FindKeyIndex(CString("summarytype")), 79);
    EXPECT_EQ(GridLayoutReportBuilder::FindKeyIndex(CString("Type")), -1);
}

TEST_F(GridLayoutReportBuilderTest, TheLayoutGivesListsCountsAndScaledWidths) {
    GridLayoutReportBuilder builder;
    ASSERT_TRUE(builder.ReadLayout(CString::FromUtf8(Layout({
        {"widths", "", "", "", "", "100,100,100", "", "", "top"},
        {"heights", "", "", "", "", "20,20,20,20"},
        {"head", "1", "0", "2", "1", "H"},
        {"body", "1", "0", "2", "1", "B", "255.255.255"},
        {"summ", "0", "0", "1", "1", "S"},
        {"other", "5"},
        {},
    }))));
    EXPECT_EQ(builder.GetHeadRows(), 3) << "the head counts its row span";
    EXPECT_EQ(builder.GetBodyRows(), 2) << "the body does not";
    EXPECT_EQ(builder.GetSummaryRows(), 1);
    EXPECT_TRUE(builder.IsSummaryAtTop());
    EXPECT_EQ(builder.GetHeights().size(), 4u);
    builder.ScaleWidths(1000);
    EXPECT_EQ(builder.GetWidths(), (std::vector<int>{333, 333, 334}));

    GridLayoutReportBuilder zeroLast;
    ASSERT_TRUE(zeroLast.ReadLayout(CString::FromUtf8(Layout({{"widths", "", "", "", "", "100,100,0"}}))));
    zeroLast.ScaleWidths(900);
    EXPECT_EQ(zeroLast.GetWidths(), (std::vector<int>{450, 450, 0}));

    GridLayoutReportBuilder zeroTotal;
    ASSERT_TRUE(zeroTotal.ReadLayout(CString::FromUtf8(Layout({{"widths", "", "", "", "", "0,0"}}))));
    zeroTotal.ScaleWidths(900);
    EXPECT_EQ(zeroTotal.GetWidths(), (std::vector<int>{0, 0})) << "a width total of 0 leaves the widths";

    GridLayoutReportBuilder tooShort;
    EXPECT_FALSE(tooShort.ReadLayout(CString("only one record")));
}

TEST_F(GridLayoutReportBuilderTest, SummaryRowsGetGroupBandsAfterExistingOnes) {
    const std::string gf2 = "<Band id=\"GH2\" title=\"g\" top=\"0\" height=\"0\"/>"
                            "<Band id=\"GF2\" title=\"g\" top=\"40\" height=\"0\"/>";
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        CReportForm& f = Load(GridTemplate(300, gf2));
        const std::string layout = Layout({
            {"widths", "", "", "", "", "100,200", "", "", top ? "top" : ""},
            {"heights", "", "", "", "", "20,20,20"},
            {"head", "0", "0", "1", "1", "Name"},
            {"head", "0", "1", "1", "1", "Qty"},
            {"body", "0", "0", "1", "1", "", "", "true"},
            {"body", "0", "1", "1", "1", "", "0.0.255"},
            {"summ", "0", "0", "1", "2", "Total"},
        });
        const std::string data =
            Records({{"dataset"}, {"a:STRING", "b:STRING"}, {"x", "1", "extra"}, {}, {"y"}});
        GridLayoutReportBuilder builder;
        GridLayoutReportRequest request;
        request.layout = CString::FromUtf8(layout);
        request.data = CString::FromUtf8(data);
        CString error;
        ASSERT_TRUE(builder.Build(f, request, error)) << error.ToUtf8();
        CBaseComponent& mdc = Mdc(f);
        EXPECT_EQ(BandIds(mdc), top ? "DH DA GH2 GF2 GH3 GH4 GF4 GF3 " : "DH DA GH2 GF2 GH3 GF3 ");
        EXPECT_EQ(mdc.GetSqlId(), CString("nexadataset_01"));
        const ColumnInfoList& columns = *f.GetSqlInfos()->at(CString("nexadataset_01"))->GetColumns();
        ASSERT_EQ(columns.size(), 2u);
        EXPECT_EQ(columns[1]->GetName(), CString("COL_1"));
        EXPECT_EQ(columns[1]->GetIndex(), CString("2"));

        const CDCBand& dh = *mdc.FindBand(CString("DH"));
        const CDCBand& da = *mdc.FindBand(CString("DA"));
        if (top) {
            EXPECT_EQ(dh.GetHeight(), 0);
            EXPECT_EQ(dh.GetComponentCount(), 0);
            EXPECT_EQ(mdc.FindBand(CString("GH3"))->GetComponentCount(), 1) << "the head moved to GH3";
        } else {
            ASSERT_EQ(dh.GetComponentCount(), 1);
            EXPECT_EQ(dh.GetComponent(0)->GetId(), CString("COMP1000"));
        }
        ASSERT_EQ(da.GetComponentCount(), 1);
        const auto& cells = dynamic_cast<const CTableComponent&>(*da.GetComponent(0)).GetCells();
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[0]->GetColumnName(), CString("COL_0"));
        EXPECT_EQ(cells[1]->GetTopLeft().x, 100);
        EXPECT_EQ(cells[1]->GetBottomRight().x, 300);
        EXPECT_EQ(cells[0]->GetTransparent(), 1);
        EXPECT_EQ(cells[1]->GetTransparent(), 0);
        EXPECT_EQ(da.GetSuppColumns().GetSize(), 1);
        const CDCBand& summary = *mdc.FindBand(CString(top ? "GH4" : "GF3"));
        ASSERT_EQ(summary.GetComponentCount(), 1);
        const auto& total = dynamic_cast<const CTableComponent&>(*summary.GetComponent(0)).GetCells();
        ASSERT_EQ(total.size(), 1u);
        EXPECT_EQ(total[0]->GetValue(), CString("Total"));
        EXPECT_EQ(total[0]->GetBottomRight().x, 300);

        std::shared_ptr<DATASET_DATAINFO> rows = builder.TakeDataset();
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->name, CString("nexadataset_01"));
        ASSERT_EQ(rows->rowCount, 2);
        EXPECT_EQ((*rows->rows[0])[0], CString("x"));
        EXPECT_EQ((*rows->rows[0])[1], CString("1"));
        EXPECT_EQ((*rows->rows[1])[1], CString(""));
    }
}

TEST_F(GridLayoutReportBuilderTest, ALayoutWithoutSpansGivesCellsOfOneRowAndColumn) {
    CReportForm& f = Load(GridTemplate(300));
    GridLayoutReportRequest request;
    request.layout = CString::FromUtf8(Records({
        {"dataset"},
        {"type:STRING(256)", "row:INT(4)", "col:INT(4)", "text:STRING(256)"},
        {"widths", "", "", "100,200"},
        {"heights", "", "", "20"},
        {"body", "0", "0", "x"},
        {"body", "0", "1", "y"},
    }));
    GridLayoutReportBuilder builder;
    CString error;
    ASSERT_TRUE(builder.Build(f, request, error)) << error.ToUtf8();
    const CDCBand& da = *Mdc(f).FindBand(CString("DA"));
    ASSERT_EQ(da.GetComponentCount(), 1);
    const auto& cells = dynamic_cast<const CTableComponent&>(*da.GetComponent(0)).GetCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->GetBottomRight().x, 100);
    EXPECT_EQ(cells[1]->GetTopLeft().x, 100);
    EXPECT_EQ(cells[1]->GetBottomRight().x, 300);
    EXPECT_GT(cells[1]->GetBottomRight().y, cells[1]->GetTopLeft().y);
}

TEST_F(GridLayoutReportBuilderTest, CellsBeyondTheListsStayInside) {
    CReportForm& f = Load(GridTemplate(300));
    GridLayoutReportRequest request;
    request.layout = CString::FromUtf8(Layout({
        {"widths", "", "", "", "", "100,200"},
        {"body", "7", "9", "99999999", "99999999", "x"},
        {"body", "-5", "-5", "1", "1", "y"},
    }));
    GridLayoutReportBuilder builder;
    CString error;
    ASSERT_TRUE(builder.Build(f, request, error));
    const CDCBand& da = *Mdc(f).FindBand(CString("DA"));
    const auto& cells = dynamic_cast<const CTableComponent&>(*da.GetComponent(0)).GetCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->GetTopLeft().x, 300);
    EXPECT_EQ(cells[0]->GetBottomRight().x, 300);
    EXPECT_EQ(cells[1]->GetTopLeft().x, 0);
}

} // namespace
