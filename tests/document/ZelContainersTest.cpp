// The owning containers of a page document and the renaming of ids on merge.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"

// Checks how the map and list own their items and how ids are prefixed so that merged documents
// can't clash. Both containers take a unique_ptr and give one back on removal, as the map does on
// replacement, so ignoring that result destroys the item. PrefixIds puts the merge number and an
// underscore before the ids an object holds.
TEST(ZelContainers, MapKeepsInsertionOrderAndHandsBackWhatItReplaces) {
    ZelMap<ZelColorObject> map;
    EXPECT_EQ(map.SetAt(u"a", std::make_unique<ZelColorObject>(1)), nullptr);
    EXPECT_EQ(map.SetAt(u"A", std::make_unique<ZelColorObject>(2)), nullptr); // keys compare exactly
    std::unique_ptr<ZelColorObject> old = map.SetAt(u"a", std::make_unique<ZelColorObject>(3));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetColor(), 1u);
    EXPECT_EQ(map.GetKeyAt(0), u"a"); // replaced in place
    EXPECT_EQ(map.GetValueAt(0)->GetColor(), 3u);
    CString key = u"x";
    // The search compares values, not addresses: a fresh object of colour 2 finds the one stored
    // under "A".
    EXPECT_TRUE(map.GetKeyOf(key, ZelColorObject(2)));
    EXPECT_EQ(key, u"A");
    // A failed search also empties the key, so its earlier value is lost.
    EXPECT_FALSE(map.GetKeyOf(key, ZelColorObject(9)));
    EXPECT_EQ(key, u"");
    EXPECT_FALSE(map.GetKeyOf(key, ZelFontObject(u"", 0, 0))); // another kind is never equal
    EXPECT_THROW(map.GetKeyAt(2), CInvalidArgException);
    EXPECT_THROW(map.GetValueAt(-1), CInvalidArgException);
    // An unknown key gives null, whereas a bad index throws.
    EXPECT_EQ(map.RemoveKey(u"zz"), nullptr);
    EXPECT_NE(map.RemoveKey(u"a"), nullptr);
    EXPECT_EQ(map.GetCount(), 1);

    ZelList<ZelItem> list;
    EXPECT_EQ(list.Add(std::make_unique<ZelCircleItem>()), 0);
    EXPECT_EQ(list.Add(std::make_unique<ZelLineItem>()), 1);
    EXPECT_THROW(list.GetAt(2), CInvalidArgException);
    // Removal closes the gap, moving the line item from index 1 to 0.
    EXPECT_EQ(list.RemoveAt(0)->GetTypeName(), u"ZelCircleItem");
    EXPECT_EQ(list.GetAt(0)->GetTypeName(), u"ZelLineItem");
}

TEST(ZelContainers, EachKindRenamesItsOwnIdsOnMerge) {
    ZelTextItem text;
    text.forecolorid = u"7";
    text.fontid = u"3";
    text.border = u"0";
    text.PrefixIds(1);
    EXPECT_EQ(text.forecolorid, u"1_7");
    EXPECT_EQ(text.backcolorid, u"1_"); // empty ids too
    EXPECT_EQ(text.fontid, u"1_3");
    EXPECT_EQ(text.border, u"1_0");
    ZelRectangleItem rect;
    rect.lineid = u"5";
    rect.PrefixIds(2);
    EXPECT_EQ(rect.lineid, u"2_5");
    // Lookups must therefore read a bare prefix such as "2_" as no reference.
    EXPECT_EQ(rect.forecolorid, u"2_");
    ZelImageItem image;
    image.imageid = u"logo";
    image.PrefixIds(3);
    EXPECT_EQ(image.imageid, u"3_logo");
    EXPECT_EQ(image.borderid, u"3_");
    ZelLineObject line(0, 1, CString());
    line.PrefixIds(4);
    EXPECT_EQ(line.GetColorId(), u"4_");
    ZelPage page(nullptr, 1);
    // List entries are renamed one by one, keeping their order.
    page.fontIds = {u"0", u"1"};
    page.PrefixIds(2);
    EXPECT_EQ(page.fontIds, (std::vector<CString>{u"2_0", u"2_1"}));
    for (const ZelObject* object :
         std::initializer_list<const ZelObject*>{&text, &rect, &image, &line, &page})
        EXPECT_NE(object->GetTypeName(), u"ZelObject");
}
