// The geometry and font sizes a definition may give: every value layout
// computes with is checked while the definition is read. Each broken definition below is the
// sound one with a single value changed, and its failure names the element,
// the attribute and the value as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "repository/CDCBand.h"
#include "repository/component/CBaseComponent.h"

namespace {

const std::string kSound =
    "<R VERSION=\"4.0\"><General/>"
    "<PageInfo dwidth=\"595.3\" dheight=\"841.9\" dtopmargin=\"20\" dbottommargin=\"20\" dleftmargin=\"30\" "
    "drightmargin=\"30\"/>"
    "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"1\"/></FontInfos>"
    "<BorderInfos><BorderInfo/></BorderInfos>"
    "<BC type=\"BC\" id=\"ROOT\">"
    "<Band id=\"DA\" top=\"0\" height=\"200\">"
    "<Item id=\"T1\" type=\"TEXT\" x1=\"0\" y1=\"0\" x2=\"100\" y2=\"20\" font=\"0\" border=\"0\" "
    "leftmargin=\"2\" thickness=\"1\"><ItemValue>Total</ItemValue>"
    "<TextStyle><Style startindex=\"0\" endindex=\"2\" fontsize=\"12\"/></TextStyle></Item>"
    "<Comp type=\"GRID\" id=\"G\" rx=\"0\" ry=\"30\" rwidth=\"300\" rheight=\"60\" ly=\"0\">"
    "<CellWidths>100;200</CellWidths><CellHeights>20;20;20</CellHeights></Comp>"
    "</Band></BC></R>";

// The sound definition with the first `from` replaced by `to`.
std::string Mutated(const std::string& from, const std::string& to) {
    std::string text = kSound;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct LimitCase {
    const char* from;
    const char* to;
    ReportLoadError error;
    const char* messagePart;
};

const LimitCase kBroken[] = {
    // Page sides: above 0, at most 200 inches, a number.
    {"dwidth=\"595.3\"", "dwidth=\"100000000000\"", ReportLoadError::BadValue,
     "<PageInfo>: dwidth \"100000000000\" is not a number of points above 0 and at most 14400"},
    {"dheight=\"841.9\"", "dheight=\"1e11\"", ReportLoadError::BadValue, "<PageInfo>: dheight \"1e11\""},
    {"dwidth=\"595.3\"", "dwidth=\"14400.5\"", ReportLoadError::BadValue, "<PageInfo>: dwidth \"14400.5\""},
    {"dwidth=\"595.3\"", "dwidth=\"-5\"", ReportLoadError::BadValue, "<PageInfo>: dwidth \"-5\""},
    {"dwidth=\"595.3\"", "dwidth=\"0\"", ReportLoadError::BadValue, "<PageInfo>: dwidth \"0\""},
    {"dwidth=\"595.3\"", "dwidth=\"NaN\"", ReportLoadError::BadValue, "<PageInfo>: dwidth \"NaN\""},
    {"dheight=\"841.9\"", "dheight=\"inf\"", ReportLoadError::BadValue, "<PageInfo>: dheight \"inf\""},
    {"dleftmargin=\"30\"", "dleftmargin=\"-1\"", ReportLoadError::BadValue,
     "<PageInfo>: dleftmargin \"-1\" is not a number of points from 0 to 14400"},
    {"dtopmargin=\"20\"", "dtopmargin=\"20000\"", ReportLoadError::BadValue,
     "<PageInfo>: dtopmargin \"20000\""},
    // Band tops are positions, band heights sizes.
    {"height=\"200\"", "height=\"-710\"", ReportLoadError::BadValue,
     "<Band id=\"DA\">: height \"-710\" is not a whole number of points from 0 to 14400"},
    {"height=\"200\"", "height=\"14401\"", ReportLoadError::BadValue, "<Band id=\"DA\">: height \"14401\""},
    {"top=\"0\"", "top=\"-99999\"", ReportLoadError::BadValue,
     "<Band id=\"DA\">: top \"-99999\" is not a whole number of points from -14400 to 14400"},
    // Item edges and sizes; a value the int reading would cut short or hold
    // at the int range is refused as written.
    {"x2=\"100\"", "x2=\"100000000000\"", ReportLoadError::BadValue,
     "<Item id=\"T1\">: x2 \"100000000000\" is not a whole number of points from -14400 to 14400"},
    {"x1=\"0\"", "x1=\"1e11\"", ReportLoadError::BadValue, "<Item id=\"T1\">: x1 \"1e11\""},
    {"y1=\"0\"", "y1=\"-14401\"", ReportLoadError::BadValue, "<Item id=\"T1\">: y1 \"-14401\""},
    {"y2=\"20\"", "y2=\"-99999px\"", ReportLoadError::BadValue, "<Item id=\"T1\">: y2 \"-99999px\""},
    {"y2=\"20\"", "y2=\"20.5\"", ReportLoadError::BadValue, "<Item id=\"T1\">: y2 \"20.5\""},
    {"leftmargin=\"2\"", "leftmargin=\"-3\"", ReportLoadError::BadValue,
     "<Item id=\"T1\">: leftmargin \"-3\" is not a whole number of points from 0 to 14400"},
    {"thickness=\"1\"", "thickness=\"99999999999\"", ReportLoadError::BadValue,
     "<Item id=\"T1\">: thickness \"99999999999\""},
    // The font table has one font; an index given must name it.
    {"font=\"0\"", "font=\"-1\"", ReportLoadError::BadIndex,
     "<Item id=\"T1\">: font -1 is out of range (the definition declares 1 fonts)"},
    {"font=\"0\"", "font=\"1\"", ReportLoadError::BadIndex, "<Item id=\"T1\">: font 1 is out of range"},
    // Component positions and sizes, and a grid's listed sizes.
    {"rx=\"0\"", "rx=\"20000\"", ReportLoadError::BadValue, "<Comp id=\"G\">: rx \"20000\""},
    {"rwidth=\"300\"", "rwidth=\"-5\"", ReportLoadError::BadValue,
     "<Comp id=\"G\">: rwidth \"-5\" is not a whole number of points from 0 to 14400"},
    {"rheight=\"60\"", "rheight=\"1e11\"", ReportLoadError::BadValue, "<Comp id=\"G\">: rheight \"1e11\""},
    {"100;200", "100;-200", ReportLoadError::BadValue,
     "<CellWidths>: the size \"-200\" is not a whole number of points from 0 to 14400"},
    {"20;20;20", "20;99999999999;20", ReportLoadError::BadValue, "<CellHeights>: the size \"99999999999\""},
    // Font sizes: the font table's entry, named by its index, and a styled
    // run, named with its item.
    {"size=\"10\"", "size=\"0\"", ReportLoadError::BadValue,
     "<FontInfo> (font 0): size \"0\" is not a whole number of points from 1 to 3000."},
    {"size=\"10\"", "size=\"-12\"", ReportLoadError::BadValue, "<FontInfo> (font 0): size \"-12\""},
    {"size=\"10\"", "size=\"3001\"", ReportLoadError::BadValue, "<FontInfo> (font 0): size \"3001\""},
    {"size=\"10\"", "size=\"NaN\"", ReportLoadError::BadValue, "<FontInfo> (font 0): size \"NaN\""},
    {"size=\"10\"", "size=\"10.5\"", ReportLoadError::BadValue, "<FontInfo> (font 0): size \"10.5\""},
    {"size=\"10\"", "size=\"1e9\"", ReportLoadError::BadValue, "<FontInfo> (font 0): size \"1e9\""},
    {"size=\"10\"", "size=\"99999999999\"", ReportLoadError::BadValue,
     "<FontInfo> (font 0): size \"99999999999\""},
    {"</FontInfos>", "<FontInfo name=\"Tahoma\" size=\"inf\"/></FontInfos>", ReportLoadError::BadValue,
     "<FontInfo> (font 1): size \"inf\""},
    {"fontsize=\"12\"", "fontsize=\"-5\"", ReportLoadError::BadValue,
     "<Item id=\"T1\"> <Style>: fontsize \"-5\" is not a whole number of points from 1 to 3000 (or -1 for "
     "the "
     "item's own size)."},
    {"fontsize=\"12\"", "fontsize=\"0\"", ReportLoadError::BadValue,
     "<Item id=\"T1\"> <Style>: fontsize \"0\""},
    {"fontsize=\"12\"", "fontsize=\"3001\"", ReportLoadError::BadValue,
     "<Item id=\"T1\"> <Style>: fontsize \"3001\""},
    {"fontsize=\"12\"", "fontsize=\"nan\"", ReportLoadError::BadValue,
     "<Item id=\"T1\"> <Style>: fontsize \"nan\""},
    {"fontsize=\"12\"", "fontsize=\"-1.5\"", ReportLoadError::BadValue,
     "<Item id=\"T1\"> <Style>: fontsize \"-1.5\""},
};

TEST(DefinitionLimits, TheSoundDefinitionLoadsWithoutWarnings) {
    const LoadResult r = LoadText(CString::FromUtf8(kSound));
    ASSERT_TRUE(r.status.Ok()) << r.status.message.ToUtf8();
    EXPECT_EQ(r.status.warnings.GetSize(), 0);
}

TEST(DefinitionLimits, EachValueOutsideItsLimitFailsNamingElementAndValue) {
    for (const LimitCase& c : kBroken) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const LoadResult r = LoadText(CString::FromUtf8(Mutated(c.from, c.to)));
        EXPECT_EQ(r.status.error, c.error);
        EXPECT_NE(r.status.message.Find(CString::FromUtf8(c.messagePart)), -1) << r.status.message.ToUtf8();
        EXPECT_EQ(r.form->GetPageInfo(), nullptr) << "a failed load leaves the form as it was";
    }
}

TEST(DefinitionLimits, ValuesOnTheLimitsLoad) {
    const std::pair<const char*, const char*> kEdges[] = {
        {"dwidth=\"595.3\"", "dwidth=\"14400\""},
        {"dheight=\"841.9\"", "dheight=\"0.5\""},
        {"dtopmargin=\"20\"", "dtopmargin=\"0\""},
        {"height=\"200\"", "height=\"14400\""},
        {"height=\"200\"", "height=\"0\""},
        {"x1=\"0\"", "x1=\"-14400\""},
        {"x2=\"100\"", "x2=\"14400\""},
        {"x2=\"100\"", "x2=\" 100\""},
        {"x2=\"100\"", "x2=\"100pt\""},
        {"rwidth=\"300\"", "rwidth=\"0\""},
        {"100;200", "100;;200;"},
        {" font=\"0\"", ""},
        {"thickness=\"1\"", "thickness=\"\""},
        {"size=\"10\"", "size=\"1\""},
        {"size=\"10\"", "size=\"3000\""},
        {"size=\"10\"", "size=\"\""},
        {"fontsize=\"12\"", "fontsize=\"3000\""},
        {"fontsize=\"12\"", "fontsize=\"-1\""},
    };
    for (const auto& [from, to] : kEdges) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        const LoadResult r = LoadText(CString::FromUtf8(Mutated(from, to)));
        EXPECT_TRUE(r.status.Ok()) << r.status.message.ToUtf8();
    }
    const LoadResult wide = LoadText(CString::FromUtf8(Mutated("dwidth=\"595.3\"", "dwidth=\"14400\"")));
    ASSERT_TRUE(wide.status.Ok());
    EXPECT_EQ(wide.form->GetPageInfo()->GetWidth(), 14400);
    // The largest font reaches the item; a run's -1 leaves it the item's size.
    std::string largest = Mutated("fontsize=\"12\"", "fontname=\"Tahoma\" fontsize=\"-1\"");
    largest.replace(largest.find("size=\"10\""), 9, "size=\"3000\"");
    const LoadResult large = LoadText(CString::FromUtf8(largest));
    ASSERT_TRUE(large.status.Ok()) << large.status.message.ToUtf8();
    const CReportItem* text = large.form->FindItem(CString("T1"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontSize(), 3000);
    ASSERT_NE(text->GetRichTextStyle(), nullptr);
    EXPECT_EQ(text->GetRichTextStyle()->GetStyles().at(0).fontsize, -1);
}

// An item's value past the budget does not end the load: it is refused and
// left empty, with a warning that names the item and the budget.
TEST(DefinitionLimits, AValuePastTheBudgetIsRefused) {
    const size_t units = XMLManager::kMaxItemTextBytes / sizeof(char16_t) + 1;
    const LoadResult r = LoadText(CString::FromUtf8(
        Mutated("<ItemValue>Total</ItemValue>", "<ItemValue>" + std::string(units, 'x') + "</ItemValue>")));
    ASSERT_TRUE(r.status.Ok()) << r.status.message.ToUtf8();
    ASSERT_EQ(r.status.warnings.GetSize(), 1);
    EXPECT_EQ(r.status.warnings[0].ToUtf8(),
              "<Item id=\"T1\">: the item's value takes 33 MiB as text, more than "
              "the 32 MiB a value may take; it is refused and left empty.");
    const CReportItem* text = r.form->FindItem(CString("T1"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetValue().IsEmpty());
}

// Left-out and doubtful items do not end the load: the status lists them.
TEST(DefinitionLimits, UnknownTypesAndRepeatedIdsAreWarnings) {
    const std::string unknown = "<Item id=\"ODD\" type=\"HOLOGRAM\" border=\"0\"><ItemValue/></Item>";
    const std::string twin = "<Item id=\"T1\" type=\"LINE\" x1=\"0\" y1=\"40\" x2=\"10\" y2=\"40\" "
                             "border=\"0\"><ItemValue/></Item>";
    const LoadResult r = LoadText(CString::FromUtf8(Mutated("<Comp ", unknown + twin + "<Comp ")));
    ASSERT_TRUE(r.status.Ok()) << r.status.message.ToUtf8();
    ASSERT_EQ(r.status.warnings.GetSize(), 2);
    EXPECT_EQ(r.status.warnings[0].ToUtf8(),
              "<Item id=\"ODD\">: the item type \"HOLOGRAM\" is unknown; the item is left out.");
    EXPECT_EQ(r.status.warnings[1].ToUtf8(),
              "<Item id=\"T1\">: another item has the same id; both are kept.");
    const CDCBand& band = *r.form->GetRootComponent()->GetBand(1);
    EXPECT_EQ(band.GetId().ToUtf8(), "DA");
    // The text and the line are kept, the unknown item is not.
    int kept = 0;
    for (const auto& item : band.GetItems())
        kept += item->GetId() == CString("T1") ? 1 : 0;
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(r.form->FindItem(CString("ODD")), nullptr);

    // A second load with the same loader starts with no warnings and no ids.
    XMLManager loader;
    CReportForm form;
    loader.LoadReportDefinition(form, CString::FromUtf8(Mutated("<Comp ", twin + "<Comp ")));
    const ReportLoadStatus again = loader.LoadReportDefinition(form, CString::FromUtf8(kSound));
    EXPECT_EQ(again.warnings.GetSize(), 0);
}

// A component element the loader does not build is left out with all it
// holds, and a repeated component id is kept: both are warnings, in the
// order of the definition.
TEST(DefinitionLimits, UnknownComponentTypesAndRepeatedComponentIdsAreWarnings) {
    const std::string comps =
        "<Comp type=\"VSDC\" id=\"V\"><Band id=\"VB\" height=\"10\">"
        "<Item id=\"INSIDE\" type=\"TEXT\" border=\"0\"><ItemValue/></Item></Band></Comp>"
        "<Comp type=\"mdc\" id=\"LOW\"/>"
        "<Comp/>"
        "<Comp type=\"MDC\" id=\"G\"/>"
        "<Comp type=\"SDC\" id=\"ROOT\"/>";
    const LoadResult r = LoadText(CString::FromUtf8(Mutated("</Band></BC>", comps + "</Band></BC>")));
    ASSERT_TRUE(r.status.Ok()) << r.status.message.ToUtf8();
    const char* const kExpected[] = {
        "<Comp id=\"V\">: the component type \"VSDC\" is unknown; the component and everything in it are "
        "left out.",
        "<Comp id=\"LOW\">: the component type \"mdc\" is unknown; the component and everything in it are "
        "left out.",
        "<Comp>: the component type \"\" is unknown; the component and everything in it are left out.",
        "<Comp id=\"G\">: another component has the same id; both are kept.",
        "<Comp id=\"ROOT\">: another component has the same id; both are kept.",
    };
    ASSERT_EQ(r.status.warnings.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.status.warnings[i].ToUtf8(), kExpected[i]);
    EXPECT_EQ(r.form->FindComponent(CString("V")), nullptr);
    EXPECT_EQ(r.form->FindComponent(CString("LOW")), nullptr);
    EXPECT_EQ(r.form->FindItem(CString("INSIDE")), nullptr);
    // The grid and both twins stay in the band.
    const CDCBand& band = *r.form->GetRootComponent()->GetBand(1);
    ASSERT_EQ(band.GetComponents().size(), 3u);
    EXPECT_EQ(band.GetComponents()[0]->GetType().ToUtf8(), "GRID");
    EXPECT_EQ(band.GetComponents()[1]->GetType().ToUtf8(), "MDC");
    EXPECT_EQ(band.GetComponents()[2]->GetType().ToUtf8(), "SDC");

    // Ids are counted per load.
    XMLManager loader;
    CReportForm form;
    loader.LoadReportDefinition(form, CString::FromUtf8(Mutated("</Band></BC>", comps + "</Band></BC>")));
    EXPECT_EQ(loader.LoadReportDefinition(form, CString::FromUtf8(kSound)).warnings.GetSize(), 0);
}

TEST(DefinitionLimits, TheExamplesStayInsideTheLimits) {
    // The gallery shows a component type the loader does not build; that is
    // the only warning the examples give.
    const std::pair<const char*, std::vector<std::string>> kExamples[] = {
        {"sales_by_region.xml", {}},
        {"layout_gallery.xml",
         {"<Comp id=\"IGNORED\">: the component type \"VMDC\" is unknown; the component and everything in it "
          "are left out."}},
        {"data_sources.xml", {}},
    };
    for (const auto& [name, expected] : kExamples) {
        SCOPED_TRACE(name);
        FakeLoaderHost host;
        const LoadResult r = LoadFile(std::string(ZEL_EXAMPLES_DIR) + "/" + name, &host);
        EXPECT_TRUE(r.status.Ok()) << r.status.message.ToUtf8();
        std::vector<std::string> warnings;
        for (const CString& warning : r.status.warnings)
            warnings.push_back(warning.ToUtf8());
        EXPECT_EQ(warnings, expected);
    }
}

} // namespace

// A definition of more items than a definition may hold is refused from its
// text, before it is parsed into a tree and a model of that size; the count
// takes in the items of every band.
TEST(DefinitionLimits, MoreItemsThanADefinitionMayHoldAreRefused) {
    const int limit = XMLManager::kMaxDefinitionItems;
    std::string many;
    many.reserve(static_cast<size_t>(limit) * 8);
    for (int i = 0; i < limit; ++i)
        many += "<Item/>";
    const std::string band = "<Band id=\"DA\" top=\"0\" height=\"200\">";
    // The sound definition's own item and `limit` more, split over two bands.
    std::string text = Mutated(band, band + many.substr(0, many.size() / 2));
    const size_t end = text.find("</BC>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "<Band id=\"DB\" top=\"200\" height=\"20\">" + many.substr(many.size() / 2) + "</Band>");
    const LoadResult r = LoadText(CString::FromUtf8(text));
    EXPECT_EQ(r.status.error, ReportLoadError::TooLarge);
    EXPECT_EQ(r.status.message.ToUtf8(), "The report definition holds more than " + std::to_string(limit) +
                                             " items, the most a definition may hold; it is refused.");
    EXPECT_EQ(r.form->GetPageInfo(), nullptr) << "a failed load leaves the form as it was";

    // Items in a comment, a CDATA section or a processing instruction are
    // text, not items: with three real ones moved into them the definition
    // is within the limit again.
    std::string within = text;
    for (int n = 0; n < 3; ++n)
        within.erase(within.find("<Item/>"), 7);
    within.insert(within.find("<Band id=\"DA\""), "<!-- <Item/> --><![CDATA[<Item/>]]><?note <Item/>?>");
    const LoadResult loaded = LoadText(CString::FromUtf8(within));
    EXPECT_NE(loaded.status.error, ReportLoadError::TooLarge) << loaded.status.message.ToUtf8();
}
