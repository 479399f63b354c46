#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Notifier.h"
#include "support/RandomData.h"
#include "support/TestProcess.h"
#include "supporter/Compression.h"
#include "supporter/TextEncoding.h"

namespace {

std::string WriteTempFile(const std::string& data) {
    char path[] = "/tmp/zelzipXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return std::string();
    FILE* f = fdopen(fd, "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    return path;
}

std::string PythonCompress(const std::string& data) {
    return zeltest::RunCommand(
        "python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), 9))'",
        data);
}

std::string PythonDecompress(const std::string& data) {
    return zeltest::RunCommand(
        "python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))'",
        data);
}

// A zlib stream of `mebibytes` MiB of zeros, made piece by piece so that
// python never holds the whole output.
std::string PythonZeroStream(int mebibytes) {
    return zeltest::RunCommand("python3 -c 'import sys, zlib\n"
                               "c = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_RLE)\n"
                               "z = bytes(1 << 20)\n"
                               "for i in range(" +
                                   std::to_string(mebibytes) +
                                   "): sys.stdout.buffer.write(c.compress(z))\n"
                                   "sys.stdout.buffer.write(c.flush())'",
                               std::string());
}

const uint8_t* Data(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
int Size(const std::string& s) {
    return static_cast<int>(s.size());
}

using zeltest::RandomBytes;

// Text-like data: words from a small vocabulary, so that it compresses.
std::string RandomWords(std::mt19937& rng, size_t n) {
    static const char* const kWords[] = {"report ",    "page ",  "band ", "item ",
                                         "<row id=\"", "\"/>\n", "42 ",   "합계 "};
    std::string s;
    while (s.size() < n)
        s += kWords[rng() % 8];
    s.resize(n);
    return s;
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

// Restores the default inflate limit when a test ends.
class InflateLimitGuard {
public:
    explicit InflateLimitGuard(uint64_t limit) { SetInflateLimit(limit); }
    ~InflateLimitGuard() { SetInflateLimit(kDefaultInflateLimit); }
};

} // namespace

TEST(Compression, DeflateBufferEqualsPythonZlibLevel9) {
    std::mt19937 rng(9);
    struct Case {
        std::string data;
        size_t block;
    };
    const std::vector<Case> cases = {
        {std::string(), 42048},
        {"0123456789", 42048},
        {RandomBytes(rng, 1000), 42048},
        {RandomWords(rng, 40000), 42048},
        {RandomWords(rng, 40001), 42049},
        {RandomWords(rng, 300000), 302048},
        {std::string(3 << 20, '\0'), (3u << 20) + 2048},
        // Random data does not compress: zlib's worst case is past input + 2048.
        {RandomBytes(rng, 7 << 20), (7u << 20) + 2253},
    };
    for (const Case& c : cases) {
        int length = -1;
        const std::vector<uint8_t> block = DeflateBuffer(Data(c.data), Size(c.data), length);
        const std::string reference = PythonCompress(c.data);
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(block.size(), c.block) << c.data.size();
        ASSERT_EQ(length, Size(reference)) << c.data.size();
        EXPECT_EQ(std::string(block.begin(), block.begin() + length), reference) << c.data.size();
        for (size_t i = static_cast<size_t>(length); i < block.size(); ++i)
            ASSERT_EQ(block[i], 0) << "block not zero after the stream at " << i;
        EXPECT_EQ(block[0], 0x78);
        EXPECT_EQ(block[1], 0xDA);
        // Python reads it back, and so does InflateBuffer.
        const std::string stream(block.begin(), block.begin() + length);
        if (c.data.size() <= 300000) {
            EXPECT_EQ(PythonDecompress(stream), c.data);
        }
        int inflated = -1;
        const std::vector<uint8_t> back = InflateBuffer(Data(stream), length, inflated);
        EXPECT_EQ(inflated, Size(c.data));
        EXPECT_TRUE(std::string(back.begin(), back.end()) == c.data) << c.data.size();
    }
}

TEST(Compression, DeflateRejectsCountsThatDescribeNoBytes) {
    int length = -1;
    const uint8_t x = 1;
    EXPECT_TRUE(DeflateBuffer(&x, -1, length).empty());
    EXPECT_EQ(length, 0);
    length = -1;
    EXPECT_TRUE(DeflateBuffer(nullptr, 5, length).empty());
    EXPECT_EQ(length, 0);
}

TEST(Compression, DeflateStringUsesTheAnsiBytes) {
    const CString text(u"보고서 합계 = 1,234");
    int length = -1;
    const std::vector<uint8_t> block = DeflateString(text, length);
    EXPECT_EQ(block.size(), 42048u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + length), PythonCompress(WideToAnsi(text)));
    length = -1;
    EXPECT_TRUE(DeflateString(CString(), length).empty());
    EXPECT_EQ(length, 0);
}

TEST(Compression, InflateBufferDecodesPythonStreams) {
    std::mt19937 rng(17);
    for (size_t n :
         {size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{1} << 20, size_t{5} << 20}) {
        const std::string data = n > 70000 ? RandomWords(rng, n) : RandomBytes(rng, n);
        const std::string stream = PythonCompress(data);
        int length = -1;
        const std::vector<uint8_t> back = InflateBuffer(Data(stream), Size(stream), length);
        EXPECT_EQ(length, Size(data));
        EXPECT_TRUE(std::string(back.begin(), back.end()) == data) << n;
    }
    const std::string zeros = PythonCompress(std::string(3 << 20, '\0'));
    int length = -1;
    EXPECT_EQ(InflateBuffer(Data(zeros), Size(zeros), length).size(), 3u << 20);
    EXPECT_EQ(length, 3 << 20);
}

TEST(Compression, InflateFailuresGiveNothing) {
    std::mt19937 rng(404);
    const std::string good = PythonCompress(RandomWords(rng, 100000) + "tail");
    struct Case {
        const char* name;
        std::string stream;
    };
    std::string damaged = good;
    damaged[good.size() / 2] ^= 0x55;
    std::string badChecksum = good;
    badChecksum.back() ^= 1;
    const Case cases[] = {
        {"empty stream", PythonCompress(std::string())},
        {"not zlib", "this is not a zlib stream"},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut before the checksum", good.substr(0, good.size() - 4)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 2)},
        {"damaged", damaged},
        {"bad checksum", badChecksum},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        int length = -1;
        EXPECT_TRUE(InflateBuffer(Data(c.stream), Size(c.stream), length).empty()) << c.name;
        EXPECT_EQ(length, 0) << c.name;
        EXPECT_EQ(InflateToString(Data(c.stream), Size(c.stream)), CString()) << c.name;
        std::vector<uint8_t> out;
        const bool ok = InflateToBuffer(Data(c.stream), Size(c.stream), out);
        // An empty stream is a complete one: it appends nothing and succeeds.
        EXPECT_EQ(ok, std::string(c.name) == "empty stream") << c.name;
        // Milliseconds of work each: only a reader that loops on bad input comes near.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << c.name;
    }
    int length = -1;
    EXPECT_TRUE(InflateBuffer(Data(good), -7, length).empty());
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(InflateBuffer(nullptr, 10, length).empty());
    std::vector<uint8_t> out;
    EXPECT_FALSE(InflateToBuffer(Data(good), -1, out));
    EXPECT_EQ(InflateToString(Data(good), -1), CString());
}

TEST(Compression, InflateStopsAtTheLimit) {
    // 64 MiB of zeros in a 64 KiB stream, against a 1 MiB limit.
    const std::string bomb = PythonZeroStream(64);
    const std::string exact = PythonCompress(std::string(1 << 20, 'z'));
    InflateLimitGuard limit(1 << 20);
    int length = -1;
    EXPECT_TRUE(InflateBuffer(Data(bomb), Size(bomb), length).empty());
    EXPECT_EQ(length, 0);
    std::vector<uint8_t> out;
    EXPECT_FALSE(InflateToBuffer(Data(bomb), Size(bomb), out));
    EXPECT_LE(out.size(), 1u << 20);
    EXPECT_EQ(InflateToString(Data(bomb), Size(bomb)), CString());
    // Exactly the limit is allowed.
    EXPECT_EQ(InflateBuffer(Data(exact), Size(exact), length).size(), 1u << 20);
    EXPECT_EQ(length, 1 << 20);
    std::vector<uint8_t> all;
    EXPECT_TRUE(InflateToBuffer(Data(exact), Size(exact), all));
    EXPECT_EQ(all.size(), 1u << 20);
    SetInflateLimit((1 << 20) - 1);
    EXPECT_TRUE(InflateBuffer(Data(exact), Size(exact), length).empty());
}

TEST(Compression, DefaultLimitRefusesAStreamOfMoreThanOneGibibyte) {
    ASSERT_EQ(GetInflateLimit(), uint64_t{1} << 30);
    const std::string bomb = PythonZeroStream(1025);
    ASSERT_GT(bomb.size(), 0u);
    ASSERT_LT(bomb.size(), 2u << 20);
    int length = -1;
    EXPECT_TRUE(InflateBuffer(Data(bomb), Size(bomb), length).empty());
    EXPECT_EQ(length, 0);
}

TEST(Compression, InflateToStringReadsAnsiUpToTheFirstZero) {
    const CString text(u"머리글 Header");
    const std::string ansi = WideToAnsi(text);
    const std::string stream = PythonCompress(ansi);
    EXPECT_EQ(InflateToString(Data(stream), Size(stream)), text);
    const std::string withZero = PythonCompress(ansi + std::string("\0after", 6));
    EXPECT_EQ(InflateToString(Data(withZero), Size(withZero)), text);
    std::mt19937 rng(5);
    const std::string big = RandomWords(rng, 200000);
    const std::string bigStream = PythonCompress(big);
    EXPECT_EQ(InflateToString(Data(bigStream), Size(bigStream)), platform::AnsiBytesToWide(big));
}

TEST(Compression, InflateToBufferAppendsToWhatIsThere) {
    std::mt19937 rng(6);
    const std::string data = RandomBytes(rng, 50000) + std::string(30000, '\0');
    const std::string stream = PythonCompress(data);
    std::vector<uint8_t> out;
    out.assign({'h', 'e', 'a', 'd'});
    ASSERT_TRUE(InflateToBuffer(Data(stream), Size(stream), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "head" + data);
}

TEST(Compression, InflateFileToString) {
    const CString text(u"파일 본문 file body");
    const std::string stream = PythonCompress(WideToAnsi(text) + std::string(20000, 'x'));
    const std::string path = WriteTempFile(stream);
    EXPECT_EQ(InflateFileToString(CString::FromUtf8(path)), text + CString(std::u16string(20000, u'x')));
    const std::string cut = WriteTempFile(stream.substr(0, stream.size() - 3));
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped(&sink);
    CString report;
    for (const CString& quiet :
         {CString::FromUtf8(cut), CString::FromUtf8(path + ".missing"), CString(u"/tmp"), CString()}) {
        EXPECT_EQ(InflateFileToString(quiet, &report), CString());
        EXPECT_TRUE(report.IsEmpty()) << quiet.ToUtf8();
    }
    // A file that opens but cannot be read is reported to the caller; nothing
    // is shown.
    EXPECT_EQ(InflateFileToString(CString(u"/proc/self/mem"), &report), CString());
    EXPECT_TRUE(sink.Texts().empty());
    const std::string message = report.ToUtf8();
    const std::string head = "[FILE]\t: StrUtil\n[LINE]\t: 304\n[SCODE]\t: 8000ffff\n[MSG]\t: ";
    EXPECT_EQ(message.substr(0, head.size()), head) << message;
    EXPECT_NE(message.find("/proc/self/mem"), std::string::npos) << message;
    std::remove(path.c_str());
    std::remove(cut.c_str());
}

TEST(Compression, TransferTextsRoundTrip) {
    const CString texts[] = {CString(u"a"), CString(u"#name=값#other=1,2,3"),
                             CString(std::u16string(5000, u'가')) + CString(u" end")};
    for (const CString& text : texts) {
        const CString base64 = DeflateToBase64(text);
        // Independent form: base64 of python's stream of the ANSI bytes.
        const std::string reference = zeltest::RunCommand("base64 -w 0", PythonCompress(WideToAnsi(text)));
        EXPECT_EQ(base64.ToUtf8(), reference);
        EXPECT_EQ(DecodeTransferText(CString::FromUtf8(Hex(WideToAnsi(base64)))), text);
        EXPECT_EQ(InflateEscapedText(DeflateToEscapedText(text)), text);
    }
    EXPECT_EQ(DeflateToBase64(CString()), CString());
    EXPECT_EQ(DeflateToEscapedText(CString()), CString());
    EXPECT_EQ(DecodeTransferText(CString()), CString());
    EXPECT_EQ(InflateEscapedText(CString()), CString());
    // Damaged transfer texts give nothing rather than an exception.
    EXPECT_EQ(DecodeTransferText(CString(u"414243")), CString());
    EXPECT_EQ(InflateEscapedText(CString(u"x\\u0")), CString());
    const CString escaped = DeflateToEscapedText(CString(u"some text"));
    EXPECT_EQ(InflateEscapedText(escaped.Left(escaped.GetLength() - 3)), CString());
}

TEST(Compression, AppendBlockTable) {
    const uint8_t piece[] = {7, 8, 9};
    struct Case {
        std::vector<uint8_t> block;
        int length;
        const uint8_t* piece;
        int pieceLength;
        std::vector<uint8_t> result;
        int resultLength;
    };
    const Case cases[] = {
        {{}, 0, piece, 3, {7, 8, 9}, 3},
        {{1, 2}, 2, piece, 2, {1, 2, 7, 8}, 4},
        {{1, 2, 3}, 1, piece, 1, {1, 7}, 2}, // only the first `length` bytes are content
        {{1, 2}, 2, nullptr, 0, {1, 2}, 2},
        {{1, 2}, 5, piece, 3, {1, 2}, 5}, // length past the block: unchanged
        {{1, 2}, -1, piece, 3, {1, 2}, -1},
        {{1, 2}, 2, piece, -3, {1, 2}, 2},
        {{1, 2}, 2, nullptr, 3, {1, 2}, 2},
    };
    for (const Case& c : cases) {
        int length = c.length;
        EXPECT_EQ(AppendBlock(c.block, length, c.piece, c.pieceLength), c.result);
        EXPECT_EQ(length, c.resultLength);
    }
}
