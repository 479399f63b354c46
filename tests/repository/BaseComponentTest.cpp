// The band component's lookups, walks and exporter services, and the font
// fit every band layout uses.

#include <gtest/gtest.h>

#include "ModelBuilders.h"
#include "repository/CReportForm.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CRectangleItem.h"

namespace {

std::unique_ptr<CReportItem> MakeItem(const char* type, const char* id, int x1, int x2) {
    ReportItemProps p;
    p.type = CString(type);
    p.id = CString(id);
    p.topLeft = {x1, 0};
    p.bottomRight = {x2, 10};
    return std::make_unique<CRectangleItem>(std::move(p));
}

std::unique_ptr<CMasterDataComponent> MakeData(const char* type, const char* id, int rx, const char* sqlid) {
    auto c = std::make_unique<CMasterDataComponent>(CString(type), CString(id), rx, 0, 100, 50, 0,
                                                    CString(sqlid), BandList(), DataRepetition());
    c->AppendBand(MakeBand("DA", 20));
    return c;
}

TEST(BaseComponentLayout, BandCodesOfEntryKinds) {
    const struct {
        int kind;
        int level;
        const char* code;
    } cases[] = {{0, 0, "PH"},  {1, 0, "PF"},    {2, 0, "MP"}, {3, 0, "DH"}, {4, 7, "DA"},
                 {5, 2, "GH2"}, {6, 10, "GF10"}, {7, 0, ""},   {-1, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CBaseComponent::MakeBandCode(c.kind, c.level).ToUtf8(), c.code) << c.kind;
}

TEST(BaseComponentLayout, ReferenceTags) {
    const struct {
        const char* text;
        bool argument, crosstab, item, meta;
    } cases[] = {
        {"[A]", true, false, false, false},   {"[A]NAME", true, false, false, false},
        {"[A", false, false, false, false},   {"[a]NAME", false, false, false, false},
        {"[CT]X", false, true, false, false}, {"[CT", false, false, false, false},
        {"[I]ID", false, false, true, false}, {"[M:]", false, false, false, false},
        {"[M:x]", false, false, false, true}, {"x[M:x]", false, false, false, false},
        {"[M:x", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CString text(c.text);
        EXPECT_EQ(CReportComponent::IsArgumentTag(text), c.argument);
        EXPECT_EQ(CReportComponent::IsCrosstabTag(text), c.crosstab);
        EXPECT_EQ(CReportComponent::IsItemTag(text), c.item);
        EXPECT_EQ(CReportComponent::IsMetaTag(text), c.meta);
    }
}

// Root "BC" > band MP > "MDC" M (rx 30) > band DA > "SDC" S (rx 7), and a
// second band holding a table.
std::unique_ptr<CBaseComponent> MakeTree() {
    auto root =
        std::make_unique<CBaseComponent>(CString("BC"), CString("R"), 5, 0, 500, 800, 0, CString("ROOTSQL"));
    root->AppendBand(MakeBand("MP", 100));
    root->AppendBand(MakeBand("PT", 20));
    auto master = MakeData("MDC", "M", 30, "ORDERS");
    AddChildComponent(master.get(), 0, MakeData("SDC", "S", 7, "LINES"));
    AddChildComponent(master.get(), 0, MakeData("SDC", "S2", 9, "ORDERS"));
    AddChildComponent(root.get(), 0, std::move(master));
    AddChildComponent(root.get(), 1, MakeComponent("TABLE", "T", 0, 0));
    return root;
}

TEST(BaseComponentLayout, ChildLookupsOriginsAndDataSets) {
    std::unique_ptr<CBaseComponent> root = MakeTree();
    EXPECT_EQ(root->FindBandOfComponent(CString("T")), root->GetBand(1));
    EXPECT_EQ(root->FindBandOfComponent(CString("M")), root->GetBand(0));
    EXPECT_EQ(root->FindBandOfComponent(CString("S")), nullptr) << "one level only";
    EXPECT_EQ(root->GetBandComponent(0, 0)->GetId(), CString("M"));
    EXPECT_EQ(root->GetBandComponent(0, 1), nullptr);
    EXPECT_EQ(root->GetComponentPosition(CString("T")), 0);
    EXPECT_EQ(root->GetComponentPosition(CString("S")), -1);

    auto* sdc = dynamic_cast<CBaseComponent*>(root->FindComponent(CString("S")));
    ASSERT_NE(sdc, nullptr);
    EXPECT_EQ(sdc->GetAbsoluteX(), 37) << "the master's x is added, the root's is not";
    EXPECT_EQ(root->GetAbsoluteX(), 5);

    CStringArray ids;
    root->CollectSqlIdsRecursive(ids);
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(ids[0], CString("ROOTSQL"));
    EXPECT_EQ(ids[1], CString("ORDERS"));
    EXPECT_EQ(ids[2], CString("LINES"));
    root->CollectSqlIdsRecursive(ids);
    EXPECT_EQ(ids.GetSize(), 3) << "each data set is listed once";

    root->SetChildrenRHeight(7);
    EXPECT_EQ(root->FindComponent(CString("M"))->GetRHeight(), 7);
    EXPECT_EQ(sdc->GetRHeight(), 50) << "one level, not recursive";
}

TEST(BaseComponentLayout, ResetPutsEveryBandBackOnItsOwnContent) {
    std::unique_ptr<CBaseComponent> root = MakeTree();
    CReportForm form;
    form.m_pageContinuesGroup = 1;
    root->GetBand(0)->SetGroupIndex(4);
    root->ResetLayout(&form);
    EXPECT_EQ(form.m_pageContinuesGroup, 0);
    EXPECT_EQ(root->GetBand(0)->GetGroupIndex(), 1);
    EXPECT_EQ(root->GetBand(1)->GetGroupIndex(), 1);
    EXPECT_FALSE(root->MainBandChildrenFinished()) << "the master starts again";
    root->FindComponent(CString("M"))->SetPageCursor(1);
    EXPECT_TRUE(root->MainBandChildrenFinished()) << "no data component in MP reports rows left";
}

TEST(BaseComponentLayout, ColumnEdgesOfTheSpreadsheetGrid) {
    CBaseComponent root(CString("BC"), CString("R"), 0, 0, 500, 800, 0, CString());
    root.AppendBand(MakeBand("MP", 100));
    BandPageList pages;
    pages.push_back(std::make_unique<CBandPage>(100));
    root.GetBand(0)->SetBandPages(std::move(pages));
    root.AddBandItem(0, MakeItem("RECTANGLE", "R1", 10, 30));
    root.AddBandItem(0, MakeItem("CIRCLE", "C1", 50, 60));
    root.AddBandItem(0, MakeItem("LINE", "L1", 70, 80));
    root.AddBandPageItem(0, MakeItem("TEXT", "T1", 1, 2), 0);

    struct Case {
        int selector;
        bool lines;
        int exportMode;
        std::vector<int> edges;
    };
    const Case cases[] = {
        {1, false, 0, {11, 31, 10, 30, 30, 30, 11, 31}},
        {1, true, 0, {11, 31, 10, 30, 30, 30, 11, 31, 70, 80}},
        {2, false, 0, {1, 2}},
        {-1, false, 0, {11, 31, 10, 30, 30, 30, 11, 31, 1, 2}},
        {3, false, 0, {}},
        {1, false, 15, {}}, // the main band's items are not exported in that mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        CReportForm form;
        ColumnEdgeParams params;
        params.form = &form;
        params.mode = ExportMode::FromCode(c.exportMode);
        params.pageSelector = c.selector;
        params.lineItems = c.lines;
        std::vector<int> edges;
        root.CollectColumnEdges(params, edges);
        EXPECT_EQ(edges, c.edges);
    }
}

TEST(BaseComponentLayout, TheFontFitAlwaysEnds) {
    // Fits at 90 percent of size 12: the percentage goes down from 100 and
    // stops there.
    FontFit fit = FitFontSize(12, 80, [](int size, int pct) { return size == 12 && pct <= 90; });
    EXPECT_EQ(fit.fontSize, 12);
    EXPECT_EQ(fit.percentage, 90);
    // Fits only at size 9: each smaller size starts again at 100.
    fit = FitFontSize(12, 80, [](int size, int) { return size <= 9; });
    EXPECT_EQ(fit.fontSize, 9);
    EXPECT_EQ(fit.percentage, 100);
    // Never fits: the smallest size and percentage are kept.
    int calls = 0;
    fit = FitFontSize(30, 0, [&calls](int, int) {
        ++calls;
        return false;
    });
    EXPECT_EQ(fit.fontSize, 1);
    EXPECT_EQ(fit.percentage, 1);
    EXPECT_LT(calls, 30 * 100 + 1);
}

} // namespace
