#include <gtest/gtest.h>

#include <memory>

#include "output/OutputDevice.h"
#include "repository/item/CCellItem.h"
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

} // namespace
