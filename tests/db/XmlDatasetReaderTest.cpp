#include <gtest/gtest.h>

#include "db/XmlDatasetReader.h"

namespace {

XmlDatasetReader Load(const char* text) {
    return XmlDatasetReader(CString("X"), XmlDatasetReader::LoadDatasetText(CString::FromUtf8(text)));
}

TEST(XmlDatasetReaderTest, ConstantColumnsComeFirstAndRowsAreLookedUpOneByOne) {
    XmlDatasetReader r =
        Load("<ds><ColumnInfo><ConstColumn id='C' value='const'/><Column id='ONLY'/>"
             "<g><ConstColumn id='NOVAL'/></g></ColumnInfo>"
             "<Rows><Row><Col id='A'>1</Col><Col id='B'>한글</Col></Row>"
             "<Row><x><Col id='B'>2</Col></x><Col id='A'>3</Col><Col id='C'>hidden</Col></Row>"
             "<Row/></Rows></ds>");
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.GetColumnIndex(CString("C")), 0);
    EXPECT_EQ(r.GetFieldValue(0).ToUtf8(), "const");
    EXPECT_EQ(r.GetFieldValue(1).ToUtf8(), "");
    EXPECT_EQ(r.GetColumnIndex(CString("A")), 2);
    EXPECT_EQ(r.GetFieldValue(3).ToUtf8(), "한글");
    EXPECT_EQ(r.GetFieldValue(4).ToUtf8(), ""); // k + m
    EXPECT_EQ(r.GetColumnIndex(CString("ONLY")), -1);
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.GetFieldValue(r.GetColumnIndex(CString("B"))).ToUtf8(), "2");
    EXPECT_EQ(r.GetFieldValue(r.GetColumnIndex(CString("A"))).ToUtf8(), "3");
    EXPECT_EQ(r.GetFieldValue(r.GetColumnIndex(CString("C"))).ToUtf8(), "const");
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.GetFieldValue(0).ToUtf8(), "const");
    EXPECT_EQ(r.GetFieldValue(2).ToUtf8(), "");
    EXPECT_FALSE(r.MoveNext());
    EXPECT_EQ(r.GetFieldValue(0).ToUtf8(), "");
    ASSERT_TRUE(r.MoveNext()); // starts again
    EXPECT_EQ(r.GetFieldValue(2).ToUtf8(), "1");
    r.Reset();
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.GetFieldValue(2).ToUtf8(), "1");
}

TEST(XmlDatasetReaderTest, IncompleteDocumentsGiveEmptyReaders) {
    EXPECT_FALSE(Load("<ds/>").MoveNext());
    EXPECT_FALSE(Load("<ds><ColumnInfo/></ds>").MoveNext());
    XmlDatasetReader noInfo = Load("<ds><Rows><Row><Col id='A'>v</Col></Row></Rows></ds>");
    ASSERT_TRUE(noInfo.MoveNext());
    EXPECT_EQ(noInfo.GetFieldValue(noInfo.GetColumnIndex(CString("A"))).ToUtf8(), "v");
    EXPECT_TRUE(XmlDatasetReader::LoadDatasetText(CString("<?xml version=\"1.0\"?><ds/>")).IsNull());
    EXPECT_TRUE(XmlDatasetReader::LoadDatasetText(CString("<ds>")).IsNull());
    XmlDatasetReader none(CString("N"), platform::XmlDocument());
    EXPECT_FALSE(none.MoveNext());
}

} // namespace
