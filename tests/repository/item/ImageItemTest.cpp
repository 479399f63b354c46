// Picture items: loading (from the report's picture folder, the common
// pictures, the image cache), sizing and placing in the box, drawing on a
// raster page against a reviewed picture, and the page-document records.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/PDF/BaseFont.h"
#include "export/PDF/Document.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/HaruPdfDevice.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfFontRegistry.h"
#include "export/PDF/PdfPageDevice.h"
#include "export/PDF/PdfTestSupport.h"
#include "export/PDF/PdfWriter.h"
#include "repository/item/CCircleItem.h"
#include "repository/item/CCommonImageItem.h"
#include "repository/item/CImageColumnItem.h"
#include "repository/item/CImageItem.h"
#include "repository/item/CLineItem.h"
#include "repository/item/CRectangleItem.h"
#include "repository/item/ItemTestSupport.h"
#include "repository/item/PictureItemOutput.h"
#include "support/PictureHeaders.h"
#include "support/ScratchFolder.h"
#include "supporter/TempFileManager.h"

#include "ItemRecordingDevices.h"

namespace {

using itemtest::ItemDataPath;
using itemtest::MakePage;
using itemtest::MakeProps;

// The test data folder is where pictures may be read from.
class ImageTestControl : public IOutputControl {
public:
    std::vector<CString> folders{CString::FromUtf8(ItemDataPath(""))};
    std::vector<CString> GetAllowedPictureFolders() const override { return folders; }
};

class ImageTestOwner : public IItemOwner {
public:
    ImageTestOwner() {
        settings.imageFolder = CString::FromUtf8(ItemDataPath(""));
        settings.commonImageFolder = settings.imageFolder;
    }
    ItemSettings settings;
    ImageTestControl control;
    ImageCache cache;
    std::map<CString, CString> commonImages;
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }
    ImageCache* GetImageCache() override { return settings.imageCache ? &cache : nullptr; }
    // The run's decoded pictures, when the test gives them.
    PictureDecodeCache* decodes = nullptr;
    PictureDecodeCache* GetPictureDecodeCache() override { return decodes; }
    std::vector<std::pair<CString, CSize>> tooLarge;
    std::vector<CString> notFound;
    void NotePictureTooLarge(const CReportItem& item, const CString& source,
                             const PictureDecodeCache::Result& refused) override {
        (void)item;
        tooLarge.emplace_back(source, refused.refusedSize);
    }
    void NotePictureNotFound(const CReportItem& item, const CString& source) override {
        (void)item;
        notFound.push_back(source);
    }
    // The preview: extents and link areas it is given.
    bool preview = false;
    int extentX = 0, extentY = 0;
    std::vector<CRect> links;
    bool HasPreview() const override { return preview; }
    void RaisePreviewExtentX(int value) override { extentX = std::max(extentX, value); }
    void RaisePreviewExtentY(int value) override { extentY = std::max(extentY, value); }
    void SetLinkItemRect(const CString& id, const CRect& rect) override {
        (void)id;
        links.push_back(rect);
    }
    bool FindCommonImage(const CString& id, CString& path) const override {
        auto it = commonImages.find(id);
        if (it == commonImages.end())
            return false;
        path = it->second;
        return true;
    }
};

std::unique_ptr<CImageItem> ImageMakeItem(ImageTestOwner& owner, const char* value, int x1, int y1, int x2,
                                          int y2, int originalSize = 0, int fixedRate = 0) {
    ReportItemProps props = MakeProps("IMAGE", "img", x1, y1, x2, y2);
    props.value = CString::FromUtf8(value);
    props.originalSize = originalSize;
    props.fixedRate = fixedRate;
    props.fgColor = RGB(0, 0, 160);
    auto item = std::make_unique<CImageItem>(std::move(props));
    item->SetOwner(&owner);
    return item;
}

void ImageAddBorders(CReportItem& item, int thickness) {
    for (const char* side : {"T", "B", "L", "R"})
        item.GetBorders()[CString(side)] = CLineProperty(0, thickness, RGB(0, 0, 0));
}

TEST(ImageItem, PicturesInTheirBoxes) {
    ImageTestOwner owner;
    auto page = MakePage(300, 200);
    // At its own size (40 x 24 pixels are 30 x 18 units), placed by the
    // alignments: top-left, centred, bottom-right.
    struct Placed {
        int x1, x2, align;
    };
    for (const Placed& p : {Placed{10, 110, 0}, Placed{120, 220, 1}, Placed{230, 290, 2}}) {
        auto own = ImageMakeItem(owner, "quadrants.png", p.x1, 10, p.x2, 70, 1, 0);
        own->SetHAlign(p.align);
        own->SetVAlign(p.align);
        ImageAddBorders(*own, 1);
        own->Draw(page.get(), 0, 0, 1.0);
    }
    // Keeping its aspect ratio in a wide box, centred across.
    auto rate = ImageMakeItem(owner, "quadrants.png", 10, 80, 150, 130, 0, 1);
    rate->SetHAlign(1);
    ImageAddBorders(*rate, 1);
    rate->Draw(page.get(), 0, 0, 1.0);
    // Stretched over the whole box, plain and lightened.
    ImageMakeItem(owner, "C:\\report\\pictures\\quadrants.png", 10, 140, 150, 190)
        ->Draw(page.get(), 0, 0, 1.0);
    ReportItemProps props = MakeProps("IMAGE", "bright", 160, 80, 290, 130);
    props.value = CString("quadrants.png");
    props.brightness = 30;
    CImageItem bright(std::move(props));
    bright.SetOwner(&owner);
    ImageAddBorders(bright, 3);
    bright.Draw(page.get(), 0, 0, 1.0);
    // A picture that is not there: the borders alone.
    auto missing = ImageMakeItem(owner, "no-such-picture.png", 160, 140, 290, 190);
    ImageAddBorders(*missing, 2);
    missing->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(missing->GetPicture(), nullptr);
    EXPECT_EQ(missing->GetTintedPicture(), nullptr);
    itemtest::ExpectPicture(*page, "image-items.png");
}

TEST(ImageItem, ScreenRaisesThePreviewExtentsAndLinkArea) {
    ImageTestOwner owner;
    owner.preview = true;
    owner.settings.previewMode = 1;
    owner.settings.linkCaptureMode = 1;
    ReportItemProps props = MakeProps("IMAGE", "linked", 10, 20, 50, 44);
    props.value = CString("quadrants.png");
    props.linked = 1;
    auto item = std::make_unique<CImageItem>(std::move(props));
    item->SetOwner(&owner);
    auto page = MakePage(200, 200);
    item->Draw(page.get(), 5, 5, 2.0);
    // The right and bottom device edges, plus one.
    EXPECT_EQ(owner.extentX, 111);
    EXPECT_EQ(owner.extentY, 99);
    ASSERT_EQ(owner.links.size(), 1u);
    EXPECT_EQ(owner.links[0], CRect(30, 50, 110, 98));
    // Paper and exports leave the preview alone, a missing picture does not.
    CDC reference;
    itemrec::RecordingDocxCDC docx(&reference);
    owner.extentX = owner.extentY = 0;
    item->Draw(&docx, 50, 50, 2.0);
    EXPECT_EQ(owner.extentX, 0);
    auto missing = ImageMakeItem(owner, "no-such-picture.png", 0, 0, 30, 30);
    missing->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(owner.extentX, 31);
}

TEST(ImageItem, FitsThePictureToItsBox) {
    struct Case {
        int originalSize, fixedRate, width, height;
        double scale;
        int pictureWidth, pictureHeight;
    };
    // The fixture is 40 x 24 pixels.
    const std::vector<Case> cases = {
        {1, 0, 100, 100, 1.0, 30, 18}, // own size: three quarters of the pixels
        {1, 1, 100, 100, 2.0, 60, 36}, // own size wins over the aspect ratio
        {0, 1, 200, 60, 1.0, 100, 60}, // kept ratio, bounded by the height
        {0, 1, 80, 200, 0.5, 40, 24},  // kept ratio, bounded by the width
        {0, 0, 120, 50, 1.5, 180, 75}, // stretched
        {0, 1, 0, 50, 1.0, 0, 0},      // no width: nothing to show
        {0, 0, -10, 50, 1.0, 0, 50},   // a reversed box is never a negative size
    };
    ImageTestOwner owner;
    for (const Case& c : cases) {
        auto item =
            ImageMakeItem(owner, "quadrants.png", 0, 0, c.width, c.height, c.originalSize, c.fixedRate);
        item->LoadPicture(c.scale);
        ASSERT_NE(item->GetPicture(), nullptr);
        EXPECT_EQ(item->GetPictureWidth(), c.pictureWidth) << c.width << "x" << c.height << " @" << c.scale;
        EXPECT_EQ(item->GetPictureHeight(), c.pictureHeight) << c.width << "x" << c.height << " @" << c.scale;
        ASSERT_NE(item->GetTintedPicture(), nullptr);
    }
    // The picture's place in its box for each alignment.
    EXPECT_EQ(PictureAlignOffset(300, 100, 0), 0);
    EXPECT_EQ(PictureAlignOffset(300, 100, 1), 100);
    EXPECT_EQ(PictureAlignOffset(300, 100, 2), 200);
    EXPECT_EQ(PictureAlignOffset(80, 100, 2), 0);
}

TEST(ImageItem, PictureServicesOfEveryItem) {
    ImageTestOwner owner;
    const CString path = owner.settings.imageFolder + CString("quadrants.png");
    auto item = ImageMakeItem(owner, "", 0, 0, 100, 100, 0, 1);
    // A box in device units: the kept ratio needs no scale.
    item->LoadPicture(path, 80, 80, 3.0);
    ASSERT_NE(item->GetPicture(), nullptr);
    EXPECT_EQ(item->GetPictureWidth(), 80);
    EXPECT_EQ(item->GetPictureHeight(), 48);
    // An empty path frees both pictures and loads nothing.
    item->ReloadPictureFile(CString(), 1.0);
    EXPECT_EQ(item->GetPicture(), nullptr);
    EXPECT_EQ(item->GetTintedPicture(), nullptr);
    item->SetPictureFile(path, 0.5);
    ASSERT_NE(item->GetTintedPicture(), nullptr);
    EXPECT_EQ(item->GetPictureFile(), path);
    EXPECT_EQ(item->GetPictureWidth(), 50);
    // A picture that does not load leaves none, tinted included.
    item->SetPictureFile(path + CString(".missing"), 1.0);
    EXPECT_EQ(item->GetPicture(), nullptr);
    EXPECT_EQ(item->GetTintedPicture(), nullptr);
    // Refitting without a picture drops a stale tinted one.
    item->SetTintedPicture(std::make_shared<CxImage>());
    item->FitPictureToItem(1.0);
    EXPECT_EQ(item->GetTintedPicture(), nullptr);
}

TEST(ImageItem, HugeBoxesStayBounded) {
    // Geometry from a definition can be anything: the drawn sizes are held
    // in range and no picture of that size is made.
    ImageTestOwner owner;
    auto huge = ImageMakeItem(owner, "quadrants.png", 0, 0, 2000000000, 2000000000, 0, 1);
    auto page = MakePage(50, 50);
    huge->Draw(page.get(), 0, 0, 1000.0);
    EXPECT_GE(huge->GetPictureWidth(), 0);
    EXPECT_GE(huge->GetPictureHeight(), 0);
    CDC reference;
    itemrec::RecordingXLSCDC xls(&reference);
    huge->Draw(&xls, 0, 0, 1000.0);
    ReportItemProps props = MakeProps("RECTANGLE", "huge", 0, 0, 2000000000, 2000000000);
    props.transparent = 0;
    CRectangleItem rect(std::move(props));
    rect.Draw(&xls, 0, 0, 1000.0);
    EXPECT_TRUE(xls.Log().StartingWith("AddPicture 0,0,2147483647").empty());
}

TEST(ImageItem, CachedPicturesAreSharedNotOwned) {
    ImageTestOwner owner;
    owner.settings.imageCache = 1;
    auto first = ImageMakeItem(owner, "quadrants.png", 0, 0, 40, 24);
    auto second = ImageMakeItem(owner, "sub/quadrants.png", 50, 0, 90, 24);
    auto page = MakePage(100, 30);
    first->Draw(page.get(), 0, 0, 1.0);
    second->Draw(page.get(), 0, 0, 1.0);
    const std::shared_ptr<CxImage> cached =
        owner.cache.Get(owner.settings.imageFolder + CString("quadrants.png"));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(first->GetPicture(), cached);
    EXPECT_EQ(second->GetPicture(), cached);
    // The tinted picture is the item's own.
    EXPECT_NE(first->GetTintedPicture(), cached);
    // Clones load their own share; the items going away leaves the cache's
    // picture whole.
    auto clone = first->Clone();
    EXPECT_EQ(clone->GetPicture(), nullptr);
    clone->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(clone->GetPicture(), cached);
    first.reset();
    second.reset();
    clone.reset();
    EXPECT_TRUE(cached->IsValid());
    EXPECT_EQ(owner.cache.Get(owner.settings.imageFolder + CString("quadrants.png")), cached);

    // Without the cache every item loads a picture of its own.
    owner.settings.imageCache = 0;
    auto a = ImageMakeItem(owner, "quadrants.png", 0, 0, 40, 24);
    auto b = ImageMakeItem(owner, "quadrants.png", 0, 0, 40, 24);
    a->Draw(page.get(), 0, 0, 1.0);
    b->Draw(page.get(), 0, 0, 1.0);
    ASSERT_NE(a->GetPicture(), nullptr);
    EXPECT_NE(a->GetPicture(), b->GetPicture());
}

// Without the image cache every row loads its picture again, but the run
// decodes its bytes once and every row draws the same pixels; a picture too
// large to decode is said to be so, not to be missing, and draws nothing.
TEST(ImageItem, EveryRowDrawsThePictureTheRunDecodedOnce) {
    ImageTestOwner owner;
    PictureDecodeCache decodes;
    owner.decodes = &decodes;
    std::shared_ptr<CxImage> first;
    for (int row = 0; row < 8; ++row) {
        auto item = ImageMakeItem(owner, "quadrants.png", 0, 0, 40, 24);
        auto page = MakePage(50, 30);
        item->Draw(page.get(), 0, 0, 1.0);
        ASSERT_NE(item->GetPicture(), nullptr) << row;
        if (!first)
            first = item->GetPicture();
        EXPECT_EQ(item->GetPicture(), first) << row;
        EXPECT_NE(page->GetPixel(10, 5), RGB(255, 255, 255)) << row;
    }
    EXPECT_EQ(decodes.GetDecodeCount(), 1u);

    zeltest::ScratchFolder folder;
    const std::vector<uint8_t> huge = zeltest::PngHeaderOnly(16000, 16000);
    zeltest::WriteTextFile(folder / "huge.png", std::string(huge.begin(), huge.end()));
    owner.control.folders.push_back(CString::FromUtf8(folder.Path()));
    owner.settings.imageFolder = CString::FromUtf8(folder.Path() + "/");
    for (int row = 0; row < 3; ++row) {
        auto item = ImageMakeItem(owner, "huge.png", 0, 0, 40, 24);
        auto page = MakePage(50, 30);
        item->Draw(page.get(), 0, 0, 1.0);
        EXPECT_EQ(item->GetPicture(), nullptr);
        EXPECT_EQ(page->GetPixel(10, 5), RGB(255, 255, 255));
    }
    ASSERT_EQ(owner.tooLarge.size(), 3u);
    EXPECT_EQ(owner.tooLarge[0].first, CString::FromUtf8(folder / "huge.png"));
    EXPECT_EQ(owner.tooLarge[0].second, CSize(16000, 16000));
    EXPECT_TRUE(owner.notFound.empty());
    EXPECT_EQ(decodes.GetDecodeCount(), 2u);
}

TEST(ImageItem, LoadsOnlyFromAllowedPlaces) {
    // A picture outside the control's allowed folders is refused, whatever
    // the definition's value says.
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / "zel-image-item-test-outside" / "quadrants.png";
    std::filesystem::create_directories(outside.parent_path());
    std::filesystem::copy_file(ItemDataPath("quadrants.png"), outside,
                               std::filesystem::copy_options::overwrite_existing);
    ImageTestOwner owner;
    owner.control.folders = {CString::FromUtf8(ItemDataPath(""))};
    owner.settings.imageFolder = CString::FromUtf8(outside.parent_path().string() + "/");
    auto item = ImageMakeItem(owner, "quadrants.png", 0, 0, 40, 24);
    auto page = MakePage(50, 30);
    item->Draw(page.get(), 0, 0, 1.0);
    EXPECT_EQ(item->GetPicture(), nullptr);
    EXPECT_EQ(page->GetPixel(10, 5), RGB(255, 255, 255));
    // A value can name only a file of the picture folder, never climb out.
    owner.settings.imageFolder = CString::FromUtf8(ItemDataPath("") + "sub/");
    auto climbing = ImageMakeItem(owner, "..\\quadrants.png", 0, 0, 40, 24);
    climbing->LoadPicture(1.0);
    EXPECT_EQ(climbing->GetPicture(), nullptr);
    std::filesystem::remove_all(outside.parent_path());
}

TEST(ImageItem, RelativePicturesAreFoundFromTheDefinitionsFolder) {
    // The test data folder stands for the definition's; the test runs in
    // another folder, as the bridge's host does.
    const std::string data = ItemDataPath("");
    ASSERT_NE(std::filesystem::current_path().string() + "/", data);
    ImageTestOwner owner;
    owner.control.folders = {CString::FromUtf8(data)};
    owner.settings.imageFolder = CString("./");
    owner.settings.definitionFolder = CString::FromUtf8(data);
    // An item's value cut to its name in the relative picture folder, and
    // a picture column's relative path.
    auto image = ImageMakeItem(owner, "art/quadrants.png", 0, 0, 40, 24);
    image->LoadPicture(1.0);
    EXPECT_NE(image->GetPicture(), nullptr);
    ReportItemProps props = MakeProps("IMAGECOLUMN", "col", 0, 0, 40, 24);
    props.value = CString("./quadrants.png");
    CImageColumnItem column(std::move(props));
    column.SetOwner(&owner);
    column.LoadPicture(1.0);
    EXPECT_NE(column.GetPicture(), nullptr);
    EXPECT_TRUE(owner.notFound.empty());

    // Without the definition's folder the same names are looked for where
    // the process runs, and are not there.
    owner.settings.definitionFolder.Empty();
    image->LoadPicture(1.0);
    EXPECT_EQ(image->GetPicture(), nullptr);
}

TEST(ImageItem, NamesAndPathsOfThePicture) {
    ImageTestOwner owner;
    owner.settings.fileURL = CString("https://reports.example");
    owner.settings.imageFolder = CString("/work/images/");
    owner.settings.commonImageFolder = CString("/work/commonimages/");
    // A Windows path is known by its bare name, a relative path by all of it.
    EXPECT_EQ(ImageMakeItem(owner, "C:\\a\\b\\logo.png", 0, 0, 1, 1)->GetFileName(), CString("logo.png"));
    EXPECT_EQ(ImageMakeItem(owner, "pics/logo.png", 0, 0, 1, 1)->GetFileName(), CString("pics/logo.png"));

    struct Case {
        const char* value;
        std::string path;
        const char* fileName;
    };
    const std::string temp = GetTempFolder().ToUtf8();
    const std::vector<Case> cases = {
        {"", "", ""},
        {"stamp.png", "https://reports.example/work/commonimages/stamp.png", "stamp.png"},
        {"D:\\shared\\stamp.png", "https://reports.example/work/commonimages/stamp.png", "stamp.png"},
        {"/etc/stamp.png", "https://reports.example/work/commonimages/stamp.png", "stamp.png"},
        {"folder\\", "", ""},
    };
    std::vector<Case> all = cases;
    const std::string handed = temp + "/__$$SEAL$$__1_1.bmp";
    all.push_back({handed.c_str(), handed, "__$$SEAL$$__1_1.bmp"});
    for (const Case& c : all) {
        ReportItemProps props = MakeProps("COMMONIMAGE", "common", 0, 0, 10, 10);
        props.value = CString::FromUtf8(c.value);
        CCommonImageItem item(std::move(props));
        item.SetOwner(&owner);
        EXPECT_EQ(item.GetPicturePath().ToUtf8(), c.path) << c.value;
        EXPECT_EQ(item.GetFileName().ToUtf8(), c.fileName) << c.value;
    }
    // An id the host handed a picture for resolves through the control.
    owner.commonImages[CString("SEAL")] = CString::FromUtf8(handed);
    ReportItemProps props = MakeProps("COMMONIMAGE", "common", 0, 0, 10, 10);
    props.value = CString("SEAL");
    CCommonImageItem seal(std::move(props));
    seal.SetOwner(&owner);
    EXPECT_EQ(seal.GetPicturePath().ToUtf8(), handed);
    EXPECT_EQ(NumberedPictureName(CString("logo.png"), 3), CString("logo_3.png"));
    EXPECT_EQ(NumberedPictureName(CString("a.b/logo"), 2), CString("a.b/logo_2"));
}

TEST(ImageItem, CommonPictureHandedOverByTheHost) {
    // The host's picture lies in the temp folder; the item loads it there.
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    std::filesystem::create_directories(folder.ToUtf8());
    const std::string path = folder.ToUtf8() + "/__$$zel-test-common$$__.png";
    std::filesystem::copy_file(ItemDataPath("quadrants.png"), path,
                               std::filesystem::copy_options::overwrite_existing);
    ImageTestOwner owner;
    owner.control.folders.push_back(folder);
    owner.commonImages[CString("STAMP")] = CString::FromUtf8(path);
    ReportItemProps props = MakeProps("COMMONIMAGE", "common", 0, 0, 40, 24);
    props.value = CString("STAMP");
    CCommonImageItem item(std::move(props));
    item.SetOwner(&owner);
    auto page = MakePage(50, 30);
    item.Draw(page.get(), 0, 0, 1.0);
    ASSERT_NE(item.GetPicture(), nullptr);
    EXPECT_EQ(page->GetPixel(5, 5), RGB(220, 40, 40));
    std::filesystem::remove(path);
}

// --- page documents -----------------------------------------------------------------

std::vector<std::string> ImageZelRecords(CReportItem& item, int recordMode, int times = 1) {
    CDC reference;
    itemrec::RecordingZelCDC zel(&reference);
    zel.SetRecordMode(recordMode);
    for (int i = 0; i < times; ++i)
        item.Draw(&zel, 5, 7, 2.0);
    return zel.Log().StartingWith("AddImage");
}

TEST(ImageItem, PageDocumentRecordsNameEveryPictureApart) {
    ImageTestOwner owner;
    auto item = ImageMakeItem(owner, "quadrants.png", 10, 20, 50, 44);
    auto records = ImageZelRecords(*item, 0, 2);
    ASSERT_EQ(records.size(), 2u);
    // Unscaled places; the picture itself with a name of its own each time.
    EXPECT_NE(records[0].find("box=15,27,40,24"), std::string::npos) << records[0];
    EXPECT_NE(records[0].find("pictureName=\"quadrants_1.png\""), std::string::npos) << records[0];
    EXPECT_NE(records[1].find("pictureName=\"quadrants_2.png\""), std::string::npos) << records[1];
    EXPECT_NE(records[0].find("picture=40x24"), std::string::npos) << records[0];

    // Recording by path: the server path, no picture.
    owner.settings.fileURL = CString("https://reports.example");
    records = ImageZelRecords(*item, 2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("pictureName=\"https://reports.example" + owner.settings.imageFolder.ToUtf8() +
                              "quadrants.png\""),
              std::string::npos)
        << records[0];
    EXPECT_NE(records[0].find("picture=none"), std::string::npos);

    // A picture that did not load leaves no record ...
    owner.settings.fileURL = CString();
    auto missing = ImageMakeItem(owner, "no-such-picture.png", 0, 0, 10, 10);
    EXPECT_TRUE(ImageZelRecords(*missing, 0).empty());
    // ... unless pictures go by reference, when the item loads none.
    owner.settings.imagesByReference = 1;
    records = ImageZelRecords(*missing, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("no-such-picture.png\" "), std::string::npos) << records[0];
    // An invalid picture is never recorded.
    auto broken = ImageMakeItem(owner, "quadrants.png", 0, 0, 10, 10);
    broken->SetTintedPicture(std::make_shared<CxImage>());
    EXPECT_TRUE(ImageZelRecords(*broken, 0).empty());
}

// --- what every device gets ------------------------------------------------------------

TEST(ImageItem, CallsOnEveryDevice) {
    ImageTestOwner owner;
    std::string table;
    auto image = ImageMakeItem(owner, "quadrants.png", 10, 20, 110, 70, 0, 1);
    image->SetHAlign(1);
    ImageAddBorders(*image, 1);
    table +=
        "=== IMAGE, kept ratio, centred, bordered\n" + itemrec::RecordItemOnEveryDevice(*image, 0, 0, 1.0);
    ReportItemProps props = MakeProps("COMMONIMAGE", "common", 0, 0, 40, 24);
    props.value = CString("quadrants.png");
    props.transparent = 0;
    CCommonImageItem common(std::move(props));
    common.SetOwner(&owner);
    table += "=== COMMONIMAGE\n" + itemrec::RecordItemOnEveryDevice(common, 0, 0, 1.0);
    auto missing = ImageMakeItem(owner, "no-such-picture.png", 0, 0, 40, 24);
    table += "=== IMAGE without its picture\n" + itemrec::RecordItemOnEveryDevice(*missing, 0, 0, 1.0);
    itemrec::ExpectItemTable(table, "image-item-calls.txt");
}

// --- both PDF paths, read back by independent readers ---------------------------------

// Shapes and a picture on a PDF page; pens, brushes and fill modes must come
// back after each item, or the next one is drawn wrong.
void ImageDrawPdfScene(CDC* dc, ImageTestOwner& owner) {
    auto make = [](const char* type, int x1, int y1, int x2, int y2, COLORREF bg, int transparent) {
        ReportItemProps props = MakeProps(type, "pdf", x1, y1, x2, y2);
        props.fgColor = RGB(0, 0, 0);
        props.bgColor = bg;
        props.transparent = transparent;
        return props;
    };
    CRectangleItem(make("RECTANGLE", 0, 0, 40, 30, RGB(255, 0, 0), 0)).Draw(dc, 0, 0, 1.0);
    CRectangleItem rounded(make("RECTANGLE", 60, 0, 110, 30, RGB(0, 160, 0), 0));
    rounded.SetEdgeType(1);
    rounded.SetEdgeWidth(10);
    rounded.Draw(dc, 0, 0, 1.0);
    CCircleItem(make("CIRCLE", 130, 0, 180, 30, RGB(0, 0, 255), 0)).Draw(dc, 0, 0, 1.0);
    CCircleItem(make("CIRCLE", 200, 0, 240, 30, RGB(0, 0, 255), 1)).Draw(dc, 0, 0, 1.0);
    CRectangleItem(make("RECTANGLE", 250, 0, 290, 30, RGB(0, 0, 255), 1)).Draw(dc, 0, 0, 1.0);
    // Filled after transparent ones: the fill must be back.
    CRectangleItem(make("RECTANGLE", 250, 50, 290, 90, RGB(0, 160, 0), 0)).Draw(dc, 0, 0, 1.0);
    ReportItemProps lineProps = make("LINE", 0, 50, 100, 90, 0, 1);
    lineProps.thickness = 3;
    CLineItem line(std::move(lineProps));
    line.SetArrowEndType(1);
    line.UpdateArrowSize();
    line.Draw(dc, 0, 0, 1.0);
    auto picture = ImageMakeItem(owner, "quadrants.png", 120, 50, 200, 98);
    ImageAddBorders(*picture, 1);
    picture->Draw(dc, 0, 0, 1.0);
}

void ImageExpectPdfScene(const std::string& path, const std::string& stem) {
    using pdftest::Near;
    EXPECT_EQ(pdftest::CheckWithReaders(path), "");
    const pdftest::RenderedPage page = pdftest::Render(path, stem);
    ASSERT_GT(page.width, 0);
    const COLORREF white = RGB(255, 255, 255);
    struct Probe {
        const char* what;
        double x, y;
        COLORREF color;
    };
    const Probe probes[] = {
        {"filled rectangle", 20, 15, RGB(255, 0, 0)},
        {"beside it", 50, 15, white},
        {"rounded rectangle", 85, 15, RGB(0, 160, 0)},
        {"rounded-off corner", 60.5, 0.5, white},
        {"ellipse", 155, 15, RGB(0, 0, 255)},
        {"ellipse box corner", 131, 1, white},
        {"transparent circle", 220, 15, white},
        {"transparent rectangle", 270, 15, white},
        {"filled after transparent", 270, 70, RGB(0, 160, 0)},
        {"picture, top left", 135, 58, RGB(220, 40, 40)},
        {"picture, bottom right", 185, 90, RGB(240, 200, 40)},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(page.At(p.x, p.y), p.color)) << p.what;
    EXPECT_TRUE(page.InkNear(50, 70)) << "the line";
    EXPECT_TRUE(page.InkNear(170, 10)) << "the ellipse's outline";
    EXPECT_TRUE(page.InkNear(120, 75)) << "the picture's left border";
}

TEST(ImageItem, ShapesAndPicturesOnBothPdfPaths) {
    for (const char* tool : {"qpdf", "pdftoppm", "mutool"})
        ZEL_REQUIRE_PROGRAM(tool);
    platform::EnsureGuiApplication();
    ImageTestOwner owner;
    pdftest::ScratchFolder folder;
    CDC reference;
    {
        const std::string path = folder.File("haru.pdf");
        HaruPdfWriter writer(&reference, CString::FromUtf8(path), 400, 400);
        ASSERT_TRUE(writer.HasDocument());
        ASSERT_EQ(writer.NewPage(), 0);
        {
            auto dc = writer.CreateDC();
            dc->SetViewportOrg(pdftest::kOrgX, pdftest::kOrgY);
            ImageDrawPdfScene(dc.get(), owner);
        }
        ASSERT_TRUE(writer.Save());
        ImageExpectPdfScene(path, folder.File("haru"));
    }
    {
        InitPdfFontCaches();
        InitPdfEncodingMaps();
        BaseFont::InitPdfStandardFontNames();
        PdfFontRegistry registry;
        const std::string path = folder.File("page.pdf");
        {
            Document document;
            PdfWriter* writer =
                PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString::FromUtf8(path)));
            document.Open();
            {
                // The document's pages are A4.
                PdfPageDevice dc(&reference, writer->GetDirectContent(), 595, 842, &registry);
                dc.SetViewportOrg(pdftest::kOrgX, pdftest::kOrgY);
                ImageDrawPdfScene(&dc, owner);
            }
            document.Close();
        }
        ImageExpectPdfScene(path, folder.File("page"));
    }
}

} // namespace
