// Damaged and crafted workbooks: each either opens with the sound reading
// the case names or fails with a clear error, never reading outside the
// file (the tests run under AddressSanitizer).

#include "ReadTestSupport.h"

#include "export/XLS/read/WorkbookParser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace xlsreadtest;

namespace {

// The error OpenWorkbook gives, or "" when it opens.
std::string OpenError(const Bytes& file, std::unique_ptr<WorkbookParser>* kept = nullptr) {
    // Only XlsReadException becomes a result. Another exception type leaves the helper and fails
    // the test, so a case passes on the reader's own refusal and not on a stray throw.
    try {
        auto wb = OpenWorkbook(file);
        // The workbook is handed over only on success. After an error *kept is still null, which
        // is why callers assert on the result before they use it.
        if (kept)
            *kept = std::move(wb);
        return "";
    } catch (XlsReadException& e) {
        return e.Message();
    }
}

Bytes OneSheet(const Bytes& sheetBody, const Bytes& globals = {}) {
    return Compound(WorkbookStream(globals, {"S"}, {sheetBody}));
}

// The count fills both the total and the unique field. It is not derived from the string bytes, so
// a case can claim 1000000 strings and supply one.
Bytes Sst(uint32_t unique, const Bytes& strings) {
    Bytes b;
    Put32(b, unique);
    Put32(b, unique);
    b.insert(b.end(), strings.begin(), strings.end());
    return Record(0x00FC, b);
}

Bytes Labelsst(int row, int column, uint32_t index) {
    Bytes b = CellHead(row, column);
    Put32(b, index);
    return Record(0x00FD, b);
}

// The last column and the number of entries are independent, so a case can make them disagree. A
// sound record has entries == last - first + 1, with six bytes an entry: a format index and an RK
// number.
Bytes MulRk(int row, int first, int last, int entries) {
    Bytes b;
    Put16(b, static_cast<unsigned>(row));
    Put16(b, static_cast<unsigned>(first));
    for (int i = 0; i < entries; ++i) {
        Put16(b, 0);
        // Bit 1 marks an integer kept in the upper 30 bits: 6 >> 2 = 1.
        Put32(b, 0x00000006); // 1.0
    }
    Put16(b, static_cast<unsigned>(last));
    return Record(0x00BD, b);
}

// The file comes from a function, so it is built inside the loop, under the trace that names the
// case.
struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* error; // a part of the expected message; "" when it opens
};

TEST(XlsReadMalformed, EachDamageFailsWithItsOwnReason) {
    const Case cases[] = {
        {"not a compound document", [] { return Bytes(2048, 'x'); }, "wrong signature"},
        {"shorter than a header",
         [] {
             Bytes f = Compound(WorkbookStream({}, {}, {}));
             // 300 bytes end inside the 512-byte header. The reader reports this with the same
             // message as wrong signature bytes.
             f.resize(300);
             return f;
         },
         "wrong signature"},
        {"cut after the header",
         [] {
             Bytes f = Compound(WorkbookStream({}, {}, {}));
             // Keeps the whole header and nothing behind it, so the header can be read and the
             // missing blocks are what fails.
             f.resize(512);
             return f;
         },
         "no blocks"},
        {"cut inside the stream",
         [] {
             Bytes f = Compound(WorkbookStream({}, {"S"}, {Dimensions(1, 1)}));
             // Block n starts at 512 * (n + 1), so this keeps the header and blocks 0 to 2, while
             // the stream's chain goes on through block 3.
             f.resize(512 * 4);
             return f;
         },
         "outside"},
        {"stream chain in a loop",
         [] {
             // Receives the depot's byte offset in the file. The entry for block n is the four
             // little-endian bytes at depot + 4 * n and names the block that follows n.
             size_t depot = 0;
             Bytes f = Compound(WorkbookStream({}, {"S"}, {Dimensions(1, 1)}), u"Workbook", &depot);
             // block 3 points back to block 2
             f[depot + 4 * 3] = 2;
             f[depot + 4 * 3 + 1] = f[depot + 4 * 3 + 2] = f[depot + 4 * 3 + 3] = 0;
             return f;
         },
         "loop"},
        {"chain names a block past the depot",
         [] {
             size_t depot = 0;
             Bytes f = Compound(WorkbookStream({}, {"S"}, {Dimensions(1, 1)}), u"Workbook", &depot);
             // Setting the third byte of block 2's entry makes the next block number at least
             // 0x7F0000, or 8323072, far past the end of the depot.
             f[depot + 4 * 2 + 2] = 0x7F;
             return f;
         },
         "outside its table"},
        {"more depot blocks than the file",
         [] {
             Bytes f = Compound(WorkbookStream({}, {}, {}));
             f[0x2C] = 0xFF;
             f[0x2D] = 0xFF;
             return f;
         },
         "more depot blocks"},
        {"extension blocks in a loop",
         [] {
             Bytes stream = WorkbookStream({}, {}, {});
             // The file needs more than 300 blocks. Otherwise the depot count of 300 set below
             // would be refused as larger than the file, and the extension chain would not be
             // reached.
             stream.resize(512 * 300, 0);
             Bytes f = Compound(stream);
             // 300 depot blocks: 109 in the header, 127 in extension block 2,
             // whose last number names block 2 again
             f[0x2C] = 300 & 0xFF;
             f[0x2D] = 300 >> 8;
             f[0x44] = 2;
             f[0x45] = f[0x46] = f[0x47] = 0;
             // The header's 109 numbers and the 127 of one extension block make 236, so 64 of the
             // 300 are still wanted and the reader has to follow the link to the next extension
             // block.
             f[0x48] = 5;
             // Block 0 exists in the file, so these entries are in range and do not fail before
             // the loop does. The 109 numbers fill the header from 0x4C to its end at 512.
             for (int i = 0; i < 109 * 4; ++i)
                 f[0x4C + i] = 0;
             // Block 2 begins after the header and blocks 0 and 1.
             const size_t ext = 512 * 3;
             for (int i = 0; i < 127 * 4; ++i)
                 f[ext + i] = 0;
             f[ext + 508] = 2;
             f[ext + 509] = f[ext + 510] = f[ext + 511] = 0;
             return f;
         },
         "extension blocks run in a loop"},
        {"no workbook stream", [] { return Compound(WorkbookStream({}, {}, {}), u"Other"); },
         "no workbook stream"},
        {"record body past the stream end",
         [] {
             Bytes s = Cat({WorkbookStream({}, {"S"}, {}), Bof(0x0010)});
             // filler up to 6 bytes before the end of a 4096-byte stream, then a
             // NUMBER header that claims 14 bytes and has 2
             Bytes filler = Record(0x0099, Bytes(4096 - 6 - s.size() - 4, 0));
             Bytes cut = Record(0x0203, Bytes(14, 0));
             // Leaves the four header bytes and two body bytes. With the filler the stream is
             // exactly 4096 bytes long, so the body is cut by the stream's end.
             cut.resize(6);
             return Compound(Cat({s, filler, cut}));
         },
         "its body of 14 bytes runs past the end of the stream"},
        {"first record not a BOF",
         [] {
             return Compound(Cat({Eof(), Bof(0x0005)}));
         },
         "does not begin with a BOF"},
        {"BIFF5 globals",
         [] {
             return Compound(Cat({Bof(0x0005, 0x0400), Eof()}));
         },
         "not a BIFF8 or BIFF7"},
        {"globals without EOF", [] { return Compound(Bytes(Bof(0x0005))); }, "globals have no EOF"},
        {"encrypted workbook",
         [] { return Compound(WorkbookStream(Record(0x002F, Bytes(54, 0)), {"S"}, {Dimensions(1, 1)})); },
         "encrypted workbook"},
        {"SST count past the buffer",
         [] {
             // A string is a 16-bit character count, an option byte and the characters. The first
             // string is sound, and the data ends where the second should start.
             Bytes str = {3, 0, 0, 'a', 'b', 'c'};
             return Compound(WorkbookStream(Sst(1000000, str), {"S"}, {Dimensions(1, 1)}));
         },
         "runs past the end of the table"},
        {"SST string longer than its record",
         [] {
             Bytes str = {200, 0, 0, 'a', 'b', 'c'};
             return Compound(WorkbookStream(Sst(1, str), {"S"}, {Dimensions(1, 1)}));
         },
         "runs past the end of the table"},
        {"SST CONTINUE that stops short",
         [] {
             // 10 characters, 4 in the SST, 3 in the only CONTINUE
             Bytes str = {10, 0, 0, 'a', 'b', 'c', 'd'};
             // A CONTINUE that splits the characters begins with a new option byte, so these four
             // bytes hold three characters: 4 + 3 = 7 of the 10 claimed.
             Bytes cont = {0, 'e', 'f', 'g'};
             return Compound(
                 WorkbookStream(Cat({Sst(1, str), Record(0x003C, cont)}), {"S"}, {Dimensions(1, 1)}));
         },
         "runs past the end of the table"},
        {"SST runs past the buffer",
         [] {
             // Option bit 0x08 announces formatting runs and puts their count before the
             // characters. 50 runs of four bytes need 200 bytes, and the record ends after the one
             // character.
             Bytes str = {1, 0, 0x08, 50, 0, 'a'};
             return Compound(WorkbookStream(Sst(1, str), {"S"}, {Dimensions(1, 1)}));
         },
         "runs past the end of the table"},
        {"LABELSST index outside the table",
         [] {
             Bytes str = {1, 0, 0, 'a'};
             return Compound(
                 WorkbookStream(Sst(1, str), {"S"}, {Cat({Dimensions(2, 2), Labelsst(0, 0, 5)})}));
         },
         "string index 5 lies outside"},
        {"reversed MULRK",
         [] {
             // The range runs from column 5 to column 2, a negative width, so a column count
             // computed from it must not be used as a size.
             return OneSheet(Cat({Dimensions(10, 10), MulRk(0, 5, 2, 0)}));
         },
         "last column lies before the first"},
        {"MULRK longer than its record",
         [] {
             // Columns 0 to 200 need 201 entries, or 1206 bytes, and two entries give 12.
             return OneSheet(Cat({Dimensions(10, 10), MulRk(0, 0, 200, 2)}));
         },
         "does not match the record's length"},
        {"MULBLANK with no body",
         [] {
             return OneSheet(Cat({Dimensions(10, 10), Record(0x00BE, {})}));
         },
         "MULBLANK record"},
        {"MERGEDCELLS count past the end",
         [] {
             Bytes b;
             Put16(b, 5000);
             Put16(b, 0);
             return OneSheet(Cat({Dimensions(10, 10), Record(0x00E5, b)}));
         },
         "MERGEDCELLS record at stream offset"},
        {"page breaks past the end",
         [] {
             Bytes b;
             Put16(b, 100);
             return OneSheet(Cat({Dimensions(10, 10), Record(0x001B, b)}));
         },
         "HORIZONTALPAGEBREAKS record"},
        {"NUMBER cut short",
         [] {
             // The cell head is 6 of the record's 14 bytes, so the 8-byte value is missing.
             return OneSheet(Cat({Dimensions(10, 10), Record(0x0203, CellHead(0, 0))}));
         },
         "NUMBER record at stream offset"},
        {"FORMULA tokens past the end",
         [] {
             Bytes rec = Formula(0, 0, Bytes(8, 0), {0x1E, 1, 0});
             // Skips the 4-byte record header, then 20 bytes of body: cell head 6, cached result
             // 8, options 2 and a reserved field of 4. The count becomes 240 with three token
             // bytes present.
             rec[4 + 20] = 0xF0; // the token count
             return OneSheet(Cat({Dimensions(10, 10), rec}));
         },
         "the formula tokens"},
        {"HLINK text past the end",
         [] {
             Bytes b(32, 0);
             b[28] = 0x14; // a description follows
             // At two bytes a character this length comes to 4294967294 bytes, more than a signed
             // 32-bit integer holds, so the case also covers a bounds check that multiplies first.
             Put32(b, 0x7FFFFFFF);
             return OneSheet(Cat({Dimensions(10, 10), Record(0x01B8, b)}));
         },
         "HLINK record"},
        {"HEADER text past the end",
         [] {
             return OneSheet(Cat({Dimensions(10, 10), Record(0x0014, {50, 0, 0, 'x'})}));
         },
         "HEADER record"},
        {"NAME past the end",
         [] {
             Bytes b(14, 0);
             // The name length is 40, but the body ends with its 14 fixed bytes.
             b[3] = 40;
             return Compound(WorkbookStream(Record(0x0018, b), {"S"}, {Dimensions(1, 1)}));
         },
         "NAME record"},
        {"PALETTE count past the end",
         [] {
             Bytes b;
             Put16(b, 56);
             Put32(b, 0x00FF0000);
             return Compound(WorkbookStream(Record(0x0092, b), {"S"}, {Dimensions(1, 1)}));
         },
         "PALETTE record at stream offset"},
        {"XF shorter than its fields",
         [] { return Compound(WorkbookStream(Record(0x00E0, Bytes(12, 0)), {"S"}, {Dimensions(1, 1)})); },
         "XF record at stream offset"},
        {"FONT name past the end",
         [] {
             Bytes b(16, 0);
             b[14] = 30; // 30 characters, 16-bit, none present
             b[15] = 1;
             return Compound(WorkbookStream(Record(0x0031, b), {"S"}, {Dimensions(1, 1)}));
         },
         "FONT record at stream offset"},
        {"FORMAT pattern past the end",
         [] {
             Bytes b;
             Put16(b, 164);
             Put16(b, 50);
             b.push_back(0);
             b.push_back('0');
             return Compound(WorkbookStream(Record(0x041E, b), {"S"}, {Dimensions(1, 1)}));
         },
         "FORMAT record at stream offset"},
        {"OBJ of an embedded chart without its type and id",
         [] {
             // The object type is at offset 4 and the id at offset 6, so a usable OBJ has at least
             // 8 bytes.
             return Compound(WorkbookStream(
                 {}, {"S"}, {Cat({Dimensions(1, 1), Record(0x005D, Bytes(5, 0)), Bof(0x0020), Eof()})}));
         },
         "OBJ record at stream offset"},
        {"FBI of an embedded chart without its font index",
         [] {
             // The font index follows the first 8 bytes of an FBI, so this body stops just before
             // it.
             return Compound(WorkbookStream(
                 {}, {"S"}, {Cat({Dimensions(1, 1), Bof(0x0020), Record(0x1060, Bytes(8, 0)), Eof()})}));
         },
         "FBI record at stream offset"},
        {"empty FONTX of a chart sheet",
         [] {
             // A chart sheet's substream is the chart itself, so its BOF follows the globals
             // directly and no worksheet BOF surrounds it.
             Bytes s = WorkbookStream({}, {"Chart"}, {});
             return Compound(Cat({s, Bof(0x0020), Record(0x1026, {}), Eof()}));
         },
         "FONTX record at stream offset"},
        {"IFMT of an embedded chart one byte short",
         [] {
             return Compound(WorkbookStream(
                 {}, {"S"}, {Cat({Dimensions(1, 1), Bof(0x0020), Record(0x104E, Bytes(1, 0)), Eof()})}));
         },
         "IFMT record at stream offset"},
        {"embedded chart without its EOF",
         [] {
             // The FONTX here has its full two bytes, which leaves the missing EOF as the only
             // damage.
             return Compound(Cat({WorkbookStream({}, {"S"}, {}), Bof(0x0010), Dimensions(1, 1), Bof(0x0020),
                                  Record(0x1026, Bytes(2, 0))}));
         },
         "no EOF"},
        {"EXTERNSHEET count past the end",
         [] {
             Bytes b;
             Put16(b, 900);
             return Compound(WorkbookStream(Record(0x0017, b), {"S"}, {Dimensions(1, 1)}));
         },
         "EXTERNSHEET record"},
        {"drawing record longer than the sheet's drawing",
         [] {
             Bytes b = {0x0F, 0x00, 0x02, 0xF0}; // a drawing container that claims 4000 bytes
             Put32(b, 4000);
             return OneSheet(Cat({Dimensions(10, 10), Record(0x00EC, b)}));
         },
         "MSODRAWING: the drawing record at offset 0 runs past"},
        {"picture longer than its store entry",
         [] {
             Bytes bse = {0x02, 0x00, 0x07, 0xF0};
             // The entry's own length is right: 36 fixed bytes, the 8-byte picture header and the
             // 17 bytes that follow it. Only the picture's inner length is wrong, so the outer
             // checks pass and the inner one must catch it.
             Put32(bse, 36 + 8 + 17);
             Bytes body(36, 0);
             bse.insert(bse.end(), body.begin(), body.end());
             bse.insert(bse.end(), {0x00, 0x6E, 0x1E, 0xF0}); // a PNG that claims 9000 bytes
             Put32(bse, 9000);
             bse.resize(bse.size() + 17, 0);
             Bytes group = {0x0F, 0x00, 0x00, 0xF0};
             // The container's length matches its content too, 8 + 61 = 69 bytes.
             Put32(group, static_cast<uint32_t>(bse.size()));
             return Compound(WorkbookStream(Record(0x00EB, Cat({group, bse})), {"S"}, {Dimensions(1, 1)}));
         },
         "a picture runs past the end of its store entry"},
        {"sheet without EOF",
         [] {
             return Compound(Cat({WorkbookStream({}, {"S"}, {}), Bof(0x0010), Dimensions(1, 1)}));
         },
         "has no EOF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = OpenError(c.make());
        // An empty expectation needs its own branch: find("") succeeds in every string, so the
        // search below would accept an error where the file should open.
        if (*c.error == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A crafted DIMENSIONS cannot make the reader reserve space for it: the
// sheet is cut to the format's size and stays sparse.
TEST(XlsReadMalformed, HugeDimensionsAreCappedAndSparse) {
    std::unique_ptr<WorkbookParser> wb;
    // ASSERT stops the test on a refusal, when wb is still null and the lines below would
    // dereference it.
    ASSERT_EQ(
        OpenError(OneSheet(Cat({Dimensions(0xFFFFFFFF, 0xFFFF), Number(65535, 255, 2.5), Number(3, 300, 1)})),
                  &wb),
        "");
    SheetImpl* s = wb->GetSheet(0);
    EXPECT_EQ(s->GetRows(), 65536);
    EXPECT_EQ(s->GetColumns(), 256);
    ASSERT_EQ(s->GetCells().size(), 1u); // the cell in column 300 lies outside
    // GetCell takes the column first, while Number takes the row first. This is the last cell of
    // the capped sheet.
    EXPECT_EQ(s->GetCell(255, 65535)->GetValue(), 2.5);
}

// Number(0, 0) comes before DIMENSIONS, and row 2 lies outside a sheet of rows 0 and 1, so only
// the cell at (1, 1) is kept. Neither dropped cell makes the file fail to open.
TEST(XlsReadMalformed, CellsBeforeDimensionsOrOutsideThemAreDropped) {
    std::unique_ptr<WorkbookParser> wb;
    ASSERT_EQ(
        OpenError(OneSheet(Cat({Number(0, 0, 1), Dimensions(2, 2), Number(1, 1, 2), Number(2, 0, 3)})), &wb),
        "");
    const auto cells = wb->GetSheet(0)->GetCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->GetValue(), 2);
}

} // namespace
