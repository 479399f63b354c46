// The worksheet model and its substream: limits, merged ranges and their
// borders, column and row views, protection and the row-block index.

#include "XlsTestSupport.h"

#include "export/XLS/FormulaParser.h"
#include "export/XLS/MergedCells.h"
#include "export/XLS/WritableWorkbookImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace {

struct Book {
    std::unique_ptr<WritableWorkbookImpl> wb = CreateWorkbook(CString("/nonexistent/never.xls"));
    WritableSheetImpl* sheet = static_cast<WritableSheetImpl*>(wb->CreateSheet(CString("S"), 0));
};

std::vector<xlstest::Record> SheetRecords(WritableWorkbookImpl& wb, int sheet = 0) {
    wb.Write();
    const auto all = xlstest::Records(wb.GetOutput().GetData());
    std::vector<xlstest::Record> out;
    int bofs = -1;
    for (const auto& r : all) {
        if (r.code == 0x809)
            ++bofs;
        if (bofs == sheet + 1)
            out.push_back(r);
    }
    return out;
}

std::vector<int> Codes(const std::vector<xlstest::Record>& records) {
    std::vector<int> c;
    for (const auto& r : records)
        c.push_back(r.code);
    return c;
}

int Count(const std::vector<int>& codes, int code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

std::string Sides(WritableSheetImpl* sheet, int c, int r) {
    const WCellValue* cell = sheet->FindCell(c, r);
    if (cell == nullptr)
        return "-";
    const CellFormat* f = cell->GetCellFormat();
    std::string s;
    if (f->GetBorderLine(Border::LEFT)->GetValue())
        s += 'L';
    if (f->GetBorderLine(Border::RIGHT)->GetValue())
        s += 'R';
    if (f->GetBorderLine(Border::TOP)->GetValue())
        s += 'T';
    if (f->GetBorderLine(Border::BOTTOM)->GetValue())
        s += 'B';
    return s;
}

} // namespace

// Cells outside a BIFF8 sheet are refused (and freed), not written as
// corrupt records; the sheet's size is unchanged.
TEST(XlsSheet, OutOfRangeCellsAreRefused) {
    Book b;
    EXPECT_FALSE(b.sheet->AddCell(std::make_unique<WLabel>(0, 65536, CString("x"))));
    EXPECT_FALSE(b.sheet->AddCell(std::make_unique<WLabel>(256, 0, CString("x"))));
    EXPECT_FALSE(b.sheet->AddCell(std::make_unique<WNumber>(-1, 0, 1)));
    EXPECT_TRUE(b.sheet->AddCell(std::make_unique<WNumber>(255, 65535, 1)));
    EXPECT_EQ(b.sheet->GetRows(), 65536);
    EXPECT_EQ(b.sheet->GetColumns(), 256);
    EXPECT_EQ(b.sheet->MergeCells(2, 5, 1, 7), nullptr);
    EXPECT_EQ(b.sheet->MergeCells(0, 0, 0, 70000), nullptr);
    // A second cell at a place replaces the first.
    EXPECT_TRUE(b.sheet->AddCell(std::make_unique<WLabel>(1, 1, CString("a"))));
    EXPECT_TRUE(b.sheet->AddCell(std::make_unique<WLabel>(1, 1, CString("b"))));
    EXPECT_EQ(b.sheet->FindCell(1, 1)->GetContents(), CString("b"));
    // A label longer than a cell holds is cut, not written with a wrong count.
    auto owned = std::make_unique<WLabel>(2, 2, CString(u'\uac00', 40000));
    const WLabel* longLabel = owned.get();
    EXPECT_TRUE(b.sheet->AddCell(std::move(owned)));
    EXPECT_EQ(longLabel->GetContents().GetLength(), 32767);
}

// Without a formula compiler a formula given as text is refused whole; one
// given with its tokens is written.
TEST(XlsSheet, FormulaCellsNeedTokens) {
    const FormulaParserFactory compiler = GetFormulaParserFactory();
    SetFormulaParserFactory({});
    struct Restore {
        const FormulaParserFactory& f;
        ~Restore() { SetFormulaParserFactory(f); }
    } restore{compiler};
    Book b;
    b.sheet->AddCell(std::make_unique<WNumber>(0, 0, 5));
    EXPECT_FALSE(b.sheet->AddCell(std::make_unique<WFormula>(0, 0, CString("A2*2"))));
    EXPECT_EQ(b.sheet->FindCell(0, 0)->GetValue(), 5.0); // the old cell stays
    EXPECT_FALSE(
        b.sheet->AddCell(std::make_unique<WFormula>(1, 0, CString("x"), std::vector<uint8_t>{}, nullptr)));
    EXPECT_TRUE(b.sheet->AddCell(std::make_unique<WFormula>(
        1, 0, CString("1+1"), std::vector<uint8_t>{0x1E, 1, 0, 0x1E, 1, 0, 0x03}, nullptr)));
    const auto codes = Codes(SheetRecords(*b.wb));
    EXPECT_EQ(Count(codes, 0x06), 1);
}

TEST(XlsSheet, MergedBordersOutlineTheRange) {
    struct Case {
        int c2, r2;
        std::vector<std::string> expected; // row by row, columns 0..c2
    };
    const Case cases[] = {
        {2, 2, {"LT", "T", "RT", "L", "-", "R", "LB", "B", "RB"}},
        {2, 0, {"LTB", "TB", "RTB"}},
        {0, 0, {"LRTB"}},
    };
    for (const Case& c : cases) {
        Book b;
        WritableCellFormat* f =
            b.wb->AddCellFormat(std::make_unique<WritableCellFormat>(&WritableDefaults::DefaultFont()));
        f->SetBorder(Border::ALL, BorderLineStyle::THIN);
        b.sheet->AddCell(std::make_unique<WLabel>(0, 0, CString("top"), f));
        b.sheet->MergeCells(0, 0, c.c2, c.r2);
        b.sheet->Prepare();
        std::vector<std::string> got;
        for (int r = 0; r <= c.r2; ++r)
            for (int col = 0; col <= c.c2; ++col)
                got.push_back(Sides(b.sheet, col, r));
        // The inner cell of the 3x3 range is untouched; MergeCells put a
        // blank at the far corner, which the pass replaced.
        EXPECT_EQ(got, c.expected) << c.c2 << "," << c.r2;
    }
    Book plain;
    plain.sheet->AddCell(std::make_unique<WLabel>(0, 0, CString("top")));
    plain.sheet->MergeCells(0, 0, 2, 2);
    plain.sheet->Prepare();
    EXPECT_EQ(plain.sheet->FindCell(1, 0), nullptr);
}

TEST(XlsSheet, MergedRangesAreCleanedWhenWritten) {
    Book b;
    b.sheet->AddCell(std::make_unique<WLabel>(0, 0, CString("keep")));
    b.sheet->AddCell(std::make_unique<WLabel>(2, 0, CString("drop")));
    b.sheet->MergeCells(0, 0, 2, 0);
    b.sheet->MergeCells(0, 0, 1, 1); // overlaps the first: dropped
    b.sheet->AddCell(std::make_unique<WLabel>(5, 5, CString("corner")));
    b.sheet->MergeCells(4, 4, 5, 5);
    const auto records = SheetRecords(*b.wb);
    EXPECT_EQ(b.sheet->FindCell(2, 0)->GetType(), &CellType::EMPTY);
    EXPECT_EQ(b.sheet->FindCell(0, 0)->GetContents(), CString("keep"));
    EXPECT_EQ(b.sheet->FindCell(5, 5)->GetContents(), CString("corner"));
    for (const auto& r : records) {
        if (r.code == 0xE5) {
            EXPECT_EQ(xlstest::Hex(r.body), "02 00 00 00 00 00 00 00 02 00 04 00 05 00 04 00 05 00");
        }
    }
}

// The ranges kept are those no earlier kept range overlaps, as comparing
// every pair gives: ranges that touch, lie inside another, span several rows
// or have their corners swapped.
TEST(XlsSheet, OverlappingMergedRangesKeepTheFirst) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> at(0, 12);
    std::uniform_int_distribution<int> span(0, 3);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::unique_ptr<SheetRangeImpl>> ranges;
        for (int i = 0; i < 40; ++i) {
            const int c1 = at(random), r1 = at(random);
            const int c2 = i % 19 == 18 ? c1 - 1 : c1 + span(random); // some swapped corners
            const int r2 = i % 13 == 12 ? r1 - 1 : r1 + span(random);
            ranges.push_back(std::make_unique<SheetRangeImpl>(nullptr, c1, r1, c2, r2));
        }
        std::vector<const SheetRangeImpl*> expected;
        for (const auto& r : ranges)
            if (std::none_of(expected.begin(), expected.end(),
                             [&](const auto* k) { return k->Intersects(*r); }))
                expected.push_back(r.get());
        std::vector<const SheetRangeImpl*> got;
        for (const auto& r : MergedCells::FirstOfOverlapping(std::move(ranges)))
            got.push_back(r.get());
        EXPECT_EQ(got, expected) << "round " << round;
    }
}

// At most 1020 ranges per MERGEDCELLS record, and no empty record after an
// exact multiple.
TEST(XlsSheet, MergedRecordsSplitAt1020) {
    for (const auto& [ranges, expected] : std::vector<std::pair<int, std::vector<int>>>{
             {1019, {1019}}, {1020, {1020}}, {1021, {1020, 1}}, {2040, {1020, 1020}}}) {
        Book b;
        for (int i = 0; i < ranges; ++i)
            b.sheet->MergeCells(0, i * 2, 1, i * 2);
        std::vector<int> counts;
        for (const auto& r : SheetRecords(*b.wb))
            if (r.code == 0xE5)
                counts.push_back(r.body[0] | (r.body[1] << 8));
        EXPECT_EQ(counts, expected) << ranges;
    }
}

TEST(XlsSheet, ViewsBreaksAndPictures) {
    Book b;
    b.sheet->SetColumnView(3, 12.5);
    b.sheet->SetColumnView(3, 12.5);
    EXPECT_EQ(b.sheet->GetColumnInfo(3)->GetWidth(), 3200);
    b.sheet->SetColumnView(4, 1e12); // clamped to what the record holds
    EXPECT_EQ(b.sheet->GetColumnInfo(4)->GetWidth(), 255 * 256);
    EXPECT_EQ(b.sheet->GetColumnView(7).GetSize(), 8);
    b.sheet->AddRowPageBreak(30);
    b.sheet->AddRowPageBreak(30);
    // A zero height hides the row only when the caller says so: the
    // collapsed argument has the last word.
    b.sheet->SetRowView(2, 0);
    EXPECT_FALSE(b.sheet->GetRow(2)->IsCollapsed());
    b.sheet->SetRowView(2, 0, true);
    EXPECT_TRUE(b.sheet->GetRow(2)->IsCollapsed());
    EXPECT_EQ(b.sheet->GetRow(2)->GetRowHeight(), 255);
    b.sheet->AddCell(std::make_unique<WLabel>(3, 0, CString("x")));
    EXPECT_TRUE(b.sheet->FindCell(3, 0) != nullptr);

    // A picture file must be named .png and hold a picture; bytes must be a
    // PNG or JPEG picture.
    xlstest::ScratchFolder folder;
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    for (const char* name : {"a.PNG", "a.png", "a.jpg", "noext", "dot.", "junk.png"}) {
        std::ofstream(folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::string(name) == "junk.png" ? 4 : 12);
    }
    const std::pair<const char*, bool> files[] = {{"a.PNG", true},       {"a.png", true}, {"a.jpg", false},
                                                  {"noext", false},      {"dot.", false}, {"junk.png", false},
                                                  {"missing.png", false}};
    for (const auto& [name, accepted] : files)
        EXPECT_EQ(b.sheet->AddImage(
                      std::make_unique<WritableImage>(0, 0, 1, 1, CString::FromUtf8(folder.File(name)))),
                  accepted)
            << name;
    EXPECT_FALSE(
        b.sheet->AddImage(std::make_unique<WritableImage>(0, 0, 1, 1, std::vector<uint8_t>{1, 2, 3})));
    EXPECT_TRUE(b.sheet->AddImage(std::make_unique<WritableImage>(0, 0, 1, 1, png)));
    EXPECT_EQ(b.sheet->GetNumberOfImages(), 3);

    const auto codes = Codes(SheetRecords(*b.wb));
    EXPECT_EQ(Count(codes, 0x7D), 2); // COLINFO, one per column
    EXPECT_EQ(Count(codes, 0x1B), 1); // HORIZONTALPAGEBREAKS
    for (const auto& r : SheetRecords(*b.wb)) {
        if (r.code == 0x1B) {
            EXPECT_EQ(r.body[0], 1);
        }
    }
}

TEST(XlsSheet, DefaultAndProtectedSheetRecords) {
    {
        Book b;
        const auto codes = Codes(SheetRecords(*b.wb));
        for (int absent : {0x26, 0x27, 0x28, 0x29, 0x4D, 0x12, 0x13, 0xA0, 0x41, 0x1B, 0xD7})
            EXPECT_EQ(Count(codes, absent), 0) << absent;
        EXPECT_EQ(Count(codes, 0x14), 1);
        EXPECT_EQ(Count(codes, 0x15), 1);
        EXPECT_EQ(Count(codes, 0x1D), 1);
        for (const auto& r : SheetRecords(*b.wb)) {
            if (r.code == 0x20B) {
                EXPECT_EQ(r.body.size(), 16u);
            }
            if (r.code == 0x55) {
                EXPECT_EQ(xlstest::Hex(r.body), "08 00");
            }
            if (r.code == 0x225) {
                EXPECT_EQ(xlstest::Hex(r.body), "00 00 FF 00");
            }
        }
    }
    {
        Book b;
        b.sheet->SetProtected(true);
        b.sheet->GetSettings().SetLeftMargin(0.7500001);
        b.sheet->GetSettings().SetVerticalFreeze(1);
        b.sheet->GetSettings().SetHorizontalFreeze(-3);
        EXPECT_EQ(b.sheet->GetSettings().GetHorizontalFreeze(), 0);
        const auto codes = Codes(SheetRecords(*b.wb));
        EXPECT_EQ(Count(codes, 0x12), 1);
        EXPECT_EQ(Count(codes, 0xDD), 1);
        EXPECT_EQ(Count(codes, 0x63), 1);
        EXPECT_EQ(Count(codes, 0x13), 0);
        EXPECT_EQ(Count(codes, 0x26), 1);
        EXPECT_EQ(Count(codes, 0x41), 1);
        EXPECT_EQ(Count(codes, 0x1D), 2);
        EXPECT_EQ(Count(codes, 0xEF), 1);
    }
    SheetSettings s;
    s.SetFitWidth(1);
    s.SetScaleFactor(100);
    EXPECT_FALSE(s.GetFitToPages());
    s.SetFitHeight(1);
    EXPECT_TRUE(s.GetFitToPages());
}

// Rows in blocks of 32: INDEX lists every DBCELL, and each DBCELL points back
// to its block's first ROW record.
TEST(XlsSheet, RowBlocksAreIndexed) {
    Book b;
    for (int r = 0; r < 33; ++r)
        b.sheet->AddCell(std::make_unique<WNumber>(0, r, r + 0.5));
    const auto records = SheetRecords(*b.wb);
    const std::vector<uint8_t>& stream = b.wb->GetOutput().GetData();
    std::vector<size_t> dbcells;
    std::vector<uint8_t> index;
    for (const auto& r : records) {
        if (r.code == 0xD7) {
            dbcells.push_back(r.pos);
            const size_t back = r.body[0] | (r.body[1] << 8) | (r.body[2] << 16);
            EXPECT_EQ(stream[r.pos - back], 0x08); // a ROW record
            EXPECT_EQ(stream[r.pos - back + 1], 0x02);
        }
        if (r.code == 0x20B)
            index = r.body;
    }
    ASSERT_EQ(dbcells.size(), 2u);
    ASSERT_EQ(index.size(), 24u);
    EXPECT_EQ(index[8], 33);
    for (size_t i = 0; i < 2; ++i) {
        const size_t pos = index[16 + 4 * i] | (index[17 + 4 * i] << 8) | (index[18 + 4 * i] << 16);
        EXPECT_EQ(pos, dbcells[i]);
    }
    const size_t defcol = index[12] | (index[13] << 8) | (index[14] << 16);
    EXPECT_EQ(stream[defcol], 0x55);
}
