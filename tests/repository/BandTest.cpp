#include <gtest/gtest.h>

#include "ModelBuilders.h"
#include "platform/Exceptions.h"
#include "repository/CCRBand.h"

namespace {

TEST(CDCBand, BandCodes) {
    struct Case {
        const char* id;
        int kind;
        int level;
    } cases[] = {
        {"PH", 0, 0},    {"PF", 1, 0},     {"MP", 2, 0},  {"DH", 3, 0},    {"DA", 4, 0},  {"ph", -1, 0},
        {"PT", -1, 0},   {"GH", -1, 0},    {"GH1", 5, 1}, {"GH10", 5, 10}, {"GHx", 5, 0}, {"GF2a", 6, 2},
        {"DAxy", -1, 0}, {"ZZ12", -1, 12}, {"P", -1, 0},  {"", -1, 0},
    };
    for (const Case& c : cases) {
        CDCBand band(CString(c.id), CString(), 10);
        EXPECT_EQ(band.GetBandKind(), c.kind) << c.id;
        EXPECT_EQ(band.GetGroupLevel(), c.level) << c.id;
    }
}

TEST(CDCBand, DataComponentsRankedByPosition) {
    CDCBand band(CString("MP"), CString(), 500);
    band.AddComponent(MakeComponent("MDC", "MDC", 0, 100));
    band.AddComponent(MakeComponent("TABLE", "TABLE", 0, 0));
    band.AddComponent(MakeComponent("SDC", "SDC", 200, 50));
    band.AddComponent(MakeComponent("GRID", "GRID", 10, 50));
    EXPECT_EQ(band.GetDataComponentCount(), 3);
    EXPECT_EQ(band.GetDataComponent(0)->GetId(), CString("GRID"));
    EXPECT_EQ(band.GetDataComponent(1)->GetId(), CString("SDC"));
    EXPECT_EQ(band.GetDataComponent(2)->GetId(), CString("MDC"));
    EXPECT_EQ(band.GetDataComponent(3), nullptr);

    CBandPage page(10);
    page.AddComponent(MakeComponent("SDC", "S", 0, 40));
    page.AddComponent(MakeComponent("GRID", "G", 0, 10));
    EXPECT_EQ(page.GetDataComponentCount(), 1) << "a grid is no data component of a band page";
    EXPECT_EQ(page.GetDataComponent(0)->GetId(), CString("S"));

    CDCBand tie(CString("MP"), CString(), 10);
    tie.AddComponent(MakeComponent("MDC", "A", 5, 5));
    tie.AddComponent(MakeComponent("MDC", "B", 5, 5));
    EXPECT_EQ(tie.GetDataComponent(0)->GetId(), CString("A"));
    EXPECT_EQ(tie.GetDataComponent(1), nullptr);
}

TEST(CDCBand, ScaleItems) {
    CDCBand band(CString("DA"), CString(), 101);
    band.AddItem(MakeText("T", 3, 10, 51, 31, 11));
    band.AddComponent(MakeComponent("MDC", "M", 10, 20, 100, 41));
    BandPageList pages;
    pages.push_back(std::make_unique<CBandPage>(101));
    pages[0]->AddItem(MakeText("P", 0, 10, 10, 31));
    band.SetBandPages(std::move(pages));
    EXPECT_EQ(band.ScaleItems(0.5), 1);
    EXPECT_EQ(band.GetHeight(), 50);
    const CReportItem& item = *band.GetItem(0);
    EXPECT_EQ(item.GetTopLeft().y, 5);
    EXPECT_EQ(item.GetBottomRight().y, 15);
    EXPECT_EQ(item.GetStoredHeight(), 10);
    EXPECT_EQ(item.GetFontSize(), 5);
    EXPECT_EQ(band.GetComponent(0)->GetRHeight(), 20);
    EXPECT_EQ(band.GetBandPage(0)->GetHeight(), 50);
    EXPECT_EQ(band.GetBandPage(0)->GetItem(0)->GetBottomRight().y, 15);
    EXPECT_EQ(band.GetMaxItemBottom(), 15);
}

TEST(CDCBand, SwitchOrientationKeepsItemsBelowComponentsAtTheBottom) {
    CDCBand band(CString("MP"), CString(), 800);
    band.AddComponent(MakeComponent("MDC", "M", 10, 100, 500, 600));
    band.AddItem(MakeText("TOP", 0, 20, 100, 40, 10));
    band.AddItem(MakeText("BOTTOM", 0, 750, 100, 780, 10));
    band.SwitchOrientation(0.5, 0.75);
    EXPECT_EQ(band.GetHeight(), 600);
    EXPECT_EQ(band.GetComponent(0)->GetRy(), 50);
    EXPECT_EQ(band.GetComponent(0)->GetRHeight(), 600) << "the page-format code sets it";
    const CReportItem& top = *band.GetItem(0);
    EXPECT_EQ(top.GetTopLeft().y, 10);
    EXPECT_EQ(top.GetBottomRight().y, 20);
    const CReportItem& bottom = *band.GetItem(1);
    EXPECT_EQ(bottom.GetBottomRight().y, 600 - 10) << "keeps its distance to the bottom, scaled";
    EXPECT_EQ(bottom.GetTopLeft().y, 575);
    EXPECT_EQ(bottom.GetFontSize(), 5);
}

TEST(CDCBand, ExchangeWithBandPage) {
    auto makeBand = [] {
        auto band = MakeBand("DA", 10);
        band->AddItem(MakeText("OWN", 0, 0, 1, 1));
        BandPageList pages;
        for (int h : {20, 30}) {
            pages.push_back(std::make_unique<CBandPage>(h));
            pages.back()->AddItem(MakeText(h == 20 ? "P0" : "P1", 0, 0, 1, 1));
        }
        band->SetBandPages(std::move(pages));
        return band;
    };
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        auto band = makeBand();
        band->ExchangeWithBandPage(a, b);
        EXPECT_EQ(band->GetHeight(), 20);
        EXPECT_EQ(band->GetItem(0)->GetId(), CString("P0"));
        EXPECT_EQ(band->GetBandPage(0)->GetHeight(), 10);
        EXPECT_EQ(band->GetBandPage(0)->GetItem(0)->GetId(), CString("OWN"));
    }
    auto removed = makeBand();
    removed->ExchangeWithBandPage(2, 3);
    ASSERT_EQ(removed->GetBandPageCount(), 1);
    EXPECT_EQ(removed->GetBandPage(0)->GetHeight(), 30);
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{1, 4}}) {
        auto band = makeBand();
        band->ExchangeWithBandPage(a, b);
        EXPECT_EQ(band->GetHeight(), 10);
        EXPECT_EQ(band->GetBandPageCount(), 2);
    }
    auto r = makeBand();
    r->RemoveBandPage(-1);
    r->RemoveBandPage(2);
    EXPECT_EQ(r->GetBandPageCount(), 2);
    EXPECT_EQ(r->GetBandPage(5), nullptr);
}

TEST(CDCBand, ClearAndRemove) {
    auto band = MakeBand("DA", 40);
    band->AddItem(MakeText("A", 0, 0, 1, 1));
    for (const char* id : {"C1", "C2", "C3"})
        band->AddComponent(MakeComponent("MDC", id, 0, 0));
    BandPageList pages;
    pages.push_back(std::make_unique<CBandPage>(99));
    pages[0]->AddItem(MakeText("P", 0, 0, 1, 1));
    band->SetBandPages(std::move(pages));
    band->RemoveComponents();
    EXPECT_EQ(band->GetComponentCount(), 0);
    band->ClearContent();
    EXPECT_EQ(band->GetItemCount(), 0);
    EXPECT_EQ(band->GetBandPageCount(), 1);
    EXPECT_EQ(band->GetBandPage(0)->GetHeight(), 40);
    EXPECT_EQ(band->GetBandPage(0)->GetItemCount(), 0);
    EXPECT_THROW(band->GetItem(0), CInvalidArgException);
    EXPECT_THROW(band->GetComponent(-1), CInvalidArgException);
}

TEST(CDCBand, FastModeDecision) {
    auto tableBand = [](int pages, const char* childType) {
        auto band = MakeBand("DA", 10);
        auto child = MakeComponent(childType, "C", 0, 0);
        child->UpdateFastMode();
        band->AddComponent(std::move(child));
        BandPageList list;
        for (int i = 0; i < pages; ++i)
            list.push_back(std::make_unique<CBandPage>(10));
        band->SetBandPages(std::move(list));
        band->UpdateFastMode();
        return band->GetFastFlag();
    };
    EXPECT_EQ(tableBand(1, "TABLE"), 1);
    EXPECT_EQ(tableBand(2, "TABLE"), 0);
    EXPECT_EQ(tableBand(1, "MDC"), 1);
    EXPECT_EQ(tableBand(0, "SDC"), 0);
    EXPECT_EQ(tableBand(0, "CROSSTAB"), 0);

    auto band = MakeBand("DA", 10);
    band->SetHeightExpressionFlag(1);
    band->UpdateFastMode();
    EXPECT_EQ(band->GetFastFlag(), 0);
}

TEST(CDCBand, CopiesOwnTheirContent) {
    auto band = MakeBand("GH1", 30);
    band->AddItem(MakeText("A", 0, 0, 1, 1));
    band->AddComponent(MakeComponent("MDC", "M", 0, 0));
    band->SetSkipState(3);
    band->SetUserTitle(CString("t"));
    std::unique_ptr<CDCBand> copy = band->Clone();
    EXPECT_NE(copy->GetItem(0), band->GetItem(0));
    EXPECT_NE(copy->GetComponent(0), band->GetComponent(0));
    EXPECT_EQ(copy->GetSkipState(), 0);
    EXPECT_EQ(copy->GetGroupLevel(), 1);
    EXPECT_EQ(copy->GetUserTitle(), CString("t"));
    band.reset();
    EXPECT_EQ(copy->GetItem(0)->GetId(), CString("A"));

    CCRBand cr(CString("MP"), CString(), CString(), 0, 10, CStringArray(), SortColumnList(), CStringArray(),
               0, 0, 0, 0, 0, 1);
    std::unique_ptr<CDCBand> crCopy = cr.Clone();
    ASSERT_NE(dynamic_cast<CCRBand*>(crCopy.get()), nullptr);
    EXPECT_EQ(crCopy->GetVIteration(), 0);
}

TEST(CBandPage, ResetAndCopy) {
    CBandPage page(30, 1);
    page.AddItem(MakeText("A", 0, 0, 1, 1));
    page.AddComponent(MakeComponent("MDC", "M", 0, 0));
    page.SetName(CString("n"));
    std::unique_ptr<CBandPage> copy = page.Clone();
    EXPECT_NE(copy->GetItem(0), page.GetItem(0));
    EXPECT_EQ(copy->GetCondrawing(), 1);
    EXPECT_EQ(copy->GetName(), CString("n"));
    page.Reset(0);
    EXPECT_EQ(page.GetItemCount(), 0);
    EXPECT_EQ(page.GetComponentCount(), 0);
    EXPECT_EQ(page.GetHeight(), 0);
    EXPECT_EQ(copy->GetItemCount(), 1);
    EXPECT_THROW(page.GetComponent(0), CInvalidArgException);
    CIndex index;
    EXPECT_EQ(index.GetBand(), 0);
    EXPECT_EQ(index.GetPosition(), 0);
}

} // namespace
