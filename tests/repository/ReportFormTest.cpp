/*
 * Builds small report forms, bands, items and expressions in memory and checks what the model
 * promises about lookup, page state, copying and ownership. Most cases fill a CReportForm through
 * its setters, change it or a clone, and then read both sides to see which state is shared and
 * which is separate. Page values live in one string map on the form, which ResetRunState creates
 * and which the record, save and restore calls then rewrite, so that call must come first.
 * Expression ownership is checked by counting live trees through a small parser defined here, and
 * a temporary file shows when a form deletes its pictures.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ModelBuilders.h"
#include "repository/CReportForm.h"
#include "repository/item/CArgumentItem.h"
#include "repository/item/CColumnItem.h"

namespace {

// The id is also the key the callers store the object under, and the fourth argument is the text
// that GetSql returns; the lookups below tell two definitions with the same id apart by it.
std::unique_ptr<CSQLInfo> Query(const char* id, const char* sql) {
    return std::make_unique<CSQLInfo>(CString(id), CString("db"), CString(), CString(sql), CString(),
                                      CString(), CString(), nullptr, nullptr, 0, 0);
}

// Object, text and column numbers are separate counters that each start at 1: two object numbers
// are drawn here before the first text number, which is still 1.
TEST(CReportForm, SerialNumbers) {
    CReportForm form;
    EXPECT_EQ(form.NextObjectNumber(), 1);
    EXPECT_EQ(form.NextObjectNumber(), 2);
    EXPECT_EQ(form.NextTextNumber(), 1);
    EXPECT_EQ(form.NextColumnNumber(), 1);
    // The clone takes over the counter's position and does not start again: 1 and 2 are used up in
    // the original, so the copy hands out 3.
    std::unique_ptr<CReportForm> copy = CloneReportForm(form);
    EXPECT_EQ(copy->NextObjectNumber(), 3) << "a copy goes on numbering, so run-time ids stay unique";
}

TEST(CReportForm, DefinitionLookups) {
    CReportForm form;
    // Neither map has been set yet, so a lookup has to cope with missing maps and answer null.
    EXPECT_EQ(form.FindSqlInfo(CString("Q")), nullptr);
    auto sql = std::make_unique<SqlInfoMap>();
    (*sql)[CString("BOTH")] = Query("BOTH", "query");
    form.SetSqlInfos(std::move(sql));
    auto meta = std::make_unique<SqlInfoMap>();
    (*meta)[CString("BOTH")] = Query("BOTH", "meta");
    (*meta)[CString("META")] = Query("META", "meta only");
    form.SetMetaSqlInfos(std::move(meta));
    // The ordinary SQL map is searched before the meta map, so the id present in both gives
    // "query". "META" exists in the second map alone and is found there as the fallback.
    EXPECT_EQ(form.FindSqlInfo(CString("BOTH"))->GetSql(), CString("query"));
    EXPECT_EQ(form.FindSqlInfo(CString("META"))->GetSql(), CString("meta only"));
    // Ids are matched with their case here: "meta" does not find "META", unlike the item lookups
    // further down.
    EXPECT_EQ(form.FindSqlInfo(CString("meta")), nullptr);

    auto db = std::make_unique<DbInfoMap>();
    (*db)[CString("D")] = std::make_unique<CDBInfo>(CString("D"), CString("db"), CString(), CString(),
                                                    CString(), CString(), CString(), CString());
    (*db)[CString("U")] = std::make_unique<CDBInfo>(CString("U"), CString("db"), CString(), CString(),
                                                    CString(), CString(), CString(), CString());
    form.SetDbInfos(std::move(db));
    auto uds = std::make_unique<UdsInfoMap>();
    UdsFields f;
    f.udstype = CString("Stream");
    f.id = CString("U");
    (*uds)[CString("U")] = std::make_unique<CUDSInfo>(UdsForm::Stream, f);
    form.SetUdsInfos(std::move(uds));
    // The merged view is keyed by id, so D and the two definitions of U make two entries, not
    // three. For U the user data source wins over the database one.
    const DataSourceMap all = form.GetAllDataSourceInfos();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(CString("U"))->GetVendor(), CString("UDS"))
        << "a user data source replaces the database one";
    // Merging leaves the database map as it was: a direct lookup of U still gives the database
    // entry.
    EXPECT_EQ(form.FindDbInfo(CString("U"))->GetVendor(), CString("db"));
}

// Consecutive runs of one page are folded into a single negative count, so 3, 1, 1, 2 is stored as
// 3, -2, 2. Code that reads the list must treat a negative entry as a number of runs and not as a
// run length.
TEST(CReportForm, GroupPageRuns) {
    CReportForm form;
    form.ResetRunState(ExportMode::Pagination());
    for (int run : {3, 1, 1, 2})
        form.AppendGroupPageRun(run);
    EXPECT_EQ(form.m_groupPageRuns, (CArray<int>{3, -2, 2}));
    // Starting a new run empties the list left by the last one and leaves the form with a carry
    // map and a group start page map, which later steps use without creating them.
    form.ResetRunState(ExportMode::Screen());
    EXPECT_TRUE(form.m_groupPageRuns.IsEmpty());
    ASSERT_NE(form.m_carryValues, nullptr);
    ASSERT_NE(form.m_groupStartPages, nullptr);
}

// RecordCarryValues(n) stores the current values for the page after n, under the key made of n +
// 1, two backspace characters and the name. Recording page 1 with SUM at 10 writes the key for
// page 2, and RestoreCarryValues(3) reads back the 25 recorded at the end of page 2.
TEST(CReportForm, CarriedValues) {
    CReportForm form;
    form.ResetRunState(ExportMode::Screen());
    // This is a reference to the form's own map, so each assignment below changes the state that
    // the next record call reads.
    CMapStringToString& carry = *form.m_carryValues;
    carry[CString("SUM")] = CString("10");
    form.RecordCarryValues(1);
    carry[CString("SUM")] = CString("25");
    form.RecordCarryValues(2);
    // SUM is emptied before page 3 is recorded, so page 4 has no usable value.
    // RestoreCarryValues(4) therefore has to keep the 25 that the previous restore put back.
    carry[CString("SUM")] = CString();
    form.RecordCarryValues(3);
    EXPECT_EQ(carry.at(CString(u"2\b\bSUM")), CString("10"));
    EXPECT_EQ(carry.at(CString(u"3\b\bSUM")), CString("25"));
    form.RestoreCarryValues(3);
    EXPECT_EQ(carry.at(CString("SUM")), CString("25"));
    form.RestoreCarryValues(4);
    EXPECT_EQ(carry.at(CString("SUM")), CString("25")) << "an empty recorded value leaves the name alone";
    // Recorded entries sit in the same map as the plain names. A key that already carries a page
    // prefix must not be recorded again, or the map would fill with keys that have two prefixes.
    EXPECT_EQ(carry.count(CString(u"3\b\b3\b\bSUM")), 0u);
}

TEST(CReportForm, SavedPlaceholdersUndoWhatABandLeftInThePageValues) {
    CReportForm form;
    // Restoring before any save must do nothing at all, not even create the map, which is still
    // null because ResetRunState has not run.
    form.RestorePlaceholders();
    EXPECT_EQ(form.m_carryValues, nullptr) << "nothing saved: nothing to put back";
    form.ResetRunState(ExportMode::Screen());
    (*form.m_carryValues)[CString("SUM")] = CString("10");
    form.SavePlaceholders();
    (*form.m_carryValues)[CString("SUM")] = CString("25");
    (*form.m_carryValues)[CString("LAST")] = CString("L005");
    // Restoring puts back the whole map and not just the names it held: SUM returns to 10, and
    // LAST, added after the save, disappears.
    form.RestorePlaceholders();
    EXPECT_EQ(form.m_carryValues->at(CString("SUM")), CString("10"));
    EXPECT_EQ(form.m_carryValues->count(CString("LAST")), 0u);
    // The copy stays: the next save replaces it.
    (*form.m_carryValues)[CString("SUM")] = CString("30");
    // A second restore from the same save gives 10 again, so restoring must copy the saved map and
    // not move it out.
    form.RestorePlaceholders();
    EXPECT_EQ(form.m_carryValues->at(CString("SUM")), CString("10"));
}

// A root whose main page band holds one master data component.
std::unique_ptr<CBaseComponent> MainPage(int mdcRy, int mdcHeight, int bandHeights) {
    // The component constructors take the type first and the id second, so this root is found as
    // "R" and the master below as "M".
    auto root = std::make_unique<CBaseComponent>(CString("BC"), CString("R"), 0, 0, 0, 0, 0, CString());
    root->AppendBand(MakeBand("MP", 700));
    auto mdc = std::make_unique<CMasterDataComponent>(CString("MDC"), CString("M"), 0, mdcRy, 500, mdcHeight,
                                                      0, CString(), BandList(), DataRepetition());
    mdc->AppendBand(MakeBand("DA", bandHeights));
    // The item's right edge at 100 is the number the scaling check follows. The band and the item
    // are added before the master is moved into the root, because the local pointer is empty after
    // that.
    mdc->GetBand(0)->AddItem(MakeText("ITEM", 0, 0, 100, 20));
    AddChildComponent(root.get(), 0, std::move(mdc));
    return root;
}

// A form without page info or a root has no layout to judge: it cannot be rescaled, its scale
// stays at 1.0 and it counts as fitting. The rest of the test adds these parts one at a time and
// watches the answers change.
TEST(CReportForm, PageFormat) {
    CReportForm form;
    EXPECT_FALSE(form.CanRescale());
    EXPECT_EQ(form.GetFitScale(), 1.0);
    EXPECT_TRUE(form.FitsInLandscape());
    form.SetPageInfo(
        std::make_unique<CPageInfo>(CString("Portrait"), 595, 842, 20, 20, 20, 20, CString("A4")));
    // The loaded orientation is kept apart from the current one, which is changed further down on
    // the copy alone.
    form.GetPageInfo()->SetLoadedOrientation(CString("Portrait"));
    form.SetRootComponent(MainPage(10, 780, 100));
    EXPECT_TRUE(form.CanRescale());
    // printable 554 x 801: h = 100, b = 801 - 10 - 780 = 11.
    EXPECT_DOUBLE_EQ(form.GetFitScale(), 1.0);
    // With the master 200 high instead of 780, the same formula gives b = 801 - 10 - 200 = 591,
    // well above the band height of 100.
    form.GetRootComponent()->FindComponent(CString("M"))->SetRHeight(200);
    EXPECT_TRUE(form.FitsInLandscape());

    std::unique_ptr<CReportForm> copy = CloneReportForm(form);
    copy->GetPageInfo()->SetOrientation(CString("Landscape"));
    EXPECT_EQ(copy->GetFitScale(), 1.0);
    EXPECT_EQ(copy->ScaleLayout(0.5, 0.5), 1);
    // The master lies in a band of the root and also has bands of its own. The right edge goes
    // from 100 to 50; if both the root and the master scaled it, it would end at 25.
    EXPECT_EQ(copy->FindItem(CString("ITEM"))->GetBottomRight().x, 50)
        << "the master scales its own bands once";
    EXPECT_EQ(copy->FindComponent(CString("M"))->GetRy(), 5);
    // The scaled copy has its master at 5 while the original still has 10, so cloning a form must
    // copy the component tree and not share it.
    EXPECT_EQ(form.FindComponent(CString("M"))->GetRy(), 10) << "the copy's tree is its own";
    EXPECT_EQ(form.FindComponent(CString("M"))->GetRHeight(), 200);

    // One nested component of type CHART, placed inside the master's band, is enough to turn
    // CanRescale from true to false, so the check has to look below the top level of the tree.
    auto chart = std::make_unique<CTableComponent>(CString("CHART"), CString("C"), 0, 0, 0, 0, 0);
    // The lookup result is cast because the bands are reached through CBaseComponent. The pointer
    // is not owned here; the form's tree keeps the master alive.
    auto* mdc = dynamic_cast<CBaseComponent*>(form.FindComponent(CString("M")));
    ASSERT_NE(mdc, nullptr);
    mdc->GetBand(0)->AddComponent(std::move(chart));
    EXPECT_FALSE(form.CanRescale());
}

// The text that stands for an item depends on its type. Arguments and common texts give the id in
// brackets before the value, a plain cell gives its column name, and text items and cells of kind
// TEXT give their value even when a column is set.
TEST(CReportForm, ItemReferenceTexts) {
    CReportForm form;
    auto root = std::make_unique<CBaseComponent>(CString("BC"), CString("R"), 0, 0, 0, 0, 0, CString());
    root->AppendBand(MakeBand("MP", 100));
    auto make = [](const char* type, const char* id, const char* value, const char* column) {
        ReportItemProps p;
        p.type = CString(type);
        p.id = CString(id);
        p.value = CString(value);
        p.colName = CString(column);
        return p;
    };
    root->AddBandItem(0, std::make_unique<CArgumentItem>(make("ARGUMENT", "A", "REGION", "")));
    root->AddBandItem(0, std::make_unique<CColumnItem>(make("COMMONTEXT", "CT", "COMPANY", "")));
    root->AddBandItem(0, std::make_unique<CCellItem>(make("CELL", "CELL", "v", "COL")));
    auto textCell = std::make_unique<CCellItem>(make("CELL", "TC", "shown", "COL"));
    // The kind alone separates this cell from the previous one. Both have a column, but this one
    // answers with "shown" and not with "COL".
    textCell->SetCellKind(CString("TEXT"));
    root->AddBandItem(0, std::move(textCell));
    root->AddBandItem(0, std::make_unique<CColumnItem>(make("TEXT", "T", "text", "COL")));
    form.SetRootComponent(std::move(root));
    EXPECT_EQ(form.GetItemValueText(CString("A")), CString("[A]REGION"));
    EXPECT_EQ(form.GetItemValueText(CString("CT")), CString("[CT]COMPANY"));
    EXPECT_EQ(form.GetItemValueText(CString("CELL")), CString("COL"));
    EXPECT_EQ(form.GetItemValueText(CString("TC")), CString("shown"));
    EXPECT_EQ(form.GetItemValueText(CString("T")), CString("text"));
    // An unknown id gives an empty string, so a caller cannot tell it from an item whose text is
    // empty.
    EXPECT_EQ(form.GetItemValueText(CString("NONE")), CString());
    // GetItemText returns the cell's value, "v", where GetItemValueText returned its column.
    EXPECT_EQ(form.GetItemText(CString("CELL")), CString("v"));
    // The search for the holding component ignores case: "cell" finds the item whose id is "CELL".
    EXPECT_EQ(form.FindItemComponent(CString("cell")), form.GetRootComponent());
}

// Clones share the responsibility for the picture file, which is deleted when the last form that
// holds it is destroyed. The test drops the holders one by one and looks for the file after each
// step.
TEST(CReportForm, ResourcePicturesGoWithTheLastForm) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zel_form_resource_test.png";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before a form takes charge of it.
    std::ofstream(file) << "png";
    auto form = std::make_unique<CReportForm>();
    form->AddResourceImage(CString("logo"), CString(file.string().c_str()));
    std::unique_ptr<CReportForm> copy = CloneReportForm(*form);
    EXPECT_EQ(copy->GetResourceImages()->at(CString("logo")), CString(file.string().c_str()));
    form.reset();
    EXPECT_TRUE(std::filesystem::exists(file));
    // Moving hands the share over. The emptied source is then destroyed, and its destructor must
    // not delete a file that the new form still holds.
    CReportForm moved(std::move(*copy));
    copy.reset();
    EXPECT_TRUE(std::filesystem::exists(file));
    { CReportForm gone(std::move(moved)); }
    // The inner form took the share from "moved" and died at the closing brace, so the file is
    // gone although "moved" itself still exists with nothing to hold.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A stand-in engine that counts its trees, so that leaks and double frees of
// the expressions the model holds show.
std::atomic<int> g_liveTrees{0};

// The constructor and the destructor keep the count, and Clone goes through the same constructor,
// so a cloned tree counts as one more.
class CountedTree : public IParsedExpression {
public:
    explicit CountedTree(const CString& text) : m_text(text) { ++g_liveTrees; }
    ~CountedTree() override { --g_liveTrees; }
    std::unique_ptr<IParsedExpression> Clone() const override {
        return std::make_unique<CountedTree>(m_text);
    }
    EXPRNODE* GetRoot() const override { return reinterpret_cast<EXPRNODE*>(const_cast<CString*>(&m_text)); }

private:
    CString m_text;
};

class CountingParser : public IExpressionParser {
public:
    std::unique_ptr<IParsedExpression> Parse(const CString& text) const override {
        // "bad" stands for text that cannot be parsed: the null result lets the test see what a
        // holder does without a tree.
        if (text == CString("bad"))
            return nullptr;
        return std::make_unique<CountedTree>(text);
    }
};

// Each holder owns its own tree, so the live count follows copies, replacements and destruction
// exactly. The inner block makes all holders die before the final count.
TEST(ExpressionTree, TreesFollowTheirHolders) {
    const CountingParser parser;
    {
        ExpressionMap exprs;
        exprs.insert_or_assign(CString("3"), ExpressionTree(CString("a + 1"), &parser));
        exprs.insert_or_assign(CString("4"), ExpressionTree(CString("bad"), &parser));
        // Assigning to the key "3" again must free the tree of "a + 1". With "bad" giving no tree,
        // only the one for "b" is left, so the count is 1.
        exprs.insert_or_assign(CString("3"), ExpressionTree(CString("b"), &parser));
        EXPECT_EQ(g_liveTrees.load(), 1);
        EXPECT_EQ(exprs.at(CString("4")).GetTree(), nullptr);
        // A failed parse loses the tree but not the text, so the source of the expression can
        // still be shown or saved.
        EXPECT_EQ(exprs.at(CString("4")).GetText(), CString("bad"));
        // The map is moved into the band, so no tree is made or freed here; from now on the trees
        // are reached through the band.
        CDCBand band(CString("DA"), CString(), CString(), 0, 10, CStringArray(), SortColumnList(),
                     CStringArray(), 0, 0, 0, 0, 0, std::move(exprs));
        // Cloning the band clones its trees too: the count goes from 1 to 2, and the two bands
        // point to different trees.
        std::unique_ptr<CDCBand> copy = band.Clone();
        EXPECT_EQ(g_liveTrees.load(), 2);
        EXPECT_NE(copy->GetExpressionMap().at(CString("3")).GetTree(),
                  band.GetExpressionMap().at(CString("3")).GetTree());
        copy->SetExpressionMap(ExpressionMap());
        EXPECT_EQ(g_liveTrees.load(), 1);
        CTableLineProperty rule(CString("H"), CString("x"), CString("A"), &parser);
        // The band holds one tree, the rule a second and its copy a third.
        CTableLineProperty ruleCopy(rule);
        EXPECT_EQ(g_liveTrees.load(), 3);
        // One tree is made and the old one freed, so the count stays at 3. The next call passes no
        // parser: it frees this tree without a new one, which leaves 2.
        ruleCopy.SetExpression(ExpressionTree(CString("y"), &parser));
        EXPECT_EQ(g_liveTrees.load(), 3);
        ruleCopy.SetExpression(ExpressionTree(CString("z")));
        EXPECT_EQ(g_liveTrees.load(), 2) << "a holder made without a parser keeps the text alone";
        EXPECT_EQ(ruleCopy.GetExpression().GetTree(), nullptr);
    }
    EXPECT_EQ(g_liveTrees.load(), 0);
}

TEST(CRichTextStyleInfo, RunsAndStates) {
    CRichTextStyleInfo style;
    EXPECT_EQ(style.GetStyleCount(), 0);
    // AddStyle appends and InsertStyle sorts. The run starting at 5 stays in front of the one
    // starting at 2 here, while the same starts given to InsertStyle below come out with 2 first.
    style.AddStyle(TextStyleInfo(5, 6));
    style.AddStyle(TextStyleInfo(2, 3));
    EXPECT_EQ(style.GetStyles()[0].startindex, 5) << "added in order, not sorted";

    CRichTextStyleInfo inserted;
    // Two runs with the same start are told apart by their font size. Inserting puts an equal
    // start behind those already there, so the order of insertion is kept: 2, then size 1, then
    // size 2.
    TextStyleInfo first(5, 5);
    first.fontsize = 1;
    TextStyleInfo second(5, 5);
    second.fontsize = 2;
    inserted.InsertStyle(first);
    inserted.InsertStyle(TextStyleInfo(2, 2));
    inserted.InsertStyle(second);
    EXPECT_EQ(inserted.GetStyles()[0].startindex, 2);
    EXPECT_EQ(inserted.GetStyles()[1].fontsize, 1);
    EXPECT_EQ(inserted.GetStyles()[2].fontsize, 2);

    CRichTextStyleInfo defaults;
    defaults.m_defaults.fontname = CString("Arial");
    defaults.m_defaults.fontstyle = 1;
    defaults.m_defaults.fontsize = 10;
    defaults.m_defaults.underline = 1;
    TextStyleInfo run(0, 1);
    // Only the size is set on the run; the face and the style come from the defaults. The size is
    // returned as a negative height, 14 giving -14.
    run.fontsize = 14;
    const TextStyleFont font = defaults.GetStyleFont(run);
    EXPECT_EQ(font.height, -14);
    EXPECT_EQ(font.faceName, CString("Arial"));
    EXPECT_EQ(font.style, 1);
    EXPECT_TRUE(defaults.HasOwnFont(run));
    // The underline state compares the run with the defaults: 1 over a default of 1 gives -1, 0
    // over 1 gives 0 and 1 over 0 gives 1. Where the two differ, the result is the run's own flag.
    run.underline = 1;
    EXPECT_EQ(defaults.GetUnderlineState(run), -1);
    run.underline = 0;
    EXPECT_EQ(defaults.GetUnderlineState(run), 0);
    defaults.m_defaults.underline = 0;
    run.underline = 1;
    EXPECT_EQ(defaults.GetUnderlineState(run), 1);
    run.lineheight = 7;
    EXPECT_EQ(defaults.GetLineHeightState(run), 7);
    // The layout reads the same runs and defaults through its own interface.
    defaults.AddStyle(run);
    // The view refers to the same object, so it must show the run added just before and the
    // defaults set above.
    const IRichTextStyle& layoutView = defaults;
    EXPECT_EQ(layoutView.GetDefaults().fontname, CString("Arial"));
    EXPECT_EQ(layoutView.GetDefaults().fontsize, 10);
    ASSERT_EQ(layoutView.GetStyleCount(), 1);
    EXPECT_EQ(layoutView.GetStyle(0).fontsize, 14);
    EXPECT_EQ(layoutView.GetStyle(0).lineheight, 7);
    // The free function must agree with the member: both get a run flag of 1 over a default of 0.
    EXPECT_EQ(RunFlagState(layoutView.GetStyle(0).underline, layoutView.GetDefaults().underline),
              defaults.GetUnderlineState(run));

    std::unique_ptr<CRichTextStyleInfo> copy = CopyRichTextStyleInfo(style);
    // The copy grows to three runs while the source keeps its two, so the runs are copied and not
    // shared.
    copy->AddStyle(TextStyleInfo(9, 9));
    EXPECT_EQ(style.GetStyleCount(), 2);

    CTextStyleExprInfo exprs;
    exprs.AddExpr(TextStyleExpr(CString("a"), CString("b"), 0));
    std::unique_ptr<CTextStyleExprInfo> exprCopy = CopyTextStyleExprInfo(exprs);
    exprCopy->AddExpr(TextStyleExpr());
    EXPECT_EQ(exprs.GetExprCount(), 1);
}

TEST(CReportItem, CopiesAndSetters) {
    auto item = MakeText("T", 0, 0, 10, 20);
    auto style = std::make_unique<CRichTextStyleInfo>();
    style->AddStyle(TextStyleInfo(0, 1));
    item->SetRichTextStyle(std::move(style));
    // The item owns its style: the second call replaces the first style completely, so its one run
    // is gone and the count is 0.
    item->SetRichTextStyle(std::make_unique<CRichTextStyleInfo>());
    EXPECT_EQ(item->GetRichTextStyle()->GetStyleCount(), 0) << "the replaced style is freed, not kept";
    item->GetRichTextStyle()->AddStyle(TextStyleInfo(3, 4));
    // Cloning through the base class must give the real type back, with a style object of its own
    // that holds the same single run.
    std::unique_ptr<CReportItem> copy = item->Clone();
    ASSERT_NE(dynamic_cast<CTextItem*>(copy.get()), nullptr);
    EXPECT_NE(copy->GetRichTextStyle(), item->GetRichTextStyle());
    EXPECT_EQ(copy->GetRichTextStyle()->GetStyleCount(), 1);
    EXPECT_EQ(copy->GetHeight(), 20);
    EXPECT_EQ(copy->GetPageBandMarker(), -1);
}

} // namespace
