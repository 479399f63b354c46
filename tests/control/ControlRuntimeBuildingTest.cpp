// The host's run-time report building through the control's dispatch: items,
// a group and the binding land in the model the real loader built.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/ReportRun.h"
#include "platform/Notifier.h"
#include "platform/RecordingDC.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"

using namespace zeltest;

namespace {

// The smallest template the tests need: one component, 400 wide, with an empty header band DH and
// an empty data band DA. It comes with its own query OLD, so that a binding has something to
// replace.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <ReportInfo title="Template"/>
  <PageInfo pagesize="A4" orientation="Portrait" dwidth="595.3" dheight="841.9"/>
  <ArgInfo name="REGION"/>
  <SQLInfo id="OLD" type="db" dbid="DB" textflag="true" ismeta="false">
    <Sql>SELECT 1</Sql>
  </SQLInfo>
  <BC type="BC" id="ROOT">
    <Band id="MP" title="Main" top="0" height="700">
      <Comp type="MDC" id="COMP1" sqlid="OLD" rx="0" ry="0" rwidth="400" rheight="300" ly="0">
        <Band id="DH" title="Data header" top="0" height="20"/>
        <Band id="DA" title="Data" top="20" height="20" iteration="true"/>
      </Comp>
    </Band>
  </BC>
</ZelReport>
)";

// Runs the control on the real engine library instead of the doubles, so that a call made by
// dispatch name can be checked in the report model itself.
class ControlRuntimeBuildingTest : public testing::Test {
protected:
    void SetUp() override {
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(GetEngineLibraryServices()));
        ASSERT_TRUE(ctrl->OnCreate());
        LoadTemplate(*ctrl);
    }
    // Static and with the control as a parameter, because one test loads the template into a
    // second control. Loading again also gives a test a fresh form without the items added before.
    static void LoadTemplate(CZelViewerXCtrl& control) {
        std::unique_ptr<IReportForm> form = GetEngineLibraryServices().model->CreateReportForm();
        ControlEngineContext context(control.EngineParts());
        CString error;
        // A failed ASSERT leaves only this function, not the test that called it. The control then
        // has no new form.
        ASSERT_TRUE(
            GetEngineLibraryServices().model->LoadReportDefinition(context, *form, CString(kTemplate), error))
            << error.ToUtf8();
        control.SetReportForm(std::move(form));
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }

    // The reference belongs to the form the control holds now. After SetReportForm it has to be
    // fetched again, and so does anything reached through it.
    CReportForm& Form() { return EngineReportForm::FromInterface(ctrl->GetReportForm())->GetForm(); }
    CBaseComponent& Component() {
        CBaseComponent* root = Form().GetRootComponent();
        // Takes the first component of the band MP, which is COMP1 in the template. The cast is to
        // a reference, so a component of another kind throws instead of giving null.
        return dynamic_cast<CBaseComponent&>(*root->GetBandComponent(root->FindBandIndex(CString("MP")), 0));
    }
    // Fills in the fourteen arguments of the dispatch call, most of them fixed. The call wants x1,
    // y1, x2, y2, while this helper takes both x values first, so that tests with a single row can
    // leave out the y values.
    Variant AddColumn(const char* compid, const char* band, const char* column, int x1, int x2,
                      bool suppress = false, int y1 = 0, int y2 = 20) {
        return Call(ctrl, "AddColumnItem",
                    {Variant(compid), Variant(band), Variant(column), Variant("VARCHAR"),
                     Variant(int32_t{x1}), Variant(int32_t{y1}), Variant(int32_t{x2}), Variant(int32_t{y2}),
                     Variant(int32_t{1}), Variant(int32_t{2}), Variant("#,##0"), Variant("Arial,12,1"),
                     Variant::Bool(true), Variant::Bool(suppress)});
    }

    platform::ApplicationScope app;
    // Collects the messages meant for the user, so that tests can count them. It is declared
    // before scopedSink, which keeps its address, and is therefore destroyed after it.
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlRuntimeBuildingTest, ItemsGroupAndBindingLandInTheLoadedForm) {
    // The item.* variables are settings for items still to come, so they have to be set before the
    // first AddColumn. They are not used up: both columns below show them.
    Call(ctrl, "SetVariable", {Variant("item.background"), Variant("0.255.0")});
    Call(ctrl, "SetVariable", {Variant("item.margin"), Variant("4")});
    Call(ctrl, "SetVariable", {Variant("item.leftBorderColor"), Variant("255.0.0")});
    Call(ctrl, "SetVariable", {Variant("item.valueExpr"), Variant("1 + 1")});

    EXPECT_TRUE(AddColumn("COMP1", "DA", "REGION", 0, 100, true).Bool());
    // An empty component id means the first child of the main band.
    EXPECT_TRUE(AddColumn("", "DA", "AMOUNT", 100, 200).Bool());
    EXPECT_TRUE(Call(ctrl, "AddTextItem",
                     {Variant("COMP1"), Variant("DH"), Variant("Region"), Variant(int32_t{0}),
                      Variant(int32_t{0}), Variant(int32_t{100}), Variant(int32_t{20}), Variant(int32_t{0}),
                      Variant(int32_t{0}), Variant(""), Variant::Bool(false)})
                    .Bool());
    // The answer is the number of the new group as text. The same number ends the names of the
    // header and footer bands looked up below, GH1 and GF1.
    EXPECT_EQ(Call(ctrl, "AddGroupBand", {Variant("COMP1")}).Text(), CString("1"));
    EXPECT_TRUE(sink.Texts().empty());

    CBaseComponent& c = Component();
    const ItemList& data = c.FindBand(CString("DA"))->GetItems();
    ASSERT_EQ(data.size(), 2u);
    // Columns and text items share one counter: two columns take 1 and 2, so the text item in the
    // other band becomes USERCOLUMN3.
    EXPECT_EQ(data[0]->GetId(), CString("COLUMN1"));
    EXPECT_EQ(data[0]->GetColumnName(), CString("REGION"));
    EXPECT_EQ(data[1]->GetId(), CString("COLUMN2"));
    EXPECT_EQ(data[1]->GetColumnName(), CString("AMOUNT"));
    for (const auto& item : data) {
        // Colours arrive as red.green.blue in decimal and are kept with red in the lowest byte.
        // "0.255.0" becomes 0x00FF00, and the border's "255.0.0" becomes 0x0000FF rather than
        // 0xFF0000.
        EXPECT_EQ(item->GetBackColor(), 0x00FF00u);
        // The single margin value 4 reaches the left and the bottom alike.
        EXPECT_EQ(item->GetLeftMargin(), 4);
        EXPECT_EQ(item->GetBottomMargin(), 4);
        EXPECT_EQ(item->GetFontSize(), 12);
        EXPECT_EQ(item->GetBorders().at(CString("L")).GetColor(), 0x0000FFu);
        EXPECT_EQ(item->GetBorders().at(CString("R")).GetThickness(), 1);
        EXPECT_EQ(item->GetExpressions().at(CString("0")).GetText(), CString("1 + 1"));
    }
    const CStringArray& suppressed = c.FindBand(CString("DA"))->GetSuppColumns();
    // Only the call for REGION asked for suppression, so AMOUNT must not appear in the list.
    ASSERT_EQ(suppressed.GetSize(), 1);
    EXPECT_EQ(suppressed[0], CString("REGION"));
    const ItemList& header = c.FindBand(CString("DH"))->GetItems();
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0]->GetId(), CString("USERCOLUMN3"));
    EXPECT_EQ(header[0]->GetValue(), CString("Region"));
    EXPECT_NE(c.FindBand(CString("GH1")), nullptr);
    EXPECT_NE(c.FindBand(CString("GF1")), nullptr);

    // Binding turns the columns collected since the form was built up into a query named RT and
    // points the component at it.
    EXPECT_TRUE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    EXPECT_EQ(c.GetSqlId(), CString("RT"));
    const SqlInfoMap& queries = *Form().GetSqlInfos();
    ASSERT_EQ(queries.size(), 1u) << "the template's own query is gone";
    const CSQLInfo& query = *queries.at(CString("RT"));
    EXPECT_EQ(query.GetType(), CString("uds"));
    const ColumnInfoList& columns = *query.GetColumns();
    // Two columns from three added items: the text item shows a fixed text and needs no data, so
    // it takes no place in the query.
    ASSERT_EQ(columns.size(), 2u);
    // Indexes are text and count from 1, in the order in which the columns were added.
    EXPECT_EQ(columns[0]->GetIndex(), CString("1"));
    EXPECT_EQ(columns[0]->GetName(), CString("REGION"));
    EXPECT_EQ(columns[1]->GetIndex(), CString("2"));
    EXPECT_EQ(columns[1]->GetName(), CString("AMOUNT"));
    // The first row of the data band now spans the component's width.
    EXPECT_EQ(data[1]->GetBottomRight().x, 400);

    EXPECT_FALSE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool())
        << "the pending columns went to the first binding";
}

TEST_F(ControlRuntimeBuildingTest, ColumnsBecomeCellsOfATableWhenAskedFor) {
    // Has to be set before the columns are added, since it decides what AddColumn creates: cells
    // of a table in place of items of the band.
    Call(ctrl, "SetVariable", {Variant("isRuntimeTable"), Variant("true")});
    Call(ctrl, "SetVariable", {Variant("item.merge"), Variant("true")});
    EXPECT_TRUE(AddColumn("COMP1", "DA", "REGION", 0, 100).Bool());
    EXPECT_TRUE(AddColumn("COMP1", "DA", "AMOUNT", 100, 200).Bool());
    const CDCBand& band = *Component().FindBand(CString("DA"));
    // The columns are in the table alone; the band's own item list stays empty, so nothing would
    // be drawn twice.
    EXPECT_TRUE(band.GetItems().empty());
    ASSERT_EQ(band.GetComponentCount(), 1);
    const auto* table = dynamic_cast<const CTableComponent*>(band.GetComponent(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetCells().size(), 2u);
    EXPECT_EQ(table->GetCells()[0]->GetType(), CString("CELL"));
    EXPECT_EQ(table->GetCells()[1]->GetColumnName(), CString("AMOUNT"));
    // An empty component id works for the binding as it does for AddColumn, and the cells are
    // widened like plain items: 200 becomes 400.
    EXPECT_TRUE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("")}).Bool());
    EXPECT_EQ(table->GetCells()[1]->GetBottomRight().x, 400);
}

// Separates two kinds of failure. A missing component makes the call fail with a message, while a
// missing band still answers true and leaves a pending column behind.
TEST_F(ControlRuntimeBuildingTest, AMissingComponentCreatesNothing) {
    EXPECT_FALSE(AddColumn("NOPE", "DA", "REGION", 0, 100).Bool());
    EXPECT_FALSE(Call(ctrl, "AddTextItem",
                      {Variant("NOPE"), Variant("DA"), Variant("x"), Variant(int32_t{0}), Variant(int32_t{0}),
                       Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{0}), Variant(int32_t{0}),
                       Variant(""), Variant::Bool(false)})
                     .Bool());
    EXPECT_EQ(Call(ctrl, "AddGroupBand", {Variant("NOPE")}).Text(), CString());
    EXPECT_EQ(sink.Texts().size(), 3u) << "each call tells the host the component is not there";
    // A band the component lacks: the column still counts as asked for.
    EXPECT_TRUE(AddColumn("COMP1", "NOBAND", "REGION", 0, 100).Bool());

    CBaseComponent& c = Component();
    // Still the two bands of the template: asking for NOBAND did not create it.
    EXPECT_EQ(c.GetBandCount(), 2);
    for (const auto& band : c.GetBands())
        EXPECT_TRUE(band->GetItems().empty()) << band->GetId().ToUtf8();

    // Only the column of the found component is pending; the binding of a
    // missing component replaces the queries but binds nothing.
    EXPECT_FALSE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("NOPE")}).Bool());
    // Two columns were asked for, but the one for NOPE was never noted. The query RT exists with
    // the other one although the binding answered false.
    ASSERT_EQ(Form().GetSqlInfos()->at(CString("RT"))->GetColumns()->size(), 1u);
    // The component keeps the query id from the template, because the binding never reached it.
    EXPECT_EQ(c.GetSqlId(), CString("OLD"));

    // Without a form every method refuses.
    ctrl->SetReportForm(nullptr);
    EXPECT_FALSE(AddColumn("COMP1", "DA", "REGION", 0, 100).Bool());
    EXPECT_EQ(Call(ctrl, "AddGroupBand", {Variant("COMP1")}).Text(), CString());
}

TEST_F(ControlRuntimeBuildingTest, TheCsvGridFollowsTheEdgesOfTheColumns) {
    Call(ctrl, "SetVariable", {Variant("useTobeCSV"), Variant("true")});
    // Two columns side by side over the same rows: two grid columns, no
    // cell repeats an item.
    AddColumn("COMP1", "DA", "A", 0, 100);
    AddColumn("COMP1", "DA", "B", 100, 200);
    ASSERT_TRUE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    // The left and right edges of the columns are 0, 100 and 200; three edges enclose two grid
    // columns. Top and bottom, 0 and 20, enclose one row.
    EXPECT_EQ(ctrl->RunData().CsvGrid().columns, 2);
    EXPECT_EQ(ctrl->RunData().CsvGrid().rows, 1);
    EXPECT_TRUE(ctrl->RunData().CsvGrid().mergedCells.empty());

    // One item over both columns above two: the second cell of its row
    // repeats it.
    LoadTemplate(*ctrl);
    // The column edges are again 0, 100 and 200, the row edges now 0, 20 and 40, which makes a
    // grid of two by two. Counted row by row from 0, TOP covers cells 0 and 1, LEFT is 2 and RIGHT
    // is 3, so cell 1 is the one that repeats.
    AddColumn("COMP1", "DA", "TOP", 0, 200, false, 0, 20);
    AddColumn("COMP1", "DA", "LEFT", 0, 100, false, 20, 40);
    AddColumn("COMP1", "DA", "RIGHT", 100, 200, false, 20, 40);
    ASSERT_TRUE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    EXPECT_EQ(ctrl->RunData().CsvGrid().columns, 2);
    EXPECT_EQ(ctrl->RunData().CsvGrid().rows, 2);
    EXPECT_EQ(ctrl->RunData().CsvGrid().mergedCells, std::vector<int>{1});
}

// Pending columns belong to the control they were given to. Were they shared, the second control
// could bind them, or use them up before their owner does.
TEST_F(ControlRuntimeBuildingTest, EachControlBindsOnlyTheColumnsItWasGiven) {
    CZelViewerXCtrl* other = new CZelViewerXCtrl(zeltest::WithDoubles());
    ASSERT_TRUE(other->OnCreate());
    LoadTemplate(*other);
    EXPECT_TRUE(AddColumn("COMP1", "DA", "REGION", 0, 100).Bool());
    // Asked while the first control has a column waiting; the call must neither see that column
    // nor remove it, as the next line shows.
    EXPECT_FALSE(Call(other, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    EXPECT_TRUE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    // A second binding right after has nothing left to bind.
    EXPECT_FALSE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    // The fixture knows only ctrl, so this control has to be released here.
    other->Release();
}

TEST_F(ControlRuntimeBuildingTest, TheBuiltReportRunsWithTheHostsData) {
    EXPECT_TRUE(AddColumn("COMP1", "DA", "REGION", 0, 100).Bool());
    EXPECT_TRUE(AddColumn("COMP1", "DA", "AMOUNT", 100, 200).Bool());
    ASSERT_TRUE(Call(ctrl, "MakeSqlBind", {Variant("RT"), Variant("COMP1")}).Bool());
    // ENTER names the line break as the row separator, and the comma set next separates columns.
    // Together they describe the text given to SetDataset, two rows of two columns.
    Call(ctrl, "setRowdim", {Variant("ENTER")});
    Call(ctrl, "setColdim", {Variant(",")});
    // The data set is found by its id, which has to be the RT given to MakeSqlBind. Its values
    // follow the order of the bound columns, REGION and then AMOUNT.
    Call(ctrl, "SetDataset", {Variant("RT"), Variant("East,10\nWest,20\n")});
    ASSERT_TRUE(Call(ctrl, "RetrieveBind").Bool()) << (sink.Texts().empty() ? "" : sink.Texts()[0].ToUtf8());
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(Call(ctrl, "getTotalPage").I4(), 1);

    ReportRun& run = *EngineReportForm::FromInterface(ctrl->GetReportForm())->GetRun();
    std::vector<std::string> values;
    // The sink notes the text of each item as it is placed, so the test can check values without
    // interpreting drawing calls. It holds a reference to the local vector and is taken out again
    // after drawing, before that vector goes.
    run.GetServices().SetPlacementSink(
        [&values](const PlacedItem& item) { values.push_back(item.text.ToUtf8()); });
    RecordingDC dc;
    ASSERT_TRUE(run.DrawPages(dc, PageLoopOptions(), [](int) { return true; }).ok);
    run.GetServices().SetPlacementSink({});
    // West is in the second record, so finding it shows that the data band was repeated and did
    // not stop after the first row.
    EXPECT_NE(std::find(values.begin(), values.end(), "West"), values.end())
        << testing::PrintToString(values);

    // Without a form there is nothing to run.
    ctrl->SetReportForm(nullptr);
    EXPECT_FALSE(Call(ctrl, "RetrieveBind").Bool());
}

} // namespace
