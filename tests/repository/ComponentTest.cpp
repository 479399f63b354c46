#include <gtest/gtest.h>

#include "ModelBuilders.h"
#include "platform/Exceptions.h"
#include "repository/component/CGridComponent.h"

namespace {

TEST(CBaseComponent, BandsAndRegistrations) {
    CBaseComponent root(CString("BC"), CString("R"), 0, 0, 0, 0, 0, CString());
    root.AppendBand(MakeBand("MP", 100));
    root.AppendBand(MakeBand("DA", 20));
    root.AppendBand(MakeBand("DA", 30));
    EXPECT_EQ(root.FindBandIndex(CString("DA")), 2) << "the later band of an id wins";
    root.AddBandItem(1, MakeText("I", 0, 0, 1, 1));
    AddChildComponent(&root, 0, MakeComponent("MDC", "M", 0, 0));
    EXPECT_EQ(root.GetBand(0)->GetComponent(0)->GetParent(), &root);

    root.InsertBand(0, MakeBand("PH", 10));
    EXPECT_EQ(root.FindBandIndex(CString("MP")), 1);
    EXPECT_EQ(root.FindBandIndex(CString("PH")), 0);
    EXPECT_EQ(root.GetItemIndexMap().at(CString("I")).GetBand(), 2);
    EXPECT_EQ(root.GetComponentIndexMap().at(CString("M")).GetBand(), 1);
    root.InsertBand(99, MakeBand("END", 5));
    EXPECT_EQ(root.GetBandCount(), 5) << "a position past the end appends";
    root.RestackBands();
    EXPECT_EQ(root.GetBand(0)->GetTop(), 0);
    EXPECT_EQ(root.GetBand(1)->GetTop(), 10);
    EXPECT_EQ(root.GetBand(4)->GetTop(), 160);

    EXPECT_THROW(root.AddBandItem(9, MakeText("X", 0, 0, 1, 1)), CInvalidArgException);
    EXPECT_THROW(root.GetBand(-1), CInvalidArgException);
    EXPECT_EQ(root.FindBand(CString("NONE")), nullptr);
}

TEST(CBaseComponent, CurEditingSendsItemsToABandPage) {
    CBaseComponent root(CString("BC"), CString("R"), 0, 0, 0, 0, 0, CString());
    root.AppendBand(MakeBand("MP", 100));
    BandPageList pages;
    pages.push_back(std::make_unique<CBandPage>(100));
    root.GetBand(0)->SetBandPages(std::move(pages));
    root.GetBand(0)->SetCurEditing(2);
    root.AddBandItem(0, MakeText("ON_PAGE", 0, 0, 1, 1));
    AddChildComponent(&root, 0, MakeComponent("MDC", "C", 0, 0));
    EXPECT_EQ(root.GetBand(0)->GetItemCount(), 0);
    EXPECT_EQ(root.GetBand(0)->GetBandPage(0)->GetItemCount(), 1);
    EXPECT_EQ(root.GetBand(0)->GetBandPage(0)->GetComponentCount(), 1);
    root.GetBand(0)->SetCurEditing(5);
    EXPECT_THROW(root.AddBandItem(0, MakeText("X", 0, 0, 1, 1)), CInvalidArgException);
    EXPECT_THROW(root.AddBandPageItem(0, MakeText("X", 0, 0, 1, 1), 1), CInvalidArgException);
}

TEST(CBaseComponent, SearchesAndCopies) {
    auto root = std::make_unique<CBaseComponent>(CString("BC"), CString("R"), 0, 0, 0, 0, 0, CString());
    root->AppendBand(MakeBand("MP", 100));
    auto mdc = std::make_unique<CMasterDataComponent>(CString("MDC"), CString("M"), 0, 0, 0, 0, 0, CString(),
                                                      BandList(), DataRepetition());
    mdc->AppendBand(MakeBand("DA", 20));
    mdc->AddBandItem(0, MakeText("Deep", 0, 0, 1, 1));
    AddChildComponent(root.get(), 0, std::move(mdc));
    root->AddBandItem(0, MakeText("Top", 0, 0, 1, 1));

    EXPECT_EQ(root->FindItem(CString("Deep"))->GetId(), CString("Deep"));
    EXPECT_EQ(root->FindItem(CString("deep")), nullptr);
    EXPECT_EQ(root->FindItemOwner(CString("DEEP"))->GetId(), CString("M")) << "the owner search ignores case";
    EXPECT_EQ(root->FindItemOwner(CString("top")), root.get());
    EXPECT_EQ(root->FindComponent(CString("M"))->GetParent(), root.get());

    std::unique_ptr<CReportComponent> copy = root->Clone();
    auto* copyRoot = dynamic_cast<CBaseComponent*>(copy.get());
    ASSERT_NE(copyRoot, nullptr);
    CReportComponent* copiedMdc = copyRoot->FindComponent(CString("M"));
    ASSERT_NE(copiedMdc, nullptr);
    EXPECT_NE(copiedMdc, root->FindComponent(CString("M")));
    EXPECT_EQ(copiedMdc->GetParent(), copyRoot);
    EXPECT_NE(dynamic_cast<CMasterDataComponent*>(copiedMdc), nullptr);
    root.reset();
    EXPECT_EQ(copyRoot->FindItem(CString("Deep"))->GetId(), CString("Deep"));
}

TEST(CDataComponent, FastMode) {
    auto make = [](auto configure) {
        CMasterDataComponent m(CString("MDC"), CString("M"), 0, 0, 0, 0, 0, CString(), BandList(),
                               DataRepetition());
        m.AppendBand(MakeBand("GH1", 10));
        m.AppendBand(MakeBand("GH2", 10));
        m.AppendBand(MakeBand("DA", 10));
        for (int i = 0; i < m.GetBandCount(); ++i)
            m.GetBand(i)->UpdateFastMode();
        configure(m);
        m.UpdateFastMode();
        return m.GetFastFlag();
    };
    EXPECT_EQ(make([](CMasterDataComponent&) {}), 1);
    EXPECT_EQ(make([](CMasterDataComponent& m) { m.GetBand(2)->SetIteration(1); }), 0)
        << "iterates after two group headers";
    EXPECT_EQ(make([](CMasterDataComponent& m) { m.GetBand(0)->SetPageBreak(1); }), 0);
    EXPECT_EQ(make([](CMasterDataComponent& m) {
                  m.GetBand(0)->SetHeightExpressionFlag(1);
                  m.GetBand(0)->UpdateFastMode();
              }),
              0);
}

TEST(CTableComponent, LineRulesAndFastMode) {
    CTableComponent table(CString("TABLE"), CString("T"), 0, 0, 0, 0, 0);
    table.AddLineProperty(std::make_unique<CTableLineProperty>(CString("H"), CString("1"), CString("A,B,C")));
    table.AddLineProperty(std::make_unique<CTableLineProperty>(CString("V"), CString("1"), CString("B")));
    EXPECT_EQ(table.GetLineProperties()[0]->GetItemIdText(), CString("A,C"))
        << "each item follows its latest rule";
    table.AddLineProperty(std::make_unique<CTableLineProperty>(CString("V"), CString("1"), CString("B")));
    EXPECT_EQ(table.GetLineProperties().size(), 3u);
    EXPECT_EQ(table.GetLineProperties()[1]->GetItemIdText(), CString("B")) << "an equal rule takes nothing";
    table.RemoveLineProperty(7);
    EXPECT_EQ(table.GetLineProperties().size(), 3u);
    table.UpdateFastMode();
    EXPECT_EQ(table.GetFastFlag(), 0);

    CTableComponent plain(CString("TABLE"), CString("P"), 0, 0, 0, 0, 0);
    plain.AddItem(MakeText("C", 0, 0, 1, 1));
    plain.UpdateFastMode();
    EXPECT_EQ(plain.GetFastFlag(), 1);
    EXPECT_EQ(plain.GetPageBandMarker(), -1);
    EXPECT_EQ(plain.GetBItemCount(), 0);
    EXPECT_THROW(plain.GetFItem(0), CInvalidArgException);
}

TEST(CGridComponent, CopyKeepsItsOwnGroups) {
    CGridComponent grid(CString("GRID"), CString("G"), 0, 0, 0, 0, 0, CString("Q"), 0, 0, 0);
    GridGroupMap groups;
    groups.emplace(CString("GF1"),
                   std::make_unique<CGridGroupInfo>(CString("g"), CStringArray{CString("A")}));
    grid.SetGroups(std::move(groups));
    auto copy = grid.Clone();
    auto* g = dynamic_cast<CGridComponent*>(copy.get());
    ASSERT_NE(g, nullptr);
    g->GetGroups().at(CString("GF1"))->GetGroupColumns().RemoveAll();
    EXPECT_EQ(grid.GetGroups().at(CString("GF1"))->GetGroupColumns().GetSize(), 1);
    EXPECT_EQ(grid.GetGroups().at(CString("GF1"))->GetStartHeaderIndex(), -1);
}

} // namespace
