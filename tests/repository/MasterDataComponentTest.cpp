#include <gtest/gtest.h>

#include <algorithm>

#include "ModelBuilders.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/CSubDataComponent.h"
#include "repository/item/CRectangleItem.h"

namespace {

std::unique_ptr<CMasterDataComponent> MakeMaster(int nuplines = 1, int nupright = 0, int rwidth = 300) {
    DataRepetition repetition;
    repetition.nuplines = nuplines;
    repetition.nupright = nupright;
    return std::make_unique<CMasterDataComponent>(CString("MDC"), CString("M"), 0, 0, rwidth, 500, 0,
                                                  CString("S"), BandList(), repetition);
}

// Group levels 1..n with header and footer bands; footer k gets height
// heights[k-1].
void AddGroups(CMasterDataComponent& master, const std::vector<int>& footerHeights, bool iteration,
               bool showFirstPage) {
    for (size_t k = 1; k <= footerHeights.size(); ++k) {
        const std::string level = std::to_string(k);
        master.AppendBand(MakeBand(("GH" + level).c_str(), 20));
        auto footer = MakeBand(("GF" + level).c_str(), footerHeights[k - 1]);
        footer->SetIteration(iteration ? 1 : 0);
        footer->SetShowFirstPage(showFirstPage ? 1 : 0);
        master.AppendBand(std::move(footer));
    }
    master.MakeGroupManagers();
}

TEST(CMasterDataComponent, IteratedFooterReserveSharesLanesAcross) {
    struct Case {
        int lanes;
        int across;
        int expected;
    } cases[] = {{1, 0, 85}, {2, 1, 60}, {2, 0, 85}, {4, 1, 30}, {3, 1, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lanes * 10 + c.across);
        auto master = MakeMaster(c.lanes, c.across);
        AddGroups(*master, {20, 30, 10, 25}, true, false);
        EXPECT_EQ(master->GetIteratedFooterReserve(nullptr), c.expected);
    }
    auto plain = MakeMaster();
    AddGroups(*plain, {20, 30}, false, false);
    EXPECT_EQ(plain->GetIteratedFooterReserve(nullptr), 0) << "footers without iteration reserve nothing";
}

TEST(CMasterDataComponent, FooterReserveCountsFootersNotYetPrinted) {
    auto master = MakeMaster();
    AddGroups(*master, {20, 30}, false, true);
    EXPECT_EQ(master->GetFooterReserve(), 50);
    master->FindBand(CString("GF2"))->SetFooterState(1);
    EXPECT_EQ(master->GetFooterReserve(), 20) << "a footer printed early needs no room";
    master->ResetLayout(nullptr);
    EXPECT_EQ(master->GetFooterReserve(), 50) << "a new pass clears the marks";
    master->FindBand(CString("GF1"))->SetHeight(35);
    EXPECT_EQ(master->GetFooterReserve(), 65) << "a footer whose height changed with the row";

    // A copy answers with its own bands; bands added later count too.
    std::unique_ptr<CReportComponent> copy = master->Clone();
    auto& copied = static_cast<CMasterDataComponent&>(*copy);
    copied.FindBand(CString("GF2"))->SetHeight(5);
    EXPECT_EQ(copied.GetFooterReserve(), 40);
    EXPECT_EQ(master->GetFooterReserve(), 65);
    master->AppendBand(MakeBand("GH3", 20));
    auto third = MakeBand("GF3", 7);
    third->SetShowFirstPage(1);
    master->AppendBand(std::move(third));
    master->MakeGroupManagers();
    EXPECT_EQ(master->GetFooterReserve(), 72) << "the third level's footer, appended after the first asks";
}

TEST(CMasterDataComponent, RowPositionAndReset) {
    auto master = MakeMaster(3);
    master->SetRowPosition(120);
    EXPECT_EQ(master->GetRowPosition(), 120);
    AddGroups(*master, {20}, false, false);
    master->GetGroupIndexInfo().resize(1);
    master->GetGroupIndexInfo()[0].push_back(GroupIndexInfo{1, 4, 1, 2});
    master->SetRowCursor(7);
    master->SetPageCursor(1);
    master->FindBand(CString("GH1"))->SetGroupIndex(3);
    master->ResetLayout(nullptr);
    EXPECT_EQ(master->GetRowCursor(), 0);
    EXPECT_EQ(master->GetPageCursor(), 0);
    EXPECT_EQ(master->FindBand(CString("GH1"))->GetGroupIndex(), 1) << "every band back on its own design";
    ASSERT_EQ(master->GetGroupIndexInfo().size(), 1u);
    EXPECT_TRUE(master->GetGroupIndexInfo()[0].empty()) << "outside a drawing pass the records start anew";
}

TEST(CMasterDataComponent, ColumnEdgesOfEveryLane) {
    auto master = MakeMaster(2, 0, 200);
    master->AppendBand(MakeBand("DA", 20));
    ReportItemProps p;
    p.type = CString("RECTANGLE");
    p.id = CString("R");
    p.topLeft = {10, 0};
    p.bottomRight = {40, 20};
    master->AddBandItem(0, std::make_unique<CRectangleItem>(std::move(p)));
    master->AddBandItem(0, MakeText("T", 50, 0, 60, 20));
    std::vector<int> edges;
    master->CollectColumnEdges(ColumnEdgeParams(), edges);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Each lane is 100 wide: the second lane's items stand 100 further right.
    EXPECT_EQ(edges, (std::vector<int>{10, 11, 40, 41, 50, 60, 110, 111, 140, 141, 150, 160}));
}

// A data child of type "SDC" that reaches a set row position and reports
// whether it finished; it records where it was laid out. (It is no detail
// component of the real kind, so the master lays it out through Layout.)
class FakeDetail : public CDataComponent {
public:
    FakeDetail(const char* id, int rx, int ry, int reach, bool finishes)
        : CDataComponent(CString("SDC"), CString(id), rx, ry, 100, 10, 0, CString(), BandList(),
                         DataRepetition()),
          m_reach(reach), m_finishes(finishes) {}
    int Layout(const LayoutParams& params) override {
        starts.push_back(params.startPosition);
        m_position = std::max(params.startPosition, 0) + m_reach;
        SetPageCursor(m_finishes ? 1 : 0);
        return m_position;
    }
    int GetRowPosition() const override { return m_position; }
    void SetRowPosition(int position) override { m_position = position; }

    std::vector<int> starts;

private:
    int m_reach;
    bool m_finishes;
    int m_position = 0;
};

struct BandWithDetails {
    std::unique_ptr<CMasterDataComponent> master = MakeMaster();
    std::vector<FakeDetail*> details;

    BandWithDetails(int height, int itemBottom, bool expandable) {
        auto band = MakeBand("DA", height);
        band->SetExpandable(expandable ? 1 : 0);
        master->AppendBand(std::move(band));
        master->AddBandItem(0, MakeText("I", 0, 0, 50, itemBottom));
    }
    FakeDetail& Add(const char* id, int rx, int ry, int reach, bool finishes) {
        auto detail = std::make_unique<FakeDetail>(id, rx, ry, reach, finishes);
        details.push_back(detail.get());
        AddChildComponent(master.get(), 0, std::move(detail));
        return *details.back();
    }
    int Run() {
        LayoutParams params;
        return master->LayoutBandChildren(params, *master->GetBand(0), 0, 0, 0);
    }
    int Height() const { return master->GetBand(0)->GetHeight(); }
};

TEST(CMasterDataComponent, ExpandableBandGrowsToWhatItsDetailReached) {
    struct Case {
        int designed;
        int reach;
        int expected;
    } cases[] = {{25, 40, 40}, {35, 20, 30}, {50, 40, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.designed * 100 + c.reach);
        BandWithDetails fixture(c.designed, 30, true);
        fixture.Add("S", 0, 0, c.reach, true);
        EXPECT_EQ(fixture.Run(), 1);
        EXPECT_EQ(fixture.Height(), c.expected) << "never above the items, shrunk to them, kept when taller";
    }
}

TEST(CMasterDataComponent, BandChildrenFinishedOrNot) {
    BandWithDetails none(20, 10, true);
    EXPECT_EQ(none.Run(), 1) << "a band without children";

    BandWithDetails fixed(20, 10, false);
    fixed.Add("S", 0, 0, 100, false);
    EXPECT_EQ(fixed.Run(), 1) << "a band that cannot grow does not wait for its detail";
    EXPECT_EQ(fixed.Height(), 20);

    BandWithDetails growing(20, 10, true);
    growing.Add("S", 0, 0, 100, false);
    EXPECT_EQ(growing.Run(), 0) << "an expandable band goes on with its detail";
}

TEST(CMasterDataComponent, ChildrenBelowWaitForTheRowAbove) {
    BandWithDetails fixture(20, 10, true);
    FakeDetail& left = fixture.Add("L", 0, 0, 40, true);
    FakeDetail& right = fixture.Add("R", 120, 0, 60, true);
    FakeDetail& below = fixture.Add("B", 0, 100, 15, true);
    EXPECT_EQ(fixture.Run(), 1);
    EXPECT_EQ(left.starts, std::vector<int>{0});
    EXPECT_EQ(right.starts, std::vector<int>{0}) << "side by side at the same start";
    EXPECT_EQ(below.starts, std::vector<int>{60}) << "below, at the lowest position the row above reached";

    BandWithDetails waiting(20, 10, true);
    waiting.Add("L", 0, 0, 40, false);
    FakeDetail& later = waiting.Add("B", 0, 100, 15, true);
    EXPECT_EQ(waiting.Run(), 0);
    EXPECT_TRUE(later.starts.empty()) << "a row below starts only once the row above finished";
}

} // namespace
