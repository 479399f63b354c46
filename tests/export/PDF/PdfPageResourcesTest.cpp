#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNull.h"
#include "export/PDF/PdfPageResourceTable.h"
#include "export/PDF/RandomAccessFileOrArray.h"

using namespace pdftest;

namespace {

TEST(PdfPageResourceTableTest, OnlyUsedCategoriesAppear) {
    PdfPageResourceTable empty;
    EXPECT_FALSE(empty.HasResources());
    EXPECT_EQ(Serialize(*empty.GetResources()), "<</ProcSet [/PDF /Text /ImageB /ImageC /ImageI]>>");

    PdfPageResourceTable table;
    EXPECT_FALSE(table.HasFont("F1"));
    EXPECT_EQ(table.AddFont("F1", std::make_unique<PdfIndirectReference>(3, 0)), CString("F1"));
    table.AddFont("F1", std::make_unique<PdfIndirectReference>(4, 0));
    table.AddFont("F2", nullptr);
    EXPECT_TRUE(table.HasFont("F1"));
    EXPECT_FALSE(table.HasFont("F2"));
    const std::string resources = Serialize(*table.GetResources());
    EXPECT_NE(resources.find("/Font<</F1 4 0 R>>"), std::string::npos) << resources;
    EXPECT_EQ(resources.find("/XObject"), std::string::npos);
    EXPECT_EQ(resources, Serialize(*table.GetResources()));
    EXPECT_NE(table.GetResources().get(), table.GetResources().get());
}

TEST(PdfPageResourceTableTest, ColourSpacesMergeWithoutReplacing) {
    PdfPageResourceTable table;
    table.AddColorSpace("CS0", std::make_unique<PdfName>("DeviceRGB"));
    PdfDictionary defaults;
    defaults.Put("CS0", std::make_unique<PdfName>("DeviceGray"));
    defaults.Put("CS1", std::make_unique<PdfName>("DeviceCMYK"));
    table.AddDefaultColorSpaces(defaults);
    const std::string resources = Serialize(*table.GetResources());
    EXPECT_NE(resources.find("/CS0/DeviceRGB"), std::string::npos) << resources;
    EXPECT_NE(resources.find("/CS1/DeviceCMYK"), std::string::npos) << resources;
    table.SetColorSpace("CS0", std::make_unique<PdfNull>());
    table.SetColorSpace("CS1", nullptr);
    EXPECT_FALSE(table.HasResources());
}

TEST(RandomAccessFileOrArrayTest, ReadsBigEndianAndReportsTheEnd) {
    ScratchFolder folder;
    const std::string path = folder.File("data.bin");
    FILE* out = fopen(path.c_str(), "wb");
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 'a', 'b', 0, 'c', 0x80};
    fwrite(bytes, 1, sizeof bytes, out);
    fclose(out);
    RandomAccessFileOrArray file;
    int error = 0;
    ASSERT_TRUE(file.Open(CString(path.c_str()), error));
    EXPECT_EQ(file.GetLength(), 11);
    EXPECT_EQ(file.ReadInt(), 0x12345678);
    EXPECT_EQ(file.ReadUnsignedShort(), 0xFFFE);
    EXPECT_EQ(file.ReadString(4), CString("ab"));
    EXPECT_EQ(file.ReadUnsignedByte(), 0x80);
    EXPECT_THROW(file.ReadUnsignedByte(), CFileException);
    file.Seek(0);
    file.SkipBytes(4);
    EXPECT_EQ(file.GetPosition(), 4);
    uint8_t buffer[20] = {};
    EXPECT_EQ(file.ReadFully(buffer, 2, 20), 7);
    EXPECT_EQ(buffer[2], 0xFF);
    file.Seek(9);
    EXPECT_THROW(file.ReadInt(), CFileException);

    RandomAccessFileOrArray missing;
    EXPECT_FALSE(missing.Open(CString(folder.File("none").c_str()), error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(missing.Open(CString(folder.Path().c_str()), error));
}

} // namespace
