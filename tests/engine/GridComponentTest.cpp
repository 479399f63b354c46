// The grid component over the real loader and the engine's layout services:
// its row sequence (section starts, group headers and footers, data and
// filler rows under the maximum and minimum row counts), the fixed answers
// it gives the expression built-ins, its group page queries and the cell
// edges it hands the spreadsheet exporters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "db/DatasetLookup.h"
#include "engine/EngineLayoutServices.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CGridComponent.h"

namespace {

struct GridDefinition {
    std::string attributes;  // extra attributes of the grid element
    std::string content;     // size lists, key columns, groups and cells
    std::string sqlid = "Q"; // the grid's data set
    // When set, the grid sits in the data band of a master data component
    // "M" at this rx.
    std::string holderRx = {};
};

// A report whose main band holds the grid "G" over the query "Q" with the
// columns S (section), A and B (group keys) and V (value).
CString GridReport(const GridDefinition& grid) {
    const std::string text =
        "<R VERSION=\"4.0\"><General/><PageInfo/><FontInfos><FontInfo name=\"Arial\" size=\"10\" "
        "style=\"0\"/></FontInfos><BorderInfos><BorderInfo/></BorderInfos>"
        "<SQLInfo id=\"Q\" type=\"db\" dbid=\"DB\"><Sql>SELECT S, A, B, V FROM T</Sql>"
        "<ColumnInfo index=\"1\" name=\"S\" type=\"VARCHAR\"/><ColumnInfo index=\"2\" name=\"A\" "
        "type=\"VARCHAR\"/>"
        "<ColumnInfo index=\"3\" name=\"B\" type=\"VARCHAR\"/><ColumnInfo index=\"4\" name=\"V\" "
        "type=\"NUMBER\"/>"
        "</SQLInfo>"
        "<BC type=\"BC\" id=\"ROOT\"><Band id=\"PH\" height=\"20\"/><Band id=\"MP\" height=\"700\">"
        "<Comp type=\"GRID\" id=\"G\" sqlid=\"" +
        grid.sqlid + "\" rx=\"5\" ry=\"10\" rwidth=\"300\" rheight=\"100\" ly=\"0\" " + grid.attributes +
        ">" + grid.content + "</Comp></Band><Band id=\"PT\" height=\"20\"/></BC></R>";
    if (grid.holderRx.empty())
        return CString::FromUtf8(text);
    const std::string open = "<Comp type=\"GRID\"";
    std::string held = text;
    held.insert(held.find(open), "<Comp type=\"MDC\" id=\"M\" sqlid=\"Q\" rx=\"" + grid.holderRx +
                                     "\" ry=\"0\" rwidth=\"400\" rheight=\"300\" ly=\"0\">"
                                     "<Band id=\"DA\" height=\"200\">");
    held.insert(held.find("</Comp>") + 7, "</Band></Comp>");
    return CString::FromUtf8(held);
}

std::string Group(const char* id, const std::vector<const char*>& columns) {
    std::string text = std::string("<GridGroup groupid=\"") + id + "\">";
    for (const char* c : columns)
        text += std::string("<GroupColumn>") + c + "</GroupColumn>";
    return text + "</GridGroup>";
}

// Rows of "S,A,B,V" texts.
std::shared_ptr<DATASET_DATAINFO> Dataset(const std::vector<std::string>& rows) {
    auto data = std::make_shared<DATASET_DATAINFO>();
    data->name = CString("Q");
    data->columnCount = 4;
    for (const std::string& line : rows) {
        auto row = std::make_shared<DatasetRow>();
        size_t start = 0;
        for (int c = 0; c < 4; ++c) {
            const size_t comma = line.find(',', start);
            row->Add(CString::FromUtf8(line.substr(start, comma - start)));
            start = comma == std::string::npos ? line.size() : comma + 1;
        }
        data->rows.Add(row);
    }
    data->rowCount = static_cast<int>(rows.size());
    return data;
}

// The sequence as text: "S" a section start, "H1"/"F1" a group header or
// footer of level 1, a data row by its V cell, "_" a filler row.
std::string Sequence(const RowInfoArray& rows, int valueColumn = 3) {
    std::string text;
    for (const ROWDATAINFO& r : rows) {
        if (!text.empty())
            text += ' ';
        switch (r.kind) {
        case 4:
            text += r.row ? (*r.row)[valueColumn].ToUtf8() : "_";
            break;
        case 5:
            text += "H" + std::to_string(r.group);
            break;
        case 6:
            text += "F" + std::to_string(r.group);
            break;
        case 10:
            text += "S";
            break;
        default:
            text += "?" + std::to_string(r.kind);
        }
    }
    return text;
}

// A loaded report with its data sets, the engine's services handed to the
// form as a run hands them.
class GridRun {
public:
    explicit GridRun(const GridDefinition& definition, std::shared_ptr<DATASET_DATAINFO> data = nullptr) {
        XMLManager loader(nullptr, &parser);
        const ReportLoadStatus status = loader.LoadReportDefinition(form, GridReport(definition));
        EXPECT_TRUE(status.Ok()) << status.message.ToUtf8();
        if (data)
            maps.primary[CString("Q")] = std::move(data);
        form.SetLayoutServices(&services);
        grid = dynamic_cast<CGridComponent*>(form.FindComponent(CString("G")));
    }

    std::string Resolve() {
        grid->ResolveMetaColumns(&form);
        return Sequence(*grid->GetRows());
    }

    CString Evaluate(const char* text) {
        std::unique_ptr<IParsedExpression> tree = services.ParseExpression(CString(text));
        return services.EvaluateFormExpression(grid, tree ? tree->GetRoot() : nullptr);
    }

    ExprTreeParser parser;
    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    EngineLayoutServices services{form, context, maps, false};
    CGridComponent* grid = nullptr;
};

TEST(GridRowSequence, GroupsSectionsAndRowCounts) {
    const std::vector<std::string> tenRows = {",x,,1", ",x,,2", ",x,,3", ",x,,4", ",x,,5",
                                              ",x,,6", ",x,,7", ",x,,8", ",x,,9", ",x,,10"};
    const std::string oneGroup = Group("BY_A", {"A"});
    struct Case {
        const char* name;
        GridDefinition grid;
        std::vector<std::string> rows;
        std::string expected;
    } cases[] = {
        {"maximum below minimum, no groups", {"maxrows=\"3\" dummy=\"5\"", ""}, tenRows, "1 2 3 _ _"},
        {"no limits", {"", ""}, tenRows, "1 2 3 4 5 6 7 8 9 10"},
        {"maximum alone stops the walk", {"maxrows=\"4\"", ""}, tenRows, "1 2 3 4"},
        {"one group", {"", oneGroup}, {",x,,1", ",x,,2", ",y,,3"}, "H1 1 2 F1 H1 3 F1"},
        // GF1 (the loader numbers the last element 1) is the outer level.
        {"two groups, outer change",
         {"", Group("BY_B", {"B"}) + Group("BY_A", {"A"})},
         {",x,p,1", ",x,q,2", ",y,q,3", ",y,q,4"},
         "H1 H2 1 F2 H2 2 F2 F1 H1 H2 3 4 F2 F1"},
        {"two key columns in one group",
         {"", Group("BY_AB", {"A", "B"})},
         {",x,p,1", ",x,q,2", ",x,q,3"},
         "H1 1 F1 H1 2 3 F1"},
        {"section change",
         {"", "<SdcColumn>S</SdcColumn>" + oneGroup},
         {"u,x,,1", "v,x,,2"},
         "S H1 1 F1 S H1 2 F1"},
        {"sections sort the rows",
         {"", "<SdcColumn>S</SdcColumn>"},
         {"v,,,1", "u,,,2", "v,,,3"},
         "S 2 S 1 3"},
        {"minimum fills every group",
         {"dummy=\"4\"", oneGroup},
         {",x,,1", ",y,,2", ",y,,3"},
         "H1 1 _ _ _ F1 H1 2 3 _ _ F1"},
        {"maximum over the walk with groups",
         {"maxrows=\"2\"", oneGroup},
         {",x,,1", ",x,,2", ",x,,3", ",y,,4", ",y,,5"},
         "H1 1 2 F1 H1 4 F1"},
        {"maximum and minimum per group",
         {"maxrows=\"2\" dummy=\"3\"", oneGroup},
         {",x,,1", ",x,,2", ",x,,3", ",y,,4"},
         "H1 1 2 _ F1 H1 4 _ _ F1"},
        {"no rows", {"dummy=\"3\"", oneGroup}, {}, "H1 _ _ _ F1"},
        {"a key column the query lacks never breaks",
         {"", Group("BY_Z", {"Z"})},
         {",x,,1", ",y,,2"},
         "H1 1 2 F1"},
        {"no data set id", {"dummy=\"3\"", oneGroup, ""}, {",x,,1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridRun run(c.grid, Dataset(c.rows));
        ASSERT_NE(run.grid, nullptr);
        EXPECT_EQ(run.Resolve(), c.expected);
    }
}

TEST(GridRowSequence, MissingDataSetAndZeroColumns) {
    GridDefinition grid{"dummy=\"2\"", "<SdcColumn>S</SdcColumn>" + Group("BY_A", {"A"})};
    GridRun missing(grid);
    EXPECT_EQ(missing.Resolve(), "S H1 _ _ F1");
    EXPECT_EQ(missing.grid->GetColumnCount(), 0);

    // Without columns no row is shown and, with no shown row to compare
    // with, nothing breaks; the rows still count towards the minimum.
    auto data = Dataset({"u,x,,1", "v,y,,2", "v,y,,3"});
    data->columnCount = 0;
    GridRun empty({"dummy=\"4\"", grid.content}, data);
    EXPECT_EQ(empty.Resolve(), "S H1 _ F1");
}

TEST(GridRowSequence, CopiesShareTheSequenceUntilItIsBuiltAgain) {
    GridRun run({"", Group("BY_A", {"A"})}, Dataset({",x,,1", ",y,,2"}));
    run.Resolve();
    auto copy = run.grid->Clone();
    auto* grid = dynamic_cast<CGridComponent*>(copy.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetRows(), run.grid->GetRows());
    EXPECT_EQ(grid->GetColumnCount(), 4);

    run.maps.primary[CString("Q")] = Dataset({",x,,7"});
    EXPECT_EQ(run.Resolve(), "H1 7 F1");
    EXPECT_EQ(Sequence(*grid->GetRows()), "H1 1 F1 H1 2 F1");
}

TEST(GridBuiltIns, FixedAnswersThroughTheEngine) {
    GridRun run({"", Group("BY_A", {"A"})}, Dataset({",x,,1", ",y,,2"}));
    run.Resolve();
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        // The grid's empty aggregates read as the number 0.
        {"sum(:V)", "0"},          {"count(:V)", "0"},
        {"avg(:V)", "0"},          {"firstValue(:V)", ""},
        {"accumsum(:V)", "0"},     {"groupaccumsum('1', :V)", "0"},
        {"pagesum(:V)", "0"},      {"totalcount()", "0"},
        {"groupcount('1')", "0"},  {"grouptotalcount('BY_A')", "0"},
        {"groupcount2('1')", "0"}, {"grouptotalcount2('1')", "0"},
        {"pagerow()", "0"},        {":V", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(run.Evaluate(c.expression).ToUtf8(), c.expected);
    }
    // The text-level path asks a grid owner for its page row alone.
    EXPECT_EQ(run.services.EvaluateExpressionText(run.grid, CString("pagerow()")).ToUtf8(), "0");
}

TEST(GridGroupPages, LevelsAndPageStarts) {
    GridRun run({"", Group("INNER", {"B"}) + Group("OUTER", {"A"})}, Dataset({",x,p,1"}));
    run.Resolve();
    CGridComponent& grid = *run.grid;
    EXPECT_EQ(grid.GetGroupLevel(CString("2")), 2);
    EXPECT_EQ(grid.GetGroupLevel(CString("OUTER")), 1);
    EXPECT_EQ(grid.GetGroupLevel(CString("INNER")), 2);
    EXPECT_EQ(grid.GetGroupLevel(CString("NONE")), 0);

    // Before the pages are counted every list holds the start "0": no
    // start at or after page 3 closes a group.
    run.form.m_totalPages = 0;
    grid.ResetLayout(&run.form);
    ASSERT_EQ(grid.GetGroupPageStarts().size(), 3u);
    EXPECT_EQ(grid.GetGroupPageStarts()[0], std::vector<int>{0});
    run.form.m_currentPage = 3;
    EXPECT_EQ(grid.GetGroupPageNumber(CString("1")), 0);
    EXPECT_EQ(grid.GetGroupPageNumber(CString("0")), 0);
    EXPECT_EQ(grid.GetGroupPageCount(CString("OUTER")), 0);
    // Page 0 is closed by the first start, which opens nothing: 0, not a
    // failure; levels beyond the lists are 0 too.
    run.form.m_currentPage = 0;
    EXPECT_EQ(grid.GetGroupPageNumber(CString("1")), 0);
    EXPECT_EQ(grid.GetGroupPageCount(CString("9")), 0);
    EXPECT_EQ(run.Evaluate("grouppage('1')").ToUtf8(), "0");

    // Once the pages are counted, a reset adds no start; clearing the
    // output empties the lists.
    run.form.m_totalPages = 4;
    grid.ResetLayout(&run.form);
    EXPECT_EQ(grid.GetGroupPageStarts()[1], std::vector<int>{0});
    EXPECT_EQ(grid.GetPageCursor(), 0);
    grid.ClearOutput();
    ASSERT_EQ(grid.GetGroupPageStarts().size(), 3u);
    EXPECT_TRUE(grid.GetGroupPageStarts()[2].empty());
}

TEST(GridEdges, CellEdgesForTheSpreadsheetColumns) {
    const std::string cells = "<CellWidths>10;20;30</CellWidths><CellHeights>15;15</CellHeights>"
                              "<Item id=\"C1\" type=\"CELL\" x1=\"10\" y1=\"0\" x2=\"60\" y2=\"15\" "
                              "border=\"0\" startrowindex=\"0\" "
                              "endrowindex=\"0\" startcolindex=\"1\" endcolindex=\"2\"><ItemValue/></Item>"
                              "<Item id=\"C0\" type=\"CELL\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"30\" "
                              "border=\"0\" startrowindex=\"0\" "
                              "endrowindex=\"1\" startcolindex=\"0\" endcolindex=\"0\"><ItemValue/></Item>"
                              "<Item id=\"L\" type=\"LINE\" x1=\"0\" y1=\"30\" x2=\"60\" y2=\"30\" "
                              "border=\"0\"><ItemValue/></Item>";
    GridRun run({"", cells});
    std::vector<int> edges{1};
    run.grid->CollectColumnEdges(ColumnEdgeParams{&run.form, 1, 0}, edges);
    EXPECT_EQ(edges, (std::vector<int>{1, 15, 65, 5, 15}));
    edges.clear();
    run.grid->CollectColumnEdges(ColumnEdgeParams{&run.form, 1, 100}, edges);
    EXPECT_EQ(edges, (std::vector<int>{115, 165, 105, 115}));

    // In a data component's band the grid's origin is the component's.
    GridDefinition held{"", cells};
    held.holderRx = "30";
    GridRun inMaster(held);
    ASSERT_NE(inMaster.grid, nullptr);
    ASSERT_EQ(inMaster.grid->GetParent()->GetType(), CString("MDC"));
    edges.clear();
    inMaster.grid->CollectColumnEdges(ColumnEdgeParams{&inMaster.form, 1, 0}, edges);
    EXPECT_EQ(edges, (std::vector<int>{45, 95, 35, 45}));

    // A cell past the width list is a definition fault the caller sees.
    GridRun wide({"", "<CellWidths>10</CellWidths>" + cells.substr(cells.find("<Item"))});
    edges.clear();
    EXPECT_THROW(wide.grid->CollectColumnEdges(ColumnEdgeParams{&wide.form, 1, 0}, edges),
                 CInvalidArgException);
}

// Sales rows of two regions: a city group of two rows and one of one row
// in N, one city group of four rows in S.
std::shared_ptr<DATASET_DATAINFO> SalesRows() {
    const char* rows[][3] = {{"N", "Busan", "10"}, {"N", "Busan", "20"}, {"N", "Seoul", "5"},
                             {"S", "Daegu", "7"},  {"S", "Daegu", "8"},  {"S", "Daegu", "9"},
                             {"S", "Daegu", "11"}};
    auto data = std::make_shared<DATASET_DATAINFO>();
    data->name = CString("SALES");
    data->columnCount = 3;
    for (const auto& r : rows)
        data->rows.Add(std::make_shared<DatasetRow>(DatasetRow{CString(r[0]), CString(r[1]), CString(r[2])}));
    data->rowCount = data->rows.GetSize();
    return data;
}

TEST(GridLayout, GroupsAndFillerRowsMatchTheReviewedDump) {
    zeltest::LayoutRun run = zeltest::LayoutRun::FromFile("grid_groups.xml");
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.maps.primary[CString("SALES")] = SalesRows();
    const PageLoopResult result = run.Run();
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();

    auto* grid = dynamic_cast<CGridComponent*>(run.form.FindComponent(CString("SALES_GRID")));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Sequence(*grid->GetRows(), 2), "H1 H2 10 20 _ F2 H2 5 _ _ F2 F1 H1 H2 7 8 9 11 F2 F1");
    EXPECT_EQ(result.pages, 2);
    EXPECT_EQ(run.form.m_totalPages, 2) << "the pagination pass broke where the drawing pass did";
    EXPECT_EQ(run.dump.Text(), zeltest::ReadLayoutFile("grid_groups.dump"));
}

TEST(GridLayout, RecordsTallerThanTheAreaArePlacedOneAPage) {
    // An area of 10 points holds neither the title nor any record: each
    // page places one record alone at the area's top, cut to the area, and
    // the run ends.
    std::string text = zeltest::ReadLayoutFile("grid_groups.xml");
    const std::string area = "rheight=\"200\"";
    text.replace(text.find(area), area.size(), "rheight=\"10\"");
    zeltest::LayoutRun run(text);
    ASSERT_TRUE(run.status.Ok()) << run.status.message.ToUtf8();
    run.maps.primary[CString("SALES")] = SalesRows();
    PageLoopOptions options;
    options.pageCap = 100;
    const PageLoopResult result = run.Run(options);
    ASSERT_TRUE(result.ok) << result.error.ToUtf8();
    EXPECT_EQ(result.pages, 20) << "one page for each record of the sequence";

    std::vector<std::string> bands;
    for (const std::string& line : run.dump.Lines()) {
        if (line.rfind("3 SALES_GRID.", 0) == 0)
            bands.push_back(line.substr(2, line.find(' ', 2) - 2) + line.substr(line.find(" CELL ")));
    }
    const std::vector<std::string> expected = {
        "SALES_GRID.DA CELL D_CITY 80 50 120 10 \"Busan\"",
        "SALES_GRID.DA CELL D_AMOUNT 200 50 80 10 \"10\"",
    };
    EXPECT_EQ(bands, expected) << "page 3 holds the first data row alone";
}

} // namespace
