/*
 * Builds workbook bytes from the bottom up: the Put functions append little-endian values to a
 * buffer, Record puts a code and a length in front of a body, and the typed builders return
 * complete records. WorkbookStream lines these up as globals followed by sheets, and Compound
 * wraps the result in a file. No state is shared; only the Put functions change their argument.
 * Values are not checked but cut to the width of their field, so a test can also describe contents
 * that do not fit together.
 */
#pragma once
// Builders for the workbook reader's tests: records, workbook streams and a
// minimal compound document around them, so that each test can make the one
// fault it is about.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace xlsreadtest {

using Bytes = std::vector<uint8_t>;

// Low byte first, and bits above the sixteenth are dropped: 0x0DBB is stored as BB 0D.
inline void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies the double as it lies in memory, so unlike Put16 it relies on a little-endian host.
inline void PutDouble(Bytes& b, double d) {
    uint8_t raw[8];
    std::memcpy(raw, &d, 8);
    b.insert(b.end(), raw, raw + 8);
}
// The length field has 16 bits and nothing is split into CONTINUE records, so a body must stay
// under 65536 bytes.
inline Bytes Record(int code, const Bytes& body) {
    Bytes r;
    Put16(r, static_cast<unsigned>(code));
    Put16(r, static_cast<unsigned>(body.size()));
    r.insert(r.end(), body.begin(), body.end());
    return r;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The type tells the substreams apart: WorkbookStream passes 0x0005 for the globals and 0x0010 for
// a worksheet.
inline Bytes Bof(int type, int version = 0x0600) {
    Bytes b;
    Put16(b, static_cast<unsigned>(version));
    Put16(b, static_cast<unsigned>(type));
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 0x06);
    return Record(0x0809, b);
}
inline Bytes Eof() {
    return Record(0x000A, {});
}
// A BIFF8 BOUNDSHEET with an 8-bit name.
inline Bytes BoundSheet(const std::string& name, int hidden = 0, int type = 0) {
    Bytes b;
    // The sheet's stream offset stays 0, so only the order of the substreams ties a sheet to its
    // name.
    Put32(b, 0);
    b.push_back(static_cast<uint8_t>(hidden));
    b.push_back(static_cast<uint8_t>(type));
    // The length has one byte, so a name can have at most 255 characters.
    b.push_back(static_cast<uint8_t>(name.size()));
    b.push_back(0);
    b.insert(b.end(), name.begin(), name.end());
    return Record(0x0085, b);
}
inline Bytes Xf(int format = 0) {
    Bytes b;
    Put16(b, 0);
    Put16(b, static_cast<unsigned>(format));
    // The fields after the font and format indexes are all zero, up to the 20 bytes of a BIFF8 XF.
    b.resize(20, 0);
    return Record(0x00E0, b);
}
// Both ranges start at 0, so rows and columns are one past the last index used.
inline Bytes Dimensions(uint32_t rows, unsigned columns) {
    Bytes b;
    Put32(b, 0);
    Put32(b, rows);
    Put16(b, 0);
    Put16(b, columns);
    Put16(b, 0);
    return Record(0x0200, b);
}
// Returns only the six bytes that begin a cell's body. The caller appends the rest and wraps it
// with Record.
inline Bytes CellHead(int row, int column, int xf = 0) {
    Bytes b;
    Put16(b, static_cast<unsigned>(row));
    Put16(b, static_cast<unsigned>(column));
    Put16(b, static_cast<unsigned>(xf));
    return b;
}
inline Bytes Number(int row, int column, double v, int xf = 0) {
    Bytes b = CellHead(row, column, xf);
    PutDouble(b, v);
    return Record(0x0203, b);
}
// A FORMULA record with a given 8-byte cached result and tokens.
inline Bytes Formula(int row, int column, const Bytes& result, const Bytes& tokens, int options = 0) {
    // The cell uses XF 0. The result is inserted without a length check; any size other than 8
    // shifts the fields after it.
    Bytes b = CellHead(row, column);
    b.insert(b.end(), result.begin(), result.end());
    Put16(b, static_cast<unsigned>(options));
    Put32(b, 0);
    Put16(b, static_cast<unsigned>(tokens.size()));
    b.insert(b.end(), tokens.begin(), tokens.end());
    return Record(0x0006, b);
}

// Globals with the given records before their EOF, one worksheet per name.
inline Bytes WorkbookStream(const Bytes& globals, const std::vector<std::string>& sheets,
                            const std::vector<Bytes>& sheetBodies) {
    Bytes s = Bof(0x0005);
    s.insert(s.end(), globals.begin(), globals.end());
    // These follow the caller's globals, so an XF passed there takes index 0 and the sixteen
    // default ones come after it.
    for (int i = 0; i < 16; ++i) {
        Bytes x = Xf();
        s.insert(s.end(), x.begin(), x.end());
    }
    for (const std::string& n : sheets) {
        Bytes bs = BoundSheet(n);
        s.insert(s.end(), bs.begin(), bs.end());
    }
    Bytes e = Eof();
    s.insert(s.end(), e.begin(), e.end());
    // The bodies are not matched against the names, so a test can pass more or fewer of them than
    // sheets.
    for (const Bytes& body : sheetBodies) {
        Bytes sheet = Cat({Bof(0x0010), body, Eof()});
        s.insert(s.end(), sheet.begin(), sheet.end());
    }
    return s;
}

constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;

// A compound document of one stream, "Workbook" unless named otherwise:
// header, one depot block (block 0), the directory (block 1) and the stream
// from block 2, padded to big blocks. Returns the file; depotAt gives the
// offset of the depot so that tests can damage its chains.
inline Bytes Compound(Bytes stream, const std::u16string& name = u"Workbook", size_t* depotAt = nullptr) {
    // The header sets 4096 as the limit below which a stream belongs in small blocks. This
    // document has none, so a shorter stream is padded, and the directory records the padded size.
    if (stream.size() < 4096)
        stream.resize(4096, 0);
    // Rounds up to whole blocks: 4096 bytes take 8, 4097 take 9.
    const size_t blocks = (stream.size() + 511) / 512;
    Bytes f(512, 0);
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(f.data(), sig, 8);
    auto set16 = [&f](size_t at, unsigned v) {
        f[at] = static_cast<uint8_t>(v);
        f[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto set32 = [&](size_t at, uint32_t v) {
        set16(at, v & 0xFFFF);
        set16(at + 2, v >> 16);
    };
    set16(0x18, 0x3E);
    set16(0x1A, 3);
    set16(0x1C, 0xFFFE);
    set16(0x1E, 9);
    set16(0x20, 6);
    set32(0x2C, 1);
    set32(0x30, 1);
    set32(0x38, 4096);
    set32(0x3C, kEnd);
    set32(0x44, kEnd);
    // The header has 109 slots for depot blocks; only the first is used and names block 0.
    for (size_t i = 0; i < 109; ++i)
        set32(0x4C + 4 * i, i == 0 ? 0 : kFree);
    Bytes depot;
    Put32(depot, 0xFFFFFFFD);
    Put32(depot, kEnd);
    // Stream block i has depot entry i + 2, which names the next block, i + 3. With 8 blocks,
    // entries 2 to 8 hold 3 to 9 and entry 9 ends the chain. The depot block has 128 entries, two
    // of them taken, so a stream may fill at most 126 blocks.
    for (size_t i = 0; i < blocks; ++i)
        Put32(depot, i + 1 == blocks ? kEnd : static_cast<uint32_t>(i + 3));
    while (depot.size() < 512)
        Put32(depot, kFree);
    Bytes dir(512, 0);
    auto entry = [&dir](size_t at, const std::u16string& n, int type, uint32_t start, uint32_t size) {
        for (size_t i = 0; i < n.size(); ++i) {
            dir[at + 2 * i] = static_cast<uint8_t>(n[i]);
            dir[at + 2 * i + 1] = static_cast<uint8_t>(n[i] >> 8);
        }
        // The name length is in bytes and counts the terminator: "Workbook" gives 2 * 9 = 18.
        dir[at + 0x40] = static_cast<uint8_t>(2 * (n.size() + 1));
        dir[at + 0x42] = static_cast<uint8_t>(type);
        for (int i = 0; i < 4; ++i) {
            dir[at + 0x74 + i] = static_cast<uint8_t>(start >> (8 * i));
            dir[at + 0x78 + i] = static_cast<uint8_t>(size >> (8 * i));
        }
    };
    entry(0, u"Root Entry", 5, kEnd, 0);
    entry(128, name, 2, 2, static_cast<uint32_t>(stream.size()));
    // Only the header has been written by now, so this is 512; the entry of block n is at depotAt
    // + 4 * n.
    if (depotAt)
        *depotAt = f.size();
    f.insert(f.end(), depot.begin(), depot.end());
    f.insert(f.end(), dir.begin(), dir.end());
    stream.resize(blocks * 512, 0);
    f.insert(f.end(), stream.begin(), stream.end());
    return f;
}

} // namespace xlsreadtest
