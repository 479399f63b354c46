// The document root's resource registry, its pages, and merging documents.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"
#include "platform/Notifier.h"

using namespace zeldoctest;

namespace {

class ZelDocTest : public ::testing::Test {
protected:
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
};

std::vector<CString> Keys(const auto& map) {
    std::vector<CString> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// A one-page document with three fonts ("0" to "2") and a text item using
// the last; colours "0" black, "1" white, "2" blue.
std::unique_ptr<ZelDoc> SmallDocument(const CString& text) {
    auto doc = std::make_unique<ZelDoc>();
    doc->AddFont(u"Arial", 0, 9);
    auto item = MakeText(*doc, u"T", 0, 0, text);
    item->fontid = doc->AddFont(u"Arial", 1, 9);
    doc->AddPage()->AddTextItem(std::move(item));
    doc->SetRefValue(u"[A]name", text);
    return doc;
}

} // namespace

TEST_F(ZelDocTest, EqualResourcesShareOneId) {
    ZelDoc doc;
    EXPECT_EQ(doc.GetVersion(), u"1.0");
    EXPECT_EQ(doc.GetPageCount(), 0);
    EXPECT_TRUE(doc.GetIncludeImages());
    EXPECT_EQ(doc.GetFontRevision(), 1);

    EXPECT_EQ(doc.AddFont(u"Arial", 1, 10), u"0");
    EXPECT_EQ(doc.AddFont(u"Arial", 1, 10), u"0");
    EXPECT_EQ(doc.AddFont(u"Arial", 1, 12), u"1");
    EXPECT_EQ(doc.AddFont(u"arial", 1, 10), u"2"); // faces compare exactly
    EXPECT_EQ(doc.AddColor(0), u"0");
    EXPECT_EQ(doc.AddColor(0x0000FF), u"1");
    EXPECT_EQ(doc.AddColor(0xFFFFFF), u"2");
    EXPECT_EQ(doc.AddColor(0), u"0");
    EXPECT_EQ(doc.AddLine(0, 1, u"1"), u"0");
    EXPECT_EQ(doc.AddLine(0, 1, u"2"), u"1");
    EXPECT_EQ(doc.AddLine(0, 1, u"1"), u"0");
    EXPECT_EQ(doc.AddBorder(u"0", u"0", u"", u"", u"", u""), u"0");
    EXPECT_EQ(doc.AddBorder(u"0", u"0", u"", u"", u"", u""), u"0");
    EXPECT_EQ(doc.AddBorder(u"0", u"0", u"", u"", u"1", u""), u"1");
    EXPECT_EQ(doc.GetFonts().GetCount(), 3);
    EXPECT_EQ(doc.GetColors().GetCount(), 3);
    // Pictures are never compared: a second picture under a held id is
    // dropped, the first one stays.
    EXPECT_EQ(doc.AddPicture(u"p", u"", SmallPicture(), 1, 1, false, false), u"p");
    const CxImage* first = doc.FindImage(u"p")->GetPicture();
    EXPECT_EQ(doc.AddPicture(u"p", u"", SmallPicture(), 9, 9, true, true), u"p");
    EXPECT_EQ(doc.FindImage(u"p")->GetPicture(), first);
    EXPECT_EQ(doc.FindImage(u"p")->GetWidth(), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocTest, NewIdsOfARootReadFromAFileSkipIdsItHolds) {
    ZrfLoadResult loaded =
        ZelDoc::LoadZrfText(u"<Doc><Fontobj id=\"1\" name=\"A\"/><Fontobj id=\"2\" name=\"B\"/></Doc>");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.root->AddFont(u"C", 0, 0), u"3");
    EXPECT_EQ(loaded.root->FindFont(u"1")->GetName(), u"A");
    EXPECT_EQ(loaded.root->FindFont(u"2")->GetName(), u"B");
}

TEST_F(ZelDocTest, MissingResourcesAndPagesAreReportedAndGiveNull) {
    std::unique_ptr<ZelDoc> doc = SmallDocument(u"x");
    EXPECT_EQ(doc->FindFont(u"9"), nullptr);
    EXPECT_EQ(doc->FindLine(u"9"), nullptr);
    EXPECT_EQ(doc->FindColor(u"9"), nullptr);
    EXPECT_EQ(doc->FindBorder(u"9"), nullptr);
    EXPECT_EQ(doc->FindImage(u"9"), nullptr);
    EXPECT_EQ(doc->GetPage(0), nullptr);
    EXPECT_EQ(doc->GetPage(2), nullptr);
    doc->EnsurePageSlots(3);
    EXPECT_EQ(doc->GetPage(3), nullptr); // an empty slot
    EXPECT_NE(doc->GetPage(1), nullptr);
    // Asked again, a failure is not listed twice.
    EXPECT_EQ(doc->FindFont(u"9"), nullptr);
    EXPECT_EQ(doc->GetPage(2), nullptr);
    // An empty reference after merges names nothing: no failure.
    EXPECT_EQ(doc->FindFont(u"1_"), nullptr);
    EXPECT_EQ(doc->TakeLookupFailures(),
              (std::vector<CString>{u"Error:FONT NOT FOUND!", u"Error:LINE NOT FOUND!",
                                    u"Error:COLOR NOT FOUND!", u"Error:BORDER NOT FOUND!",
                                    u"Error:IMAGE NOT FOUND!", u"ERROR:PAGE[0] NOT FOUND!",
                                    u"ERROR:PAGE[2] NOT FOUND!", u"ERROR:PAGE[3] NOT FOUND!"}));
    EXPECT_TRUE(doc->TakeLookupFailures().empty()) << "taken once";
    // Nothing is shown while the document is asked: its caller tells.
    EXPECT_TRUE(messages.Texts().empty());

    // A line style whose colour is missing still gives a line, in black.
    CString line = doc->AddLine(2, 3, u"missing");
    std::unique_ptr<CLineProperty> property = doc->MakeLineProperty(line);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetType(), 2);
    EXPECT_EQ(property->GetColor(), 0u);
    EXPECT_EQ(doc->TakeLookupFailures(), std::vector<CString>{u"Error:COLOR NOT FOUND!"});

    // Style runs whose font is missing are read with the run defaults.
    ZrfLoadResult runs = ZelDoc::LoadZrfText(
        u"<Doc><Colorobj id=\"0\" color=\"102030\"/><Page><Item classname=\"ZelTextItem\" forecolorid=\"0\">"
        u"<Text fontid=\"5\" border=\"\"><ItemValue>abc</ItemValue><TextStyle><Style startindex=\"0\" "
        u"endindex=\"1\" fontsize=\"14\"/></TextStyle></Text></Item></Page></Doc>");
    ASSERT_TRUE(runs);
    const auto& text = dynamic_cast<const ZelTextItem&>(*runs.root->GetPage(1)->GetItem(0));
    ASSERT_NE(text.runs, nullptr);
    EXPECT_EQ(text.runs->GetDefaults().fontname, u"");
    EXPECT_EQ(text.runs->GetDefaults().fontcolor, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(text.runs->GetStyle(0).fontsize, 14);
    EXPECT_EQ(runs.root->TakeLookupFailures(), std::vector<CString>{u"Error:FONT NOT FOUND!"});
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocTest, AppendingPrefixesEveryIdAndReference) {
    std::unique_ptr<ZelDoc> doc = SmallDocument(u"first");
    std::unique_ptr<ZelDoc> other = SmallDocument(u"second");
    other->SetRefValue(u"[A]only", u"there");
    doc->AppendDocument(*other);

    EXPECT_EQ(Keys(doc->GetFonts()), (std::vector<CString>{u"0", u"1", u"2", u"1_0", u"1_1", u"1_2"}));
    EXPECT_EQ(doc->FindFont(u"1_1")->GetId(), u"1_1");
    EXPECT_EQ(doc->GetPageCount(), 2);
    const ZelPage& moved = *doc->GetPage(2);
    EXPECT_EQ(moved.GetDoc(), doc.get());
    const auto& text = dynamic_cast<const ZelTextItem&>(*moved.GetItem(0));
    EXPECT_EQ(text.doc, doc.get());
    EXPECT_EQ(text.fontid, u"1_2");
    EXPECT_EQ(text.forecolorid, u"1_0");
    EXPECT_EQ(moved.fontIds, std::vector<CString>{u"1_2"});
    // The border's empty sides are prefixed like any other id.
    const ZelBorderObject* border = doc->FindBorder(text.border);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetSide(ZelBorderObject::Top), u"1_0");
    EXPECT_EQ(border->GetSide(ZelBorderObject::Bottom), u"1_");
    EXPECT_EQ(doc->FindLine(u"1_0")->GetColorId(), u"1_2");
    // Drawing the border finds a line for the drawn side and none, quietly,
    // for the empty ones.
    const ZelBorderLines* lines = doc->GetBorderLines(text.border);
    ASSERT_NE(lines, nullptr);
    EXPECT_NE(lines->at(CString(u"T")), nullptr);
    EXPECT_EQ(lines->at(CString(u"B")), nullptr);
    EXPECT_EQ(doc->FindLine(u"2_1_"), nullptr);
    EXPECT_EQ(doc->GetRefValue(u"[A]name"), u"second");
    EXPECT_EQ(doc->GetRefValue(u"[A]only"), u"there");
    EXPECT_EQ(other->GetFonts().GetCount(), 0);
    EXPECT_EQ(other->GetPages().GetCount(), 0);
    EXPECT_TRUE(messages.Texts().empty());

    // Saved and read back, the merged document keeps both sets side by side.
    ZrfLoadResult back = ZelDoc::LoadZrfText(CString::FromUtf8(doc->SaveZrfXml()));
    ASSERT_TRUE(back) << back.detail.ToUtf8();
    EXPECT_EQ(Keys(back.root->GetFonts()), Keys(doc->GetFonts()));
}

TEST_F(ZelDocTest, MergingNeverReplacesAResourceItHolds) {
    // A root read from a file that was itself made by merging already holds
    // "1_0" and "1_1"; its merge counter starts again at 0.
    std::unique_ptr<ZelDoc> earlier = SmallDocument(u"a");
    std::unique_ptr<ZelDoc> merged = SmallDocument(u"b");
    earlier->AppendDocument(*merged);
    ZrfLoadResult loaded = ZelDoc::LoadZrfText(CString::FromUtf8(earlier->SaveZrfXml()));
    ASSERT_TRUE(loaded);
    ZelDoc& doc = *loaded.root;
    const ZelFontObject* held = doc.FindFont(u"1_1");
    ASSERT_NE(held, nullptr);

    const CString heldFace = held->GetName();
    std::unique_ptr<ZelDoc> third = SmallDocument(u"c");
    doc.AppendDocument(*third);
    EXPECT_EQ(doc.FindFont(u"1_1"), held);
    EXPECT_EQ(doc.FindFont(u"1_1")->GetName(), heldFace);
    EXPECT_EQ(Keys(doc.GetFonts()),
              (std::vector<CString>{u"0", u"1", u"2", u"1_0", u"1_1", u"1_2", u"2_0", u"2_1", u"2_2"}));
    const auto& text = dynamic_cast<const ZelTextItem&>(*doc.GetPage(3)->GetItem(0));
    EXPECT_EQ(text.fontid, u"2_2");
    EXPECT_EQ(text.text, u"c");
    EXPECT_EQ(doc.GetMergeCount(), 2);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocTest, AStreamedPageGoesIntoItsEmptySlot) {
    ZelDoc doc;
    doc.EnsurePageSlots(2);
    std::unique_ptr<ZelDoc> second = SmallDocument(u"page two");
    ASSERT_TRUE(doc.InsertPageDocument(2, *second));
    EXPECT_EQ(dynamic_cast<const ZelTextItem&>(*doc.GetPage(2)->GetItem(0)).fontid, u"1_2");
    // The slot is taken now; a second page for it is refused and keeps its ids.
    std::unique_ptr<ZelDoc> again = SmallDocument(u"again");
    EXPECT_FALSE(doc.InsertPageDocument(2, *again));
    EXPECT_EQ(Keys(again->GetFonts()), (std::vector<CString>{u"0", u"1", u"2"}));
    EXPECT_EQ(doc.TakeLookupFailures(), std::vector<CString>{u"ERROR:PAGE[2] NOT FOUND!"});
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocTest, PagesListTheResourcesTheirItemsUse) {
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    CString blue = doc.AddColor(RGB(0, 0, 255));
    CString red = doc.AddColor(RGB(255, 0, 0));
    CString blueLine = doc.AddLine(0, 1, blue);
    CString redLine = doc.AddLine(1, 1, red);
    CString border = doc.AddBorder(blueLine, u"", u"", redLine, u"", u"");
    auto rect = std::make_unique<ZelRectangleItem>();
    rect->lineid = doc.AddLine(0, 1, blue);
    page->AddShapeItem(std::move(rect)); // no fill: only the line and its colour
    EXPECT_EQ(page->lineIds, std::vector<CString>{u"0"});
    EXPECT_EQ(page->colorIds, std::vector<CString>{u"0"});
    auto text = MakeText(doc, u"T", 0, 0, u"t");
    text->border = border;
    page->AddTextItem(std::move(text));
    EXPECT_EQ(page->lineIds, (std::vector<CString>{u"0", u"1"}));
    EXPECT_TRUE(page->HasColorId(red));
    EXPECT_TRUE(page->HasBorderId(border));

    // Side tables are built for borders added after the first call too.
    const ZelBorderLines* lines = doc.GetBorderLines(border);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->at(u"R")->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(lines->at(CString(u"B")), nullptr);
    CString later = doc.AddBorder(u"", u"1", u"", u"", u"", u"");
    ASSERT_NE(doc.GetBorderLines(later), nullptr);
    EXPECT_EQ(doc.GetBorderLines(later)->at(u"B")->GetType(), 1);
    EXPECT_EQ(doc.GetBorderLines(u"nope"), nullptr);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelDocTest, TextSearchGoesInReadingOrder) {
    ZelDoc doc;
    ZelPage* page = doc.AddPage();
    page->AddTextItem(MakeText(doc, u"a", 100, 50, u"abc"));
    page->AddTextItem(MakeText(doc, u"b", 20, 50, u"xABCx"));
    page->AddTextItem(MakeText(doc, u"c", 0, 10, u"other"));
    std::vector<CString> order;
    for (const ZelTextItem* item : page->GetTextItems())
        order.push_back(item->id);
    EXPECT_EQ(order, (std::vector<CString>{u"c", u"b", u"a"}));
    EXPECT_EQ(page->FindText(u"abc", 1)->id, u"b");
    EXPECT_EQ(page->FindText(u"abc", 1)->id, u"a");
    EXPECT_EQ(page->FindText(u"abc", 1), nullptr);
    EXPECT_EQ(page->FindText(u"abc", 1)->id, u"b");
    EXPECT_EQ(page->FindText(u"ABC", 0), nullptr);  // backwards from b: nothing before
    EXPECT_EQ(page->FindText(u"abc", 0)->id, u"a"); // from the end again
}
