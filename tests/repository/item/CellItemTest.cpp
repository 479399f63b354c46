#include <gtest/gtest.h>

#include <memory>

#include "output/OutputDevice.h"
#include "repository/item/CCellItem.h"
#include "ItemRecordingDevices.h"
#include "repository/item/ItemTestSupport.h"

namespace {

using itemtest::MakePage;
using itemtest::MakeProps;

// A text cell at (x1, y1)-(x2, y2) with the font of MakeProps.
std::unique_ptr<CCellItem> MakeCellItem(int x1, int y1, int x2, int y2, const char* value = "") {
    ReportItemProps props = MakeProps("CELL", "c1", x1, y1, x2, y2);
    props.value = CString::FromUtf8(value);
    return std::make_unique<CCellItem>(std::move(props));
}

// A solid border of the thickness and colour on every side.
void CellItemFrame(CCellItem& cell, int thickness, COLORREF color) {
    for (const char* side : {"T", "B", "L", "R"}) {
        CLineProperty line;
        line.SetType(0);
        line.SetThickness(thickness);
        line.SetColor(color);
        cell.GetBorders()[CString(side)] = line;
    }
}

// A picture of width x height pixels in one colour.
std::shared_ptr<CxImage> CellItemPicture(int width, int height, COLORREF color) {
    auto picture = std::make_shared<CxImage>();
    picture->Create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixelColor(x, y,
                                   RGBQUAD{static_cast<BYTE>(GetBValue(color)),
                                           static_cast<BYTE>(GetGValue(color)),
                                           static_cast<BYTE>(GetRValue(color)), 0});
    return picture;
}

COLORREF CellItemPixel(RasterDC& page, int x, int y) {
    return page.GetPixel(x, y);
}

// An owner whose preview collects extents and rectangles.
class CellItemPreviewOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    bool HasPreview() const override { return true; }
    void RaisePreviewExtentX(int value) override { extentX = std::max(extentX, value); }
    void RaisePreviewExtentY(int value) override { extentY = std::max(extentY, value); }
    void SetLinkItemRect(const CString& id, const CRect& rect) override {
        linkId = id;
        linkRect = rect;
    }
    std::shared_ptr<CxImage> LoadColumnPicture(const CString& value) override {
        ++columnPictureLoads;
        return value.IsEmpty() ? nullptr : columnPicture;
    }

    ItemSettings settings;
    IOutputControl control;
    int extentX = 0;
    int extentY = 0;
    CString linkId;
    CRect linkRect;
    std::shared_ptr<CxImage> columnPicture;
    int columnPictureLoads = 0;
};

TEST(CellItemTest, TheContentRuleTellsBinaryTextAndPictureCellsApart) {
    struct Case {
        const char* columnType;
        const char* face;
        int style;
        int size;
        CCellItem::Content expected;
    };
    const Case cases[] = {
        {"BLOB", "NanumGothic", 0, 10, CCellItem::Content::Blob},
        {"MEDIUMBLOB", "NanumGothic", 0, 10, CCellItem::Content::Blob},
        // The substring test is case-sensitive, the equalities are not.
        {"blob", "NanumGothic", 0, 10, CCellItem::Content::Text},
        {"Image", "", -1, -1, CCellItem::Content::Blob},
        {"BYTEA", "NanumGothic", 0, 10, CCellItem::Content::Blob},
        {"long raw", "NanumGothic", 0, 10, CCellItem::Content::Blob},
        {"LONG RAWS", "NanumGothic", 0, 10, CCellItem::Content::Text},
        {"VARCHAR", "NanumGothic", 0, 10, CCellItem::Content::Text},
        // Without a complete font the value names a picture.
        {"VARCHAR", "", 0, 10, CCellItem::Content::Picture},
        {"VARCHAR", "NanumGothic", -1, 10, CCellItem::Content::Picture},
        {"VARCHAR", "NanumGothic", 0, -1, CCellItem::Content::Picture},
    };
    for (const Case& c : cases) {
        ReportItemProps props = MakeProps("CELL", "c1", 0, 0, 10, 10);
        props.colType = CString(c.columnType);
        props.faceName = CString(c.face);
        props.fontStyle = c.style;
        props.fontSize = c.size;
        CCellItem cell(std::move(props));
        EXPECT_EQ(cell.GetContent(), c.expected) << c.columnType << " / " << c.face;
    }
}

TEST(CellItemTest, ACopyKeepsTheGridPlaceButPreparesItsOwnPictures) {
    auto cell = MakeCellItem(0, 0, 50, 20, "x");
    cell->SetStartRowIndex(2);
    cell->SetEndRowIndex(3);
    cell->SetStartColIndex(1);
    cell->SetEndColIndex(4);
    cell->SetSuppressing(1);
    cell->SetMerge(1);
    auto picture = CellItemPicture(4, 4, RGB(255, 0, 0));
    cell->SetPicture(picture);
    cell->SetTintedPicture(picture);

    std::unique_ptr<CReportItem> copy = cell->Clone();
    auto* copied = dynamic_cast<CCellItem*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetStartRowIndex(), 2);
    EXPECT_EQ(copied->GetEndRowIndex(), 3);
    EXPECT_EQ(copied->GetStartColIndex(), 1);
    EXPECT_EQ(copied->GetEndColIndex(), 4);
    EXPECT_EQ(copied->GetSuppressing(), 1);
    EXPECT_EQ(copied->GetMerge(), 1);
    EXPECT_EQ(copied->GetPicture(), nullptr);
    EXPECT_EQ(copied->GetTintedPicture(), nullptr);
    copy.reset();
    EXPECT_EQ(cell->GetTintedPicture(), picture);
}

TEST(CellItemTest, TheContentKindIsTextOnlyWithoutAColumn) {
    auto cell = MakeCellItem(0, 0, 40, 20, "fixed");
    EXPECT_EQ(cell->GetContentKind(), CString(u"TEXT"));
    cell->SetColumnName(CString(u"NAME"));
    // Not drawn yet with its own font: stands for a picture column.
    EXPECT_EQ(cell->GetContentKind(), CString(u"IMAGECOLUMN"));
    auto page = MakePage(60, 30);
    cell->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(cell->GetContentKind(), CString(u"USERCOLUMN"));
}

TEST(CellItemTest, NumberFormatsWithCapitalLettersStayNumberFormats) {
    struct Case {
        const char* value;
        const char* format;
        const char* columnType;
        const char* expected;
    };
    const Case cases[] = {
        // A currency code holds a D (or M) without being a date mask.
        {"1234.5", "USD #,##0.00", "", "USD 1,234.50"},
        {"1234", "DM #,##0", "", "DM 1,234"},
        {"20241225", "USD #,##0", "", "USD 20,241,225"},
        // A real date mask formats a value that reads as a date ...
        {"20241225", "YYYY-MM-DD", "", "2024-12-25"},
        {"2024-12-25", "YYYY/MM/DD", "", "2024/12/25"},
        // ... and leaves a number that does not as it is.
        {"1234.5", "YYYY-MM-DD", "", "1234.5"},
        {"20241332", "YYYY-MM-DD", "", "20241332"},
        // Typed columns keep their own masks.
        {"1234.5", "#,##0.0", "NUMBER", "1,234.5"},
        {"1234.5", "", "", "1234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCellItem::FormatNumberText(CString(c.value), CString(c.format), CString(c.columnType)).ToUtf8(),
                  c.expected)
            << c.value << " / " << c.format;
}

TEST(CellItemTest, ThePictureIsPlacedByTheAlignmentInsideTheBox) {
    struct Case {
        int hAlign;
        int vAlign;
        int left;
        int top;
    };
    // A 40 x 20 picture in a 100 x 40 box.
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 30, 10}, {2, 2, 60, 20}};
    for (const Case& c : cases) {
        auto page = MakePage(120, 60);
        auto cell = MakeCellItem(0, 0, 100, 40);
        cell->SetHAlign(c.hAlign);
        cell->SetVAlign(c.vAlign);
        cell->SetTintedPicture(CellItemPicture(40, 20, RGB(255, 0, 0)));
        cell->SetPictureSize(40, 20);
        cell->DrawPicture(page.get(), 1.0, 10, 10, 100, 40);
        const int x = 10 + c.left, y = 10 + c.top;
        EXPECT_EQ(CellItemPixel(*page, x + 1, y + 1), RGB(255, 0, 0)) << c.hAlign;
        EXPECT_EQ(CellItemPixel(*page, x + 38, y + 18), RGB(255, 0, 0)) << c.hAlign;
        EXPECT_EQ(CellItemPixel(*page, x - 2, y + 1), RGB(255, 255, 255)) << c.hAlign;
        EXPECT_EQ(CellItemPixel(*page, x + 42, y + 18), RGB(255, 255, 255)) << c.hAlign;
    }
    // A box narrower than the picture puts it at the box's corner.
    auto page = MakePage(60, 40);
    auto cell = MakeCellItem(0, 0, 20, 10);
    cell->SetHAlign(2);
    cell->SetTintedPicture(CellItemPicture(40, 20, RGB(0, 0, 255)));
    cell->SetPictureSize(40, 20);
    cell->DrawPicture(page.get(), 1.0, 5, 5, 20, 10);
    EXPECT_EQ(CellItemPixel(*page, 6, 6), RGB(0, 0, 255));
    EXPECT_EQ(CellItemPixel(*page, 27, 6), RGB(255, 255, 255));
}

TEST(CellItemTest, AnInvalidOrMissingPictureReachesNoWriter) {
    CDC reference;
    auto cell = MakeCellItem(0, 0, 100, 40);
    cell->SetPictureSize(40, 20);
    for (int valid = 0; valid < 2; ++valid) {
        itemrec::RecordingHwpCDC hwp(&reference);
        itemrec::RecordingXLSXCDC xlsx(&reference);
        cell->SetTintedPicture(valid ? CellItemPicture(40, 20, RGB(0, 128, 0)) : std::make_shared<CxImage>());
        cell->DrawPicture(&hwp, 1.0, 0, 0, 100, 40);
        cell->DrawPicture(&xlsx, 1.0, 0, 0, 100, 40);
        EXPECT_EQ(hwp.Log().StartingWith("AddImage").size(), valid ? 1u : 0u) << hwp.Log().Text();
        EXPECT_EQ(xlsx.Log().StartingWith("AddImage").size(), valid ? 1u : 0u) << xlsx.Log().Text();
    }
    // An empty box gets nothing either.
    itemrec::RecordingHwpCDC hwp(&reference);
    cell->DrawPicture(&hwp, 1.0, 0, 0, 0, 40);
    EXPECT_TRUE(hwp.Log().calls.empty()) << hwp.Log().Text();
}

TEST(CellItemTest, OnTheScreenAPictureCellWithoutValueShowsOnlyItsBackground) {
    CellItemPreviewOwner owner;
    owner.settings.previewMode = 1;
    auto page = MakePage(200, 60);
    // A text cell: background, a 2-unit frame, and the owner's extents.
    auto text = MakeCellItem(10, 10, 90, 50, "");
    text->SetOwner(&owner);
    text->SetTransparent(0);
    text->SetBackColor(RGB(255, 255, 0));
    CellItemFrame(*text, 2, RGB(0, 0, 255));
    // A picture cell (no font) with an empty value: the background only.
    ReportItemProps props = MakeProps("CELL", "p1", 110, 10, 190, 50);
    props.faceName = CString();
    auto picture = std::make_unique<CCellItem>(std::move(props));
    picture->SetOwner(&owner);
    picture->SetTransparent(0);
    picture->SetBackColor(RGB(0, 255, 0));
    CellItemFrame(*picture, 2, RGB(0, 0, 255));

    picture->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(owner.extentX, 0);
    EXPECT_EQ(owner.extentY, 0);
    EXPECT_EQ(CellItemPixel(*page, 111, 11), RGB(0, 255, 0));
    EXPECT_EQ(CellItemPixel(*page, 150, 30), RGB(0, 255, 0));

    text->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(CellItemPixel(*page, 50, 30), RGB(255, 255, 0));
    EXPECT_EQ(CellItemPixel(*page, 10, 30), RGB(0, 0, 255));
    EXPECT_EQ(CellItemPixel(*page, 50, 10), RGB(0, 0, 255));
    EXPECT_EQ(owner.extentX, 91);
    EXPECT_EQ(owner.extentY, 51);
    itemtest::ExpectPicture(*page, "cell-background-and-frame.png");
}

TEST(CellItemTest, ABinaryCellAsksTheOwnerToDecodeItsValue) {
    CellItemPreviewOwner owner;
    owner.columnPicture = CellItemPicture(8, 8, RGB(255, 0, 0));
    ReportItemProps props = MakeProps("CELL", "b1", 0, 0, 40, 20);
    props.colType = CString(u"LONG RAW");
    props.value = CString(u"iVBORw0KGgo=");
    CCellItem cell(std::move(props));
    cell.SetOwner(&owner);
    cell.LoadBlobPicture(1.0);
    EXPECT_EQ(owner.columnPictureLoads, 1);
    EXPECT_EQ(cell.GetPicture(), owner.columnPicture);
    // A value that decodes to nothing leaves the cell without pictures.
    cell.SetValue(CString());
    cell.LoadBlobPicture(1.0);
    EXPECT_EQ(cell.GetPicture(), nullptr);
    EXPECT_EQ(cell.GetTintedPicture(), nullptr);
}

// The calls a text cell, a binary cell and a picture cell send to each
// device, through Draw and through both forms of DrawRow.
TEST(CellItemTest, WhatACellSendsToEveryDevice) {
    auto text = MakeCellItem(10, 20, 110, 50, "Total 1,234");
    text->SetColumnName(CString(u"TOTAL"));
    text->SetTransparent(0);
    text->SetBackColor(RGB(255, 255, 204));
    text->SetForeColor(RGB(0, 0, 128));
    text->SetHAlign(2);
    text->SetLeftMargin(2);
    text->SetRightMargin(3);
    CellItemFrame(*text, 1, RGB(0, 0, 0));
    std::string table = "== Draw, text cell\n" + itemrec::RecordItemOnEveryDevice(*text, 5, 5, 1.0);

    ReportItemProps blobProps = MakeProps("CELL", "b1", 0, 0, 40, 20);
    blobProps.colType = CString(u"BLOB");
    blobProps.value = CString(u"AAAA");
    CCellItem blob(std::move(blobProps));
    CellItemFrame(blob, 1, RGB(255, 0, 0));
    table += "== Draw, binary cell without a picture\n" + itemrec::RecordItemOnEveryDevice(blob, 0, 0, 1.0);

    ReportItemProps pictureProps = MakeProps("CELL", "p1", 0, 0, 40, 20);
    pictureProps.faceName = CString();
    CCellItem picture(std::move(pictureProps));
    table += "== Draw, picture cell without a value\n" + itemrec::RecordItemOnEveryDevice(picture, 0, 0, 1.0);

    table += "== DrawRow, layout only\n" + itemrec::RecordItemRowOnEveryDevice(*text, 5, 5, 0, 1.0);
    table += "== DrawRow, drawn\n" + itemrec::RecordItemRowOnEveryDevice(*text, 5, 5, 1, 1.0);
    itemrec::ExpectItemTable(table, "cell-item-calls.txt");
}

} // namespace
