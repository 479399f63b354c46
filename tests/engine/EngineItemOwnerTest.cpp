// The engine's item owner: the pictures picture columns load from their
// data values stay inside the downloaded data file and the allowed folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineItemOwner.h"
#include "engine/EngineLayoutServices.h"
#include "output/ReportFont.h"
#include "platform/CDC.h"
#include "platform/Notifier.h"
#include "repository/item/ItemTextSupport.h"
#include "supporter/Base64Codec.h"

namespace {

namespace fs = std::filesystem;

// A control that allows pictures from one folder only.
class OwnerTestControl : public IOutputControl {
public:
    std::vector<CString> GetAllowedPictureFolders() const override { return {allowed}; }
    CString allowed;
};

class EngineItemOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("item-owner-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "allowed");
        fs::create_directories(root / "outside");
        control.allowed = CString::FromUtf8((root / "allowed").string());
        platform::EnsureGuiApplication();
        RasterDC page(6, 4);
        page.FillSolidRect(CRect(0, 0, 6, 4), RGB(200, 30, 30));
        const fs::path png = root / "allowed" / "red.png";
        ASSERT_TRUE(page.SavePng(CString::FromUtf8(png.string())));
        std::ifstream in(png, std::ios::binary);
        pngBytes.assign(std::istreambuf_iterator<char>(in), {});
        fs::copy_file(png, root / "outside" / "red.png");
    }
    void TearDown() override { fs::remove_all(root); }

    // A data file: `prefix` bytes of padding, then a record of the picture
    // with the given length field (the picture's own length by default).
    CString WriteDataFile(size_t prefix, long long lengthField = -1) {
        const fs::path path = root / "data.bin";
        std::ofstream out(path, std::ios::binary);
        out << std::string(prefix, 'x');
        const uint32_t length =
            lengthField < 0 ? static_cast<uint32_t>(pngBytes.size()) : static_cast<uint32_t>(lengthField);
        const char header[4] = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                                static_cast<char>(length >> 8), static_cast<char>(length)};
        out.write(header, 4);
        out.write(reinterpret_cast<const char*>(pngBytes.data()),
                  static_cast<std::streamsize>(pngBytes.size()));
        return CString::FromUtf8(path.string());
    }

    fs::path root;
    OwnerTestControl control;
    std::vector<uint8_t> pngBytes;
};

TEST_F(EngineItemOwnerTest, DataFileOffsetsAreBoundsChecked) {
    EngineItemOwner owner(&control);
    owner.SetDownloadedDataFile(WriteDataFile(10));
    const auto picture = owner.LoadColumnPicture(CString(u"10"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 6u);

    const long long fileSize = 10 + 4 + static_cast<long long>(pngBytes.size());
    for (const std::string& offset : std::vector<std::string>{
             std::to_string(fileSize), std::to_string(fileSize - 2), std::to_string(fileSize + 1000),
             "18446744073709551615", "99999999999999999999999", "-1", "10abc", "", " 10"})
        EXPECT_FALSE(owner.LoadColumnPicture(CString::FromUtf8(offset))) << "offset '" << offset << "'";

    // A length field that runs past the end of the file reads nothing.
    owner.SetDownloadedDataFile(WriteDataFile(0, static_cast<long long>(pngBytes.size()) + 1));
    EXPECT_FALSE(owner.LoadColumnPicture(CString(u"0")));
    owner.SetDownloadedDataFile(WriteDataFile(0, 0xFFFFFFFFLL));
    EXPECT_FALSE(owner.LoadColumnPicture(CString(u"0")));
}

TEST_F(EngineItemOwnerTest, LocalPicturesOnlyFromTheAllowedFolders) {
    EngineItemOwner owner(&control);
    CMapStringToString pictures;
    pictures[CString(u"in")] = CString::FromUtf8("LOCALFILE:" + (root / "allowed" / "red.png").string());
    pictures[CString(u"out")] = CString::FromUtf8("LOCALFILE:" + (root / "outside" / "red.png").string());
    pictures[CString(u"up")] =
        CString::FromUtf8("LOCALFILE:" + (root / "allowed" / ".." / "outside" / "red.png").string());
    owner.SetColumnPictures(&pictures);
    EXPECT_TRUE(owner.LoadColumnPicture(CString(u"in")));
    EXPECT_FALSE(owner.LoadColumnPicture(CString(u"out")));
    EXPECT_FALSE(owner.LoadColumnPicture(CString(u"up")));
    // A data value is never a path of its own.
    EXPECT_FALSE(owner.LoadColumnPicture(CString::FromUtf8((root / "allowed" / "red.png").string())));
}

TEST_F(EngineItemOwnerTest, Base64EntriesWithEncodedLineBreaks) {
    std::vector<uint8_t> encoded;
    Base64Codec().Encode(pngBytes.data(), static_cast<uint32_t>(pngBytes.size()), encoded);
    CString text = CString::FromUtf8(reinterpret_cast<const char*>(encoded.data()));
    text.Replace(CString(u"\r\n"), CString(u"&#10"));
    CMapStringToString pictures;
    pictures[CString(u"p")] = CString(u"BASE64_") + text;
    EngineItemOwner owner(&control);
    owner.SetColumnPictures(&pictures);
    const auto picture = owner.LoadColumnPicture(CString(u"p"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetHeight(), 4u);
    EXPECT_FALSE(owner.LoadColumnPicture(CString()));
}

TEST(EngineItemOwnerServices, TheLayoutHandsItemsTheRunsOwner) {
    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    EngineLayoutServices services(form, context, maps, false);
    services.GetEngineItemOwner().MutableSettings().imageCache = 1;
    IItemOwner* owner = services.GetItemOwner();
    ASSERT_EQ(owner, &services.GetEngineItemOwner());
    EXPECT_TRUE(owner->GetImageCache());
}

// A printer whose own measuring is wider than the screen's, as a driver at
// its own resolution and hinting may be.
class WidePrinterDC : public CDC {
public:
    WidePrinterDC() { SetPrinting(true); }
    CSize GetTextExtent(const char16_t* text, int count) const override {
        CSize size = CDC::GetTextExtent(text, count);
        size.cx = size.cx * 3 / 2;
        return size;
    }
};

// Printing lays the legacy text engine's lines out on the owner's
// reference device, so the printed page breaks lines where the preview
// does; without one the printer's own widths would add a line here.
TEST(EngineItemOwnerServices, PrintingBreaksLegacyTextLinesAsTheScreenDoes) {
    platform::EnsureGuiApplication();
    EngineItemOwner owner;
    owner.MutableSettings().fontRevision = 0;
    ASSERT_NE(owner.GetReferenceDC(), nullptr);
    EXPECT_FALSE(owner.GetReferenceDC()->IsPrinting());
    auto item = itemtext::MakeTextItem("x", 0, 0, 100, 20);
    item->SetOwner(&owner);
    const std::unique_ptr<CFont> font =
        CreateReportFont(item->GetFaceName(), item->GetFontStyle(), item->GetFontSize(), 0);
    CDC screen;
    screen.SelectObject(font.get());
    WidePrinterDC printer;
    printer.SelectObject(font.get());
    const CString text(u"Quarterly figures by region and manager");
    const int width = screen.GetTextExtent(text).cx * 11 / 10;
    EXPECT_EQ(item->CountLinesLegacy(&screen, text, font.get(), width), 1);
    EXPECT_EQ(item->CountLinesLegacy(&printer, text, font.get(), width), 1);
    EXPECT_EQ(item->MeasureTextWidthLegacy(&printer, font.get(), text),
              item->MeasureTextWidthLegacy(&screen, font.get(), text));
    screen.SelectStockObject(DEFAULT_GUI_FONT);
    printer.SelectStockObject(DEFAULT_GUI_FONT);
}

} // namespace

// Without the helper an HTML item has no picture, and the run says why
// instead of a box in the middle of drawing.
TEST(EngineItemOwnerHtml, WithoutTheHelperTheRunIsWarnedAndNothingIsShown) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    EngineItemOwner owner;
    std::vector<CString> warnings;
    owner.SetWarningSink([&warnings](const CString& text) { warnings.push_back(text); });
    EXPECT_EQ(owner.RenderHtmlToPicture(CString("<b>x</b>"), 10, 20), nullptr);
    EXPECT_TRUE(sink.Entries().empty());
    EXPECT_EQ(warnings,
              std::vector<CString>{CString("ZelViewer not install correct. Please reinstall. (Err 01)")});
}
