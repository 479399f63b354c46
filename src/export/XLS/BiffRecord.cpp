/*
 * Frames record bodies into BIFF8 bytes and converts numbers and texts to and from little-endian
 * form. GetBytes asks the subclass for its body, has one over 8224 bytes cut into CONTINUE
 * records, and puts the four-byte header in front. The Type constants register themselves in a
 * table as they are built, and GetType searches it. The helpers that take a buffer write at the
 * given position, so the caller must have made it large enough.
 */
#include "export/XLS/BiffRecord.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The local static is built on the first call, so the table exists before the first Type
// constructor adds to it.
std::vector<const Type*>& TypeTable() {
    static std::vector<const Type*> table;
    return table;
}

} // namespace

Type::Type(int code) : m_code(code) {
    // The table keeps the address, not a copy, so a Type must live as long as codes are looked up.
    TypeTable().push_back(this);
}

// All instances live in this file so that the table is filled in one known
// order before any record is made.
const Type Type::ARRAY(0x221), Type::BACKUP(0x40), Type::BLANK(0x201), Type::BOOKBOOL(0xDA),
    Type::BOOLERR(0x205), Type::BOTTOMMARGIN(0x29), Type::BOUNDSHEET(0x85), Type::CALCCOUNT(0x0C),
    Type::CALCMODE(0x0D), Type::CODEPAGE(0x42), Type::COLINFO(0x7D), Type::CONTINUE(0x3C),
    Type::COUNTRY(0x8C), Type::CRN(0x5A), Type::DBCELL(0xD7), Type::DEFAULTROWHEIGHT(0x225),
    Type::DEFCOLWIDTH(0x55), Type::DELTA(0x10), Type::DIMENSION(0x200), Type::DSF(0x161),
    Type::EXTERNNAME(0x23), Type::EXTERNSHEET(0x17), Type::EXTSST(0xFF), Type::FBI(0x1060),
    Type::FILEPASS(0x2F), Type::FNGROUPCOUNT(0x9C), Type::FONT(0x31), Type::FONTX(0x1026), Type::FOOTER(0x15),
    Type::FORMAT(0x41E), Type::FORMULA(0x06), Type::FORMULA2(0x406), Type::GRIDSET(0x82), Type::GUTS(0x80),
    Type::HCENTER(0x83), Type::HEADER(0x14), Type::HIDEOBJ(0x8D), Type::HLINK(0x1B8),
    Type::HORIZONTALPAGEBREAKS(0x1B), Type::IFMT(0x104E), Type::INDEX(0x20B), Type::INTERFACEEND(0xE2),
    Type::INTERFACEHDR(0xE1), Type::ITERATION(0x11), Type::LABEL(0x204), Type::LABELSST(0xFD),
    Type::LEFTMARGIN(0x26), Type::MERGEDCELLS(0xE5), Type::MMS(0xC1), Type::MSODRAWING(0xEC),
    Type::MSODRAWINGGROUP(0xEB), Type::MULBLANK(0xBE), Type::MULRK(0xBD), Type::NAME(0x18),
    Type::NINETEENFOUR(0x22), Type::NOTE(0x1C), Type::NUMBER(0x203), Type::OBJ(0x5D), Type::OBJPROJ(0xD3),
    Type::OBJPROTECT(0x63), Type::PALETTE(0x92), Type::PANE(0x41), Type::PASSWORD(0x13), Type::PLS(0x4D),
    Type::PRECISION(0x0E), Type::PRINTGRIDLINES(0x2B), Type::PRINTHEADERS(0x2A), Type::PROT4REV(0x1AF),
    Type::PROT4REVPASS(0x1BC), Type::PROTECT(0x12), Type::REFMODE(0x0F), Type::REFRESHALL(0x1B7),
    Type::RIGHTMARGIN(0x27), Type::RK(0x27E), Type::RK2(0x7E), Type::ROW(0x208), Type::RSTRING(0xD6),
    Type::SAVERECALC(0x5F), Type::SCENPROTECT(0xDD), Type::SCL(0xA0), Type::SELECTION(0x1D),
    Type::SETUP(0xA1), Type::SHAREDFORMULA(0x4BC), Type::SST(0xFC), Type::STRING(0x207), Type::STYLE(0x293),
    Type::SUPBOOK(0x1AE), Type::TABID(0x13D), Type::BOF(0x809), Type::TEMPLATE(0x60), Type::EOF_(0x0A),
    Type::TOPMARGIN(0x28), Type::TXO(0x1B6), Type::UNKNOWN(0xFFFF), Type::USESELFS(0x160),
    Type::VCENTER(0x84), Type::WEIRD1(0xEF), Type::WINDOW1(0x3D), Type::WINDOW2(0x23E),
    Type::WINDOWPROTECT(0x19), Type::WRITEACCESS(0x5C), Type::WSBOOL(0x81), Type::XCT(0x59), Type::XF(0xE0);

const Type& Type::GetType(int code) {
    // The search runs in order of construction, so the first entry wins if two share a code.
    for (const Type* t : TypeTable()) {
        if (t->m_code == code) {
            return *t;
        }
    }
    return UNKNOWN;
}

std::vector<uint8_t> WritableRecordData::GetBytes() const {
    std::vector<uint8_t> body = GetData();
    int headerLength = static_cast<int>(body.size());
    // A body of exactly 8224 bytes still fits in one record and is not split.
    if (body.size() > static_cast<size_t>(MAX_BODY_LENGTH)) {
        body = HandleContinueRecords(body);
        // The header gives the length of the first piece only; each CONTINUE record carries its
        // own length.
        headerLength = MAX_BODY_LENGTH;
    }
    std::vector<uint8_t> bytes(body.size() + 4, 0);
    std::copy(body.begin(), body.end(), bytes.begin() + 4);
    IntegerHelper::GetTwoBytes(GetCode(), bytes.data(), 0);
    IntegerHelper::GetTwoBytes(headerLength, bytes.data(), 2);
    return bytes;
}

std::vector<uint8_t> WritableRecordData::HandleContinueRecords(const std::vector<uint8_t>& body) {
    const size_t chunk = MAX_BODY_LENGTH;
    // The body must be longer than one chunk, or this unsigned subtraction wraps round to a huge
    // value.
    const size_t rest = body.size() - chunk;
    // Rounds up to the number of CONTINUE records. For a body of 20000 bytes, rest is 11776 and n
    // is 19999 / 8224 = 2, holding 8224 and 3552 bytes. It is used only to reserve the 4 header
    // bytes of each.
    const size_t n = (rest + chunk - 1) / chunk;
    std::vector<uint8_t> out;
    out.reserve(body.size() + 4 * n);
    // The first chunk goes in without a header, because GetBytes adds that one.
    out.insert(out.end(), body.begin(), body.begin() + chunk);
    size_t pos = chunk;
    while (pos < body.size()) {
        const size_t len = std::min(chunk, body.size() - pos);
        uint8_t header[4];
        IntegerHelper::GetTwoBytes(Type::CONTINUE.GetValue(), header, 0);
        IntegerHelper::GetTwoBytes(static_cast<int>(len), header, 2);
        out.insert(out.end(), header, header + 4);
        out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(pos),
                   body.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    }
    return out;
}

void IntegerHelper::GetTwoBytes(int value, uint8_t* buffer, int pos) {
    // Only the low 16 bits are kept, low byte first: 0x0809 becomes 09 08.
    buffer[pos] = static_cast<uint8_t>(value & 0xFF);
    buffer[pos + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void IntegerHelper::GetFourBytes(int value, uint8_t* buffer, int pos) {
    GetTwoBytes(value, buffer, pos);
    // The cast to unsigned makes the shift bring in zeros for negative values as well. 0x12345678
    // becomes 78 56 34 12, and -2 becomes FE FF FF FF.
    GetTwoBytes(static_cast<int>(static_cast<uint32_t>(value) >> 16), buffer, pos + 2);
}

std::vector<uint8_t> IntegerHelper::MakeTwoBytes(int value) {
    std::vector<uint8_t> b(2);
    GetTwoBytes(value, b.data(), 0);
    return b;
}

std::vector<uint8_t> IntegerHelper::MakeFourBytes(int value) {
    std::vector<uint8_t> b(4);
    GetFourBytes(value, b.data(), 0);
    return b;
}

void StringHelper::GetUnicodeBytes(const CString& text, uint8_t* buffer, int pos) {
    // Fills two bytes per character from pos, with no length in front and no terminator, so a
    // caller that needs either must write it.
    for (int i = 0; i < text.GetLength(); ++i) {
        IntegerHelper::GetTwoBytes(text[i], buffer, pos + 2 * i);
    }
}

std::vector<uint8_t> StringHelper::ToUnicodeBytes(const CString& text) {
    std::vector<uint8_t> b(static_cast<size_t>(text.GetLength()) * 2);
    GetUnicodeBytes(text, b.data(), 0);
    return b;
}

void StringHelper::GetBytes(const CString& text, uint8_t* buffer, int pos) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        // Characters below 0x100 keep their value as the byte, so 0xE9 stays E9; anything higher
        // becomes a question mark, which keeps the byte count equal to the text length.
        buffer[pos + i] = static_cast<uint8_t>(c < 0x100 ? c : '?');
    }
}

CString StringHelper::GetString(const uint8_t* bytes, int length, int pos) {
    // Here length counts bytes, whereas GetUnicodeString below counts two-byte characters and
    // reads twice as many bytes.
    return platform::AnsiBytesToWide(
        std::string(reinterpret_cast<const char*>(bytes + pos), static_cast<size_t>(length)));
}

CString StringHelper::GetUnicodeString(const uint8_t* bytes, int length, int pos) {
    std::u16string s;
    for (int i = 0; i < length; ++i) {
        s.push_back(
            static_cast<char16_t>(IntegerHelper::GetTwoByteInt(bytes[pos + 2 * i], bytes[pos + 2 * i + 1])));
    }
    return CString(s);
}

void DoubleHelper::GetIEEEBytes(double value, uint8_t* buffer, int pos) {
    // Working on the bits by shifts gives the same byte order on any host. 1.0 has the bits
    // 0x3FF0000000000000 and becomes six zero bytes, then F0 and 3F.
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        buffer[pos + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

double DoubleHelper::GetIEEEDouble(const uint8_t* bytes, int pos) {
    uint64_t bits = 0;
    // Starts at the last byte, the most significant, and shifts it up as the others follow, so the
    // byte at pos ends lowest; this reverses GetIEEEBytes exactly.
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | bytes[pos + i];
    }
    return std::bit_cast<double>(bits);
}
