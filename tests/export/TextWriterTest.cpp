// The text export's device writes each page's texts as lines: rows by
// vertical position, cells by horizontal position, TAB- or comma-separated,
// in UTF-16 with a byte-order mark; CSV files read back whole.

#include <gtest/gtest.h>

#include "export/TextWriter.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"

namespace {

// The file's text after its byte-order mark, as UTF-8.
std::string ReadUtf16File(const std::string& path, bool& hasMark) {
    const std::string bytes = zeltest::ReadTextFile(path);
    hasMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    std::u16string text;
    for (size_t i = hasMark ? 2 : 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return CString(text).ToUtf8();
}

struct Written {
    std::string text;
    bool hasMark = false;
};

// One export: each page is a list of (x, y, text) cells of height 10.
Written Export(const std::string& path, const char* extension,
               const std::vector<std::vector<std::tuple<double, double, std::string>>>& pages) {
    CDC reference;
    TextWriter writer(&reference, CString("Text"), CString(extension));
    CString error;
    EXPECT_TRUE(writer.Open(CString::FromUtf8(path), error)) << error.ToUtf8();
    std::unique_ptr<TextPageCDC> dc = writer.CreateDC();
    for (const auto& page : pages) {
        writer.StartPage(*dc);
        for (const auto& [x, y, text] : page)
            dc->AddTextItem(x, y, 50, 10, CString::FromUtf8(text));
        writer.EndPage(*dc);
    }
    EXPECT_TRUE(writer.Close(error)) << error.ToUtf8();
    Written w;
    w.text = ReadUtf16File(path, w.hasMark);
    return w;
}

TEST(TextWriter, RowsAndCellsFollowThePositions) {
    zeltest::ScratchFolder scratch;
    // Rows of 3, 1 and 2 cells (the one at y 10.7 joins y 10.2; x 5.9 and
    // 5.1 are one cell, the later wins), then a page without texts, then a
    // page of one cell.
    const Written w = Export(scratch.File("page.txt"), ".txt",
                             {{{100, 95, "b"},
                               {5.9, 10.7, "first"},
                               {5.1, 10.2, "later"},
                               {60, 10, "mid"},
                               {200, 10, "right"},
                               {0, 95, "a"},
                               {0, 40, "alone"}},
                              {},
                              {{0, 0, "next page"}}});
    EXPECT_TRUE(w.hasMark);
    EXPECT_EQ(w.text, "\r\nlater\tmid\tright\r\nalone\t\t\r\na\tb\t\r\nnext page");
}

TEST(TextWriter, FieldsAreQuotedSoThatReadersGetThemBack) {
    zeltest::ScratchFolder scratch;
    const std::vector<std::vector<std::tuple<double, double, std::string>>> page = {
        {{0, 0, "a,b"}, {60, 0, "say \"hi\""}, {120, 0, "two\nlines"}, {180, 0, "가나,다"}}};
    // In a text file only the line break needs quotes (the comma is no
    // separator there); quotes inside a quoted field are doubled.
    EXPECT_EQ(Export(scratch.File("q.txt"), ".txt", page).text,
              "\r\na,b\tsay \"hi\"\t\"two\nlines\"\t가나,다");

    // A CSV file reads back whole with Python's csv module.
    const std::string csv = scratch.File("q.csv");
    Export(csv, ".CSV", page);
    const zeltest::ProcessResult read =
        zeltest::RunProgram({"python3", "-c",
                             "import csv, sys, json\n"
                             "rows = list(csv.reader(open(sys.argv[1], encoding='utf-16', newline='')))\n"
                             "print(json.dumps(rows, ensure_ascii=False))\n",
                             csv});
    ASSERT_EQ(read.status, 0) << read.errors;
    EXPECT_EQ(read.output, "[[], [\"a,b\", \"say \\\"hi\\\"\", \"two\\nlines\", \"가나,다\"]]\n");
}

TEST(TextWriter, AFileThatCannotBeWrittenIsAnErrorAndTheOldOneStays) {
    zeltest::ScratchFolder scratch;
    CDC reference;
    TextWriter writer(&reference, CString("Text"), CString(".txt"));
    CString error;
    EXPECT_FALSE(writer.Open(CString::FromUtf8(scratch.File("missing/out.txt")), error));
    EXPECT_NE(error.ToUtf8().find("cannot be created"), std::string::npos) << error.ToUtf8();

    // An export that is dropped before it closes leaves the earlier file.
    const std::string path = scratch.File("kept.txt");
    zeltest::WriteTextFile(path, "earlier");
    {
        TextWriter dropped(&reference, CString("Text"), CString(".txt"));
        ASSERT_TRUE(dropped.Open(CString::FromUtf8(path), error));
        std::unique_ptr<TextPageCDC> dc = dropped.CreateDC();
        dc->AddTextItem(0, 0, 10, 10, CString("new"));
        dropped.EndPage(*dc);
    }
    EXPECT_EQ(zeltest::ReadTextFile(path), "earlier");
}

} // namespace
