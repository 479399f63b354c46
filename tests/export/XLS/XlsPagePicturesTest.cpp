// Pictures placed by the XLS page device: anchored over the cells their box
// covers, stored in the workbook's picture store as PNG whatever encoding
// they came in, and left out (with a warning) when they cannot be decoded.
// The drawing records of a workbook with one picture have their exact sizes.

#include "XlsTestSupport.h"

#include "export/XLS/EscherRecords.h"
#include "export/XLS/XlsPageDevice.h"
#include "export/XLS/XlsWriter.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace xls_page_pictures_test {

int U16(const std::vector<uint8_t>& b, size_t p) {
    return b[p] | (b[p + 1] << 8);
}
int U32(const std::vector<uint8_t>& b, size_t p) {
    return U16(b, p) | (U16(b, p + 2) << 16);
}

std::vector<uint8_t> Encoded(uint32_t format, int w, int h) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(x * 7), 90, static_cast<BYTE>(y * 9), 0});
    std::vector<uint8_t> out;
    EXPECT_TRUE(picture.Encode(out, format));
    return out;
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk(type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
    for (int shift : {24, 16, 8, 0})
        png.push_back(static_cast<uint8_t>(data.size() >> shift));
    png.insert(png.end(), chunk.begin(), chunk.end());
    for (int shift : {24, 16, 8, 0})
        png.push_back(static_cast<uint8_t>(crc >> shift));
}

// A grey 1 x 1 PNG grown to exactly `size` bytes by a text chunk.
std::vector<uint8_t> PngOfSize(size_t size) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutChunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    const uint8_t row[] = {0, 0x80};
    std::vector<uint8_t> packed(64);
    uLongf packedSize = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(packed.data(), &packedSize, row, sizeof row), Z_OK);
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    const size_t rest = size - png.size() - 12 - 12;
    std::vector<uint8_t> text{'c', 0};
    text.resize(rest, 'x');
    PutChunk(png, "tEXt", text);
    PutChunk(png, "IEND", {});
    return png;
}

// The body of MSODRAWINGGROUP with its CONTINUE records, and the MSODRAWING
// bodies of each sheet.
struct DrawingBodies {
    std::vector<uint8_t> group;
    std::vector<std::vector<std::vector<uint8_t>>> sheets;
};

DrawingBodies ReadDrawings(const std::vector<uint8_t>& stream) {
    DrawingBodies out;
    bool inGroup = false;
    int substream = -1;
    for (const xlstest::Record& r : xlstest::Records(stream)) {
        if (r.code == 0x809) {
            ++substream;
            if (substream > 0)
                out.sheets.emplace_back();
        }
        if (r.code == 0xEB) {
            inGroup = true;
            out.group = r.body;
            continue;
        }
        if (inGroup && r.code == 0x3C) {
            out.group.insert(out.group.end(), r.body.begin(), r.body.end());
            continue;
        }
        inGroup = false;
        if (r.code == 0xEC && substream > 0)
            out.sheets.back().push_back(r.body);
    }
    return out;
}

void Text(XlsPageDevice& dc, int x, int y) {
    dc.SetFont(CString("Arial"), 0, 10);
    dc.SetCellType(CString("String"));
    dc.AddText(x, y, 10, 10, CString("t"));
}

XlsPageSetup Portrait() {
    XlsPageSetup setup;
    setup.orientation = CString("Portrait");
    return setup;
}

// One picture over columns 1-3 and rows 2-5: the record sizes and fields of
// a workbook with a single picture of 100 bytes.
TEST(XlsPagePictures, OnePictureWritesRecordsOfTheirExactSizes) {
    CDC measuring;
    XlsWriter writer(&measuring, CString("/nonexistent/one.xls"), false, Portrait(), 500, 700,
                     CString("Excel"), CString("Sheet"));
    std::vector<int> grid;
    std::unique_ptr<XlsPageDevice> dc = writer.CreateDCSameSheet(&grid);
    // Columns at 0, 10, 20, 30, 40 and rows at 0, 10, ..., 60.
    Text(*dc, 0, 0);
    Text(*dc, 0, 10);
    Text(*dc, 20, 20);
    Text(*dc, 30, 30);
    Text(*dc, 20, 40);
    Text(*dc, 30, 50);
    const std::vector<uint8_t> png = PngOfSize(100);
    ASSERT_EQ(png.size(), 100u);
    dc->SetCellType(CString("Image"));
    dc->AddPicture(10, 20, 30, 40, png);
    writer.EndPage(*dc);
    EXPECT_EQ(grid, (std::vector<int>{0, 10, 20, 30, 40}));
    EXPECT_EQ(writer.GetReport().picturesPlaced, 1);
    EXPECT_TRUE(writer.GetReport().Warnings().empty());
    std::vector<uint8_t> file;
    CString error;
    ASSERT_TRUE(writer.Save(file, error)) << error.ToUtf8();

    const DrawingBodies d = ReadDrawings(writer.GetWorkbookStream());
    // Group: container 241, Dgg (1026, 2 clusters, 2 shapes, 1 drawing),
    // one PNG entry of 161 bytes holding the picture unchanged.
    ASSERT_EQ(d.group.size(), 249u);
    EXPECT_EQ(U32(d.group, 4), 241);
    EXPECT_EQ(U32(d.group, 16), 1026);
    EXPECT_EQ(U32(d.group, 20), 2);
    EXPECT_EQ(U32(d.group, 24), 2);
    EXPECT_EQ(U32(d.group, 28), 1);
    const size_t entry = 8 + 32 + 8;
    EXPECT_EQ(U16(d.group, entry) >> 4, 6);
    EXPECT_EQ(U32(d.group, entry + 4), 161);
    EXPECT_EQ(U32(d.group, entry + 8 + 20), 125);
    EXPECT_EQ(U32(d.group, entry + 8 + 24), 1);
    EXPECT_EQ(U32(d.group, entry + 8 + 40), 117);
    EXPECT_TRUE(std::equal(png.begin(), png.end(), d.group.begin() + static_cast<long>(entry + 8 + 61)));

    // Sheet: one MSODRAWING of 170 bytes (Dg: 2 shapes, last id 1027; the
    // picture's shape 1025 anchored at columns 1 and 4, rows 2 and 6).
    ASSERT_EQ(d.sheets.size(), 1u);
    ASSERT_EQ(d.sheets[0].size(), 1u);
    const std::vector<uint8_t>& sheet = d.sheets[0][0];
    ASSERT_EQ(sheet.size(), 170u);
    EXPECT_EQ(U32(sheet, 8 + 8), 2);
    EXPECT_EQ(U32(sheet, 8 + 12), 1027);
    EXPECT_EQ(U32(sheet, 80 + 8 + 8), 1025);
    EXPECT_EQ(xlstest::Hex(std::vector<uint8_t>(sheet.begin() + 144, sheet.begin() + 162)),
              "02 00 01 00 00 00 02 00 00 00 04 00 00 00 06 00 00 00");
}

// Pictures in other encodings are stored as PNG; bytes that decode to no
// picture, and no bytes at all, are left out and counted, and the page's
// other items are still written. A thin line keeps its thickness.
TEST(XlsPagePictures, EncodingsAreStoredAsPngAndBadPicturesAreLeftOut) {
    CDC measuring;
    XlsWriter writer(&measuring, CString("/nonexistent/kinds.xls"), false, Portrait(), 500, 700,
                     CString("Excel"), CString("Sheet"));
    std::vector<int> grid;
    std::unique_ptr<XlsPageDevice> dc = writer.CreateDCSameSheet(&grid);
    const std::vector<uint8_t> jpeg = Encoded(CXIMAGE_FORMAT_JPG, 30, 20);
    const std::vector<uint8_t> bmp = Encoded(CXIMAGE_FORMAT_BMP, 12, 8);
    std::vector<uint8_t> cut = Encoded(CXIMAGE_FORMAT_PNG, 30, 20);
    cut.resize(40); // the signature and a header, no picture data
    ASSERT_EQ(jpeg[0], 0xFF);
    dc->SetCellType(CString("Image"));
    dc->AddPicture(0, 0, 40, 40, jpeg);
    dc->AddPicture(40, 0, 40, 40, bmp);
    dc->AddPicture(80, 0, 40, 40, cut);
    dc->AddPicture(120, 0, 40, 40, {});
    dc->AddPicture(160, 0, 40, 40, {'<', 'h', 't', 'm', 'l', '>'});
    // A vertical line 2 points wide: its picture is 0.15 of its column.
    dc->SetCellType(CString("Line"));
    dc->AddPicture(200, 0, 2, 40, Encoded(CXIMAGE_FORMAT_PNG, 2, 40));
    Text(*dc, 0, 40);
    writer.EndPage(*dc);
    EXPECT_EQ(writer.GetReport().picturesPlaced, 3);
    EXPECT_EQ(writer.GetReport().picturesUnreadable, 3);
    const std::vector<CString> warnings = writer.GetReport().Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].Find(CString("3 picture(s)")), -1) << warnings[0].ToUtf8();
    std::vector<uint8_t> file;
    CString error;
    ASSERT_TRUE(writer.Save(file, error)) << error.ToUtf8();

    const DrawingBodies d = ReadDrawings(writer.GetWorkbookStream());
    // Three store entries, each a PNG by its type and by its bytes.
    size_t p = 8 + 32;
    ASSERT_EQ(U16(d.group, p) >> 4, 3);
    p += 8;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_LT(p + 8 + 61 + 8, d.group.size());
        EXPECT_EQ(U16(d.group, p + 2), 0xF007);
        EXPECT_EQ(U16(d.group, p) >> 4, 6);
        EXPECT_EQ(U16(d.group, p + 8 + 38), 0xF01E);
        const std::vector<uint8_t> stored(d.group.begin() + static_cast<long>(p + 8 + 61),
                                          d.group.begin() + static_cast<long>(p + 8 + U32(d.group, p + 4)));
        EXPECT_EQ(DetectBlipType(stored), &BlipType::PNG);
        CxImage back;
        EXPECT_TRUE(back.Decode(stored.data(), stored.size()));
        EXPECT_EQ(back.GetWidth(), i == 0 ? 30u : i == 1 ? 12u : 2u);
        p += 8 + static_cast<size_t>(U32(d.group, p + 4));
    }
    // The line's anchor: column 6 from offset 0 to 0.15 of it (153/1024).
    ASSERT_EQ(d.sheets.size(), 1u);
    ASSERT_EQ(d.sheets[0].size(), 3u);
    const std::vector<uint8_t>& line = d.sheets[0][2];
    ASSERT_EQ(line.size(), 90u);
    EXPECT_EQ(U16(line, 64 + 2), 6);
    EXPECT_EQ(U16(line, 64 + 10), 6);
    EXPECT_NEAR(U16(line, 64 + 12), 153, 1);
    // The text below the pictures is there.
    EXPECT_EQ(writer.GetNextRow(), 2);
}

} // namespace xls_page_pictures_test
