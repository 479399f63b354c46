// The shared string table's splitting, the formatting registry's numbering
// and merging, colours and format matching.

#include "XlsTestSupport.h"

#include "export/XLS/SpreadsheetRules.h"
#include "export/XLS/WorkbookPalette.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "export/XLS/util/UtilValues.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

CString Text(int n, char16_t base) {
    std::u16string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char16_t>(base + i % 50));
    return CString(s);
}

std::vector<xlstest::Record> WriteTable(const std::vector<CString>& strings) {
    SharedStrings ss;
    for (const CString& s : strings)
        ss.GetIndex(s);
    WFile out(CString("/nonexistent/x.xls"), WorkbookSettings());
    ss.Write(out);
    return xlstest::Records(out.GetData());
}

std::vector<size_t> Sizes(const std::vector<xlstest::Record>& records) {
    std::vector<size_t> s;
    for (const auto& r : records)
        s.push_back(r.body.size());
    return s;
}

} // namespace

TEST(XlsSharedStrings, SplitsAtRecordLimits) {
    // No strings: SST of two zero counts, EXTSST with k = 0.
    auto empty = WriteTable({});
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(xlstest::Hex(empty[0].body), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(xlstest::Hex(empty[1].body), "00 00");

    // One string of 5000: 4106 characters in the SST, the rest continued
    // with only the flag byte in front.
    auto one = WriteTable({Text(5000, u'a')});
    EXPECT_EQ(Sizes(one), (std::vector<size_t>{8223, 1 + 894 * 2, 10}));
    EXPECT_EQ(one[1].code, 0x3C);
    EXPECT_EQ(one[1].body[0], 0x01);
    EXPECT_EQ(one[0].body[8] | (one[0].body[9] << 8), 5000);

    // A string that would start within 5 bytes of the end starts the next
    // record whole, header included, and the empty string after a full
    // record does too.
    auto edge = WriteTable({Text(4104, u'a'), Text(10000, u'b'), CString(), CString("z")});
    EXPECT_EQ(Sizes(edge),
              (std::vector<size_t>{8 + 8211, 8223, 1 + 4111 * 2, 1 + 1779 * 2 + 3 + 5, 2 + 8 * 4}));
    EXPECT_EQ(edge[1].body[0] | (edge[1].body[1] << 8), 10000);
    EXPECT_EQ(edge[1].body[2], 0x01);
}

TEST(XlsSharedStrings, EqualTextsShareAnIndexAndBucketsIndexTheTable) {
    SharedStrings ss;
    EXPECT_EQ(ss.GetIndex(CString("a")), 0);
    EXPECT_EQ(ss.GetIndex(CString("b")), 1);
    EXPECT_EQ(ss.GetIndex(CString("a")), 0);
    EXPECT_EQ(ss.GetTotalCount(), 3);
    EXPECT_EQ(ss.GetUniqueCount(), 2);

    std::vector<CString> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(FormatString(CString("s%d"), i));
    const auto records = WriteTable(many);
    const auto& ext = records.back().body;
    EXPECT_EQ(ext[0], 3); // strings per bucket
    EXPECT_EQ(ext.size(), 2u + 8 * 100);
    // Bucket j points at string 3j: its count and flag bytes.
    const auto& sst = records.front();
    for (int j : {0, 1, 99}) {
        const size_t abs = ext[2 + 8 * j] | (ext[3 + 8 * j] << 8);
        const size_t rel = ext[6 + 8 * j] | (ext[7 + 8 * j] << 8);
        EXPECT_EQ(abs, sst.pos + rel);
        const CString expected = many[static_cast<size_t>(3 * j)];
        EXPECT_EQ(sst.body[rel - 4], expected.GetLength());
        EXPECT_EQ(sst.body[rel - 4 + 3], 's');
    }
}

// The same edge cases read back by xlrd inside a workbook.
TEST(XlsSharedStrings, XlrdReadsSplitStrings) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("s.xls");
    {
        auto wb = CreateWorkbook(CString::FromUtf8(path));
        WritableSheet* s = wb->CreateSheet(CString("S"), 0);
        // Fills the SST to 8211 bytes of strings: the next starts a CONTINUE.
        s->AddCell(std::make_unique<WLabel>(0, 0, Text(4104, u'a')));
        s->AddCell(std::make_unique<WLabel>(0, 1, Text(10000, u'\uac00')));
        s->AddCell(std::make_unique<WLabel>(0, 2, CString("tail")));
        ASSERT_TRUE(wb->Close());
    }
    const auto r =
        xlstest::RunCommand("/usr/bin/python3 -c \"import xlrd,sys; s=xlrd.open_workbook('" + path +
                            "').sheet_by_index(0); print(len(s.cell_value(0,0)), len(s.cell_value(1,0)), "
                            "s.cell_value(1,0)==''.join(chr(0xac00+i%50) for i in range(10000)), "
                            "s.cell_value(2,0))\"");
    EXPECT_EQ(r.output, "4104 10000 True tail\n");
}

// A rich text whose characters and runs both go on in CONTINUE records:
// the characters after a byte of flags, the runs whole and without one.
// xlrd reads each run at its place in its font, the strings after it, and
// a plain text of the same characters as an entry of its own.
TEST(XlsSharedStrings, RichTextsKeepTheirRunsAcrossRecords) {
    ZEL_REQUIRE_PYTHON_MODULE("xlrd");
    xlstest::ScratchFolder folder;
    const std::string path = folder.File("rich.xls");
    const CString rich = Text(5000, u'\uac00');
    {
        auto wb = CreateWorkbook(CString::FromUtf8(path));
        WritableFont* big =
            wb->AddFont(std::make_unique<WFont>(CString("Arial"), 14, BoldStyle::BOLD.GetValue(), false,
                                                UnderlineStyle::NO_UNDERLINE, Colour::BLACK));
        WritableFont* small = wb->AddFont(std::make_unique<WFont>(
            CString("Arial"), 9, BoldStyle::NORMAL.GetValue(), true, UnderlineStyle::SINGLE, Colour::BLUE));
        WritableSheet* s = wb->CreateSheet(CString("S"), 0);
        // 13 bytes left in the SST: the header and four characters.
        s->AddCell(std::make_unique<WLabel>(0, 0, Text(4100, u'a')));
        std::vector<SharedStringRun> runs;
        for (int i = 0; i < 2100; ++i)
            runs.push_back(SharedStringRun{2 * i + 1, i % 2 ? big : small});
        s->AddCell(std::make_unique<WRichLabel>(0, 1, rich, runs, nullptr));
        s->AddCell(std::make_unique<WLabel>(0, 2, CString("tail")));
        s->AddCell(std::make_unique<WLabel>(0, 3, rich));
        ASSERT_TRUE(wb->Close());
    }
    const auto r = xlstest::RunCommand(
        "/usr/bin/python3 -c \"import xlrd; b=xlrd.open_workbook('" + path +
        "', formatting_info=True); s=b.sheet_by_index(0); m=s.rich_text_runlist_map; runs=m[(1,0)]; "
        "f=[b.font_list[i] for _, i in runs[:2]]; "
        "print(len(s.cell_value(1,0)), s.cell_value(1,0)==''.join(chr(0xac00+i%50) for i in range(5000)), "
        "len(runs), all(p==2*i+1 for i,(p,_) in enumerate(runs)), len(set(i for _,i in runs)), "
        "[(x.height//20, x.weight, x.italic, x.underline_type) for x in f], s.cell_value(2,0), "
        "s.cell_value(3,0)==s.cell_value(1,0), (3,0) in m)\"");
    EXPECT_EQ(r.output, "5000 True 2100 True 2 [(9, 400, 1, 1), (14, 700, 0, 0)] tail True False\n");

    // The same table's records: the SST full with the rich text's header
    // and four characters, its characters going on after a flag byte, its
    // runs four bytes each from where the characters end, the record after
    // starting with a run.
    WFont bold(CString("Arial"), 14, BoldStyle::BOLD.GetValue(), false, UnderlineStyle::NO_UNDERLINE,
               Colour::BLACK);
    bold.Initialize(5);
    SharedStrings ss;
    ss.GetIndex(Text(4100, u'a'));
    std::vector<SharedStringRun> runs;
    for (int i = 0; i < 2100; ++i)
        runs.push_back(SharedStringRun{2 * i + 1, &bold});
    ss.AddRich(rich, runs);
    ss.GetIndex(CString("tail"));
    EXPECT_EQ(ss.GetIndex(rich), 3);
    WFile out(CString("/nonexistent/x.xls"), WorkbookSettings());
    ss.Write(out);
    const auto table = xlstest::Records(out.GetData());
    EXPECT_EQ(Sizes(table), (std::vector<size_t>{8224, 8223, 1 + 885 * 2 + 1613 * 4,
                                                 487 * 4 + 11 + 3 + 3131 * 2, 1 + 1869 * 2, 2 + 8 * 4}));
    EXPECT_EQ(table[0].body[8 + 8203 + 2], 0x09);
    EXPECT_EQ(table[0].body[8 + 8203 + 3] | (table[0].body[8 + 8203 + 4] << 8), 2100);
    EXPECT_EQ(table[2].body[0], 0x01);
    EXPECT_EQ(table[3].body[0] | (table[3].body[1] << 8), 2 * 1613 + 1);
    EXPECT_EQ(table[3].body[2] | (table[3].body[3] << 8), 5);
}

TEST(XlsFormattingRecords, CustomFormatsAreNumberedAndMerged) {
    WritableFonts fonts;
    FormattingRecords fr(&fonts);
    WNumberFormat a(CString("0.0")), b(CString("0.0")), c(CString("0.000"));
    fr.AddFormat(&a);
    fr.AddFormat(&b);
    fr.AddFormat(&c);
    EXPECT_EQ(a.GetFormatIndex(), 164);
    EXPECT_EQ(b.GetFormatIndex(), 165);
    EXPECT_EQ(c.GetFormatIndex(), 166);
    const IndexMapping m = fr.RenumberDisplayFormats();
    EXPECT_EQ(fr.GetNumberOfFormatRecords(), 2);
    EXPECT_EQ(m.GetNewIndex(165), 164);
    EXPECT_EQ(m.GetNewIndex(166), 165);
    EXPECT_EQ(c.GetFormatIndex(), 165);

    FormattingRecords fr2(&fonts);
    WNumberFormat high(CString("0.0"));
    high.Initialize(200);
    fr2.AddFormat(&high);
    WNumberFormat next(CString("0"));
    fr2.AddFormat(&next);
    EXPECT_EQ(next.GetFormatIndex(), 201);
}

TEST(XlsFormattingRecords, EqualCellFormatsShareOneXf) {
    auto wb = CreateWorkbook(CString("/nonexistent/x.xls"));
    WritableSheet* s = wb->CreateSheet(CString("S"), 0);
    WFont font(CString("Arial"), 11, 700, false, UnderlineStyle::NO_UNDERLINE, Colour::BLUE);
    WritableCellFormat* f1 = wb->AddCellFormat(std::make_unique<WritableCellFormat>(&font));
    WritableCellFormat* f2 = wb->AddCellFormat(std::make_unique<WritableCellFormat>(&font));
    WritableCellFormat* f3 = wb->AddCellFormat(std::make_unique<WritableCellFormat>(&font));
    f3->SetWrap(true);
    s->AddCell(std::make_unique<WLabel>(0, 0, CString("a"), f1));
    s->AddCell(std::make_unique<WLabel>(1, 0, CString("b"), f2));
    s->AddCell(std::make_unique<WLabel>(2, 0, CString("c"), f3));
    EXPECT_EQ(f1->GetXFIndex(), 21);
    EXPECT_EQ(f2->GetXFIndex(), 22);
    EXPECT_EQ(f3->GetXFIndex(), 23);
    EXPECT_EQ(font.GetFontIndex(), 5); // index 4 is never used
    wb->Write();
    EXPECT_EQ(f2->GetXFIndex(), 21);
    EXPECT_EQ(f3->GetXFIndex(), 22);
    int xfs = 0;
    std::vector<std::string> styles;
    for (const auto& r : xlstest::Records(wb->GetOutput().GetData())) {
        if (r.code == 0xE0)
            ++xfs;
        if (r.code == 0x293)
            styles.push_back(xlstest::Hex(r.body));
    }
    EXPECT_EQ(xfs, 23);
    EXPECT_EQ(styles, (std::vector<std::string>{"10 80 03 FF", "11 80 06 FF", "12 80 04 FF", "13 80 07 FF",
                                                "00 80 00 FF", "14 80 05 FF"}));
}

TEST(XlsFormats, ColoursAndMatching) {
    EXPECT_EQ(Colour::FindColour(0, 0, 0).GetValue(), 0x7FFF);
    EXPECT_EQ(Colour::FindColour(30, 30, 30).GetValue(), 0x7FFF);
    EXPECT_EQ(Colour::FindColour(31, 0, 0).GetValue(), 8);
    EXPECT_EQ(Colour::FindColour(128, 0, 128).GetValue(), 28);
    EXPECT_EQ(Colour::FindColour(200, 200, 200).GetValue(), 22);
    const Colour& user = Colour::FindColour(1, 2, 200);
    EXPECT_EQ(&Colour::FindColour(1, 2, 200), &user);
    EXPECT_EQ(&VerticalAlignment::GetAlignment(7), &VerticalAlignment::BOTTOM);
    EXPECT_EQ(&Alignment::GetAlignment(9), &Alignment::GENERAL);

    WFont font(CString("Arial"), 10, 400, false, UnderlineStyle::NO_UNDERLINE, Colour::BLACK);
    WFont lower(CString("arial"), 10, 400, false, UnderlineStyle::NO_UNDERLINE, Colour::BLACK);
    EXPECT_FALSE(font.Equals(lower));
    BorderMap none;
    WritableCellFormat dateFormat(&font, Alignment::LEFT, VerticalAlignment::TOP, nullptr, false, none,
                                  CString(), CString("date"));
    EXPECT_EQ(dateFormat.GetDisplayFormat()->GetFormatIndex(), 14);
    WritableCellFormat stringFormat(&font, Alignment::LEFT, VerticalAlignment::TOP, nullptr, false, none,
                                    CString(), CString("String"));
    EXPECT_EQ(stringFormat.GetDisplayFormat()->GetFormatIndex(), 0);
    EXPECT_TRUE(dateFormat.Matches(font, Alignment::LEFT, VerticalAlignment::TOP, Orientation::HORIZONTAL,
                                   nullptr, false, none, CString(), CString("date")));
    EXPECT_TRUE(dateFormat.Matches(font, Alignment::LEFT, VerticalAlignment::TOP, Orientation::HORIZONTAL,
                                   &Colour::DEFAULT_BACKGROUND, false, none, CString(), CString("date")));
    EXPECT_FALSE(dateFormat.Matches(font, Alignment::LEFT, VerticalAlignment::TOP, Orientation::HORIZONTAL,
                                    nullptr, false, none, CString("0.0"), CString("date")));
    BorderMap thin{{&Border::TOP, &BorderLineStyle::THIN}};
    EXPECT_FALSE(dateFormat.Matches(font, Alignment::LEFT, VerticalAlignment::TOP, Orientation::HORIZONTAL,
                                    nullptr, false, thin, CString(), CString("date")));
}

TEST(XlsUtil, ParsingAndTokens) {
    EXPECT_EQ(UDouble(CString("2.5")).DoubleValue(), 2.5);
    for (const char* bad : {"2.5x", "", "abc"})
        EXPECT_EQ(UDouble(CString(bad)).DoubleValue(), 0.0) << bad;
    EXPECT_EQ(UInteger::ParseInt(CString("42abc")), 42);
    EXPECT_EQ(UInteger::ParseInt(CString("-7")), -7);
    EXPECT_EQ(UInteger::ParseInt(CString("abc")), 0);
    const std::pair<const char*, std::vector<const char*>> cases[] = {{"a,b,c", {"a", "b", "c"}},
                                                                      {"a,,b", {"a", "", "b"}},
                                                                      {"a,b,", {"a", "b"}},
                                                                      {",a", {"", "a"}},
                                                                      {"", {}}};
    for (const auto& [text, tokens] : cases) {
        UStringTokenizer t(CString(text), CString(","), false);
        ASSERT_EQ(t.CountTokens(), static_cast<int>(tokens.size())) << text;
        for (size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(t.GetTokens()[i], CString(tokens[i])) << text;
    }
    UStringTokenizer chars(CString("a,;b"), CString(",;"), true);
    EXPECT_EQ(chars.CountTokens(), 2);
    int a = 0, b = 0;
    PtrStack stack;
    stack.Push(&a);
    stack.Push(&b);
    EXPECT_EQ(stack.Peek(), &b);
    EXPECT_EQ(stack.Get(1), &a);
    EXPECT_EQ(stack.IndexOf(&a), 1);
    EXPECT_EQ(stack.Pop(), &b);
    EXPECT_EQ(stack.Pop(), &a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_THROW(stack.Pop(), CException);
}

// A colour far from every registered one becomes a user colour; it is not in
// the file's palette, so records carry the nearest palette colour instead.
TEST(XlsFormats, UserColoursAreWrittenAsNearestPaletteColour) {
    const Colour& user = Colour::FindColour(90, 10, 240);
    ASSERT_TRUE(user.IsUserColour());
    const int written = user.GetWrittenValue();
    EXPECT_GE(written, 8);
    EXPECT_LE(written, 63);
    WFont font(CString("Arial"), 10, 400, false, UnderlineStyle::NO_UNDERLINE, user);
    EXPECT_EQ(font.GetColourValue(), written);
    EXPECT_TRUE(font.Matches(CString("Arial"), 10, 400, false, user, UnderlineStyle::NO_UNDERLINE));
    WritableCellFormat f(&font);
    f.SetBackground(user);
    const auto body = f.GetData();
    EXPECT_EQ(body[18], written);
    EXPECT_EQ(Colour::RED.GetWrittenValue(), 10);
}

// A workbook's colours in its palette: a default colour keeps its slot, any
// other takes a slot of its own that the PALETTE record redefines (a light
// grey is not the default palette's white), each colour once; with every
// slot taken, the nearest of the workbook's own colours.
TEST(XlsFormats, AWorkbooksColoursAreWrittenIntoItsPalette) {
    auto workbook = CreateWorkbook(CString("/nonexistent/never.xls"));
    FormattingRecords& records = workbook->GetFormattingRecords();
    WorkbookPalette& palette = workbook->GetPalette();
    EXPECT_EQ(palette.ColourOf(255, 0, 0).GetValue(), Colour::RED.GetValue());
    EXPECT_EQ(records.GetPalette(), nullptr) << "a default colour needs no PALETTE record";
    const Colour& grey = palette.ColourOf(230, 230, 230);
    ASSERT_NE(records.GetPalette(), nullptr);
    EXPECT_TRUE(records.GetPalette()->IsDirty());
    const XRGB rgb = records.GetPalette()->GetColourRGB(grey.GetValue());
    EXPECT_EQ(std::make_tuple(rgb.red, rgb.green, rgb.blue), std::make_tuple(230, 230, 230));
    EXPECT_EQ(&palette.ColourOf(230, 230, 230), &grey);
    EXPECT_NE(grey.GetValue(), Colour::RED.GetValue());
    EXPECT_NE(grey.GetValue(), Colour::BLUE.GetValue());
    // Every further slot redefined; then the nearest colour already in use.
    for (int i = 0; i < 60; ++i)
        palette.ColourOf(10 + i, 20, 30);
    EXPECT_EQ(&palette.ColourOf(231, 229, 230), &grey);
    EXPECT_EQ(palette.ColourOf(255, 0, 0).GetValue(), Colour::RED.GetValue());
}

// A report mask becomes the number format of the cells that carry it in
// both workbook formats: the digit pattern as it is, the mask's literal
// text quoted, so that readers show it as the report does.
TEST(XlsFormats, ReportMasksBecomeNumberFormatsWithQuotedLiterals) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"#,##0", u"#,##0"},
        {u"#,##0.00", u"#,##0.00"},
        {u"#,##0원", u"#,##0\"원\""},
        {u"KRW #,##0 ", u"\"KRW \"#,##0"},
        {u"0.0%", u"0.0\"%\""},
        {u"(#,##0)", u"\"(\"#,##0\")\""},
        {u"#,##0 E", u"#,##0\" E\""},
        {u"원", u"\"원\"General"},
        // No number mask: the General format.
        {u"krnum", u""},
        {u"YYYY-MM-DD", u""},
        {u"#,##0^.^,", u""},
        {u"", u""},
    };
    for (const auto& [mask, code] : cases)
        EXPECT_EQ(SpreadsheetNumberFormatCode(CString(mask)).ToUtf8(), CString(code).ToUtf8())
            << CString(mask).ToUtf8();
}

// The formats that show what a report shows where the plain mask has none:
// a mask's swapped separators under the locale that writes them (or text,
// where no locale does), and the decimals an unmasked number is written
// with.
TEST(XlsFormats, SwappedSeparatorsAndUnmaskedDecimalsKeepTheirLook) {
    const std::pair<const char16_t*, const char16_t*> marked[] = {
        {u"#.##0,00^.^,", u"[$-407]#,##0.00"},
        {u"#.##0^.^,", u"[$-407]#,##0"},
        {u"# ##0,00^ ^,", u""},
        {u"#,##0.00", u""},
    };
    for (const auto& [mask, code] : marked) {
        EXPECT_EQ(MarkedNumberFormatCode(CString(mask)).ToUtf8(), CString(code).ToUtf8())
            << CString(mask).ToUtf8();
        EXPECT_EQ(MaskShowsOnlyAsText(CString(mask)), CString(mask) == CString(u"# ##0,00^ ^,"))
            << CString(mask).ToUtf8();
    }
    const std::pair<const char*, const char*> unmasked[] = {
        {"128.50", "0.00"}, {"0.5", "0.0"}, {"-0.25", "0.00"}, {"850.680", "0.000"},
        {"128", ""},        {"1.", ""},     {"1.5E03", ""},    {"", ""},
    };
    for (const auto& [value, mask] : unmasked)
        EXPECT_EQ(ShownDecimalsMask(CString(value)).ToUtf8(), mask) << value;
}
