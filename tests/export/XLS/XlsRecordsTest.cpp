// Record bodies and framing, checked against the byte layouts of the file
// format.

#include "XlsTestSupport.h"

#include "export/XLS/CellReference.h"
#include "export/XLS/MergedCells.h"
#include "export/XLS/RowRecords.h"
#include "export/XLS/SheetRecords.h"
#include "export/XLS/WCompoundFile.h"
#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableFormats.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using xlstest::Hex;

namespace {

// The factor 7 is odd, so the byte pattern repeats after 256 bytes and not sooner. A CONTINUE
// piece starts 8224 bytes after the previous one, which is 32 bytes further into the pattern, so a
// lost, repeated or swapped full piece changes the joined body and not just its length.
class BodyRecord : public WritableRecordData {
public:
    explicit BodyRecord(size_t n) : WritableRecordData(Type::SST), m_n(n) {}
    std::vector<uint8_t> GetData() const override {
        std::vector<uint8_t> d(m_n);
        for (size_t i = 0; i < m_n; ++i)
            d[i] = static_cast<uint8_t>(i * 7);
        return d;
    }

private:
    size_t m_n;
};

} // namespace

TEST(XlsHelpers, LittleEndianValuesDropHighBits) {
    uint8_t b[8] = {};
    IntegerHelper::GetTwoBytes(0x1234, b, 0);
    IntegerHelper::GetFourBytes(0x12345678, b, 2);
    // The braces hold two pointers, which cannot convert to bytes, so they build the vector as a
    // range: six bytes, the end excluded.
    EXPECT_EQ(Hex({b, b + 6}), "34 12 78 56 34 12");
    // 70000 is 0x11170. Two bytes keep only 0x1170, stored low byte first as 70 11.
    IntegerHelper::GetTwoBytes(70000, b, 0);
    EXPECT_EQ(Hex({b, b + 2}), "70 11");
    // The same two bytes read as 65535 unsigned and as -1 signed, so the choice of reader matters
    // for any value above 32767.
    EXPECT_EQ(IntegerHelper::GetTwoByteInt(0xFF, 0xFF), 65535);
    EXPECT_EQ(IntegerHelper::GetShort(0xFF, 0xFF), -1);
    DoubleHelper::GetIEEEBytes(1.0, b, 0);
    EXPECT_EQ(Hex({b, b + 8}), "00 00 00 00 00 00 F0 3F");
    DoubleHelper::GetIEEEBytes(-2.5, b, 0);
    EXPECT_EQ(DoubleHelper::GetIEEEDouble(b, 0), -2.5);
    EXPECT_EQ(Type::GetType(0x31).GetValue(), Type::FONT.GetValue());
    // Addresses are compared: an unlisted code must give the shared UNKNOWN object itself, not an
    // equal copy.
    EXPECT_EQ(&Type::GetType(0x1234), &Type::UNKNOWN);
}

// Every byte of a long body is carried, in CONTINUE records of at most 8224.
TEST(XlsFraming, LongBodiesContinueWithoutLosingBytes) {
    struct Case {
        size_t body;
        std::vector<size_t> pieces;
    };
    // The sizes sit on the edges of the 8224 limit. An empty body still writes one record, an
    // exact multiple such as 24672 = 3 * 8224 gets no empty trailing CONTINUE, and one byte more
    // (8225, or 16449 = 2 * 8224 + 1) opens a record for that single byte.
    const Case cases[] = {
        {0, {0}}, {8224, {8224}}, {8225, {8224, 1}}, {16449, {8224, 8224, 1}}, {24672, {8224, 8224, 8224}}};
    for (const Case& c : cases) {
        BodyRecord record(c.body);
        const std::vector<uint8_t> bytes = record.GetBytes();
        const auto records = xlstest::Records(bytes);
        // ASSERT is needed here because the loop below indexes c.pieces by record number and would
        // run past its end if there were more records.
        ASSERT_EQ(records.size(), c.pieces.size()) << c.body;
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < records.size(); ++i) {
            // Only the first record carries the type's own code, 0xFC for SST; all later ones are
            // CONTINUE, 0x3C.
            EXPECT_EQ(records[i].code, i == 0 ? 0xFC : 0x3C);
            EXPECT_EQ(records[i].body.size(), c.pieces[i]);
            joined.insert(joined.end(), records[i].body.begin(), records[i].body.end());
        }
        EXPECT_EQ(joined, record.GetData()) << c.body;
    }
}

TEST(XlsRecords, FixedBodies) {
    SheetSettings settings;
    // Multi-byte fields are low byte first. Some flags are stored inverted: PRECISION false writes
    // 1 and BOOKBOOL true writes 0. In the header, 06 00 counts characters, not bytes: "&La&Rb"
    // has six, and the empty centre part adds no "&C". Each page break is a row followed by
    // columns 0 to 255, so row 40 gives 28 00 00 00 FF 00. In STYLE, 10 80 is format 16 with the
    // built-in bit 0x8000 set.
    const struct {
        const char* name;
        std::vector<uint8_t> body;
        const char* expected;
    } cases[] = {
        {"worksheet BOF", WBOFRecord(SheetBOF::SHEET).GetData(),
         "00 06 10 00 F2 15 CC 07 00 00 00 00 06 00 00 00"},
        {"globals BOF", WBOFRecord(WorkbookGlobalsBOF::GLOBALS).GetData(),
         "00 06 05 00 F2 15 CC 07 00 00 00 00 06 00 00 00"},
        {"TABID", TabIdRecord(3).GetData(), "01 00 02 00 03 00"},
        {"BOUNDSHEET", WBoundsheetRecord(CString("Sheet1")).GetData(),
         "00 00 00 00 00 00 06 01 53 00 68 00 65 00 65 00 74 00 31 00"},
        {"SELECTION", SelectionRecord(PaneType::TOP_LEFT, 0, 0).GetData(),
         "03 00 00 00 00 00 00 01 00 00 00 00 00 00 00"},
        {"PRECISION", PrecisionRecord(false).GetData(), "01 00"},
        {"BOOKBOOL", BookboolRecord(true).GetData(), "00 00"},
        {"CODEPAGE", CodepageRecord().GetData(), "B0 04"},
        {"SUPBOOK", WSupbookRecord(3).GetData(), "03 00 01 04"},
        {"WSBOOL", WorkspaceInformationRecord().GetData(), "C1 04"},
        {"PANE one frozen row", WPaneRecord(0, 1).GetData(), "00 00 01 00 01 00 00 00 02 00"},
        {"SCL", WSCLRecord(75).GetData(), "4B 00 64 00"},
        {"margin", WLeftMarginRecord(0.75).GetData(), "00 00 00 00 00 00 E8 3F"},
        {"page breaks", WHorizontalPageBreaksRecord({40, 80}).GetData(),
         "02 00 28 00 00 00 FF 00 50 00 00 00 FF 00"},
        {"header", WHeaderRecord(CString("a"), CString(), CString("b")).GetData(),
         "06 00 01 26 00 4C 00 61 00 26 00 52 00 62 00"},
        {"empty header", WHeaderRecord(CString(), CString(), CString()).GetData(), ""},
        {"WINDOW2", WWindow2Record(settings).GetData(),
         "B6 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
        {"STRING", StringRecord(CString("abc")).GetData(), "03 00 01 61 00 62 00 63 00"},
        {"STYLE", BuiltInStyle(16, 3).GetData(), "10 80 03 FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.body), c.expected) << c.name;
    }
    const std::vector<uint8_t> wa = WriteAccessRecord().GetData();
    // The size is checked first so that the iterator ranges below stay inside the body: 21
    // characters of text plus 91 padding spaces make 112.
    ASSERT_EQ(wa.size(), 112u);
    EXPECT_EQ(std::string(wa.begin(), wa.begin() + 21), "Java Excel API v2.4.2");
    EXPECT_EQ(std::count(wa.begin() + 21, wa.end(), 0x20), 91);
}

TEST(XlsRecords, FontFormatAndXfBodies) {
    WritableFont arial(WFontName::ARIAL());
    // Height is in twentieths of a point: C8 00 is 200, thus 10 points. 90 01 is 400, the normal
    // weight.
    EXPECT_EQ(Hex(arial.GetData()),
              "C8 00 00 00 FF 7F 90 01 00 00 00 00 00 00 05 01 41 00 72 00 69 00 61 00 6C 00");
    FormatRecord f(CString("0.00"), 164);
    EXPECT_EQ(Hex(f.GetData()), "A4 00 04 00 01 30 00 2E 00 30 00 30 00");
    // Patterns are translated when the format is built: the exponent gains a plus sign, the "a"
    // marker becomes AM/PM, and "S" for fractions of a second becomes 0.
    EXPECT_EQ(WNumberFormat(CString("0.00E0")).GetFormatString(), CString("0.00E+0"));
    EXPECT_EQ(WDateFormat(CString("h:mm:ss a")).GetFormatString(), CString("h:mm:ss AM/PM"));
    EXPECT_EQ(WDateFormat(CString("mm:ss.S")).GetFormatString(), CString("mm:ss.0"));

    CellXFRecord xf(&arial, WBuiltInFormat::Get(0));
    EXPECT_EQ(Hex(xf.GetData()), "00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20");
    StyleXFRecord style(&arial, WBuiltInFormat::Get(0));
    const auto sb = style.GetData();
    // Bytes 4 and 5 tell the two kinds of XF apart: a style has F5 FF, where the cell format above
    // has 01 00.
    EXPECT_EQ(Hex({sb.begin() + 4, sb.begin() + 6}), "F5 FF");

    CellXFRecord left(&arial, WBuiltInFormat::Get(0));
    left.SetBorder(Border::LEFT, BorderLineStyle::THIN, Colour::RED);
    const auto lb = left.GetData();
    // Line styles take four bits each from byte 10, with left lowest. The left colour, 10 for red,
    // starts at byte 12.
    EXPECT_EQ(lb[10], 0x01);
    EXPECT_EQ(lb[12], 0x0A);
    CellXFRecord diag(&arial, WBuiltInFormat::Get(0));
    diag.SetBorder(Border::DIAGONAL_DOWN, BorderLineStyle::THIN, Colour::RED);
    const auto db = diag.GetData();
    // Bit 14 of the word at byte 12 marks the downward diagonal. Its colour crosses a byte
    // boundary in the value at byte 14: 10 << 14 is 0x28000, which puts 0x80 in byte 15 and a 2 in
    // the low half of byte 16.
    EXPECT_EQ(db[13], 0x40);
    EXPECT_EQ(db[15], 0x80);
    EXPECT_EQ(db[16] | (db[17] << 8), 0x0222);
    CellXFRecord yellow(&arial, WBuiltInFormat::Get(0));
    yellow.SetBackground(Colour::YELLOW, Pattern::SOLID);
    const auto yb = yellow.GetData();
    // The pattern number sits in the top six bits of the first word, so solid, 1, gives 0x0400.
    // The next word holds yellow, 13, in its low seven bits and colour 64 above it: 13 + (64 << 7)
    // = 0x200D.
    EXPECT_EQ(Hex({yb.begin() + 16, yb.end()}), "00 04 0D 20");
    EXPECT_EQ(yb[9] & 0x40, 0x40); // pattern attributes used
    // "all" sets four sides; "none" clears them whatever style is given.
    CellXFRecord all(&arial, WBuiltInFormat::Get(0));
    all.SetBorder(Border::ALL, BorderLineStyle::THIN, Colour::RED);
    EXPECT_EQ(all.GetData()[10], 0x11);
    EXPECT_EQ(all.GetData()[11], 0x11);
    all.SetBorder(Border::NONE, BorderLineStyle::THICK, Colour::RED);
    EXPECT_FALSE(all.HasBorders());
}

TEST(XlsRecords, CellBodies) {
    // Formats numbered by hand: cells write the index their format carries.
    WritableCellFormat f15(&WritableDefaults::DefaultFont());
    f15.SetXFIndex(15);
    // The constructor takes the column first, but the body stores the row first: column 3, row 2
    // becomes 02 00 03 00, followed by the format index 15.
    EXPECT_EQ(Hex(WBlank(3, 2, &f15).GetBytes()), "01 02 06 00 02 00 03 00 0F 00");
    EXPECT_EQ(Hex(WBoolean(0, 0, true, &f15).GetBytes()), "05 02 08 00 00 00 00 00 0F 00 01 00");
    EXPECT_EQ(Hex(WNumber(0, 0, 1.5, &f15).GetData()), "00 00 00 00 0F 00 00 00 00 00 00 00 F8 3F");
    // 1 January 1970 is day 25569; a time-only cell keeps the fraction.
    EXPECT_EQ(WDateTime(0, 0, 0, &f15).GetValue(), 25569.0);
    // The argument is 129600000 milliseconds, one and a half days after 1 January 1970; the whole
    // day is dropped and 0.5 remains.
    EXPECT_EQ(WDateTime(0, 0, 86400000LL * 3 / 2, &f15, true).GetValue(), 0.5);
    // The day count skips the 29 February 1900 the application counts.
    EXPECT_EQ(WDateTime(0, 0, -25509LL * 86400000, &f15).GetValue(), 59.0); // 28 February 1900
    EXPECT_EQ(WDateTime(0, 0, -25508LL * 86400000, &f15).GetValue(), 61.0); // 1 March 1900
    // The list is cut at 1026 breaks, 6 bytes each after the 2-byte count. The 2000 equal rows
    // also show that duplicates are not merged.
    EXPECT_EQ(WHorizontalPageBreaksRecord(std::vector<int>(2000, 1)).GetData().size(), 2u + 6 * 1026);
    // The tokens push integer 1 twice (1E 01 00) and add them (03), seven bytes in all, which is
    // the closing 07 00. The stored result is 4.0 whatever the formula gives; the flag 02 00 asks
    // the application to calculate it on loading.
    WFormula formula(0, 0, CString("1+1"), {0x1E, 0x01, 0x00, 0x1E, 0x01, 0x00, 0x03}, &f15);
    const auto fb = formula.GetData();
    EXPECT_EQ(Hex({fb.begin() + 6, fb.begin() + 22}), "00 00 00 00 00 00 10 40 02 00 00 00 E0 FC 07 00");
}

// Integer runs of three or more become one MULRK; anything else splits them.
TEST(XlsRows, IntegerRunsPackIntoMulrk) {
    WritableCellFormat f15(&WritableDefaults::DefaultFont());
    f15.SetXFIndex(15);
    WRowRecord row(4);
    for (int c = 0; c < 3; ++c)
        row.AddCell(std::make_unique<WNumber>(c, 4, c + 1, &f15));
    WFile out(CString("/nonexistent/x.xls"), WorkbookSettings());
    row.WriteCells(out);
    // The length 0x18 is 24: row, first column, three 6-byte entries and last column. An integer n
    // is stored as n * 4 + 2, so 1, 2 and 3 become 06, 0A and 0E.
    EXPECT_EQ(Hex(out.GetData()),
              "BD 00 18 00 04 00 00 00 0F 00 06 00 00 00 0F 00 0A 00 00 00 0F 00 0E 00 00 00 02 00");

    struct Case {
        std::vector<double> values; // NaN marks an empty column
        std::vector<int> codes;
    };
    const double gap = std::nan("");
    // A value outside -536870911 to 536870910 cannot join a run, so it leaves 1 and 2 as a pair
    // too short to pack. In the fifth case 2.5 ends the first pair, is written as a number itself,
    // and the three integers after it pack. An empty column also splits, leaving two pairs.
    const Case cases[] = {
        {{1, 2}, {0x203, 0x203}},
        {{536870911, 1, 2}, {0x203, 0x203, 0x203}},
        {{536870910, -536870911, 3}, {0xBD}},
        {{-536870912, 1, 2}, {0x203, 0x203, 0x203}},
        {{1, 2, 2.5, 3, 4, 5}, {0x203, 0x203, 0x203, 0xBD}},
        {{1, 2, gap, 3, 4}, {0x203, 0x203, 0x203, 0x203}},
    };
    for (const Case& c : cases) {
        WRowRecord r(0);
        for (size_t i = 0; i < c.values.size(); ++i)
            if (!std::isnan(c.values[i]))
                r.AddCell(std::make_unique<WNumber>(static_cast<int>(i), 0, c.values[i], &f15));
        WFile o(CString("/nonexistent/x.xls"), WorkbookSettings());
        r.WriteCells(o);
        std::vector<int> codes;
        for (const auto& rec : xlstest::Records(o.GetData()))
            codes.push_back(rec.code);
        EXPECT_EQ(codes, c.codes) << c.values.size();
    }
    // Negative integers use two's complement in the RK value.
    WRowRecord neg(0);
    for (int c = 0; c < 3; ++c)
        neg.AddCell(std::make_unique<WNumber>(c, 0, -1, &f15));
    WFile o(CString("/nonexistent/x.xls"), WorkbookSettings());
    neg.WriteCells(o);
    // Offset 10 skips the 4-byte record header, row, first column and the first format index. -1 *
    // 4 + 2 is -2, hence FE FF FF FF.
    EXPECT_EQ(Hex(std::vector<uint8_t>(o.GetData().begin() + 10, o.GetData().begin() + 14)), "FE FF FF FF");
}

TEST(XlsRows, HeightOptionsAndSlots) {
    WRowRecord row(0);
    EXPECT_EQ(Hex(row.GetData()), "00 00 00 00 00 00 FF 00 00 00 00 00 00 01 00 00");
    row.SetHeightInPoints(15);
    EXPECT_EQ(row.GetRowHeight(), 300);
    // 15 points are 300 twentieths. Setting a height adds flag 0x40 to the default 0x100; a height
    // of zero also adds the hidden flag 0x20 and keeps the earlier 300, so the row can be shown
    // again at its old size.
    EXPECT_EQ(row.GetData()[12] | (row.GetData()[13] << 8), 0x140);
    row.SetHeightInPoints(0);
    EXPECT_EQ(row.GetData()[12] | (row.GetData()[13] << 8), 0x160);
    EXPECT_EQ(row.GetRowHeight(), 300);
    // Absurd heights stay inside the record's range.
    row.SetHeightInPoints(100000);
    EXPECT_LT(row.GetRowHeight(), 8192);

    WRowRecord slots(0);
    slots.AddCell(std::make_unique<WBlank>(25, 0));
    // The slots grow to reach the highest column used, but never fewer than ten are made, so a
    // slot may exist without a cell and GetCell then returns null.
    EXPECT_EQ(slots.GetSlotCount(), 26);
    WRowRecord slots2(0);
    slots2.AddCell(std::make_unique<WBlank>(0, 0));
    EXPECT_EQ(slots2.GetSlotCount(), 10);
    EXPECT_EQ(slots2.GetCell(5), nullptr);
}

TEST(XlsRows, DbCellDistances) {
    DBCellRecord db(1000);
    db.SetCellBase(1020);
    db.AddCellRowPosition(1060);
    db.AddCellRowPosition(1100);
    db.AddCellRowPosition(1130);
    db.SetPosition(1150);
    // The first value is the distance back from the record to the first row: 1150 - 1000 = 150, or
    // 0x96. The first cell offset is counted from the cell base, 1060 - 1020 = 40; each later one
    // from the previous row's cells, 40 and then 30. SetPosition must therefore come before
    // GetData.
    EXPECT_EQ(Hex(db.GetData()), "96 00 00 00 28 00 28 00 1E 00");
}

TEST(XlsReferences, ColumnsAndRowsRoundTrip) {
    // Letters have no zero digit, so each length starts over with A: Z is 25 and AA is 26, ZZ is
    // 701 and AAA is 702.
    const std::pair<int, const char*> columns[] = {{0, "A"},   {25, "Z"},   {26, "AA"},  {51, "AZ"},
                                                   {52, "BA"}, {255, "IV"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [n, letters] : columns) {
        EXPECT_EQ(BCellReferenceHelper::GetColumnReference(n), CString(letters));
        EXPECT_EQ(BCellReferenceHelper::GetColumn(CString(letters) + CString("1")), n);
    }
    EXPECT_EQ(BCellReferenceHelper::GetCellReference(255, 65535), CString("IV65536"));
    // A negative column names none: no letters (this used to loop forever).
    EXPECT_EQ(BCellReferenceHelper::GetColumnReference(-1), CString());
    EXPECT_EQ(BCellReferenceHelper::GetColumn(CString("$B$3")), 1);
    EXPECT_FALSE(BCellReferenceHelper::IsColumnRelative(CString("$A1")));
    EXPECT_FALSE(BCellReferenceHelper::IsRowRelative(CString("A$1")));
    // A reference without a usable row number gives 65535, which is also the zero-based number of
    // row 65536; callers cannot tell the two apart by the result.
    EXPECT_EQ(BCellReferenceHelper::GetRow(CString("A")), 65535);
    EXPECT_EQ(BCellReferenceHelper::GetRow(CString("A0")), 65535);
    EXPECT_EQ(BCellReferenceHelper::GetRow(CString("B12x")), 11);
    EXPECT_THROW(BCellReferenceHelper::GetColumn(CString("12")), CException);
    EXPECT_THROW(BCellReferenceHelper::GetColumn(CString()), CException);

    SheetRangeImpl r(nullptr, 1, 1, 3, 3);
    // Edges belong to the range, so touching at one corner counts. The third range spans 0 to 8 in
    // one direction but starts at 4 in the other, past 3, so it does not meet this one.
    EXPECT_TRUE(r.Intersects(SheetRangeImpl(nullptr, 3, 3, 5, 5)));
    EXPECT_TRUE(r.Intersects(SheetRangeImpl(nullptr, 0, 0, 1, 1)));
    EXPECT_FALSE(r.Intersects(SheetRangeImpl(nullptr, 4, 0, 5, 8)));
    // Inserting at or above the first row moves the whole range down; inserting inside it, or at
    // its last row, stretches it by one; below it nothing changes.
    const std::tuple<int, int, int> inserts[] = {{0, 2, 4}, {1, 2, 4}, {2, 1, 4}, {3, 1, 4}, {4, 1, 3}};
    for (const auto& [row, first, last] : inserts) {
        // InsertRow changes the range in place, so each case starts from a fresh one.
        SheetRangeImpl x(nullptr, 1, 1, 3, 3);
        x.InsertRow(row);
        EXPECT_EQ(x.GetFirstRow(), first) << row;
        EXPECT_EQ(x.GetLastRow(), last) << row;
    }
    const std::tuple<int, int, int> removes[] = {{0, 0, 2}, {1, 1, 2}, {2, 1, 2}, {3, 1, 3}, {4, 1, 3}};
    for (const auto& [row, first, last] : removes) {
        SheetRangeImpl x(nullptr, 1, 1, 3, 3);
        x.RemoveRow(row);
        EXPECT_EQ(x.GetFirstRow(), first) << row;
        EXPECT_EQ(x.GetLastRow(), last) << row;
    }
}

TEST(XlsRecords, ExternSheetEntriesFollowSheets) {
    WExternalSheetRecord es;
    // A repeated pair returns its existing index instead of adding an entry.
    EXPECT_EQ(es.GetIndex(0, 2), 0);
    EXPECT_EQ(es.GetIndex(0, 2), 0);
    EXPECT_EQ(es.GetIndex(0, 3), 1);
    es.SheetRemoved(2);
    // The entry for the removed sheet is kept, reset to 0, so that index 1 still names the same
    // entry for whoever holds it. Its sheet, 3, moves down to 2.
    EXPECT_EQ(Hex(es.GetData()), "02 00 00 00 00 00 00 00 00 00 02 00 02 00");
    EXPECT_THROW(es.GetFirstTabIndex(5), CException);
}
