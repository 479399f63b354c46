// The crosstab's own operations on loaded crosstabs: template lookups over
// band "CM", labels and line arithmetic, total headers, generated data
// titles, column edges, copying, scaling and the seven item classes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrosstabTestSupport.h"
#include "platform/Exceptions.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRDataItem.h"
#include "repository/component/CCRHeaderItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRSumItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/CTextItem.h"

namespace {

using zeltest::CrosstabDefinition;
using zeltest::CrosstabItem;
using zeltest::CrosstabReportText;
using zeltest::FindCrosstab;
using zeltest::LayoutRun;
using Peer = CrosstabBuildAccess;

// CString is turned into std::string here so that results compare with string literals and show up
// readably when an expectation fails.
std::string U8(const CString& s) {
    return s.ToUtf8();
}

// A missing item becomes "-", which lets the case tables below write "nothing found" as an
// ordinary expected id and keeps a failed lookup from being dereferenced.
std::string IdOf(const CReportItem* item) {
    return item ? U8(item->GetId()) : std::string("-");
}

// Holds the four edges, not a position with a size, so an item that moves by 60 changes both left
// and right. The defaulted comparison lets EXPECT_EQ take two boxes.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

Box BoxOf(const CReportItem& item) {
    return {item.GetLeft(), item.GetTop(), item.GetRight(), item.GetBottom()};
}

// gtest prints a value through an operator<< it finds beside the value's type, so this has to stay
// in the same namespace as Box. Without it a mismatch would not be shown as readable edges.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// A corner header, two column levels, one row level, a total header on
// each axis, two data cell templates and one total cell template.
std::string TwoByOneItems(int columnTotalWidth = 60) {
    // References name a template by kind and index, not by id: C1 is referred to as "CRCOLUMN1".
    // The order of the items matters, because lookups count in band order: SC0 comes before SR0
    // and D0 before D1. D0 and D1 share one box and differ by index alone. A columnTotalWidth of 0
    // puts both side edges of SC0 at 140, while S1 keeps its 60.
    return CrosstabItem("CRHEADER", "HD", 0, 0, 60, 40) +
           CrosstabItem("CRCOLUMN", "C0", 60, 0, 140, 20, "index=\"0\" sort=\"ASC\"") +
           CrosstabItem("CRCOLUMN", "C1", 60, 20, 140, 40, "index=\"1\" sort=\"DESC\"") +
           CrosstabItem("CRROW", "R0", 0, 40, 60, 61, "index=\"0\"") +
           CrosstabItem("CRSUMHEADER", "SC0", 140, 0, 140 + columnTotalWidth, 40,
                        "index=\"0\" refitem=\"CRCOLUMN0\"") +
           CrosstabItem("CRSUMHEADER", "SR0", 0, 61, 60, 81, "index=\"0\" refitem=\"CRROW0\"") +
           CrosstabItem("CRDATA", "D0", 60, 40, 140, 61,
                        "index=\"0\" crefitem=\"CRCOLUMN1\" rrefitem=\"CRROW0\"") +
           CrosstabItem("CRDATA", "D1", 60, 40, 140, 61,
                        "index=\"1\" crefitem=\"CRCOLUMN1\" rrefitem=\"CRROW0\"") +
           CrosstabItem("CRSUM", "S1", 140, 40, 200, 61,
                        "index=\"1\" crefitem=\"CRSUMHEADER0\" rrefitem=\"CRROW0\"");
}

// A definition in force with the data fields named, placed down rows or
// across columns (or neither).
std::unique_ptr<CCrossTabInfo> Definition(const std::vector<std::string>& dataNames, bool down, bool across,
                                          bool titles) {
    // The caller owns the result and normally hands it on to SetCrossTabInfo. The order of
    // dataNames becomes the order of the data fields, so the first name belongs to data index 0.
    auto info = std::make_unique<CCrossTabInfo>();
    CrossTabFieldList fields;
    for (const std::string& name : dataNames)
        fields.push_back(std::make_unique<CCrossTabSubInfo>(CString::FromUtf8(name)));
    info->SetDataFields(std::move(fields));
    // The two placements are independent flags. Passing false for both gives a definition whose
    // data fields lie on neither axis, which some tests need.
    info->SetDataVertical(down ? 1 : 0);
    info->SetDataHorizontal(across ? 1 : 0);
    info->SetHasDataTitle(titles ? 1 : 0);
    return info;
}

// Writes the three counts straight into the crosstab, without a build. They have to agree with the
// loaded templates: the two-by-one layout has C0 and C1, R0, and D0 and D1, hence 2, 1 and 2.
// Tests overwrite a count afterwards to reach the special cases.
void SetLevels(CCrossTabComponent& x, int columns, int rows, int data) {
    Peer::ColumnLevelCount(x) = columns;
    Peer::RowLevelCount(x) = rows;
    Peer::DataFieldCount(x) = data;
}

// Each Load replaces the run and then looks up x inside it, so x and every item pointer taken from
// it belong to the latest run. A test that loads several definitions must fetch its items again
// after each one.
class CrosstabTemplates : public ::testing::Test {
protected:
    // The ASSERT macros need a function returning void, so the crosstab is handed over through the
    // member x and not as a return value.
    void Load(const CrosstabDefinition& d) {
        run = std::make_unique<LayoutRun>(CrosstabReportText(d));
        ASSERT_TRUE(run->status.Ok()) << U8(run->status.message);
        x = FindCrosstab(*run);
        ASSERT_NE(x, nullptr);
    }
    void LoadTwoByOne(int columnTotalWidth = 60) {
        CrosstabDefinition d;
        d.items = TwoByOneItems(columnTotalWidth);
        Load(d);
        SetLevels(*x, 2, 1, 2);
    }
    // Returns borrowed pointers in band order, which for generated titles is the order they were
    // added. The band "CM" has to exist, since the result of FindBand is used unchecked.
    std::vector<CCRTitleItem*> Titles() const {
        std::vector<CCRTitleItem*> titles;
        for (const auto& item : x->FindBand(CString("CM"))->GetItems()) {
            if (auto* t = dynamic_cast<CCRTitleItem*>(item.get()))
                titles.push_back(t);
        }
        return titles;
    }

    std::unique_ptr<LayoutRun> run;
    CCrossTabComponent* x = nullptr;
};

// ---------------------------------------------------------------------------
// Template lookups

TEST_F(CrosstabTemplates, FindTemplateItemCountsOnlyItsKindInBandOrder) {
    LoadTwoByOne();
    struct Case {
        const char* kind;
        int n;
        const char* id;
    } cases[] = {
        {"CRCOLUMN", 0, "C0"},     {"CRCOLUMN", 1, "C1"}, {"CRCOLUMN", 2, "-"},  {"CRCOLUMN", -1, "-"},
        {"CRROW", 0, "R0"},        {"CRROW", 1, "-"},     {"CRHEADER", 5, "HD"}, {"CRDATA", 1, "D1"},
        {"CRSUMHEADER", 1, "SR0"}, {"CRSUM", 0, "-"},     {"CRTITLE", 0, "-"},   {"crcolumn", 0, "-"},
    };
    // The number counts within one kind: CRSUMHEADER 1 is SR0, although SC0 and other kinds stand
    // before it. The corner header ignores the number, so 5 still gives HD. A negative or too
    // large number finds nothing, the kind is case-sensitive, and CRSUM finds nothing here
    // although S1 is in the band.
    for (const Case& c : cases)
        EXPECT_EQ(IdOf(x->FindTemplateItem(CString(c.kind), c.n)), c.id) << c.kind << " " << c.n;
    EXPECT_EQ(x->CountColumnTemplates(), 2);
    EXPECT_EQ(x->CountRowTemplates(), 1);
    EXPECT_EQ(x->CountDataTemplates(), 2);
}

// The level is the run of digits after the first axis letter: "3R12" gives 12, and "2C1R5" stops
// at the R and gives 1. The leading ordinal plays no part. A label without a letter or without
// digits after it reads as 0, so a result of 0 alone does not prove that the label was well
// formed.
TEST_F(CrosstabTemplates, LabelLevelReadsTheNumberAfterTheAxisLetter) {
    struct Case {
        const char* label;
        int level;
    } cases[] = {{"12C3", 3}, {"4R0", 0}, {"H2", 2},    {"xyz", 0},
                 {"", 0},     {"7C", 0},  {"3R12", 12}, {"2C1R5", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CCrossTabComponent::LabelLevel(CString(c.label)), c.level) << c.label;
}

TEST_F(CrosstabTemplates, HeaderAndCellTemplatesByLabel) {
    LoadTwoByOne();
    // An H label stands for a total and leads to the total header whose refitem is the kind plus
    // the level: CRROW with "H0" looks for "CRROW0" and finds SR0. "H1" finds nothing, as no
    // header refers to CRROW1. "plain" must not fall back to level 0 and R0, even though a label
    // without an axis letter has level 0.
    struct HeaderCase {
        const char* kind;
        const char* label;
        const char* id;
    } headers[] = {
        {"CRROW", "H0", "SR0"}, {"CRCOLUMN", "H0", "SC0"}, {"CRCOLUMN", "5C1", "C1"},
        {"CRROW", "9R0", "R0"}, {"CRROW", "H1", "-"},      {"CRROW", "plain", "-"},
    };
    for (const HeaderCase& c : headers)
        EXPECT_EQ(IdOf(x->FindHeaderTemplate(CString(c.kind), CString(c.label))), c.id) << c.kind << c.label;

    // Both labels are turned into references and matched together with the data index. "3R0" with
    // "H0" means CRROW0 and CRSUMHEADER0, which fits S1, but only for data index 1, the index S1
    // carries. "2C0" finds nothing because the data cells refer to the innermost column level,
    // CRCOLUMN1.
    struct CellCase {
        const char* row;
        const char* column;
        int data;
        const char* id;
    } cells[] = {
        {"3R0", "H0", 1, "S1"}, {"3R0", "2C1", 0, "D0"}, {"3R0", "2C1", 1, "D1"}, {"3R0", "2C1", 2, "-"},
        {"3R0", "2C0", 0, "-"}, {"3R0", "H0", 0, "-"},   {"none", "2C1", 0, "-"}, {"3R0", "none", 0, "-"},
    };
    for (const CellCase& c : cells)
        EXPECT_EQ(IdOf(x->FindCellTemplate(CString(c.row), CString(c.column), c.data)), c.id)
            << c.row << " " << c.column << " " << c.data;
}

TEST_F(CrosstabTemplates, ListsFollowLevelAndBandOrder) {
    LoadTwoByOne();
    // Every id is followed by a space, so an empty list gives an empty string and both the order
    // and the number of items are compared at once.
    auto ids = [](const auto& items) {
        std::string text;
        for (const auto* item : items)
            text += IdOf(item) + " ";
        return text;
    };
    EXPECT_EQ(ids(x->ListTemplateItems(CString("CRCOLUMN"))), "C0 C1 ");
    EXPECT_EQ(ids(x->ListTemplateItems(CString("CRROW"))), "R0 ");
    // Cell templates are not served by the axis list, although the band holds two of them.
    // ListCellTemplates returns them, data cells and total cells together.
    EXPECT_EQ(ids(x->ListTemplateItems(CString("CRDATA"))), "");
    EXPECT_EQ(ids(x->ListCellTemplates()), "D0 D1 S1 ");
    EXPECT_EQ(ids(x->ListTotalHeaders(CString("CRCOLUMN"))), "SC0 ");
    EXPECT_EQ(ids(x->ListTotalHeaders(CString("CRROW"))), "SR0 ");
    EXPECT_EQ(ids(x->ListTotalHeaders(CString("CRDATA"))), "");
    // The argument is the number of levels to add up from the outermost: C0 and C1 are 20 high
    // each, so 2 gives 40 and 1 gives 20. Zero or a negative count adds nothing.
    EXPECT_EQ(x->SumColumnHeaderHeights(2), 40);
    EXPECT_EQ(x->SumColumnHeaderHeights(1), 20);
    EXPECT_EQ(x->SumColumnHeaderHeights(0), 0);
    EXPECT_EQ(x->SumColumnHeaderHeights(-3), 0);
    EXPECT_EQ(x->SumRowHeaderWidths(1), 60);
}

TEST_F(CrosstabTemplates, ReferenceNamesAndTotalHeaders) {
    LoadTwoByOne();
    // Column and row templates are named by kind and index. A total header also appends what it
    // totals, so SC0 becomes "CRSUMHEADER" + "0" + "CRCOLUMN0"; this keeps it apart from SR0,
    // which has index 0 as well. Corner and cell templates give their bare kind, whatever their
    // index.
    struct Case {
        const char* id;
        const char* name;
    } cases[] = {{"C1", "CRCOLUMN1"}, {"R0", "CRROW0"}, {"SC0", "CRSUMHEADER0CRCOLUMN0"},
                 {"HD", "CRHEADER"},  {"D0", "CRDATA"}, {"S1", "CRSUM"}};
    for (const Case& c : cases)
        EXPECT_EQ(U8(CCrossTabComponent::ReferenceNameOf(*x->FindItem(CString(c.id)))), c.name) << c.id;
    // The search compares the refitem of the total headers. SC0 totals level 0, so asking for
    // CRCOLUMN1 finds nothing and does not fall back to the other level. FindTotalHeaderOf takes
    // the same reference as kind and level.
    EXPECT_EQ(IdOf(x->FindTotalHeader(CString("CRCOLUMN0"))), "SC0");
    EXPECT_EQ(IdOf(x->FindTotalHeader(CString("CRCOLUMN1"))), "-");
    EXPECT_EQ(IdOf(x->FindTotalHeaderOf(CString("CRROW"), 0)), "SR0");
    EXPECT_EQ(IdOf(x->FindTotalHeaderOf(CString("CRCOLUMN"), 1)), "-");
    // The corner header has no reference of its own: nothing totals it here.
    EXPECT_EQ(IdOf(x->FindTotalHeaderOf(CString("CRHEADER"), 0)), "-");
}

TEST_F(CrosstabTemplates, TotalHeaderWithoutReferenceAnswersTheCornerAndCells) {
    CrosstabDefinition d;
    d.items = CrosstabItem("CRHEADER", "HD", 0, 0, 60, 40) +
              CrosstabItem("CRDATA", "D0", 60, 40, 140, 61, "index=\"0\"") +
              CrosstabItem("CRSUMHEADER", "SE", 0, 61, 60, 81, "index=\"0\"");
    Load(d);
    // SE has no refitem, and the corner and the data cells are kinds without a reference of their
    // own, so they meet here. In the two-by-one layout the same question for CRHEADER finds
    // nothing, because both total headers there name a template.
    EXPECT_EQ(IdOf(x->FindTotalHeaderOf(CString("CRHEADER"), 0)), "SE");
    EXPECT_EQ(IdOf(x->FindTotalHeaderOf(CString("CRDATA"), 0)), "SE");
    // A cell template without references matches no header.
    EXPECT_EQ(IdOf(x->FindCellTemplate(CString("1R0"), CString("1C0"), 0)), "-");
}

TEST_F(CrosstabTemplates, WithoutBandCmEveryLookupFindsNothing) {
    // The crosstab's only band is renamed, so that it has no "CM".
    std::string renamed = CrosstabReportText(CrosstabDefinition());
    // The search text is 13 characters long and its replacement has the same length, so the rest
    // of the report text stays intact. If the generated text ever spelled the band differently,
    // find would return npos and replace would throw, so the test could not pass with the band
    // still in place.
    renamed.replace(renamed.find("<Band id=\"CM\""), 13, "<Band id=\"XX\"");
    run = std::make_unique<LayoutRun>(renamed);
    ASSERT_TRUE(run->status.Ok()) << U8(run->status.message);
    x = FindCrosstab(*run);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->FindBand(CString("CM")), nullptr);
    // Counts above zero and a full definition are set on purpose: empty results below must come
    // from the missing band and not from a crosstab with no levels or data fields.
    SetLevels(*x, 1, 1, 1);
    x->SetCrossTabInfo(Definition({"V"}, true, false, true));
    EXPECT_EQ(x->FindTemplateItem(CString("CRHEADER")), nullptr);
    EXPECT_EQ(x->FindCellTemplate(CString("1R0"), CString("1C0"), 0), nullptr);
    EXPECT_EQ(x->CountColumnTemplates() + x->CountRowTemplates() + x->CountDataTemplates(), 0);
    EXPECT_TRUE(x->ListTemplateItems(CString("CRCOLUMN")).empty());
    EXPECT_TRUE(x->ListCellTemplates().empty());
    EXPECT_TRUE(x->ListTotalHeaders(CString("CRROW")).empty());
    EXPECT_EQ(x->FindTitleItem(CString("CRROW0"), 0), nullptr);
    EXPECT_EQ(x->FindTotalHeaderOf(CString("CRROW"), 0), nullptr);
    // Generating titles and shifting columns also have to cope with the missing band. Neither may
    // add to the band "XX" in its place, which started empty.
    x->GenerateDataTitles();
    x->ShiftColumnItems(5);
    EXPECT_EQ(x->FindBand(CString("XX"))->GetItemCount(), 0);
}

// ---------------------------------------------------------------------------
// Labels, cells and lines

TEST_F(CrosstabTemplates, LabelsAndCellsOutsideTheGrid) {
    // The rows have different lengths: level 0 has two labels, level 1 has one. Position 1 is
    // therefore valid on level 0 but has to throw on level 1, which shows that the bound is taken
    // from the level's own row.
    const CrosstabTextMatrix labels = {{CString("1C0"), CString("2C0")}, {CString("1C1")}};
    EXPECT_EQ(U8(CCrossTabComponent::GetLabel(labels, 1, 0)), "1C1");
    for (auto [level, position] : std::vector<std::pair<int, int>>{{1, 1}, {-1, 0}, {2, 0}, {0, -1}, {0, 2}})
        EXPECT_THROW(CCrossTabComponent::GetLabel(labels, level, position), CInvalidArgException)
            << level << "," << position;

    LoadTwoByOne();
    Peer::Cells(*x) = {{CString("a"), CString("b")}, {CString("c"), CString("d")}};
    Peer::RowCount(*x) = 2;
    Peer::ColumnCount(*x) = 2;
    EXPECT_EQ(U8(x->GetCellText(1, 1)), "d");
    // Unlike GetLabel, reading a cell outside the grid does not throw but gives "0", on either
    // side of both ranges.
    for (auto [row, column] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(U8(x->GetCellText(row, column)), "0") << row << "," << column;
    // Counts larger than the matrix read "0" too, never past it.
    Peer::RowCount(*x) = 3;
    EXPECT_EQ(U8(x->GetCellText(2, 0)), "0");
}

TEST_F(CrosstabTemplates, LinesToPositionsAndDataIndexes) {
    LoadTwoByOne();
    Peer::RowDataIndex(*x) = {0, 1, 0, 1};
    Peer::ColumnDataIndex(*x) = {0, 1, 0, 1, 0, 1};

    x->SetCrossTabInfo(Definition({"V", "W"}, false, true, true));
    // On the axis that carries the data fields, the data index is taken off and the rest divided
    // by the field count: (5 - 1) / 2 = 2. The other axis is not divided and gives 5 - 1 = 4. The
    // axis name is case-sensitive, so "column" is treated like the other axis.
    EXPECT_EQ(x->AxisPositionOfLine(5, 1, CString("COLUMN")), 2);
    EXPECT_EQ(x->AxisPositionOfLine(5, 1, CString("ROW")), 4);
    EXPECT_EQ(x->AxisPositionOfLine(5, 1, CString("column")), 4);
    EXPECT_EQ(x->PositionOfLine(5, 1), 2);
    // With the fields across, the column picks the entry: position 3 holds 1, and the row argument
    // has no influence.
    EXPECT_EQ(x->CellDataIndex(0, 3), 1);
    EXPECT_EQ(x->CellDataIndex(0, 6), 0) << "a line past the index reads 0";

    // The same lines with the axes swapped: now ROW is divided by 2 and COLUMN is not, and the row
    // picks the data index.
    x->SetCrossTabInfo(Definition({"V", "W"}, true, false, true));
    EXPECT_EQ(x->AxisPositionOfLine(5, 1, CString("ROW")), 2);
    EXPECT_EQ(x->AxisPositionOfLine(5, 1, CString("COLUMN")), 4);
    EXPECT_EQ(x->CellDataIndex(3, 0), 1);
    EXPECT_EQ(x->CellDataIndex(-1, 0), 0);

    x->SetCrossTabInfo(Definition({"V"}, false, false, true));
    // Both lists hold 1 at position 3, but with neither placement set no list is consulted and the
    // answer is 0.
    EXPECT_EQ(x->CellDataIndex(3, 3), 0);

    // Without data field templates every line is one position.
    Peer::DataFieldCount(*x) = 0;
    x->SetCrossTabInfo(Definition({}, false, true, true));
    EXPECT_EQ(x->PositionOfLine(5, 0), 5);
    EXPECT_EQ(x->AxisPositionOfLine(5, 0, CString("COLUMN")), 5);
}

// ---------------------------------------------------------------------------
// Data titles

// The worked layout: data fields Qty and Amount down rows, the last row
// template (level 1) at (0,40)-(60,61), a column total, titles present.
TEST_F(CrosstabTemplates, GeneratedTitlesDownRowsOpenATitleColumn) {
    CrosstabDefinition d;
    d.items = CrosstabItem("CRHEADER", "HD", 0, 0, 60, 40) +
              CrosstabItem("CRCOLUMN", "C0", 60, 0, 140, 40, "index=\"0\"") +
              CrosstabItem("CRROW", "R0", 0, 40, 30, 61, "index=\"0\"") +
              CrosstabItem("CRROW", "R1", 0, 40, 60, 61, "index=\"1\"") +
              CrosstabItem("CRSUMHEADER", "SC0", 140, 0, 200, 40, "index=\"0\" refitem=\"CRCOLUMN0\"") +
              CrosstabItem("CRDATA", "D0", 60, 40, 140, 61,
                           "index=\"0\" crefitem=\"CRCOLUMN0\" rrefitem=\"CRROW1\"") +
              CrosstabItem("CRSUM", "S0", 140, 40, 200, 61,
                           "index=\"0\" crefitem=\"CRSUMHEADER0\" rrefitem=\"CRROW1\"");
    Load(d);
    SetLevels(*x, 1, 2, 2);
    x->SetCrossTabInfo(Definition({"Qty", "Amount"}, true, false, true));
    x->GenerateDataTitles();

    // The new title column is as wide as the last row template R1, 60. The corner widens from 60
    // to 120, and everything on the column side moves right by the same 60: C0 from 60 to 120, SC0
    // from 140 to 200.
    EXPECT_EQ(BoxOf(*x->FindItem(CString("HD"))), (Box{0, 0, 120, 40}));
    EXPECT_EQ(BoxOf(*x->FindItem(CString("C0"))), (Box{120, 0, 200, 40}));
    EXPECT_EQ(BoxOf(*x->FindItem(CString("SC0"))), (Box{200, 0, 260, 40}));
    EXPECT_EQ(BoxOf(*x->FindItem(CString("D0"))), (Box{120, 40, 200, 61}));
    EXPECT_EQ(BoxOf(*x->FindItem(CString("S0"))), (Box{200, 40, 260, 61}));
    EXPECT_EQ(BoxOf(*x->FindItem(CString("R1"))), (Box{0, 40, 60, 61})) << "row items stay";

    // Listed in band order. The data axis comes first, with one title per field: R1 is 21 high, so
    // Qty gets 10 and Amount the remaining 11. The column axis follows with one title for each
    // header, without a name and with top equal to bottom. Its side edges are those after the
    // move, such as 200 to 260 for SC0.
    struct Expected {
        const char* ref;
        int index;
        Box box;
        const char* value;
    } expected[] = {
        {"CRROW1", 0, {60, 40, 120, 50}, "Qty"},
        {"CRROW1", 1, {60, 50, 120, 61}, "Amount"},
        {"CRSUMHEADER0CRCOLUMN0", 0, {200, 40, 260, 40}, ""},
        {"CRCOLUMN0", 0, {120, 40, 200, 40}, ""},
    };
    const auto titles = Titles();
    // This has to stop the test on a mismatch, since the loop uses the same number to index the
    // four expected entries.
    ASSERT_EQ(titles.size(), 4u);
    for (size_t i = 0; i < titles.size(); ++i) {
        const Expected& e = expected[i];
        const CCRTitleItem* t = titles[i];
        EXPECT_EQ(t, x->FindTitleItem(CString(e.ref), e.index)) << e.ref;
        EXPECT_EQ(U8(t->GetRefItem()), e.ref);
        EXPECT_EQ(t->GetIndex(), e.index);
        EXPECT_EQ(BoxOf(*t), e.box) << e.ref << " " << e.index;
        EXPECT_EQ(U8(t->GetValue()), e.value);
        // All generated titles share one id, so an id cannot tell them apart. The pair of
        // reference and index is the key, and that is what FindTitleItem uses.
        EXPECT_EQ(U8(t->GetId()), "CRTITLE0");
        EXPECT_EQ(U8(t->GetType()), "CRTITLE");
        EXPECT_EQ(t->GetBorders().size(), 8u);
        EXPECT_EQ(t->GetBorders().at(CString("DD")).GetType(), -1);
    }
    EXPECT_EQ(x->FindTitleItem(CString("CRROW1"), 2), nullptr);
    EXPECT_EQ(x->FindTitleItem(CString("CRTITLE0"), 0), nullptr) << "never found by id";
    EXPECT_EQ(x->FindTitleItem(CString("CRROW0"), 0), nullptr) << "only the last level gets titles";

    // A second call finds titles in the band and makes none.
    x->GenerateDataTitles();
    EXPECT_EQ(Titles().size(), 4u);
    // If the band were not checked for titles first, the second call would shift again and the
    // corner would reach 180.
    EXPECT_EQ(BoxOf(*x->FindItem(CString("HD"))), (Box{0, 0, 120, 40}));
}

// One header of the data axis split among n data fields; the last takes
// the rest.
TEST_F(CrosstabTemplates, TitleExtentsSplitTheHeader) {
    // Each field gets the extent divided by the field count, rounded down, and the last gets what
    // is left. For 10 units and 3 fields that is 3, 3 and 10 - 6 = 4, so the titles cover the
    // header without a gap.
    struct Case {
        bool down;
        int extent;
        int fields;
        std::vector<int> sizes;
    } cases[] = {
        {true, 10, 3, {3, 3, 4}},  {true, 10, 1, {10}}, {true, 21, 2, {10, 11}},
        {false, 10, 3, {3, 3, 4}}, {false, 7, 1, {7}},
    };
    for (const Case& c : cases) {
        CrosstabDefinition d;
        // The tested extent is the height of the row template when the fields run down, and the
        // width of the column template when they run across. The other measure stays at 50 or 20
        // and serves as the thickness.
        const int w = c.down ? 50 : c.extent;
        const int h = c.down ? c.extent : 20;
        d.items = CrosstabItem("CRHEADER", "HD", 0, 0, 50, 20) +
                  CrosstabItem("CRCOLUMN", "C0", 50, 0, 50 + w, 20, "index=\"0\"") +
                  CrosstabItem("CRROW", "R0", 0, 20, 50, 20 + h, "index=\"0\"");
        Load(d);
        std::vector<std::string> names;
        for (int j = 0; j < c.fields; ++j)
            names.push_back("F" + std::to_string(j));
        SetLevels(*x, 1, 1, c.fields);
        x->SetCrossTabInfo(Definition(names, c.down, !c.down, true));
        x->GenerateDataTitles();
        const CString ref(c.down ? "CRROW0" : "CRCOLUMN0");
        // Along the split axis the titles start where the template starts: top 20 or left 50. The
        // space opened for titles moves items along the other axis only, so these starting points
        // hold after generation.
        int at = c.down ? 20 : 50;
        for (int j = 0; j < c.fields; ++j) {
            const CCRTitleItem* t = x->FindTitleItem(ref, j);
            ASSERT_NE(t, nullptr) << j;
            EXPECT_EQ(c.down ? t->GetHeight() : t->GetWidth(), c.sizes[static_cast<size_t>(j)])
                << (c.down ? "down " : "across ") << c.extent << "/" << c.fields << " #" << j;
            EXPECT_EQ(c.down ? t->GetTop() : t->GetLeft(), at);
            EXPECT_EQ(c.down ? t->GetWidth() : t->GetHeight(), c.down ? 50 : h) << "as thick as the template";
            EXPECT_EQ(U8(t->GetValue()), names[static_cast<size_t>(j)]);
            // Moving on by the expected size checks that each title begins exactly where the one
            // before it ends.
            at += c.sizes[static_cast<size_t>(j)];
        }
        EXPECT_EQ(x->FindTitleItem(ref, c.fields), nullptr);
    }
}

TEST_F(CrosstabTemplates, TitlesWithoutDataTitlesHaveNoThicknessAndMoveNothing) {
    for (bool down : {true, false}) {
        // Loaded afresh for each direction, because titles left in the band by the first pass
        // would keep the second from generating its own.
        LoadTwoByOne();
        x->SetCrossTabInfo(Definition({"V", "W"}, down, !down, false));
        x->GenerateDataTitles();
        EXPECT_EQ(BoxOf(*x->FindItem(CString("HD"))), (Box{0, 0, 60, 40}));
        EXPECT_EQ(BoxOf(*x->FindItem(CString("C1"))), (Box{60, 20, 140, 40}));
        EXPECT_EQ(BoxOf(*x->FindItem(CString("D0"))), (Box{60, 40, 140, 61}));
        // Data axis down rows: the row template R0 and the row total SR0;
        // across columns: the column template C1 and the column total SC0.
        const char* last = down ? "CRROW0" : "CRCOLUMN1";
        for (int j = 0; j < 2; ++j) {
            const CCRTitleItem* t = x->FindTitleItem(CString(last), j);
            ASSERT_NE(t, nullptr) << down << j;
            EXPECT_EQ(down ? t->GetWidth() : t->GetHeight(), 0) << down << j;
        }
        // Four titles belong to the data axis, two headers times two fields, and two to the other
        // axis, one for each header. The sum is 6 in both directions.
        EXPECT_EQ(Titles().size(), 6u) << "two headers of the data axis, two of the other";
    }
}

TEST_F(CrosstabTemplates, ZeroWidthTotalHeaderTakesNoPart) {
    LoadTwoByOne(0);
    // SC0 is still in the band, but a total header of width 0 is left out of the list, and title
    // generation below then makes no title for it.
    EXPECT_TRUE(x->ListTotalHeaders(CString("CRCOLUMN")).empty());
    x->SetCrossTabInfo(Definition({"V", "W"}, false, true, true));
    x->GenerateDataTitles();
    EXPECT_EQ(x->FindTitleItem(CString("CRSUMHEADER0CRCOLUMN0"), 0), nullptr);
    EXPECT_NE(x->FindTitleItem(CString("CRCOLUMN1"), 1), nullptr);
    // Across columns the rows move down by the title row; the zero-width
    // total header is no column total, so it stays.
    EXPECT_EQ(BoxOf(*x->FindItem(CString("R0"))), (Box{0, 60, 60, 81}));
    EXPECT_EQ(BoxOf(*x->FindItem(CString("SC0"))), (Box{140, 0, 140, 40}));
    // The title row takes the height of the last column template C1, 20, so the corner grows
    // downwards from 40 to 60 while its width stays 60.
    EXPECT_EQ(BoxOf(*x->FindItem(CString("HD"))), (Box{0, 0, 60, 60}));
}

TEST_F(CrosstabTemplates, DefinitionWithTitlesOrWithoutDataFieldsOrPlacement) {
    // Titles of the definition: none generated, whatever their sizes.
    CrosstabDefinition d;
    // The title refers to "X", which no template is called. Its mere presence in the band is
    // enough to stop generation.
    d.items = TwoByOneItems() + CrosstabItem("CRTITLE", "T", 0, 0, 0, 0, "index=\"0\" refitem=\"X\"");
    Load(d);
    SetLevels(*x, 2, 1, 2);
    x->SetCrossTabInfo(Definition({"V", "W"}, true, false, true));
    x->GenerateDataTitles();
    EXPECT_EQ(Titles().size(), 1u);

    // No data field: only the titles of the other axis, nothing moved.
    LoadTwoByOne();
    // This has to follow LoadTwoByOne, which sets the count to 2. The definition gets an empty
    // field list to match.
    Peer::DataFieldCount(*x) = 0;
    x->SetCrossTabInfo(Definition({}, true, false, true));
    x->GenerateDataTitles();
    // C1 and SC0 get one title each. The data axis gets none, as there is no field to make one
    // for, and the corner keeps its size although the definition asks for data titles.
    EXPECT_EQ(Titles().size(), 2u);
    EXPECT_NE(x->FindTitleItem(CString("CRCOLUMN1"), 0), nullptr);
    EXPECT_NE(x->FindTitleItem(CString("CRSUMHEADER0CRCOLUMN0"), 0), nullptr);
    EXPECT_EQ(BoxOf(*x->FindItem(CString("HD"))), (Box{0, 0, 60, 40}));

    // Neither placement: nothing at all.
    LoadTwoByOne();
    x->SetCrossTabInfo(Definition({"V", "W"}, false, false, true));
    x->GenerateDataTitles();
    EXPECT_TRUE(Titles().empty());
}

// ---------------------------------------------------------------------------
// Header and footer bands, column edges

TEST_F(CrosstabTemplates, HeaderFooterBandsCountOnlyChildComponents) {
    // A child component with a band of its own. The cases put it into either the footer or the
    // header to show that one child in one of the two bands is enough.
    const std::string child = "<Comp type=\"SDC\" id=\"S\" sqlid=\"Q\" rx=\"5\" ry=\"0\" rwidth=\"100\" "
                              "rheight=\"20\" ly=\"0\"><Band id=\"DA\" top=\"0\" height=\"20\">" +
                              CrosstabItem("TEXT", "ST", 10, 0, 30, 20) + "</Band></Comp>";
    struct Case {
        std::string bands;
        bool empty;
    } cases[] = {
        {"", true},
        {"<Band id=\"CH\" top=\"0\" height=\"20\">" + CrosstabItem("TEXT", "H1", 0, 0, 10, 10) +
             "</Band><Band id=\"CF\" top=\"0\" height=\"20\">" + CrosstabItem("TEXT", "F1", 0, 0, 10, 10) +
             "</Band>",
         true},
        {"<Band id=\"CF\" top=\"0\" height=\"20\">" + child + "</Band>", false},
        {"<Band id=\"CH\" top=\"0\" height=\"20\">" + child + "</Band>", false},
    };
    // The second case has text items in both bands and still counts as empty, just like a crosstab
    // that has neither band.
    for (const Case& c : cases) {
        CrosstabDefinition d;
        d.extraBands = c.bands;
        Load(d);
        EXPECT_EQ(x->HasEmptyHeaderFooterBands(), c.empty) << c.bands;
    }
}

TEST_F(CrosstabTemplates, ColumnEdgesOfBandsAndCachedInstances) {
    CrosstabDefinition d;
    // The items are chosen so that each edge is different: H1 spans 0 to 10, F1 20 to 45, and ST
    // inside the child component 100 to 130.
    d.extraBands = "<Band id=\"CH\" top=\"0\" height=\"20\">" + CrosstabItem("TEXT", "H1", 0, 0, 10, 10) +
                   "</Band><Band id=\"CF\" top=\"0\" height=\"20\">" +
                   CrosstabItem("TEXT", "F1", 20, 0, 45, 10) +
                   "<Comp type=\"SDC\" id=\"S\" sqlid=\"Q\" rx=\"5\" ry=\"0\" rwidth=\"100\" rheight=\"20\" "
                   "ly=\"0\"><Band id=\"DA\" top=\"0\" height=\"20\">" +
                   CrosstabItem("TEXT", "ST", 100, 0, 130, 20) + "</Band></Comp></Band>";
    Load(d);
    ColumnEdgeParams params;
    params.form = &run->form;
    params.xOffset = 7;
    std::vector<int> edges;
    // Each item gives its left and right edge plus the offset 7, so F1 gives 27 and 52. The
    // child's own rx of 5 is not added: ST gives 107, not 112.
    x->CollectColumnEdges(params, edges);
    // The child is handed the caller's offset, as every component is.
    const std::vector<int> bandEdges = {7, 17, 27, 52, 107, 137};
    EXPECT_EQ(edges, bandEdges);

    CrosstabInstanceCache a;
    a.rowLabels = {{CString("1R0")}, {CString("1R1")}};
    a.rowHeaderWidths = {30, 40};
    a.dataTitleWidth = 15;
    a.hasSize = true;
    a.rowCount = 1;
    a.columnCount = 2;
    a.columnWidths = {50, 60};
    CrosstabInstanceCache b;
    b.rowLabels = {{CString("1R0")}};
    b.rowHeaderWidths = {}; // a missing width counts as 0
    b.columnCount = 3;      // no size record: no columns
    b.columnWidths = {1, 2, 3};
    x->GetInstances()[CString("A")] = a;
    x->GetInstances()[CString("B")] = b;
    edges.clear();
    x->CollectColumnEdges(params, edges);
    // Instance A adds pairs that run on from the offset: row headers 30 and 40 reach 37 and 77,
    // the title column 15 reaches 92, and the columns 50 and 60 reach 142 and 202. Instance B adds
    // the single pair 7, 7 for its row level without a width; its three column widths are ignored
    // because hasSize is not set.
    std::vector<int> expected = bandEdges;
    expected.insert(expected.end(), {7, 37, 37, 77, 77, 92, 92, 142, 142, 202});
    expected.insert(expected.end(), {7, 7});
    EXPECT_EQ(edges, expected);
}

// ---------------------------------------------------------------------------
// Copying, scaling and resetting

CrosstabInstanceCache MeasuredInstance() {
    // A consistent one-by-one instance: each list has as many entries as the labels and counts
    // say. The odd sizes make halving leave a remainder, so the scaling test can see the rounding.
    CrosstabInstanceCache c;
    c.cells = {{CString("1")}};
    c.columnLabels = {{CString("1C0")}};
    c.rowLabels = {{CString("1R0")}};
    c.columnDataIndex = {0};
    c.rowDataIndex = {0};
    c.hasSize = true;
    c.rowCount = 1;
    c.columnCount = 1;
    c.columnHeaderHeights = {21};
    c.rowHeaderWidths = {45};
    c.columnWidths = {75};
    c.rowHeights = {31};
    c.dataTitleWidth = 40;
    c.dataTitleHeight = 31;
    return c;
}

TEST_F(CrosstabTemplates, CloneKeepsInstancesApartAndSharesTheRows) {
    LoadTwoByOne();
    // Cloning has to work before any definition is set; the copy then has none either.
    auto plain = x->Clone();
    auto* plainCopy = dynamic_cast<CCrossTabComponent*>(plain.get());
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_TRUE(plainCopy->GetInstances().empty());
    EXPECT_EQ(plainCopy->GetCrossTabInfo(), nullptr);

    x->SetCrossTabInfo(Definition({"V"}, true, false, true));
    x->GetInstances()[CString("ALL")] = MeasuredInstance();
    Peer::Cells(*x) = {{CString("7")}};
    Peer::RowCount(*x) = 1;
    Peer::ColumnCount(*x) = 1;
    auto rows = std::make_shared<RowInfoArray>();
    ROWDATAINFO entry;
    entry.kind = 4;
    rows->Add(entry);
    Peer::SharedRows(*x) = rows;
    // Giving up the local pointer leaves the crosstab as the holder, so that the use count at the
    // end depends on the crosstab and its clone alone.
    rows.reset();

    auto clone = x->Clone();
    auto* copy = dynamic_cast<CCrossTabComponent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRowCount(), 0) << "the clone restores or builds its own current instance";
    EXPECT_TRUE(copy->GetCells().empty());
    // Level and field counts travel with the copy, while the current grid, its cells and its row
    // count, starts empty.
    EXPECT_EQ(copy->GetColumnLevelCount(), 2);
    EXPECT_EQ(copy->GetDataFieldCount(), 2);
    ASSERT_EQ(copy->GetInstances().size(), 1u);
    EXPECT_EQ(copy->GetSharedRows().get(), x->GetSharedRows().get());
    ASSERT_NE(copy->GetCrossTabInfo(), nullptr);
    EXPECT_NE(copy->GetCrossTabInfo(), x->GetCrossTabInfo());

    // Changes the copy at every depth: a width, a cell, a field name and all sizes through
    // scaling. The original is read afterwards, so any part shared by mistake would show up there.
    copy->GetInstances()[CString("ALL")].columnWidths[0] = 1;
    copy->GetInstances()[CString("ALL")].cells[0][0] = CString("changed");
    copy->GetCrossTabInfo()->GetDataFields()[0]->SetName(CString("other"));
    copy->ApplyScale(2.0);
    EXPECT_EQ(x->GetInstances().at(CString("ALL")).columnWidths[0], 75);
    EXPECT_EQ(U8(x->GetInstances().at(CString("ALL")).cells[0][0]), "1");
    EXPECT_EQ(x->GetInstances().at(CString("ALL")).dataTitleWidth, 40);
    EXPECT_EQ(U8(x->GetCrossTabInfo()->GetDataFields()[0]->GetName()), "V");
    EXPECT_EQ(x->FindItem(CString("HD"))->GetWidth(), 60) << "the clone's items are its own";

    clone.reset();
    ASSERT_TRUE(x->GetSharedRows());
    // The clone held a share of the rows and not a copy. Once it is gone the count is back to 1,
    // and the entry is still there for the original.
    EXPECT_EQ(x->GetSharedRows().use_count(), 1);
    EXPECT_EQ(x->GetSharedRows()->GetSize(), 1);
    EXPECT_EQ((*x->GetSharedRows())[0].kind, 4);
}

TEST_F(CrosstabTemplates, ApplyScaleScalesEachInstanceByItsOwnCounts) {
    LoadTwoByOne();
    CrosstabInstanceCache unmeasured = MeasuredInstance();
    unmeasured.hasSize = false;
    CrosstabInstanceCache wide = MeasuredInstance();
    wide.columnCount = 3;
    wide.columnWidths = {75, 10, 11};
    wide.rowLabels = {{CString("1R0")}, {CString("1R1")}};
    wide.rowHeaderWidths = {45, 9};
    x->GetInstances()[CString("ALL")] = MeasuredInstance();
    x->GetInstances()[CString("NOSIZE")] = unmeasured;
    x->GetInstances()[CString("WIDE")] = wide;
    // The live counts differ from those of all three instances. Scaling by them instead of by each
    // instance's own counts would reach beyond lists that hold a single entry.
    Peer::RowCount(*x) = 5;
    Peer::ColumnCount(*x) = 6;

    EXPECT_EQ(x->ApplyScale(0.5), 1);

    const CrosstabInstanceCache& all = x->GetInstances().at(CString("ALL"));
    // Scaled sizes are cut off, not rounded up: 75 gives 37, 31 gives 15, 45 gives 22 and 21 gives
    // 10.
    EXPECT_EQ(all.columnWidths, std::vector<int>{37});
    EXPECT_EQ(all.rowHeights, std::vector<int>{15});
    EXPECT_EQ(all.rowHeaderWidths, std::vector<int>{22});
    EXPECT_EQ(all.columnHeaderHeights, std::vector<int>{10});
    EXPECT_EQ(all.dataTitleWidth, 20);
    EXPECT_EQ(all.dataTitleHeight, 15);
    // Without a size record the instance is skipped altogether, including the header widths and
    // title sizes that would not need its counts.
    const CrosstabInstanceCache& same = x->GetInstances().at(CString("NOSIZE"));
    EXPECT_EQ(same.columnWidths, std::vector<int>{75});
    EXPECT_EQ(same.rowHeaderWidths, std::vector<int>{45});
    EXPECT_EQ(same.dataTitleWidth, 40);
    EXPECT_EQ(same.dataTitleHeight, 31);
    const CrosstabInstanceCache& w = x->GetInstances().at(CString("WIDE"));
    EXPECT_EQ(w.columnWidths, (std::vector<int>{37, 5, 5}));
    // WIDE has two row levels, so both header widths are scaled: 45 to 22 and 9 to 4.
    EXPECT_EQ(w.rowHeaderWidths, (std::vector<int>{22, 4}));
    EXPECT_EQ(x->GetRowCount(), 5);
    EXPECT_EQ(x->GetColumnCount(), 6);
    EXPECT_EQ(BoxOf(*x->FindItem(CString("C1"))), (Box{30, 10, 70, 20})) << "band items scale too";
}

TEST_F(CrosstabTemplates, ResetLayoutClearsThePageStateAndPrepareFieldOrdersSorts) {
    LoadTwoByOne();
    // The started flag, the cursors and the flag for more output are given values other than 0
    // first, so that the zeros below can only come from the reset.
    Peer::HasMore(*x) = 1;
    x->SetStarted(1);
    x->SetLineCursor(4);
    x->SetPageCursor(3);
    x->ResetLayout(&run->form);
    EXPECT_EQ(x->GetHasMore(), 0);
    EXPECT_EQ(x->GetStarted(), 0);
    EXPECT_EQ(x->GetLineCursor(), 0);
    EXPECT_EQ(x->GetCompleted(), 0);
    EXPECT_EQ(x->GetPageCursor(), 0);

    x->PrepareFieldOrders(); // no definition in force: nothing to do
    auto info = Definition({"V"}, true, false, true);
    CrossTabFieldList columns;
    columns.push_back(std::make_unique<CCrossTabSubInfo>(CString("C1"), 0, 0, 0, CString("DESC")));
    // The values contain repeats and are not in order, so the result shows both the removal of
    // duplicates and the sorting. They must be set before the list is moved into the definition.
    columns[0]->SetValues(CStringArray{CString("a"), CString("c"), CString("b"), CString("c")});
    info->SetColumnFields(std::move(columns));
    CrossTabFieldList rows;
    rows.push_back(std::make_unique<CCrossTabSubInfo>(CString("R1"), 0, 0, 0, CString("NONE")));
    rows[0]->SetValues(CStringArray{CString("z"), CString("y"), CString("z")});
    info->SetRowFields(std::move(rows));
    x->SetCrossTabInfo(std::move(info));
    x->PrepareFieldOrders();
    auto joined = [](const CStringArray& values) {
        std::string text;
        for (const CString& v : values)
            text += U8(v);
        return text;
    };
    // DESC orders the distinct values a, c, b as c, b, a. NONE keeps the order of first
    // appearance, so z, y, z becomes z, y.
    EXPECT_EQ(joined(x->GetCrossTabInfo()->GetColumnFields()[0]->GetDistinctValues()), "cba");
    EXPECT_EQ(joined(x->GetCrossTabInfo()->GetRowFields()[0]->GetDistinctValues()), "zy");
}

// ---------------------------------------------------------------------------
// The seven item classes

TEST_F(CrosstabTemplates, ItemClassesKeepTheirFieldsThroughClone) {
    CrosstabDefinition d;
    d.items = CrosstabItem("CRHEADER", "HD", 0, 0, 60, 40) +
              CrosstabItem("CRCOLUMN", "C0", 60, 0, 140, 40,
                           "index=\"2\" sort=\"DESC\" originalsize=\"true\" fixedrate=\"true\"") +
              CrosstabItem("CRROW", "R0", 0, 40, 60, 61, "sort=\"NONE\"") +
              CrosstabItem("CRDATA", "D0", 60, 40, 140, 61,
                           "index=\"1\" crefitem=\"CRCOLUMN2\" rrefitem=\"CRROW0\"") +
              CrosstabItem("CRSUM", "S0", 140, 40, 200, 61,
                           "index=\"0\" crefitem=\"CRSUMHEADER0\" rrefitem=\"CRROW0\"") +
              CrosstabItem("CRSUMHEADER", "SH", 140, 0, 200, 40, "index=\"3\" refitem=\"CRCOLUMN2\"") +
              CrosstabItem("CRTITLE", "T", 0, 0, 10, 10, "refitem=\"CRROW0\"");
    Load(d);

    // One item of each class goes through the base-class Clone. Comparing the kind name as well as
    // IsEqual catches a class that would come back as its base class.
    for (const char* id : {"HD", "C0", "R0", "D0", "S0", "SH", "T"}) {
        const CReportItem* item = x->FindItem(CString(id));
        ASSERT_NE(item, nullptr) << id;
        auto copy = item->Clone();
        EXPECT_STREQ(copy->GetKindName(), item->GetKindName()) << id;
        EXPECT_EQ(copy->IsEqual(*item), 1) << id;
        EXPECT_EQ(BoxOf(*copy), BoxOf(*item)) << id;
    }
    // The caller has to keep the returned clone in a variable, because the cast pointers below
    // only borrow from it. Checking fields on the clone covers both reading them from the report
    // and copying them.
    auto cloneOf = [this](const char* id) { return x->FindItem(CString(id))->Clone(); };

    auto header = cloneOf("HD");
    EXPECT_NE(dynamic_cast<CCRHeaderItem*>(header.get()), nullptr);
    EXPECT_NE(dynamic_cast<CTextItem*>(header.get()), nullptr);

    auto column = cloneOf("C0");
    auto* c = dynamic_cast<CCRColumnItem*>(column.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<CColumnItem*>(column.get()), nullptr);
    EXPECT_EQ(c->GetIndex(), 2);
    EXPECT_EQ(U8(c->GetSort()), "DESC");
    // The definition sets both originalsize and fixedrate to "true" for C0, yet both read 0.
    EXPECT_EQ(c->GetOriginalSize(), 0) << "crosstab cells never fit pictures";
    EXPECT_EQ(c->GetFixedRate(), 0);

    auto row = cloneOf("R0");
    auto* r = dynamic_cast<CCRRowItem*>(row.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetIndex(), -1) << "no index attribute";
    EXPECT_EQ(U8(r->GetSort()), "NONE");

    auto data = cloneOf("D0");
    auto* dt = dynamic_cast<CCRDataItem*>(data.get());
    ASSERT_NE(dt, nullptr);
    EXPECT_EQ(dt->GetIndex(), 1);
    EXPECT_EQ(U8(dt->GetCRefItem()), "CRCOLUMN2");
    EXPECT_EQ(U8(dt->GetRRefItem()), "CRROW0");

    auto sum = cloneOf("S0");
    auto* s = dynamic_cast<CCRSumItem*>(sum.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dynamic_cast<CCRDataItem*>(sum.get()), nullptr) << "a total cell is its own class";
    EXPECT_NE(dynamic_cast<CColumnItem*>(sum.get()), nullptr);
    EXPECT_EQ(s->GetIndex(), 0);
    EXPECT_EQ(U8(s->GetCRefItem()), "CRSUMHEADER0");
    EXPECT_EQ(U8(s->GetRRefItem()), "CRROW0");

    auto total = cloneOf("SH");
    auto* sh = dynamic_cast<CCRSumHeaderItem*>(total.get());
    ASSERT_NE(sh, nullptr);
    // A total header is not a column item, unlike the column template and the total cell checked
    // above, so code that handles items through CColumnItem does not see it.
    EXPECT_EQ(dynamic_cast<CColumnItem*>(total.get()), nullptr);
    EXPECT_EQ(sh->GetIndex(), 3);
    EXPECT_EQ(U8(sh->GetRefItem()), "CRCOLUMN2");

    auto title = cloneOf("T");
    auto* t = dynamic_cast<CCRTitleItem*>(title.get());
    ASSERT_NE(t, nullptr);
    // An absent index reads as -1, as for the row template above, and not as 0, which would be a
    // real position. The reference is read all the same.
    EXPECT_EQ(t->GetIndex(), -1);
    EXPECT_EQ(U8(t->GetRefItem()), "CRROW0");
}

} // namespace
