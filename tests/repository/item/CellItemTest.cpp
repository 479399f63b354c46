#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ItemRecordingDevices.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfTestSupport.h"
#include "output/OutputDevice.h"
#include "repository/item/CCellItem.h"
#include "repository/item/ItemTestSupport.h"
#include "supporter/TempFileManager.h"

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

// An HTML layout that yields two runs on one line.
class CellItemHtmlRenderer : public IHtmlTextRenderer {
public:
    void RenderHtmlText(CDC* dc, const HtmlRenderRequest& request) override {
        (void)dc;
        lastRequest = request;
        m_runs.clear();
        for (const char16_t* text : {u"Bold ", u"plain"}) {
            HtmlTextRun run;
            run.text = CString(text);
            run.face = CString(u"NanumGothic");
            run.size = 10;
            run.width = 30;
            run.height = 12;
            run.lineHeight = 12;
            run.x = m_runs.empty() ? 0 : 30;
            m_runs.push_back(run);
        }
        m_runs.back().lineEnd = true;
    }
    const std::vector<HtmlTextRun>& GetRuns() const override { return m_runs; }
    const std::vector<HtmlTable>& GetTables() const override { return m_tables; }
    int GetCount() const override { return 0; }
    static inline HtmlRenderRequest lastRequest;

private:
    std::vector<HtmlTextRun> m_runs;
    std::vector<HtmlTable> m_tables;
};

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
    void SetEditItemRect(const CString& id, const CRect& rect) override {
        editId = id;
        editRect = rect;
    }
    // The HTML "renders" to the picture the test gives.
    std::shared_ptr<CxImage> RenderHtmlToPicture(const CString& html, int width, int height) override {
        renderedHtml = html;
        renderWidth = width;
        renderHeight = height;
        return htmlPicture;
    }
    std::unique_ptr<IHtmlTextRenderer> CreateHtmlTextRenderer() override {
        if (!htmlLayout)
            return nullptr;
        return std::make_unique<CellItemHtmlRenderer>();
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
    CString editId;
    CRect editRect;
    std::shared_ptr<CxImage> htmlPicture;
    CString renderedHtml;
    int renderWidth = 0;
    int renderHeight = 0;
    bool htmlLayout = false;
};

// A picture of width x height pixels, its left half in one colour and its
// right half in the other.
std::shared_ptr<CxImage> CellItemTwoColourPicture(int width, int height, COLORREF left, COLORREF right) {
    auto picture = CellItemPicture(width, height, left);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            picture->SetPixelColor(x, y,
                                   RGBQUAD{static_cast<BYTE>(GetBValue(right)),
                                           static_cast<BYTE>(GetGValue(right)),
                                           static_cast<BYTE>(GetRValue(right)), 0});
    return picture;
}

// A cell without a font: its value names a picture.
std::unique_ptr<CCellItem> MakeCellItemForPicture(int x1, int y1, int x2, int y2, const CString& value) {
    ReportItemProps props = MakeProps("CELL", "p1", x1, y1, x2, y2);
    props.faceName = CString();
    props.value = value;
    return std::make_unique<CCellItem>(std::move(props));
}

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
        EXPECT_EQ(
            CCellItem::FormatNumberText(CString(c.value), CString(c.format), CString(c.columnType)).ToUtf8(),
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

// Text, binary, picture and editable cells on one screen page.
TEST(CellItemTest, CellsOnTheScreen) {
    CellItemPreviewOwner owner;
    owner.settings.linkCaptureMode = 1;
    owner.columnPicture = CellItemTwoColourPicture(20, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    const CString picturePath = MakeTempFilePath(CString(u"cell-picture"), CString(u"png"));
    ASSERT_TRUE(CellItemTwoColourPicture(16, 16, RGB(0, 160, 0), RGB(255, 160, 0))
                    ->Save(picturePath, CXIMAGE_FORMAT_PNG));
    auto page = MakePage(300, 110);
    std::vector<std::unique_ptr<CCellItem>> cells;

    auto text = MakeCellItem(10, 10, 110, 50, "Cell 1");
    text->SetHAlign(1);
    text->SetTransparent(0);
    text->SetBackColor(RGB(255, 255, 0));
    CellItemFrame(*text, 2, RGB(0, 0, 255));
    cells.push_back(std::move(text));

    ReportItemProps blobProps = MakeProps("CELL", "b1", 120, 10, 200, 50);
    blobProps.colType = CString(u"LONG RAW");
    blobProps.value = CString(u"bytes");
    blobProps.fixedRate = 1;
    auto blob = std::make_unique<CCellItem>(std::move(blobProps));
    blob->SetHAlign(1);
    CellItemFrame(*blob, 1, RGB(0, 0, 0));
    cells.push_back(std::move(blob));

    auto picture = MakeCellItemForPicture(210, 10, 290, 50, picturePath);
    CellItemFrame(*picture, 1, RGB(0, 0, 0));
    cells.push_back(std::move(picture));

    auto editable = MakeCellItem(10, 60, 110, 100, "Edit");
    editable->SetEditable(1);
    CellItemFrame(*editable, 1, RGB(0, 0, 0));
    cells.push_back(std::move(editable));

    auto empty = MakeCellItemForPicture(120, 60, 200, 100, CString());
    empty->SetTransparent(0);
    empty->SetBackColor(RGB(0, 255, 0));
    CellItemFrame(*empty, 1, RGB(0, 0, 0));
    cells.push_back(std::move(empty));

    auto right = MakeCellItem(210, 60, 290, 100, "1,234.50");
    right->SetHAlign(2);
    right->SetVAlign(2);
    right->SetRightMargin(4);
    CellItemFrame(*right, 1, RGB(128, 0, 0));
    cells.push_back(std::move(right));

    for (auto& cell : cells) {
        cell->SetOwner(&owner);
        cell->Clone()->Draw(page.get(), 0, 0, 1.0);
    }
    DeleteTempFile(picturePath);

    // The binary picture keeps its aspect ratio: 80 x 40 in the 80 x 40 box.
    EXPECT_EQ(CellItemPixel(*page, 125, 30), RGB(255, 0, 0));
    EXPECT_EQ(CellItemPixel(*page, 195, 30), RGB(0, 0, 255));
    // The picture the path names fills its cell.
    EXPECT_EQ(CellItemPixel(*page, 215, 30), RGB(0, 160, 0));
    EXPECT_EQ(CellItemPixel(*page, 285, 30), RGB(255, 160, 0));
    // The edit marker and the editable cell's place on the page.
    EXPECT_EQ(CellItemPixel(*page, 12, 62), RGB(255, 0, 0));
    EXPECT_EQ(owner.editId, CString(u"c1"));
    EXPECT_EQ(owner.editRect, CRect(10, 60, 110, 100));
    // The picture cell without a value: its background, no frame.
    EXPECT_EQ(CellItemPixel(*page, 120, 80), RGB(0, 255, 0));
    itemtest::ExpectPicture(*page, "cell-screen.png");
}

TEST(CellItemTest, TheEditMarkerShrinksOnNarrowCells) {
    struct Case {
        int width;
        int leg;
    };
    // At scale 2: a 4-unit cell (8 device units) gets legs of 8, a 20-unit
    // one legs of 20.
    for (const Case c : {Case{4, 8}, Case{20, 20}}) {
        CellItemPreviewOwner owner;
        owner.settings.linkCaptureMode = 1;
        auto page = MakePage(100, 100);
        auto cell = MakeCellItem(5, 5, 5 + c.width, 35, "");
        cell->SetEditable(1);
        cell->SetOwner(&owner);
        cell->Draw(page.get(), 0, 0, 2.0);
        EXPECT_EQ(CellItemPixel(*page, 10 + c.leg - 3, 11), RGB(255, 0, 0)) << c.width;
        EXPECT_EQ(CellItemPixel(*page, 10 + c.leg + 2, 11), RGB(255, 255, 255)) << c.width;
        EXPECT_EQ(CellItemPixel(*page, 11, 10 + c.leg - 3), RGB(255, 0, 0)) << c.width;
        EXPECT_EQ(CellItemPixel(*page, 11, 10 + c.leg + 2), RGB(255, 255, 255)) << c.width;
    }
}

// The row form lays the value out and keeps what did not fit for the next
// page; drawing the rest there shows the whole value once.
TEST(CellItemTest, ARowSplitsItsValueAcrossPages) {
    const CString value(u"one two three four five six seven eight nine ten eleven twelve");
    auto cell = MakeCellItem(10, 10, 90, 40, "");
    cell->SetValue(value);
    cell->SetWordWrap(1);
    CellItemFrame(*cell, 1, RGB(0, 0, 0));

    // The layout pass cuts the value as the drawing pass will.
    auto measured = cell->Clone();
    auto page = MakePage(400, 60);
    measured->DrawRow(page.get(), 0, 0, 0, 1.0);
    auto drawn = cell->Clone();
    std::vector<CString> pageValues;
    for (int pageNumber = 0; pageNumber < 4 && !drawn->GetValue().IsEmpty(); ++pageNumber) {
        pageValues.push_back(drawn->GetValue());
        drawn->DrawRow(page.get(), pageNumber * 100, 0, 1, 1.0);
        if (pageNumber == 0) {
            EXPECT_EQ(measured->GetValue(), drawn->GetValue());
        }
    }
    ASSERT_GE(pageValues.size(), 2u);
    EXPECT_TRUE(drawn->GetValue().IsEmpty()) << drawn->GetValue().ToUtf8();
    for (size_t i = 1; i < pageValues.size(); ++i)
        EXPECT_EQ(value.Right(pageValues[i].GetLength()), pageValues[i]);
    itemtest::ExpectPicture(*page, "cell-row-split.png");

    // A spreadsheet cell holds the part laid out on its page; the rest comes
    // with the next page's cells, not twice.
    CDC reference;
    itemrec::RecordingOdsCDC ods(&reference);
    auto sheet = cell->Clone();
    for (size_t i = 0; i < pageValues.size(); ++i)
        sheet->DrawRow(&ods, 0, 0, 1, 1.0);
    const auto added = ods.Log().StartingWith("AddText");
    ASSERT_EQ(added.size(), pageValues.size()) << ods.Log().Text();
    for (size_t i = 0; i < added.size(); ++i) {
        const CString next = i + 1 < pageValues.size() ? pageValues[i + 1] : CString();
        const CString part = pageValues[i].Left(pageValues[i].GetLength() - next.GetLength());
        EXPECT_NE(added[i].find("\"" + part.ToUtf8() + "\""), std::string::npos) << added[i];
    }
}

TEST(CellItemTest, TheRowFormTestsOnlyVisibility) {
    CellItemPreviewOwner owner;
    owner.settings.linkCaptureMode = 1;
    auto cell = MakeCellItem(10, 10, 90, 40, "row");
    cell->SetOwner(&owner);
    cell->SetPreviewVisible(0);
    cell->SetEditable(1);
    cell->SetTransparent(0);
    cell->SetBackColor(RGB(0, 0, 255));
    // Draw leaves a cell that is not for the screen out ...
    auto page = MakePage(100, 50);
    cell->Clone()->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(CellItemPixel(*page, 50, 25), RGB(255, 255, 255));
    // ... the row form draws it, without an edit marker.
    cell->Clone()->DrawRow(page.get(), 0, 0, 1, 1.0);
    EXPECT_EQ(CellItemPixel(*page, 50, 25), RGB(0, 0, 255));
    EXPECT_EQ(CellItemPixel(*page, 12, 12), RGB(0, 0, 255));
    EXPECT_TRUE(owner.editId.IsEmpty());
    // Not visible at all: nothing.
    cell->SetVisible(0);
    auto blank = MakePage(100, 50);
    cell->Clone()->DrawRow(blank.get(), 0, 0, 1, 1.0);
    EXPECT_EQ(CellItemPixel(*blank, 50, 25), RGB(255, 255, 255));
}

TEST(CellItemTest, SpreadsheetsGetNumbersAsTheyShowThem) {
    CDC reference;
    auto cell = MakeCellItem(0, 0, 100, 20, "1234.5");
    cell->SetFormat(CString(u"USD #,##0.00"));
    itemrec::RecordingOdsCDC ods(&reference);
    itemrec::RecordingXLSCDC xls(&reference);
    cell->Clone()->Draw(&ods, 0, 0, 1.0);
    cell->Clone()->Draw(&xls, 0, 0, 1.0);
    cell->Clone()->DrawRow(&ods, 0, 0, 1, 1.0);
    const std::string odsCalls = ods.Log().Text();
    // The entry keeps the raw value and its kind; its lines show it formatted.
    const auto added = ods.Log().StartingWith("AddText");
    ASSERT_EQ(added.size(), 2u) << odsCalls;
    for (const std::string& line : added) {
        EXPECT_NE(line.find("text=\"1234.5\""), std::string::npos) << line;
        EXPECT_NE(line.find("valueKind=\"Number\""), std::string::npos) << line;
        EXPECT_NE(line.find("lines=\"USD 1,234.50\""), std::string::npos) << line;
    }
    // The sheet writer formats numbers itself: the value goes unchanged.
    const auto sheet = xls.Log().StartingWith("AddText");
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_NE(sheet[0].find("\"1234.5\""), std::string::npos) << sheet[0];
}

// A value shown as a rendered HTML picture: rendered at the inner box's size
// times the density, fitted into it, and its file removed after the output.
TEST(CellItemTest, AnHtmlPictureIsFittedIntoTheInnerBox) {
    CellItemPreviewOwner owner;
    owner.htmlPicture = CellItemTwoColourPicture(400, 100, RGB(255, 0, 0), RGB(0, 0, 255));
    // 202 x 102 less a border unit on every side: an inner box of 200 x 100.
    auto cell = MakeCellItem(10, 10, 212, 112, "<b>x</b>");
    cell->SetOwner(&owner);
    cell->SetHtmlCodeProc(1);
    cell->SetHtmlCodeProcType(1);
    auto page = MakePage(240, 130);
    cell->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(owner.renderedHtml, CString(u"<b>x</b>"));
    EXPECT_EQ(owner.renderWidth, 200);
    EXPECT_EQ(owner.renderHeight, 100);
    // Fitted with r = 0.5 to 200 x 50 at the inner box's corner.
    EXPECT_EQ(CellItemPixel(*page, 13, 13), RGB(255, 0, 0));
    EXPECT_EQ(CellItemPixel(*page, 209, 58), RGB(0, 0, 255));
    EXPECT_EQ(CellItemPixel(*page, 100, 70), RGB(255, 255, 255));

    // With twice the density the picture is asked for at twice the size.
    owner.settings.browserDS = 2;
    cell->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(owner.renderWidth, 400);
    EXPECT_EQ(owner.renderHeight, 200);

    // No picture: the whole cell is left out, borders and background too.
    owner.htmlPicture.reset();
    cell->SetTransparent(0);
    cell->SetBackColor(RGB(0, 255, 0));
    CellItemFrame(*cell, 1, RGB(0, 0, 0));
    auto blank = MakePage(240, 130);
    cell->Draw(blank.get(), 0, 0, 1.0);
    EXPECT_EQ(CellItemPixel(*blank, 100, 70), RGB(255, 255, 255));
    EXPECT_EQ(CellItemPixel(*blank, 10, 70), RGB(255, 255, 255));
}

// What binary and picture cells with pictures send: the picture in each
// writer's form, the empty frames, and page documents' records (by path
// while pictures are recorded by reference).
TEST(CellItemTest, WhatPictureCellsSendToEveryDevice) {
    CellItemPreviewOwner owner;
    owner.columnPicture = CellItemTwoColourPicture(20, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    ReportItemProps blobProps = MakeProps("CELL", "b1", 10, 10, 50, 30);
    blobProps.colType = CString(u"image");
    blobProps.value = CString(u"bytes");
    CCellItem blob(std::move(blobProps));
    blob.SetOwner(&owner);
    blob.SetHAlign(1);
    CellItemFrame(blob, 1, RGB(0, 0, 0));
    std::string table = "== binary cell with a picture\n" + itemrec::RecordItemOnEveryDevice(blob, 0, 0, 1.0);

    CellItemPreviewOwner byReference;
    byReference.settings.imagesByReference = 1;
    auto picture = MakeCellItemForPicture(10, 10, 50, 30, CString(u"/nonexistent/cell-picture.png"));
    picture->SetOwner(&byReference);
    table +=
        "== picture cell recorded by reference\n" + itemrec::RecordItemOnEveryDevice(*picture, 0, 0, 1.0);
    itemrec::ExpectItemTable(table, "cell-item-picture-calls.txt");
}

// A page of cells in a PDF file, read back by pdftotext and pdftoppm: the
// backgrounds, frames, text and the binary picture, and a row cell.
TEST(CellItemTest, CellsInAPdfFile) {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm"})
        ZEL_REQUIRE_PROGRAM(tool);
    platform::EnsureGuiApplication();
    pdftest::ScratchFolder folder;
    const std::string pdf = folder.File("cells.pdf");
    CellItemPreviewOwner owner;
    owner.columnPicture = CellItemTwoColourPicture(20, 10, RGB(255, 0, 0), RGB(0, 0, 255));

    auto text = MakeCellItem(10, 10, 110, 50, "Amount 1234");
    text->SetOwner(&owner);
    text->SetTransparent(0);
    text->SetBackColor(RGB(255, 255, 0));
    CellItemFrame(*text, 2, RGB(0, 0, 255));
    ReportItemProps blobProps = MakeProps("CELL", "b1", 120, 10, 200, 50);
    blobProps.colType = CString(u"BLOB");
    blobProps.value = CString(u"bytes");
    auto blob = std::make_unique<CCellItem>(std::move(blobProps));
    blob->SetOwner(&owner);
    auto empty = MakeCellItemForPicture(210, 10, 290, 50, CString());
    empty->SetTransparent(0);
    empty->SetBackColor(RGB(0, 255, 0));
    CellItemFrame(*empty, 2, RGB(0, 0, 0));
    auto row = MakeCellItem(10, 60, 110, 100, "Row text");
    row->SetTransparent(0);
    row->SetBackColor(RGB(0, 255, 255));
    CellItemFrame(*row, 2, RGB(255, 0, 0));

    CDC reference;
    HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 300, 120);
    ASSERT_TRUE(writer.HasDocument());
    ASSERT_EQ(writer.NewPage(), 0);
    {
        auto dc = writer.CreateDC();
        dc->SetViewportOrg(pdftest::kOrgX, pdftest::kOrgY);
        text->Clone()->Draw(dc.get(), 0, 0, 1.0);
        blob->Clone()->Draw(dc.get(), 0, 0, 1.0);
        empty->Clone()->Draw(dc.get(), 0, 0, 1.0);
        row->Clone()->DrawRow(dc.get(), 0, 0, 1, 1.0);
    }
    ASSERT_TRUE(writer.Save());

    const auto check = pdftest::RunCommand("qpdf --check " + pdftest::Quote(pdf));
    EXPECT_EQ(check.status, 0) << check.output;
    // Glyphs are placed one by one, so the reader may see gaps between them.
    const auto words = pdftest::RunCommand("pdftotext " + pdftest::Quote(pdf) + " -");
    std::string letters;
    for (char c : words.output)
        if (!std::isspace(static_cast<unsigned char>(c)))
            letters.push_back(c);
    EXPECT_NE(letters.find("Amount1234"), std::string::npos) << words.output;
    EXPECT_NE(letters.find("Rowtext"), std::string::npos) << words.output;

    const pdftest::RenderedPage page = pdftest::Render(pdf, folder.File("cells"));
    ASSERT_GT(page.width, 0);
    struct Probe {
        const char* what;
        double x, y;
        COLORREF color;
    };
    const Probe probes[] = {
        {"text cell background", 100, 15, RGB(255, 255, 0)},
        {"text cell frame", 10.5, 30, RGB(0, 0, 255)},
        {"binary picture, left", 130, 30, RGB(255, 0, 0)},
        {"binary picture, right", 190, 30, RGB(0, 0, 255)},
        {"empty picture cell background", 250, 30, RGB(0, 255, 0)},
        {"empty picture cell: no frame", 210.5, 30, RGB(0, 255, 0)},
        {"row cell background", 100, 65, RGB(0, 255, 255)},
        {"row cell frame", 10.5, 80, RGB(255, 0, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(pdftest::Near(page.At(p.x, p.y), p.color))
            << p.what << std::hex << " " << page.At(p.x, p.y);
}

// An HTML value laid out as runs: writers get the runs' text, the text
// export their texts joined, a page document the HTML item and its note.
TEST(CellItemTest, HtmlRunsReachTheWritersAsTheirText) {
    CellItemPreviewOwner owner;
    owner.htmlLayout = true;
    auto cell = MakeCellItem(10, 10, 110, 40, "<b>Bold</b> plain");
    cell->SetOwner(&owner);
    cell->SetHtmlCodeProc(1);
    cell->SetLeftMargin(3);
    CDC reference;
    itemrec::RecordingHwpCDC hwp(&reference);
    itemrec::RecordingTextCDC text(&reference);
    itemrec::RecordingZelCDC zel(&reference);
    cell->Clone()->Draw(&hwp, 0, 0, 1.0);
    EXPECT_EQ(CellItemHtmlRenderer::lastRequest.text, CString(u"<b>Bold</b> plain"));
    EXPECT_EQ(CellItemHtmlRenderer::lastRequest.marginLeft, 3);
    EXPECT_EQ(CellItemHtmlRenderer::lastRequest.borderTop, 1);
    cell->Clone()->Draw(&text, 0, 0, 1.0);
    cell->Clone()->Draw(&zel, 0, 0, 1.0);
    const auto hwpText = hwp.Log().StartingWith("AddText");
    ASSERT_EQ(hwpText.size(), 1u) << hwp.Log().Text();
    EXPECT_NE(hwpText[0].find("\"Bold plain\""), std::string::npos) << hwpText[0];
    const auto textItems = text.Log().StartingWith("AddTextEntry");
    ASSERT_EQ(textItems.size(), 1u) << text.Log().Text();
    EXPECT_NE(textItems[0].find("text=\"Bold plain\""), std::string::npos) << textItems[0];
    // The page document's HTML item is opened before its runs are drawn
    // into it; their text follows with the entry.
    EXPECT_EQ(zel.Log().StartingWith("AddHtml ").size(), 1u) << zel.Log().Text();
    const auto notes = zel.Log().StartingWith("AddTextEntry");
    ASSERT_EQ(notes.size(), 1u) << zel.Log().Text();
    EXPECT_NE(notes[0].find("lines=\"Bold plain\" markup"), std::string::npos) << notes[0];

    // Without a layout the text export still leaves the tags out.
    owner.htmlLayout = false;
    itemrec::RecordingTextCDC plain(&reference);
    auto tagged = MakeCellItem(10, 10, 110, 40, "a &amp; <i>b</i><br>c");
    tagged->SetOwner(&owner);
    tagged->SetHtmlCodeProc(1);
    tagged->Draw(&plain, 0, 0, 1.0);
    const auto lines = plain.Log().StartingWith("AddTextEntry");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("text=\"a & b\\nc\""), std::string::npos) << lines[0];
}

// The text export has no pages to split a value over: the row form puts the
// whole value out once, in the layout pass and the drawing pass alike, and
// leaves nothing for a continued row.
TEST(CellItemTest, TheTextExportTakesARowValueWhole) {
    CDC reference;
    const CString value(u"one two three four five six seven eight nine ten eleven twelve");
    auto cell = MakeCellItem(10, 10, 90, 40, "");
    cell->SetValue(value);
    cell->SetWordWrap(1);
    for (int draw = 0; draw < 2; ++draw) {
        itemrec::RecordingTextCDC text(&reference);
        auto row = cell->Clone();
        row->DrawRow(&text, 0, 0, draw, 1.0);
        EXPECT_TRUE(row->GetValue().IsEmpty()) << draw;
        row->DrawRow(&text, 0, 0, draw, 1.0);
        // The emptied row's entry is a placeholder, which the text export
        // leaves out.
        std::vector<std::string> added;
        for (const std::string& entry : text.Log().StartingWith("AddTextEntry"))
            if (entry.find(" placeholder ") == std::string::npos)
                added.push_back(entry);
        ASSERT_EQ(added.size(), draw ? 1u : 0u) << text.Log().Text();
        if (draw) {
            EXPECT_NE(added[0].find("text=\"" + value.ToUtf8() + "\""), std::string::npos) << added[0];
        }
    }
}

// While the control shares pictures through its image cache, a cell's
// picture stays the cache's when the cell goes; its display copy is its own.
TEST(CellItemTest, ACachedPictureOutlivesTheCell) {
    class CachingOwner : public CellItemPreviewOwner {
    public:
        ImageCache* GetImageCache() override { return &cache; }
        ImageCache cache;
    } owner;
    owner.settings.imageCache = 1;
    const CString path = MakeTempFilePath(CString(u"cell-cached"), CString(u"png"));
    ASSERT_TRUE(CellItemPicture(8, 8, RGB(0, 0, 255))->Save(path, CXIMAGE_FORMAT_PNG));
    auto cell = MakeCellItemForPicture(0, 0, 40, 20, path);
    cell->SetOwner(&owner);
    auto page = MakePage(60, 30);
    cell->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(CellItemPixel(*page, 20, 10), RGB(0, 0, 255));
    const std::shared_ptr<CxImage> source = cell->GetPicture();
    ASSERT_NE(source, nullptr);
    std::weak_ptr<CxImage> prepared = cell->GetTintedPicture();
    cell.reset();
    DeleteTempFile(path);
    EXPECT_TRUE(source->IsValid());
    EXPECT_TRUE(prepared.expired());
    auto again = MakeCellItemForPicture(0, 0, 40, 20, path);
    again->SetOwner(&owner);
    again->LoadValuePicture(1.0);
    EXPECT_EQ(again->GetPicture(), source);
}

// The row form knows text only and asks only whether the cell is visible:
// a binary-typed cell not meant for paper still goes to an export as text.
TEST(CellItemTest, TheRowFormExportsTextWhateverTheColumnTypeAndPrintFlag) {
    CDC reference;
    ReportItemProps props = MakeProps("CELL", "b1", 0, 0, 100, 20);
    props.colType = CString(u"BLOB");
    props.value = CString(u"raw text");
    CCellItem cell(std::move(props));
    cell.SetPrintVisible(0);
    itemrec::RecordingHwpCDC drawn(&reference);
    cell.Clone()->Draw(&drawn, 0, 0, 1.0);
    EXPECT_TRUE(drawn.Log().calls.empty()) << drawn.Log().Text();
    itemrec::RecordingHwpCDC row(&reference);
    cell.Clone()->DrawRow(&row, 0, 0, 1, 1.0);
    const auto added = row.Log().StartingWith("AddText");
    ASSERT_EQ(added.size(), 1u) << row.Log().Text();
    EXPECT_NE(added[0].find("\"raw text\""), std::string::npos) << added[0];
    EXPECT_TRUE(row.Log().StartingWith("AddImage").empty());
}

TEST(CellItemTest, AScaleThatIsNoPositiveNumberDrawsNothing) {
    auto cell = MakeCellItem(0, 0, 40, 20, "x");
    cell->SetTransparent(0);
    cell->SetBackColor(RGB(255, 0, 0));
    for (double scale : {0.0, -1.0, std::nan("")}) {
        auto page = MakePage(50, 30);
        cell->Clone()->Draw(page.get(), 0, 0, scale);
        cell->Clone()->DrawRow(page.get(), 0, 0, 1, scale);
        EXPECT_EQ(CellItemPixel(*page, 10, 10), RGB(255, 255, 255)) << scale;
    }
    cell->Draw(nullptr, 0, 0, 1.0);
}

} // namespace
