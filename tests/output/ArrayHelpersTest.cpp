#include <gtest/gtest.h>

#include <memory>

#include "output/ArrayHelpers.h"
#include "output/SearchHitList.h"
#include "platform/Exceptions.h"

namespace {

struct Counted : CObject {
    explicit Counted(int& deaths) : deaths(deaths) {}
    ~Counted() override { ++deaths; }
    int& deaths;
};

RECT Rect(LONG l, LONG t, LONG r, LONG b) {
    return RECT{l, t, r, b};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(ArrayHelpers, Lookups) {
    CStringArray strings;
    strings.Add(CString("ABC"));
    strings.Add(CString("abc"));
    strings.Add(CString("abc"));
    EXPECT_EQ(FindStringInArray(strings, CString("abc")), 1);
    EXPECT_EQ(FindStringInArray(strings, CString("Abc")), -1);
    CStringArray upper;
    upper.Add(CString("ABC"));
    EXPECT_EQ(FindStringInArray(upper, CString("abc")), -1);

    CArray<int> ints{5, 7, 7};
    EXPECT_EQ(FindIntInArray(ints, 7), 1);
    EXPECT_EQ(FindIntInArray(ints, 8), -1);

    CObject a, b;
    CObArray objects;
    objects.Add(&a);
    objects.Add(&b);
    EXPECT_EQ(FindObjectInArray(objects, &b), 1);
    EXPECT_EQ(FindObjectInArray(objects, nullptr), -1);
}

TEST(ArrayHelpers, CopiesAreIndependentAndNullStaysNull) {
    CStringArray strings;
    strings.Add(CString("x"));
    auto stringCopy = CopyStringArray(&strings);
    ASSERT_TRUE(stringCopy);
    strings.SetAt(0, CString("y"));
    EXPECT_EQ(stringCopy->GetAt(0).ToUtf8(), "x");
    EXPECT_EQ(CopyStringArray(nullptr), nullptr);

    CArray<int> ints{1, 2};
    EXPECT_EQ(*CopyIntArray(&ints), ints);
    EXPECT_EQ(CopyIntArray(nullptr), nullptr);
    const int block[] = {4, 5, 6};
    EXPECT_EQ(CopyIntBlock(block, 2), (std::vector<int>{4, 5}));
    EXPECT_TRUE(CopyIntBlock(nullptr, 2).empty());

    StringMatrix matrix = {{CString("a"), CString("b")}, {CString("c"), CString("d")}};
    auto matrixCopy = CopyStringMatrix(&matrix, 2, 1);
    ASSERT_TRUE(matrixCopy);
    ASSERT_EQ(matrixCopy->size(), 2u);
    EXPECT_EQ((*matrixCopy)[1].size(), 1u);
    EXPECT_EQ((*matrixCopy)[1][0].ToUtf8(), "c");
    EXPECT_THROW(CopyStringMatrix(&matrix, 3, 1), CInvalidArgException);
    EXPECT_THROW(CopyStringMatrix(&matrix, 1, 3), CInvalidArgException);
    EXPECT_EQ(CopyStringMatrix(nullptr, 1, 1), nullptr);

    StringArrayList list;
    list.push_back(std::make_unique<CStringArray>(strings));
    list.push_back(nullptr);
    auto listCopy = CopyStringArrayList(&list);
    ASSERT_TRUE(listCopy);
    ASSERT_EQ(listCopy->size(), 2u);
    EXPECT_EQ((*listCopy)[1], nullptr);
    ASSERT_TRUE((*listCopy)[0]);
    EXPECT_NE((*listCopy)[0].get(), list[0].get());
    EXPECT_EQ((*listCopy)[0]->GetAt(0).ToUtf8(), "y");
    EXPECT_EQ(CopyStringArrayList(nullptr), nullptr);
}

TEST(ArrayHelpers, DeleteObArrayWithItemsDestroysEveryElement) {
    int deaths = 0;
    auto array = std::make_unique<CObArray>();
    array->Add(new Counted(deaths));
    array->Add(nullptr);
    array->Add(new Counted(deaths));
    DeleteObArrayWithItems(std::move(array));
    EXPECT_EQ(deaths, 2);
    DeleteObArrayWithItems(nullptr);
}

TEST(ArrayHelpers, ResetFindOptions) {
    FindOptions options{1, 1, 1, 0, CString("find me"), 1};
    ResetFindOptions(options);
    EXPECT_EQ(options.matchCase, 0);
    EXPECT_EQ(options.wholeWord, 0);
    EXPECT_EQ(options.wrap, 0);
    EXPECT_EQ(options.forward, 1);
    EXPECT_TRUE(options.text.IsEmpty());
    EXPECT_EQ(options.fromEnd, 0);
}

TEST(SearchHitList, CharactersOfAHitOnOneLineMerge) {
    SearchHitList list;
    AddHitRect(list, 0, Rect(0, 0, 10, 12));
    AddHitRect(list, 0, Rect(10, 0, 20, 14));
    AddHitRect(list, 0, Rect(0, 20, 10, 32));
    AddHitRect(list, 1, Rect(50, 40, 60, 52));
    ASSERT_EQ(list.GetHitCount(), 2);
    const RectArray* first = GetHitRectList(list, 0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->GetSize(), 2);
    EXPECT_TRUE(SameRect((*first)[0], Rect(0, 0, 20, 14)));
    EXPECT_TRUE(SameRect((*first)[1], Rect(0, 20, 10, 32)));
    EXPECT_EQ(GetHitRectList(list, -1), nullptr);
    EXPECT_EQ(GetHitRectList(list, 2), nullptr);
    // A hit number above the hits is a caller error.
    EXPECT_THROW(AddHitRect(list, 5, Rect(0, 0, 1, 1)), CInvalidArgException);
    EXPECT_THROW(AddHitRect(list, -1, Rect(0, 0, 1, 1)), CInvalidArgException);
}

TEST(SearchHitList, MovingBetweenHitsAndCopying) {
    SearchHitList list;
    EXPECT_FALSE(list.MoveLast());
    AppendSingleRectList(list, Rect(0, 0, 1, 1));
    AppendSingleRectList(list, Rect(0, 5, 1, 6));
    EXPECT_TRUE(list.MoveLast());
    EXPECT_EQ(list.GetCurrentHit(), 1);
    EXPECT_FALSE(list.MoveNext());
    EXPECT_TRUE(list.MovePrev());
    EXPECT_TRUE(list.MovePrev());
    EXPECT_EQ(list.GetCurrentHit(), 0);
    EXPECT_FALSE(list.MovePrev());

    SearchHitList target;
    CopyHitRectLists(target, &list);
    CopyHitRectLists(target, nullptr);
    ASSERT_EQ(target.GetHitCount(), 2);
    EXPECT_TRUE(SameRect((*GetHitRectList(target, 1))[0], Rect(0, 5, 1, 6)));
    CopyHitRectLists(target, &target);
    EXPECT_EQ(target.GetHitCount(), 4);
}
