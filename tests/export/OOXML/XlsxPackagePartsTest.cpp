// Which parts and relationships a package has: drawings only for sheets
// with anchored objects, drawing relationships only for pictures, shared
// strings only with texts; a picture that cannot be stored is left out with
// its relationship and reported; every failure of the work folder or the
// target fails the save with a message. And a large sheet streams through,
// its finished pages' rows spooled to the work folder on the way.

#include "XlsxTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "export/OOXML/XlsxDocument.h"
#include "export/OOXML/XlsxPageDevice.h"
#include "export/OOXML/XlsxWriter.h"
#include "platform/CDC.h"
#include "platform/CxImage.h"
#include "platform/ZipArchive.h"

namespace xlsx_package_parts_test {

using xlsxtest::ExpectLines;
using xlsxtest::ExpectNoLine;
using xlsxtest::ScratchFolder;

CxImage PictureOf(int width, int height) {
    CxImage picture;
    picture.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24);
    return picture;
}

TEST(XlsxPackageParts, DrawingsAndRelationshipsOnlyWhereNeeded) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PROGRAM("xmllint");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ScratchFolder folder;
    CDC measuring;
    std::vector<int> columns{0, 50, 100};
    XlsxWriter writer(&measuring, CString("Part"), xlsxtest::PortraitA4(), 500, 0, CString("Xlsx_no"), true);
    // Sheet 1: a rectangle only.
    auto dc = writer.CreateDCSameSheet(&columns);
    writer.SetStartRow(*dc);
    dc->SetCellType(CString("Rect"));
    dc->AddRect(0, 0, 50, 20, 0, 0, 1, 0, 0, 0);
    writer.EndPage(*dc);
    // Sheets 2 and 3: one picture each.
    for (int sheet = 0; sheet < 2; ++sheet) {
        dc = writer.CreateDC(&columns);
        writer.SetStartRow(*dc);
        dc->SetCellType(CString("Image"));
        dc->AddImage(50, 10, 50, 30, PictureOf(8 + sheet, 6));
        writer.EndPage(*dc);
    }
    // Sheet 4: a picture that cannot be stored.
    dc = writer.CreateDC(&columns);
    writer.SetStartRow(*dc);
    dc->SetCellType(CString("Image"));
    dc->AddImage(0, 0, 50, 30, CxImage());
    writer.EndPage(*dc);
    const std::vector<CString> warnings = writer.GetWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].ToUtf8(), "1 picture(s) could not be stored and were left out.");

    const std::string path = folder.File("parts.xlsx");
    ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, path));
    const std::string entries = xlsxtest::CheckPackage(path, folder);
    ExpectLines(entries, {"xl/drawings/drawing1.xml", "xl/drawings/drawing2.xml", "xl/drawings/drawing3.xml",
                          "xl/drawings/_rels/drawing2.xml.rels", "xl/drawings/_rels/drawing3.xml.rels",
                          "xl/media/image1.png", "xl/media/image2.png", "xl/worksheets/_rels/sheet1.xml.rels",
                          "xl/worksheets/_rels/sheet3.xml.rels", "xl/worksheets/sheet4.xml"});
    for (const char* absent : {"drawing1.xml.rels", "drawing4", "sheet4.xml.rels", "sharedStrings", "image3"})
        ExpectNoLine(entries, absent);
    const std::string types = xlsxtest::ReadPart(folder, "[Content_Types].xml");
    EXPECT_EQ(types.find("sharedStrings"), std::string::npos);
    EXPECT_EQ(types.find("drawing4"), std::string::npos);
    EXPECT_EQ(xlsxtest::ReadPart(folder, "xl/_rels/workbook.xml.rels").find("sharedStrings"),
              std::string::npos);
    EXPECT_EQ(xlsxtest::ReadPart(folder, "xl/worksheets/sheet4.xml").find("<drawing"), std::string::npos);
    const std::string sheet1 = xlsxtest::ReadPart(folder, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"), std::string::npos);
    EXPECT_NE(sheet1.find("<pageSetup orientation=\"portrait\" fitToHeight=\"0\" paperSize=\"9\"/>"),
              std::string::npos);
    EXPECT_NE(sheet1.find("<drawing r:id=\"rId1\"/>"), std::string::npos);
    EXPECT_NE(sheet1.find("<dimension ref=\"A1\"/>"), std::string::npos);
    // Each drawing refers to its own picture as rId1.
    for (int k : {2, 3}) {
        const std::string rels =
            xlsxtest::ReadPart(folder, "xl/drawings/_rels/drawing" + std::to_string(k) + ".xml.rels");
        EXPECT_NE(rels.find("Id=\"rId1\""), std::string::npos) << rels;
        EXPECT_NE(rels.find("Target=\"../media/image" + std::to_string(k - 1) + ".png\""), std::string::npos)
            << rels;
    }

    const std::string dump = xlsxtest::DumpWorkbook(path);
    ExpectLines(dump, {"sheets 4", "sheet 0 name=Part1", "sheet 1 name=Part2", "sheet 3 name=Part4",
                       "picture 1 from=1,1 to=2,2 size=8x6", "picture 2 from=1,1 to=2,2 size=9x6",
                       // The rows under a picture keep their heights.
                       "height 1 1 10", "height 1 2 30", "height 0 1 20"});
    ExpectNoLine(dump, "picture 0");
    ExpectNoLine(dump, "picture 3");
    ExpectNoLine(dump, "cell ");
}

TEST(XlsxPackageParts, FailuresFailTheSaveWithAMessage) {
    CDC measuring;
    std::vector<int> columns;
    {
        XlsxWriter writer(&measuring, CString(), xlsxtest::PortraitA4(), 500, 0, CString("Xlsx"), false);
        auto dc = writer.CreateDCSameSheet(&columns);
        writer.SetStartRow(*dc);
        dc->AddText(0, 0, 10, 10, CString("x"));
        writer.EndPage(*dc);
        // A target that is not open.
        platform::AtomicFileWriter closed;
        CString error;
        EXPECT_FALSE(writer.Save(closed, error));
        EXPECT_NE(error.ToUtf8().find("The workbook could not be written"), std::string::npos)
            << error.ToUtf8();
    }
    // No work folder: the save says so, and pictures are reported.
    ScratchFolder folder;
    zeltest::ScopedEnv temp("TMPDIR", folder.File("missing/deeper"));
    XlsxWriter writer(&measuring, CString(), xlsxtest::PortraitA4(), 500, 0, CString("Xlsx"), false);
    EXPECT_TRUE(writer.GetDocument().GetWorkFolderPath().IsEmpty());
    auto dc = writer.CreateDCSameSheet(&columns);
    writer.SetStartRow(*dc);
    dc->AddImage(0, 0, 10, 10, PictureOf(2, 2));
    writer.EndPage(*dc);
    EXPECT_EQ(writer.GetWarnings().size(), 1u);
    platform::AtomicFileWriter out;
    ASSERT_EQ(out.TryOpen(CString::FromUtf8(folder.File("never.xlsx"))), 0);
    CString error;
    EXPECT_FALSE(writer.Save(out, error));
    EXPECT_FALSE(error.IsEmpty());
    out.Discard();
    EXPECT_FALSE(zeltest::Exists(folder.File("never.xlsx")));
}

// What a python script prints of the workbook at `path` (its argument).
std::string RunPython(const std::string& script, const std::string& path) {
    const zeltest::ProcessResult read = zeltest::RunProgram({zeltest::PythonProgram(), "-c", script, path});
    EXPECT_EQ(read.status, 0) << read.errors;
    return read.output;
}

TEST(XlsxPackageParts, ALargeSheetStreamsThrough) {
    ZEL_REQUIRE_PROGRAM("unzip");
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ScratchFolder folder;
    CDC measuring;
    std::vector<int> columns{0, 40, 80, 120, 160, 200};
    constexpr int kRows = 20000;
    XlsxWriter writer(&measuring, CString("Data"), xlsxtest::PortraitA4(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    const auto start = std::chrono::steady_clock::now();
    writer.SetStartRow(*dc);
    for (int row = 0; row < kRows; ++row) {
        const double y = row * 15.0;
        dc->SetCellType(CString("STRING"));
        dc->AddText(0, y, 40, 15, FormatString(CString("name %d"), row % 500));
        dc->AddText(40, y, 40, 15, CString(u"구분"));
        dc->SetCellType(CString("Number"));
        dc->SetCellFormat(CString("#,##0"));
        dc->AddText(80, y, 40, 15, FormatString(CString("%d"), row));
        dc->SetCellFormat(CString("0.00"));
        dc->AddText(120, y, 80, 15, FormatString(CString("%d.25"), row));
    }
    writer.EndPage(*dc);
    ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, folder.File("large.xlsx")));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d rows x 4 cells written in %.2f s\n", kRows, seconds);
    EXPECT_EQ(writer.GetDocument().GetSharedStrings().UniqueCount(), 501);
    EXPECT_EQ(writer.GetDocument().GetCellFormats().size(), 3u);

    const zeltest::ProcessResult test =
        zeltest::RunShell("unzip -tq " + zeltest::ShellQuote(folder.File("large.xlsx")));
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_EQ(RunPython("import sys, openpyxl\n"
                        "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
                        "rows = list(ws.iter_rows(values_only=True))\n"
                        "print(len(rows), rows[0], rows[-1])\n",
                        folder.File("large.xlsx")),
              "20000 ('name 0', '구분', 0, 0.25, None) ('name 499', '구분', 19999, 19999.25, None)\n");
}

// The worksheet part as WriteXml deflates it, inflated again.
std::string SheetXml(const XlsxWorksheet& sheet) {
    platform::ZipDeflater out(4);
    CString error;
    EXPECT_TRUE(sheet.WriteXml(out, XlsxPageSetup(), false, true, error)) << error.ToUtf8();
    // Brought to a byte boundary, the bytes hold the whole text.
    EXPECT_TRUE(out.SyncFlush(error)) << error.ToUtf8();
    std::vector<uint8_t> bytes;
    out.TakeOutput(bytes);
    platform::ZipInflater inflater;
    std::string text;
    EXPECT_TRUE(inflater.Inflate(bytes.data(), bytes.size(), text, error)) << error.ToUtf8();
    return text;
}

// Rows spooled as pages end give the part, word for word, that the same
// sheet kept whole gives: cells of every kind, merges, heights of rows
// without cells, spools that hold no cell and a sheet whose used range
// begins in spooled rows, a spool ended before the sheet's last rows, a
// merge that straddles the spooled rows replaced by a later one; a cell or
// merge arriving for a spooled row is dropped, not written twice.
TEST(XlsxPackageParts, SpooledRowsWriteTheSamePart) {
    ScratchFolder folder;
    XlsxWorksheet whole;
    XlsxWorksheet spooled;
    const auto both = [&](const std::function<void(XlsxWorksheet&)>& change) {
        change(whole);
        change(spooled);
    };
    const auto spool = [&](int row) {
        CString error;
        ASSERT_TRUE(spooled.SpoolRowsBefore(row, CString::FromUtf8(folder.File("rows")), error))
            << error.ToUtf8();
    };
    both([](XlsxWorksheet& s) { s.SetRowHeight(0, 20, false); });
    spool(3); // a height and no cell
    for (int row = 3; row < 3000; ++row) {
        both([row](XlsxWorksheet& s) {
            XlsxCell text;
            text.kind = XlsxCell::Kind::SharedString;
            text.sharedString = row % 7;
            text.format = 1;
            s.SetCell(2, row, text);
            XlsxCell number;
            number.kind = XlsxCell::Kind::Number;
            number.number = row * 0.5;
            s.SetCell(30, row, number);
            if (row % 10 == 0) {
                s.AddMerge(4, row, 6, row + 1);
                s.SetRowHeight(row, 15, row % 100 == 0);
            }
        });
        if (row % 250 == 0)
            spool(row);
        // A merge whose first row is spooled, replaced by one that overlaps
        // its rows still held.
        if (row == 1499) {
            both([](XlsxWorksheet& s) { s.AddMerge(8, 1499, 9, 1500); });
            spool(1500);
        } else if (row == 1500) {
            both([](XlsxWorksheet& s) { s.AddMerge(9, 1500, 10, 1500); });
        }
    }
    spool(3000);
    spool(3000); // nothing more to spool
    // A finished sheet's spool takes no more rows; the rest stay in memory.
    CString ended;
    ASSERT_TRUE(spooled.EndSpool(ended)) << ended.ToUtf8();
    spool(3008);
    both([](XlsxWorksheet& s) {
        XlsxCell empty;
        empty.kind = XlsxCell::Kind::Empty;
        empty.format = 2;
        s.SetCell(1, 3005, empty);
        s.SetRowHeight(3010, 12, true);
    });
    // Rows above the spooled ones take nothing more.
    XlsxCell late;
    late.kind = XlsxCell::Kind::Number;
    spooled.SetCell(0, 10, late);
    spooled.AddMerge(0, 20, 1, 21);
    EXPECT_EQ(spooled.FindCell(2, 10), nullptr);
    EXPECT_EQ(spooled.GetSpooledRowCount(), 3000);
    EXPECT_EQ(spooled.GetRowCount(), whole.GetRowCount());

    const std::string expected = SheetXml(whole);
    EXPECT_NE(expected.find("<dimension ref=\"B4:AE3006\"/>"), std::string::npos);
    EXPECT_EQ(SheetXml(spooled), expected);
    // Written twice (a save tried again), the part is the same again.
    EXPECT_EQ(SheetXml(spooled), expected);
}

// A report of many pages, its rows spooled page by page, reads back whole.
TEST(XlsxPackageParts, ManyPagesReadBackWhole) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ScratchFolder folder;
    CDC measuring;
    std::vector<int> columns{0, 40, 80, 120};
    XlsxWriter writer(&measuring, CString("Data"), xlsxtest::PortraitA4(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    constexpr int kPages = 200;
    constexpr int kRowsPerPage = 50;
    for (int page = 0; page < kPages; ++page) {
        writer.SetStartRow(*dc);
        for (int row = 0; row < kRowsPerPage; ++row) {
            const double y = row * 15.0;
            dc->SetCellType(CString("STRING"));
            dc->AddText(0, y, 80, 15, FormatString(CString("p%d r%d"), page, row));
            dc->SetCellType(CString("Number"));
            dc->AddText(80, y, 40, 15, FormatString(CString("%d"), page * kRowsPerPage + row));
        }
        writer.EndPage(*dc);
    }
    EXPECT_GT(writer.GetDocument().GetSheet(0).GetSpooledRowCount(), 4096);
    ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, folder.File("pages.xlsx")));
    EXPECT_EQ(RunPython("import sys, openpyxl\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "rows = list(ws.iter_rows(values_only=True))\n"
                        "nums = [r[2] for r in rows]\n"
                        "print(len(rows), rows[0], rows[-1], nums == list(range(len(rows))),\n"
                        "      len(ws.merged_cells.ranges), ws.dimensions)\n",
                        folder.File("pages.xlsx")),
              "10000 ('p0 r0', None, 0) ('p199 r49', None, 9999) True 10000 A1:C10000\n");
}

// The shared strings as they read back: repeats share an entry, texts
// that differ only after a long common prefix stay apart, characters
// outside the basic plane, an empty text and enough texts to fill several
// blocks of the table all come back as added; a text longer than a block
// comes back as much of it as a cell holds (32,767 units); a lone
// surrogate stays a text of its own.
TEST(XlsxPackageParts, SharedStringsReadBackAsAdded) {
    ZEL_REQUIRE_PYTHON_MODULE("openpyxl");
    ScratchFolder folder;
    CDC measuring;
    std::vector<int> columns{0, 100};
    XlsxWriter writer(&measuring, CString("Data"), xlsxtest::PortraitA4(), 500, 0, CString("Xlsx_no"), false);
    auto dc = writer.CreateDCSameSheet(&columns);
    writer.SetStartRow(*dc);
    const std::u16string prefix(3000, u'p');
    std::vector<CString> texts{CString("same"),
                               CString("same"),
                               CString("same"),
                               CString(),
                               CString((prefix + u"1").c_str()),
                               CString((prefix + u"2").c_str()),
                               CString((prefix + u"1").c_str()),
                               CString(u"\U0001F600 \U0001D11E ")};
    for (int i = 0; i < 30000; ++i) {
        if (i == 15000)
            texts.emplace_back(std::u16string(XlsxSharedStrings::kBlockSize + 5, u'b').c_str());
        texts.push_back(FormatString(CString("text %05d "), i) + CString(std::u16string(30, u'x').c_str()));
    }
    for (size_t row = 0; row < texts.size(); ++row) {
        dc->SetCellType(CString("STRING"));
        dc->AddText(0, static_cast<double>(row) * 15.0, 100, 15, texts[row]);
    }
    writer.EndPage(*dc);
    const XlsxSharedStrings& strings = writer.GetDocument().GetSharedStrings();
    EXPECT_EQ(strings.TotalCount(), static_cast<int>(texts.size()));
    EXPECT_EQ(strings.UniqueCount(), static_cast<int>(texts.size()) - 3);
    EXPECT_EQ(strings.GetText(strings.UniqueCount() - 1), texts.back().View());
    ASSERT_TRUE(xlsxtest::SaveWorkbook(writer, folder.File("strings.xlsx")));
    EXPECT_EQ(
        RunPython(
            "import re, sys, zipfile, openpyxl\n"
            "P = 'p' * 3000\n"
            "texts = ['same', 'same', 'same', '', P + '1', P + '2', P + '1', '\\U0001F600 \\U0001D11E ']\n"
            "for i in range(30000):\n"
            "    if i == 15000: texts.append('b' * 32767)\n"
            "    texts.append('text %05d ' % i + 'x' * 30)\n"
            "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
            "got = [r[0] if r[0] is not None else '' for r in ws.iter_rows(values_only=True)]\n"
            "sst = zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml').decode()\n"
            "head = re.search(r'count=\"(\\d+)\" uniqueCount=\"(\\d+)\"', sst).groups()\n"
            "print(got == texts, head == (str(len(texts)), str(len(set(texts)))))\n",
            folder.File("strings.xlsx")),
        "True True\n");

    // A lone surrogate and the replacement character XML writes for it are
    // two texts, each kept as it was.
    XlsxSharedStrings table;
    const std::u16string lone{u'a', char16_t{0xD800}, u'b'};
    const std::u16string pair{char16_t{0xD83D}, char16_t{0xDE00}};
    const std::u16string replacement{u'a', char16_t{0xFFFD}, u'b'};
    const int loneIndex = table.Add(std::u16string_view(lone));
    const int pairIndex = table.Add(std::u16string_view(pair));
    const int replacementIndex = table.Add(std::u16string_view(replacement));
    EXPECT_NE(loneIndex, replacementIndex);
    EXPECT_EQ(table.Add(std::u16string_view(lone)), loneIndex);
    EXPECT_EQ(table.GetText(loneIndex), lone);
    EXPECT_EQ(table.GetText(pairIndex), pair);
    EXPECT_EQ(table.GetText(replacementIndex), replacement);
}

} // namespace xlsx_package_parts_test
