// The border view an item hands the writers: all six sides at once must give
// what the per-side lookup gives, with the definition's one-letter diagonals
// standing in for the drawing layer's two-letter keys only when those are
// absent.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/BorderLines.h"
#include "repository/item/CCellItem.h"
#include "repository/item/ItemTestSupport.h"

namespace {

// A map key and the line type it carries; each key of a case has its own
// type, so the answer shows which key it came from.
using KeyedType = std::pair<const char*, int>;

struct BorderCase {
    const char* name;
    std::vector<KeyedType> map;
    // Per side (T, B, L, R, DU, DD): the type expected, -2 for no line.
    std::array<int, kBorderSideCount> expected;
};

std::unique_ptr<CCellItem> ItemWithBorders(const std::vector<KeyedType>& map) {
    ReportItemProps props = itemtest::MakeProps("CELL", "c1", 0, 0, 100, 20);
    for (const auto& [key, type] : map)
        props.borders[CString(key)] = CLineProperty(type, type + 10, static_cast<COLORREF>(type * 0x010101));
    return std::make_unique<CCellItem>(std::move(props));
}

// The six sides as the per-side lookup gives them, -2 where it finds none.
std::array<int, kBorderSideCount> TypesByKey(const IBorderLines& lines) {
    std::array<int, kBorderSideCount> types{};
    for (int side = 0; side < kBorderSideCount; ++side) {
        BorderLine line;
        types[side] =
            lines.FindBorderLine(BorderSideKey(static_cast<BorderSide>(side)), line) ? line.type : -2;
    }
    return types;
}

std::array<int, kBorderSideCount> TypesAtOnce(const IBorderLines& lines, BorderSideLines sides) {
    lines.FindBorderSides(sides);
    std::array<int, kBorderSideCount> types{};
    for (int side = 0; side < kBorderSideCount; ++side) {
        const BorderLine* line = sides.Find(static_cast<BorderSide>(side));
        types[side] = line ? line->type : -2;
        if (line) {
            EXPECT_EQ(line->thickness, line->type + 10);
            EXPECT_EQ(line->color, static_cast<COLORREF>(line->type * 0x010101));
        }
    }
    return types;
}

TEST(ItemBorderLines, AllSidesAtOnceMatchTheLookupBySide) {
    const std::vector<BorderCase> cases = {
        {"empty", {}, {-2, -2, -2, -2, -2, -2}},
        {"four sides", {{"T", 1}, {"B", 2}, {"L", 3}, {"R", 0}}, {1, 2, 3, 0, -2, -2}},
        {"one-letter diagonals", {{"U", 4}, {"D", 5}}, {-2, -2, -2, -2, 4, 5}},
        {"two-letter diagonals", {{"DU", 6}, {"DD", 7}}, {-2, -2, -2, -2, 6, 7}},
        // "D" sorts before "DD" and "U" after "DU": either way the
        // two-letter key wins.
        {"both forms", {{"D", 1}, {"DD", 2}, {"DU", 3}, {"U", 4}}, {-2, -2, -2, -2, 3, 2}},
        {"mixed forms", {{"D", 1}, {"DU", 3}, {"B", 0}}, {-2, 0, -2, -2, 3, 1}},
        // Keys that are no side, other cases and a "none" line (-1) that
        // still counts as found.
        {"strays", {{"t", 1}, {"TT", 2}, {"X", 3}, {"", 4}, {"L", -1}}, {-2, -2, -1, -2, -2, -2}},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = ItemWithBorders(c.map);
        const IBorderLines& lines = *item->GetBorderLines();
        EXPECT_EQ(TypesByKey(lines), c.expected);
        // A structure left from another item must not show through.
        BorderSideLines used;
        used.found.fill(true);
        used.lines.fill(BorderLine{9, 19, 9 * 0x010101});
        EXPECT_EQ(TypesAtOnce(lines, used), c.expected);
    }
}

TEST(ItemBorderLines, ViewReadsTheMapAsItIsNow) {
    const auto item = ItemWithBorders({{"T", 1}});
    const IBorderLines* lines = item->GetBorderLines();
    EXPECT_EQ(TypesAtOnce(*lines, {}), (std::array<int, kBorderSideCount>{1, -2, -2, -2, -2, -2}));
    item->GetBorders()[CString("D")] = CLineProperty(2, 12, 2 * 0x010101);
    item->GetBorders().erase(CString("T"));
    EXPECT_EQ(item->GetBorderLines(), lines);
    EXPECT_EQ(TypesAtOnce(*lines, {}), (std::array<int, kBorderSideCount>{-2, -2, -2, -2, -2, 2}));
    EXPECT_EQ(TypesByKey(*lines), (std::array<int, kBorderSideCount>{-2, -2, -2, -2, -2, 2}));
}

TEST(ItemBorderLines, OwnMapsAnswerAllSidesThroughTheirLookup) {
    BorderLineMap map;
    map.Set(CString("B"), BorderLine{2, 12, 2 * 0x010101});
    map.Set(CString("DU"), BorderLine{3, 13, 3 * 0x010101});
    map.Set(CString("D"), BorderLine{4, 14, 4 * 0x010101});
    const std::array<int, kBorderSideCount> expected{-2, 2, -2, -2, 3, -2};
    EXPECT_EQ(TypesByKey(map), expected);
    EXPECT_EQ(TypesAtOnce(map, {}), expected);
}

} // namespace
