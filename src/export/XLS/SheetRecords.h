/*
 * Declares record classes on two patterns. FixedRecord subclasses hand a finished body to their
 * base, which has no way to change it, so such a record is made only once its values are known.
 * The other classes derive from WritableRecordData directly, keep their values as members and
 * build the body in GetData, which lets them be adjusted between construction and writing. Small
 * tag and value classes choose the variant where a plain number would be easy to mix up.
 */
#pragma once
// The small setting records of the globals and sheet streams, the sheet view,
// page set-up and print records, and the workbook-level records (WRITEACCESS,
// WINDOW1, SUPBOOK, EXTERNSHEET ...). Each builds a fixed body from its
// constructor arguments.

#include "export/XLS/BiffRecord.h"
#include "export/XLS/WorkbookSettings.h"

#include <vector>

class IndexMapping;
class SheetRangeImpl;
class XFRecord;

// A record whose body is fixed when it is made.
class FixedRecord : public WritableRecordData {
public:
    // Returns a copy, so a caller can alter the bytes without touching the record.
    std::vector<uint8_t> GetData() const override { return m_data; }

protected:
    // Takes the body by value and moves it in, so a helper's temporary vector is not copied.
    FixedRecord(const Type& type, std::vector<uint8_t> data)
        : WritableRecordData(type), m_data(std::move(data)) {}
    // The body of a record that consists of one 16-bit value.
    static std::vector<uint8_t> Two(int value) { return IntegerHelper::MakeTwoBytes(value); }
    // The eight bytes of an IEEE double, used for the margins and the calculation delta.
    static std::vector<uint8_t> Double(double value);

private:
    std::vector<uint8_t> m_data;
};

// Value classes that pick record variants; compared by identity.
class PaneType {
public:
    // Explicit, so that a bare number is not accepted where a pane is asked for.
    explicit PaneType(int value) : m_value(value) {}
    int GetValue() const { return m_value; }
    // The values are the pane numbers of the file format, written as the first byte of a SELECTION
    // body.
    static const PaneType BOTTOM_RIGHT, TOP_RIGHT, BOTTOM_LEFT, TOP_LEFT;

private:
    int m_value;
};

// Carries the number that CalcModeRecord writes as its whole body.
class CalcMode {
public:
    explicit CalcMode(int value) : m_value(value) {}
    int GetValue() const { return m_value; }
    static const CalcMode MANUAL, AUTOMATIC, AUTOMATIC_EXCEPT_TABLES;

private:
    int m_value;
};

// An empty tag: passing SHEET instead of GLOBALS picks the other WBOFRecord constructor at compile
// time.
struct SheetBOF {
    static const SheetBOF SHEET;
};
struct WorkbookGlobalsBOF {
    static const WorkbookGlobalsBOF GLOBALS;
};
// These objects hold no value, so only their addresses tell them apart.
struct SupbookType {
    static const SupbookType INTERNAL, EXTERNAL, ADDIN, LINK, UNKNOWN;
};

// `expr` is pasted into the constructor and refers to its parameter by name, so the parameter has
// to stay called `flag` for the lines below to compile.
#define ZEL_XLS_FLAG_RECORD(Name, TypeName, expr)                                                            \
    class Name : public FixedRecord {                                                                        \
    public:                                                                                                  \
        explicit Name(bool flag) : FixedRecord(Type::TypeName, Two(expr)) {}                                 \
    };
// Mind the exceptions to 1 for true: BookboolRecord and PrecisionRecord are inverted and write 0
// for true, and HideobjRecord writes 2.
ZEL_XLS_FLAG_RECORD(BackupRecord, BACKUP, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(BookboolRecord, BOOKBOOL, flag ? 0 : 1)
ZEL_XLS_FLAG_RECORD(GridSetRecord, GRIDSET, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(HideobjRecord, HIDEOBJ, flag ? 2 : 0)
ZEL_XLS_FLAG_RECORD(HorizontalCentreRecord, HCENTER, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(IterationRecord, ITERATION, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(ObjectProtectRecord, OBJPROTECT, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(PrecisionRecord, PRECISION, flag ? 0 : 1)
ZEL_XLS_FLAG_RECORD(Prot4RevRecord, PROT4REV, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(ProtectRecord, PROTECT, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(RefreshAllRecord, REFRESHALL, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(SaveRecalcRecord, SAVERECALC, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(ScenarioProtectRecord, SCENPROTECT, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(VerticalCentreRecord, VCENTER, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(WPrintGridLinesRecord, PRINTGRIDLINES, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(WPrintHeadersRecord, PRINTHEADERS, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(WindowProtectRecord, WINDOWPROTECT, flag ? 1 : 0)
ZEL_XLS_FLAG_RECORD(WNineteenFourRecord, NINETEENFOUR, flag ? 1 : 0)
#undef ZEL_XLS_FLAG_RECORD

#define ZEL_XLS_CONST_RECORD(Name, TypeName, ...)                                                            \
    class Name : public FixedRecord {                                                                        \
    public:                                                                                                  \
        Name() : FixedRecord(Type::TypeName, std::vector<uint8_t>{__VA_ARGS__}) {}                           \
    };
// 1200: every text of a BIFF8 workbook is UTF-16. (The value 0x5212 names no code
// page, and readers refuse a workbook that carries it.)
ZEL_XLS_CONST_RECORD(CodepageRecord, CODEPAGE, 0xB0, 0x04)
ZEL_XLS_CONST_RECORD(CountryRecord, COUNTRY, 1, 0, 44, 0)
ZEL_XLS_CONST_RECORD(DSFRecord, DSF, 0, 0)
ZEL_XLS_CONST_RECORD(EOFRecord, EOF_)
ZEL_XLS_CONST_RECORD(FunctionGroupCountRecord, FNGROUPCOUNT, 14, 0)
ZEL_XLS_CONST_RECORD(GuttersRecord, GUTS, 0, 0, 0, 0, 0, 0, 0, 0)
ZEL_XLS_CONST_RECORD(InterfaceHeaderRecord, INTERFACEHDR, 0xB0, 0x04)
ZEL_XLS_CONST_RECORD(InterfaceEndRecord, INTERFACEEND)
ZEL_XLS_CONST_RECORD(Prot4RevPassRecord, PROT4REVPASS, 0, 0)
ZEL_XLS_CONST_RECORD(RefModeRecord, REFMODE, 1, 0)
ZEL_XLS_CONST_RECORD(UsesElfsRecord, USESELFS, 1, 0)
ZEL_XLS_CONST_RECORD(Weird1Record, WEIRD1, 0, 0, 0x37, 0, 0, 0)
ZEL_XLS_CONST_RECORD(Window1Record, WINDOW1, 0x68, 0x01, 0x0E, 0x01, 0x5C, 0x3A, 0xBE, 0x23, 0x38, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02)
#undef ZEL_XLS_CONST_RECORD

class CalcCountRecord : public FixedRecord {
public:
    explicit CalcCountRecord(int count) : FixedRecord(Type::CALCCOUNT, Two(count)) {}
};
class CalcModeRecord : public FixedRecord {
public:
    explicit CalcModeRecord(const CalcMode& mode) : FixedRecord(Type::CALCMODE, Two(mode.GetValue())) {}
};
class DefaultColumnWidth : public FixedRecord {
public:
    explicit DefaultColumnWidth(int width) : FixedRecord(Type::DEFCOLWIDTH, Two(width)) {}
};
class DeltaRecord : public FixedRecord {
public:
    explicit DeltaRecord(double delta) : FixedRecord(Type::DELTA, Double(delta)) {}
};
// Each count is stored in a single byte, so values up to 255 are kept whole.
class MMSRecord : public FixedRecord {
public:
    MMSRecord(int added, int deleted)
        : FixedRecord(Type::MMS, {static_cast<uint8_t>(added), static_cast<uint8_t>(deleted)}) {}
};
// Takes the number of sheets, not an id; the ids are generated from it.
class TabIdRecord : public FixedRecord {
public:
    explicit TabIdRecord(int sheets);
};
// The height is in twips, twentieths of a point: 255 stands for 12.75 points.
class WDefaultRowHeightRecord : public FixedRecord {
public:
    explicit WDefaultRowHeightRecord(int twips);
};
// The zoom is a percentage; the record stores it as a numerator over 100.
class WSCLRecord : public FixedRecord {
public:
    explicit WSCLRecord(int zoom);
};

// All four margins share one body, a double in inches, and differ only in the record type that the
// subclasses below pass in.
class WMarginRecord : public FixedRecord {
public:
    WMarginRecord(const Type& type, double inches) : FixedRecord(type, Double(inches)) {}
};
class WLeftMarginRecord : public WMarginRecord {
public:
    explicit WLeftMarginRecord(double m) : WMarginRecord(Type::LEFTMARGIN, m) {}
};
class WRightMarginRecord : public WMarginRecord {
public:
    explicit WRightMarginRecord(double m) : WMarginRecord(Type::RIGHTMARGIN, m) {}
};
class WTopMarginRecord : public WMarginRecord {
public:
    explicit WTopMarginRecord(double m) : WMarginRecord(Type::TOPMARGIN, m) {}
};
class WBottomMarginRecord : public WMarginRecord {
public:
    explicit WBottomMarginRecord(double m) : WMarginRecord(Type::BOTTOMMARGIN, m) {}
};

// The argument's value is not used, only its type.
class WBOFRecord : public FixedRecord {
public:
    explicit WBOFRecord(const SheetBOF&);
    explicit WBOFRecord(const WorkbookGlobalsBOF&);
};

// Describes one sheet in the globals stream. The body is built on demand, so the setters take
// effect as long as they are called before the record is written.
class WBoundsheetRecord : public WritableRecordData {
public:
    // Sheet names longer than this are cut: the application refuses them.
    static constexpr int MAX_NAME_LENGTH = 31;
    // Accepts a name of any length; the limit is applied when the body is built.
    explicit WBoundsheetRecord(const CString& name) : WritableRecordData(Type::BOUNDSHEET), m_name(name) {}
    void SetHidden() { m_hidden = true; }
    // Has no effect on the output once SetHidden has been called, whichever came first.
    void SetChartOnly() { m_chartOnly = true; }
    std::vector<uint8_t> GetData() const override;

private:
    CString m_name;
    bool m_hidden = false;
    bool m_chartOnly = false;
};

// One column's width and format. The record holds both the format object and its index, because
// the index can be renumbered after the record is made.
class WColumnInfoRecord : public WritableRecordData {
public:
    // A width is at most 255 characters of 1/256.
    static constexpr int MAX_WIDTH = 255 * 256;
    // `width` is in 1/256 of a character, so 10 characters are 2560. The format must be non-null
    // and already numbered.
    WColumnInfoRecord(int column, int width, XFRecord* format);
    std::vector<uint8_t> GetData() const override;
    int GetColumn() const { return m_column; }
    int GetWidth() const { return m_width; }
    XFRecord* GetCellFormat() const { return m_format; }
    bool GetHidden() const { return m_hidden; }
    void SetHidden(bool h) { m_hidden = h; }
    // Moves the record by one column, with no check against the sheet's bounds. Width and format
    // go along unchanged.
    void IncrementColumn() { ++m_column; }
    void DecrementColumn() { --m_column; }
    // Replaces the stored XF index by its new number and returns it. It has to run after the
    // formats are renumbered and before writing, or the column would point at an old index.
    int Renumber(const IndexMapping& xfMapping);

private:
    int m_column;
    int m_width;
    // The index that is written. It is a copy taken at construction and does not follow m_format
    // by itself.
    int m_xfIndex;
    XFRecord* m_format;
    bool m_hidden = false;
};

// Column comes before row here, while the body stores the row first.
class SelectionRecord : public FixedRecord {
public:
    SelectionRecord(const PaneType& pane, int column, int row);
};

// Only flags derived from the settings go into this record; the position of a freeze is carried by
// WPaneRecord.
class WWindow2Record : public FixedRecord {
public:
    explicit WWindow2Record(const SheetSettings& settings);
};

// Takes the number of columns left of the split and of rows above it, 0 for no split in that
// direction.
class WPaneRecord : public FixedRecord {
public:
    WPaneRecord(int columns, int rows);
};

class WSetupRecord : public FixedRecord {
public:
    explicit WSetupRecord(const SheetSettings& settings);
};

// Joins up to three sections into one string, each led by its marker: &L, &C or &R. Left "a" and
// right "b" give "&La&Rb".
class WHeaderFooterRecord : public WritableRecordData {
public:
    // The record's text is limited to 255 characters.
    static constexpr int MAX_LENGTH = 255;
    WHeaderFooterRecord(const Type& type, const CString& left, const CString& centre, const CString& right);
    std::vector<uint8_t> GetData() const override;
    // The joined text as it will be written, markers included and already cut to the limit.
    CString GetText() const { return m_text; }

private:
    CString m_text;
};
class WHeaderRecord : public WHeaderFooterRecord {
public:
    WHeaderRecord(const CString& l, const CString& c, const CString& r)
        : WHeaderFooterRecord(Type::HEADER, l, c, r) {}
};
class WFooterRecord : public WHeaderFooterRecord {
public:
    WFooterRecord(const CString& l, const CString& c, const CString& r)
        : WHeaderFooterRecord(Type::FOOTER, l, c, r) {}
};

// The rows are written in the order given; nothing here sorts them or drops duplicates.
class WHorizontalPageBreaksRecord : public WritableRecordData {
public:
    // The application keeps at most 1026 manual breaks; more would also
    // need a CONTINUE that cuts through an entry.
    static constexpr size_t MAX_BREAKS = 1026;
    explicit WHorizontalPageBreaksRecord(std::vector<int> rows)
        : WritableRecordData(Type::HORIZONTALPAGEBREAKS), m_rows(std::move(rows)) {
        // The breaks beyond the limit are dropped from the end, so with rows in ascending order
        // the last pages lose theirs. The full list then takes 2 + 6 * 1026 = 6158 bytes.
        if (m_rows.size() > MAX_BREAKS) {
            m_rows.resize(MAX_BREAKS);
        }
    }
    std::vector<uint8_t> GetData() const override;

private:
    std::vector<int> m_rows;
};

// Eight bytes per merged range after a two-byte count, so two ranges take 18 bytes.
class WMergedCellsRecord : public WritableRecordData {
public:
    explicit WMergedCellsRecord(std::vector<const SheetRangeImpl*> ranges)
        : WritableRecordData(Type::MERGEDCELLS), m_ranges(std::move(ranges)) {}
    std::vector<uint8_t> GetData() const override;

private:
    // Not owned: the ranges have to outlive the record's last GetData call, and none may be null.
    std::vector<const SheetRangeImpl*> m_ranges;
};

class WPasswordRecord : public FixedRecord {
public:
    // For a verifier that is already computed; it is stored as it is, without hashing it again.
    explicit WPasswordRecord(int verifier) : FixedRecord(Type::PASSWORD, Two(verifier)) {}
    explicit WPasswordRecord(const CString& password) : FixedRecord(Type::PASSWORD, Two(GetHash(password))) {}
    // Static, so that a verifier can be obtained without making a record.
    static int GetHash(const CString& password);
};

class WriteAccessRecord : public FixedRecord {
public:
    WriteAccessRecord();
    // Separate from the constructor, so the same text is available without a record.
    static CString CreatorText();
};

class WSupbookRecord : public FixedRecord {
public:
    explicit WSupbookRecord(int sheets);
    // Constant, since this class describes only the workbook's own sheets.
    const SupbookType* GetType() const { return &SupbookType::INTERNAL; }
    int GetNumberOfSheets() const { return m_sheets; }

private:
    // Kept beside the body so that the count need not be read back from its bytes.
    int m_sheets;
};

// One sheet reference: a SUPBOOK position and a span of tabs, counted from 0.
struct WXTI {
    int supbookIndex;
    int firstTab;
    int lastTab;
};

// The list of sheet references that other parts address by position. Entries are appended or
// changed in place, never erased or reordered, because a position handed out once must keep its
// meaning.
class WExternalSheetRecord : public WritableRecordData {
public:
    WExternalSheetRecord() : WritableRecordData(Type::EXTERNSHEET) {}
    // Returns the position of the reference and adds it when it is new, so a mere lookup can grow
    // the record.
    int GetIndex(int supbookIndex, int sheetIndex);
    // Raise CInvalidArgException for a position outside the list.
    int GetSupbookIndex(int index) const;
    int GetFirstTabIndex(int index) const;
    int GetLastTabIndex(int index) const;
    // To be called with the position of the new sheet, once per insertion, since every call shifts
    // the tabs again.
    void SheetInserted(int index);
    // A reference to the removed sheet itself goes to tab 0. Two entries can become equal this
    // way; both stay, and GetIndex then finds the earlier one.
    void SheetRemoved(int index);
    std::vector<uint8_t> GetData() const override;

private:
    // The one bounds check behind the three getters above.
    const WXTI& At(int index) const;
    std::vector<WXTI> m_xtis;
};
