// Whole workbooks, read back by independent readers: xlrd for the cells and
// formats, LibreOffice for a second opinion.

#include "XlsTestSupport.h"

#include "export/XLS/WritableWorkbookImpl.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

using xlstest::RunCommand;

namespace {

// The JSON escapes xlrd's dump uses for a non-ASCII text.
std::string JsonEscaped(const CString& s) {
    // Works on UTF-16 units, so a character beyond U+FFFF becomes two escapes, one per surrogate.
    // Quotes, backslashes and control characters pass through as they are, so use it only for
    // texts without them.
    std::string out;
    char buf[8];
    for (int i = 0; i < s.GetLength(); ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // An escape takes six characters and a terminator, seven of the eight bytes. The hex
            // digits are lower case because the dump is searched for the exact string.
            snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// The fonts and formats outlive the workbook: the export keeps them in its
// own lists; the registry owns the cell formats once cells use them.
struct Formats {
    WFont times{CString("Times New Roman"), 12,         BoldStyle::BOLD.GetValue(), true,
                UnderlineStyle::SINGLE,     Colour::RED};
    WNumberFormat twoPlaces{CString("#,##0.00")};
    WNumberFormat twoPlacesAgain{CString("#,##0.00")};
};

// Keeps the folder next to the path because the path lies inside it and tests still open the file
// after BuildAndDump has returned.
struct Built {
    Formats formats; // one set per workbook, as one export run has
    xlstest::ScratchFolder folder;
    std::string path;
    std::string dump;
};

// None of the Hangul fits in eight bits, so this text has to go through the 16-bit string form.
const CString kKorean(u"\uc548\ub155\ud558\uc138\uc694 \uc138\uacc4");

// Every third character is Hangul and the rest are letters: index 0 gives U+AC00, 1 gives 'b', 2
// 'c', 3 U+AC00 again, 4 'e'. At two bytes a character, 5000 characters make 10000 bytes, more
// than the 8224 a BIFF8 record body can hold, so both lengths used below must be continued. A
// shifted or lost character at a record boundary changes the pattern and breaks the match.
CString LongText(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i)
        s.push_back(i % 3 == 0 ? u'\uac00' : static_cast<char16_t>(u'a' + i % 26));
    return CString(s);
}

// Cells are addressed column first, then row: WNumber(1, 0, ...) is read back as r 0, c 1. The
// last row used here is 5 and the last column is 4, which gives the 6 rows and 5 columns expected
// from xlrd. Changing a cell means changing the expectations of both reader tests.
void Fill(WritableWorkbookImpl& wb, Formats& f) {
    WritableSheet* report = wb.CreateSheet(CString(u"\ubcf4\uace0\uc11c"), 0);
    BorderMap thin;
    for (const Border* side : {&Border::TOP, &Border::BOTTOM, &Border::LEFT, &Border::RIGHT})
        thin[side] = &BorderLineStyle::THIN;
    // The workbook takes over the format and hands back a plain pointer, which the cells then
    // refer to.
    WritableCellFormat* heading = wb.AddCellFormat(
        std::make_unique<WritableCellFormat>(&f.times, Alignment::CENTRE, VerticalAlignment::CENTRE,
                                             &Colour::YELLOW, true, thin, CString(), CString("string")));
    EXPECT_TRUE(report->AddCell(std::make_unique<WLabel>(0, 0, CString("Hello"), heading)));
    // Two distinct format objects carry the same pattern, and both cells must come back with it.
    WritableCellFormat* money = wb.AddCellFormat(std::make_unique<WritableCellFormat>(&f.twoPlaces));
    WritableCellFormat* money2 = wb.AddCellFormat(std::make_unique<WritableCellFormat>(&f.twoPlacesAgain));
    EXPECT_TRUE(report->AddCell(std::make_unique<WNumber>(1, 0, 1234.5, money)));
    EXPECT_TRUE(report->AddCell(std::make_unique<WNumber>(2, 0, -0.25, money2)));
    EXPECT_TRUE(report->AddCell(std::make_unique<WLabel>(3, 0, kKorean)));
    // Four whole numbers side by side, 1 to 4, form the run that the writer can pack into one
    // record.
    for (int c = 0; c < 4; ++c)
        report->AddCell(std::make_unique<WNumber>(c, 1, c + 1));
    // 1+1 as compiled tokens: the readers recalculate it.
    EXPECT_TRUE(report->AddCell(std::make_unique<WFormula>(
        4, 0, CString("1+1"), std::vector<uint8_t>{0x1E, 1, 0, 0x1E, 1, 0, 0x03}, nullptr)));
    report->AddCell(std::make_unique<WLabel>(0, 3, CString("merged")));
    // The arguments are first column, first row, last column, last row. xlrd reports the range as
    // [3, 4, 0, 3]: rows, then columns, each with an end one past the last.
    report->MergeCells(0, 3, 2, 3);
    report->AddCell(std::make_unique<WLabel>(0, 5, LongText(10000)));
    report->AddCell(std::make_unique<WLabel>(1, 5, LongText(5000)));
    // Read back in 1/256 of a character: 20.5 * 256 = 5248.
    report->SetColumnView(1, 20.5);
    // Read back in twentieths of a point: 30 * 20 = 600.
    report->SetRowView(0, 30);
    report->AddRowPageBreak(4);

    WritableSheet* data = wb.CreateSheet(CString("Data"), 1);
    // Enough rows to show that late cells keep their place: the last one, row 1999, holds 1999 *
    // 1.5 = 2998.5.
    for (int r = 0; r < 2000; ++r) {
        data->AddCell(std::make_unique<WNumber>(0, r, r * 1.5));
        data->AddCell(std::make_unique<WLabel>(1, r, FormatString(CString("row %d"), r)));
    }
}

// Without xlrd the dump stays empty and the file is still built, which is all the LibreOffice test
// needs.
std::unique_ptr<Built> BuildAndDump() {
    auto b = std::make_unique<Built>();
    b->path = b->folder.File("report.xls");
    {
        // The inner block ends the workbook's life before another process opens the file, and
        // while the fonts and formats in b still exist.
        auto wb = CreateWorkbook(CString::FromUtf8(b->path));
        Fill(*wb, b->formats);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(wb->Close()) << wb->GetLastError().ToUtf8();
    }
    // Set ZEL_XLS_KEEP to a target path to keep a copy of the workbook for looking at by hand.
    if (const char* keep = std::getenv("ZEL_XLS_KEEP"))
        RunCommand("cp '" + b->path + "' '" + keep + "'");
    // Only the tests that read the dump require xlrd.
    if (zeltest::MissingPythonModule("xlrd").empty())
        b->dump =
            RunCommand("/usr/bin/python3 " + xlstest::DumpScript() + " '" + b->path + "'", false).output;
    return b;
}

} // namespace

TEST(XlsWorkbook, ReadBackByXlrd) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    auto b = BuildAndDump();
    const std::string& d = b->dump;
    // Stops here if the script gave no usable output; otherwise each search below would fail with
    // the same cause.
    ASSERT_NE(d.find("\"sheets\""), std::string::npos) << d;
    // The entries are plain substrings, so they depend on the key order and spacing of the dump
    // script. Some end early and leave the remaining fields of the cell unchecked.
    const char* expected[] = {
        // sheets, order and names
        "\"name\": \"\\ubcf4\\uace0\\uc11c\", \"nrows\": 6, \"ncols\": 5",
        "\"name\": \"Data\", \"nrows\": 2000, \"ncols\": 2",
        // heading: font, alignment, wrap, borders, background
        "{\"r\": 0, \"c\": 0, \"type\": 1, \"value\": \"Hello\", \"format\": \"@\", \"font\": \"Times New "
        "Roman\", "
        "\"height\": 240, \"weight\": 700, \"italic\": 1, \"underline\": 1, \"colour\": 10, \"align\": 2, "
        "\"wrap\": 1, "
        "\"borders\": [1, 1, 1, 1], \"background\": 13, \"pattern\": 1}",
        // numbers with the custom format, shared by two equal formats
        "{\"r\": 0, \"c\": 1, \"type\": 2, \"value\": 1234.5, \"format\": \"#,##0.00\", \"font\": \"Arial\", "
        "\"height\": 200",
        "{\"r\": 0, \"c\": 2, \"type\": 2, \"value\": -0.25, \"format\": \"#,##0.00\"",
        // the integer run packed into MULRK
        "{\"r\": 1, \"c\": 0, \"type\": 2, \"value\": 1.0",
        "{\"r\": 1, \"c\": 3, \"type\": 2, \"value\": 4.0",
        "\"merged\": [[3, 4, 0, 3]]",
        "\"colwidths\": {\"1\": 5248}",
        "\"rowheights\": {\"0\": 600}",
        "{\"r\": 1999, \"c\": 0, \"type\": 2, \"value\": 2998.5",
        "{\"r\": 1999, \"c\": 1, \"type\": 1, \"value\": \"row 1999\"",
        "{\"r\": 1000, \"c\": 1, \"type\": 1, \"value\": \"row 1000\"",
    };
    // Each missing entry is reported on its own, so one run shows all the differences.
    for (const char* e : expected)
        EXPECT_NE(d.find(e), std::string::npos) << e;
    EXPECT_NE(d.find("\"value\": \"" + JsonEscaped(kKorean) + "\""), std::string::npos);
    // Texts that cross CONTINUE records come back whole.
    EXPECT_NE(d.find("\"value\": \"" + JsonEscaped(LongText(10000)) + "\""), std::string::npos);
    EXPECT_NE(d.find("\"value\": \"" + JsonEscaped(LongText(5000)) + "\""), std::string::npos);
}

TEST(XlsWorkbook, LibreOfficeSeesTheSameCells) {
    ZEL_REQUIRE_PROGRAM("soffice");
    auto b = BuildAndDump();
    // A profile inside the scratch folder keeps the run apart from the user's own LibreOffice
    // settings and any instance already open.
    const std::string profile = b->folder.File("lo-profile");
    const auto r = RunCommand(
        "cd '" + b->folder.Path() + "' && timeout 180 soffice -env:UserInstallation=file://" + profile +
        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + b->folder.Path() +
        "' '" + b->path + "'");
    const std::vector<uint8_t> csvBytes = xlstest::ReadFile(b->folder.File("report.csv"));
    // The exit status is not looked at: a non-empty CSV decides, and the program's output explains
    // a failure.
    ASSERT_FALSE(csvBytes.empty()) << r.output;
    const std::string csv(csvBytes.begin(), csvBytes.end());
    // 1,234.50 is quoted because it contains the field separator. The final 2 is the result of the
    // formula.
    EXPECT_NE(csv.find("Hello,\"1,234.50\",-0.25," + CString(kKorean).ToUtf8() + ",2\n"), std::string::npos)
        << csv.substr(0, 200);
    EXPECT_NE(csv.find("\n1,2,3,4"), std::string::npos);
    EXPECT_NE(csv.find("\nmerged"), std::string::npos);
}

// The globals stream: one BOUNDSHEET per sheet pointing at its BOF, TABID
// counting the sheets, and no external-sheet records without formulas.
TEST(XlsWorkbook, GlobalsPointAtEverySheet) {
    xlstest::ScratchFolder folder;
    auto wb = CreateWorkbook(CString::FromUtf8(folder.File("three.xls")));
    // Out-of-range positions are clamped: -5 puts A before B and 99 puts C at the end, which gives
    // A, B, C.
    wb->CreateSheet(CString("B"), 0);
    wb->CreateSheet(CString("A"), -5);
    wb->CreateSheet(CString("C"), 99);
    // Write fills the output buffer without closing the workbook, so the stream can be examined in
    // memory.
    wb->Write();
    const std::vector<uint8_t> stream = wb->GetOutput().GetData();
    const auto records = xlstest::Records(stream);
    std::vector<std::string> names;
    int eofs = 0;
    bool sawExternSheet = false;
    for (const auto& rec : records) {
        // Three sheets give the identifiers 1, 2 and 3, each as two bytes with the low one first.
        if (rec.code == 0x13D) {
            EXPECT_EQ(xlstest::Hex(rec.body), "01 00 02 00 03 00");
        }
        if (rec.code == 0x17 || rec.code == 0x1AE)
            sawExternSheet = true;
        if (rec.code == 0x0A)
            ++eofs;
        if (rec.code == 0x85) {
            // The offset is stored low byte first. The top byte is widened before the shift, since
            // a set high bit would not fit in an int.
            const size_t offset = rec.body[0] | (rec.body[1] << 8) | (rec.body[2] << 16) |
                                  (static_cast<size_t>(rec.body[3]) << 24);
            // Must be an ASSERT: it keeps the reads at offset, offset + 1 and offset + 6 inside
            // the stream.
            ASSERT_LT(offset + 8, stream.size());
            EXPECT_EQ(stream[offset], 0x09);
            EXPECT_EQ(stream[offset + 1], 0x08);
            EXPECT_EQ(stream[offset + 6], 0x10); // worksheet BOF
            // The name starts at byte 8, after the offset, two option bytes, the length and the
            // string flags. One byte is enough for these one-letter names.
            names.push_back(std::string(1, static_cast<char>(rec.body[8])));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    // One EOF closes the globals and one closes each of the three sheets.
    EXPECT_EQ(eofs, 4);
    EXPECT_FALSE(sawExternSheet);
    // The first sheet is the selected one.
    EXPECT_TRUE(static_cast<WritableSheetImpl*>(wb->GetSheet(0))->GetSettings().IsSelected());
    EXPECT_FALSE(static_cast<WritableSheetImpl*>(wb->GetSheet(1))->GetSettings().IsSelected());
    EXPECT_TRUE(wb->Close());
}

TEST(XlsWorkbook, SheetOrderOperations) {
    auto wb = CreateWorkbook(CString("/nonexistent/never.xls"));
    for (const char* n : {"a", "b", "c"})
        wb->CreateSheet(CString(n), 99);
    // Both positions are clamped, -1 to the first sheet and 10 to the last place, so a, b, c
    // becomes b, c, a.
    wb->MoveSheet(-1, 10);
    EXPECT_EQ(wb->GetSheet(2)->GetName(), CString("a"));
    // 99 is clamped to the last sheet, which is now a.
    auto removed = wb->RemoveSheet(99);
    EXPECT_EQ(removed->GetName(), CString("a"));
    EXPECT_EQ(wb->GetNumberOfSheets(), 2);
    // Unlike moving and removing, a lookup by index does not clamp.
    EXPECT_THROW(wb->GetSheet(5), CException);
    EXPECT_EQ(wb->GetSheet(CString("c")), wb->GetSheet(1));
}

// A file that cannot be written is reported, and nothing is left behind.
TEST(XlsWorkbook, FailedWriteLeavesNoFile) {
    xlstest::ScratchFolder folder;
    // The subfolder is never created, so the file cannot be opened for writing.
    const std::string target = folder.File("missing-dir/out.xls");
    auto wb = CreateWorkbook(CString::FromUtf8(target));
    wb->CreateSheet(CString("S"), 0)->AddCell(std::make_unique<WLabel>(0, 0, CString("x")));
    EXPECT_FALSE(wb->Close());
    EXPECT_FALSE(wb->GetLastError().IsEmpty());
    // The -A option also lists hidden names, so a leftover temporary file would show up too.
    EXPECT_EQ(RunCommand("ls -A '" + folder.Path() + "'").output, "");
}

// Texts longer than their record's count field allows are cut to the limit,
// so the workbook stays readable.
TEST(XlsWorkbook, OverlongNamesAreCut) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("long.xls");
    {
        auto wb = CreateWorkbook(CString::FromUtf8(path));
        WritableSheet* s = wb->CreateSheet(CString(u'\ud55c', 40), 0);
        // The header's length is not printed below; the overlong text only has to leave the file
        // loadable.
        s->SetHeader(CString('h', 300), CString(), CString());
        WFont font(CString('f', 300), 10, 400, false, UnderlineStyle::NO_UNDERLINE, Colour::BLACK);
        WNumberFormat format(CString('0', 300));
        s->AddCell(std::make_unique<WNumber>(
            0, 0, 1, wb->AddCellFormat(std::make_unique<WritableCellFormat>(&font, &format))));
        ASSERT_TRUE(wb->Close());
    }
    // Goes from the cell to its XF entry and from there to the font and number format, so it
    // measures the names this cell really uses.
    const auto r =
        RunCommand("/usr/bin/python3 -c \"import xlrd; b=xlrd.open_workbook('" + path +
                   "', formatting_info=True); s=b.sheet_by_index(0); x=b.xf_list[s.cell_xf_index(0,0)]; "
                   "print(len(s.name), len(b.font_list[x.font_index].name), "
                   "len(b.format_map[x.format_key].format_str))\"");
    // The sheet name is cut from 40 to 31 characters, the font name and the format from 300 to
    // 255.
    EXPECT_EQ(r.output, "31 255 255\n");
}
