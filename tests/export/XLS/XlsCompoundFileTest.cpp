// The compound-file container, checked by its own invariants and read back
// by olefile.

#include "XlsTestSupport.h"

#include "export/XLS/WCompoundFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Reads four bytes at pos as a little-endian signed number, so the marker bytes FE FF FF FF come
// back as -2. The top byte is widened to unsigned before the shift because shifting it into the
// sign bit of an int could overflow. Nothing checks the range: pos + 3 must lie inside f.
int32_t At(const std::vector<uint8_t>& f, size_t pos) {
    return static_cast<int32_t>(f[pos] | (f[pos + 1] << 8) | (f[pos + 2] << 16) |
                                (static_cast<uint32_t>(f[pos + 3]) << 24));
}

// The bytes run 0, 16, 32, 49 and so on, and repeat only after 2048 bytes. Neighbouring 512-byte
// sectors therefore differ, and swapping two of them changes the digest.
std::vector<uint8_t> Stream(size_t n) {
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<uint8_t>((i * 131) >> 3);
    return s;
}

// The inner block closes the file, which flushes it before sha256sum reads it. The digest is the
// first 64 characters of the output. The path is put in single quotes, so it must not contain one.
std::string Sha256(const std::vector<uint8_t>& data, const std::string& scratch) {
    {
        std::ofstream out(scratch, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    const auto r = xlstest::RunCommand("sha256sum '" + scratch + "'");
    return r.output.substr(0, 64);
}

} // namespace

TEST(XlsCompoundFile, LayoutInvariantsHoldForEveryShape) {
    // The lengths sit on both sides of the limits: 4096 is the smallest stored size, 110 * 512 - 1
    // gives 110 data sectors, which fill one allocation sector exactly (110 + 17 + 1 = 128), and
    // the last two need more than 109 allocation sectors.
    const size_t lengths[] = {
        0, 100, 4095, 4096, 4097, 110 * 512 - 1, 60000, 7 * 1024 * 1024, 8 * 1024 * 1024 + 77};
    for (size_t length : lengths) {
        const std::vector<uint8_t> data = Stream(length);
        std::vector<uint8_t> file;
        WCompoundFile cf(data.data(), static_cast<int>(data.size()), file);
        cf.Write();
        ASSERT_EQ(file.size() % 512, 0u) << length;
        const int sectors = static_cast<int>(file.size() / 512) - 1;
        const int n = At(file, 0x2C);
        const int x = At(file, 0x48);
        const int dir = At(file, 0x30);
        // A multiple of 512 still gains a whole sector: 4095 gives 4096, but 4096 gives 4608.
        const int required = length < 4096 ? 4096 : static_cast<int>(512 * (length / 512 + 1));
        const int d = required / 512;
        // Each of the n allocation sectors holds 128 entries, one per sector of the file: x
        // extension, d workbook, 16 for the two 4096-byte summary streams, n allocation and 1
        // directory.
        EXPECT_GE(128 * n, x + d + 17 + n) << length;
        // The header lists 109 allocation sectors; each extension sector lists 127 more and uses
        // its last slot as a link.
        EXPECT_GE(109 + 127 * x, n) << length;
        EXPECT_EQ(dir, sectors - 1) << length; // the directory is the last sector
        EXPECT_EQ(sectors, x + d + 16 + n + 1) << length;
        EXPECT_EQ(At(file, 0x44), x > 0 ? 0 : -2) << length;
        // Root entry: no mini stream; the workbook entry holds the rounded size.
        const size_t dirPos = 512 * (static_cast<size_t>(dir) + 1);
        EXPECT_EQ(At(file, dirPos + 0x74), -2);
        EXPECT_EQ(At(file, dirPos + 0x78), 0);
        EXPECT_EQ(At(file, dirPos + 128 + 0x78), required) << length;
    }
}

TEST(XlsCompoundFile, SmallStreamShape) {
    const std::vector<uint8_t> data = Stream(100);
    std::vector<uint8_t> file;
    WCompoundFile cf(data.data(), 100, file);
    cf.Write();
    // One header plus 8 workbook, 16 summary, 1 allocation and 1 directory sector make 27 * 512
    // bytes. Counted from 0 after the header, the allocation sector is 24 and the directory 25.
    EXPECT_EQ(file.size(), 13824u);
    EXPECT_EQ(At(file, 0x2C), 1);
    EXPECT_EQ(At(file, 0x4C), 24);
    EXPECT_EQ(At(file, 0x30), 25);
}

// olefile finds the three streams, with the workbook's bytes intact, for a
// small file, one of exactly 4096 bytes, and one large enough to need
// header-extension sectors.
TEST(XlsCompoundFile, OlefileReadsTheStreams) {
    ZEL_REQUIRE_PYTHON_MODULE("olefile");
    xlstest::ScratchFolder folder;
    for (size_t length : {size_t{100}, size_t{4096}, size_t{7600000}}) {
        const std::vector<uint8_t> data = Stream(length);
        std::vector<uint8_t> file;
        WCompoundFile cf(data.data(), static_cast<int>(length), file);
        cf.Write();
        // 7600000 bytes take 14844 sectors, which need 118 allocation sectors, more than the
        // header's 109.
        if (length == 7600000) {
            EXPECT_GT(cf.GetNumberOfExtensionBlocks(), 0);
        }
        const std::string path = folder.File("c.xls");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
        const auto r = xlstest::RunCommand("/usr/bin/python3 " + std::string(ZEL_TEST_DATA_DIR) +
                                           "/XLS/ole_check.py '" + path + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        // The stream is stored rounded up with zeros after the workbook bytes.
        std::vector<uint8_t> padded = data;
        padded.resize(length < 4096 ? 4096 : 512 * (length / 512 + 1), 0);
        const std::string zeros = Sha256(std::vector<uint8_t>(4096, 0), folder.File("z"));
        EXPECT_NE(r.output.find("'Workbook' " + std::to_string(padded.size()) + " " +
                                Sha256(padded, folder.File("p"))),
                  std::string::npos)
            << length << "\n"
            << r.output;
        EXPECT_NE(r.output.find("'\\x05SummaryInformation' 4096 " + zeros), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("'\\x05DocumentSummaryInformation' 4096 " + zeros), std::string::npos)
            << r.output;
    }
}
