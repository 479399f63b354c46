#include <gtest/gtest.h>

#include <climits>

#include <filesystem>
#include <fstream>

#include "FakeDevices.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "platform/Notifier.h"
#include "support/PictureHeaders.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"

namespace {

class Item : public IImageItem {
public:
    CString kind = CString("IMAGE");
    BorderLineMap border;
    int brightness = 0;
    bool direct = false;
    CString source = CString("pic.png");
    CString GetKind() const override { return kind; }
    const IBorderLines* GetBorderLines() const override { return &border; }
    int GetHAlign() const override { return 1; }
    int GetVAlign() const override { return 2; }
    int GetBrightness() const override { return brightness; }
    bool GetHtmlCodeProc() const override { return direct; }
    int GetHtmlCodeProcType() const override { return 1; }
    CString GetImageSource() const override { return source; }
};

class Control : public IOutputControl {
public:
    bool orgImage = false;
    double exportDS = -1;
    CString server;
    std::vector<CString> folders;
    uint64_t cap = 1 << 20;
    bool GetExportAsOrgImage() const override { return orgImage; }
    double GetExportDS() const override { return exportDS; }
    CString GetReportServerOrigin() const override { return server; }
    std::vector<CString> GetAllowedPictureFolders() const override { return folders; }
    uint64_t GetMaxPictureDownloadBytes() const override { return cap; }
};

class Warnings : public IExportWarnings {
public:
    std::vector<CString> texts;
    void AddWarning(const CString& t) override { texts.push_back(t); }
};

CxImage Solid(int w, int h, RGBQUAD c) {
    CxImage img;
    img.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixelColor(x, y, c);
    return img;
}

} // namespace

TEST(ImageOutput, ScaleZeroDrawsNothingAnywhere) {
    CDC screen;
    CxImage pic = Solid(4, 4, RGBQUAD{0, 0, 255, 0});
    RecordingDC dc;
    fake::Xls xls(&screen);
    for (CDC* target : std::initializer_list<CDC*>{&dc, &xls})
        DrawImageItem(nullptr, target, nullptr, &pic, 0, 0, 10, 10, 0, 0, 10, 10, 0.0, -1, nullptr,
                      CString());
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_TRUE(xls.log.calls.empty());
}

TEST(ImageOutput, GeometryAtTheEndsOfTheIntRangeIsBoundedNotOverflowed) {
    platform::EnsureGuiApplication();
    RasterDC page(40, 40);
    CxImage pic = Solid(4, 4, RGBQUAD{0, 0, 255, 0});
    // Position plus offset plus size would pass INT_MAX; the sanitizers
    // catch any sum that does.
    DrawImageItem(nullptr, &page, nullptr, &pic, INT_MAX - 5, 10, INT_MAX, 10, INT_MAX - 1, 0, INT_MAX, 10);
    DrawImageItem(nullptr, &page, nullptr, &pic, INT_MIN + 5, 0, 10, INT_MAX, INT_MIN + 1, INT_MAX, 10,
                  INT_MAX);
    page.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(page.GetPixel(20, 20), RGB(255, 255, 255));
}

TEST(ImageOutput, PdfEmbedsEachPictureOnceByKeyAndContent) {
    CDC screen;
    fake::Pdf2 pdf(&screen);
    Control control;
    Item item;
    CxImage pic = Solid(40, 20, RGBQUAD{0, 0, 255, 0});
    DrawImageItem(&control, &pdf, &item, &pic, 5, 6, 40, 20, 0, 0, 40, 20, 1.0, -1, nullptr, CString());
    DrawImageItem(&control, &pdf, &item, &pic, 50, 6, 40, 20, 0, 0, 40, 20, 1.0, -1, nullptr, CString());
    auto draws = pdf.log.StartingWith("DrawImage");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].find(" file key=pic.png-0-40-20-"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find("DrawImage 50,6,40,20 embedded=Im0 key=pic.png-0-40-20-"), std::string::npos);
    // Another picture with the same (empty) source is embedded on its own.
    Item noSource;
    noSource.source = CString();
    CxImage other = Solid(40, 20, RGBQUAD{0, 255, 0, 0});
    fake::Pdf2 pdf2(&screen);
    DrawImageItem(&control, &pdf2, &noSource, &pic, 0, 0, 40, 20, 0, 0, 40, 20, 1.0, -1, nullptr, CString());
    DrawImageItem(&control, &pdf2, &noSource, &other, 0, 0, 40, 20, 0, 0, 40, 20, 1.0, -1, nullptr,
                  CString());
    EXPECT_EQ(pdf2.log.StartingWith("DrawImage").size(), 2u);
    for (const auto& d : pdf2.log.StartingWith("DrawImage"))
        EXPECT_NE(d.find(" file "), std::string::npos);
    // No temp picture file is left behind.
    EXPECT_EQ(pdf2.images.size(), 2u);
}

TEST(ImageOutput, PdfResamplesByTheExportFactor) {
    CDC screen;
    fake::Pdf1 pdf(&screen);
    Control control;
    control.exportDS = 2;
    Item item;
    CxImage pic = Solid(100, 50, RGBQUAD{10, 20, 30, 0});
    DrawImageItem(&control, &pdf, &item, &pic, 0, 0, 100, 50, 0, 0, 100, 50, 1.0, -1, nullptr, CString());
    EXPECT_EQ(pdf.lastWidth, 200);
    EXPECT_EQ(pdf.lastHeight, 100);
    EXPECT_EQ(pdf.log.StartingWith("DrawImage 0,0,100,50 file").size(), 1u);
}

TEST(ImageOutput, PdfPictureThatCannotBeWrittenIsAWarning) {
    zeltest::ScratchFolder dir;
    std::string file = dir / "not-a-folder";
    { std::ofstream(file) << "x"; }
    zeltest::ScopedEnv data("XDG_DATA_HOME", file);
    zeltest::ScopedEnv tmp("TMPDIR", file);
    zeltest::ScopedEnv home("HOME", file);
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    CDC screen;
    fake::Pdf2 pdf(&screen);
    Warnings warnings;
    CxImage pic = Solid(4, 4, RGBQUAD{0, 0, 255, 0});
    DrawImageItem(nullptr, &pdf, nullptr, &pic, 0, 0, 4, 4, 0, 0, 4, 4, 1.0, -1, nullptr, CString("x"),
                  &warnings);
    EXPECT_TRUE(pdf.log.StartingWith("DrawImage").empty());
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], CString(kPictureNotWritten));
}

TEST(ImageOutput, XlsSourcePictureModeCropsToTheBox) {
    CDC screen;
    fake::Xls xls(&screen);
    CxImage pic = Solid(100, 80, RGBQUAD{0, 0, 255, 0});
    pic.SetPixelColor(0, 0, RGBQUAD{0, 255, 0, 0});
    // No control: the picture itself, the part that fits the 30 x 20 box.
    DrawImageItem(nullptr, &xls, nullptr, &pic, 10, 20, 30, 20, 2, 3, 75, 60);
    auto adds = xls.log.StartingWith("AddPicture");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].substr(0, 22), "AddPicture 12,23,30,20");
    CxImage written;
    ASSERT_TRUE(written.Decode(xls.last.data(), xls.last.size()));
    // 96 dpi: 30 x 20 points are 40 x 26 pixels of the picture.
    EXPECT_EQ(written.GetWidth(), 40u);
    EXPECT_EQ(written.GetHeight(), 26u);
    EXPECT_EQ(written.GetPixelColor(0, 0, false), (RGBQUAD{0, 255, 0, 0}));
    EXPECT_EQ(xls.log.StartingWith("SetCellType Image").size(), 1u);
    // Composed mode: the box itself, the picture drawn into white.
    Control control;
    fake::Xls composed(&screen);
    DrawImageItem(&control, &composed, nullptr, &pic, 10, 20, 30, 20, 0, 0, 10, 10);
    CxImage box;
    ASSERT_TRUE(box.Decode(composed.last.data(), composed.last.size()));
    EXPECT_EQ(box.GetWidth(), 30u);
    EXPECT_EQ(box.GetPixelColor(25, 15, false), (RGBQUAD{255, 255, 255, 0}));
    // A picture without pixels reaches XLS as an empty buffer.
    CxImage empty;
    fake::Xls none(&screen);
    DrawImageItem(nullptr, &none, nullptr, &empty, 0, 0, 30, 20, 0, 0, 30, 20);
    EXPECT_EQ(none.log.StartingWith("AddPicture").back(), "AddPicture 0,0,30,20 bytes=0");
}

TEST(ImageOutput, HmlCellsGetDataAndAnObject) {
    CDC screen;
    fake::Hml hml(&screen);
    Item item;
    item.kind = CString("CELL");
    CxImage pic = Solid(8, 8, RGBQUAD{0, 0, 255, 0});
    DrawImageItem(nullptr, &hml, &item, &pic, 1, 2, 20, 20, 3, 4, 8, 8, 1.0, 5, nullptr, CString());
    EXPECT_EQ(hml.log.StartingWith("SetHAlign 1").size(), 1u);
    ASSERT_EQ(hml.log.StartingWith("AddImageData 4,6,8,8 cell=1 number=5").size(), 1u);
    EXPECT_EQ(hml.log.StartingWith("AddImageObject 1,2,20,20 id=7 number=5").size(), 1u);
    fake::Hwp hwp(&screen);
    DrawImageItem(nullptr, &hwp, &item, &pic, 1, 2, 20, 20, 3, 4, 8, 8);
    CxImage jpeg;
    ASSERT_TRUE(jpeg.Decode(hwp.last.data(), hwp.last.size()));
    EXPECT_EQ(jpeg.GetType(), CXIMAGE_FORMAT_JPG);
    EXPECT_EQ(jpeg.GetWidth(), 20u);
}

TEST(ImageOutput, ScreenClipsAndPrinterCrops) {
    CxImage pic = Solid(40, 40, RGBQUAD{0, 0, 255, 0});
    RasterDC screen(60, 60);
    DrawImageItem(nullptr, &screen, nullptr, &pic, 10, 10, 20, 20, 0, 0, 40, 40);
    EXPECT_EQ(screen.GetPixel(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(screen.GetPixel(35, 35), RGB(255, 255, 255)); // outside the box
    RecordingDC printer;
    printer.SetPrinting(true);
    DrawImageItem(nullptr, &printer, nullptr, &pic, 10, 10, 20, 20, 0, 0, 40, 40, 1.0, -1, nullptr,
                  CString());
    auto draws = printer.CallsStartingWith("DrawPixels");
    ASSERT_EQ(draws.size(), 1u);
    // Cropped to 20 / 0.75 = 26 pixels and drawn in the box.
    EXPECT_EQ(draws[0], "DrawPixels 10,10,30,30 26x26");
    // A two-colour BMP on the screen takes the printer's path.
    CxImage mono;
    mono.Create(4, 4, 1, CXIMAGE_FORMAT_BMP);
    RecordingDC dc;
    DrawImageItem(nullptr, &dc, nullptr, &mono, 0, 0, 8, 8, 0, 0, 8, 8);
    ASSERT_EQ(dc.CallsStartingWith("DrawPixels").size(), 1u);
    EXPECT_EQ(dc.CallsStartingWith("DrawPixels")[0], "DrawPixels 0,0,8,8 4x4");
}

TEST(ImageOutput, LocalSourcesOnlyFromAllowedFolders) {
    zeltest::ScratchFolder allowed, other;
    CxImage pic = Solid(3, 3, RGBQUAD{1, 2, 3, 0});
    ASSERT_TRUE(pic.Save(CString::FromUtf8(allowed / "a.png"), CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(pic.Save(CString::FromUtf8(other / "b.png"), CXIMAGE_FORMAT_PNG));
    Control control;
    control.folders = {CString::FromUtf8(allowed.Path())};
    EXPECT_NE(LoadImageFromSource(CString::FromUtf8(allowed / "a.png"), CString(), &control), nullptr);
    EXPECT_EQ(LoadImageFromSource(CString::FromUtf8(other / "b.png"), CString(), &control), nullptr);
    std::string sneaky =
        allowed.Path() + "/../" + std::filesystem::path(other.Path()).filename().string() + "/b.png";
    EXPECT_EQ(LoadImageFromSource(CString::FromUtf8(sneaky), CString(), &control), nullptr);
    // A symbolic link out of the folder does not count as inside it.
    std::filesystem::create_symlink(other / "b.png", allowed / "link.png");
    EXPECT_EQ(LoadImageFromSource(CString::FromUtf8(allowed / "link.png"), CString(), &control), nullptr);
    // Not a picture; a four-character name is a file name.
    { std::ofstream(allowed / "t.png") << "text"; }
    EXPECT_EQ(LoadImageFromSource(CString::FromUtf8(allowed / "t.png"), CString(), &control), nullptr);
    EXPECT_EQ(LoadImageFromSource(CString("http"), CString(), &control), nullptr);
}

TEST(ImageOutput, DownloadsSendTheCookieOnlyToTheReportServer) {
    zeltest::ReportServerFixture server;
    ASSERT_TRUE(server.Start()) << server.LastError();
    zeltest::ScratchFolder dir;
    CxImage pic = Solid(5, 4, RGBQUAD{1, 2, 3, 0});
    std::string file = dir / "p.png";
    ASSERT_TRUE(pic.Save(CString::FromUtf8(file), CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(server.Script("/p.png", R"({"body": {"file": ")" + file + R"("}})"));
    Control control;
    control.server = CString::FromUtf8(server.BaseUrl());
    // "HTTP" in any case is an address.
    std::string url = server.Url("/p.png");
    std::string upper = "HTTP" + url.substr(4);
    auto got = LoadImageFromSource(CString::FromUtf8(upper), CString("SID=1"), &control);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetWidth(), 5u);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Cookie"), "SID=1");
    // Another origin gets no cookie.
    server.Clear();
    ASSERT_TRUE(server.Script("/p.png", R"({"body": {"file": ")" + file + R"("}})"));
    control.server = CString("https://reports.example:8443");
    ASSERT_NE(LoadImageFromSource(CString::FromUtf8(url), CString("SID=1"), &control), nullptr);
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    // A download over the cap is refused; three failures give up quietly.
    server.Clear();
    ASSERT_TRUE(server.Script("/p.png", R"({"body": {"file": ")" + file + R"("}})"));
    control.cap = 10;
    EXPECT_EQ(LoadImageFromSource(CString::FromUtf8(url), CString(), &control), nullptr);
    control.cap = 1 << 20;
    server.Clear();
    ASSERT_TRUE(server.Script("/bad", R"({"status": 500, "body": "no"})"));
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    EXPECT_EQ(LoadImageFromSource(CString::FromUtf8(server.Url("/bad")), CString(), &control), nullptr);
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_TRUE(sink.Entries().empty());
    // Other schemes are not fetched.
    EXPECT_EQ(LoadImageFromSource(CString("httpx://example/p.png"), CString(), &control), nullptr);
}

// A chart's or a barcode's picture goes to the writers as it is, at its
// box; a missing one is no silent gap: the XLS sheet counts an empty
// picture among those it left out, every other writer reports it.
TEST(ImageOutput, BarePicturesGoAsTheyAreAndAMissingOneIsNoSilentGap) {
    CDC screen;
    PagePictureEntry entry;
    entry.box = EntryBox{5, 6, 40, 20};
    entry.shownWidth = 40;
    entry.shownHeight = 20;
    entry.asIs = true;
    entry.bare = true;
    const CxImage empty;
    entry.image = std::shared_ptr<const CxImage>(std::shared_ptr<const CxImage>(), &empty);
    fake::Hwp hwp(&screen);
    fake::Hml hml(&screen);
    fake::Xlsx xlsx(&screen);
    fake::Pdf2 pdf(&screen);
    for (CDC* dc : std::initializer_list<CDC*>{&hwp, &hml, &xlsx, &pdf}) {
        Warnings warnings;
        entry.warnings = &warnings;
        DeviceAddPicture(dc, -1, entry);
        ASSERT_EQ(warnings.texts.size(), 1u) << "device kind " << GetDeviceKind(dc);
        EXPECT_EQ(warnings.texts[0], CString(kPictureNotWritten));
    }
    EXPECT_TRUE(hwp.log.StartingWith("AddImage").empty());
    EXPECT_TRUE(hml.log.StartingWith("AddImageData").empty());
    EXPECT_TRUE(xlsx.log.StartingWith("AddImage").empty());
    EXPECT_TRUE(pdf.log.StartingWith("DrawImage").empty());
    fake::Xls xls(&screen);
    Warnings none;
    entry.warnings = &none;
    DeviceAddPicture(&xls, -1, entry);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_EQ(xls.log.StartingWith("AddPicture").back(), "AddPicture 5,6,40,20 bytes=0");

    const CxImage pic = Solid(40, 20, RGBQUAD{0, 0, 255, 0});
    entry.image = std::shared_ptr<const CxImage>(std::shared_ptr<const CxImage>(), &pic);
    fake::Hwp shown(&screen);
    fake::Pdf2 page(&screen);
    DeviceAddPicture(&shown, -1, entry);
    DeviceAddPicture(&page, -1, entry);
    EXPECT_TRUE(none.texts.empty());
    ASSERT_EQ(shown.log.StartingWith("AddImage 5,6,40,20").size(), 1u);
    CxImage jpeg;
    ASSERT_TRUE(jpeg.Decode(shown.last.data(), shown.last.size()));
    EXPECT_EQ(jpeg.GetWidth(), 40u);
    // Embedded from its own file, under no key.
    EXPECT_EQ(page.log.StartingWith("DrawImage 5,6,40,20 file").size(), 1u);
}

// A run decodes each picture once, however many rows draw it, and refuses a
// picture whose pixels would pass the decoded-memory budget from its header
// alone, saying how large it is.
TEST(PictureDecodeCache, ASourceDrawnOnEveryRowIsDecodedOnce) {
    zeltest::ScratchFolder folder;
    Control control;
    control.folders = {CString::FromUtf8(folder.Path())};
    const CString path = CString::FromUtf8(folder / "logo.png");
    ASSERT_TRUE(Solid(50, 40, RGBQUAD{0, 0, 255, 0}).Save(path, CXIMAGE_FORMAT_PNG));
    PictureDecodeCache cache;
    std::shared_ptr<CxImage> first;
    for (int row = 0; row < 8; ++row) {
        PictureDecodeCache::Result got = LoadPictureFromSource(path, CString(), &control, &cache);
        ASSERT_NE(got.picture, nullptr) << row;
        EXPECT_FALSE(got.Refused());
        if (!first)
            first = got.picture;
        EXPECT_EQ(got.picture, first) << row;
    }
    EXPECT_EQ(cache.GetDecodeCount(), 1u);
    EXPECT_EQ(first->GetWidth(), 50u);

    // The bytes are the key: a file rewritten during the run gives its new
    // picture, and the old one is still found by its own bytes.
    ASSERT_TRUE(Solid(30, 20, RGBQUAD{0, 255, 0, 0}).Save(path, CXIMAGE_FORMAT_PNG));
    PictureDecodeCache::Result changed = LoadPictureFromSource(path, CString(), &control, &cache);
    ASSERT_NE(changed.picture, nullptr);
    EXPECT_EQ(changed.picture->GetWidth(), 30u);
    EXPECT_EQ(cache.GetDecodeCount(), 2u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Solid(50, 40, RGBQUAD{0, 0, 255, 0}).Encode(bytes, CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(cache.Decode(bytes.data(), bytes.size()).picture, first);
    EXPECT_EQ(cache.GetDecodeCount(), 2u);

    // Sources outside the allowed folders are refused before any decode.
    EXPECT_EQ(LoadPictureFromSource(CString("/etc/hostname"), CString(), &control, &cache).picture, nullptr);
    EXPECT_EQ(cache.GetDecodeCount(), 2u);
}

TEST(PictureDecodeCache, KeepsPicturesWithinItsBytesAndAlwaysTheLatest) {
    PictureDecodeCache cache(100);
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(Solid(20, 20, RGBQUAD{1, 2, 3, 0}).Encode(a, CXIMAGE_FORMAT_PNG));
    ASSERT_TRUE(Solid(20, 21, RGBQUAD{1, 2, 3, 0}).Encode(b, CXIMAGE_FORMAT_PNG));
    // Each picture alone passes what the cache keeps: only the latest stays.
    const auto first = cache.Decode(a.data(), a.size()).picture;
    EXPECT_EQ(cache.Decode(a.data(), a.size()).picture, first);
    EXPECT_EQ(cache.GetDecodeCount(), 1u);
    cache.Decode(b.data(), b.size());
    const auto again = cache.Decode(a.data(), a.size()).picture;
    EXPECT_EQ(cache.GetDecodeCount(), 3u);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    // The picture handed out before stays whole.
    EXPECT_EQ(first->GetHeight(), 20u);
}

TEST(PictureDecodeCache, PicturesPastTheBudgetAreRefusedBySize) {
    zeltest::ScratchFolder folder;
    Control control;
    control.folders = {CString::FromUtf8(folder.Path())};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        LONG refusedWidth; // 0: not refused for its size
        LONG refusedHeight;
    };
    const Case cases[] = {
        // Under the 2^28-pixel bound, but 977 MiB decoded.
        {"huge.png", zeltest::PngHeaderOnly(16000, 16000), 16000, 16000},
        {"over.png", zeltest::PngHeaderOnly(8193, 8192), 8193, 8192},
        {"wide.bmp", zeltest::BmpHeaderOnly(30000, 3000), 30000, 3000},
        // Past the longest side but small: no picture, not a size refusal.
        {"long.png", zeltest::PngHeaderOnly(40000, 2), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        zeltest::WriteTextFile(path, std::string(c.bytes.begin(), c.bytes.end()));
        PictureDecodeCache cache;
        const PictureDecodeCache::Result got =
            LoadPictureFromSource(CString::FromUtf8(path), CString(), &control, &cache);
        EXPECT_EQ(got.picture, nullptr);
        EXPECT_EQ(got.refusedSize, CSize(c.refusedWidth, c.refusedHeight));
        EXPECT_EQ(got.Refused(), c.refusedWidth > 0);
        // The same bytes refused again are not read a second time.
        LoadPictureFromSource(CString::FromUtf8(path), CString(), &control, &cache);
        EXPECT_EQ(cache.GetDecodeCount(), 1u);
        CxImage direct;
        EXPECT_FALSE(direct.Decode(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(direct.GetRefusedSize(), CSize(c.refusedWidth, c.refusedHeight));
    }
    // A file larger than any picture may be decoded to is not read (a
    // sparse file: nothing is written).
    const std::string big = folder / "big.png";
    const std::vector<uint8_t> small = zeltest::PngHeaderOnly(10, 10);
    zeltest::WriteTextFile(big, std::string(small.begin(), small.end()));
    std::filesystem::resize_file(big, kMaxDecodedPictureBytes + 1);
    const PictureDecodeCache::Result file =
        LoadPictureFromSource(CString::FromUtf8(big), CString(), &control, nullptr);
    EXPECT_EQ(file.picture, nullptr);
    EXPECT_EQ(file.refusedFileBytes, kMaxDecodedPictureBytes + 1);
    EXPECT_TRUE(file.Refused());
}

TEST(PictureDecodeCache, CopiesShareThePixelsUntilOneChanges) {
    const CxImage original = Solid(8, 8, RGBQUAD{10, 20, 30, 0});
    CxImage copy(original);
    EXPECT_EQ(copy.GetPixelColor(3, 3, false), original.GetPixelColor(3, 3, false));
    copy.SetPixelColor(3, 3, RGBQUAD{200, 200, 200, 0});
    EXPECT_EQ(copy.GetPixelColor(3, 3, false), (RGBQUAD{200, 200, 200, 0}));
    EXPECT_EQ(original.GetPixelColor(3, 3, false), (RGBQUAD{10, 20, 30, 0}));
    CxImage assigned;
    assigned = original;
    assigned.Crop(0, 0, 4, 4);
    EXPECT_EQ(original.GetWidth(), 8u);
    EXPECT_EQ(assigned.GetWidth(), 4u);
}

// The fingerprint of a picture drawn on every row is kept between rows, and
// follows every change of what the picture shows.
TEST(ImageOutput, PictureFingerprintsFollowThePixelsAsDrawn) {
    CxImage picture = Solid(6, 4, RGBQUAD{10, 20, 30, 0});
    const uint64_t first = PictureContentHash(picture);
    EXPECT_EQ(PictureContentHash(picture), first);
    const CxImage copy(picture);
    EXPECT_EQ(PictureContentHash(copy), first);
    const CxImage same = Solid(6, 4, RGBQUAD{10, 20, 30, 0});
    EXPECT_EQ(PictureContentHash(same), first) << "the pixels, not the object";
    picture.SetPixelColor(1, 1, RGBQUAD{200, 20, 30, 0});
    const uint64_t changed = PictureContentHash(picture);
    EXPECT_NE(changed, first);
    EXPECT_EQ(PictureContentHash(copy), first) << "the copy kept its pixels";
    // A transparent colour changes what is drawn, not the pixels.
    picture.SetTransColor(RGBQUAD{10, 20, 30, 0});
    picture.SetTransIndex(0);
    EXPECT_NE(PictureContentHash(picture), changed);
    picture.SetTransIndex(-1);
    EXPECT_EQ(PictureContentHash(picture), changed);
}
