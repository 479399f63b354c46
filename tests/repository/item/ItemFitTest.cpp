#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ItemTestSupport.h"
#include "ItemTextSupport.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"

using itemtext::AddBorder;
using itemtext::MakeTextItem;
using itemtext::TextTestOwner;

namespace {

// A parsed expression of the fitting tests: the text is its own tree.
class FitParsedText : public IParsedExpression {
public:
    // The parameter hides the member: in text(text) the outer name is the member and the inner one
    // the parameter.
    explicit FitParsedText(const CString& text) : text(text) {}
    std::unique_ptr<IParsedExpression> Clone() const override {
        return std::make_unique<FitParsedText>(text);
    }
    // Hands out the object itself under the node type. The pointer serves only as a handle to be
    // cast back, must not be read as a real node, and is valid only as long as this object lives.
    EXPRNODE* GetRoot() const override {
        return reinterpret_cast<EXPRNODE*>(const_cast<FitParsedText*>(this));
    }
    CString text;
};

// Expressions evaluate to the result the test gives their text; a text
// starting with "!" does not parse.
class FitLayoutServices : public ILayoutServices {
public:
    ExpressionContext& GetExpressionContext() override { return context; }
    // Undoes the cast made in FitParsedText::GetRoot, so the tree must be non-null and come from
    // an expression parsed by this class. A text without an entry in the table evaluates to an
    // empty string, just like one whose entry is empty.
    CString EvaluateFormExpression(IExpressionComponent*, const ExprNode* tree) override {
        const auto* parsed = reinterpret_cast<const FitParsedText*>(tree);
        auto it = results.find(parsed->text.ToUtf8());
        return it == results.end() ? CString() : CString::FromUtf8(it->second);
    }
    CString EvaluateItemExpression(IExpressionComponent*, const void*, const ExprNode*) override {
        return {};
    }
    CString EvaluateExpressionText(IExpressionComponent*, const CString&) override { return {}; }
    // A null result stands for a syntax error; otherwise the caller owns the parsed text.
    std::unique_ptr<IParsedExpression> ParseExpression(const CString& text) override {
        if (text.Left(1) == u"!")
            return nullptr;
        return std::make_unique<FitParsedText>(text);
    }
    std::shared_ptr<DATASET_DATAINFO> FindDataset(const CString&, const CString&,
                                                  const SortKeyList*) override {
        return nullptr;
    }
    CString GetDatasetFirstRowValue(const CString&, const CString&) override { return {}; }

    ExpressionContext context;
    // Expression text to its result, both in UTF-8. Tests fill it before calling PrepareValue,
    // since it is read during evaluation.
    std::map<std::string, std::string> results;
};

// Writes each run as "start-end face style size colour;" in stored order, so one comparison covers
// the count, order and content of the runs. "none" means the item has no style information at all,
// while an empty string means it has some but without runs.
std::string FitRunsOf(const CReportItem& item) {
    std::string out;
    const CRichTextStyleInfo* style = item.GetRichTextStyle();
    if (!style)
        return "none";
    for (const TextStyleInfo& run : style->GetStyles())
        out += std::to_string(run.startindex) + "-" + std::to_string(run.endindex) + " " +
               run.fontname.ToUtf8() + " " + std::to_string(run.fontstyle) + " " +
               std::to_string(run.fontsize) + " " + std::to_string(run.fontcolor) + ";";
    return out;
}

} // namespace

// Style specifications read face, code, size. Codes 1 and 2 change places on the way into a run: 1
// is stored as 2 and 2 as 1, while 3 stays 3.
TEST(ItemFit, PrepareValueStylesEveryOccurrenceWithTheSwappedStyleCode) {
    // Declared before the form, which is given its address, so that it is destroyed after it.
    FitLayoutServices services;
    CReportForm form;
    form.SetLayoutServices(&services);
    services.results = {
        {"find", "abc"}, {"style", "  Dotum,1,12  "}, {"find2", "aba"},       {"style2", "Gulim,3.0,9.5"},
        {"empty", ""},   {"bad", "no spec"},          {"hash", "Batang#2#11"}};
    auto item = MakeTextItem("abc middle abc", 0, 0, 100, 20);
    auto exprs = std::make_unique<CTextStyleExprInfo>();
    exprs->AddExpr(TextStyleExpr(CString("find"), CString("style"), RGB(255, 0, 0)));
    // This entry and the next two must add no run: an empty search text, a style text that is no
    // specification, and a search expression that does not parse. None of them may disturb the
    // runs of the first entry.
    exprs->AddExpr(TextStyleExpr(CString("empty"), CString("style"), 0));
    exprs->AddExpr(TextStyleExpr(CString("find"), CString("bad"), 0));
    exprs->AddExpr(TextStyleExpr(CString("!broken"), CString("style"), 0));
    item->SetTextStyleExprs(std::move(exprs));
    item->PrepareValue(&form, nullptr);
    // End positions are inclusive: "abc" at 0 covers 0-2, and the second one, after the 11
    // characters of "abc middle ", covers 11-13. The 255 is RGB(255, 0, 0), as red sits in the low
    // byte.
    EXPECT_EQ(FitRunsOf(*item), "0-2 Dotum 2 12 255;11-13 Dotum 2 12 255;");
    // The base style is the item's own.
    const TextStyleRun base = item->GetRichTextStyle()->GetDefaults();
    EXPECT_EQ(base.fontname.ToUtf8(), "NanumGothic");
    EXPECT_EQ(base.fontsize, 10);

    // Overlapping occurrences each get a run; code 3 stays bold italic; no
    // colour leaves the run's own.
    auto overlap = MakeTextItem("ababa", 0, 0, 100, 20);
    auto more = std::make_unique<CTextStyleExprInfo>();
    more->AddExpr(TextStyleExpr(CString("find2"), CString("style2"), 0));
    overlap->SetTextStyleExprs(std::move(more));
    overlap->PrepareValue(&form, nullptr);
    // "aba" occurs in "ababa" at 0 and at 2, so the search goes on inside the previous match and
    // character 2 belongs to both runs. The numbers lose their fractions: 3.0 gives style 3 and
    // 9.5 gives size 9.
    EXPECT_EQ(FitRunsOf(*overlap), "0-2 Gulim 3 9 0;2-4 Gulim 3 9 0;");

    // The "#" form; code 2 is bold.
    auto hashed = MakeTextItem("xabcx", 0, 0, 100, 20);
    auto third = std::make_unique<CTextStyleExprInfo>();
    third->AddExpr(TextStyleExpr(CString("find"), CString("hash"), 0));
    hashed->SetTextStyleExprs(std::move(third));
    hashed->PrepareValue(&form, nullptr);
    EXPECT_EQ(FitRunsOf(*hashed), "1-3 Batang 1 11 0;");
}

TEST(ItemFit, ValueKinds) {
    struct Case {
        const char* type;
        const char* colType;
        const char* colInfo;
        // Goes into the owner's excelOrgItemType. With 1 a VARCHAR column is judged by its value
        // too, so "1,5.25" becomes a Number; with 0 "1,234" stays a String there.
        int orgItemType;
        const char* value;
        const char* kind;
        const char* format; // after the call
        const char* after;  // the value after the call
    };
    // In a number column commas are dropped wherever they stand, so "1,5" becomes 15, and the
    // format repeats the decimals: 1,234.56 gives "#,###.00" and 1234 gives "#,###". A column that
    // is a number only through the owner's setting gets no grouping (".00"), and column
    // information suppresses the format. A plain TEXT number keeps its value and gets no format;
    // blanks around the digits or an exponent make it a String.
    const Case cases[] = {
        {"TEXT", "", "", 0, "=fsum(a)", "Formula", "", "=fsum(a)"},
        {"USERCOLUMN", "NUMBER", "", 0, "1,234.56", "Number", "#,###.00", "1234.56"},
        {"usercolumn", "number", "", 0, "1234", "Number", "#,###", "1234"},
        {"USERCOLUMN", "NUMBER", "", 0, "12a", "String", "", "12a"},
        {"USERCOLUMN", "NUMBER", "", 0, "", "String", "", ""},
        {"USERCOLUMN", "VARCHAR", "", 1, "1,5.25", "Number", ".00", "15.25"},
        {"USERCOLUMN", "VARCHAR", "", 0, "1,234", "String", "", "1,234"},
        {"CELL", "NUMBER", "", 0, "7", "Number", "#,###", "7"},
        {"CELL", "NUMBER", "info", 0, "7", "Number", "", "7"},
        // Only the item kinds themselves, in any case, are columns whose
        // numbers are normalised.
        {"cell", "number", "", 0, "1,5", "Number", "#,###", "15"},
        {"CEL", "NUMBER", "", 0, "7", "Number", "", "7"},
        {"USERCOLUMNS", "NUMBER", "", 0, "1,234", "String", "", "1,234"},
        {"USERCOLUMN", "NUMBERS", "", 0, "1,234", "String", "", "1,234"},
        {"TEXT", "", "", 0, "-12.5", "Number", "", "-12.5"},
        {"TEXT", "", "", 0, "1E10", "String", "", "1E10"},
        {"TEXT", "", "", 0, " 12", "String", "", " 12"},
        {"TEXT", "", "", 0, "12 ", "String", "", "12 "},
        {"TEXT", "", "", 0, "\t12", "String", "", "\t12"},
        {"TEXT", "", "", 0, "", "String", "", ""},
        {"TEXT", "", "", 0, "abc", "String", "", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.value + "'");
        // The item is given this owner's address, so the owner is declared first and outlives it.
        TextTestOwner owner;
        owner.settings.excelOrgItemType = c.orgItemType;
        auto item = MakeTextItem(c.value, 0, 0, 10, 10, c.type, [&](ReportItemProps& p) {
            p.colType = CString(c.colType);
            p.colInfo = CString(c.colInfo);
        });
        item->SetOwner(&owner);
        // Peeking gives the same kind and leaves the item as it is.
        EXPECT_EQ(item->PeekValueKind().ToUtf8(), c.kind);
        EXPECT_EQ(item->GetValue().ToUtf8(), c.value);
        EXPECT_TRUE(item->GetFormat().IsEmpty());
        // From here on the item may be changed: GetValueKind stores the normalised value and the
        // format. The checks on peeking therefore have to come before it.
        EXPECT_EQ(item->GetValueKind().ToUtf8(), c.kind);
        EXPECT_EQ(item->GetFormat().ToUtf8(), c.format);
        EXPECT_EQ(item->GetValue().ToUtf8(), c.after);
    }
    // A given format stays.
    auto formatted = MakeTextItem("1,000", 0, 0, 10, 10, "USERCOLUMN", [](ReportItemProps& p) {
        p.colType = CString("NUMBER");
        p.format = CString("0");
    });
    // Keeping the format does not stop the value from being normalised: "1,000" still loses its
    // comma.
    EXPECT_EQ(formatted->GetValueKind().ToUtf8(), "Number");
    EXPECT_EQ(formatted->GetFormat().ToUtf8(), "0");
    EXPECT_EQ(formatted->GetValue().ToUtf8(), "1000");
}

// Mode 1 looks for the best fit in both directions, 2 only grows and 3 only shrinks. The result
// also becomes the item's font size, which is the starting point of the next call, hence the
// SetFontSize before most of them.
TEST(ItemFit, AutoFontSizeModes) {
    CDC measuring;
    auto item = MakeTextItem("Hello", 0, 0, 100, 30);
    const int best = item->CalcAutoFontSize(&measuring, 1);
    EXPECT_EQ(item->GetFontSize(), best);
    // The item starts at size 10, so a larger result proves that the search grew. The two checks
    // below pin it as the limit: this size fits and the next one does not.
    ASSERT_GT(best, 10);
    EXPECT_TRUE(item->FitsAtItemSize(&measuring, best));
    EXPECT_FALSE(item->FitsAtItemSize(&measuring, best + 1));

    // Best fit also shrinks; grow only finds the same largest size.
    item->SetFontSize(best + 10);
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 1), best);
    item->SetFontSize(8);
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 2), best);
    // Grow only keeps a start size that does not fit; shrink only keeps one
    // that fits.
    item->SetFontSize(best + 5);
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 2), best + 5);
    item->SetFontSize(8);
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 3), 8);
    item->SetFontSize(best + 5);
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 3), best);
    // Other modes and an empty value change nothing.
    item->SetFontSize(12);
    // No reset is needed between these two calls, because an unknown mode leaves the 12 in place.
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 0), 12);
    EXPECT_EQ(item->CalcAutoFontSize(&measuring, 4), 12);
    auto empty = MakeTextItem("", 0, 0, 100, 30);
    EXPECT_EQ(empty->CalcAutoFontSize(&measuring, 1), 10);

    // A value that never fits ends at size 1 when shrinking.
    std::string longText(300, 'W');
    auto never = MakeTextItem(longText.c_str(), 0, 0, 6, 6);
    EXPECT_EQ(never->CalcAutoFontSize(&measuring, 3), 1);
    never->SetFontSize(10);
    EXPECT_EQ(never->CalcAutoFontSize(&measuring, 1), 1);
    never->SetFontSize(1);
    EXPECT_EQ(never->CalcAutoFontSize(&measuring, 1), 1) << "never a font of size 0";
    // A box without width has nothing to fit into.
    auto narrow = MakeTextItem("x", 0, 0, 2, 30);
    EXPECT_EQ(narrow->CalcAutoFontSize(&measuring, 2), 10);
}

TEST(ItemFit, MeasureFontFitAndTextFits) {
    CDC measuring;
    auto item = MakeTextItem("abcdefghij", 0, 0, 200, 20);
    EXPECT_EQ(item->MeasureFontFit(&measuring, 10), 10);
    // Here the height of 20 is the limit, not the requested 30; in the call above the requested 10
    // fits and comes back unchanged.
    EXPECT_EQ(item->MeasureFontFit(&measuring, 30), 19); // 20 + 1 - 1 - 1
    AddBorder(*item, "T", 4);
    item->SetTopMargin(2);
    // The top border of 4 replaces the 1 counted for a missing one, and the margin takes 2 more:
    // 20 + 1 - 4 - 1 - 2 = 14.
    EXPECT_EQ(item->MeasureFontFit(&measuring, 30), 14);

    EXPECT_TRUE(item->TextFits(&measuring, 200, 20, 10, 100, 1.0));
    // A box a little narrower than the text holds it at a smaller width.
    auto probe = MakeTextItem("abcdefghij", 0, 0, 1000, 20);
    // Finds the smallest width that holds the text by trying them in turn. It starts at 10 because
    // a box without usable width, such as 2, counts as fitting and would end the search at once. A
    // result of 0 means no width was enough.
    const int textWidth = [&] {
        for (int w = 10; w < 1000; ++w)
            if (probe->TextFits(&measuring, w, 20, 10, 100, 1.0))
                return w;
        return 0;
    }();
    // Also catches the 0 of a failed search, and keeps textWidth - 5 within the widths the loop
    // has already found too small.
    ASSERT_GT(textWidth, 20);
    EXPECT_FALSE(probe->TextFits(&measuring, textWidth - 5, 20, 10, 100, 1.0));
    EXPECT_TRUE(probe->TextFits(&measuring, textWidth - 5, 20, 10, 70, 1.0));
    EXPECT_TRUE(probe->TextFits(&measuring, 2, 20, 10, 100, 1.0)) << "no width: nothing to fit";
}

// The kind is worked out once per value and kept: whatever changes what it
// is worked out from must give the kind of the item as it is now.
TEST(ItemFit, ValueKindFollowsEveryChangeOfWhatDecidesIt) {
    struct Case {
        const char* name;
        const char* type;
        const char* colType;
        const char* value;
        const char* before;
        // Makes one change to the item or its owner after the kind has been worked out, so a kind
        // kept from before the change would show up as the old answer.
        std::function<void(CReportItem&, TextTestOwner&)> change;
        const char* after;
    };
    const Case cases[] = {
        {"value", "USERCOLUMN", "NUMBER", "1,234", "Number",
         [](CReportItem& item, TextTestOwner&) { item.SetValue(CString("abc")); }, "String"},
        {"value to a formula", "TEXT", "", "12", "Number",
         [](CReportItem& item, TextTestOwner&) { item.SetValue(CString("=fcount(a)")); }, "Formula"},
        {"value to a number", "TEXT", "", "(12)", "String",
         [](CReportItem& item, TextTestOwner&) { item.SetValue(CString("12")); }, "Number"},
        {"item type", "USERCOLUMN", "NUMBER", "1,234", "Number",
         [](CReportItem& item, TextTestOwner&) { item.SetType(CString("TEXT")); }, "String"},
        {"column type", "USERCOLUMN", "NUMBER", "1,234", "Number",
         [](CReportItem& item, TextTestOwner&) { item.SetColumnType(CString("VARCHAR")); }, "String"},
        {"owner's item-type setting", "USERCOLUMN", "VARCHAR", "1,234", "String",
         [](CReportItem&, TextTestOwner& owner) { owner.settings.excelOrgItemType = 1; }, "Number"},
        {"another owner", "USERCOLUMN", "VARCHAR", "1,234", "String",
         [](CReportItem& item, TextTestOwner&) {
             // Static because the item keeps using this owner after the lambda has returned, when
             // its kind is asked for again.
             static TextTestOwner other;
             other.settings.excelOrgItemType = 1;
             item.SetOwner(&other);
         },
         "Number"},
        {"copied over from the design", "USERCOLUMN", "NUMBER", "1,234", "Number",
         [](CReportItem& item, TextTestOwner& owner) {
             // Has the same type and column type as the item and differs in its value, so the kind
             // turns to String through the refreshed value "abc".
             auto design = MakeTextItem("abc", 0, 0, 10, 10, "USERCOLUMN",
                                        [](ReportItemProps& p) { p.colType = CString("NUMBER"); });
             design->SetOwner(&owner);
             // A failure here leaves only the lambda; the checks after the change still run.
             ASSERT_TRUE(item.RefreshFrom(*design));
         },
         "String"},
        {"normalised, then the value", "USERCOLUMN", "NUMBER", "1,234", "Number",
         [](CReportItem& item, TextTestOwner&) {
             // Asking for the kind rewrites the value itself, from "1,234" to "1234". The kind
             // kept after that rewrite must give way to the new value as well.
             EXPECT_EQ(item.GetValueKind().ToUtf8(), "Number");
             EXPECT_EQ(item.GetValue().ToUtf8(), "1234");
             item.SetValue(CString("12a"));
         },
         "String"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTestOwner owner;
        auto item = MakeTextItem(c.value, 0, 0, 10, 10, c.type,
                                 [&](ReportItemProps& p) { p.colType = CString(c.colType); });
        item->SetOwner(&owner);
        EXPECT_EQ(item->PeekValueKind().ToUtf8(), c.before);
        EXPECT_EQ(item->PeekValueKind().ToUtf8(), c.before) << "asked again";
        c.change(*item, owner);
        EXPECT_EQ(item->PeekValueKind().ToUtf8(), c.after);
        EXPECT_EQ(item->GetValueKind().ToUtf8(), c.after);
        // A copy works its kind out for itself.
        std::unique_ptr<CReportItem> copy = item->Clone();
        // The copy is changed and the original asked again, so a kind shared between the two would
        // be noticed on either side.
        copy->SetValue(CString("text"));
        EXPECT_EQ(copy->PeekValueKind().ToUtf8(), "String");
        EXPECT_EQ(item->PeekValueKind().ToUtf8(), c.after);
    }

    // The format a number gets is the one the item has when it is asked,
    // not the one it had when the kind was first worked out.
    TextTestOwner owner;
    auto item = MakeTextItem("1.50", 0, 0, 10, 10, "USERCOLUMN",
                             [](ReportItemProps& p) { p.colType = CString("NUMBER"); });
    item->SetOwner(&owner);
    EXPECT_EQ(item->PeekValueKind().ToUtf8(), "Number");
    // Set between peeking and GetValueKind on purpose. With its format still empty, a number with
    // two decimals in this column would get "#,###.00"; the format set here has to win.
    item->SetFormat(CString("0.0"));
    EXPECT_EQ(item->GetValueKind().ToUtf8(), "Number");
    EXPECT_EQ(item->GetFormat().ToUtf8(), "0.0");
    // There is no comma to drop, so normalising leaves the text alone, including its trailing
    // zero.
    EXPECT_EQ(item->GetValue().ToUtf8(), "1.50");
}
