#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "export/PDF/PdfStream.h"

using namespace pdftest;

namespace {

// Inflates with python3's zlib: an independent reader of the data.
std::string PythonInflate(const std::string& data, const ScratchFolder& folder) {
    const std::string path = folder.File("stream.bin");
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    return RunCommand("python3 -c \"import sys,zlib; "
                      "sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],'rb').read()))\" " +
                      Quote(path))
        .output;
}

// The bytes between "stream\n" and "\nendstream", and the dictionary.
void Split(const std::string& written, std::string& dictionary, std::string& data) {
    const size_t start = written.find("stream\n");
    const size_t end = written.rfind("\nendstream");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    dictionary = written.substr(0, start);
    data = written.substr(start + 7, end - start - 7);
}

TEST(PdfStreamTest, CompressedDataIsAZlibStreamOfTheContent) {
    ScratchFolder folder;
    std::string content;
    for (int i = 0; i < 500; ++i)
        content += "0 0 m " + std::to_string(i) + " " + std::to_string(i * 2) + " l S\n";
    PdfStream stream(std::vector<uint8_t>(content.begin(), content.end()));
    EXPECT_EQ(Serialize(*stream.Get("Length")), std::to_string(content.size()));
    stream.Compress();
    const std::vector<uint8_t> once = stream.GetStreamData();
    stream.Compress();
    EXPECT_EQ(stream.GetStreamData(), once);

    const std::string written = Serialize(stream);
    std::string dictionary, data;
    Split(written, dictionary, data);
    EXPECT_EQ(data, std::string(once.begin(), once.end()));
    EXPECT_NE(dictionary.find("/Length " + std::to_string(data.size())), std::string::npos);
    EXPECT_NE(dictionary.find("/Filter/FlateDecode"), std::string::npos);
    EXPECT_EQ(PythonInflate(data, folder), content);
}

TEST(PdfStreamTest, AnEmptyStreamCompressesToAShortZlibStream) {
    ScratchFolder folder;
    PdfStream stream{std::vector<uint8_t>()};
    stream.Compress();
    std::string dictionary, data;
    Split(Serialize(stream), dictionary, data);
    EXPECT_GT(data.size(), 0u);
    EXPECT_LT(data.size(), 16u);
    EXPECT_NE(dictionary.find("/Length " + std::to_string(data.size())), std::string::npos);
    EXPECT_EQ(PythonInflate(data, folder), "");
    // A clone is a plain dictionary with the entries and no data.
    auto clone = stream.Clone();
    EXPECT_TRUE(clone->IsDictionary());
    EXPECT_EQ(Serialize(*clone).find("stream"), std::string::npos);
}

} // namespace
