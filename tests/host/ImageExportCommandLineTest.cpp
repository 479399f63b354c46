// The picture formats from the command line: the grouped orders report as
// PNG page files and as TIFF files, read back by Python's zlib and struct
// (chunk checksums, image sizes, dark pixels where the text is, TIFF
// directories with their compression, depth and resolution) and libtiff
// (the text on a TIFF page); a name the
// run cannot write stops it before any earlier file is replaced.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "OrdersCommandLineTest.h"
#include "platform/CxImage.h"

namespace {

class ImageExportCommandLineTest : public zeltest::OrdersCommandLineTest {
protected:
    void SetUp() override {
        OrdersCommandLineTest::SetUp();
        // Every value is text on the page.
        GiveColumnsTheReportFont();
    }
};

// Prints "WxH dark=N" for each PNG file: checksums, the IHDR, the whole
// decompressed picture checked; the first file's pixels unfiltered and
// those darker than mid-grey counted (the others count -1, to stay fast).
const char* const kCheckPng = R"(
import struct, sys, zlib
for index, path in enumerate(sys.argv[1:]):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, ihdr = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        assert zlib.crc32(kind + body) == struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0], kind
        if kind == b'IHDR':
            ihdr = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
        if kind == b'IEND':
            break
    w, h, depth, colour, _, _, interlace = ihdr
    assert depth == 8 and interlace == 0 and colour in (0, 2, 4, 6), ihdr
    ch = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    stride = w * ch
    raw = zlib.decompress(idat)
    assert len(raw) == h * (stride + 1), (len(raw), h, stride)
    dark = -1
    if index == 0:
        dark, prev, pos = 0, bytearray(stride), 0
        for y in range(h):
            f, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
            pos += stride + 1
            if f:
                for i in range(stride):
                    a = line[i - ch] if i >= ch else 0
                    b = prev[i]
                    c = prev[i - ch] if i >= ch else 0
                    if f == 1: line[i] = (line[i] + a) & 255
                    elif f == 2: line[i] = (line[i] + b) & 255
                    elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
                    else:
                        p = a + b - c
                        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                        line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            grey = ch < 3
            dark += sum(1 for x in range(0, stride, ch)
                        if (line[x] if grey else line[x] + line[x + 1] + line[x + 2]) < (128 if grey else 384))
            prev = line
    print('%dx%d dark=%d' % (w, h, dark))
)";

// Prints one line per directory of a TIFF file: size, bits per sample,
// compression, photometric interpretation, resolution and the bytes of
// its strips, which must lie inside the file.
const char* const kCheckTiff = R"(
import struct, sys
d = open(sys.argv[1], 'rb').read()
e = {b'II': '<', b'MM': '>'}[d[:2]]
assert struct.unpack(e + 'H', d[2:4])[0] == 42
off = struct.unpack(e + 'I', d[4:8])[0]
sizes = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 7: 1}
while off:
    n = struct.unpack(e + 'H', d[off:off + 2])[0]
    t = {}
    for i in range(n):
        at = off + 2 + 12 * i
        tag, typ, cnt = struct.unpack(e + 'HHI', d[at:at + 8])
        vo = at + 8
        if sizes[typ] * cnt > 4:
            vo = struct.unpack(e + 'I', d[vo:vo + 4])[0]
        if typ == 3: t[tag] = struct.unpack(e + '%dH' % cnt, d[vo:vo + 2 * cnt])
        elif typ == 4: t[tag] = struct.unpack(e + '%dI' % cnt, d[vo:vo + 4 * cnt])
        elif typ == 5:
            v = struct.unpack(e + '%dI' % (2 * cnt), d[vo:vo + 8 * cnt])
            t[tag] = [v[2 * k] / v[2 * k + 1] for k in range(cnt)]
    assert all(o + c <= len(d) for o, c in zip(t[273], t[279]))
    print('%dx%d bits=%d compression=%d photometric=%d dpi=%gx%g data=%d' % (
        t[256][0], t[257][0], t.get(258, [1])[0], t[259][0], t[262][0], t[282][0], t[283][0], sum(t[279])))
    off = struct.unpack(e + 'I', d[off + 2 + 12 * n:off + 6 + 12 * n])[0]
)";

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The pixels of a picture file's first page darker than mid-grey; -1 when
// it cannot be read.
int DarkPixels(const std::string& path) {
    const std::string bytes = zeltest::ReadTextFile(path);
    CxImage picture;
    if (!picture.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return -1;
    int dark = 0;
    for (uint32_t y = 0; y < picture.GetHeight(); ++y)
        for (uint32_t x = 0; x < picture.GetWidth(); ++x) {
            const RGBQUAD c = picture.GetPixelColor(x, y, false);
            dark += c.rgbRed + c.rgbGreen + c.rgbBlue < 384 ? 1 : 0;
        }
    return dark;
}

// The page files name_1 ... name_N of a run, N from 1 while they exist.
std::vector<std::string> PageFiles(const std::string& stem, const std::string& extension) {
    std::vector<std::string> files;
    for (int page = 1; Exists(stem + "_" + std::to_string(page) + extension); ++page)
        files.push_back(stem + "_" + std::to_string(page) + extension);
    return files;
}

TEST_F(ImageExportCommandLineTest, PagesAsPngFilesAtTwiceThePageSize) {
    // An upper-case extension chooses the format and is written in lower
    // case; the A4 page (595.3 x 841.9) is drawn at twice its whole size.
    const zeltest::ProcessResult r = Export("Image", root + "/report.PNG");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::vector<std::string> pages = PageFiles(root + "/report", ".png");
    ASSERT_GE(pages.size(), 2u) << r.errors;
    EXPECT_FALSE(Exists(root + "/report.PNG"));
    EXPECT_FALSE(Exists(root + "/report.png"));
    for (const std::string& page : pages)
        EXPECT_NE(r.errors.find("ZelViewer4: wrote " + page + "\n"), std::string::npos) << r.errors;
    const std::vector<std::string> checked = Lines(Python(kCheckPng, pages));
    ASSERT_EQ(checked.size(), pages.size()) << Python(kCheckPng, pages);
    int dark = 0;
    ASSERT_EQ(std::sscanf(checked[0].c_str(), "1190x1682 dark=%d", &dark), 1) << checked[0];
    // Text is there, and the page is mostly white paper.
    EXPECT_GT(dark, 500);
    EXPECT_LT(dark, 1190 * 1682 / 5);
    for (const std::string& line : checked)
        EXPECT_EQ(line.substr(0, 10), "1190x1682 ");
}

TEST_F(ImageExportCommandLineTest, PagesAsTiffWithTheCompressionAsked) {
    struct Case {
        const char* name;
        const char* compression;
        bool perPage;
        bool landscapeLetter;
        // Each directory's line up to its data size.
        const char* page;
    };
    const Case cases[] = {
        // A fax page of an A4 report: its frame at 2.72 times the page.
        {"group4", "GROUP4", false, false, "1728x2296 bits=1 compression=4 photometric=0 dpi=204x196"},
        // No compression named: grey pages.
        {"grey", "", false, false, "1190x1682 bits=8 compression=5 photometric=1 dpi=96x96"},
        {"jpeg", "JPEG", false, false, "1190x1682 bits=8 compression=7 photometric=6 dpi=96x96"},
        // A landscape letter page fitted into the frame and turned, a file
        // each (the report keeps this page set-up from here on).
        {"group3", "GROUP3", true, true, "1728x2296 bits=1 compression=3 photometric=0 dpi=204x196"},
    };
    size_t portraitPages = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.landscapeLetter)
            UsePageInfo(
                R"(<PageInfo pagesize="Letter" orientation="Landscape" dwidth="612" dheight="792"/>)");
        const std::string stem = root + "/" + c.name;
        const zeltest::ProcessResult r =
            Export("Image", stem + ".tif",
                   {std::string("Export.Image.CompressionType=") + c.compression,
                    std::string("Export.Image.TiffPerPage=") + (c.perPage ? "true" : "false")});
        ASSERT_EQ(r.status, 0) << r.errors;
        std::vector<std::string> directories;
        if (c.perPage) {
            EXPECT_FALSE(Exists(stem + ".tif"));
            for (const std::string& file : PageFiles(stem, ".tif")) {
                const std::vector<std::string> one = Lines(Python(kCheckTiff, {file}));
                EXPECT_EQ(one.size(), 1u);
                directories.insert(directories.end(), one.begin(), one.end());
            }
        } else {
            EXPECT_EQ(PageFiles(stem, ".tif").size(), 0u);
            directories = Lines(Python(kCheckTiff, {stem + ".tif"}));
            if (portraitPages == 0)
                portraitPages = directories.size();
            EXPECT_EQ(directories.size(), portraitPages);
        }
        ASSERT_GE(directories.size(), c.perPage ? 1u : 2u);
        for (const std::string& line : directories)
            EXPECT_EQ(line.substr(0, line.find(" data=")), c.page);
        // libtiff (behind the picture layer's reader) finds the text of
        // the first page, on white paper.
        const int dark = DarkPixels(c.perPage ? stem + "_1.tif" : stem + ".tif");
        EXPECT_GT(dark, 500);
        EXPECT_LT(dark, 1190 * 1682 / 5);
    }
}

TEST_F(ImageExportCommandLineTest, NothingIsReplacedWhenAFileCannotBeWritten) {
    // The name of the second page is taken by a folder: the first page's
    // earlier file stays as it was.
    zeltest::WriteTextFile(root + "/taken_1.png", "earlier");
    std::filesystem::create_directory(root + "/taken_2.png");
    zeltest::ProcessResult r = Export("Image", root + "/taken.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("ZelViewer4: cannot write " + root + "/taken_2.png: it is a folder\n"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(zeltest::ReadTextFile(root + "/taken_1.png"), "earlier");

    // An extension of no picture format the run writes.
    zeltest::WriteTextFile(root + "/picture.tga", "earlier");
    r = Export("Image", root + "/picture.tga");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.errors.find("ZelViewer4: No Suitable Image File Formats: the picture export writes .bmp, .jpg, "
                      ".jpeg, .gif, .png, .ico, .tiff and .tif files, not .tga\n"),
        std::string::npos)
        << r.errors;
    EXPECT_EQ(zeltest::ReadTextFile(root + "/picture.tga"), "earlier");
}

} // namespace
