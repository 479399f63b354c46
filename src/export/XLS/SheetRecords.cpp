/*
 * Lays out BIFF record bodies byte by byte, at offsets fixed in the code. Records derived from
 * FixedRecord get their body from a helper that runs in the constructor's initializer, so settings
 * changed afterwards do not reach them. The column, sheet name, header and footer, page break,
 * merge and sheet reference records keep their values instead and lay them out on each GetData
 * call, so a change made before that call is written. Buffers start out zeroed, or filled with
 * spaces for WRITEACCESS, and a byte that no statement sets keeps that fill.
 */
#include "export/XLS/SheetRecords.h"

#include "export/XLS/CellReference.h"
#include "export/XLS/FormattingRecords.h"
#include "platform/Exceptions.h"

#include <algorithm>

// PaneBody writes these same numbers as plain literals, so the two places have to change together.
const PaneType PaneType::BOTTOM_RIGHT(0), PaneType::TOP_RIGHT(1), PaneType::BOTTOM_LEFT(2),
    PaneType::TOP_LEFT(3);
const CalcMode CalcMode::MANUAL(0), CalcMode::AUTOMATIC(1), CalcMode::AUTOMATIC_EXCEPT_TABLES(-1);
// This and GLOBALS carry no data; their types alone select the WBOFRecord constructor.
const SheetBOF SheetBOF::SHEET;
const WorkbookGlobalsBOF WorkbookGlobalsBOF::GLOBALS;
const SupbookType SupbookType::INTERNAL, SupbookType::EXTERNAL, SupbookType::ADDIN, SupbookType::LINK,
    SupbookType::UNKNOWN;

std::vector<uint8_t> FixedRecord::Double(double value) {
    std::vector<uint8_t> b(8);
    DoubleHelper::GetIEEEBytes(value, b.data(), 0);
    return b;
}

namespace {

// Numbers the sheets from 1 in their order, two bytes each: three sheets give 1, 2, 3 in six
// bytes. A count of zero or less gives an empty body.
std::vector<uint8_t> TabIds(int sheets) {
    std::vector<uint8_t> b(static_cast<size_t>(std::max(0, sheets)) * 2);
    for (int i = 0; i < sheets; ++i) {
        IntegerHelper::GetTwoBytes(i + 1, b.data(), i * 2);
    }
    return b;
}

// The body shared by both kinds of BOF; only `kind` differs, 0x10 for a sheet and 0x05 for the
// globals. 0x0600 declares the stream as BIFF8, and the four bytes from offset 8 stay zero.
std::vector<uint8_t> BofBody(int kind) {
    std::vector<uint8_t> b(16, 0);
    IntegerHelper::GetTwoBytes(0x0600, b.data(), 0);
    IntegerHelper::GetTwoBytes(kind, b.data(), 2);
    IntegerHelper::GetTwoBytes(0x15F2, b.data(), 4);
    IntegerHelper::GetTwoBytes(0x07CC, b.data(), 6);
    IntegerHelper::GetFourBytes(6, b.data(), 12);
    return b;
}

// Two values side by side, two bytes each. WSCLRecord uses them as a fraction: zoom 75 is stored
// as 75 over 100.
std::vector<uint8_t> Pair(int a, int b) {
    std::vector<uint8_t> d(4, 0);
    IntegerHelper::GetTwoBytes(a, d.data(), 0);
    IntegerHelper::GetTwoBytes(b, d.data(), 2);
    return d;
}

// Selects a single cell: the active cell comes first, then a list of one range that starts and
// ends at that cell.
std::vector<uint8_t> SelectionBody(int pane, int column, int row) {
    std::vector<uint8_t> d(15, 0);
    d[0] = static_cast<uint8_t>(pane);
    IntegerHelper::GetTwoBytes(row, d.data(), 1);
    IntegerHelper::GetTwoBytes(column, d.data(), 3);
    // The number of ranges that follow. The two bytes before it stay 0, making the first range the
    // one that holds the active cell.
    IntegerHelper::GetTwoBytes(1, d.data(), 7);
    IntegerHelper::GetTwoBytes(row, d.data(), 9);
    IntegerHelper::GetTwoBytes(row, d.data(), 11);
    // Inside the range a column takes one byte, unlike the active cell's two, so only columns 0 to
    // 255 can be expressed.
    d[13] = static_cast<uint8_t>(column);
    d[14] = static_cast<uint8_t>(column);
    return d;
}

// Packs the view settings into two flag bytes. With grid lines, zero values and a freeze, the
// first is 0xA4 | 0x02 | 0x10 | 0x08 = 0xBE.
std::vector<uint8_t> Window2Body(const SheetSettings& s) {
    std::vector<uint8_t> d(18, 0);
    // A freeze in either direction is enough, and it sets a bit in each of the two flag bytes.
    const bool frozen = s.GetHorizontalFreeze() != 0 || s.GetVerticalFreeze() != 0;
    int b0 = 0x04 | 0xA0;
    if (s.GetShowGridLines())
        b0 |= 0x02;
    if (s.GetDisplayZeroValues())
        b0 |= 0x10;
    if (frozen)
        b0 |= 0x08;
    int b1 = 0;
    if (frozen)
        b1 |= 0x01;
    if (s.IsSelected())
        b1 |= 0x06;
    d[0] = static_cast<uint8_t>(b0);
    d[1] = static_cast<uint8_t>(b1);
    d[6] = 0x40;
    return d;
}

// `c` and `r` count the columns and rows before the split. Because counting starts at 0, the same
// numbers also name the first row and column shown beyond it: with 2 frozen rows the lower pane
// begins at row 2.
std::vector<uint8_t> PaneBody(int c, int r) {
    std::vector<uint8_t> d(10, 0);
    IntegerHelper::GetTwoBytes(c, d.data(), 0);
    IntegerHelper::GetTwoBytes(r, d.data(), 2);
    IntegerHelper::GetTwoBytes(r > 0 ? r : 0, d.data(), 4);
    IntegerHelper::GetTwoBytes(c > 0 ? c : 0, d.data(), 6);
    // The active pane is the one furthest to the bottom right that exists: 0 with both splits, 2
    // with rows only, 1 with columns only, and 3 when nothing is split.
    int active = 3;
    if (r > 0 && c == 0)
        active = 2;
    else if (r == 0 && c > 0)
        active = 1;
    else if (r > 0 && c > 0)
        active = 0;
    IntegerHelper::GetTwoBytes(active, d.data(), 8);
    return d;
}

// Eight two-byte values fill offsets 0 to 15, the two margins take eight bytes each at 16 and 24,
// and the copies end the body at 32.
std::vector<uint8_t> SetupBody(const SheetSettings& s) {
    std::vector<uint8_t> d(34, 0);
    IntegerHelper::GetTwoBytes(s.GetPaperSize()->GetValue(), d.data(), 0);
    IntegerHelper::GetTwoBytes(s.GetScaleFactor(), d.data(), 2);
    IntegerHelper::GetTwoBytes(s.GetPageStart(), d.data(), 4);
    IntegerHelper::GetTwoBytes(s.GetFitWidth(), d.data(), 6);
    IntegerHelper::GetTwoBytes(s.GetFitHeight(), d.data(), 8);
    // Orientation is compared by address, so anything but the PORTRAIT object itself is written as
    // landscape.
    IntegerHelper::GetTwoBytes(s.GetOrientation() == &PageOrientation::PORTRAIT ? 2 : 0, d.data(), 10);
    IntegerHelper::GetTwoBytes(s.GetHorizontalPrintResolution(), d.data(), 12);
    IntegerHelper::GetTwoBytes(s.GetVerticalPrintResolution(), d.data(), 14);
    DoubleHelper::GetIEEEBytes(s.GetHeaderMargin(), d.data(), 16);
    DoubleHelper::GetIEEEBytes(s.GetFooterMargin(), d.data(), 24);
    IntegerHelper::GetTwoBytes(s.GetCopies(), d.data(), 32);
    return d;
}

std::vector<uint8_t> WriteAccessBody() {
    // The field has a fixed length; spaces pad whatever the text leaves over.
    std::vector<uint8_t> d(112, 0x20);
    const CString text = WriteAccessRecord::CreatorText();
    StringHelper::GetBytes(text, d.data(), 0);
    return d;
}

// The sheet count, then two marker bytes in place of a book name, which make the record refer to
// this workbook's own sheets.
std::vector<uint8_t> SupbookBody(int sheets) {
    std::vector<uint8_t> d(4, 0);
    IntegerHelper::GetTwoBytes(sheets, d.data(), 0);
    d[2] = 0x01;
    d[3] = 0x04;
    return d;
}

} // namespace

TabIdRecord::TabIdRecord(int sheets) : FixedRecord(Type::TABID, TabIds(sheets)) {}
WDefaultRowHeightRecord::WDefaultRowHeightRecord(int twips)
    : FixedRecord(Type::DEFAULTROWHEIGHT, Pair(0, twips)) {}
WSCLRecord::WSCLRecord(int zoom) : FixedRecord(Type::SCL, Pair(zoom, 100)) {}
WBOFRecord::WBOFRecord(const SheetBOF&) : FixedRecord(Type::BOF, BofBody(0x10)) {}
WBOFRecord::WBOFRecord(const WorkbookGlobalsBOF&) : FixedRecord(Type::BOF, BofBody(0x05)) {}
SelectionRecord::SelectionRecord(const PaneType& pane, int column, int row)
    : FixedRecord(Type::SELECTION, SelectionBody(pane.GetValue(), column, row)) {}
// The settings are read here once, so they have to be final before the record is made.
WWindow2Record::WWindow2Record(const SheetSettings& settings)
    : FixedRecord(Type::WINDOW2, Window2Body(settings)) {}
WPaneRecord::WPaneRecord(int columns, int rows) : FixedRecord(Type::PANE, PaneBody(columns, rows)) {}
WSetupRecord::WSetupRecord(const SheetSettings& settings) : FixedRecord(Type::SETUP, SetupBody(settings)) {}
WriteAccessRecord::WriteAccessRecord() : FixedRecord(Type::WRITEACCESS, WriteAccessBody()) {}
CString WriteAccessRecord::CreatorText() {
    return CString("Java Excel API") + CString(" v") + Workbook::GetVersion();
}
WSupbookRecord::WSupbookRecord(int sheets)
    : FixedRecord(Type::SUPBOOK, SupbookBody(sheets)), m_sheets(sheets) {}

std::vector<uint8_t> WBoundsheetRecord::GetData() const {
    // The cut is made here and not in the constructor, so m_name keeps the full name. It also
    // bounds the body at 8 + 31 * 2 = 70 bytes and lets the length fit its single byte.
    const CString name = m_name.Left(MAX_NAME_LENGTH);
    std::vector<uint8_t> d(8 + static_cast<size_t>(name.GetLength()) * 2, 0);
    d[4] = m_hidden ? 1 : 0;
    // Hidden takes precedence: a sheet marked both hidden and chart only is written as hidden
    // alone.
    d[5] = m_chartOnly && !m_hidden ? 2 : 0;
    d[6] = static_cast<uint8_t>(name.GetLength());
    d[7] = 0x01;
    StringHelper::GetUnicodeBytes(name, d.data(), 8);
    return d;
}

// `format` is dereferenced at once, so it must not be null, and its XF index must already be
// assigned. The width is clamped: 70000 becomes 65280 and a negative one 0.
WColumnInfoRecord::WColumnInfoRecord(int column, int width, XFRecord* format)
    : WritableRecordData(Type::COLINFO), m_column(column), m_width(std::clamp(width, 0, MAX_WIDTH)),
      m_xfIndex(format->GetXFIndex()), m_format(format) {}

std::vector<uint8_t> WColumnInfoRecord::GetData() const {
    std::vector<uint8_t> d(12, 0);
    // First and last column are the same, so each record describes exactly one column.
    IntegerHelper::GetTwoBytes(m_column, d.data(), 0);
    IntegerHelper::GetTwoBytes(m_column, d.data(), 2);
    IntegerHelper::GetTwoBytes(m_width, d.data(), 4);
    IntegerHelper::GetTwoBytes(m_xfIndex, d.data(), 6);
    IntegerHelper::GetTwoBytes(m_hidden ? 3 : 2, d.data(), 8);
    IntegerHelper::GetTwoBytes(2, d.data(), 10);
    return d;
}

// Maps the index held now, not the one first taken from the format, so applying the same mapping
// twice would translate an already new index again.
int WColumnInfoRecord::Renumber(const IndexMapping& xfMapping) {
    m_xfIndex = xfMapping.GetNewIndex(m_xfIndex);
    return m_xfIndex;
}

// An empty section contributes no marker, so three empty ones leave the text empty.
WHeaderFooterRecord::WHeaderFooterRecord(const Type& type, const CString& left, const CString& centre,
                                         const CString& right)
    : WritableRecordData(type) {
    if (!left.IsEmpty())
        m_text += CString("&L") + left;
    if (!centre.IsEmpty())
        m_text += CString("&C") + centre;
    if (!right.IsEmpty())
        m_text += CString("&R") + right;
    // The markers count towards the limit, and the cut falls on the end. A left part of 200
    // characters and a right part of 100 make 304 with their markers, so only 51 characters of the
    // right part remain.
    m_text = m_text.Left(MAX_LENGTH);
}

std::vector<uint8_t> WHeaderFooterRecord::GetData() const {
    // No text gives a body of no bytes at all, not a length of zero.
    if (m_text.IsEmpty()) {
        return {};
    }
    std::vector<uint8_t> d(3 + static_cast<size_t>(m_text.GetLength()) * 2, 0);
    IntegerHelper::GetTwoBytes(m_text.GetLength(), d.data(), 0);
    d[2] = 0x01;
    StringHelper::GetUnicodeBytes(m_text, d.data(), 3);
    return d;
}

std::vector<uint8_t> WHorizontalPageBreaksRecord::GetData() const {
    std::vector<uint8_t> d(2 + 6 * m_rows.size(), 0);
    IntegerHelper::GetTwoBytes(static_cast<int>(m_rows.size()), d.data(), 0);
    int pos = 2;
    for (int row : m_rows) {
        IntegerHelper::GetTwoBytes(row, d.data(), pos);
        IntegerHelper::GetTwoBytes(0, d.data(), pos + 2);
        // Columns 0 to 255, so the break runs across the full width of a BIFF8 sheet.
        IntegerHelper::GetTwoBytes(0xFF, d.data(), pos + 4);
        pos += 6;
    }
    return d;
}

std::vector<uint8_t> WMergedCellsRecord::GetData() const {
    std::vector<uint8_t> d(2 + 8 * m_ranges.size(), 0);
    IntegerHelper::GetTwoBytes(static_cast<int>(m_ranges.size()), d.data(), 0);
    int pos = 2;
    // The ranges are read at this moment, so they must still exist, and any shift made to them
    // since construction is written.
    for (const SheetRangeImpl* r : m_ranges) {
        IntegerHelper::GetTwoBytes(r->GetFirstRow(), d.data(), pos);
        IntegerHelper::GetTwoBytes(r->GetLastRow(), d.data(), pos + 2);
        IntegerHelper::GetTwoBytes(r->GetFirstColumn(), d.data(), pos + 4);
        IntegerHelper::GetTwoBytes(r->GetLastColumn(), d.data(), pos + 6);
        pos += 8;
    }
    return d;
}

// Folds a password into the 16-bit verifier. For "A" (0x41) the character rotated by one is 0x82,
// the length turns that into 0x83, and the constant gives 0xCEC8. An empty password gives 0
// without reaching the constant.
int WPasswordRecord::GetHash(const CString& password) {
    if (password.IsEmpty()) {
        return 0;
    }
    int hash = 0;
    for (int i = 0; i < password.GetLength(); ++i) {
        const int c = password[i] & 0xFF;
        // Each character is rotated within 15 bits by its position counted from 1. The fifteenth
        // gets a shift of 0 and stays as it is, and the sixteenth starts again at 1.
        const int shift = (i + 1) % 15;
        const int low15 = c & 0x7FFF;
        const int rotated = ((low15 << shift) | (low15 >> (15 - shift))) & 0x7FFF;
        hash ^= rotated;
    }
    hash ^= password.GetLength();
    hash ^= 0xCE4B;
    return hash & 0xFFFF;
}

// Finds the pair or appends it, so asking again returns the same position. Comparing firstTab is
// enough, since an entry is created with both ends on one sheet and later shifts move both alike.
int WExternalSheetRecord::GetIndex(int supbookIndex, int sheetIndex) {
    for (size_t i = 0; i < m_xtis.size(); ++i) {
        if (m_xtis[i].supbookIndex == supbookIndex && m_xtis[i].firstTab == sheetIndex) {
            return static_cast<int>(i);
        }
    }
    m_xtis.push_back({supbookIndex, sheetIndex, sheetIndex});
    return static_cast<int>(m_xtis.size()) - 1;
}

const WXTI& WExternalSheetRecord::At(int index) const {
    if (index < 0 || index >= static_cast<int>(m_xtis.size())) {
        throw CInvalidArgException();
    }
    return m_xtis[static_cast<size_t>(index)];
}

int WExternalSheetRecord::GetSupbookIndex(int index) const {
    return At(index).supbookIndex;
}
int WExternalSheetRecord::GetFirstTabIndex(int index) const {
    return At(index).firstTab;
}
int WExternalSheetRecord::GetLastTabIndex(int index) const {
    return At(index).lastTab;
}

// Moves references at or after the new sheet up by one: inserting at 1 turns tabs 0, 1, 2 into 0,
// 2, 3. Entries keep their positions, so indexes handed out by GetIndex stay valid.
void WExternalSheetRecord::SheetInserted(int index) {
    for (WXTI& x : m_xtis) {
        if (x.firstTab >= index)
            ++x.firstTab;
        if (x.lastTab >= index)
            ++x.lastTab;
    }
}

void WExternalSheetRecord::SheetRemoved(int index) {
    for (WXTI& x : m_xtis) {
        // Equality has to be tested before the decrement. On removing sheet 2, a reference to 3
        // becomes 2; were it decremented first, it would then match and be reset to 0.
        if (x.firstTab == index)
            x.firstTab = 0;
        if (x.lastTab == index)
            x.lastTab = 0;
        if (x.firstTab > index)
            --x.firstTab;
        if (x.lastTab > index)
            --x.lastTab;
    }
}

std::vector<uint8_t> WExternalSheetRecord::GetData() const {
    std::vector<uint8_t> d(2 + 6 * m_xtis.size(), 0);
    IntegerHelper::GetTwoBytes(static_cast<int>(m_xtis.size()), d.data(), 0);
    int pos = 2;
    for (const WXTI& x : m_xtis) {
        IntegerHelper::GetTwoBytes(x.supbookIndex, d.data(), pos);
        IntegerHelper::GetTwoBytes(x.firstTab, d.data(), pos + 2);
        IntegerHelper::GetTwoBytes(x.lastTab, d.data(), pos + 4);
        pos += 6;
    }
    return d;
}
