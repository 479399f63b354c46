#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "output/DistinctSorter.h"

namespace {

using Strings = std::vector<std::string>;

CStringArray Array(const Strings& values) {
    CStringArray array;
    for (const auto& v : values)
        array.Add(CString(v.c_str()));
    return array;
}

Strings Values(const CStringArray& array) {
    Strings values;
    for (const auto& v : array)
        values.push_back(v.ToUtf8());
    return values;
}

Strings Distinct(const Strings& values, const char* direction) {
    CStringArray array = Array(values);
    SortDistinctStrings(array, CString(direction));
    return Values(array);
}

Strings Sorted(const Strings& values, const char* direction) {
    CStringArray array = Array(values);
    SortValues(array, CString(direction));
    return Values(array);
}

} // namespace

TEST(DistinctSorter, DistinctValuesInBothDirections) {
    EXPECT_EQ(Distinct({"B", "a", "B", "", "a"}, "ASC"), (Strings{"", "B", "a"}));
    // Descending keeps the empty value too, where it sorts: last.
    EXPECT_EQ(Distinct({"B", "a", "B", "", "a"}, "DESC"), (Strings{"a", "B", ""}));
    EXPECT_EQ(Distinct({"10", "9", "9", "100"}, ""), (Strings{"9", "10", "100"}));
    EXPECT_EQ(Distinct({"10", "9", "x"}, "ASC"), (Strings{"10", "9", "x"}));
    EXPECT_EQ(Distinct({"10", "9", "9", "100"}, "DESC"), (Strings{"100", "10", "9"}));
    // Equal as numbers but not as texts: both kept, next to each other.
    Strings ones = Distinct({"2", "1", "1.0", "1"}, "ASC");
    ASSERT_EQ(ones.size(), 3u);
    EXPECT_EQ(std::set<std::string>(ones.begin(), ones.begin() + 2), (std::set<std::string>{"1", "1.0"}));
    EXPECT_EQ(ones[2], "2");
    EXPECT_EQ(Distinct({}, "ASC"), Strings{});
    EXPECT_EQ(Distinct({"only"}, "DESC"), Strings{"only"});
}

TEST(DistinctSorter, SortValuesKeepsDuplicatesAndOnlyExactAscIsAscending) {
    EXPECT_EQ(Sorted({"3", "1", "3", "2"}, ""), (Strings{"1", "2", "3", "3"}));
    EXPECT_EQ(Sorted({"3", "1", "3", "2"}, "asc"), (Strings{"3", "3", "2", "1"}));
    EXPECT_EQ(Sorted({"b", "", "a", "b"}, "DESC"), (Strings{"b", "b", "a", ""}));
}

TEST(DistinctSorter, LargeListsAgreeWithTheStandardSort) {
    std::mt19937 rng(3);
    for (int n : {6, 7, 50, 1000, 20000}) {
        Strings texts, numbers;
        for (int i = 0; i < n; ++i) {
            texts.push_back(std::string(1, static_cast<char>('a' + rng() % 26)) +
                            std::string(1, static_cast<char>('A' + rng() % 26)));
            numbers.push_back(std::to_string(static_cast<int>(rng() % 2001) - 1000));
        }
        Strings expectTexts = texts;
        std::sort(expectTexts.begin(), expectTexts.end());
        expectTexts.erase(std::unique(expectTexts.begin(), expectTexts.end()), expectTexts.end());
        EXPECT_EQ(Distinct(texts, "ASC"), expectTexts) << n;
        std::reverse(expectTexts.begin(), expectTexts.end());
        EXPECT_EQ(Distinct(texts, "DESC"), expectTexts) << n;

        std::vector<int> ints;
        for (const auto& v : numbers)
            ints.push_back(std::stoi(v));
        std::sort(ints.begin(), ints.end());
        Strings expectNumbers;
        for (int v : ints)
            expectNumbers.push_back(std::to_string(v));
        EXPECT_EQ(Sorted(numbers, "ASC"), expectNumbers) << n;
    }
}

TEST(DistinctSorter, CollectAppendsToAnExistingTargetAndResetsTheMode) {
    DistinctSorter sorter;
    EXPECT_EQ(sorter.GetMode(), -1);
    CString block[] = {CString("b"), CString("a"), CString("b")};
    CStringArray target = Array({"a"});
    sorter.SortAndCollectDistinct(block, 3, target, CString("ASC"));
    // The first sorted value is always added, the rest only when new.
    EXPECT_EQ(Values(target), (Strings{"a", "a", "b"}));
    EXPECT_EQ(block[0].ToUtf8(), "a");
    EXPECT_EQ(sorter.GetMode(), -1);
    EXPECT_EQ(AnyNonNumeric(block, 3), 1);
    CString numbers[] = {CString("1"), CString(" 2"), CString("-3e2")};
    EXPECT_EQ(AnyNonNumeric(numbers, 3), 0);
}
