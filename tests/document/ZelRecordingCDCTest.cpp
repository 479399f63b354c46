// The recording device context: what items hand it becomes page items and
// shared resources of the document root.

#include <gtest/gtest.h>

#include "document/DocumentTestSupport.h"
#include "document/ZelRecordingCDC.h"
#include "platform/Notifier.h"

using namespace zeldoctest;

namespace {

class ZelRecordingCDCTest : public ::testing::Test {
protected:
    ZelRecordingCDCTest() { root.AddPage(); }

    ZelPage& Page() { return *root.GetCurrentPage(); }
    template <class T> const T& ItemAt(int index) { return dynamic_cast<const T&>(*Page().GetItem(index)); }

    static ZelItemRecord TextRecord(const char* id, const char* text) {
        ZelItemRecord record;
        record.id = CString(id);
        record.x = 10.75;
        record.y = 20.25;
        record.width = 100;
        record.height = 18;
        record.fgColor = RGB(0, 0, 128);
        record.bgColor = RGB(255, 255, 255);
        record.textLines = CString(text);
        record.fontName = CString("Arial");
        record.fontStyle = 1;
        record.fontSize = 9;
        record.textDirectionText = CString("H");
        return record;
    }

    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped{&messages};
    ZelDoc root;
    ZelRecordingCDC dc{&root, nullptr};
};

TEST_F(ZelRecordingCDCTest, EqualResourcesAreSharedAndListedOncePerPage) {
    BorderLineMap border;
    border.Set(CString("T"), BorderLine{0, 2, RGB(255, 0, 0)});
    CMapStringToString args;
    args[CString("region")] = CString("north");
    ZelItemRecord first = TextRecord("A", "one");
    first.borders = &border;
    first.linkArgs = &args;
    first.linked = 1;
    first.valueKind = CString("Number");
    first.format = CString("#,##0");
    first.metaText = CString("1234.5");
    first.columnType = CString("NUMBER");
    ZelItemRecord second = TextRecord("B", "two");
    second.borders = &border;
    dc.AddText(first);
    dc.AddText(second);
    args[CString("region")] = CString("south"); // the item keeps its own copy

    ASSERT_EQ(Page().items.GetCount(), 2);
    const auto& a = ItemAt<ZelTextItem>(0);
    const auto& b = ItemAt<ZelTextItem>(1);
    EXPECT_EQ(root.GetFonts().GetCount(), 1);
    EXPECT_EQ(root.GetBorders().GetCount(), 1);
    EXPECT_EQ(root.GetLines().GetCount(), 1);
    // Border colour, then foreground and background.
    EXPECT_EQ(root.GetColors().GetCount(), 3);
    EXPECT_EQ(a.fontid, b.fontid);
    EXPECT_EQ(a.border, b.border);
    EXPECT_EQ(a.forecolorid, b.forecolorid);
    EXPECT_EQ(a.backcolorid, b.backcolorid);
    EXPECT_EQ(Page().fontIds, std::vector<CString>{a.fontid});
    EXPECT_EQ(Page().borderIds, std::vector<CString>{a.border});
    EXPECT_EQ(Page().colorIds.size(), 3u);
    EXPECT_EQ(root.FindColor(a.forecolorid)->GetColor(), RGB(0, 0, 128));
    EXPECT_EQ(root.FindFont(a.fontid)->GetStyle(), 1);

    // Box truncated to page units, the link, the four cell texts.
    EXPECT_EQ((std::vector<int>{a.x, a.y, a.width, a.height}), (std::vector<int>{10, 20, 100, 18}));
    EXPECT_TRUE(a.linked);
    EXPECT_EQ(a.linkargs.at(CString("region")), CString("north"));
    EXPECT_EQ((std::vector<CString>{a.cellType, a.cellFormat, a.rawValue, a.dataKind}),
              (std::vector<CString>{u"Number", u"#,##0", u"1234.5", u"NUMBER"}));
    EXPECT_EQ(a.text, CString("one"));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelRecordingCDCTest, BorderKeysNameOnlyTheSidesTheMapHolds) {
    struct Case {
        std::vector<const char16_t*> sides;
        std::array<bool, 6> set; // top, bottom, left, right, diagonal down, diagonal up
    };
    const Case cases[] = {
        {{u"T", u"DU"}, {true, false, false, false, false, true}},
        {{u"B", u"L", u"R", u"DD"}, {false, true, true, true, true, false}},
        {{}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        BorderLineMap border;
        for (const char16_t* side : c.sides)
            border.Set(CString(side), BorderLine{1, 3, RGB(0, 128, 0)});
        const CString key = dc.MakeBorderKey(&border);
        const ZelBorderObject* object = root.FindBorder(key);
        ASSERT_NE(object, nullptr);
        for (int side = 0; side < 6; ++side) {
            const CString& line = object->GetSides()[static_cast<size_t>(side)];
            EXPECT_EQ(!line.IsEmpty(), c.set[static_cast<size_t>(side)]) << c.sides.size() << " " << side;
            if (!line.IsEmpty()) {
                EXPECT_EQ(root.FindLine(line)->GetThickness(), 3);
            }
        }
    }
    // No map at all is the border of six empty sides, found again.
    const BorderLineMap empty;
    EXPECT_EQ(dc.MakeBorderKey(nullptr), dc.MakeBorderKey(&empty));
}

TEST_F(ZelRecordingCDCTest, EachKindKeepsItsOwnFields) {
    ZelItemRecord vertical = TextRecord("V", "v");
    vertical.textDirectionText = CString("V");
    vertical.checkState = 1; // no check box: the state is not kept
    dc.AddText(TextRecord("H", "h"));
    dc.AddText(vertical);
    EXPECT_EQ(ItemAt<ZelTextItem>(0).textdirection, 1);
    EXPECT_EQ(ItemAt<ZelTextItem>(1).textdirection, 0);
    EXPECT_EQ(ItemAt<ZelTextItem>(1).checkflag, 0);

    ZelItemRecord shape = TextRecord("S", "");
    shape.lineType = 2;
    shape.thickness = 4;
    shape.transparent = 0;
    shape.edgeType = 1;
    shape.edgeWidth = 6;
    shape.direction = 1;
    shape.arrowEnd = 2;
    dc.AddRect(shape);
    dc.AddLine(shape);
    dc.AddEllipse(shape);
    const auto& rect = ItemAt<ZelRectangleItem>(2);
    EXPECT_EQ(rect.backcolorid, root.AddColor(RGB(255, 255, 255)));
    EXPECT_TRUE(rect.forecolorid.IsEmpty());
    EXPECT_EQ(root.FindLine(rect.lineid)->GetType(), 2);
    EXPECT_EQ(root.FindLine(rect.lineid)->GetColorId(), root.AddColor(RGB(0, 0, 128)));
    EXPECT_EQ(rect.edgewidth, 6);
    const auto& line = ItemAt<ZelLineItem>(3);
    EXPECT_TRUE(line.transparent);
    EXPECT_TRUE(line.backcolorid.IsEmpty());
    EXPECT_EQ(line.lineid, rect.lineid);
    EXPECT_EQ(line.arrowendtype, 2);
    EXPECT_EQ(ItemAt<ZelCircleItem>(4).backcolorid, rect.backcolorid);

    ZelBarcodeRecord code;
    code.type = 12;
    code.value = CString("012345678905");
    code.textColor = RGB(1, 2, 3);
    code.gs1 = 1;
    dc.AddBarcode(TextRecord("C", ""), code);
    const auto& barcode = ItemAt<ZelBarcodeItem>(5);
    EXPECT_EQ(barcode.value, code.value);
    EXPECT_TRUE(barcode.isgs1);
    EXPECT_EQ(root.FindColor(barcode.fontcolorid)->GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelRecordingCDCTest, PicturesAreRecordedOnlyWhileRecordingIsOn) {
    ZelItemRecord record = TextRecord("P", "");
    record.pictureName = CString("logo.png");
    std::shared_ptr<const CxImage> picture = SmallPicture();
    EXPECT_TRUE(dc.AddImage(record, picture));
    EXPECT_EQ(Page().items.GetCount(), 0);
    EXPECT_EQ(root.GetImages().GetCount(), 0);

    dc.SetRecordPictures(true);
    EXPECT_TRUE(dc.AddImage(record, picture));
    const auto& item = ItemAt<ZelImageItem>(0);
    EXPECT_EQ(item.imageid, CString("Plogo.png"));
    EXPECT_FALSE(item.transparent);
    ASSERT_NE(root.FindImage(item.imageid), nullptr);
    EXPECT_EQ(root.FindImage(item.imageid)->GetPicture()->GetWidth(), 5u);
    EXPECT_EQ(Page().objectIds, std::vector<CString>{u"Plogo.png"});

    // The same key again keeps the first picture; the item is still there.
    auto wider = std::make_shared<CxImage>();
    wider->Create(9, 3, 24);
    EXPECT_TRUE(dc.AddImage(record, wider));
    EXPECT_EQ(Page().items.GetCount(), 2);
    EXPECT_EQ(root.FindImage(item.imageid)->GetPicture()->GetWidth(), 5u);
    EXPECT_TRUE(messages.Texts().empty());
    // A picture by reference keeps its address.
    record.id = CString("R");
    record.pictureName = CString("http://host/p.png");
    EXPECT_TRUE(dc.AddImage(record, nullptr));
    EXPECT_EQ(root.FindImage(CString("Rhttp://host/p.png"))->GetLocation(), record.pictureName);
}

// A whole picture item reaches the recorder as one picture entry, named as
// the entry says; a picture inside an item's own drawing is the item's to
// record, and an invalid one is never recorded.
TEST_F(ZelRecordingCDCTest, WholePictureItemsAreRecordedAsTheirEntriesName) {
    dc.SetRecordPictures(true);
    PagePictureEntry entry;
    entry.item = TextRecord("P", "");
    entry.image = SmallPicture();
    entry.copyName = CString("logo.png");
    entry.pathReference = CString("http://host/q.png");
    dc.AddPictureEntry(entry);
    EXPECT_EQ(Page().items.GetCount(), 0);

    entry.wholeItem = true;
    dc.AddPictureEntry(entry);
    ASSERT_EQ(Page().items.GetCount(), 1);
    const CString copied = ItemAt<ZelImageItem>(0).imageid;
    EXPECT_EQ(copied, CString("Plogo_1.png"));
    ASSERT_NE(root.FindImage(copied), nullptr);
    // The document keeps a copy of its own.
    EXPECT_NE(root.FindImage(copied)->GetPicture(), entry.image.get());

    entry.image = std::make_shared<CxImage>();
    dc.AddPictureEntry(entry);
    EXPECT_EQ(Page().items.GetCount(), 1);

    // Without a picture: by the reference for a missing one, if any.
    entry.image.reset();
    dc.AddPictureEntry(entry);
    EXPECT_EQ(Page().items.GetCount(), 1);
    entry.missingReference = CString("http://host/p.png");
    dc.AddPictureEntry(entry);
    EXPECT_EQ(ItemAt<ZelImageItem>(1).imageid, CString("Phttp://host/p.png"));

    // Recording by path takes the path, unless the item has none to give.
    dc.SetRecordMode(2);
    entry.image = SmallPicture();
    dc.AddPictureEntry(entry);
    EXPECT_EQ(ItemAt<ZelImageItem>(2).imageid, CString("Phttp://host/q.png"));
    entry.byPath = false;
    dc.AddPictureEntry(entry);
    EXPECT_EQ(ItemAt<ZelImageItem>(3).imageid, CString("Plogo_2.png"));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZelRecordingCDCTest, HtmlPartsChartTargetAndNotes) {
    // Parts before any HTML item have nowhere to go and are dropped.
    dc.AppendNote(CString("lost"));
    dc.AddHtmlLine(0, 0, 5, 5, 0);
    dc.AddHtml(TextRecord("H", ""));
    dc.AppendNote(CString("<b>x</b>"));
    dc.AddHtmlLine(1, 2, 11, 2, RGB(255, 0, 0));
    dc.AddHtmlRect(0, 0, 4, 4, RGB(0, 255, 0));
    dc.AddHtmlText(0, 0, 20, 10, 0, CString("x"), CString("Arial"), 1, 9, 0, 0, 0);
    const auto& html = ItemAt<ZelHtmlItem>(0);
    EXPECT_EQ(dc.GetCurrentHtmlItem(), &html);
    EXPECT_EQ(html.content, CString("<b>x</b>"));
    ASSERT_EQ(html.parts.size(), 3u);
    EXPECT_EQ(html.parts[0]->GetTypeName(), CString("ZelHtmlLine"));
    EXPECT_EQ(dynamic_cast<const ZelHtmlLine&>(*html.parts[0]).width, 10);
    EXPECT_EQ(html.parts[2]->GetTypeName(), CString("ZelHtmlText"));
    EXPECT_FALSE(html.iseditable);

    EXPECT_EQ(dc.AddChart(std::make_unique<ZelChartComponent>()), 1);
    EXPECT_EQ(Page().charts.GetCount(), 1);
    EXPECT_EQ(dc.GetCurrentChart(), Page().charts.GetAt(0));
    EXPECT_EQ(dc.EndChart(), 0);
    EXPECT_EQ(dc.GetCurrentChart(), nullptr);

    dc.AddNoteLine(CString("first"));
    dc.AddNoteLine(CString("second"));
    EXPECT_EQ(dc.GetNote(), CString("first\nsecond"));
    dc.ClearNote();
    dc.AddNoteLine(CString("third"));
    EXPECT_EQ(dc.GetNote(), CString("third"));
    EXPECT_EQ(dc.GetOutputDeviceKind(), kDeviceZrf);
}

// Pages for one writer remember the looks they were asked for: more looks
// than the memo holds, asked for again and again in turn, must give the
// resources and ids a plain recorder gives, in the same order.
TEST_F(ZelRecordingCDCTest, PagesForOneWriterGiveThePlainRecordersResources) {
    ZelDoc leanRoot;
    leanRoot.AddPage();
    ZelRecordingCDC lean(&leanRoot, nullptr);
    lean.SetPagesForOneWriter(true);
    std::vector<BorderLineMap> borders(16);
    for (size_t i = 0; i < borders.size(); ++i)
        if (i % 5 != 0)
            borders[i].Set(CString(i % 2 ? "T" : "L"), BorderLine{0, static_cast<int>(i), RGB(i * 20, 0, 0)});
    for (int n = 0; n < 60; ++n) {
        const int look = (n * 7) % 17;
        ZelItemRecord record = TextRecord("T", "text");
        record.fontSize = 8 + look % 10;
        record.fontName = CString(look < 8 ? "Arial" : "Courier");
        record.fgColor = RGB(0, look * 10, 0);
        record.bgColor = RGB(255, 255, look % 11);
        record.borders = look < 16 ? &borders[static_cast<size_t>(look)] : nullptr;
        record.valueKind = CString("Number");
        record.metaText = CString("12.5");
        dc.AddText(record);
        lean.AddText(record);
    }
    auto sameKeys = [](const auto& a, const auto& b) {
        if (a.GetCount() != b.GetCount())
            return false;
        for (int i = 0; i < a.GetCount(); ++i)
            if (a.GetKeyAt(i) != b.GetKeyAt(i) || !a.GetValueAt(i)->IsEqual(*b.GetValueAt(i)))
                return false;
        return true;
    };
    EXPECT_TRUE(sameKeys(root.GetFonts(), leanRoot.GetFonts()));
    EXPECT_TRUE(sameKeys(root.GetColors(), leanRoot.GetColors()));
    EXPECT_TRUE(sameKeys(root.GetLines(), leanRoot.GetLines()));
    EXPECT_TRUE(sameKeys(root.GetBorders(), leanRoot.GetBorders()));
    EXPECT_GT(root.GetFonts().GetCount(), 8);
    EXPECT_GT(root.GetBorders().GetCount(), 8);
    const ZelPage& leanPage = *leanRoot.GetCurrentPage();
    ASSERT_EQ(leanPage.items.GetCount(), 60);
    for (int i = 0; i < 60; ++i) {
        const auto& plain = ItemAt<ZelTextItem>(i);
        const auto& item = dynamic_cast<const ZelTextItem&>(*leanPage.items.GetAt(i));
        EXPECT_EQ(item.fontid, plain.fontid) << i;
        EXPECT_EQ(item.border, plain.border) << i;
        EXPECT_EQ(item.forecolorid, plain.forecolorid) << i;
        EXPECT_EQ(item.backcolorid, plain.backcolorid) << i;
        EXPECT_EQ(item.text, plain.text) << i;
        // What only the spreadsheet writers and the page file read is left out.
        EXPECT_TRUE(item.cellType.IsEmpty() && item.rawValue.IsEmpty()) << i;
        EXPECT_EQ(plain.cellType, CString("Number"));
    }
    EXPECT_TRUE(leanPage.fontIds.empty() && leanPage.colorIds.empty() && leanPage.borderIds.empty());
    EXPECT_FALSE(Page().fontIds.empty());

    // A chart is drawn from what is recorded over it, which stays whole.
    lean.AddChart(std::make_unique<ZelChartComponent>());
    ZelItemRecord over = TextRecord("C", "label");
    over.valueKind = CString("Number");
    lean.AddText(over);
    lean.EndChart();
    const ZelChartComponent& chart = *leanPage.charts.GetAt(0);
    ASSERT_EQ(chart.items.GetCount(), 1);
    EXPECT_EQ(dynamic_cast<const ZelTextItem&>(*chart.items.GetAt(0)).cellType, CString("Number"));
}

TEST(ZelRecordingCDCPages, ItemsRecordedBeforeAPageIsOpenedOpenOne) {
    ZelDoc root;
    ZelRecordingCDC dc(&root, nullptr);
    ZelItemRecord record;
    record.textLines = CString("early");
    dc.AddText(record);
    EXPECT_EQ(root.GetPageCount(), 1);
    ASSERT_NE(root.GetCurrentPage(), nullptr);
    EXPECT_EQ(root.GetCurrentPage()->items.GetCount(), 1);
}

} // namespace
