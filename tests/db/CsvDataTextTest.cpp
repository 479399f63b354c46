// Data texts as spreadsheet programs on Windows write them: CR LF line ends,
// a byte-order mark, quoted fields and a heading record; and what the
// readers say when a text can be read only in part.

#include <gtest/gtest.h>

#include <fstream>

#include "DbTestSupport.h"
#include "db/DelimitedDataset.h"
#include "db/ParameterText.h"
#include "db/UdsTextDataset.h"
#include "platform/CodePage.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

using namespace dbtest;

namespace {

std::unique_ptr<CUDSInfo> FileSource(const char* filetype, const char* heading, const char* row = "ENTER",
                                     const char* column = ",") {
    UdsFields f;
    f.udstype = CString("File");
    f.id = CString("U");
    f.filetype = CString(filetype);
    f.fileheaderyn = CString(heading);
    f.rowdelimiter = CString(row);
    f.columndelimiter = CString(column);
    f.fileurl = CString("orders.csv");
    return std::make_unique<CUDSInfo>(UdsForm::FileDelimited, f);
}

class CsvDataTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.warningSink = [this](const CString& text) { warnings.push_back(text.ToUtf8()); };
        context.readableFolders = {CString::FromUtf8(temp.Path())};
    }
    Table Read(const CUDSInfo& source, const std::u16string& text) {
        auto r = ReadUdsTextDataset(context, *form, &source, form->FindSqlInfo(CString("Q")), CString(text));
        return r ? Rows(*r) : Table{{"<none>"}};
    }
    std::string Warnings() {
        std::string all;
        for (const std::string& w : warnings)
            all += w + "\n";
        warnings.clear();
        return all;
    }

    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    std::unique_ptr<CReportForm> form = MakeForm({{"Q", {"ID", "NAME", "AMOUNT:NUMBER"}, ""}});
    std::vector<std::string> warnings;
};

TEST_F(CsvDataTextTest, FileDataSourcesReadWindowsCsv) {
    const Table rows = {{"O001", "Hana Trading", "343000"}, {"O002", "서울", "166000"}};
    struct Case {
        const char* what;
        const char* filetype;
        const char* heading;
        std::u16string text;
        Table rows;
    } cases[] = {
        {"plain", "CSV", "", u"O001,Hana Trading,343000\nO002,서울,166000", rows},
        {"CR LF", "CSV", "", u"O001,Hana Trading,343000\r\nO002,서울,166000\r\n", rows},
        {"mark", "CSV", "", u"\uFEFFO001,Hana Trading,343000\nO002,서울,166000\n", rows},
        {"quoted", "CSV", "", u"\"O001\",\"Hana Trading\",\"343000\"\r\n\"O002\",\"서울\",\"166000\"\r\n",
         rows},
        {"heading", "CSV", "Y", u"ID,NAME,AMOUNT\nO001,Hana Trading,343000\nO002,서울,166000\n", rows},
        {"all at once", "CSV", "y",
         u"\uFEFF\"ID\",\"NAME\",\"AMOUNT\"\r\nO001,\"Hana Trading\",343000\r\nO002,서울,\"166000\"\r\n",
         rows},
        {"only a heading", "CSV", "Y", u"ID,NAME,AMOUNT\r\n", {}},
        {"heading kept without Y",
         "CSV",
         "N",
         u"ID,NAME,AMOUNT\r\nO001,x,1",
         {{"ID", "NAME", "AMOUNT"}, {"O001", "x", "1"}}},
        {"comma inside quotes", "CSV", "", u"O003,\"Hana, Trading\",7\r\n", {{"O003", "Hana, Trading", "7"}}},
        {"doubled quotes", "CSV", "", u"1,\"say \"\"hi\"\"\",2", {{"1", "say \"hi\"", "2"}}},
        {"line break inside quotes",
         "CSV",
         "",
         u"1,\"two\r\nlines\",2\r\n3,x,4\r\n",
         {{"1", "two\nlines", "2"}, {"3", "x", "4"}}},
        {"empty quoted fields", "CSV", "", u"\"\",\"\",\"\"\r\n,,\r\n", {{"", "", ""}, {"", "", ""}}},
        {"text after the closing quote", "CSV", "", u"\"ab\"c,d,1", {{"abc", "d", "1"}}},
        {"a quote inside a field is text", "CSV", "", u"ab\"c,d,1\r\n", {{"ab\"c", "d", "1"}}},
        {"quotes only further down",
         "CSV",
         "",
         u"a,b,1\r\nc,d,2\r\ne,\"f,\r\ng\",3\r\nh,i,4",
         {{"a", "b", "1"}, {"c", "d", "2"}, {"e", "f,\ng", "3"}, {"h", "i", "4"}}},
        {"an empty record",
         "CSV",
         "",
         u"\"a\",b,1\r\n\r\nc,d,2",
         {{"a", "b", "1"}, {"", "", ""}, {"c", "d", "2"}}},
        // A text file is delimited text with no quoting; its heading is still
        // no data.
        {"text file", "TXT", "Y", u"H\r\n\"a,b\",9\r\n", {{"\"a", "b\"", "9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = FileSource(c.filetype, c.heading);
        EXPECT_EQ(Read(*source, c.text), c.rows);
        // The heading read as data is what the definition says, and said.
        EXPECT_EQ(Warnings(), std::string(c.heading) == "N" ? "the first line of the data of Q looks like a "
                                                              "heading; the definition reads it as data\n"
                                                            : "");
    }
    // Other delimiters keep their rules, quoting included.
    auto semicolons = FileSource("CSV", "Y", "ENTER", "SEMICOLON");
    EXPECT_EQ(Read(*semicolons, u"A;B;C\r\n\"1;5\";\"x\r\ny\";3\r\n"), (Table{{"1;5", "x\ny", "3"}}));
    auto bars = FileSource("CSV", "", "^n", "||");
    EXPECT_EQ(Read(*bars, u"\"a||b\"||\"c^nd\"||5\r^nf"), (Table{{"a||b", "c^nd", "5"}, {"f", "", ""}}));
    auto bareBars = FileSource("CSV", "", "^n", "||");
    EXPECT_EQ(Read(*bareBars, u"a||b||3\r^nd"), (Table{{"a", "b", "3"}, {"d", "", ""}}));
    auto crRows = FileSource("CSV", "", "\r", ",");
    EXPECT_EQ(Read(*crRows, u"a,b,1\r\nc,\"d\",2\r\n"), (Table{{"a", "b", "1"}, {"c", "d", "2"}}));
    EXPECT_EQ(Warnings(), "");
}

// A heading names the columns: each is read by its name, in whatever order
// the heading lists them, by the file data source and for a query that
// names none alike. A name the query does not have, or a column the heading
// leaves out, is said with both names; a file without a heading is read by
// position.
TEST_F(CsvDataTextTest, AHeadingPutsEachCellUnderTheColumnItNames) {
    struct Case {
        const char* what;
        std::u16string text;
        Table rows;
        std::string warning;
    } cases[] = {
        {"another order",
         u"AMOUNT,ID,NAME\r\n343000,O001,Hana Trading\r\n7,O002,서울\r\n",
         {{"O001", "Hana Trading", "343000"}, {"O002", "서울", "7"}},
         ""},
        {"letter case and quotes",
         u"\"name\",\"Amount\",\"id\"\r\n\"Hana, Trading\",343000,O001\r\n",
         {{"O001", "Hana, Trading", "343000"}},
         ""},
        {"a name the query does not have",
         u"NAME,REGION,ID,AMOUNT\nHana Trading,서울,O001,343000\n",
         {{"O001", "Hana Trading", "343000"}},
         "the heading of the data of Q names REGION, which is no column of Q (left out); the other "
         "columns are read by their names\n"},
        {"a column left out",
         u"AMOUNT,ID\n343000,O001\n",
         {{"O001", "", "343000"}},
         "the heading of the data of Q leaves out the column NAME of Q (left empty); the other columns "
         "are read by their names\n"},
        {"both",
         u"AMOUNT,CUSTOMER,ID\n343000,Hana Trading,O001\n",
         {{"O001", "", "343000"}},
         "the heading of the data of Q names CUSTOMER, which is no column of Q (left out), leaves out the "
         "column NAME of Q (left empty); the other columns are read by their names\n"},
        {"in the query's order", u"ID,NAME,AMOUNT\nO001,x,1\n", {{"O001", "x", "1"}}, ""},
    };
    auto source = FileSource("CSV", "Y");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(*source, c.text), c.rows);
        EXPECT_EQ(Warnings(), c.warning);
        auto unsourced =
            ReadUnsourcedTextDataset(context, *form, *form->FindSqlInfo(CString("Q")), CString(c.text));
        ASSERT_TRUE(unsourced);
        EXPECT_EQ(Rows(*unsourced), c.rows);
        EXPECT_EQ(Warnings(), c.warning);
    }
    // Without a heading the cells are read by position; a first line that
    // is data stays data.
    EXPECT_EQ(Read(*FileSource("CSV", "N"), u"x,O001,343000\n"), (Table{{"x", "O001", "343000"}}));
    auto plain =
        ReadUnsourcedTextDataset(context, *form, *form->FindSqlInfo(CString("Q")), CString(u"O001,NAME,7\n"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(Rows(*plain), (Table{{"O001", "NAME", "7"}}));
    EXPECT_EQ(Warnings(), "");
}

// Python's csv module writes awkward rows the way spreadsheets do (CR LF,
// quotes only where needed) and reads them back: the file data source must
// read the same cells.
TEST_F(CsvDataTextTest, FileDataSourcesAgreeWithPythonCsv) {
    const char* script = R"PY(
import csv, sys
rows = [["ID", "NAME", "AMOUNT"], ["O001", "Hana, Trading", "343000"], ["O002", 'say "hi"', "-5"],
        ["O003", "two\r\nlines", ""], ["", "", ""], ["O004", "서울, 강남", "1,000"], ["O005", "\"", "x" * 300],
        ["O006", " spaced ", "7"]]
with open(sys.argv[1], "w", newline="", encoding="utf-8-sig") as f:
    csv.writer(f).writerows(rows)
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    for row in list(csv.reader(f))[1:]:
        print("|".join(c.replace("\r\n", "\n").encode().hex() or "-" for c in row))
)PY";
    std::ofstream(temp.File("oracle.py")) << script;
    int status = 0;
    const std::string expected = zeltest::RunCommand(
        zeltest::PythonProgram() + " " + temp.File("oracle.py") + " " + temp.File("t.csv"), &status);
    ASSERT_EQ(status, 0) << expected;
    ASSERT_FALSE(expected.empty());
    // The reader takes the mark the file starts with as no part of it.
    const CString text = CString::FromUtf8(zeltest::ReadFileBytes(temp.File("t.csv")));
    ASSERT_EQ(text.Left(3), CString(u"\uFEFFID"));
    auto source = FileSource("CSV", "Y");
    std::string got;
    for (const auto& row : Read(*source, std::u16string(text.View()))) {
        for (size_t c = 0; c < row.size(); ++c) {
            std::string hex;
            for (unsigned char ch : row[c]) {
                char buf[3];
                snprintf(buf, sizeof buf, "%02x", ch);
                hex += buf;
            }
            got += (c ? "|" : "") + (hex.empty() ? std::string("-") : hex);
        }
        got += "\n";
    }
    EXPECT_EQ(got, expected);
    // Amounts the number masks cannot read.
    EXPECT_EQ(Warnings(),
              "Record 6 of the data of Q gives the NUMBER column AMOUNT of Q the value \"1,000\", "
              "which is no number; 2 records hold such a value in it; a number mask shows it as "
              "0.\n");
}

// A value larger than the budget is refused before it is copied: its cell
// is left empty and one warning names the budget, its setting and the
// first such value; a value within the budget is kept whole.
TEST_F(CsvDataTextTest, ValuesPastTheBudgetAreRefused) {
    context.settings.maxValueBytes = uint64_t{1} << 20;
    const std::u16string large(600 * 1024, u'x'), kept(500 * 1024, u'y');
    auto csv = FileSource("CSV", "Y");
    for (const std::u16string& quote : {std::u16string(), std::u16string(u"\"")}) {
        SCOPED_TRACE(quote.empty() ? "plain" : "quoted");
        const Table read = Read(*csv, u"ID,NAME,AMOUNT\r\nO001," + quote + kept + quote + u",1\r\nO002," +
                                          quote + large + quote + u",2\r\nO003,c,3\r\n");
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[0][1].size(), kept.size());
        EXPECT_EQ(read[1], (std::vector<std::string>{"O002", "", "2"}));
        EXPECT_EQ(read[2], (std::vector<std::string>{"O003", "c", "3"}));
        EXPECT_EQ(Warnings(),
                  "The data of Q holds a value larger than the 1 MiB a value may take (the setting "
                  "DataValue.MaxBytes): the value of record 3, column 2, takes 2 MiB; it is refused "
                  "and left empty.\n");
    }
}

// A row with text past the last column, or a quote that never closes: the
// rows that can be read are kept, nothing shifts into the wrong column
// unsaid, and one warning per data set names the records.
TEST_F(CsvDataTextTest, TextsReadInPartAreSaid) {
    auto csv = FileSource("CSV", "Y");
    EXPECT_EQ(Read(*csv, u"ID,NAME,AMOUNT\r\nO001,Hana, Trading,343000\r\nO002,x,1\r\nO003,a,b,c\r\n"),
              (Table{{"O001", "Hana", " Trading"}, {"O002", "x", "1"}, {"O003", "a", "b"}}));
    EXPECT_EQ(Warnings(),
              "The data of Q has 2 rows with more cells than its 3 columns (the first is record 2); "
              "the cells beyond the last column were left out.\n");
    EXPECT_EQ(Read(*csv, u"H\r\na,\"b,1\r\nc,d,2\r\n"), (Table{{"a", "\"b", "1"}, {"c", "d", "2"}}));
    EXPECT_EQ(Warnings(), "In the data of Q a quote opened in record 2 never closes; that record was read "
                          "without its quoting, so its cells may be cut at the wrong places.\n");
    // A quoted field past the last column still spans its lines.
    EXPECT_EQ(Read(*csv, u"H\r\na,b,1\r\nc,d,2,\"x\r\ny\"\r\ne,f,3"),
              (Table{{"a", "b", "1"}, {"c", "d", "2"}, {"e", "f", "3"}}));
    EXPECT_NE(Warnings().find("1 row with more cells than its 3 columns (the first is record 3)"),
              std::string::npos);
    // Empty cells past the last column (a trailing delimiter) lose nothing.
    EXPECT_EQ(Read(*csv, u"H\r\na,b,1,,\r\n"), (Table{{"a", "b", "1"}}));
    auto txt = FileSource("TXT", "");
    EXPECT_EQ(Read(*txt, u"a,b,1,2\n"), (Table{{"a", "b", "1"}}));
    EXPECT_NE(Warnings().find("1 row with more cells than its 3 columns (the first is record 1)"),
              std::string::npos);

    // The payloads the host hands over, plain delimited and quoted CSV.
    context.settings.rowdim = CString("\n");
    context.settings.coldim = CString(",");
    auto delimited =
        ReadDelimitedDataset(context, *form, CString("Q"), CString(u"\uFEFFa,b,1\r\nc,d,2,x\r\n"));
    ASSERT_TRUE(delimited);
    EXPECT_EQ(Rows(*delimited), (Table{{"a", "b", "1"}, {"c", "d", "2"}}));
    EXPECT_NE(Warnings().find("1 row with more cells than its 3 columns (the first is record 2)"),
              std::string::npos);
    auto quoted = ReadQuotedCsvDataset(context, *form, CString("Q"),
                                       CString(u"\uFEFF\"a\",b,1\r\n\"c,d,2\r\ne,f,3,4\r\n"));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(Rows(*quoted), (Table{{"a", "b", "1"}, {"\"c", "d", "2"}, {"e", "f", "3"}}));
    const std::string said = Warnings();
    EXPECT_NE(said.find("a quote opened in record 2 never closes"), std::string::npos) << said;
    EXPECT_NE(said.find("1 row with more cells than its 3 columns (the first is record 3)"),
              std::string::npos)
        << said;
}

// Data files in other encodings than the one their data source declares,
// or that no encoding reads.
TEST_F(CsvDataTextTest, DataFilesAreReadByTheirEncoding) {
    auto file = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(temp.File(name), std::ios::binary) << bytes;
        return CString::FromUtf8(temp.File(name));
    };
    const std::string cp949 = platform::WideToAnsiBytes(u"서울,1\r\n");
    ASSERT_EQ(platform::GetAnsiCodePage(), "CP949");
    ASSERT_EQ(cp949.size(), 8u);
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0,\0"
                                                                       "1\0",
                                                                       6);
    struct Case {
        const char* what;
        std::string bytes;
        const char* declared;
        std::u16string text;
        const char* warning; // a part of it, "" for none
    } cases[] = {
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "O001,서울,1\r\n",
         "UTF-8", u"O001,서울,1\r\n", ""},
        {"UTF-16 with its mark", utf16, "UTF-8", u"a,1", ""},
        {"UTF-8", "서울,1", "EUC-KR", u"서울,1", ""},
        {"the code page, undeclared", cp949, "", u"서울,1\r\n", ""},
        {"the code page, declared", cp949, "EUC-KR", u"서울,1\r\n", ""},
        {"the code page for UTF-8", "a\n" + cp949, "utf-8", u"a\n서울,1\r\n",
         "is not the UTF-8 text its data source declares: line 2, byte offset 2 holds the first byte that is "
         "no UTF-8. It was read in the code page CP949"},
        {"neither", "Caf\xE9,\xFF\n", "", u"Caf?,?\n",
         "holds 2 bytes that are text neither in UTF-8 nor in the code page CP949 (the first on line 1, byte "
         "offset 3)"},
        {"a bad byte after the mark",
         "\xEF\xBB\xBF"
         "a\n\xFF",
         "", u"a\n\uFFFD",
         "is marked as UTF-8 but holds bytes that are not UTF-8 (the first on line 2, byte offset 5)"},
        // The text ends at a zero byte, as the narrow forms are read; what
        // was left out is said.
        {"a zero byte", std::string("a,1\r\nb,2\r\n\0c,3\r\n", 16), "", u"a,1\r\nb,2\r\n",
         "holds a zero byte on line 3, byte offset 10: its data ends there, and the 6 bytes from it on were "
         "left out."},
        {"a zero character in UTF-16", utf16 + std::string("\0\0b\0", 4), "", u"a,1",
         "holds a zero character at byte offset 8: its data ends there, and the 4 bytes from it on were left "
         "out."},
        {"a zero byte after the mark", std::string("\xEF\xBB\xBFx\0y", 6), "", u"x",
         "holds a zero byte on line 1, byte offset 4"},
        // One stray Latin-1 byte in UTF-8 text: read in the code page, as an
        // undeclared file is, and said, since every Korean name comes out
        // wrong.
        {"UTF-8 but for a Latin-1 byte", "O001,서울,1\r\nO002,Caf\xE9,2\r\n", "", u"",
         "is UTF-8 text but for bytes that are no UTF-8, the first on line 2, byte offset 23. It was read in "
         "the code page CP949"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString read = ReadTextSource(context, file("d.csv", c.bytes), false, CString(c.declared));
        // An empty expected text: as the code page reads the bytes.
        EXPECT_EQ(std::u16string(read.View()), c.text.empty() && !c.bytes.empty()
                                                   ? std::u16string(platform::AnsiBytesToWide(c.bytes).View())
                                                   : c.text);
        const std::string said = Warnings();
        if (*c.warning == 0)
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.warning), std::string::npos) << said;
    }
    // The page names the file for an SQL id; its data source's declaration
    // is asked by that name.
    CString asked;
    context.declaredCharset = [&](const CString& name) {
        asked = name;
        return CString("UTF-8");
    };
    const CString path = file("orders.csv", cp949);
    auto map = ParseParameterString(context, CString("ORDERS#\"LRfile:") + path + CString("\""));
    CString value;
    ASSERT_TRUE(map->Lookup(CString("ORDERS"), value));
    EXPECT_EQ(value, CString(u"서울,1\r\n"));
    EXPECT_EQ(asked, CString("ORDERS"));
    EXPECT_NE(Warnings().find("The data file \"" + path.ToUtf8() + "\" is not the UTF-8 text"),
              std::string::npos);
}

} // namespace
