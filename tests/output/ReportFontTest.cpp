#include <gtest/gtest.h>

#include <map>

#include "TextTestSupport.h"
#include "output/OutputControl.h"
#include "output/ReportFont.h"

namespace {

class CommonFonts : public IOutputControl {
public:
    std::map<CString, CString> fonts;
    bool FindCommonFont(const CString& id, CString& face) const override {
        auto it = fonts.find(id);
        if (it == fonts.end())
            return false;
        face = it->second;
        return true;
    }
    CString GetDefaultFontFace() const override { return CString("Arial"); }
};

LOGFONTW Of(const std::unique_ptr<CFont>& f) {
    LOGFONTW lf;
    f->GetLogFont(&lf);
    return lf;
}

CString Face(const LOGFONTW& lf) {
    return CString(lf.lfFaceName);
}

} // namespace

TEST(ReportFont, DescriptionsBecomeFonts) {
    LOGFONTW lf = Of(CreateReportFont(CString("sansSERIF"), 3, 12, 90));
    EXPECT_EQ(Face(lf), CString("Arial"));
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(Face(Of(CreateReportFont(CString("Sans Serif"), 0, 12, 0))), CString("Sans Serif"));
    // Style 2: italic with weight 0 here, 400 in FillLogFont; style 5 regular in both.
    EXPECT_EQ(Of(CreateReportFont(CString("Arial"), 2, 10, 0)).lfWeight, 0);
    LOGFONTW filled;
    FillLogFont(filled, -10, CString("Arial"), 2);
    EXPECT_EQ(filled.lfWeight, FW_NORMAL);
    EXPECT_EQ(filled.lfItalic, 1);
    LOGFONTW five = Of(CreateReportFont(CString("Arial"), 5, 10, 0));
    EXPECT_EQ(five.lfWeight, 0);
    EXPECT_EQ(five.lfItalic, 0);
    FillLogFont(filled, -10, CString("Arial"), 5);
    EXPECT_EQ(filled.lfWeight, FW_NORMAL);
    EXPECT_EQ(Of(CreateReportFont(CString("Arial"), 0, 10, -45)).lfEscapement, -450);
    // Forty characters reach the record as the first 31, terminated.
    CString longName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    LOGFONTW cut = Of(CreateReportFont(longName, 0, 10, 0));
    EXPECT_EQ(Face(cut), longName.Left(31));
    EXPECT_EQ(cut.lfFaceName[31], 0);
    // Sizes beyond any page are bounded before they are negated.
    EXPECT_EQ(Of(CreateReportFont(CString("Arial"), 0, INT32_MIN, 0)).lfHeight, 100000);
}

TEST(ReportFont, CommonFontReferences) {
    CommonFonts control;
    control.fonts[CString("7")] = CString("굴림");
    control.fonts[CString("8")] = CString("SansSerif");
    control.fonts[CString("9")] = CString();
    struct Case {
        const char* spec;
        const char* face;
    };
    for (Case c : {Case{"[CF]7", "굴림"}, Case{"[CF]", "[CF]"}, Case{"[cf]7", "[cf]7"},
                   Case{"[CF]6", "Arial"}, Case{"[CF]9", "Arial"}, Case{"바탕", "바탕"}}) {
        EXPECT_EQ(ResolveFontSpec(&control, CString(c.spec)), CString(c.face)) << c.spec;
    }
    EXPECT_EQ(Face(Of(CreateFontFromSpec(&control, CString("[CF]8"), 0, 10, 0))), CString("Arial"));
    // No control (or one with no common fonts yet): the default face.
    EXPECT_EQ(ResolveFontSpec(nullptr, CString("[CF]7")), CString("Arial"));
    IOutputControl empty;
    EXPECT_EQ(ResolveFontSpec(&empty, CString("[CF]7")), CString("Arial"));
}

TEST(ReportFont, KnownNamesSelectionAndMeasuring) {
    EXPECT_EQ(IsKnownFontName(CString("ms gothic")), 1);
    EXPECT_EQ(IsKnownFontName(CString("Gulim")), 0);
    EXPECT_EQ(IsKnownFontName(CString("times new roman")), 1);

    CDC dc;
    CFont* before = dc.GetCurrentFont();
    {
        FontSelection sel;
        BeginFontSelection(sel, &dc, CreateReportFont(CString("Arial"), 0, 20, 0));
        EXPECT_NE(dc.GetCurrentFont(), before);
        FontSelectionRestore(sel);
        EXPECT_EQ(dc.GetCurrentFont(), before);
        EXPECT_EQ(sel.selected, nullptr);
    }
    // The width is the sum of the advances at the size.
    EXPECT_EQ(MeasureStringWidth(&dc, CString(testsupport::FixedFace()), 0, 10, CString("abcd")), 20);
    EXPECT_EQ(MeasureStringWidth(&dc, CString(testsupport::FixedFace()), 1, 10, CString("abcd")), 20);
    EXPECT_EQ(MeasureStringWidth(&dc, CString("Arial"), 0, 10, CString()), 0);
    EXPECT_EQ(dc.GetCurrentFont(), before);
    CFont font;
    LOGFONTW lf = testsupport::LogFont(testsupport::FixedFace(), -10);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    EXPECT_EQ(GetAttribTextWidth(&dc, CString("abc")), 15);
    auto byWeight = CreateFontByWeight(CString("Arial"), 600, true, -13);
    LOGFONTW w = Of(byWeight);
    EXPECT_EQ(w.lfWeight, 600);
    EXPECT_EQ(w.lfHeight, -13);
}
