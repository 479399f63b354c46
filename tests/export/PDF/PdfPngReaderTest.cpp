#include <gtest/gtest.h>

#include <dirent.h>

#include <random>
#include <sstream>

#include "PdfTestSupport.h"
#include "export/PDF/Document.h"
#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfFileStream.h"
#include "export/PDF/PdfImage.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfPageCanvas.h"
#include "export/PDF/PdfPngReader.h"
#include "export/PDF/PdfWriter.h"
#include "platform/Notifier.h"

using namespace pdftest;

namespace {

const std::string kFixtures = std::string(ZEL_TEST_DATA_DIR) + "/export/PDF/";

CString Fixture(const std::string& name) {
    return CString((kFixtures + name).c_str());
}

std::vector<std::string> MalformedFiles() {
    std::vector<std::string> names;
    if (DIR* dir = opendir((kFixtures + "malformed").c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ListedImage {
    int page;
    std::string type, color;
    int width, height, components, bits;
    int object;
};

std::vector<ListedImage> ListImages(const std::string& path) {
    std::vector<ListedImage> images;
    std::istringstream lines(RunCommand("pdfimages -list " + Quote(path)).output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ListedImage image{};
        std::string encoding, interpolate;
        if (fields >> image.page >> image.object >> image.type >> image.width >> image.height >>
            image.color >> image.components >> image.bits >> encoding >> interpolate >> image.object)
            images.push_back(image);
    }
    return images;
}

class PdfPngReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEL_REQUIRE_PROGRAM("pdfimages");
        ZEL_REQUIRE_PROGRAM("qpdf");
        ZEL_REQUIRE_PROGRAM("pdftoppm");
        ZEL_REQUIRE_PROGRAM("mutool");
    }

    // Each picture on a page of its own size, drawn one point per pixel.
    std::string WritePictures(const std::string& name, const std::vector<std::string>& pictures,
                              bool named = false) {
        const std::string path = folder.File(name);
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        for (const std::string& picture : pictures) {
            PdfPngReader probe(Fixture(picture));
            probe.Process();
            const float w = static_cast<float>(probe.GetWidth()), h = static_cast<float>(probe.GetHeight());
            document.SetPageSize(TextRectangle(w, h));
            document.NewPage();
            const CString resource = named ? CString(picture.c_str()) : CString();
            EXPECT_TRUE(writer->GetDirectContent()->AddImage(Fixture(picture), resource, w, 0, 0, h, 0, 0))
                << picture;
            document.NewPage();
        }
        document.Close();
        return path;
    }

    ScratchFolder folder;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
};

TEST_F(PdfPngReaderTest, PdfimagesListsEveryPictureWithItsSoftMask) {
    const struct {
        const char* file;
        const char* color;
        int width, height, components, bits;
        int maskBits; // 0: no soft mask
    } cases[] = {
        {"grey8.png", "gray", 16, 12, 1, 8, 0},
        {"grey4.png", "gray", 16, 12, 1, 4, 0},
        {"grey8_trns.png", "gray", 16, 12, 1, 8, 0},
        {"grey16.png", "gray", 16, 12, 1, 8, 0},
        {"grey16_trns.png", "gray", 16, 12, 1, 8, 1},
        {"greyalpha8.png", "gray", 16, 12, 1, 8, 8},
        {"rgb8.png", "rgb", 16, 12, 3, 8, 0},
        {"rgb8_gamma.png", "rgb", 16, 12, 3, 8, 0},
        {"rgb8_srgb.png", "rgb", 16, 12, 3, 8, 0},
        {"rgb16.png", "rgb", 16, 12, 3, 8, 0},
        {"rgb16_trns.png", "rgb", 16, 12, 3, 8, 1},
        {"rgba8.png", "rgb", 16, 12, 3, 8, 8},
        {"rgba16.png", "rgb", 16, 12, 3, 8, 8},
        {"palette8.png", "index", 16, 12, 1, 8, 0},
        {"palette2.png", "index", 16, 12, 1, 2, 0},
        {"palette_one_transparent.png", "index", 16, 12, 1, 8, 0},
        {"palette_two_transparent.png", "index", 16, 12, 1, 8, 1},
        {"palette_alpha.png", "index", 16, 12, 1, 8, 8},
        {"rgb8_interlaced.png", "rgb", 16, 12, 3, 8, 0},
        {"palette8_interlaced.png", "index", 16, 12, 1, 8, 0},
        {"grey2_interlaced.png", "gray", 13, 9, 1, 2, 0},
    };
    std::vector<std::string> files;
    for (const auto& c : cases)
        files.push_back(c.file);
    const std::string path = WritePictures("pictures.pdf", files);
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(CheckWithReaders(path), "");
    const std::vector<ListedImage> images = ListImages(path);
    size_t next = 0;
    int page = 0;
    for (const auto& c : cases) {
        ++page;
        ASSERT_LT(next, images.size()) << c.file;
        const ListedImage& image = images[next++];
        EXPECT_EQ(image.page, page) << c.file;
        EXPECT_EQ(image.type, "image") << c.file;
        EXPECT_EQ(image.color, c.color) << c.file;
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
        EXPECT_EQ(image.components, c.components) << c.file;
        EXPECT_EQ(image.bits, c.bits) << c.file;
        if (c.maskBits == 0)
            continue;
        ASSERT_LT(next, images.size()) << c.file;
        const ListedImage& mask = images[next++];
        EXPECT_EQ(mask.type, "smask") << c.file;
        EXPECT_EQ(mask.color, "gray") << c.file;
        EXPECT_EQ(mask.bits, c.maskBits) << c.file;
        EXPECT_EQ(mask.width, c.width) << c.file;
    }
    EXPECT_EQ(next, images.size());
}

TEST_F(PdfPngReaderTest, InterlacedPicturesRenderLikeTheirPlainTwins) {
    for (const auto& [plain, interlaced] : {std::pair{"rgb8.png", "rgb8_interlaced.png"},
                                            std::pair{"palette8.png", "palette8_interlaced.png"}}) {
        const std::string a = WritePictures("plain.pdf", {plain});
        const std::string b = WritePictures("interlaced.pdf", {interlaced});
        RunCommand("pdftoppm -r 72 " + Quote(a) + " " + Quote(folder.File("a")));
        RunCommand("pdftoppm -r 72 " + Quote(b) + " " + Quote(folder.File("b")));
        const std::string left = ReadAll(folder.File("a-1.ppm")), right = ReadAll(folder.File("b-1.ppm"));
        EXPECT_GT(left.size(), 16u * 12u * 3u) << plain;
        EXPECT_EQ(left, right) << plain;
    }
}

TEST_F(PdfPngReaderTest, ThePngDataGoesInUnchangedWhenPdfCanTakeIt) {
    PdfPngReader grey(Fixture("grey8_trns.png"));
    grey.Process();
    EXPECT_TRUE(grey.IsCompressed());
    EXPECT_EQ(Serialize(*grey.GetAdditional().Get("Mask")), "[0 0]");
    EXPECT_EQ(Serialize(*grey.GetAdditional().Get("DecodeParms")).size(),
              std::string("<</BitsPerComponent 8/Predictor 15/Columns 16/Colors 1>>").size());
    EXPECT_EQ(grey.GetMaskImage(), nullptr);

    PdfPngReader one(Fixture("palette_one_transparent.png"));
    one.Process();
    EXPECT_EQ(Serialize(*one.GetAdditional().Get("Mask")), "[5 5]");
    EXPECT_TRUE(one.IsCompressed());

    PdfPngReader srgb(Fixture("rgb8_srgb.png"));
    srgb.Process();
    EXPECT_EQ(srgb.GetDpiX(), 72);
    EXPECT_EQ(srgb.GetDpiY(), 72);
    EXPECT_EQ(Serialize(*srgb.GetAdditional().Get("Intent")), "/Perceptual");
}

TEST_F(PdfPngReaderTest, MasksHoldExactlyTheTransparentPixels) {
    // The fixtures' palette index at (x, y) is (x + 3y) mod 8.
    PdfPngReader two(Fixture("palette_two_transparent.png"));
    two.Process();
    auto mask = two.GetMaskImage();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetBitsPerComponent(), 1);
    const std::vector<uint8_t>& bits = mask->GetImageData();
    ASSERT_EQ(bits.size(), 2u * 12u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const int index = (x + 3 * y) % 8;
            const bool opaque = (bits[static_cast<size_t>(y * 2 + x / 8)] >> (7 - x % 8)) & 1;
            EXPECT_EQ(opaque, index != 0 && index != 3) << x << "," << y;
        }

    PdfPngReader alpha(Fixture("palette_alpha.png"));
    alpha.Process();
    auto alphaMask = alpha.GetMaskImage();
    ASSERT_NE(alphaMask, nullptr);
    EXPECT_EQ(alphaMask->GetBitsPerComponent(), 8);
    const uint8_t transparency[] = {255, 128, 0};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const int index = (x + 3 * y) % 8;
            EXPECT_EQ(alphaMask->GetImageData()[static_cast<size_t>(y * 16 + x)],
                      index < 3 ? transparency[index] : 255);
        }

    // 16-bit samples keep their high byte.
    PdfPngReader wide(Fixture("rgb16.png"));
    wide.Process();
    EXPECT_FALSE(wide.IsCompressed());
    EXPECT_EQ(wide.GetBitsPerComponent(), 8);
    ASSERT_EQ(wide.GetImageData().size(), 16u * 12u * 3u);
    // Red at (x, y) is 29x; green 53y; blue 17(x + y), each of 65536.
    EXPECT_EQ(wide.GetImageData()[3 * (5 + 16 * 2)], (29 * 5) >> 8);
    EXPECT_EQ(wide.GetImageData()[3 * (15 + 16 * 11) + 1], ((53 * 11) >> 8) & 0xFF);
}

TEST_F(PdfPngReaderTest, GammaGivesACalibratedSpace) {
    PdfPngReader reader(Fixture("rgb8_gamma.png"));
    reader.Process();
    EXPECT_NEAR(reader.GetGamma(), 2.2, 0.001);
    auto* space = dynamic_cast<PdfArray*>(reader.GetAdditional().Get("ColorSpace"));
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(space->Size(), 2);
    EXPECT_EQ(Serialize(*space->Elements()[0]), "/CalRGB");
    auto* calibration = dynamic_cast<PdfDictionary*>(space->Elements()[1].get());
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(Serialize(*calibration->Get("Gamma")), "[2.2 2.2 2.2]");
    auto* matrix = dynamic_cast<PdfArray*>(calibration->Get("Matrix"));
    ASSERT_NE(matrix, nullptr);
    ASSERT_EQ(matrix->Size(), 9);
    double sumY = 0;
    for (int i : {1, 4, 7})
        sumY += dynamic_cast<PdfNumber&>(*matrix->Elements()[static_cast<size_t>(i)]).DoubleValue();
    EXPECT_NEAR(sumY, 1.0, 0.02);
}

TEST_F(PdfPngReaderTest, OneImageObjectPerNameHoweverOftenItIsDrawn) {
    const std::string path = WritePictures("repeat.pdf", {"rgba8.png", "rgba8.png", "rgba8.png"}, true);
    const std::vector<ListedImage> images = ListImages(path);
    ASSERT_EQ(images.size(), 6u);
    EXPECT_EQ(images[0].object, images[2].object);
    EXPECT_EQ(images[0].object, images[4].object);
    EXPECT_EQ(images[1].object, images[5].object);
    EXPECT_EQ(CheckWithReaders(path), "");
    // Generated names are unique in the file: two pictures stay two.
    const std::string two = WritePictures("two.pdf", {"rgb8.png", "grey8.png"});
    const std::vector<ListedImage> both = ListImages(two);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0].object, both[1].object);
    EXPECT_EQ(both[1].color, "gray");
}

TEST_F(PdfPngReaderTest, UnreadableFilesGiveTheirReasonAndNoPicture) {
    const struct {
        std::string file;
        CString message;
    } cases[] = {
        {"malformed/empty.png", PdfPngReader::kNotPng},
        {"malformed/not_a_png.png", PdfPngReader::kNotPng},
        {"malformed/idat_crc.png", PdfPngReader::kCorrupted},
        {"malformed/ihdr_crc.png", PdfPngReader::kCorrupted},
        {"malformed/truncated_in_idat.png", PdfPngReader::kCorrupted},
        {"malformed/huge_dimensions.png", PdfPngReader::kCorrupted},
        {"malformed/bad_filter.png", PdfPngReader::kFilterUnknown},
        {"malformed/bad_zlib.png", PdfPngReader::kCorrupted},
        {"malformed/length_negative.png", PdfPngReader::kCorrupted},
        {"malformed/chunk_type_digits.png", PdfPngReader::kCorrupted},
        {"missing.png", FormatString(PdfPngReader::kReadFileError, Fixture("missing.png"))},
    };
    for (const auto& c : cases) {
        PdfPngReader reader(Fixture(c.file));
        reader.Process();
        EXPECT_FALSE(reader.HasImage()) << c.file;
        EXPECT_EQ(reader.GetMaskImage(), nullptr) << c.file;
        EXPECT_EQ(reader.GetError(), c.message) << c.file;
    }
    // The reader itself shows nothing.
    EXPECT_TRUE(sink.Texts().empty());
    PdfPngReader none{CString()};
    none.Process();
    EXPECT_FALSE(none.HasImage());
    EXPECT_TRUE(none.GetError().IsEmpty());
    PdfPngReader good(Fixture("rgb8.png"));
    good.Process();
    EXPECT_TRUE(good.HasImage());
    EXPECT_TRUE(good.GetError().IsEmpty());
}

TEST_F(PdfPngReaderTest, TheWriterPlacingADamagedPictureKeepsItsReasonForTheCaller) {
    const std::string path = folder.File("damaged.pdf");
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        EXPECT_FALSE(writer->GetDirectContent()->AddImage(Fixture("malformed/bad_filter.png"), CString(), 100,
                                                          0, 0, 100, 10, 10));
        EXPECT_EQ(writer->GetPictureMessages(),
                  (std::vector<CString>{CString(PdfPngReader::kFilterUnknown)}));
        document.Close();
    }
    // The writer keeps the reason for its caller; no box is shown here.
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(PdfPngReaderTest, TheMalformedCorpusNeverBreaksTheFile) {
    const std::vector<std::string> names = MalformedFiles();
    ASSERT_GE(names.size(), 30u);
    const std::string path = folder.File("malformed.pdf");
    int placed = 0;
    {
        Document document;
        PdfWriter* writer =
            PdfWriter::Create(document, std::make_unique<PdfFileStream>(CString(path.c_str())));
        document.Open();
        for (const std::string& name : names) {
            if (writer->GetDirectContent()->AddImage(Fixture("malformed/" + name), CString(), 100, 0, 0, 100,
                                                     10, 10))
                ++placed;
            writer->GetDirectContent()->MoveTo(0, 0);
            writer->GetDirectContent()->LineTo(5, 5);
            writer->GetDirectContent()->Stroke();
            document.NewPage();
        }
        document.Close();
    }
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, static_cast<int>(names.size()));
    EXPECT_EQ(CheckWithReaders(path), "");
}

TEST_F(PdfPngReaderTest, RandomDamageIsHandled) {
    std::mt19937 random(20240611);
    int decoded = 0;
    for (const char* name :
         {"rgba8.png", "palette_two_transparent.png", "rgb8_interlaced.png", "grey16_trns.png"}) {
        const std::string original = ReadAll(kFixtures + name);
        for (int round = 0; round < 120; ++round) {
            std::string damaged = original;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f)
                damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
            if (round % 10 == 0)
                damaged.resize(random() % damaged.size());
            const std::string path = folder.File("damaged.png");
            FILE* out = fopen(path.c_str(), "wb");
            fwrite(damaged.data(), 1, damaged.size(), out);
            fclose(out);
            auto reader = std::make_unique<PdfPngReader>(CString(path.c_str()));
            reader->Process();
            if (!reader->HasImage())
                continue;
            ++decoded;
            std::unique_ptr<PdfPngReader> mask = reader->GetMaskImage();
            PdfImage image(std::move(reader), "img", nullptr);
            MemoryStream stream;
            image.WriteTo(nullptr, stream);
            EXPECT_GT(stream.data.size(), 0u);
        }
    }
    // Chunk CRCs find nearly every damage; only flips that land in an
    // ancillary chunk (dropped) or in the chunk-length of IEND may pass.
    EXPECT_LT(decoded, 40);
}

} // namespace
