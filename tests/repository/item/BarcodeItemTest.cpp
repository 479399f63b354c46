// Barcode items drawn on the screen (a raster page), on a real PDF page and
// as pictures for the writers, read back by independent barcode readers.

#include "WriterPictureEntries.h"
#include "WriterShapeEntries.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "export/OOXML/docx/DocxCDC.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/RTF/RtfCDC.h"
#include "export/TextCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/Notifier.h"
#include "repository/item/CBarCodeItem.h"
#include "repository/item/ItemRecordingDevices.h"
#include "repository/item/ItemTestSupport.h"
#include "repository/item/TextItemsTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/TempFileManager.h"

namespace {

using itemtest::MakePage;
using itemtest::MakeProps;

std::unique_ptr<CBarCodeItem> MakeBarcodeItem(int type, const char* value, int width, int height) {
    ReportItemProps props = MakeProps("BARCODE", "bc1", 10, 10, 10 + width, 10 + height);
    props.value = CString::FromUtf8(value);
    props.transparent = 1;
    BarcodeProps barcode;
    barcode.type = type;
    return std::make_unique<CBarCodeItem>(std::move(props), barcode);
}

std::string BarcodeTempPath(const std::string& name) {
    return ::testing::TempDir() + "barcode-item-" + name;
}

// Every symbol zbarimg finds, as "TYPE:data" lines.
std::string BarcodeZbar(const std::string& path) {
    return zeltest::RunShell("zbarimg -q " + zeltest::ShellQuote(path)).output;
}

// ZXingReader's text of the symbol found, or empty.
std::string BarcodeZxingText(const std::string& path) {
    const std::string out = zeltest::RunShell("ZXingReader " + zeltest::ShellQuote(path)).output;
    const size_t at = out.find("Text:");
    if (at == std::string::npos)
        return std::string();
    const size_t open = out.find('"', at);
    const size_t close = out.find('"', open + 1);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : out.substr(open + 1, close - open - 1);
}

// What the picture writers received.
struct BarcodePictureLog {
    std::vector<std::string> calls;
    CxImage picture;
    std::vector<uint8_t> bytes;
};

class BarcodeDocx : public DocxCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    using DocxCDC::DocxCDC;
    void AddImage(int x, int y, int w, int h, const CxImage& picture, int flags, int number) override {
        log.calls.push_back("AddImage " + std::to_string(x) + "," + std::to_string(y) + "," +
                            std::to_string(w) + "," + std::to_string(h) + " " + std::to_string(flags) + " " +
                            std::to_string(number));
        log.picture = picture;
    }
    void SetBorder(const IBorderLines* border) override {
        log.calls.push_back(border ? "SetBorder" : "SetBorder none");
    }
    BarcodePictureLog log;
};

class BarcodeRtf : public RtfCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    using RtfCDC::AddText;
    using RtfCDC::RtfCDC;
    void AddText(int, int, int, int, const CString&) override {}
    void AddImage(int x, int y, int w, int h, const CString& ext, std::vector<uint8_t> bytes) override {
        log.calls.push_back("AddImage " + std::to_string(x) + "," + std::to_string(y) + "," +
                            std::to_string(w) + "," + std::to_string(h) + " " + ext.ToUtf8());
        log.bytes = std::move(bytes);
    }
    BarcodePictureLog log;
};

class BarcodeZel : public ZelCDC {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    using ZelCDC::ZelCDC;
    void AddHtmlLine(int, int, int, int, COLORREF) override {}
    void AddBarcode(const ZelItemRecord& r, const ZelBarcodeRecord& b) override {
        record = r;
        barcode = b;
        ++count;
    }
    ZelItemRecord record;
    ZelBarcodeRecord barcode;
    int count = 0;
};

class BarcodeText : public TextCDC {
public:
    using TextCDC::TextCDC;
    void AddTextItem(double, double, double, double, const CString&) override { ++count; }
    void SetFont(const CString&, int, int) override { ++count; }
    int count = 0;
};

struct BarcodeReadCase {
    const char* name;
    int type;
    const char* value;
    int width, height;
    const char* expected; // zbarimg's line, or ZXing's text when `zxing`
    bool zxing;
};

// The symbols drawn on the screen read back as the data they carry.
TEST(BarcodeItemTest, ScreenSymbolsReadBack) {
    const BarcodeReadCase cases[] = {
        {"code128", 5, "ZEL-2026/a", 200, 60, "CODE-128:ZEL-2026/a", false},
        {"code39", 0, "ZEL39", 200, 60, "CODE-39:ZEL39", false},
        {"ean13", 11, "590123412345", 200, 70, "EAN-13:5901234123457", false},
        {"qrcode", 20, "https://zel.example/r?id=42", 100, 100, "QR-Code:https://zel.example/r?id=42", false},
        {"pdf417", 18, "PDF417 item", 200, 80, "PDF417 item", true},
        {"datamatrix", 19, "DM-4711", 80, 80, "DM-4711", true},
        {"maxicode", 21, "[)>QQQQQQQQ", 90, 90, "[)>QQQQQQQQ", true},
    };
    for (const BarcodeReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = MakeBarcodeItem(c.type, c.value, c.width, c.height);
        // Mode 4: the whole text, no postal fields.
        item->SetMaxiCodeMode(4);
        auto page = MakePage(2 * c.width + 60, 2 * c.height + 60);
        item->Draw(page.get(), 5, 5, 2.0);
        const std::string path = BarcodeTempPath(std::string(c.name) + ".png");
        ASSERT_TRUE(page->SavePng(CString::FromUtf8(path)));
        if (c.zxing)
            EXPECT_EQ(BarcodeZxingText(path), c.expected);
        else
            EXPECT_EQ(BarcodeZbar(path), std::string(c.expected) + "\n");
    }
}

// A 2D symbol turned on the screen is drawn as a turned picture; a linear
// symbol turns itself. Both still read.
TEST(BarcodeItemTest, RotatedSymbolsReadBack) {
    struct Case {
        int type;
        const char* value;
        int width, height;
        const char* expected;
    };
    const Case cases[] = {{20, "ROTATED QR", 100, 100, "QR-Code:ROTATED QR\n"},
                          {5, "TURN128", 60, 200, "CODE-128:TURN128\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto item = MakeBarcodeItem(c.type, c.value, c.width, c.height);
        item->SetRotate(90);
        auto page = MakePage(2 * c.width + 60, 2 * c.height + 60);
        item->Draw(page.get(), 5, 5, 2.0);
        const std::string path = BarcodeTempPath(std::string("rotated-") + c.value + ".png");
        ASSERT_TRUE(page->SavePng(CString::FromUtf8(path)));
        EXPECT_EQ(BarcodeZbar(path), c.expected);
    }
}

// Reviewed pictures: a Code 128 symbol on a yellow background with a border,
// and a QR Code symbol.
TEST(BarcodeItemTest, ScreenPictures) {
    {
        auto item = MakeBarcodeItem(5, "ZEL-128", 200, 60);
        item->SetTransparent(0);
        item->SetBackColor(RGB(255, 240, 160));
        for (const char* side : {"T", "B", "L", "R"})
            item->GetBorders()[CString(side)] = CLineProperty(0, 2, RGB(0, 0, 160));
        auto page = MakePage(300, 120);
        item->Draw(page.get(), 20, 10, 1.0);
        itemtest::ExpectPicture(*page, "barcode-code128.png");
    }
    {
        auto item = MakeBarcodeItem(20, "ZelViewer", 100, 100);
        auto page = MakePage(300, 200);
        item->Draw(page.get(), 0, 0, 1.5);
        itemtest::ExpectPicture(*page, "barcode-qrcode.png");
    }
}

// Keeps what the items warn of.
class WarnedOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    void WarnOfItem(const CString& text) override { warnings.push_back(text); }
    ItemSettings settings;
    IOutputControl control;
    std::vector<CString> warnings;
};

// A type that no encoder has draws nothing anywhere and says why, as a
// warning of the run through the item's owner; the item shows no box.
TEST(BarcodeItemTest, UnknownTypeDrawsNothingAndSaysWhy) {
    for (int type : {-1, 22, 99}) {
        SCOPED_TRACE(type);
        RecordingMessageSink sink;
        platform::ScopedMessageSink scoped(&sink);
        WarnedOwner owner;
        auto item = MakeBarcodeItem(type, "12345", 120, 60);
        item->SetOwner(&owner);
        auto page = MakePage(300, 160);
        item->Draw(page.get(), 0, 0, 1.0);
        EXPECT_EQ(textitemstest::CountInkPixels(*page), 0);
        CDC reference;
        BarcodeDocx docx(&reference);
        item->Draw(&docx, 0, 0, 1.0);
        EXPECT_TRUE(docx.log.calls.empty());
        EXPECT_TRUE(sink.Texts().empty());
        ASSERT_EQ(owner.warnings.size(), 2u); // once a drawing
        EXPECT_EQ(owner.warnings.front().ToUtf8(), "[Barcode] Unknown barcode type " + std::to_string(type) +
                                                       " of item bc1: nothing is drawn.");
    }
}

// Writers get a picture at three times the item's size, borders included;
// a transparent item's white is transparent, an opaque one carries its
// background.
TEST(BarcodeItemTest, WriterPictureCarriesSymbolBackgroundAndBorders) {
    CDC reference;
    auto item = MakeBarcodeItem(20, "picture for docx", 80, 80);
    item->GetBorders()[CString("L")] = CLineProperty(0, 1, RGB(200, 0, 0));
    item->SetPageBandMarker(1);
    BarcodeDocx docx(&reference);
    item->Draw(&docx, 5, 5, 2.0);
    ASSERT_FALSE(docx.log.calls.empty());
    // Device position, unscaled size, band placement.
    EXPECT_EQ(docx.log.calls.back(), "AddImage 30,30,80,80 0 1");
    ASSERT_TRUE(docx.log.picture.IsValid());
    EXPECT_EQ(docx.log.picture.GetWidth(), 243u);
    EXPECT_EQ(docx.log.picture.GetHeight(), 243u);
    EXPECT_GE(docx.log.picture.GetTransIndex(), 0);
    const RGBQUAD border = docx.log.picture.GetPixelColor(0, 120, false);
    EXPECT_EQ(border.rgbRed, 200);
    EXPECT_EQ(border.rgbGreen, 0);
    const std::string path = BarcodeTempPath("docx.png");
    ASSERT_TRUE(docx.log.picture.Save(CString::FromUtf8(path), CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(BarcodeZbar(path), "QR-Code:picture for docx\n");

    item->SetTransparent(0);
    item->SetBackColor(RGB(255, 255, 0));
    BarcodeDocx opaque(&reference);
    item->Draw(&opaque, 5, 5, 2.0);
    EXPECT_LT(opaque.log.picture.GetTransIndex(), 0);
    const RGBQUAD corner = opaque.log.picture.GetPixelColor(242, 242, false);
    EXPECT_EQ(RGB(corner.rgbRed, corner.rgbGreen, corner.rgbBlue), RGB(255, 255, 0));
}

// Byte writers get encoded picture bytes (no temp file needed), readable.
TEST(BarcodeItemTest, RtfGetsPngBytes) {
    CDC reference;
    auto item = MakeBarcodeItem(11, "400638133393", 160, 70);
    BarcodeRtf rtf(&reference);
    item->Draw(&rtf, 0, 0, 1.0);
    ASSERT_EQ(rtf.log.calls.size(), 1u);
    EXPECT_EQ(rtf.log.calls[0], "AddImage 10,10,160,70 png");
    CxImage decoded;
    ASSERT_TRUE(decoded.Decode(rtf.log.bytes.data(), rtf.log.bytes.size()));
    const std::string path = BarcodeTempPath("rtf.png");
    ASSERT_TRUE(decoded.Save(CString::FromUtf8(path), CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(BarcodeZbar(path), "EAN-13:4006381333931\n");
}

// An item without area gives the writers no picture, and text export no
// entry at all.
TEST(BarcodeItemTest, NoPictureForEmptyItemsAndNothingForText) {
    CDC reference;
    for (auto size : {std::pair{0, 40}, std::pair{40, 0}, std::pair{-5, 40}}) {
        auto item = MakeBarcodeItem(5, "ABC", size.first, size.second);
        BarcodeDocx docx(&reference);
        item->Draw(&docx, 0, 0, 1.0);
        EXPECT_TRUE(docx.log.calls.empty()) << size.first << "x" << size.second;
        BarcodeRtf rtf(&reference);
        item->Draw(&rtf, 0, 0, 1.0);
        EXPECT_TRUE(rtf.log.calls.empty());
    }
    // A very large item still gets a picture of its proportions, the whole
    // symbol at a smaller render scale, within a bounded size.
    {
        auto huge = MakeBarcodeItem(20, "HUGE", 40000, 30000);
        BarcodeDocx docx(&reference);
        huge->Draw(&docx, 0, 0, 1.0);
        ASSERT_EQ(docx.log.calls.size(), 1u);
        EXPECT_EQ(docx.log.calls.back(), "AddImage 10,10,40000,30000 0 -1");
        const int64_t w = docx.log.picture.GetWidth();
        const int64_t h = docx.log.picture.GetHeight();
        EXPECT_LE(w * h, int64_t{4} << 20);
        EXPECT_GT(w, 2000);
        EXPECT_NEAR(static_cast<double>(w) / h, 40001.0 / 30001.0, 0.01);
    }
    auto item = MakeBarcodeItem(5, "ABC", 100, 40);
    BarcodeText text(&reference);
    item->Draw(&text, 0, 0, 1.0);
    EXPECT_EQ(text.count, 0);
}

// Page documents record everything needed to draw the symbol again, in
// report units.
TEST(BarcodeItemTest, RecordingKeepsTheSymbolSettings) {
    CDC reference;
    auto item = MakeBarcodeItem(19, "GS1 DM", 50, 50);
    item->SetDataMatrixGs1(1);
    item->SetLinearGs1(0);
    item->SetRotate(180);
    item->SetQrErrorCorrection(CString("H"));
    BarcodeZel zel(&reference);
    item->Draw(&zel, 7, 3, 2.0);
    ASSERT_EQ(zel.count, 1);
    EXPECT_EQ(zel.record.id.ToUtf8(), "bc1");
    EXPECT_EQ(zel.record.x, 17);
    EXPECT_EQ(zel.record.y, 13);
    EXPECT_EQ(zel.record.width, 50);
    EXPECT_EQ(zel.barcode.type, 19);
    EXPECT_EQ(zel.barcode.value.ToUtf8(), "GS1 DM");
    EXPECT_EQ(zel.barcode.rotation, 180);
    EXPECT_EQ(zel.barcode.gs1, 1);
    EXPECT_EQ(zel.barcode.qrErrorCorrection.ToUtf8(), "H");
}

// A clone draws the same symbol as its original.
TEST(BarcodeItemTest, CloneDrawsTheSameSymbol) {
    auto item = MakeBarcodeItem(18, "clone me", 150, 60);
    item->SetPdfColumns(3);
    item->SetBarHeightScale(2.0);
    const std::unique_ptr<CReportItem> clone = item->Clone();
    auto a = MakePage(200, 100);
    auto b = MakePage(200, 100);
    item->Draw(a.get(), 0, 0, 1.0);
    clone->Draw(b.get(), 0, 0, 1.0);
    CxImage pa, pb;
    ASSERT_TRUE(pa.CreateFromBitmap(a->Bitmap()));
    ASSERT_TRUE(pb.CreateFromBitmap(b->Bitmap()));
    EXPECT_GT(textitemstest::CountInkPixels(*a), 100);
    EXPECT_EQ(itemtest::CountDifferentPixels(pa, pb, 0), 0);
}

std::vector<std::string> BarcodePdfTempFiles() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(GetTempFolder().ToUtf8(), ec))
        if (entry.path().filename().string().find("__$$pdfimg$$__") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// On a real PDF page the symbol is placed as a picture that reads back, and
// the picture's temp file is gone afterwards.
TEST(BarcodeItemTest, PdfPageReadsBackAndLeavesNoTempFile) {
    // A temp folder of this test's own: other tests running at the same time
    // make and remove picture files of their own in the shared one.
    zeltest::ScratchFolder data;
    zeltest::ScopedEnv dataHome("XDG_DATA_HOME", data.Path());
    const std::string pdf = BarcodeTempPath("page.pdf");
    const std::vector<std::string> before = BarcodePdfTempFiles();
    CDC reference;
    {
        HaruPdfWriter writer(&reference, CString::FromUtf8(pdf), 400, 300);
        ASSERT_TRUE(writer.HasDocument());
        ASSERT_EQ(writer.NewPage(), 0);
        auto dc = writer.CreateDC();
        auto qr = MakeBarcodeItem(20, "PDF QR 1", 100, 100);
        qr->Draw(dc.get(), 10, 10, 1.0);
        auto code = MakeBarcodeItem(5, "PDF-128", 200, 60);
        code->Draw(dc.get(), 150, 10, 1.0);
        dc.reset();
        ASSERT_TRUE(writer.Save());
    }
    EXPECT_EQ(BarcodePdfTempFiles(), before);
    const std::string prefix = BarcodeTempPath("page");
    const auto render = zeltest::RunShell("pdftoppm -r 216 -png -singlefile " + zeltest::ShellQuote(pdf) +
                                          " " + zeltest::ShellQuote(prefix));
    ASSERT_EQ(render.status, 0) << render.output;
    const std::string zbar = BarcodeZbar(prefix + ".png");
    EXPECT_NE(zbar.find("QR-Code:PDF QR 1"), std::string::npos) << zbar;
    EXPECT_NE(zbar.find("CODE-128:PDF-128"), std::string::npos) << zbar;
}

// What a barcode item sends to every device kind: pictures with neutral
// text state for the writers, a complete record for page documents and
// nothing for text export.
TEST(BarcodeItemTest, CallsOnEveryDevice) {
    std::string table;
    {
        auto qr = MakeBarcodeItem(20, "table QR", 60, 60);
        qr->SetTransparent(0);
        qr->SetBackColor(RGB(255, 255, 200));
        qr->GetBorders()[CString("T")] = CLineProperty(0, 1, RGB(0, 0, 0));
        // Turned, the screen gets one picture rather than a rectangle per module.
        qr->SetRotate(90);
        table +=
            "== QR Code, opaque, top border, turned\n" + itemrec::RecordItemOnEveryDevice(*qr, 5, 5, 2.0);
    }
    {
        auto code = MakeBarcodeItem(5, "TABLE-128", 150, 40);
        code->SetRotate(90);
        table += "== Code 128, transparent, turned\n" + itemrec::RecordItemOnEveryDevice(*code, 0, 0, 1.0);
    }
    // The presentation picture's name carries the millisecond clock.
    table = std::regex_replace(table, std::regex("(BARCODE_bc1_)[0-9]+"), "$1<ms>");
    itemrec::ExpectItemTable(table, "barcode-item.txt");
}

} // namespace
