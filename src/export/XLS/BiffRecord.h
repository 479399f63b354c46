#pragma once
// The layer every BIFF8 record shares: record types, the record bases that
// frame a body into a record (and CONTINUE records when it is too long), and
// the little-endian helpers that put values into record bytes.

#include "platform/CString.h"

#include <cstdint>
#include <vector>

// One BIFF8 record type code. The static instances are the only ones; records
// compare types by identity or by code.
class Type {
public:
    explicit Type(int code);
    int GetValue() const { return m_code; }
    bool Equals(const Type& other) const { return this == &other || m_code == other.m_code; }
    // The registered type of the code, or UNKNOWN.
    static const Type& GetType(int code);

    static const Type ARRAY, BACKUP, BLANK, BOOKBOOL, BOOLERR, BOTTOMMARGIN, BOUNDSHEET, CALCCOUNT, CALCMODE,
        CODEPAGE, COLINFO, CONTINUE, COUNTRY, CRN, DBCELL, DEFAULTROWHEIGHT, DEFCOLWIDTH, DELTA, DIMENSION,
        DSF, EXTERNNAME, EXTERNSHEET, EXTSST, FBI, FILEPASS, FNGROUPCOUNT, FONT, FONTX, FOOTER, FORMAT,
        FORMULA, FORMULA2, GRIDSET, GUTS, HCENTER, HEADER, HIDEOBJ, HLINK, HORIZONTALPAGEBREAKS, IFMT, INDEX,
        INTERFACEEND, INTERFACEHDR, ITERATION, LABEL, LABELSST, LEFTMARGIN, MERGEDCELLS, MMS, MSODRAWING,
        MSODRAWINGGROUP, MULBLANK, MULRK, NAME, NINETEENFOUR, NOTE, NUMBER, OBJ, OBJPROJ, OBJPROTECT, PALETTE,
        PANE, PASSWORD, PLS, PRECISION, PRINTGRIDLINES, PRINTHEADERS, PROT4REV, PROT4REVPASS, PROTECT,
        REFMODE, REFRESHALL, RIGHTMARGIN, RK, RK2, ROW, RSTRING, SAVERECALC, SCENPROTECT, SCL, SELECTION,
        SETUP, SHAREDFORMULA, SST, STRING, STYLE, SUPBOOK, TABID, BOF, TEMPLATE, EOF_, TOPMARGIN, TXO,
        UNKNOWN, USESELFS, VCENTER, WEIRD1, WINDOW1, WINDOW2, WINDOWPROTECT, WRITEACCESS, WSBOOL, XCT, XF;

private:
    int m_code;
};

// The root of every record object.
class RecordData {
public:
    explicit RecordData(const Type& type) : m_code(type.GetValue()) {}
    RecordData() = default;
    virtual ~RecordData() = default;
    int GetCode() const { return m_code; }

protected:
    int m_code = 0;
};

// The complete bytes of one record, header included.
class ByteData {
public:
    virtual ~ByteData() = default;
    virtual std::vector<uint8_t> GetBytes() const = 0;
};

// The base of every record the writer writes: a subclass gives its body, this
// class adds the header and splits a long body into CONTINUE records.
class WritableRecordData : public RecordData, public ByteData {
public:
    using RecordData::RecordData;
    static constexpr int MAX_RECORD_LENGTH = 8228;
    static constexpr int MAX_BODY_LENGTH = MAX_RECORD_LENGTH - 4;

    virtual std::vector<uint8_t> GetData() const = 0;
    std::vector<uint8_t> GetBytes() const override;

    // The body cut into the first 8224 bytes followed by CONTINUE records.
    static std::vector<uint8_t> HandleContinueRecords(const std::vector<uint8_t>& body);
};

struct IntegerHelper {
    static void GetTwoBytes(int value, uint8_t* buffer, int pos);
    static void GetFourBytes(int value, uint8_t* buffer, int pos);
    static std::vector<uint8_t> MakeTwoBytes(int value);
    static std::vector<uint8_t> MakeFourBytes(int value);
    static int GetTwoByteInt(uint8_t low, uint8_t high) { return low | (high << 8); }
    static int GetFourByteInt(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return static_cast<int>(static_cast<uint32_t>(GetTwoByteInt(b0, b1)) |
                                (static_cast<uint32_t>(GetTwoByteInt(b2, b3)) << 16));
    }
    static int16_t GetShort(uint8_t low, uint8_t high) {
        return static_cast<int16_t>(GetTwoByteInt(low, high));
    }
};

struct StringHelper {
    static void GetUnicodeBytes(const CString& text, uint8_t* buffer, int pos);
    static std::vector<uint8_t> ToUnicodeBytes(const CString& text);
    // One byte per character; the callers write plain ASCII texts.
    static void GetBytes(const CString& text, uint8_t* buffer, int pos);
    static CString GetString(const uint8_t* bytes, int length, int pos);
    static CString GetUnicodeString(const uint8_t* bytes, int length, int pos);
};

struct DoubleHelper {
    static void GetIEEEBytes(double value, uint8_t* buffer, int pos);
    static double GetIEEEDouble(const uint8_t* bytes, int pos);
};
