#include <gtest/gtest.h>

#include <functional>

#include "ModelBuilders.h"
#include "item/ItemTextSupport.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CColumnItem.h"

namespace {

std::unique_ptr<CReportItem> MakeColumn() {
    ReportItemProps p;
    p.type = CString("COLUMN");
    p.id = CString("C");
    p.colName = CString("NAME");
    p.topLeft = {10, 0};
    p.bottomRight = {90, 20};
    p.fontSize = 9;
    p.value = CString("design");
    p.borders[CString("T")] = CLineProperty(1, 1, RGB(0, 0, 0));
    return std::make_unique<CColumnItem>(std::move(p));
}

// What a placement may leave changed on an item, against what a fresh
// clone of the design shows.
void ExpectLikeTheDesign(const CReportItem& copy, const CReportItem& design) {
    std::unique_ptr<CReportItem> clone = design.Clone();
    EXPECT_EQ(typeid(copy), typeid(*clone));
    EXPECT_EQ(copy.IsEqual(*clone), 1);
    EXPECT_EQ(copy.GetValue(), clone->GetValue());
    EXPECT_EQ(copy.GetMetaText(), clone->GetMetaText());
    EXPECT_EQ(copy.GetHeight(), clone->GetHeight());
    EXPECT_EQ(copy.GetTextWidth(), clone->GetTextWidth());
    EXPECT_EQ(copy.GetGrowHeight(), 0);
    EXPECT_FALSE(copy.GetHitRect().has_value());
    EXPECT_EQ(&copy.GetOwner(), &clone->GetOwner());
    EXPECT_EQ(copy.GetPageBandMarker(), clone->GetPageBandMarker());
    ASSERT_NE(copy.GetBorderLines(), nullptr);
    BorderLine line;
    ASSERT_TRUE(copy.GetBorderLines()->FindBorderLine(CString("T"), line));
    EXPECT_EQ(line.color, RGB(0, 0, 0)) << "the border view reads the copy's own, refreshed map";
}

} // namespace

TEST(PlacementScratch, EveryPlacementStartsFromTheDesign) {
    static itemtext::TextTestOwner otherOwner;
    const struct Case {
        const char* what;
        std::function<void(CReportItem&)> change;
    } cases[] = {
        {"bound value", [](CReportItem& i) { i.SetValue(CString("row 1")); }},
        {"meta text", [](CReportItem& i) { i.SetMetaText(CString("raw")); }},
        {"cut height", [](CReportItem& i) { i.SetHeight(5); }},
        {"hidden by an expression", [](CReportItem& i) { i.SetVisible(0); }},
        {"fitted font",
         [](CReportItem& i) {
             i.SetFontSize(3);
             i.SetTextWidth(40);
         }},
        {"grown", [](CReportItem& i) { i.SetGrowHeight(9); }},
        {"hit rectangle", [](CReportItem& i) { i.SetHitRect(CRect(1, 2, 3, 4)); }},
        {"border colour", [](CReportItem& i) { i.GetBorders()[CString("T")].SetColor(RGB(255, 0, 0)); }},
        {"owner and band marker",
         [](CReportItem& i) {
             i.SetOwner(&otherOwner);
             i.SetPageBandMarker(1);
         }},
        {"fore colour", [](CReportItem& i) { i.SetForeColor(RGB(1, 2, 3)); }},
    };
    const std::unique_ptr<CReportItem> design = MakeColumn();
    PlacementScratch scratch;
    CReportItem* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PlacementScratch::Lease lease;
            scratch.Acquire(*design, lease);
            ASSERT_NE(lease.get(), nullptr);
            ASSERT_NE(lease.get(), design.get());
            ExpectLikeTheDesign(*lease.get(), *design);
            if (!first)
                first = lease.get();
            EXPECT_EQ(lease.get(), first) << "one working copy serves every row";
            c.change(*lease.get());
        }
        PlacementScratch::Lease next;
        scratch.Acquire(*design, next);
        ExpectLikeTheDesign(*next.get(), *design);
    }
    EXPECT_EQ(design->GetValue(), CString("design")) << "the design is never touched";
}

TEST(PlacementScratch, ANestedPlacementAndKindsThatCannotBeCopiedOverGetClones) {
    const std::unique_ptr<CReportItem> design = MakeColumn();
    PlacementScratch scratch;
    {
        PlacementScratch::Lease outer;
        scratch.Acquire(*design, outer);
        ASSERT_NE(outer.get(), nullptr);
        PlacementScratch::Lease inner;
        scratch.Acquire(*design, inner);
        EXPECT_EQ(inner.get(), nullptr) << "the copy in use is not handed out twice";
    }
    PlacementScratch::Lease again;
    scratch.Acquire(*design, again);
    EXPECT_NE(again.get(), nullptr) << "free again once the outer placement ended";

    // A cell item makes its copies by its own rules: it is cloned each time.
    ReportItemProps p;
    p.type = CString("CELL");
    CCellItem cell(std::move(p));
    std::unique_ptr<CReportItem> cellCopy = cell.Clone();
    EXPECT_FALSE(cellCopy->RefreshFrom(cell));
    PlacementScratch::Lease cellLease;
    scratch.Acquire(cell, cellLease);
    ASSERT_NE(cellLease.get(), nullptr);
    EXPECT_EQ(typeid(*cellLease.get()), typeid(CCellItem));

    // Items of other classes are never copied over one another.
    const std::unique_ptr<CReportItem> text = MakeText("T", 0, 0, 10, 10);
    EXPECT_FALSE(again.get()->RefreshFrom(*text));
    EXPECT_FALSE(text->Clone()->RefreshFrom(*design));
    EXPECT_TRUE(again.get()->RefreshFrom(*design));
}

TEST(PlacementScratch, AColumnIndexIsKeptForItsOwnerAndNameUntilTheScratchEmpties) {
    const std::unique_ptr<CReportItem> design = MakeColumn();
    const std::unique_ptr<CReportComponent> owner = MakeComponent("MDC", "M", 0, 0);
    const std::unique_ptr<CReportComponent> other = MakeComponent("MDC", "N", 0, 0);
    const CString name("NAME");
    PlacementScratch scratch;
    {
        PlacementScratch::Lease lease;
        scratch.Acquire(*design, lease);
        EXPECT_EQ(lease.KnownColumn(owner.get(), name), -1);
        lease.KeepColumn(owner.get(), name, 2);
    }
    PlacementScratch::Lease lease;
    scratch.Acquire(*design, lease);
    const struct Case {
        const char* what;
        const CReportComponent* owner;
        CString name;
        int expected;
    } cases[] = {
        {"the next row", owner.get(), name, 2},
        {"another owner", other.get(), name, -1},
        {"a column name an expression changed", owner.get(), CString("OTHER"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lease.KnownColumn(c.owner, c.name), c.expected);
    }
    PlacementScratch::Lease empty;
    EXPECT_EQ(empty.KnownColumn(owner.get(), name), -1);
    empty.KeepColumn(owner.get(), name, 4); // a clone's lease keeps nothing

    PlacementScratch copy(scratch);
    PlacementScratch::Lease copied;
    copy.Acquire(*design, copied);
    EXPECT_EQ(copied.KnownColumn(owner.get(), name), -1) << "a copied component looks its columns up again";
}

TEST(PlacementScratch, ANewPassLooksColumnsUpAgain) {
    const std::unique_ptr<CReportItem> design = MakeColumn();
    const std::unique_ptr<CReportComponent> owner = MakeComponent("MDC", "M", 0, 0);
    PlacementScratch scratch;
    {
        PlacementScratch::Lease lease;
        scratch.Acquire(*design, lease);
        lease.KeepColumn(owner.get(), CString("NAME"), 1);
    }
    scratch.Clear();
    PlacementScratch::Lease lease;
    scratch.Acquire(*design, lease);
    EXPECT_EQ(lease.KnownColumn(owner.get(), CString("NAME")), -1);
}
