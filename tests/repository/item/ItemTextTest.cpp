/*
 * Builds report items in code, sends them to screen pages, sheet, document, recording and PDF
 * devices, and checks what arrives there. The text tests share one path: an item breaks its value
 * to its content box, hands the lines or glyphs to the device, and returns the number of
 * characters placed, or -1 when nothing can be drawn. Writers are built on a plain CDC that serves
 * as their reference, so it is declared before them and outlives them. Fonts registered by a test
 * are not taken back, and layouts may be kept per thread, so tests that depend on either use face
 * names or threads of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../output/FakeDevices.h"
#include "ItemTestSupport.h"
#include "ItemTextSupport.h"
#include "WriterShapeEntries.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/TextCDC.h"
#include "export/XLS/XLSCDC.h"
#include "output/OutputDevice.h"
#include "platform/FontEngine.h"
#include "repository/item/ItemTextLayout.h"
#include "repository/item/ItemWriterState.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using itemtext::AddBorder;
using itemtext::DrawItemTextOnScreen;
using itemtext::MakeTextItem;
using itemtext::TextTestOwner;

namespace {

// A sheet writer that keeps the text lines items give it.
class TextLinesSheet : public XLSCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit TextLinesSheet(CDC* reference) : XLSCDC(reference) {}
    void AddPicture(int, int, int, int, std::vector<uint8_t>) override {}
};

// A recording device context that keeps its text lines.
class TextLinesRecording : public ZelCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit TextLinesRecording(CDC* reference) : ZelCDC(reference) {}
    void AddHtmlLine(int, int, int, int, COLORREF) override {}
};

// A document writer that logs every entry-state setter it receives.
class TextStateDocument : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit TextStateDocument(CDC* reference) : DocxCDC(reference) {}
    void AddImage(int, int, int, int, const CxImage&, int, int) override {}
    // This setter and those below only log and do not pass the call on to DocxCDC, so the writer's
    // own entry state stays untouched. The log is one flat list, which lets a test check the order
    // of the calls as well as their values.
    void SetFont(const CString& f, int s, int z) override {
        Log("SetFont " + f.ToUtf8() + " " + std::to_string(s) + " " + std::to_string(z));
    }
    void SetFontColor(COLORREF c) override { Log("SetFontColor " + std::to_string(c)); }
    void SetHAlign(int a) override { Log("SetHAlign " + std::to_string(a)); }
    void SetVAlign(int a) override { Log("SetVAlign " + std::to_string(a)); }
    void SetBackColor(COLORREF c) override { Log("SetBackColor " + std::to_string(c)); }
    void SetTransparent(int t) override { Log("SetTransparent " + std::to_string(t)); }
    // Only the presence of a border map is logged, not its sides, so a test on this log cannot
    // tell one set of borders from another.
    void SetBorder(const IBorderLines* b) override { Log(std::string("SetBorder ") + (b ? "map" : "none")); }
    void SetLineSpace(int s) override { Log("SetLineSpace " + std::to_string(s)); }
    void SetTextWidth(int p) override { Log("SetTextWidth " + std::to_string(p)); }
    void SetWordWrap(int w) override { Log("SetWordWrap " + std::to_string(w)); }
    void SetTextDirection(int d) override { Log("SetTextDirection " + std::to_string(d)); }
    void SetUnderline(int u) override { Log("SetUnderline " + std::to_string(u)); }
    void SetUnderlineColor(COLORREF c) override { Log("SetUnderlineColor " + std::to_string(c)); }
    void SetStrikeOut(int s) override { Log("SetStrikeOut " + std::to_string(s)); }
    void SetStrikeColor(COLORREF c) override { Log("SetStrikeColor " + std::to_string(c)); }
    void SetHighlightColor(int c) override { Log("SetHighlightColor " + std::to_string(c)); }
    void SetSuperscript(int on) override { Log("SetSuperscript " + std::to_string(on)); }
    void SetSubscript(int on) override { Log("SetSubscript " + std::to_string(on)); }
    std::vector<std::string> calls;

private:
    void Log(const std::string& call) { calls.push_back(call); }
};

// A document writer that takes the engine's wrapped lines one by one.
class WrappedLinesDocument : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    explicit WrappedLinesDocument(CDC* reference) : DocxCDC(reference) {}
    void AddImage(int, int, int, int, const CxImage&, int, int) override {}
};

// The lines come back as one UTF-8 string with '\n' between them, so a text that was not broken
// equals its source and a search for '\n' tells whether it was wrapped.
std::string TextLinesOf(const ExportCDC& dc) {
    return dc.GetTextLines().ToUtf8();
}

} // namespace

// --- visibility, device box, preview extents and rectangles ---------------

TEST(ItemOutput, VisibilityFollowsTheDeviceKind) {
    CDC reference;
    RasterDC screen(10, 10);
    RasterDC printer(10, 10);
    printer.SetPrinting(true);
    TextLinesRecording recording(&reference);
    TextLinesSheet sheet(&reference);
    fake::Pdf1 pdf(&reference);
    struct Case {
        int visible, preview, print;
        int screen, printer, recording, sheet, pdf;
    };
    // Each row holds the three switches, then the expected answer for screen, printer, recording,
    // sheet and PDF. The item's visible switch overrules the rest. The screen follows the preview
    // switch; printer, sheet and PDF follow the print switch; the recording needs just one of the
    // two, so 1,1,0 gives 1,0,1,0,0.
    const Case cases[] = {
        {0, 1, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 1, 1, 1}, {1, 1, 0, 1, 0, 1, 0, 0},
        {1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto item = MakeTextItem("x", 0, 0, 10, 10);
        item->SetVisible(c.visible);
        item->SetPreviewVisible(c.preview);
        item->SetPrintVisible(c.print);
        // Names the switches in a failure message, for example 101 for an item that is visible and
        // printed but not previewed.
        SCOPED_TRACE(std::to_string(c.visible) + std::to_string(c.preview) + std::to_string(c.print));
        EXPECT_EQ(item->IsVisibleOn(&screen), c.screen);
        EXPECT_EQ(item->IsVisibleOn(&printer), c.printer);
        EXPECT_EQ(item->IsVisibleOn(&recording), c.recording);
        EXPECT_EQ(item->IsVisibleOn(&sheet), c.sheet);
        EXPECT_EQ(item->IsVisibleOn(&pdf), c.pdf);
    }
}

TEST(ItemOutput, DeviceBoxIsTheScaledItemBoxAtTheOrigin) {
    auto item = MakeTextItem("x", 10, 20, 110, 50);
    // The origin is scaled together with the item: left is (5 + 10) * 1.5 = 22.5 and top is (7 +
    // 20) * 1.5 = 40.5. Scaling the item alone would give 20 for the left side.
    const ItemDeviceBox box = item->GetDeviceBox(5, 7, 1.5);
    EXPECT_DOUBLE_EQ(box.left, 22.5);
    EXPECT_DOUBLE_EQ(box.top, 40.5);
    EXPECT_DOUBLE_EQ(box.width, 150);
    EXPECT_DOUBLE_EQ(box.height, 45);
}

TEST(ItemOutput, PreviewExtentsRiseOnlyInPreviewModeWithAPreview) {
    TextTestOwner owner;
    auto item = MakeTextItem("x", 0, 0, 10, 10);
    item->SetOwner(&owner);
    // The owner already has a preview here, but its preview mode is not on yet, so nothing may
    // reach it.
    item->RaiseOwnerExtentA(99.7);
    EXPECT_TRUE(owner.extentX.empty());
    owner.settings.previewMode = 1;
    item->RaiseOwnerExtentA(99.7);
    item->RaiseOwnerExtentB(40.0);
    // The extent is the whole part plus one, not a rounding up: 99.7 gives 100, but 40.0 gives 41
    // and not 40.
    EXPECT_EQ(owner.extentX, std::vector<int>{100});
    EXPECT_EQ(owner.extentY, std::vector<int>{41});
    // With the preview gone the mode alone is not enough: the list keeps its single entry, and 81
    // is not added.
    owner.hasPreview = false;
    item->RaiseOwnerExtentB(80.0);
    EXPECT_EQ(owner.extentY, std::vector<int>{41});
}

TEST(ItemOutput, LinkCaptureHandsPageRectanglesAndMarksEditableItemsOnScreenOnly) {
    TextTestOwner owner;
    // The origin differs in x and y, so swapped axes would show. It moves the rectangles handed to
    // the owner, 10 + 100 = 110 and 10 + 1000 = 1010, but not the mark drawn on the page.
    owner.origin = CPoint(100, 1000);
    auto item = MakeTextItem("x", 10, 10, 60, 40, "TEXT", [](ReportItemProps& p) { p.linked = 1; });
    item->SetOwner(&owner);
    item->SetEditable(1);
    auto page = itemtest::MakePage(80, 50);
    const ItemDeviceBox box = item->GetDeviceBox(0, 0, 1.0);

    // The item is linked and editable already, so the missing capture mode is the one thing that
    // holds back both the rectangles and the mark.
    item->CaptureLinkAndEditRects(page.get(), box, 1.0);
    EXPECT_TRUE(owner.editRects.empty()) << "only while the preview collects rectangles";
    EXPECT_EQ(page->GetPixel(11, 11), RGB(255, 255, 255));

    owner.settings.linkCaptureMode = 1;
    item->CaptureLinkAndEditRects(page.get(), box, 1.0);
    EXPECT_EQ(owner.editRects, std::vector<std::string>{"t1 110,1010,160,1040"});
    EXPECT_EQ(owner.linkRects, std::vector<std::string>{"t1 110,1010,160,1040"});
    // The red corner triangle: 10 units along the top and the left edge.
    EXPECT_EQ(page->GetPixel(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(page->GetPixel(17, 11), RGB(255, 0, 0));
    // With legs of 10 from the corner at 10,10, a pixel is inside while its two offsets add up to
    // less than about 10. Pixel 17,11 has 7 + 1 and is red; 18,18 has 8 + 8 and lies beyond the
    // slanted side.
    EXPECT_EQ(page->GetPixel(18, 18), RGB(255, 255, 255));

    CDC reference;
    fake::Pdf1 pdf(&reference);
    // Capture mode is still on, so it is the device that makes the difference: the PDF receives no
    // drawing call and the owner keeps the one rectangle from the screen.
    item->CaptureLinkAndEditRects(&pdf, box, 1.0);
    EXPECT_TRUE(pdf.log.calls.empty());
    EXPECT_EQ(owner.editRects.size(), 1u);
}

// --- text output -------------------------------------------------------------

TEST(ItemText, ContentBoxCountsAMissingBorderSideAsOneUnit) {
    auto item = MakeTextItem("x", 0, 0, 100, 40);
    ItemContentBox box = ItemContentBoxOf(*item, 5, 6, item->GetWidth(), item->GetHeight());
    EXPECT_DOUBLE_EQ(box.left, 6);
    EXPECT_DOUBLE_EQ(box.top, 7);
    // Left and right each take a unit, 100 - 1 - 1 = 98, but top and bottom together take only
    // one, 40 - 1 = 39. Code that works out which text fits has to keep this difference.
    EXPECT_EQ(box.width, 98);
    EXPECT_EQ(box.height, 39);
    AddBorder(*item, "L", 3);
    // A border that is present with thickness 0 still counts as one unit, the same as a missing
    // side, which is why the top below is 1.
    AddBorder(*item, "T", 0);
    item->SetLeftMargin(2);
    item->SetBottomMargin(4);
    box = ItemContentBoxOf(*item, 0, 0, item->GetWidth(), item->GetHeight());
    EXPECT_DOUBLE_EQ(box.left, 5);
    EXPECT_DOUBLE_EQ(box.top, 1);
    // Left border 3, right side 1 and left margin 2 leave 100 - 6 = 94. Downwards, one unit and
    // the bottom margin 4 leave 40 - 5 = 35.
    EXPECT_EQ(box.width, 94);
    EXPECT_EQ(box.height, 35);
    // Sizes and margins at the ends of the range do not wrap around.
    item->SetLeftMargin(INT32_MAX);
    item->SetRightMargin(INT32_MAX);
    // The width is already the smallest int, so taking off borders and two huge margins has to
    // stop there; wrapping around would turn it into a large positive width.
    box = ItemContentBoxOf(*item, 0, 0, INT32_MIN, item->GetHeight());
    EXPECT_EQ(box.width, INT32_MIN);
    item->SetLeftMargin(0);
    item->SetRightMargin(0);
    // The left edge is 100 + 3 = 103 and the width is close to INT32_MAX, so their sum passes the
    // int range and the right edge is held at INT32_MAX.
    EXPECT_EQ(ItemContentBoxOf(*item, 100, 0, INT32_MAX, 10).Rect().right, INT32_MAX);
    EXPECT_EQ(item->GetBorderWidth(CString("L")), 3);
    EXPECT_EQ(item->GetBorderWidth(CString("T")), 1);
    EXPECT_EQ(item->GetBorderWidth(CString("R")), 1);
}

TEST(ItemText, DrawsAlignedAndWrappedTextOnTheScreen) {
    auto page = itemtest::MakePage(300, 200);
    auto left = MakeTextItem("Left top", 10, 10, 140, 40);
    left->SetHAlign(0);
    left->SetVAlign(0);
    auto centre = MakeTextItem("Centre 가운데", 150, 10, 290, 40);
    centre->SetHAlign(1);
    centre->SetVAlign(1);
    centre->SetForeColor(RGB(0, 0, 200));
    auto right = MakeTextItem("Right bottom", 10, 50, 140, 80);
    right->SetHAlign(2);
    right->SetVAlign(2);
    auto wrapped = MakeTextItem("A longer text that wraps over several lines", 150, 50, 240, 120);
    wrapped->SetVAlign(0);
    wrapped->SetWordWrap(1);
    auto bordered = MakeTextItem("Bold in a frame", 10, 130, 290, 170);
    bordered->SetFontStyle(1);
    bordered->SetFontSize(14);
    for (const char* side : {"T", "B", "L", "R"})
        AddBorder(*bordered, side, 2, RGB(200, 0, 0));
    for (auto* item : {left.get(), centre.get(), right.get(), wrapped.get(), bordered.get()}) {
        // This also replaces the red bottom side of the framed item, since AddBorder assigns by
        // side: its frame is red on three sides and has a thin grey line below. The reference
        // picture contains it that way.
        AddBorder(*item, "B", 1, RGB(180, 180, 180));
        EXPECT_GT(DrawItemTextOnScreen(*item, *page, 0, 0), 0) << item->GetValue().ToUtf8();
    }
    // All five items share one page and one picture, so moving any of them means a new reference
    // picture.
    itemtest::ExpectPicture(*page, "text-screen-aligned.png");
}

TEST(ItemText, WritersGetTheLinesThatFitAndAnEmptyTextGivesNothing) {
    CDC reference;
    TextLinesSheet sheet(&reference);
    // The content box is 58 by 25 units, too small for the whole sentence at size 10. The two
    // assertions on the result make sure that some of the text, but not all of it, was placed.
    auto item = MakeTextItem("first second third fourth fifth sixth seventh", 0, 0, 60, 26);
    item->SetWordWrap(1);
    item->SetVAlign(0);
    const int placed = item->DrawText(&sheet, 0, 0, item->GetValue(), 1.0);
    ASSERT_GT(placed, 0);
    ASSERT_LT(placed, item->GetValue().GetLength());
    // The wrapped lines are compared with the plain start of the value: what the sheet holds is
    // exactly the first `placed` characters, with no break added between them.
    EXPECT_EQ(TextLinesOf(sheet), item->GetValue().Left(placed).ToUtf8());

    // The text export draws (into nothing here) and keeps no lines.
    TextCDC textExport(&reference);
    // A line put in beforehand shows that the call neither clears nor adds lines on this device,
    // though it returns the same count as the sheet did.
    textExport.AppendTextLine(CString("kept"));
    EXPECT_EQ(item->DrawText(&textExport, 0, 0, item->GetValue(), 1.0), placed);
    EXPECT_EQ(TextLinesOf(textExport), "kept");

    // The stale line makes the clearing visible; on a writer that was empty already the check
    // below would pass without it.
    sheet.AppendTextLine(CString("stale"));
    EXPECT_EQ(item->DrawText(&sheet, 0, 0, CString(), 1.0), -1);
    EXPECT_EQ(TextLinesOf(sheet), "") << "the lines are cleared even for an empty text";
}

// A writer's text laid out again in the same item box is taken as it was
// broken the first time; whatever else decides the breaks (the box, the
// font, the spacing, the wrapping options) gives another layout. Each
// variation on a thread that laid out all the others before must give what
// it gives on a thread of its own, which has laid out nothing yet.
TEST(ItemText, AWriterGetsEachTextAsItsOwnBoxFontAndOptionsBreakIt) {
    using Adjust = std::function<void(CReportItem&)>;
    // Every entry after the first changes one input of the layout. The last has no function
    // because its face is set in the props before the item is built, and layOut takes the null
    // function as the sign for that.
    const std::vector<std::pair<const char*, Adjust>> variations = {
        {"as made", [](CReportItem&) {}},
        {"narrower", [](CReportItem& i) { i.SetWidth(i.GetWidth() - 25); }},
        {"taller", [](CReportItem& i) { i.SetHeight(i.GetHeight() + 12); }},
        {"no word wrap", [](CReportItem& i) { i.SetWordWrap(0); }},
        {"larger", [](CReportItem& i) { i.SetFontSize(12); }},
        {"line space", [](CReportItem& i) { i.SetLineSpace(6); }},
        {"letter space", [](CReportItem& i) { i.SetTextSpace(2); }},
        {"narrow letters", [](CReportItem& i) { i.SetTextWidth(70); }},
        {"superscript", [](CReportItem& i) { i.SetSuperscript(1); }},
        {"least line height", [](CReportItem& i) { i.SetTextFlagA(20); }},
        {"other text", [](CReportItem& i) { i.SetValue(CString(u"first second third")); }},
        {"other face", nullptr},
    };
    static const char* const kText = "first second third fourth fifth sixth seventh eighth ninth tenth";
    // The defaulted comparison covers count, lines and pitch together, so a variation that alters
    // only the pitch still counts as another layout.
    struct Laid {
        int placed;
        std::string lines;
        float pitch;
        bool operator==(const Laid&) const = default;
    };
    // Device, writer and item are new in every call. Whatever one call can pass to the next is
    // therefore kept outside them, and that is what the rounds below put to the test.
    auto layOut = [&](size_t k) {
        CDC reference;
        WrappedLinesDocument doc(&reference);
        auto item = MakeTextItem(kText, 0, 0, 80, 24, "TEXT", [&](ReportItemProps& p) {
            if (!variations[k].second)
                p.faceName = CString(u"DejaVu Sans Mono");
        });
        // Wrapping is switched on before the variation runs; the other way round, "no word wrap"
        // would be undone.
        item->SetWordWrap(1);
        if (variations[k].second)
            variations[k].second(*item);
        const int placed = item->DrawText(&doc, 0, 0, item->GetValue(), 1.0);
        return Laid{placed, TextLinesOf(doc), doc.GetWrappedLinePitch()};
    };
    std::vector<Laid> alone;
    for (size_t k = 0; k < variations.size(); ++k) {
        Laid laid{};
        // The thread is joined at once, so `laid` is complete before it is read and no two layouts
        // run at the same time. A new thread for each variation gives every reference result a
        // start without earlier layouts.
        std::thread([&] { laid = layOut(k); }).join();
        alone.push_back(laid);
    }
    EXPECT_NE(alone[0].lines.find('\n'), std::string::npos) << "the text is broken into lines";
    EXPECT_LT(alone[0].placed, static_cast<int>(std::string(kText).size())) << "not all of it fits";
    EXPECT_GT(alone[0].pitch, 0.0f);
    // Guards the rounds below: a variation that gave the same result as the unchanged item could
    // not reveal a layout taken for the wrong item.
    for (size_t k = 1; k < variations.size(); ++k)
        EXPECT_FALSE(alone[k] == alone[0]) << variations[k].first << " changes nothing here";
    // Three times over: a text is kept the second time it is laid out, and
    // the third round takes every layout kept by the second.
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < variations.size(); ++k) {
            // These calls run on the test's own thread, one after the other, so each variation
            // meets the layouts left by all the others. Pitches are compared exactly, since a kept
            // layout has to match a new one to the bit.
            const Laid laid = layOut(k);
            EXPECT_EQ(laid.placed, alone[k].placed) << variations[k].first << ", round " << round;
            EXPECT_EQ(laid.lines, alone[k].lines) << variations[k].first << ", round " << round;
            EXPECT_EQ(laid.pitch, alone[k].pitch) << variations[k].first << ", round " << round;
        }
}

// One writer takes the lines of text after text, long ones and short ones,
// wrapped and not, each new and each again: it holds the lines of the last
// text only, the same as a writer that laid out nothing before it.
TEST(ItemText, AWriterHoldsTheLinesOfItsLastTextOnly) {
    // The order matters: long texts are followed by short ones, so lines left over from the longer
    // text would show, and several texts return after others have been laid out in between.
    const std::vector<std::pair<const char*, int>> texts = {
        {"first second third fourth fifth", 60},
        {"ab", 60},
        {"one two three", 60},
        {"a single line here", 400},
        {"one two", 60},
        {"first second third fourth fifth", 60},
        {"x", 400},
        {"one two", 60},
        {"a single line here", 400},
    };
    CDC reference;
    WrappedLinesDocument reused(&reference);
    for (int round = 0; round < 3; ++round)
        for (const auto& [text, width] : texts) {
            auto item = MakeTextItem(text, 0, 0, width, 200);
            item->SetWordWrap(1);
            const int placed = item->DrawText(&reused, 0, 0, item->GetValue(), 1.0);
            // The fresh writer gets the very same item, so a difference can come only from what
            // the reused writer still holds.
            WrappedLinesDocument fresh(&reference);
            EXPECT_EQ(item->DrawText(&fresh, 0, 0, item->GetValue(), 1.0), placed) << text;
            EXPECT_EQ(TextLinesOf(reused), TextLinesOf(fresh)) << text << ", round " << round;
            EXPECT_EQ(reused.GetWrappedLinePitch(), fresh.GetWrappedLinePitch()) << text;
        }
    // Comparing two writers would also pass if neither of them wrapped anything. Two '\n' or more
    // in the long text mean at least three lines, so leftovers were possible in the rounds above.
    auto wrapped = MakeTextItem(texts[0].first, 0, 0, texts[0].second, 200);
    wrapped->SetWordWrap(1);
    wrapped->DrawText(&reused, 0, 0, wrapped->GetValue(), 1.0);
    const std::string lines = TextLinesOf(reused);
    EXPECT_GE(std::count(lines.begin(), lines.end(), '\n'), 2) << "the long text is wrapped: " << lines;
}

// A face registered after a text was laid out for a writer takes the name:
// the same text in the same box is measured again, in the new face.
TEST(ItemText, AWriterTextIsMeasuredAgainInAFaceRegisteredSince) {
    CDC reference;
    WrappedLinesDocument doc(&reference);
    // The name must not be registered before the first layout below. It differs from the name in
    // the other late-face test because a registration stays in force after the test that made it.
    auto lateFace = [](ReportItemProps& p) { p.faceName = CString(u"ZelTest Writer Late Face"); };
    const char* text = "aaaa aaaa aaaa aaaa";
    auto item = MakeTextItem(text, 0, 0, 60, 40, "TEXT", lateFace);
    item->SetWordWrap(1);
    ASSERT_GT(item->DrawText(&doc, 0, 0, item->GetValue(), 1.0), 0);
    EXPECT_NE(TextLinesOf(doc), text) << "the fallback face breaks the text";

    platform::FixedMetricsFont narrow;
    narrow.name = u"ZelTest Writer Late Face";
    narrow.advance = 100; // a unit wide at size 10: one line holds the text
    platform::RegisterFixedMetricsFont(narrow);
    // The text has 19 characters, so at one unit each it needs 19 of the 58 units of content
    // width. A layout kept from the fallback face would still be broken and fail the next check.
    EXPECT_EQ(item->DrawText(&doc, 0, 0, item->GetValue(), 1.0), item->GetValue().GetLength());
    EXPECT_EQ(TextLinesOf(doc), text);
}

// Arabic is measured on the writer's own device, where it is shaped: in the
// item's font whatever font the writer holds, which it holds again after.
TEST(ItemText, ArabicIsMeasuredOnTheWriterInTheItemsFont) {
    const char* text = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A "
                       "\u0627\u0644\u062A\u0642\u0631\u064A\u0631 \u0627\u0644\u0633\u0646\u0648\u064A";
    // Runs the same text with a writer font of the given size selected, and returns the count and
    // the lines so that runs with different held fonts can be compared.
    auto layOut = [&](int heldSize) {
        CDC reference;
        WrappedLinesDocument doc(&reference);
        CFont held;
        LOGFONTW lf;
        FillLogFont(lf, -heldSize, CString("NanumGothic"), 0);
        held.CreateFontIndirect(&lf);
        doc.SelectObject(&held);
        auto item = MakeTextItem(text, 0, 0, 70, 60);
        item->SetWordWrap(1);
        const int placed = item->DrawText(&doc, 0, 0, item->GetValue(), 1.0);
        EXPECT_EQ(doc.GetCurrentFont(), &held);
        const std::string lines = TextLinesOf(doc);
        // `held` is declared after `doc` and so destroyed before it; it has to be deselected
        // first, or the writer would be left with a font that no longer exists.
        doc.SelectStockObject(DEFAULT_GUI_FONT);
        return std::make_pair(placed, lines);
    };
    const auto inSmall = layOut(4);
    EXPECT_GT(inSmall.first, 0);
    EXPECT_NE(inSmall.second.find('\n'), std::string::npos) << "the text is broken into lines";
    // A held font ten times as large must change nothing. The run after it, at size 4 again, shows
    // that the large one left nothing behind either.
    EXPECT_EQ(layOut(40), inSmall);
    EXPECT_EQ(layOut(4), inSmall);
}

TEST(ItemText, PageNumberPlaceholdersReachTheRecordingWhole) {
    CDC reference;
    TextLinesRecording recording(&reference);
    const char* text = "Page ^page^ of ^totalpage^ pages in all of this long report";
    // The content box is 68 by 13 units, room for one line at size 10, so an ordinary text of this
    // length is cut. The placeholders make the recording receive the full text, without breaks.
    auto item = MakeTextItem(text, 0, 0, 70, 14);
    item->SetWordWrap(1);
    ASSERT_GT(item->DrawText(&recording, 0, 0, item->GetValue(), 1.0), 0);
    EXPECT_EQ(TextLinesOf(recording), text);

    // Without placeholders the recording gets the wrapped part only.
    auto plain = MakeTextItem("Page one of two pages in all of this long report", 0, 0, 70, 14);
    plain->SetWordWrap(1);
    // The same recording is used again, so this also relies on the lines of the first item being
    // replaced and not added to.
    ASSERT_GT(plain->DrawText(&recording, 0, 0, plain->GetValue(), 1.0), 0);
    EXPECT_LT(recording.GetTextLines().GetLength(), plain->GetValue().GetLength());
}

TEST(ItemText, AContentBoxLowerThanTheFontDrawsNothing) {
    auto page = itemtest::MakePage(60, 30);
    auto item = MakeTextItem("Too low", 0, 0, 60, 10); // content height 9 < size 10
    // The item has no borders, so the border drawing inside the helper leaves no mark, and the
    // page has to stay white to the last pixel.
    EXPECT_EQ(DrawItemTextOnScreen(*item, *page, 0, 0), -1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(page->GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
    auto narrow = MakeTextItem("x", 0, 0, 2, 20); // content width 0
    EXPECT_EQ(DrawItemTextOnScreen(*narrow, *page, 0, 0), -1);
}

TEST(ItemText, HangulOnAPdfBaseFaceSwitchesTheItemToTheHangulFace) {
    CDC reference;
    TextTestOwner owner;
    owner.settings.defHangulFontName = CString(u"NanumGothic");
    {
        fake::Pdf1 pdf(&reference);
        auto item = MakeTextItem("가나다", 0, 0, 100, 20);
        item->SetOwner(&owner);
        item->SetFontName(CString("Arial"));
        ASSERT_GT(item->DrawText(&pdf, 0, 0, item->GetValue(), 1.0), 0);
        // DrawText changes the item itself: its face is no longer Arial after the call, so a later
        // draw of the same item starts from the Hangul face.
        EXPECT_EQ(item->GetFaceName().ToUtf8(), "NanumGothic");
        EXPECT_FALSE(pdf.log.StartingWith("TextOut").empty());
        // A Latin text keeps the face.
        auto latin = MakeTextItem("abc", 0, 0, 100, 20);
        latin->SetOwner(&owner);
        latin->SetFontName(CString("Arial"));
        latin->DrawText(&pdf, 0, 0, latin->GetValue(), 1.0);
        EXPECT_EQ(latin->GetFaceName().ToUtf8(), "Arial");
    }
    {
        // With this setting on, the same Hangul text on the same face leaves the item alone. The
        // owner's Hangul font is still set, so the setting alone decides.
        owner.settings.pdfMultiLanguage = 1;
        fake::Pdf1 pdf(&reference);
        auto item = MakeTextItem("가나다", 0, 0, 100, 20);
        item->SetOwner(&owner);
        item->SetFontName(CString("Arial"));
        item->DrawText(&pdf, 0, 0, item->GetValue(), 1.0);
        EXPECT_EQ(item->GetFaceName().ToUtf8(), "Arial");
    }
}

TEST(ItemText, PdfDrawsEveryLineWithTheItemsFont) {
    CDC reference;
    fake::Pdf1 pdf(&reference);
    auto item = MakeTextItem("one\ntwo", 10, 10, 110, 50);
    item->SetVAlign(0);
    // The line break counts as a placed character: 3 + 1 + 3 = 7.
    ASSERT_EQ(item->DrawText(&pdf, 10, 10, item->GetValue(), 1.0), 7);
    // The PDF device gets the characters one by one; gather them by baseline.
    std::map<int, std::string> lines;
    // Characters are appended in the order of the calls, so each line has to arrive from left to
    // right. The map sorts by baseline, which puts the upper line first, as y grows downwards.
    for (const std::string& call : pdf.log.StartingWith("TextOut ")) {
        int x = 0, y = 0;
        char ch = 0;
        ASSERT_EQ(std::sscanf(call.c_str(), "TextOut %d,%d \"%c\"", &x, &y, &ch), 3) << call;
        // The item starts at 10 and its missing left border counts as one unit, so no character
        // may start before 11.
        EXPECT_GE(x, 11) << "inside the left border";
        EXPECT_NE(call.find("face=NanumGothic"), std::string::npos) << call;
        lines[y] += ch;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.begin()->second, "one");
    EXPECT_EQ(lines.rbegin()->second, "two");
    EXPECT_GT(lines.begin()->first, 11) << "baselines below the content top";
}

TEST(ItemText, KeepRestSplitsAtTheFirstLineThatDoesNotFit) {
    CDC reference;
    TextLinesSheet sheet(&reference);
    // The content height is 26 - 1 = 25, enough for two lines at size 10 but not for three. The
    // item then keeps the third line alone, without the break before it.
    auto item = MakeTextItem("line one\nline two\nline three", 0, 0, 100, 26);
    item->SetVAlign(0);
    item->DrawTextKeepRest(&sheet, 0, 0, 1.0, 0);
    EXPECT_EQ(item->GetValue().ToUtf8(), "line three");

    // This call draws what the first one left over. It all fits, so the value ends up empty and
    // the sheet holds just that line.
    item->DrawTextKeepRest(&sheet, 0, 0, 1.0, 1);
    EXPECT_EQ(item->GetValue().ToUtf8(), "");
    EXPECT_EQ(TextLinesOf(sheet), "line three");

    // Nothing placed keeps the whole value; no width empties it.
    auto low = MakeTextItem("kept whole", 0, 0, 100, 5);
    // The content height is 5 - 1 = 4, below the font size, so no line is placed and the text
    // waits for a higher box.
    low->DrawTextKeepRest(&sheet, 0, 0, 1.0, 0);
    EXPECT_EQ(low->GetValue().ToUtf8(), "kept whole");
    // The width 2 less one unit on each side leaves 0. No later box of this width could take the
    // text, so it is dropped; keeping it would leave a caller that repeats until the value is
    // empty without an end.
    auto narrow = MakeTextItem("lost", 0, 0, 2, 30);
    narrow->DrawTextKeepRest(&sheet, 0, 0, 1.0, 0);
    EXPECT_EQ(narrow->GetValue().ToUtf8(), "");
}

// Items one after the other share the font their face, style and size
// make; a face registered for the name meanwhile is measured in from then on.
TEST(ItemText, AFaceRegisteredBetweenTwoLayoutsIsTheOneTheSecondMeasuresIn) {
    CDC reference;
    auto lateFace = [](ReportItemProps& p) {
        p.autoSize = 1;
        p.faceName = CString(u"ZelTest Item Late Face");
    };
    const char* text = "aaaa aaaa aaaa aaaa";
    // The name falls back to an installed face: the text wraps in the box.
    const int before = MakeTextItem(text, 0, 0, 60, 14, "TEXT", lateFace)->CalcGrowHeight(&reference);
    EXPECT_GT(before, 0);
    EXPECT_EQ(MakeTextItem(text, 0, 0, 60, 14, "TEXT", lateFace)->CalcGrowHeight(&reference), before);
    EXPECT_EQ(MakeTextItem(text, 0, 0, 60, 14)->CalcGrowHeight(&reference),
              MakeTextItem(text, 0, 0, 60, 14)->CalcGrowHeight(&reference));

    platform::FixedMetricsFont narrow;
    narrow.name = u"ZelTest Item Late Face";
    narrow.advance = 100; // a unit wide at size 10: one line holds the text
    platform::RegisterFixedMetricsFont(narrow);
    // Once registered, the face needs 19 of the 58 units of width, so a single line is enough and
    // the item has nothing to grow by. A result above 0 would mean that the earlier font was still
    // in use.
    EXPECT_EQ(MakeTextItem(text, 0, 0, 60, 14, "TEXT", lateFace)->CalcGrowHeight(&reference), 0);
}

TEST(ItemText, GrowHeightIsZeroWhenTheTextFitsAndTheMissingHeightOtherwise) {
    CDC reference;
    auto fits = MakeTextItem("short", 0, 0, 100, 30);
    EXPECT_EQ(fits->CalcGrowHeight(&reference), 0);
    EXPECT_EQ(fits->GetGrowHeight(), 0);

    auto autoSize = [](ReportItemProps& p) { p.autoSize = 1; };
    auto grows = MakeTextItem("one\ntwo\nthree\nfour", 0, 0, 100, 14, "TEXT", autoSize);
    const int grow = grows->CalcGrowHeight(&reference);
    // Four lines at size 10 need about 40 units, while the content height is 14 - 1 = 13, so more
    // than 20 are missing.
    EXPECT_GT(grow, 20);
    EXPECT_EQ(grows->GetGrowHeight(), grow);
    // Adding the reported height to the box has to be enough: a second calculation on the grown
    // item finds nothing missing.
    auto grown = MakeTextItem("one\ntwo\nthree\nfour", 0, 0, 100, 14 + grow, "TEXT", autoSize);
    EXPECT_EQ(grown->CalcGrowHeight(&reference), 0);

    auto narrow = MakeTextItem("x", 0, 0, 2, 14);
    // No content width is reported as -1, apart from the 0 of a text that fits, so callers have to
    // tell the two apart before they add the result to a height.
    EXPECT_EQ(narrow->CalcGrowHeight(&reference), -1);
}

TEST(ItemWriterState, LoadsTheItemsEntryStateIntoTheWriter) {
    CDC reference;
    TextStateDocument doc(&reference);
    auto item = MakeTextItem("x", 0, 0, 10, 10);
    item->SetForeColor(RGB(1, 2, 3));
    item->SetHAlign(2);
    item->SetUnderlineColor(7);
    item->SetHighlightColor(99);
    LoadWriterItemState(&doc, *item);
    // Order is part of the expectation. RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121. The
    // highlight is -1 although the item holds 99, because its background is still transparent.
    const std::vector<std::string> expected = {
        "SetFontColor 197121", "SetFont NanumGothic 0 10", "SetHAlign 2",
        "SetVAlign 1",         "SetTransparent 1",         "SetBorder map",
        "SetLineSpace 0",      "SetTextWidth 100",         "SetWordWrap 0",
        "SetUnderline 0",      "SetUnderlineColor 7",      "SetStrikeOut 0",
        "SetStrikeColor 0",    "SetHighlightColor -1",     "SetSuperscript 0",
        "SetSubscript 0",      "SetTextDirection 0"};
    EXPECT_EQ(doc.calls, expected);

    doc.calls.clear();
    item->SetTransparent(0);
    item->SetBackColor(RGB(9, 9, 9));
    item->SetBackTransparent(0);
    LoadWriterItemState(&doc, *item);
    // The colour call takes the place of SetTransparent at index 4 and adds no entry, so the
    // highlight stays at index 13 and now carries the item's 99. RGB(9, 9, 9) is 9 * 65793 =
    // 592137.
    EXPECT_EQ(doc.calls[4], "SetBackColor 592137");
    EXPECT_EQ(doc.calls[13], "SetHighlightColor 99");
}

TEST(ItemWriterState, WriterTextLayoutLeavesTheLinesAndTheFontAsItWas) {
    CDC reference;
    TextLinesSheet sheet(&reference);
    CFont before;
    LOGFONTW lf;
    // The held font is three times the item's size, so a layout that left the item's font
    // selected, or measured in the held one, could not go unnoticed.
    FillLogFont(lf, -30, CString("NanumGothic"), 0);
    before.CreateFontIndirect(&lf);
    sheet.SelectObject(&before);
    auto item = MakeTextItem("one two", 10, 10, 200, 40);
    EXPECT_EQ(LayoutWriterText(&sheet, *item, 100, 100, 1.0), 7);
    EXPECT_EQ(TextLinesOf(sheet), "one two");
    EXPECT_EQ(sheet.GetCurrentFont(), &before);
    // `before` is destroyed ahead of `sheet`, so the sheet has to let go of it here.
    sheet.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(ItemWriterState, RecordsCarryReportUnits) {
    auto item = MakeTextItem("x", 10, 20, 60, 45);
    item->SetTopMargin(3);
    item->SetPageBandMarker(1);
    ZelItemRecord record;
    FillItemRecord(record, *item, 100, 200);
    // The offset is added to the item's corner, 100 + 10 and 200 + 20, while the size comes from
    // the corners alone: 60 - 10 = 50 and 45 - 20 = 25.
    EXPECT_DOUBLE_EQ(record.x, 110);
    EXPECT_DOUBLE_EQ(record.y, 220);
    EXPECT_DOUBLE_EQ(record.width, 50);
    EXPECT_DOUBLE_EQ(record.height, 25);
    EXPECT_EQ(record.id.ToUtf8(), "t1");
    EXPECT_EQ(record.topMargin, 3);
    EXPECT_EQ(record.bandPlacement, 1);
    EXPECT_EQ(record.fontName.ToUtf8(), "NanumGothic");
    // The record holds the address of the item's own link arguments, not a copy, so it may be read
    // only as long as the item lives.
    EXPECT_EQ(record.linkArgs, &item->GetLinkArgs());
}

namespace {

// The box around every pixel that is not white; empty when there is none.
CRect TextInkBox(RasterDC& page) {
    // The sides start inside out, so the first coloured pixel sets all four of them.
    CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    const CSize size = page.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (page.GetPixel(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                // Right and bottom lie one past the last coloured pixel, which makes Width and
                // Height pixel counts: a single pixel at 5,7 gives the box 5,7,6,8.
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}

} // namespace

TEST(ItemText, AScaledOutputIsTheSameLayoutMagnified) {
    auto item = MakeTextItem("Scaled text", 10, 10, 110, 30);
    item->SetVAlign(0);
    item->SetTextWidth(80);
    auto once = itemtest::MakePage(300, 100);
    auto twice = itemtest::MakePage(300, 100);
    ASSERT_GT(DrawItemTextOnScreen(*item, *once, 0, 0, 1.0), 0);
    // The item is not changed between the two calls. At scale 2 its box runs from 20,20 to 220,60,
    // which still fits on the page.
    ASSERT_GT(DrawItemTextOnScreen(*item, *twice, 0, 0, 2.0), 0);
    const CRect a = TextInkBox(*once);
    const CRect b = TextInkBox(*twice);
    // Keeps the comparisons below meaningful: with next to no ink, the tolerances of 3 and 4
    // pixels would accept almost anything.
    ASSERT_GT(a.Width(), 20);
    // Within a few pixels of twice the size and position: the narrowed
    // characters are not widened a second time by the scale.
    EXPECT_NEAR(b.left, 2 * a.left, 3);
    EXPECT_NEAR(b.top, 2 * a.top, 3);
    EXPECT_NEAR(b.Width(), 2 * a.Width(), 4);
    EXPECT_NEAR(b.Height(), 2 * a.Height(), 4);
}

TEST(ItemText, StyledRunsDrawWithTheirOwnFontAndColour) {
    auto page = itemtest::MakePage(200, 40);
    auto item = MakeTextItem("plain bold red plain", 10, 5, 190, 35);
    CRichTextStyleInfo* style = item->CreateRichTextStyleFromItem();
    // Counted from zero, characters 6 to 13 are "bold red", both ends included; the words on
    // either side keep the item's own font and colour.
    TextStyleInfo run(6, 13);
    run.fontstyle = 1;
    run.fontsize = 14;
    run.fontcolor = RGB(220, 0, 0);
    style->AddStyle(run);
    ASSERT_GT(DrawItemTextOnScreen(*item, *page, 0, 0), 0);
    itemtest::ExpectPicture(*page, "text-screen-styled.png");
}

TEST(ItemText, PdfPagesShowTheTextAndHangulInItsOwnFace) {
    ZEL_REQUIRE_PROGRAM("pdftotext");
    platform::EnsureGuiApplication();
    zeltest::ScratchFolder folder;
    const std::string path = folder.File("items.pdf");
    CDC reference;
    TextTestOwner owner;
    auto latin = MakeTextItem("Hello report", 20, 20, 300, 40);
    auto hangul = MakeTextItem("안녕하세요 보고서", 20, 50, 300, 70);
    for (auto* item : {latin.get(), hangul.get()}) {
        item->SetOwner(&owner);
        item->SetFontName(CString("Arial"));
    }
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(path), 400, 200);
        writer.NewPage();
        {
            // The device context ends with this inner block, before the writer saves; the writer
            // in turn outlives every context it creates.
            std::unique_ptr<HaruPdfCDC> dc = writer.CreateDC();
            for (auto* item : {latin.get(), hangul.get()})
                EXPECT_GT(item->DrawText(dc.get(), item->GetLeft(), item->GetTop(), item->GetValue(), 1.0),
                          0);
        }
        ASSERT_TRUE(writer.Save());
    }
    // The owner names no Hangul face in this test, and the item still leaves Arial for a Hangul
    // one. The Latin item was drawn on the same page and keeps its face.
    EXPECT_EQ(hangul->GetFaceName().ToUtf8(), "굴림체");
    EXPECT_EQ(latin->GetFaceName().ToUtf8(), "Arial");
    const zeltest::ProcessResult text = zeltest::RunShell("pdftotext -layout '" + path + "' -");
    ASSERT_EQ(text.status, 0) << text.errors;
    // The base faces are not embedded: a viewer shows them in a substitute
    // whose advances differ, so the extracted words may be torn apart.
    std::string joined;
    // Only spaces are removed, so the Latin words are found even when they were torn apart. The
    // Hangul text is looked up in the untouched output, where its single space has to be in the
    // right place.
    for (char c : text.output)
        if (c != ' ')
            joined += c;
    EXPECT_NE(joined.find("Helloreport"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("안녕하세요 보고서"), std::string::npos) << text.output;
}
