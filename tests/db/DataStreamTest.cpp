/*
 * Feeds byte streams built by hand to ParseDatasetStream and checks the rows, pictures, warnings
 * and errors that come out. Start, Row, Pic and End give the bytes of single records, and the
 * StreamTest fixture parses the joined bytes against a form with the data sets Q1 and Q2. Data
 * sets land in target and pictures in the store; both keep their content between calls of Parse,
 * so a test that parses repeatedly clears target or relies on what is there. A corrupt stream must
 * leave target as it was. The last two tests use the picture store and the delimiter words without
 * a stream.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "DbTestSupport.h"
#include "db/DataStream.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"

using namespace dbtest;

namespace {

class StreamTest : public ::testing::Test {
protected:
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    std::unique_ptr<CReportForm> form = MakeForm({{"Q1", {"A", "B", "C"}, ""}, {"Q2", {"X"}, ""}});
    DatasetMap target;
    CString error;

    bool Parse(const std::string& bytes, bool autoColumns = false) {
        return ParseDatasetStream(context, *form, target, reinterpret_cast<const uint8_t*>(bytes.data()),
                                  bytes.size(), autoColumns, error);
    }
    // The pointer is borrowed from the map: the local shared_ptr is gone on return, so the result
    // is valid only until target drops or replaces the data set.
    const DATASET_DATAINFO* Get(const char* name) {
        std::shared_ptr<DATASET_DATAINFO> r;
        return target.Lookup(CString(name), r) ? r.get() : nullptr;
    }
    // Follows a cell to the bytes on disk: the cell is a name in the store, its value is
    // LOCALFILE: and a path, and substr(10) cuts that prefix. The marker texts show in a failed
    // comparison which step went wrong.
    std::string PictureFile(const std::string& cell) {
        CString value;
        if (!pictures.Lookup(CString::FromUtf8(cell), value))
            return "<no entry>";
        std::string v = value.ToUtf8();
        if (v.rfind("LOCALFILE:", 0) != 0)
            return "<not a file>";
        return zeltest::ReadFileBytes(v.substr(10));
    }
};

TEST_F(StreamTest, RowsAreCutAtTheWholeDelimiterAndShapedToTheDefinition) {
    context.settings.coldim = CString("|");
    // Q1 has three columns: a||b| is cut into a, empty, b, empty and loses the fourth cell,
    // 1|2|3|4|5 loses 4 and 5, and the row "only" is filled up with two empty cells. In the last
    // row two U+0008 become '#'.
    std::string s = Start("Q1") + Row("a||b|") + Row("1|2|3|4|5") + Row("only") +
                    Row("x\r\ny\rz|\b\bhash\b\b|") + End() + Start("Q2") + Row("한글|더") + End();
    ASSERT_TRUE(Parse(s)) << error.ToUtf8();
    ASSERT_NE(Get("Q1"), nullptr);
    EXPECT_EQ(Rows(*Get("Q1")),
              (Table{{"a", "", "b"}, {"1", "2", "3"}, {"only", "", ""}, {"x\ny\nz", "#hash#", ""}}));
    EXPECT_EQ(Get("Q1")->columnCount, 3);
    EXPECT_EQ(Get("Q1")->isCopy, 0);
    EXPECT_EQ(Rows(*Get("Q2")), (Table{{"한글"}}));
}

TEST_F(StreamTest, DatasetsOutsideTheFormAndUnclosedStartsAreDropped) {
    // Two starts in a row: the first data set never ends and is dropped.
    std::string s = Start("Q1") + Row("lost") + Start("Q1") + Row("kept") + End() + Start("NOPE") +
                    Row("skipped") + End();
    ASSERT_TRUE(Parse(s)) << error.ToUtf8();
    EXPECT_EQ(Rows(*Get("Q1")), (Table{{"kept", "", ""}}));
    EXPECT_EQ(Get("NOPE"), nullptr);
    EXPECT_EQ(target.GetCount(), 1);
}

TEST_F(StreamTest, AutoColumnsTakeTheFirstNonEmptyRow) {
    std::string s = Start("FREE") + Row("a^tb^tc") + Row("d") + End();
    // FREE is not in the form but is stored all the same. Its first row sets three columns, and
    // the row d is filled up to them.
    ASSERT_TRUE(Parse(s, true)) << error.ToUtf8();
    ASSERT_NE(Get("FREE"), nullptr);
    EXPECT_EQ(Get("FREE")->columnCount, 3);
    EXPECT_EQ(Rows(*Get("FREE")), (Table{{"a", "b", "c"}, {"d", "", ""}}));
}

TEST_F(StreamTest, PicturesGetNamesOfTheSharedAllocatorAndCellsFollowThem) {
    // A picture already in the map from another source keeps its name.
    ASSERT_TRUE(pictures.SaveBlobImage(CString("BLOB_0"), reinterpret_cast<const uint8_t*>("old"), 3));
    // The stream counts its own pictures, so its BLOB_0 is the first picture record. The store has
    // that name already, so the pictures need other names and the cells must be rewritten to
    // match. The explicit length keeps the zero byte of the third picture.
    std::string s = Start("Q1") + Pic("first") + Pic("second") + Pic(std::string("\0\xff", 2)) +
                    Row("BLOB_0^tBLOB_1^tBLOB_2") + End();
    ASSERT_TRUE(Parse(s)) << error.ToUtf8();
    Table rows = Rows(*Get("Q1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(PictureFile("BLOB_0"), "old");
    EXPECT_EQ(PictureFile(rows[0][0]), "first");
    EXPECT_EQ(PictureFile(rows[0][1]), "second");
    EXPECT_EQ(PictureFile(rows[0][2]), std::string("\0\xff", 2));
    EXPECT_NE(rows[0][0], "BLOB_0");
    EXPECT_EQ(pictures.GetCount(), 4);
}

TEST_F(StreamTest, APictureThatCannotBeWrittenLeavesItsCellEmpty) {
    zeltest::ScratchFolder other;
    std::string blocked = other.File("file");
    // Creates a plain file, so that no folder can be made below its path.
    FILE* f = fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    CPictureStore badStore(CString::FromUtf8(blocked + "/sub")); // a folder below a plain file
    DataContext badContext(badStore);
    std::string s = Start("Q2") + Pic("bytes") + Row("BLOB_0") + End();
    ASSERT_TRUE(ParseDatasetStream(badContext, *form, target, reinterpret_cast<const uint8_t*>(s.data()),
                                   s.size(), false, error));
    // The parse still succeeds. An empty cell, unlike a leftover BLOB_0, names no picture that the
    // store lacks.
    EXPECT_EQ(Rows(*Get("Q2")), (Table{{""}}));
    EXPECT_EQ(badStore.GetCount(), 0);
}

TEST_F(StreamTest, EmbeddedBlocksBecomePictureNamesAndForeignFilesAreRefused) {
    std::string own = temp.File("own.img");
    FILE* f = fopen(own.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    context.settings.coldim = CString("|");
    // In the first cell the name replaces the block in place, between x and y. The path outside
    // the store's folder gives an empty cell. The file inside it gets a name, and the empty block
    // behind it adds nothing. A block that never closes stays as text.
    std::string s = Start("Q1") +
                    Row("x<ZEL^BLOB>BASE64_QUJD</ZEL^BLOB>y|<ZEL^BLOB>LOCALFILE:/etc/passwd</ZEL^BLOB>|" +
                        std::string("<ZEL^BLOB>LOCALFILE:") + own + "</ZEL^BLOB><ZEL^BLOB></ZEL^BLOB>") +
                    Row("<ZEL^BLOB>open") + End();
    ASSERT_TRUE(Parse(s)) << error.ToUtf8();
    EXPECT_EQ(Rows(*Get("Q1")), (Table{{"xBLOB_0y", "", "BLOB_1"}, {"<ZEL^BLOB>open", "", ""}}));
    CString v;
    ASSERT_TRUE(pictures.Lookup(CString("BLOB_0"), v));
    EXPECT_EQ(v.ToUtf8(), "BASE64_QUJD");
    ASSERT_TRUE(pictures.Lookup(CString("BLOB_1"), v));
    EXPECT_EQ(v.ToUtf8(), "LOCALFILE:" + own);
    EXPECT_EQ(pictures.GetCount(), 2);
}

TEST_F(StreamTest, UrlEscapedRowsAreDecodedFirst) {
    context.settings.UtfData = true;
    std::string s = Start("Q2") + Row("%ED%95%9C+%EA%B8%80%25") + End();
    ASSERT_TRUE(Parse(s)) << error.ToUtf8();
    EXPECT_EQ(Rows(*Get("Q2")), (Table{{"한 글%"}}));
}

TEST_F(StreamTest, CorruptStreamsAreErrorsAndLeaveTheMapAsItWas) {
    // Stands in the map under a name that the bad streams use; each case checks that it is still
    // there.
    auto keep = std::shared_ptr<DATASET_DATAINFO>(NewDataset().release());
    keep->name = CString("Q1");
    SetDataset(target, CString("Q1"), keep);
    std::string huge = Start("Q1");
    huge += '\x02';
    // The length announces about 2 GiB while two bytes follow, so it has to be checked against the
    // bytes that are left.
    PutLength(huge, 0x7fffffff);
    huge += "xy";
    // The row abc takes 8 bytes, so its first 6 hold the tag, the length and one letter. The cut
    // start record announces 16 bytes of name and brings two.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"picture longer than the data", huge},
        {"length field cut short", Start("Q1") + std::string("\x01\0\0", 3)},
        {"row body cut short", Start("Q1") + Row("abc").substr(0, 6)},
        {"no end record", Start("Q1") + Row("a") + Row("b")},
        {"start name cut short", std::string("P\0\0\0\x10Q1", 7)},
        {"second data set open at the end", Start("Q1") + Row("a") + End() + Start("Q2") + Row("b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Parse(c.bytes));
        EXPECT_EQ(error.ToUtf8().rfind(CString(DataStreamText::Corrupt).ToUtf8(), 0), 0u) << error.ToUtf8();
        std::shared_ptr<DATASET_DATAINFO> now;
        ASSERT_TRUE(target.Lookup(CString("Q1"), now));
        // The same pointer means that not even an equal copy was put in. This covers the last case
        // too, where Q1 is read to its end before Q2 fails: nothing is stored until the whole
        // stream has passed.
        EXPECT_EQ(now.get(), keep.get());
        EXPECT_EQ(target.GetCount(), 1);
    }
}

// A record whose length is 0 or less has no body: it ends after its tag, and
// the four length bytes are read as the tags after it. Four zero bytes end
// the data set, so rows after them belong to none and are skipped with a
// warning that says where.
TEST_F(StreamTest, RecordsWithoutLengthEndAfterTheirTag) {
    std::vector<std::string> warnings;
    context.warningSink = [&](const CString& text) { warnings.push_back(text.ToUtf8()); };
    const std::string start = Start("Q1");
    const std::string none = std::string("\x01\0\0\0\0", 5);
    std::string negative(1, '\x01');
    // Five letters follow in the case that uses this, so a reader that dropped the sign would show
    // abcde as a cell.
    PutLength(negative, -5);
    struct Case {
        const char* what;
        std::string bytes;
        bool autoColumns;
        std::vector<std::string> names; // stored, in order of their names
        Table q1;
        std::string warning;
    };
    // An empty row still adds a row of empty cells before its zero bytes end the data set. With
    // auto columns it cannot set the column count, so FREE is stored without rows.
    const Case cases[] = {
        {"an empty row ends its data set",
         start + Row("a") + none + Row("b") + Row("c") + End(),
         false,
         {"Q1"},
         Table{{"a", "", ""}, {"", "", ""}},
         "The data stream of the report server holds 2 rows outside any data set, from byte " +
             std::to_string(start.size() + Row("a").size() + 5) + " on; they are skipped."},
        {"an empty row last",
         start + Row("a") + none + End(),
         false,
         {"Q1"},
         Table{{"a", "", ""}, {"", "", ""}},
         ""},
        // Its length bytes are tags of no meaning, then "abcde" too.
        {"a negative length", start + negative + "abcde" + End(), false, {"Q1"}, Table{{"", "", ""}}, ""},
        {"a start without a name",
         std::string("P\0\0\0\0", 5) + Row("x") + End(),
         false,
         {},
         Table{},
         "The data stream of the report server holds 1 row outside any data set, from byte 5 on; it is "
         "skipped."},
        // A picture of no bytes, and the zeros end the data set.
        {"a picture without bytes",
         start + Row("a") + std::string("\x02\0\0\0\0", 5),
         false,
         {"Q1"},
         Table{{"a", "", ""}},
         ""},
        {"auto columns wait for a row with text", Start("FREE") + none, true, {"FREE"}, Table{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A data set left from the case before would pass for a result of this one.
        target.clear();
        warnings.clear();
        ASSERT_TRUE(Parse(c.bytes, c.autoColumns)) << error.ToUtf8();
        std::vector<std::string> names;
        for (const auto& [name, record] : target)
            names.push_back(name.ToUtf8());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
        if (Get("Q1")) {
            EXPECT_EQ(Rows(*Get("Q1")), c.q1);
        }
        if (Get("FREE")) {
            EXPECT_EQ(Get("FREE")->rowCount, 0);
        }
        // Rows skipped in succession share one warning, which gives their count and the position
        // of the first.
        EXPECT_EQ(warnings,
                  c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    }
    // The store is not cleared between the cases, so this is the sum over all of them: the one
    // picture record, which gets an entry even without bytes.
    EXPECT_EQ(pictures.GetCount(), 1);
}

// Large streams are read by several threads; the rows must be exactly those
// of the one-thread reader, which a picture record anywhere forces.
TEST_F(StreamTest, LargeStreamsReadTheSameWithSeveralThreads) {
    std::string body;
    body += Start("Q1") + Row("lost") + Start("Q1");
    const std::string samples[] = {"한글^t더^t", "x\r\ny^t\b\bz\b\b",
                                   "^t^t^t^t",   "only",
                                   "a^tb^tc^td", std::string("\xff\xfe^t\xf0\x9f\x98\x80", 9)};
    // The samples take turns and the number in front makes a row out of order visible. Row 1
    // carries the line end and the escaped '#', row 5 the bytes that are not UTF-8.
    for (int i = 0; i < 70000; ++i)
        body += Row(std::to_string(i) + "^t" + samples[i % 6]);
    body += End() + Start("NOPE") + Row("skipped") + End() + Start("Q2");
    for (int i = 0; i < 30000; ++i)
        body += Row("v" + std::to_string(i));
    body += End();

    ASSERT_TRUE(Parse(body)) << error.ToUtf8();
    Table q1 = Rows(*Get("Q1"));
    Table q2 = Rows(*Get("Q2"));
    EXPECT_EQ(Get("NOPE"), nullptr);
    ASSERT_EQ(q1.size(), 70000u);
    EXPECT_EQ(q1[1], (std::vector<std::string>{"1", "x\ny", "#z#"}));
    // Each of the two invalid bytes becomes one U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(q1[5][1], "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(q2.back(), (std::vector<std::string>{"v29999"}));

    target.clear();
    // The picture comes after the last data set and changes no row; it only brings in the
    // one-thread reader, whose rows must equal those read before.
    ASSERT_TRUE(Parse(body + Pic("p"))) << error.ToUtf8();
    EXPECT_EQ(Rows(*Get("Q1")), q1);
    EXPECT_EQ(Rows(*Get("Q2")), q2);

    // Cut short, it is refused as a whole like any corrupt stream.
    target.clear();
    // Q1 is complete long before the cut, yet it must not reach target either.
    EXPECT_FALSE(Parse(body.substr(0, body.size() - 3)));
    EXPECT_EQ(error.ToUtf8().rfind(CString(DataStreamText::Corrupt).ToUtf8(), 0), 0u) << error.ToUtf8();
    EXPECT_EQ(target.GetCount(), 0);
}

TEST_F(StreamTest, ReplacingADatasetKeepsTheRowsOfItsSortedViews) {
    ASSERT_TRUE(Parse(Start("Q2") + Row("one") + Row("two") + End()));
    std::shared_ptr<DATASET_DATAINFO> old;
    ASSERT_TRUE(target.Lookup(CString("Q2"), old));
    auto view = CopyDataset(old.get(), 0);
    // Drops the test's own hold on the old record. Once the next parse replaces it in the map, the
    // view alone has to keep the rows alive.
    old.reset();
    ASSERT_TRUE(Parse(Start("Q2") + Row("new") + End()));
    EXPECT_EQ(Rows(*Get("Q2")), (Table{{"new"}}));
    EXPECT_EQ(Rows(*view), (Table{{"one"}, {"two"}}));
}

TEST_F(StreamTest, UnknownTagsAreSkippedAndAnEmptyStreamIsNothing) {
    EXPECT_TRUE(Parse(""));
    EXPECT_EQ(target.GetCount(), 0);
    // Each unknown tag is skipped as a single byte. Were a length read after 0x03, it would
    // swallow the tag of the row behind it.
    ASSERT_TRUE(Parse("\x7f\x7f" + Start("Q2") + "\x03" + Row("v") + End() + "\x05"));
    EXPECT_EQ(Rows(*Get("Q2")), (Table{{"v"}}));
}

TEST(PictureStoreTest, BaseNamesAndDelimiterWords) {
    // The name runs from the last slash or backslash to the last dot. Without a dot it is empty,
    // and so is one left with dots only, since ".." as a folder would lead to the parent.
    EXPECT_EQ(CPictureStore::ReportBaseName(CString("http://host/app/rep.jrf")).ToUtf8(), "rep");
    EXPECT_EQ(CPictureStore::ReportBaseName(CString("c:\\reports\\a.b.jrf")).ToUtf8(), "a.b");
    EXPECT_EQ(CPictureStore::ReportBaseName(CString("noext")).ToUtf8(), "");
    EXPECT_EQ(CPictureStore::ReportBaseName(CString("x/...jrf")).ToUtf8(), "");
    EXPECT_EQ(DelimiterWordToText(CString("semicolon")).ToUtf8(), ";");
    EXPECT_EQ(DelimiterWordToText(CString("Tab")).ToUtf8(), "\t");
    EXPECT_EQ(DelimiterWordToText(CString("|")).ToUtf8(), "|");
}

// Sets a file that the store wrote beside one that it was only pointed to. Cleanup has to delete
// the first, keep the second and forget both entries.
TEST(PictureStoreTest, CleanupDeletesOnlyItsOwnFiles) {
    zeltest::ScratchFolder temp;
    CPictureStore store(CString::FromUtf8(temp.Path()));
    store.SetReportFileName(CString("rep.jrf"));
    std::string foreign = temp.File("keep.txt");
    FILE* f = fopen(foreign.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    ASSERT_TRUE(store.SaveBlobImage(store.AllocateName(), reinterpret_cast<const uint8_t*>("p"), 1));
    CString line = CString("<ZEL^BLOB>LOCALFILE:") + CString::FromUtf8(foreign) + CString("</ZEL^BLOB>");
    EXPECT_EQ(store.ResolveBlobMarkers(line, false).ToUtf8(), "BLOB_1");
    CString v;
    ASSERT_TRUE(store.Lookup(CString("BLOB_0"), v));
    // The path is taken before Cleanup, because the entry is gone afterwards.
    std::string path = v.ToUtf8().substr(10);
    EXPECT_NE(path.find("/rep/"), std::string::npos);
    store.Cleanup();
    EXPECT_FALSE(zeltest::FileExists(path));
    EXPECT_TRUE(zeltest::FileExists(foreign));
    EXPECT_EQ(store.GetCount(), 0);
}

} // namespace
