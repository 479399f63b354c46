#include <gtest/gtest.h>

#include "repository/CCrossTabInfo.h"
#include "repository/CCrosstabNode.h"

namespace {

CStringArray Texts(std::initializer_list<const char*> texts) {
    CStringArray a;
    for (const char* t : texts)
        a.Add(CString(t));
    return a;
}

TEST(CCrossTabInfo, DefaultDefinitionAndFields) {
    CCrossTabInfo info;
    ASSERT_EQ(info.GetColumnFields().size(), 1u);
    const CCrossTabSubInfo& column = *info.GetColumnFields()[0];
    EXPECT_EQ(column.GetName(), CString("COLUMN1"));
    EXPECT_EQ(column.GetSort(), CString("ASC"));
    EXPECT_EQ(column.GetHasSubtotal(), 1);
    EXPECT_EQ(column.GetNoSubtotal(), 0);
    EXPECT_EQ(info.GetRowFields()[0]->GetName(), CString("ROW1"));
    EXPECT_EQ(info.GetDataFields()[0]->GetName(), CString("DATA1"));
    EXPECT_EQ(info.GetField(CString("CRDATA"), 0), nullptr);
    EXPECT_EQ(info.GetField(CString("CRROW"), 1), nullptr);
    EXPECT_EQ(info.GetFieldValue(CString("CRDATA"), 0, 0), CString());

    info.GetColumnFields()[0]->SetValues(Texts({"b", "a"}));
    info.GetColumnFields()[0]->BuildDistinctValues();
    info.SetHasDataTitle(1);
    info.SetDataVertical(1);
    CCrossTabInfo copy(info);
    EXPECT_EQ(copy.HasDataTitle(), 1);
    EXPECT_EQ(copy.IsDataVertical(), 1);
    EXPECT_EQ(copy.GetDistinctValueCount(CString("CRCOLUMN"), 0), 2);
    EXPECT_EQ(copy.GetFieldValue(CString("CRCOLUMN"), 0, 1), CString("b"));
    EXPECT_EQ(copy.GetFieldValue(CString("CRCOLUMN"), 0, 2), CString());
    EXPECT_NE(copy.GetColumnFields()[0].get(), info.GetColumnFields()[0].get());
}

TEST(CCrossTabSubInfo, DistinctValues) {
    struct Case {
        CStringArray values;
        const char* sort;
        CStringArray distinct;
    } cases[] = {
        {Texts({"B", "A", "B", "C"}), "NONE", Texts({"B", "A", "C"})},
        {Texts({"B", "A", "B", "C"}), "ASC", Texts({"A", "B", "C"})},
        {Texts({"B", "A", "B", "C"}), "", Texts({"A", "B", "C"})},
        {Texts({"B", "A", "B", "C"}), "DESC", Texts({"C", "B", "A"})},
        {Texts({"B", "A", "B", "C"}), "asc", Texts({"C", "B", "A"})},
        {Texts({"B", "", "A"}), "ASC", Texts({"", "A", "B"})},
        {Texts({"B", "", "A"}), "NONE", Texts({"B", "", "A"})},
        // Descending keeps the empty value, last, so its rows keep a header.
        {Texts({"B", "", "A"}), "DESC", Texts({"B", "A", ""})},
        {Texts({"10", "9", "9", "100"}), "ASC", Texts({"9", "10", "100"})},
        {Texts({"10", "9", "x"}), "ASC", Texts({"10", "9", "x"})},
        {Texts({"1", "1.0", "1"}), "ASC", Texts({"1", "1.0"})},
    };
    for (const Case& c : cases) {
        CCrossTabSubInfo field(CString("F"), 0, 1, 0, CString(c.sort));
        field.SetValues(c.values);
        field.BuildDistinctValues();
        EXPECT_EQ(field.GetDistinctValues(), c.distinct) << c.sort;
    }
    CCrossTabSubInfo field(CString("F"));
    field.SetValues(Texts({"B", "", "A"}));
    field.BuildDistinctValues();
    EXPECT_EQ(field.GetValueRank(0), 3);
    EXPECT_EQ(field.GetValueRank(1), 1) << "an empty text is a header value of its own, first ascending";
    EXPECT_EQ(field.IndexOfDistinctValue(CString("Z")), -1);
    EXPECT_EQ(field.GetValueRank(9), 0) << "a row outside the values has no header";
    field.SetSort(CString("DESC"));
    field.BuildDistinctValues();
    EXPECT_EQ(field.GetValueRank(1), 3) << "last descending";
    CCrossTabSubInfo copy(field);
    EXPECT_EQ(copy.GetValueRank(0), 1) << "a copy keeps its rank index";
    copy.SetDistinctValues(Texts({"A", "B"}));
    EXPECT_EQ(copy.GetValueRank(0), 2);
    EXPECT_EQ(copy.GetValueRank(1), 0);
    EXPECT_EQ(field.GetValueAt(9), CString());
}

TEST(CCrosstabNode, TreeCountsAndNumbering) {
    CCrosstabNode root(CString("root"), 1, 1);
    for (const char* key : {"X", "Y", "X"})
        root.AddChild(CString(key))->SetLeafIndex(key[0] == 'X' ? 0 : 1);
    EXPECT_EQ(root.GetNodeCount(), 2);
    EXPECT_EQ(root.GetSpanTotal(), 2);
    EXPECT_EQ(root.GetLevelCounts(), std::vector<int>{2});
    root.SortChildren(Texts({"ASC"}));
    root.SetRowTable(root.GetNodeCount() + 1);
    int counter = 0;
    root.NumberNodes(counter);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(root.FindChild(CString("X"))->GetSequence(), 0);
    EXPECT_EQ(root.FindChild(CString("Y"))->GetSequence(), 1);
    EXPECT_EQ(root.GetSequence(), 2);
    ASSERT_EQ(root.GetRowTableSize(), 3);
    EXPECT_EQ(root.GetRowTable()[2], (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(root.GetRowTable()[1], (std::vector<int>{1, 1}));

    CStringArray lines;
    root.ListChildKeys(lines);
    EXPECT_EQ(lines, Texts({"0 X", "0 Y"}));
}

TEST(CCrosstabNode, TwoLevelsSortedDescending) {
    CCrosstabNode root(CString("root"), 2, 2);
    root.AddChild(CString("A"))->AddChild(CString("a1"));
    root.AddChild(CString("B"))->AddChild(CString("root"));
    root.AddChild(CString("A"))->AddChild(CString("a2"));
    EXPECT_EQ(root.GetNodeCount(), 5);
    EXPECT_EQ(root.GetLevelCounts(), (std::vector<int>{2, 3}));
    EXPECT_EQ(root.FindChild(CString("B"))->FindChild(CString("root"))->GetLevel(), 2) << "an ordinary child";
    root.SortChildren(Texts({"DESC", "NONE"}));
    CStringArray lines;
    root.ListChildKeys(lines);
    EXPECT_EQ(lines, Texts({"0 B", "1 root", "0 A", "1 a1", "1 a2"}));
    int counter = 0;
    root.NumberNodes(counter);
    EXPECT_EQ(root.GetSequence(), 5);
    EXPECT_EQ(root.GetRowTableSize(), 6) << "entries are made as needed without SetRowTable";
}

} // namespace
