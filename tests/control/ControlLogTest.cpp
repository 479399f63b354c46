#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "ControlTestSupport.h"

using namespace zeltest;

namespace {

std::u16string ReadUtf16File(const CString& path, bool& bom, int64_t& size) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size = static_cast<int64_t>(bytes.size());
    bom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
          static_cast<unsigned char>(bytes[1]) == 0xFE;
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

TEST(ControlLogTest, LinesArePrivateTimeStampedAndPerControl) {
    platform::ApplicationScope app;
    auto* a = new CZelViewerXCtrl(zeltest::WithDoubles());
    auto* b = new CZelViewerXCtrl(zeltest::WithDoubles());
    a->GetLog().Write(CString("first\n"));
    a->GetLog().Write(CString(u"두 번째"));
    a->GetLog().Write(CString("third\n"));
    b->GetLog().Write(CString("other\n"));
    CString pathA = a->GetLog().GetPath(), pathB = b->GetLog().GetPath();
    a->Release();
    b->Release();
    ASSERT_FALSE(pathA.IsEmpty());
    EXPECT_NE(pathA, pathB);
    EXPECT_EQ(pathA.Right(4), CString(".log"));
    struct stat st {};
    ASSERT_EQ(::stat(pathA.ToUtf8().c_str(), &st), 0); // stays on disk after the control
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    bool bom = false;
    int64_t size = 0;
    CString text(ReadUtf16File(pathA, bom, size));
    EXPECT_TRUE(bom);
    // A message without its own line end runs into the next line.
    std::regex line(R"(\[\d{4}-\d{2}-\d{2}\] \[\d{2}:\d{2}:\d{2}:\d{3}\] first\n)"
                    R"(\[\d{4}-\d{2}-\d{2}\] \[\d{2}:\d{2}:\d{2}:\d{3}\] .+)"
                    R"(\[\d{4}-\d{2}-\d{2}\] \[\d{2}:\d{2}:\d{2}:\d{3}\] third\n)");
    EXPECT_TRUE(std::regex_match(text.ToUtf8(), line)) << text.ToUtf8();
    EXPECT_GE(text.Find(CString(u"두 번째[")), 0);
    std::remove(pathA.ToUtf8().c_str());
    std::remove(pathB.ToUtf8().c_str());
}

TEST(ControlLogTest, TheLogStopsAtItsSizeLimit) {
    platform::ApplicationScope app;
    auto* c = new CZelViewerXCtrl(zeltest::WithDoubles());
    CString chunk(u'x', 64 * 1024);
    for (int i = 0; i < 140; ++i)
        c->GetLog().Write(chunk);
    CString path = c->GetLog().GetPath();
    c->Release();
    bool bom = false;
    int64_t size = 0;
    CString text(ReadUtf16File(path, bom, size));
    EXPECT_LE(size, 16 * 1024 * 1024);
    EXPECT_GE(text.Find(CString("[log size limit reached")), 0);
    std::remove(path.ToUtf8().c_str());
}

} // namespace
