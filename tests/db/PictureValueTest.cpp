#include <gtest/gtest.h>

#include <fstream>

#include "db/PictureStore.h"
#include "db/PictureValue.h"
#include "platform/CxImage.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/StrUtil.h"

namespace {

class PictureValueTest : public ::testing::Test {
protected:
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    std::vector<uint8_t> png;

    void SetUp() override {
        CxImage image;
        ASSERT_TRUE(image.Create(3, 2));
        ASSERT_TRUE(image.Encode(png, CXIMAGE_FORMAT_PNG));
    }
    static void ExpectPicture(const std::unique_ptr<CxImage>& image) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 3u);
        EXPECT_EQ(image->GetHeight(), 2u);
    }
};

TEST_F(PictureValueTest, EntriesOfEveryKindGiveThePicture) {
    // A file the store wrote.
    ASSERT_TRUE(pictures.SaveBlobImage(CString("BLOB_0"), png.data(), png.size()));
    ExpectPicture(LoadPictureValue(pictures, CString("BLOB_0")));

    // Base64 from coreutils, with a line break written as "&#10": the first
    // load writes the file and the entry then names it, so a second load
    // writes nothing more.
    std::ofstream(temp.File("p.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    int status = 0;
    std::string b64 = zeltest::RunCommand("base64 -w 20 " + temp.File("p.png"), &status);
    ASSERT_EQ(status, 0);
    CString text = CString::FromUtf8(b64);
    text.Replace(CString("\n"), CString("&#10"));
    // Entries made the way row texts bring them.
    ASSERT_EQ(
        pictures.ResolveBlobMarkers(CString("<ZEL^BLOB>BASE64_") + text + CString("</ZEL^BLOB>"), false),
        CString("BLOB_1"));
    ExpectPicture(LoadPictureValue(pictures, CString("BLOB_1")));
    CString entry;
    ASSERT_TRUE(pictures.Lookup(CString("BLOB_1"), entry));
    EXPECT_EQ(entry.Left(10), CString("LOCALFILE:"));
    ExpectPicture(LoadPictureValue(pictures, CString("BLOB_1")));
    CString again;
    ASSERT_TRUE(pictures.Lookup(CString("BLOB_1"), again));
    EXPECT_EQ(again, entry);

    // Escaped bytes.
    ASSERT_EQ(pictures.ResolveBlobMarkers(CString("<ZEL^BLOB>") +
                                              EscapeBinaryText(png.data(), static_cast<int>(png.size())) +
                                              CString("</ZEL^BLOB>"),
                                          false),
              CString("BLOB_2"));
    ExpectPicture(LoadPictureValue(pictures, CString("BLOB_2")));
}

TEST_F(PictureValueTest, FailuresGiveNoPicture) {
    // The store never accepts such entries itself; one set behind its back
    // must still not be read.
    CMap<CString, CString>& entries = const_cast<CMap<CString, CString>&>(pictures.GetEntries());
    // A file outside the store's folder is never read, even a real picture.
    zeltest::ScratchFolder other;
    std::ofstream(other.File("outside.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    entries.SetAt(CString("BLOB_0"), CString("LOCALFILE:") + CString::FromUtf8(other.File("outside.png")));
    entries.SetAt(CString("BLOB_1"), CString("BASE64_bm90IGEgcGljdHVyZQ=="));
    entries.SetAt(CString("BLOB_2"), CString(""));
    for (const char* value : {"", "BLOB_0", "BLOB_1", "BLOB_2", "BLOB_9", "12"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(LoadPictureValue(pictures, CString(value)), nullptr);
    }
}

TEST_F(PictureValueTest, ByteOffsetsReadTheBlobWorkFile) {
    // Offset 0: a length far past the end; 6: the picture; then a picture of
    // length 0 and a length field cut short.
    std::string blob = std::string("\x7f\xff\xff\xf0"
                                   "ab",
                                   6);
    const std::string pictureAt = std::to_string(blob.size());
    for (int shift : {24, 16, 8, 0})
        blob.push_back(static_cast<char>(png.size() >> shift));
    blob.append(reinterpret_cast<const char*>(png.data()), png.size());
    const std::string emptyAt = std::to_string(blob.size());
    blob.append(std::string(4, '\0'));
    const std::string cutAt = std::to_string(blob.size());
    blob.append("\0\0");
    std::ofstream(temp.File("sessionBlob.dat"), std::ios::binary).write(blob.data(), blob.size());

    // Without a blob file an offset names nothing.
    EXPECT_EQ(LoadPictureValue(pictures, CString::FromUtf8(pictureAt)), nullptr);
    pictures.SetBlobFile(CString::FromUtf8(temp.File("sessionBlob.dat")));
    ExpectPicture(LoadPictureValue(pictures, CString::FromUtf8(pictureAt)));
    // The picture is kept as a file of the store under the cell's value.
    CString entry;
    ASSERT_TRUE(pictures.Lookup(CString::FromUtf8(pictureAt), entry));
    EXPECT_TRUE(pictures.IsOwnPicturePath(entry.Mid(10)));

    for (const std::string& value : {std::string("0"), emptyAt, cutAt, std::to_string(blob.size()),
                                     std::string("18446744073709551615"), std::string("99999999999999"),
                                     " " + pictureAt, pictureAt + "x", "-" + pictureAt, std::string("+6")}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(LoadPictureValue(pictures, CString::FromUtf8(value)), nullptr);
    }
    // A blob file that is missing or a folder gives none as well.
    pictures.Cleanup();
    pictures.SetBlobFile(CString::FromUtf8(temp.File("missing.dat")));
    EXPECT_EQ(LoadPictureValue(pictures, CString("6")), nullptr);
    pictures.SetBlobFile(CString::FromUtf8(temp.Path()));
    EXPECT_EQ(LoadPictureValue(pictures, CString("6")), nullptr);
}

} // namespace
