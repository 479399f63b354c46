// Column items: the value drawn on a page and handed to every writer, rows
// split across pages, spreadsheet cells typed as numbers or dates, HTML
// rendered as a picture and picture columns fed by their owner.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ItemRecordingDevices.h"
#include "ItemTestSupport.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfTestSupport.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/CImageColumnItem.h"
#include "repository/item/CUserColumnItem.h"

namespace {

// A control as the column items see it: settings, picture sources and the
// preview's rectangle list.
class ColumnTestOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    std::shared_ptr<CxImage> LoadColumnPicture(const CString& value) override {
        ++pictureLoads;
        auto it = pictures.find(value.ToUtf8());
        return it == pictures.end() ? nullptr : it->second;
    }
    std::shared_ptr<CxImage> RenderHtmlToPicture(const CString& html, int width, int height) override {
        (void)html;
        renderSizes.emplace_back(width, height);
        return htmlPicture;
    }
    bool HasPreview() const override { return true; }
    void SetLinkItemRect(const CString& id, const CRect& rect) override {
        linkRects.emplace_back(id.ToUtf8(), rect);
    }
    void AddPrintImage(int x, int y, const CString& location) override {
        printImages.push_back(std::to_string(x) + "," + std::to_string(y) + " " + location.ToUtf8());
    }

    ItemSettings settings;
    IOutputControl control;
    std::map<std::string, std::shared_ptr<CxImage>> pictures;
    std::shared_ptr<CxImage> htmlPicture;
    int pictureLoads = 0;
    std::vector<std::pair<int, int>> renderSizes;
    std::vector<std::pair<std::string, CRect>> linkRects;
    std::vector<std::string> printImages;
};

// A picture of one colour with a black frame, w x h pixels.
std::shared_ptr<CxImage> ColumnSolidPicture(int w, int h, RGBQUAD colour) {
    auto picture = std::make_shared<CxImage>();
    picture->Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 24);
    const RGBQUAD black{0, 0, 0, 0};
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            picture->SetPixelColor(x, y, (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? black : colour);
    return picture;
}

ReportItemProps ColumnProps(const char* id, int x1, int y1, int x2, int y2, const char16_t* value) {
    ReportItemProps props = itemtest::MakeProps("COLUMN", id, x1, y1, x2, y2);
    props.value = CString(value);
    props.colName = CString("NAME");
    props.colType = CString("VARCHAR");
    return props;
}

void ColumnAddBorder(ReportItemProps& props, const char* side, int thickness, COLORREF colour) {
    CLineProperty line;
    line.SetType(0);
    line.SetThickness(thickness);
    line.SetColor(colour);
    props.borders[CString(side)] = line;
}

// The calls the device of that kind got, from a table of every device.
std::string ColumnSection(const std::string& table, const std::string& kind) {
    const std::string head = "[" + kind + "]\n";
    const auto start = table.find(head);
    if (start == std::string::npos)
        return std::string();
    const auto body = start + head.size();
    auto end = body;
    while (end < table.size() && table[end] != '[') {
        const auto next = table.find('\n', end);
        end = next == std::string::npos ? table.size() : next + 1;
    }
    return table.substr(body, end - body);
}

// Whether the picture services fit loaded pictures to the item (they
// come with the picture items' work).
// The recording device of one writer kind, measuring on `reference`.
struct ColumnWriter {
    explicit ColumnWriter(CDC* reference, const std::string& kind) {
        for (auto& device : itemrec::MakeRecordingDevices(reference))
            if (kind == device->KindName())
                recorder = std::move(device);
    }
    CDC* dc() { return recorder->AsDC(); }
    std::string Calls() const { return recorder->Log().Text(); }
    bool Has(const std::string& line) const {
        const std::string calls = recorder->Log().Text();
        return calls.find(line + "\n") != std::string::npos;
    }
    bool Contains(const std::string& part) const {
        return recorder->Log().Text().find(part) != std::string::npos;
    }
    std::unique_ptr<itemrec::IRecordingDevice> recorder;
};

} // namespace

TEST(ColumnItem, PictureColumnTypesAreBinaryTypesOnly) {
    const struct {
        const char* type;
        bool picture;
    } cases[] = {
        {"BLOB", true},     {"MEDIUMBLOB", true}, {"blob", false},    {"Image", true},    {"IMAGE", true},
        {"bytea", true},    {"BYTEA", true},      {"long raw", true}, {"LONG RAW", true}, {"LONGRAW", false},
        {"VARCHAR", false}, {"images", false},    {"", false},        {"NUMBER", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CColumnItem::IsPictureColumnType(CString(c.type)), c.picture) << c.type;
}

TEST(ColumnItem, OnlyRealDateMasksOverDateValuesMakeDateCells) {
    const struct {
        const char16_t* mask;
        const char16_t* value;
        bool date;
    } cases[] = {
        {u"YYYY-MM-DD", u"20240305", true},
        {u"YYYY/MM/DD HH:MI:SS", u"20240305231500", true},
        {u"YYYY년 MM월 DD일", u"2024-03-05", true},
        {u"DD.MM.YY", u" 20240229 ", true},
        // A currency code or a word holds an M or a D but is no date mask.
        {u"USD #,##0", u"20240305", false},
        {u"USD", u"20240305", false},
        {u"#,##0 DM", u"1500", false},
        {u"MAD", u"20240305", false},
        {u"#,##0", u"20240305", false},
        {u"", u"20240305", false},
        // A date mask over a value that is no date keeps the number.
        {u"YYYY-MM-DD", u"12345", false},
        {u"YYYY-MM-DD", u"20241332", false},
        {u"YYYY-MM-DD", u"20240032", false},
        // The mask reads its fields by their ranges, not the calendar: it
        // shows 29 February 2023 as 2023-02-29, and so does every cell.
        {u"YYYY-MM-DD", u"20230229", true},
        {u"YYYY-MM-DD", u"1234.5678", false},
        {u"HH:MI", u"20240305250000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CColumnItem::IsDateCell(CString(c.mask), CString(c.value)), c.date)
            << CString(c.mask).ToUtf8() << " / " << CString(c.value).ToUtf8();
}

TEST(ColumnItem, UserColumnsAreColumnItemsWithoutPictureFitting) {
    ReportItemProps props = ColumnProps("U1", 0, 0, 100, 20, u"x");
    props.type = CString("USERCOLUMN");
    props.originalSize = 1;
    props.fixedRate = 1;
    CUserColumnItem item(props);
    EXPECT_EQ(item.GetOriginalSize(), 0);
    EXPECT_EQ(item.GetFixedRate(), 0);
    std::unique_ptr<CReportItem> clone = item.Clone();
    EXPECT_NE(dynamic_cast<CUserColumnItem*>(clone.get()), nullptr);
    EXPECT_NE(dynamic_cast<CColumnItem*>(clone.get()), nullptr);
}

TEST(ColumnItem, HiddenItemsDrawNothingAndPrintOnlyItemsStillDrawAsRows) {
    ColumnTestOwner owner;
    owner.settings.linkCaptureMode = 1;
    ReportItemProps props = ColumnProps("C1", 10, 10, 110, 40, u"Hidden");
    props.transparent = 0;
    props.bgColor = RGB(255, 0, 0);
    props.linked = 1;

    // Not for paper: a printer gets nothing from Draw, not even the link.
    CColumnItem item(props);
    item.SetOwner(&owner);
    item.SetPrintVisible(0);
    auto page = itemtest::MakePage(150, 60);
    page->SetPrinting(true);
    item.Draw(page.get(), 0, 0, 1.0);
    EXPECT_TRUE(owner.linkRects.empty());
    CxImage drawn;
    ASSERT_TRUE(drawn.CreateFromBitmap(page->Bitmap()));
    EXPECT_EQ(drawn.GetPixelColor(50, 25, false).rgbRed, 255);
    EXPECT_EQ(drawn.GetPixelColor(50, 25, false).rgbGreen, 255);

    // The row form asks only the item's own flag.
    item.DrawRow(page.get(), 0, 0, 1, 1.0);
    ASSERT_TRUE(drawn.CreateFromBitmap(page->Bitmap()));
    EXPECT_EQ(drawn.GetPixelColor(50, 25, false).rgbGreen, 0);
    EXPECT_EQ(owner.linkRects.size(), 1u);

    CColumnItem hidden(props);
    hidden.SetOwner(&owner);
    hidden.SetVisible(0);
    const std::string table = itemrec::RecordItemOnEveryDevice(hidden, 0, 0, 1.0) +
                              itemrec::RecordItemRowOnEveryDevice(hidden, 0, 0, 1, 1.0);
    for (const char* kind : {"Screen", "Text", "Hwp", "Zel", "Xls", "Ods"})
        EXPECT_EQ(ColumnSection(table, kind), "") << kind;
}

TEST(ColumnItem, ARowLaidOutWithoutDrawingStillReportsItsLink) {
    ColumnTestOwner owner;
    owner.settings.linkCaptureMode = 1;
    ReportItemProps props = ColumnProps("L1", 10, 20, 110, 40, u"Link");
    props.linked = 1;
    props.transparent = 0;
    props.bgColor = RGB(0, 0, 255);
    CColumnItem item(props);
    item.SetOwner(&owner);
    auto page = itemtest::MakePage(150, 60);
    item.DrawRow(page.get(), 5, 0, 0, 1.0);
    ASSERT_EQ(owner.linkRects.size(), 1u);
    EXPECT_EQ(owner.linkRects[0].first, "L1");
    EXPECT_EQ(owner.linkRects[0].second, CRect(15, 20, 115, 40));
    // Nothing was painted.
    CxImage drawn;
    ASSERT_TRUE(drawn.CreateFromBitmap(page->Bitmap()));
    EXPECT_EQ(drawn.GetPixelColor(50, 30, false).rgbRed, 255);
}

// --- HTML shown as a picture -------------------------------------------------

TEST(ColumnItem, HtmlThatRendersNoPictureLeavesNoTraceOnAnyDevice) {
    ColumnTestOwner owner;
    ReportItemProps props = ColumnProps("H1", 10, 10, 110, 40, u"<b>x</b>");
    props.transparent = 0;
    ColumnAddBorder(props, "T", 2, RGB(0, 0, 0));
    CColumnItem item(props);
    item.SetOwner(&owner);
    item.SetHtmlCodeProc(1);
    item.SetHtmlCodeProcType(1);
    const std::string table = itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0);
    for (const char* kind :
         {"Screen", "Text", "Hwp", "Hml", "Pptx", "Docx", "Rtf", "Zel", "Xls", "Xlsx", "Odt", "Ods", "Odp"})
        EXPECT_EQ(ColumnSection(table, kind), "") << kind << "\n" << table;
    EXPECT_FALSE(owner.renderSizes.empty());
}

TEST(ColumnItem, HtmlPictureSizesComeFromTheBoxAndAreBounded) {
    ColumnTestOwner owner;
    owner.settings.browserDS = 2;
    owner.htmlPicture = ColumnSolidPicture(40, 20, RGBQUAD{255, 0, 0, 0});

    // 100 x 30 less one unit of border on every side: 98 x 28, times 2.
    CColumnItem item(ColumnProps("H2", 0, 0, 100, 30, u"<i>x</i>"));
    item.SetOwner(&owner);
    item.SetHtmlCodeProc(1);
    item.SetHtmlCodeProcType(1);
    auto page = itemtest::MakePage(120, 40);
    item.Draw(page.get(), 0, 0, 1.0);
    ASSERT_EQ(owner.renderSizes.size(), 1u);
    EXPECT_EQ(owner.renderSizes[0], std::make_pair(196, 56));

    // A box with no room renders nothing at all.
    owner.renderSizes.clear();
    ReportItemProps tight = ColumnProps("H3", 0, 0, 100, 30, u"<i>x</i>");
    tight.bottomRight = ItemPoint{1, 30};
    CColumnItem narrow(tight);
    narrow.SetOwner(&owner);
    narrow.SetHtmlCodeProc(1);
    narrow.SetHtmlCodeProcType(1);
    narrow.Draw(page.get(), 0, 0, 1.0);
    EXPECT_TRUE(owner.renderSizes.empty());

    // A huge item asks for a bounded bitmap.
    owner.settings.browserDS = 1000;
    CColumnItem huge(ColumnProps("H4", 0, 0, 14400, 14400, u"<i>x</i>"));
    huge.SetOwner(&owner);
    huge.SetHtmlCodeProc(1);
    huge.SetHtmlCodeProcType(1);
    huge.Draw(page.get(), 0, 0, 1.0);
    ASSERT_EQ(owner.renderSizes.size(), 1u);
    EXPECT_EQ(owner.renderSizes[0], std::make_pair(8192, 8192));
}

TEST(ColumnItem, HtmlPicturesAreEmittedAtTheirFittedSize) {
    ColumnTestOwner owner;
    owner.htmlPicture = ColumnSolidPicture(40, 20, RGBQUAD{255, 0, 0, 0});
    CColumnItem item(ColumnProps("H6", 0, 0, 100, 30, u"<i>x</i>"));
    item.SetOwner(&owner);
    item.SetHtmlCodeProc(1);
    item.SetHtmlCodeProcType(1);
    // Inner box 98 x 28 at (1, 1); at scale 2 the 40 x 20 picture fits
    // 112 x 56 device units, keeping its ratio.
    const std::string screen = ColumnSection(itemrec::RecordItemOnEveryDevice(item, 0, 0, 2.0), "Screen");
    EXPECT_NE(screen.find("DrawPixels 2,2,114,58 40x20"), std::string::npos) << screen;
}

TEST(ColumnItem, HtmlPicturesOfClonesGetNamesOfTheirOwnInAPageDocument) {
    ColumnTestOwner owner;
    owner.htmlPicture = ColumnSolidPicture(40, 20, RGBQUAD{255, 0, 0, 0});
    CColumnItem html(ColumnProps("H5", 0, 0, 100, 30, u"<i>x</i>"));
    html.SetOwner(&owner);
    html.SetHtmlCodeProc(1);
    html.SetHtmlCodeProcType(1);
    CDC reference;
    ColumnWriter zel(&reference, "Zel");
    html.Clone()->Draw(zel.dc(), 0, 0, 1.0);
    html.Clone()->Draw(zel.dc(), 0, 0, 1.0);
    const std::string calls = zel.Calls();
    EXPECT_NE(calls.find("pictureName=\"1\""), std::string::npos) << calls;
    EXPECT_NE(calls.find("pictureName=\"2\""), std::string::npos) << calls;
    // Placed at the top left and kept in ratio, whatever the item's alignment.
    EXPECT_EQ(calls.find("vAlign="), std::string::npos) << calls;
    EXPECT_NE(calls.find("fixedRate=1"), std::string::npos) << calls;

    // An invalid rendering reaches no writer.
    owner.htmlPicture = std::make_shared<CxImage>();
    const std::string table = itemrec::RecordItemOnEveryDevice(html, 0, 0, 1.0);
    EXPECT_EQ(table.find("AddImage"), std::string::npos) << table;
}

TEST(ColumnItem, PictureColumnsOfClonesGetNamesOfTheirOwnInAPageDocument) {
    ColumnTestOwner owner;
    owner.pictures["img/logo.png"] = ColumnSolidPicture(8, 6, RGBQUAD{0, 255, 0, 0});
    owner.pictures["plain"] = ColumnSolidPicture(8, 6, RGBQUAD{0, 0, 255, 0});
    ReportItemProps props = ColumnProps("P5", 0, 40, 100, 70, u"img/logo.png");
    props.colType = CString("BLOB");
    CColumnItem logo(props);
    logo.SetOwner(&owner);
    props.value = CString(u"plain");
    CColumnItem plain(props);
    plain.SetOwner(&owner);
    CDC reference;
    ColumnWriter zel(&reference, "Zel");
    logo.Clone()->Draw(zel.dc(), 0, 0, 1.0);
    logo.Clone()->Draw(zel.dc(), 0, 0, 1.0);
    plain.Draw(zel.dc(), 0, 0, 1.0);
    const std::string calls = zel.Calls();
    for (const char* name :
         {"pictureName=\"img/logo_1.png\"", "pictureName=\"img/logo_2.png\"", "pictureName=\"plain_3\""})
        EXPECT_NE(calls.find(name), std::string::npos) << name << "\n" << calls;
}

// --- picture columns ---------------------------------------------------------

TEST(ColumnItem, PictureColumnsShareThePictureWithTheOwnerAndKeepItWhenTheOwnerDropsIt) {
    ColumnTestOwner owner;
    owner.pictures["pic-1"] = ColumnSolidPicture(40, 30, RGBQUAD{0, 0, 255, 0});
    ReportItemProps props = ColumnProps("P1", 10, 10, 110, 70, u"pic-1");
    props.colType = CString("BLOB");
    props.fixedRate = 1;
    CColumnItem item(props);
    item.SetOwner(&owner);
    item.SetHAlign(1);
    item.SetVAlign(1);

    auto page = itemtest::MakePage(120, 80);
    item.Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(owner.pictureLoads, 1);
    ASSERT_TRUE(item.GetPicture());
    EXPECT_EQ(item.GetPicture().get(), owner.pictures["pic-1"].get());
    // 40 x 30 kept in ratio inside 100 x 60: 80 x 60, centred.
    EXPECT_EQ(item.GetPictureWidth(), 80);
    EXPECT_EQ(item.GetPictureHeight(), 60);
    itemtest::ExpectPicture(*page, "column-picture.png");

    // The owner's cache evicts it: the item's share stays whole.
    owner.pictures.clear();
    EXPECT_TRUE(item.GetPicture()->IsValid());
    EXPECT_EQ(item.GetPicture()->GetWidth(), 40u);

    // The next draw loads again, finds nothing and draws no picture.
    item.Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(owner.pictureLoads, 2);
    EXPECT_FALSE(item.GetPicture());
    EXPECT_FALSE(item.GetTintedPicture());
}

TEST(ColumnItem, PictureColumnsOnEveryDevice) {
    ColumnTestOwner owner;
    owner.pictures["pic-2"] = ColumnSolidPicture(8, 6, RGBQUAD{0, 255, 0, 0});
    ReportItemProps props = ColumnProps("P2", 10, 20, 50, 50, u"pic-2");
    props.colType = CString("image");
    ColumnAddBorder(props, "B", 1, RGB(0, 0, 255));
    CColumnItem item(props);
    item.SetOwner(&owner);
    itemrec::ExpectItemTable(itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0), "column-picture-devices.txt");
    // The text export loads nothing.
    EXPECT_EQ(owner.pictureLoads, 12);
}

TEST(ColumnItem, AnInvalidPictureReachesNoWriterAndTheBordersStillShow) {
    ColumnTestOwner owner;
    owner.pictures["broken"] = std::make_shared<CxImage>();
    ReportItemProps props = ColumnProps("P3", 10, 20, 50, 50, u"broken");
    props.colType = CString("LONG RAW");
    ColumnAddBorder(props, "B", 1, RGB(0, 0, 255));
    CColumnItem item(props);
    item.SetOwner(&owner);
    const std::string table = itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0);
    EXPECT_EQ(table.find("AddImage"), std::string::npos) << table;
    EXPECT_EQ(table.find("AddPicture"), std::string::npos) << table;
    EXPECT_EQ(ColumnSection(table, "Zel"), "");
    // The empty bordered cell over the (missing) picture.
    EXPECT_NE(ColumnSection(table, "Hwp").find("AddText 10,20,40,30 \"\""), std::string::npos) << table;
    EXPECT_NE(ColumnSection(table, "Screen").find("Polygon 10,50"), std::string::npos) << table;
}

// --- picture items of a column -------------------------------------------------

TEST(ColumnItem, PrintTimePicturesGoToTheOwnersListOnPaperOnly) {
    ColumnTestOwner owner;
    ReportItemProps props = ColumnProps("V1", 10, 20, 50, 50, u"/tmp/sign.png");
    props.type = CString("IMAGECOLUMN");
    props.colName = CString("VOICEYEIMAGE");
    ColumnAddBorder(props, "B", 1, RGB(0, 0, 255));
    CImageColumnItem item(props);
    item.SetOwner(&owner);

    auto page = itemtest::MakePage(80, 60);
    page->SetPrinting(true);
    item.Draw(page.get(), 5, 0, 1.0);
    ASSERT_EQ(owner.printImages.size(), 1u);
    EXPECT_EQ(owner.printImages[0], "15,20 /tmp/sign.png");
    CxImage drawn;
    ASSERT_TRUE(drawn.CreateFromBitmap(page->Bitmap()));
    EXPECT_EQ(drawn.GetPixelColor(30, 50, false).rgbRed, 255) << "no border on paper";

    // On the screen it draws as any picture item: here only its border.
    owner.printImages.clear();
    const std::string table = itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0);
    EXPECT_TRUE(owner.printImages.empty());
    EXPECT_NE(ColumnSection(table, "Screen").find("Polygon 10,50"), std::string::npos) << table;
}

TEST(ColumnItem, PageDocumentsNamePictureColumnsByTheirValueWhenPicturesAreNotLoaded) {
    ColumnTestOwner owner;
    owner.settings.imagesByReference = 1;
    ReportItemProps props = ColumnProps("V2", 10, 20, 50, 50, u"https://host/p.png");
    props.type = CString("IMAGECOLUMN");
    CImageColumnItem item(props);
    item.SetOwner(&owner);
    const std::string zel = ColumnSection(itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0), "Zel");
    EXPECT_NE(zel.find("AddImage"), std::string::npos) << zel;
    EXPECT_NE(zel.find("https://host/p.png"), std::string::npos) << zel;
    EXPECT_EQ(owner.pictureLoads, 0);

    // Without a picture and loading on, nothing is recorded.
    owner.settings.imagesByReference = 0;
    props.value = CString(u"");
    CImageColumnItem empty(props);
    empty.SetOwner(&owner);
    EXPECT_EQ(ColumnSection(itemrec::RecordItemOnEveryDevice(empty, 0, 0, 1.0), "Zel"), "");
}

// --- text on the page and on the writers --------------------------------------

TEST(ColumnItem, DrawsBackgroundTextAndBordersOnTheScreen) {
    auto page = itemtest::MakePage(300, 100);
    ReportItemProps props = ColumnProps("S1", 10, 10, 150, 45, u"Column 42");
    props.transparent = 0;
    props.bgColor = RGB(255, 240, 160);
    props.hAlign = 1;
    props.vAlign = 1;
    for (const char* side : {"T", "L", "R"})
        ColumnAddBorder(props, side, 1, RGB(0, 0, 0));
    ColumnAddBorder(props, "B", 3, RGB(200, 0, 0));
    CColumnItem opaque(props);
    opaque.Draw(page.get(), 0, 0, 1.0);

    // A transparent item leaves the page's background but draws its borders.
    ReportItemProps clear = ColumnProps("S2", 160, 10, 290, 45, u"right");
    clear.hAlign = 2;
    clear.fgColor = RGB(0, 0, 200);
    for (const char* side : {"T", "B", "L", "R"})
        ColumnAddBorder(clear, side, 1, RGB(0, 128, 0));
    CColumnItem transparent(clear);
    transparent.Draw(page.get(), 0, 0, 1.0);

    // At scale 2 from a band origin: the box doubles and moves.
    ReportItemProps scaled = ColumnProps("S3", 5, 5, 70, 20, u"x2");
    scaled.transparent = 0;
    scaled.bgColor = RGB(200, 220, 255);
    CColumnItem twice(scaled);
    twice.Draw(page.get(), 0, 25, 2.0);
    itemtest::ExpectPicture(*page, "column-screen.png");
}

TEST(ColumnItem, ARowSplitsItsValueAcrossPages) {
    ReportItemProps props =
        ColumnProps("R1", 10, 10, 130, 38, u"first line\nsecond line\nthird line\nfourth");
    props.autoSize = 1;
    props.vAlign = 0;
    props.transparent = 0;
    props.bgColor = RGB(230, 230, 230);
    ColumnAddBorder(props, "B", 1, RGB(0, 0, 0));
    CColumnItem item(props);

    // Laying out only splits as drawing does.
    CColumnItem measured(props);
    auto scratch = itemtest::MakePage(150, 60);
    measured.DrawRow(scratch.get(), 0, 0, 0, 1.0);

    auto first = itemtest::MakePage(150, 60);
    item.DrawRow(first.get(), 0, 0, 1, 1.0);
    EXPECT_EQ(item.GetValue().ToUtf8(), "third line\nfourth");
    EXPECT_EQ(measured.GetValue(), item.GetValue());
    itemtest::ExpectPicture(*first, "column-row-page1.png");

    auto second = itemtest::MakePage(150, 60);
    item.DrawRow(second.get(), 0, 0, 1, 1.0);
    EXPECT_EQ(item.GetValue().ToUtf8(), "");
    itemtest::ExpectPicture(*second, "column-row-page2.png");

    // On a writer each page's entry holds the lines of that page.
    CDC reference;
    ColumnWriter hwp(&reference, "Hwp");
    CColumnItem row(props);
    row.DrawRow(hwp.dc(), 0, 0, 1, 1.0);
    row.DrawRow(hwp.dc(), 0, 0, 1, 1.0);
    EXPECT_TRUE(hwp.Contains("AddTextEntry 10,10,120,28 margins(0,0,0,0) text=\"first line\\nsecond line\\n"
                             "third line\\nfourth\" lines=\"first line\\nsecond line\" fitting"))
        << hwp.Calls();
    EXPECT_TRUE(hwp.Contains("AddTextEntry 10,10,120,28 margins(0,0,0,0) text=\"third line\\nfourth\" "
                             "lines=\"third line\\nfourth\" fitting"))
        << hwp.Calls();
}

TEST(ColumnItem, SpreadsheetNumbersBecomeDatesOnlyUnderDateMasks) {
    const struct {
        const char16_t* format;
        const char16_t* value;
        const char* type;
        const char* text;
    } cases[] = {
        {u"USD #,##0", u"1234", "Number", "1234"},
        {u"#,##0.00 USD", u"20240305", "Number", "20240305"},
        {u"MM/DD/YYYY", u"20240305", "String", "03/05/2024"},
        {u"YYYY-MM-DD", u"12345", "Number", "12345"},
        {u"#,##0", u"-7.5", "Number", "-7.5"},
    };
    CDC reference;
    for (const char* kind : {"Xls", "Xlsx"})
        for (const auto& c : cases) {
            ColumnWriter sheet(&reference, kind);
            ReportItemProps props = ColumnProps("N1", 0, 0, 100, 20, c.value);
            props.format = CString(c.format);
            CColumnItem item(props);
            item.Draw(sheet.dc(), 0, 0, 1.0);
            const std::string label = std::string(kind) + " " + CString(c.format).ToUtf8();
            // The entry keeps the number; a date shown is a text of its own,
            // which the sheet writes as a text cell.
            EXPECT_TRUE(sheet.Contains(std::string("text=\"") + CString(c.value).ToUtf8() + "\""))
                << label << sheet.Calls();
            EXPECT_TRUE(sheet.Contains("valueKind=\"Number\"")) << label << sheet.Calls();
            if (std::string(c.type) == "String")
                EXPECT_TRUE(sheet.Contains(std::string(" date=\"") + c.text + "\""))
                    << label << sheet.Calls();
            else
                EXPECT_FALSE(sheet.Contains(" date=")) << label << sheet.Calls();
        }
}

TEST(ColumnItem, OdsNumberCellsKeepTheBoundValueAndRowsKeepTheirText) {
    CDC reference;
    ReportItemProps props = ColumnProps("O1", 0, 0, 100, 20, u"1234.5");
    props.format = CString("#,##0.00");
    props.colType = CString("NUMBER");
    ColumnWriter page(&reference, "Ods");
    CColumnItem item(props);
    item.Draw(page.dc(), 0, 0, 1.0);
    EXPECT_TRUE(page.Contains("text=\"1234.5\" lines=\"1,234.50\"")) << page.Calls();
    EXPECT_TRUE(page.Contains("valueKind=\"Number\"")) << page.Calls();

    ColumnWriter row(&reference, "Ods");
    CColumnItem rowItem(props);
    rowItem.DrawRow(row.dc(), 0, 0, 1, 1.0);
    EXPECT_TRUE(row.Contains("text=\"1234.5\" lines=\"1234.5\" fitting")) << row.Calls();
}

TEST(ColumnItem, WhatEachDeviceGetsOfAColumn) {
    ReportItemProps props = ColumnProps("W1", 10, 20, 110, 45, u"Seoul 서울");
    props.transparent = 0;
    props.bgColor = RGB(255, 255, 200);
    props.fgColor = RGB(0, 0, 128);
    props.hAlign = 1;
    ColumnAddBorder(props, "B", 2, RGB(255, 0, 0));
    CColumnItem item(props);
    item.SetLeftMargin(2);
    itemrec::ExpectItemTable(itemrec::RecordItemOnEveryDevice(item, 0, 0, 1.0), "column-draw.txt");
    itemrec::ExpectItemTable(itemrec::RecordItemRowOnEveryDevice(item, 0, 0, 1, 1.0), "column-row.txt");
    // Laying out only: nobody gets an entry.
    itemrec::ExpectItemTable(itemrec::RecordItemRowOnEveryDevice(item, 0, 0, 0, 1.0),
                             "column-row-layout.txt");
}

// --- PDF -------------------------------------------------------------------------

TEST(ColumnItem, PdfPagesShowTheBackgroundTheBordersAndTheText) {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm"})
        ZEL_REQUIRE_PROGRAM(tool);
    platform::EnsureGuiApplication();
    pdftest::ScratchFolder folder;
    const std::string pdf = folder.File("column.pdf");
    CDC reference;

    ReportItemProps props = ColumnProps("F1", 10, 10, 210, 40, u"Invoice 2024");
    props.transparent = 0;
    props.bgColor = RGB(255, 230, 120);
    props.fontSize = 14;
    ColumnAddBorder(props, "B", 2, RGB(0, 0, 255));
    CColumnItem opaque(props);
    ReportItemProps clearProps = ColumnProps("F2", 10, 60, 210, 90, u"Row text");
    clearProps.autoSize = 1;
    ColumnAddBorder(clearProps, "T", 1, RGB(255, 0, 0));
    CColumnItem row(clearProps);
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 300, 200);
        ASSERT_TRUE(writer.HasDocument());
        EXPECT_EQ(writer.NewPage(), 0);
        {
            auto dc = writer.CreateDC();
            dc->SetViewportOrg(pdftest::kOrgX, pdftest::kOrgY);
            opaque.Draw(dc.get(), 0, 0, 1.0);
            row.DrawRow(dc.get(), 0, 0, 1, 1.0);
        }
        ASSERT_TRUE(writer.Save());
    }
    const auto check = pdftest::RunCommand("qpdf --check " + pdftest::Quote(pdf));
    EXPECT_EQ(check.status, 0) << check.output;
    // Glyphs are placed one by one, so the reader may see gaps inside words.
    const auto text = pdftest::RunCommand("pdftotext " + pdftest::Quote(pdf) + " -");
    std::string letters;
    for (char c : text.output)
        if (c != ' ' && c != '\n')
            letters += c;
    EXPECT_NE(letters.find("Invoice2024"), std::string::npos) << text.output;
    EXPECT_NE(letters.find("Rowtext"), std::string::npos) << text.output;

    const pdftest::RenderedPage page = pdftest::Render(pdf, folder.File("column"));
    ASSERT_GT(page.width, 0);
    EXPECT_TRUE(pdftest::Near(page.At(200, 20), RGB(255, 230, 120))) << "background";
    EXPECT_TRUE(pdftest::Near(page.At(200, 60 + 15), RGB(255, 255, 255))) << "transparent background";
    EXPECT_TRUE(pdftest::Near(page.At(100, 40.5), RGB(0, 0, 255))) << "bottom border";
    EXPECT_TRUE(pdftest::Near(page.At(150, 60.4), RGB(255, 0, 0))) << "top border of the row";
}

TEST(ColumnItem, UserColumnNumbersAreNormalisedAfterTheCellKeepsTheBoundValue) {
    CDC reference;
    ReportItemProps props = ColumnProps("U2", 0, 0, 100, 20, u"1,234.5");
    props.type = CString("USERCOLUMN");
    props.colType = CString("NUMBER");
    ColumnWriter ods(&reference, "Ods");
    CUserColumnItem item(props);
    item.Draw(ods.dc(), 0, 0, 1.0);
    EXPECT_TRUE(ods.Contains("text=\"1,234.5\" lines=\"1,234.5\" cell=\"1234.5\"/\"#,###.0\""))
        << ods.Calls();
    EXPECT_EQ(item.GetValue().ToUtf8(), "1234.5");

    // The spreadsheets get the number and, in the row form, the mask the
    // decision made.
    ColumnWriter xls(&reference, "Xls");
    CUserColumnItem row(props);
    row.DrawRow(xls.dc(), 0, 0, 1, 1.0);
    EXPECT_TRUE(xls.Contains("cell=\"1234.5\"/\"#,###.0\" fitting")) << xls.Calls();
    EXPECT_TRUE(xls.Contains("valueKind=\"Number\"")) << xls.Calls();
}

TEST(ColumnItem, PageDocumentsOfJrfReportsTakeTheValueWithoutLayingItOut) {
    ColumnTestOwner owner;
    owner.settings.jrfReportMode = 1;
    CDC reference;
    ColumnWriter zel(&reference, "Zel");
    CColumnItem item(ColumnProps("J1", 0, 0, 30, 12, u"a value far too long for its box"));
    item.SetOwner(&owner);
    item.Draw(zel.dc(), 0, 0, 1.0);
    EXPECT_EQ(zel.Calls().find("AppendTextLine"), std::string::npos) << zel.Calls();
    EXPECT_NE(zel.Calls().find("text=\"a value far too long for its box\""), std::string::npos)
        << zel.Calls();
}
