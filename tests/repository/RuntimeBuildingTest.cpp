// Items, group bands and tables added to a loaded report at run time.

#include <gtest/gtest.h>

#include "ModelBuilders.h"
#include "repository/CReportForm.h"
#include "repository/item/CColumnItem.h"

namespace {

// The number in the id COMP7 matters, because a table made at run time is named from it. The two
// bands, 20 and 30 high, are stacked after both are in place, which puts the top of DA at 20.
std::unique_ptr<CBaseComponent> MakeRuntimeMaster(int width = 400) {
    auto c = std::make_unique<CMasterDataComponent>(CString("MDC"), CString("COMP7"), 0, 0, width, 300, 0,
                                                    CString("Q"), BandList(), DataRepetition());
    c->AppendBand(MakeBand("DH", 20));
    c->AppendBand(MakeBand("DA", 30));
    c->RestackBands();
    return c;
}

// The request aims at the data band and leaves y1 at its default; callers change single fields
// afterwards for the other cases.
RuntimeItemRequest Column(const char* column, int x1, int x2, int y2 = 20) {
    RuntimeItemRequest r;
    r.bandId = CString("DA");
    r.value = CString(column);
    r.valueType = CString("VARCHAR");
    r.x1 = x1;
    r.x2 = x2;
    r.y2 = y2;
    return r;
}

// Column and text items draw from one counter of the form, so the numbers run on across both kinds
// even though the prefixes differ: COLUMN1, COLUMN2, USERCOLUMN3.
TEST(RuntimeBuilding, ItemsAreNamedFromTheFormsSharedCounter) {
    CReportForm form;
    auto c = MakeRuntimeMaster();
    RuntimeItemSettings settings;
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, Column("A", 0, 50), settings));
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, Column("B", 50, 200), settings));
    RuntimeItemRequest text = Column("", 0, 10);
    // For a text item the value is the text itself, not the name of a column, and it comes back
    // unchanged from GetValue.
    text.value = CString("Total");
    text.valueType = CString("String");
    ASSERT_TRUE(c->AddRuntimeTextItem(form, text, settings));
    const ItemList& items = c->FindBand(CString("DA"))->GetItems();
    // The size is asserted and not just expected, because the indexed reads below would run past
    // the list if an item were missing.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetId(), CString("COLUMN1"));
    EXPECT_EQ(items[0]->GetColumnName(), CString("A"));
    EXPECT_EQ(items[1]->GetId(), CString("COLUMN2"));
    EXPECT_EQ(items[2]->GetId(), CString("USERCOLUMN3"));
    EXPECT_EQ(items[2]->GetType(), CString("USERCOLUMN"));
    EXPECT_EQ(items[2]->GetValue(), CString("Total"));
    EXPECT_FALSE(c->AddRuntimeColumnItem(
        form,
        [] {
            RuntimeItemRequest r = Column("A", 0, 1);
            r.bandId = CString("NOPE");
            return r;
        }(),
        settings))
        << "a band the component does not hold creates nothing";
}

TEST(RuntimeBuilding, FontsBordersExpressionsAndSuppression) {
    CReportForm form;
    auto c = MakeRuntimeMaster();
    RuntimeItemSettings settings;
    // Border setting names are matched without regard to case: the mixed-case and the upper-case
    // name both reach their sides. The colour "255.0.0" is stored with red in the lowest byte,
    // giving 0x0000FF.
    settings.borders.SetAt(CString("leftBorderColor"), CString("255.0.0"));
    settings.borders.SetAt(CString("TOPBORDERSTYLE"), CString("2"));
    // Of these three expressions one survives. "VALUE" is stored under the property key "0", the
    // unknown property is dropped, and "background" is dropped because its text is empty.
    settings.expressions.SetAt(CString("VALUE"), CString("1 + 1"));
    settings.expressions.SetAt(CString("nosuchproperty"), CString("2"));
    settings.expressions.SetAt(CString("background"), CString(""));
    settings.leftMargin = 3;

    struct Case {
        const char* font;
        const char* face;
        int size, style;
        int border;
        int suppress;
    };
    // A font text is used only when it has all three parts. "Arial,12" lacks the style, so it
    // falls back as a whole to the default face, size 10 and style 0, and the given face and size
    // are not kept.
    const Case cases[] = {
        {"Arial,12,1", "Arial", 12, 1, 1, 1},
        {"Arial,12", "굴림체", 10, 0, 0, 2},
        {"", "굴림체", 10, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.font);
        // The font text also serves as the column name, so the suppressed column can be recognised
        // by it after the loop.
        RuntimeItemRequest r = Column(k.font, 0, 10);
        r.fontText = CString::FromUtf8(k.font);
        r.borderFlag = k.border;
        r.suppress = k.suppress;
        ASSERT_TRUE(c->AddRuntimeColumnItem(form, r, settings));
        // All three cases add to the same band, so the newest item is the last one.
        const CReportItem& item = *c->FindBand(CString("DA"))->GetItems().back();
        EXPECT_EQ(item.GetFaceName().ToUtf8(), k.face);
        EXPECT_EQ(item.GetFontSize(), k.size);
        EXPECT_EQ(item.GetFontStyle(), k.style);
        EXPECT_EQ(item.GetLeftMargin(), 3);
        const LinePropertyMap& b = item.GetBorders();
        // The flag becomes the thickness of the right side, 1 or 0, while the DU line stays at 0
        // even when the flag is set.
        EXPECT_EQ(b.at(CString("R")).GetThickness(), k.border);
        EXPECT_EQ(b.at(CString("DU")).GetThickness(), 0);
        EXPECT_EQ(b.at(CString("L")).GetColor(), 0x0000FFu);
        EXPECT_EQ(b.at(CString("T")).GetType(), 2);
        ASSERT_EQ(item.GetExpressions().size(), 1u);
        EXPECT_EQ(item.GetExpressions().at(CString("0")).GetText(), CString("1 + 1"));
    }
    const CStringArray& suppressed = c->FindBand(CString("DA"))->GetSuppColumns();
    ASSERT_EQ(suppressed.GetSize(), 1) << "only a suppress flag of exactly 1 counts";
    EXPECT_EQ(suppressed[0], CString("Arial,12,1"));
}

// The new group number is the highest footer number plus one: with GF1 and GF3 present it is 4,
// not the free 2 and not 3 from counting the footers.
TEST(RuntimeBuilding, GroupBandsFollowTheHighestFooter) {
    auto c = MakeRuntimeMaster();
    c->AppendBand(MakeBand("GF1", 15));
    c->AppendBand(MakeBand("GF3", 25));
    EXPECT_EQ(c->AddRuntimeGroupBand(), CString("4"));
    ASSERT_EQ(c->GetBandCount(), 6);
    // Header and footer are both appended at the end, after DH, DA, GF1 and GF3, which gives the
    // indexes 4 and 5. Only the footer gets a real place, below the sum of the bands before it,
    // 90.
    const CDCBand* header = c->GetBand(4);
    const CDCBand* footer = c->GetBand(5);
    EXPECT_EQ(header->GetId(), CString("GH4"));
    EXPECT_EQ(header->GetHeight(), 0);
    EXPECT_EQ(header->GetTop(), 0);
    EXPECT_EQ(footer->GetId(), CString("GF4"));
    EXPECT_EQ(footer->GetTop(), 20 + 30 + 15 + 25);
    EXPECT_EQ(footer->GetHeight(), 20);
    EXPECT_EQ(c->FindBand(CString("GF4")), footer);
}

// In table mode a column request creates a cell and not a band item. The first request makes the
// table in the band, and later ones must find that table again and not make another.
TEST(RuntimeBuilding, TableModeMakesCellsOfANewTable) {
    CReportForm form;
    auto c = MakeRuntimeMaster();
    RuntimeItemSettings settings;
    settings.runtimeTable = true;
    settings.tableSkipRow = 1;
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, Column("A", 0, 50), settings));
    // Settings are read on each call, so only the second cell merges; the first keeps the
    // automatic size it was given.
    settings.merge = 1;
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, Column("B", 50, 100), settings));
    const CDCBand* band = c->FindBand(CString("DA"));
    ASSERT_EQ(band->GetComponentCount(), 1) << "the second cell goes to the same table";
    auto* table = dynamic_cast<CTableComponent*>(band->GetComponent(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetId(), CString("COMP8")) << "the component's number plus one";
    EXPECT_EQ(table->GetRx(), 0);
    EXPECT_EQ(table->GetRy(), band->GetTop());
    // The table takes the height of its band, 30, and not that of the requested cell, which ends
    // at 20.
    EXPECT_EQ(table->GetRHeight(), 30);
    EXPECT_EQ(table->GetBandSizeControl(), 1);
    EXPECT_TRUE(band->IsExpandable());
    EXPECT_TRUE(band->GetItems().empty());
    ASSERT_EQ(table->GetCellCount(), 2);
    EXPECT_EQ(table->GetCell(0)->GetId(), CString("CELL1"));
    EXPECT_EQ(table->GetCell(0)->GetAutoSize(), 1);
    EXPECT_EQ(table->GetCell(1)->GetAutoSize(), 0) << "a merging cell keeps its size";
    EXPECT_EQ(dynamic_cast<CCellItem*>(table->GetCell(1))->GetMerge(), 1);

    // A table in the data header moves the data band below it.
    CTableComponent* header = c->CreateRuntimeTable(CString("DH"), CString("T2"), 0, 5, 400, 44, 0, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetRy(), 5);
    EXPECT_EQ(c->FindBand(CString("DA"))->GetTop(), 44);
}

// The first row ends at 200 and the component is 400 wide, so the horizontal edges are doubled: A
// becomes 0 to 100 and B 100 to 400. C lies in the second row but is stretched by the same factor,
// from 100 to 200.
TEST(RuntimeBuilding, SqlBindStretchesTheFirstRowToTheWidth) {
    CReportForm form;
    auto c = MakeRuntimeMaster(400);
    RuntimeItemSettings settings;
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, Column("A", 0, 50, 20), settings));
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, Column("B", 50, 200, 20), settings));
    RuntimeItemRequest second = Column("C", 0, 100, 45);
    // Starting at 25 puts C below the first row, so it does not count towards the width; its
    // bottom at 45 sets the new band height.
    second.y1 = 25;
    ASSERT_TRUE(c->AddRuntimeColumnItem(form, second, settings));
    // This line lies at 30, exactly on the band's bottom edge before the call, and has to follow
    // that edge to 45.
    c->FindBand(CString("DA"))->AddItem(MakeText("SIDE", 0, 30, 10, 30));
    c->FindBand(CString("DA"))->GetItems().back()->SetType(CString("LINE"));
    EXPECT_EQ(MakeSqlBindTable(*c, false), 1);
    const CDCBand* band = c->FindBand(CString("DA"));
    const ItemList& items = band->GetItems();
    EXPECT_EQ(items[0]->GetTopLeft().x, 0);
    EXPECT_EQ(items[0]->GetBottomRight().x, 100);
    EXPECT_EQ(items[1]->GetTopLeft().x, 100);
    EXPECT_EQ(items[1]->GetBottomRight().x, 400);
    EXPECT_EQ(items[2]->GetBottomRight().x, 200);
    EXPECT_EQ(band->GetHeight(), 45) << "the largest bottom of the resized items";
    EXPECT_EQ(items[3]->GetTopLeft().y, 45) << "an item on the old bottom edge moves with it";
    // DH holds no items, so its height drops from 20 to 0 and DA moves up to 0 when the bands are
    // stacked again.
    EXPECT_EQ(c->FindBand(CString("DH"))->GetHeight(), 0) << "a band without such items";
    EXPECT_EQ(band->GetTop(), 0) << "the bands are stacked again";
}

} // namespace
