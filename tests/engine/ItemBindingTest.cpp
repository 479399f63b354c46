// Binding an item clone before output: the row's column value first, then
// the base value by type, then the property expressions by ascending code,
// then formatting of the final value.

#include <gtest/gtest.h>

#include "db/DatasetLookup.h"
#include "document/ZelDoc.h"
#include "document/ZelRecordingCDC.h"
#include "engine/EngineLayoutServices.h"
#include "expression/ExprTreeParser.h"
#include "platform/RecordingDC.h"
#include "repository/CArgInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CReportComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/CCommonTextItem.h"
#include "repository/item/CTextItem.h"
#include "repository/item/CUserColumnItem.h"

namespace {

// A data component whose current row holds one column, AMOUNT.
class BindingRowComponent : public CReportComponent {
public:
    // `amount` is kept as a bare pointer and not copied, so the text must outlive the component
    // and every clone of it; the tests pass string literals.
    explicit BindingRowComponent(const char* amount)
        : CReportComponent(CString(u"MDC"), CString(u"M"), 0, 0, 100, 100, 0, CString()), m_amount(amount) {}
    std::unique_ptr<CReportComponent> Clone() const override {
        return std::make_unique<BindingRowComponent>(*this);
    }
    // AMOUNT is column 0. Any other name gives -1, and any index but 0 gives the empty text.
    int FindColumnIndex(const CString& name) override { return name == u"AMOUNT" ? 0 : -1; }
    CString GetColumnValue(int index) override { return index == 0 ? CString(m_amount) : CString(); }

private:
    const char* m_amount;
};

// An item owner whose common values can be switched on: until `hasValues` is set it returns a null
// map, which is a different case from a map that lacks the id.
class BindingOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return DefaultItemOwner().GetOutputControl(); }
    const CMapStringToString* GetCommonValues() const override { return hasValues ? &values : nullptr; }
    ItemSettings settings;
    CMapStringToString values;
    bool hasValues = false;
};

class ItemBinding : public ::testing::Test {
protected:
    // `services` is built from `form`, `context` and `maps`, so those three must stay declared
    // above it: members are constructed in declaration order, whatever the initializer list says.
    ItemBinding() : services(form, context, maps, false) { form.SetLayoutServices(&services); }

    // Every item starts as a box from (10, 20) to (110, 40), so 100 wide and 20 high; the expected
    // positions and widths below are measured against that.
    static ReportItemProps Props(const char* type,
                                 std::initializer_list<std::pair<const char*, const char*>> exprs) {
        // The trees are given the parser's address, so it is static and outlives each tree made
        // here.
        static const ExprTreeParser parser;
        ReportItemProps props;
        props.type = CString(type);
        props.id = CString(u"I");
        props.topLeft = {10, 20};
        props.bottomRight = {110, 40};
        for (const auto& [code, text] : exprs)
            props.expressions.emplace(CString(code), ExpressionTree(CString::FromUtf8(text), &parser));
        return props;
    }

    // A drawing pass of the form on the device.
    LayoutParams DrawingParams(CDC* dc, double scale) {
        LayoutParams params;
        params.form = &form;
        params.dc = dc;
        params.draw = 1;
        params.scale = scale;
        return params;
    }
    // The placement points at `params` and `owner` instead of copying them. Both must outlive it,
    // and a later change to `params`, such as another device or `draw` set to 0, takes effect
    // through the same placement.
    static ItemPlacement PlacementOf(const LayoutParams& params, CReportComponent& owner) {
        ItemPlacement placement;
        placement.params = &params;
        placement.owner = &owner;
        return placement;
    }

    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    EngineLayoutServices services;
};

TEST_F(ItemBinding, ExpressionsSeeTheRowValueAndApplyByAscendingCode) {
    // The colour reads the item's own value: that is the row's column
    // value, bound before any expression runs.
    ReportItemProps props = Props("COLUMN", {{"4", "if(this() > 100, '#ff0000', '#0000ff')"}});
    props.colName = CString(u"AMOUNT");
    CColumnItem item(props);
    BindingRowComponent row("250");
    // This call puts "250" into the item, so `this() > 100` in the colour expression holds and
    // gives '#ff0000'. It has to come before BindItemValue, which runs the expressions.
    BindRowValue(&row, item);
    BindItemValue(&form, ExportMode::Screen(), &row, item, 4, -1);
    EXPECT_EQ(item.GetValue(), CString(u"250"));
    EXPECT_EQ(item.GetForeColor(), RGB(255, 0, 0));

    // Codes apply by number, not by the text of their keys ("10" < "2" as
    // text): the width (2) takes the first number of the sequence and the
    // font (10) the second.
    CTextItem ordered(Props("TEXT", {{"10", "'Arial,0,' + seq('n')"}, {"2", "seq('n') * 30"}}));
    // Code 2 runs first and draws 1 from the sequence, so the width is 1 * 30 = 30; code 10 then
    // draws 2, giving 'Arial,0,2'. In text order the font size would be 1 and the width 60.
    BindItemValueDefault(&form, nullptr, ordered);
    EXPECT_EQ(ordered.GetWidth(), 30);
    EXPECT_EQ(ordered.GetFontSize(), 2);
    EXPECT_EQ(ordered.GetFaceName(), CString(u"Arial"));

    // A user column's value (0) is what its later expressions see.
    CUserColumnItem user(Props("USERCOLUMN", {{"0", "'7'"}, {"11", "this()"}, {"19", "this() + 'x'"}}));
    // Code 0 sets "7", code 11 reads it as the alignment, and code 19 then appends the x. The
    // alignment is 7 because code 19 has not yet run when code 11 reads the value.
    BindItemValueDefault(&form, nullptr, user);
    EXPECT_EQ(user.GetHAlign(), 7);
    EXPECT_EQ(user.GetValue(), CString(u"7x"));
}

TEST_F(ItemBinding, FormattingAppliesOnceToTheFinalValue) {
    // 1234.5 * 2 is 2469. The pattern from code 16 turns that into "2,469.00" for the value, while
    // the meta text keeps the plain "2469".
    ReportItemProps props = Props("USERCOLUMN", {{"0", "1234.5 * 2"}, {"16", "'#,##0.00'"}});
    props.colType = CString(u"NUMBER");
    CUserColumnItem item(props);
    BindItemValueDefault(&form, nullptr, item);
    EXPECT_EQ(item.GetValue(), CString(u"2,469.00"));
    EXPECT_EQ(item.GetMetaText(), CString(u"2469"));
}

TEST_F(ItemBinding, PropertyTableCases) {
    // One property expression and the state expected after it. An `fg` of 0 is the colour of an
    // item whose colour no expression has changed.
    struct Case {
        const char* code;
        const char* value;
        COLORREF fg;
        int left, top, width;
    };
    // Fractions are cut, not rounded: 35.9 gives 35. The three-digit form doubles each digit, so
    // '#0f0' equals '#00FF00'. Green reads the same with red and blue swapped, so '#f00' is the
    // case that pins down the channel order.
    const Case cases[] = {
        {"1", "'100.7, 20'", 0, 100, 20, 100}, // position: fractions dropped, size kept
        {"1", "'100'", 0, 10, 20, 100},        // no comma: no move
        {"2", "'35.9'", 0, 10, 20, 35},
        {"4", "'#0f0'", RGB(0, 255, 0), 10, 20, 100},
        {"4", "'#00FF00'", RGB(0, 255, 0), 10, 20, 100},
        {"4", "'0,255,0'", RGB(0, 255, 0), 10, 20, 100},
        {"4", "'#f00'", RGB(255, 0, 0), 10, 20, 100},
        {"4", "'greenish'", 0, 10, 20, 100}, // not a colour: unchanged
    };
    for (const Case& c : cases) {
        // A new item for each case, so that no move, width or colour carries over from the case
        // before.
        CTextItem item(Props("TEXT", {{c.code, c.value}}));
        BindItemValueDefault(&form, nullptr, item);
        EXPECT_EQ(item.GetForeColor(), c.fg) << c.code << " " << c.value;
        EXPECT_EQ(item.GetLeft(), c.left) << c.code << " " << c.value;
        EXPECT_EQ(item.GetTop(), c.top) << c.code << " " << c.value;
        EXPECT_EQ(item.GetWidth(), c.width) << c.code << " " << c.value;
    }

    // Font styles 1 and 2 trade places for definitions of the newer build.
    for (int build : {0, 1}) {
        // With the flag at 1 the style 1 in 'Arial, 1, 12' comes back as 2; with 0 it stays 1. The
        // size is 12 either way, and the spaces after the commas do no harm.
        form.m_buildFlag = build;
        CTextItem item(Props("TEXT", {{"10", "'Arial, 1, 12'"}}));
        BindItemValueDefault(&form, nullptr, item);
        EXPECT_EQ(item.GetFontStyle(), build ? 2 : 1);
        EXPECT_EQ(item.GetFontSize(), 12);
    }
    // The form is shared by the whole test, so the flag goes back to 0 before the next item is
    // bound.
    form.m_buildFlag = 0;

    // A border colour on a side the item has no line for adds none.
    CTextItem borderless(Props("TEXT", {{"22", "'#ff0000'"}}));
    BindItemValueDefault(&form, nullptr, borderless);
    EXPECT_TRUE(borderless.GetBorders().empty());
}

// Three states of the owner's map: none at all, one without the id, and one that holds it.
TEST_F(ItemBinding, CommonTextNeedsTheControlsMap) {
    BindingOwner owner;
    ReportItemProps props = Props("COMMONTEXT", {});
    // The value doubles as the key looked up in the common values. Binding overwrites it, so each
    // state below builds a new item from `props` instead of binding the same one again.
    props.value = CString(u"CompanyName");
    CCommonTextItem item(props);
    item.SetOwner(&owner);
    BindItemValueDefault(&form, nullptr, item);
    EXPECT_EQ(item.GetValue(), CString(u"CompanyName")) << "without common values the value stays";

    owner.hasValues = true;
    owner.values[CString(u"Other")] = CString(u"x");
    CCommonTextItem missing(props);
    missing.SetOwner(&owner);
    BindItemValueDefault(&form, nullptr, missing);
    EXPECT_EQ(missing.GetValue(), CString()) << "an id the map does not hold gives the empty text";

    owner.values[CString(u"CompanyName")] = CString(u"젤 주식회사");
    CCommonTextItem found(props);
    found.SetOwner(&owner);
    BindItemValueDefault(&form, nullptr, found);
    EXPECT_EQ(found.GetValue(), CString(u"젤 주식회사"));
}

// An item that writes down how the layout had it output.
class PlacementProbeItem : public ReportItemOf<PlacementProbeItem> {
public:
    using ReportItemOf::ReportItemOf;
    // Draw has no draw argument, so it notes -1; that keeps its lines distinct from those of
    // DrawRow, which note the number they were given.
    void Draw(CDC* dc, double x, double y, double scale) override { Note("Draw", dc, x, y, -1, scale); }
    void DrawRow(CDC* dc, double x, double y, int draw, double scale) override {
        Note("DrawRow", dc, x, y, draw, scale);
    }
    // One log for all probe items, so a call is recorded whichever object the placement draws.
    // Clear it before placing, or lines of an earlier placement remain.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static IItemOwner* lastOwner;

private:
    void Note(const char* how, CDC*, double x, double y, int draw, double scale) {
        lastOwner = &GetOwner();
        char line[200];
        // The texts from ToUtf8 are temporaries that live until the end of this statement, long
        // enough for snprintf to copy them. A line beyond 199 characters would be cut.
        std::snprintf(line, sizeof line, "%s %s at %g,%g draw %d scale %g height %d marker %d value %s", how,
                      GetId().ToUtf8().c_str(), x, y, draw, scale, GetHeight(), GetPageBandMarker(),
                      GetValue().ToUtf8().c_str());
        Calls().push_back(line);
    }
};
IItemOwner* PlacementProbeItem::lastOwner = nullptr;

TEST_F(ItemBinding, PlacementHandsTheBoundCloneToDrawOrDrawRow) {
    RecordingDC dc;
    BindingRowComponent owner("42"); // its area is 100 high from the page top
    LayoutParams params = DrawingParams(&dc, 2.0);
    ItemPlacement placement = PlacementOf(params, owner);
    placement.bandId = CString(u"DA");
    placement.x = 5;
    placement.y = 0;
    placement.pageBandMarker = 1;

    ReportItemProps plain = Props("TEXT", {{"0", "'v' + 1"}});
    plain.id = CString(u"plain");
    ReportItemProps grows = Props("TEXT", {});
    grows.id = CString(u"grows");
    // Automatic size is what sends this item to DrawRow instead of Draw.
    grows.autoSize = 1;
    grows.value = CString(u"g");
    ReportItemProps cut = Props("TEXT", {});
    cut.id = CString(u"cut");
    cut.topLeft = {0, 90}; // 20 high, crossing the area's bottom at 100
    cut.bottomRight = {50, 110};
    ReportItemProps hidden = Props("TEXT", {{"5", "'false'"}});
    hidden.id = CString(u"hidden");
    ReportItemProps below = Props("TEXT", {});
    below.id = CString(u"below");
    below.topLeft = {0, 100};
    below.bottomRight = {50, 120};

    PlacementProbeItem::Calls().clear();
    for (const ReportItemProps* props : {&plain, &grows, &cut, &hidden, &below}) {
        PlacementProbeItem item(*props);
        // The height comes back even for `hidden` and `below`, which draw nothing.
        EXPECT_EQ(PlaceItem(placement, item), item.GetHeight()) << props->id.ToUtf8();
    }
    // Five items give three lines. `cut` runs from 90 to 110 in an area that ends at 100, so 10 of
    // its 20 remain; `hidden` is switched off by code 5, and `below` starts exactly at the area's
    // bottom, which already counts as outside. The coordinates are the placement's own 5,0,
    // neither shifted by the item's position nor multiplied by the scale.
    const std::vector<std::string> expected = {
        "Draw plain at 5,0 draw -1 scale 2 height 20 marker 1 value v1",
        "DrawRow grows at 5,0 draw 1 scale 2 height 20 marker 1 value g",
        "Draw cut at 5,0 draw -1 scale 2 height 10 marker 1 value ",
    };
    EXPECT_EQ(PlacementProbeItem::Calls(), expected);
    EXPECT_EQ(PlacementProbeItem::lastOwner, services.GetItemOwner())
        << "the clones draw for the run's owner";

    // The pagination pass binds and measures but draws nothing.
    params.draw = 0;
    PlacementProbeItem::Calls().clear();
    PlacementProbeItem item(plain);
    // `placement` still points at `params`, so this call sees the draw value of 0.
    PlaceItem(placement, item);
    EXPECT_TRUE(PlacementProbeItem::Calls().empty());
}

// Only a page document takes the page-number placeholders, to fill them in
// when it draws a page; every other device gets the numbers of the page
// being laid out.
TEST_F(ItemBinding, PlacementFillsThePageNumbersForEveryDeviceButAPageDocument) {
    RecordingDC screen;
    ZelDoc root;
    ZelRecordingCDC recording(&root, &screen);
    BindingRowComponent owner("42");
    form.m_currentPage = 2;
    form.m_totalPages = 5;
    // The device is left null here and set for each case in the loop, before anything is placed.
    LayoutParams params = DrawingParams(nullptr, 1.0);
    const ItemPlacement placement = PlacementOf(params, owner);
    // The expression yields "P=^page^/^totalpage^". With page 2 of 5 the screen gets "P=2/5",
    // while the recording device keeps the placeholders as they are.
    ReportItemProps props = Props("TEXT", {{"0", "'P=' + '^page^' + '/' + '^totalpage^'"}});
    const struct {
        CDC* dc;
        const char* value;
    } cases[] = {{&screen, "P=2/5"}, {&recording, "P=^page^/^totalpage^"}};
    for (const auto& c : cases) {
        params.dc = c.dc;
        PlacementProbeItem::Calls().clear();
        PlacementProbeItem item(props);
        PlaceItem(placement, item);
        // This must stop the test on failure, since the next check reads the first entry.
        ASSERT_EQ(PlacementProbeItem::Calls().size(), 1u);
        // The value is the last part of a noted line, so everything from "value " onwards is
        // compared and the position, scale and height before it are left out.
        EXPECT_EQ(PlacementProbeItem::Calls()[0].substr(PlacementProbeItem::Calls()[0].find("value ")),
                  std::string("value ") + c.value);
    }
}

} // namespace
