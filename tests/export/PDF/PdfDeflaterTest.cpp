#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/PDF/PdfDeflater.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfStream.h"
#include "supporter/Compression.h"

namespace {

// What a compressor made for the one input makes of it.
std::vector<uint8_t> FreshStreamBytes(const std::vector<uint8_t>& input) {
    PdfDeflater fresh;
    std::vector<uint8_t> out;
    fresh.Deflate(input.data(), input.size(), out);
    return out;
}

// zlib's level 9, the supporter library's block compressor.
size_t ZlibBestSize(const std::vector<uint8_t>& input) {
    int length = 0;
    DeflateBuffer(input.data(), static_cast<int>(input.size()), length);
    return static_cast<size_t>(length);
}

std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Page content of the kind a report writes, `lines` lines of it.
std::vector<uint8_t> ContentLines(int lines, int seed) {
    std::string text = "q\nBT\n36 806 Td\nET\nQ\n0.5 w\n";
    for (int i = 0; i < lines; ++i)
        text += "36 " + std::to_string(780 - (i + seed) % 700) + " m\n559 " + std::to_string(i * 7 % 800) +
                " l\nS\nBT\n/F1 10 Tf\n40 " + std::to_string(i) + " Td\n(Row " + std::to_string(i * seed) +
                ": 12,345.67 the quick brown fox) Tj\nET\n";
    return TextBytes(text);
}

// Bytes that hardly compress, so that the output is larger than the input.
std::vector<uint8_t> Noise(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = 2463534242u;
    for (uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

TEST(PdfDeflaterTest, OneCompressorForEveryInputGivesTheBytesOfAFreshOne) {
    // Large inputs before small ones and back: what one input leaves in the
    // stream's window and tables must not reach the next one's bytes.
    const struct {
        const char* what;
        std::vector<uint8_t> input;
    } cases[] = {
        {"empty first", {}},
        {"one page", ContentLines(45, 1)},
        {"longer than the window", ContentLines(900, 2)},
        {"three bytes", TextBytes("Q\n\n")},
        {"incompressible", Noise(200000)},
        {"one repeated byte", std::vector<uint8_t>(100000, 'x')},
        {"the same page again", ContentLines(45, 1)},
        {"empty after data", {}},
        {"another page", ContentLines(45, 3)},
    };
    PdfDeflater deflater;
    std::vector<uint8_t> out;
    for (const auto& c : cases) {
        deflater.Deflate(c.input.data(), c.input.size(), out);
        EXPECT_EQ(out, FreshStreamBytes(c.input)) << c.what;
        int length = 0;
        const std::vector<uint8_t> back = InflateBuffer(out.data(), static_cast<int>(out.size()), length);
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + length), c.input) << c.what;
        // The library's one-shot form uses a compressor of its own with the same result.
        EXPECT_EQ(PdfStream::Deflate(c.input.data(), c.input.size()), out) << c.what;
    }
    // A smaller result goes into the storage a larger one left.
    deflater.Deflate(cases[4].input.data(), cases[4].input.size(), out);
    const uint8_t* storage = out.data();
    deflater.Deflate(cases[1].input.data(), cases[1].input.size(), out);
    EXPECT_EQ(out.data(), storage);
}

TEST(PdfDeflaterTest, PageContentIsNoLargerThanZlibsBestLevelMakesIt) {
    for (const std::vector<uint8_t>& page :
         {ContentLines(45, 1), ContentLines(900, 2), ContentLines(3000, 5)}) {
        std::vector<uint8_t> out;
        PdfDeflater().Deflate(page.data(), page.size(), out);
        EXPECT_LE(out.size(), ZlibBestSize(page)) << page.size() << " bytes of content";
    }
}

TEST(PdfDeflaterTest, RefusedInputThrowsAndTheStreamStillWorks) {
    PdfDeflater deflater;
    std::vector<uint8_t> out = TextBytes("left over");
    try {
        deflater.Deflate(nullptr, 10, out);
        FAIL() << "a null pointer with a count was compressed";
    } catch (const PdfException& e) {
        EXPECT_EQ(e.GetCode(), PdfException::kCompression);
    }
    EXPECT_TRUE(out.empty());
    const uint8_t one = 'a';
    try {
        deflater.Deflate(&one, static_cast<size_t>(INT32_MAX), out);
        FAIL() << "a count of INT_MAX was accepted";
    } catch (const PdfException& e) {
        EXPECT_EQ(e.GetCode(), PdfException::kTooLarge);
    }
    const std::vector<uint8_t> page = ContentLines(45, 4);
    deflater.Deflate(page.data(), page.size(), out);
    EXPECT_EQ(out, FreshStreamBytes(page));
}

} // namespace
