/*
 * Turns a formula's item tree into BIFF8 token bytes and formula text, and moves its cell
 * references when rows or columns come and go. Operators first take their operands off the
 * parser's stack, which also sets the parent links; later requests for bytes, text or moves run
 * from the root down to the leaves. Bytes come out in postfix order, operands before their
 * operator, while text keeps the usual infix order. A cell, sheet, name or string that cannot be
 * stored is refused on construction with CInvalidArgException. Writing bytes can change the tree:
 * a range operator marks its ancestors volatile and switches its operands to their second token
 * code.
 */
#include "export/XLS/ParseItem.h"

#include "export/XLS/FormulaParser.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "supporter/ColumnLetters.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Both limits count from zero: column 255 is IV and row 65535 is shown as 65536.
constexpr int kMaxColumn = 255;
constexpr int kMaxRow = 65535;

// Low byte first, so 0x1234 gives 34 12. Bits above the sixteenth are dropped without an error, so
// callers check the range of sizes and indexes themselves.
void Put16(FormulaBytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Append(FormulaBytes& out, const FormulaBytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Fills in a distance whose two bytes were written as zeros earlier. Both bytes must already
// exist; the vector is not grown.
void Set16(FormulaBytes& out, size_t position, int value) {
    if (position + 1 >= out.size()) {
        throw CInvalidArgException();
    }
    out[position] = static_cast<uint8_t>(value & 0xFF);
    out[position + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The column takes the low 8 bits, bit 14 says that it is relative and bit 15 says the same of the
// row. Column 2 gives 0xC002 with both relative and 0x8002 with a fixed column.
int ColumnField(int column, bool columnRelative, bool rowRelative) {
    return (column & 0xFF) | (columnRelative ? 0x4000 : 0) | (rowRelative ? 0x8000 : 0);
}

bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// One cell written as [$]letters[$]digits. A reference outside the sheet's
// 256 columns and 65,536 rows (row 0 included) is refused rather than
// written as some other cell.
void ParseCell(const CString& text, int& column, int& row, bool& columnRelative, bool& rowRelative) {
    const std::u16string& s = text.Str();
    size_t i = 0;
    columnRelative = true;
    rowRelative = true;
    if (i < s.size() && s[i] == u'$') {
        columnRelative = false;
        ++i;
    }
    int letters = 0;
    int col = 0;
    // Letters count in base 26 with A as 1: AB is 1 * 26 + 2 = 28, stored as column 27, and IV is
    // 256, stored as 255. A third letter is read just to be refused below; the cap keeps long
    // words from overflowing col.
    while (i < s.size() && IsLetter(s[i]) && letters < 3) {
        col = col * 26 + (platform::ToUpperUnit(s[i]) - u'A' + 1);
        ++letters;
        ++i;
    }
    if (i < s.size() && s[i] == u'$') {
        rowRelative = false;
        ++i;
    }
    int digits = 0;
    long number = 0;
    // Seven digits are enough to go past the last row without overflowing number. An eighth stays
    // unread, so i stops short of the end and the text is refused.
    while (i < s.size() && IsDigit(s[i]) && digits < 7) {
        number = number * 10 + (s[i] - u'0');
        ++digits;
        ++i;
    }
    // i must have reached the end, so trailing characters such as those in A1x are refused too.
    // The checks on col and number are made before the change to zero-based values.
    if (letters == 0 || letters > 2 || digits == 0 || i != s.size() || col - 1 > kMaxColumn || number < 1 ||
        number - 1 > kMaxRow) {
        throw CInvalidArgException();
    }
    column = col - 1;
    row = static_cast<int>(number - 1);
}

// Takes zero-based positions: column 1 and row 2 are written as B3.
void WriteCell(CString& text, int column, int row) {
    char digits[16];
    auto res = std::to_chars(digits, digits + sizeof digits, row + 1);
    text.Str() += ColumnLetters<char16_t>(column);
    for (char* p = digits; p != res.ptr; ++p) {
        text.Str() += static_cast<char16_t>(*p);
    }
}

// The sheet part of sheet!cell, without the quotes around it, and the cell part.
void SplitSheet(const CString& text, CString& sheet, CString& cell) {
    // The last exclamation mark separates the parts, so one inside a sheet name stays in the name:
    // 'My!Data'!B2 gives My!Data and B2. A result of 0 means an empty sheet name and is refused
    // like a missing mark.
    const int bang = text.ReverseFind(u'!');
    if (bang <= 0) {
        throw CInvalidArgException();
    }
    sheet = text.Left(bang);
    cell = text.Mid(bang + 1);
    // The length test keeps a lone quote from being taken for both the opening and the closing
    // one.
    if (sheet.GetLength() >= 2 && sheet[0] == u'\'' && sheet[sheet.GetLength() - 1] == u'\'') {
        sheet = sheet.Mid(1, sheet.GetLength() - 2);
    }
}

int SheetEntry(ExternalSheet* workbook, const CString& sheet) {
    // A sheet the workbook does not have would be written as entry 0xFFFF,
    // which no reader resolves: the formula is refused instead.
    const int index = workbook != nullptr ? workbook->GetExternalSheetIndex(sheet) : -1;
    // The upper bound matters as much as the lower: the index goes into a 16-bit field, and Put16
    // would cut a larger one down to some other sheet's entry.
    if (index < 0 || index > 0xFFFF) {
        throw CInvalidArgException();
    }
    return index;
}

// The quotes are written for every name, so names with spaces need no special case; SplitSheet
// takes them off again.
void WriteSheetName(CString& text, ExternalSheet* workbook, int index) {
    text.Str() += u'\'';
    if (workbook != nullptr) {
        text.Str() += workbook->GetExternalSheetName(index).Str();
    }
    text.Str() += u"'!";
}

// std::to_chars gives the shortest text that reads back as the same double and ignores the locale.
// Shortest can mean an exponent: 100000 comes out as 1e+05.
void AppendNumber(CString& text, double value) {
    char buffer[64];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.Str() += CString::FromUtf8(std::string_view(buffer, static_cast<size_t>(res.ptr - buffer))).Str();
}

// The new row or column takes index at, so what stood there moves too: with at 3, 3 becomes 4 and
// 2 stays.
void MoveUp(int& value, int at) {
    if (value >= at) {
        ++value;
    }
}

void MoveDown(int& value, int at) {
    if (value >= at) {
        --value;
    }
}

} // namespace

// ParseItem

void ParseItem::WriteText(CString&) const {}
FormulaBytes ParseItem::GetBytes() {
    return {};
}
// Defaults for items that hold no reference and so have nothing to move.
void ParseItem::ShiftRelativeReferences(int, int) {}
void ParseItem::OnColumnInserted(int, int, bool) {}
void ParseItem::OnColumnRemoved(int, int, bool) {}
void ParseItem::OnRowInserted(int, int, bool) {}
void ParseItem::OnRowRemoved(int, int, bool) {}

void ParseItem::MarkVolatile() {
    m_volatile = true;
    // The climb stops at a parent already marked, on the rule that whatever lies above it was
    // marked along with it. Parent links must be in place before the call, or the root never
    // learns that it is volatile.
    for (ParseItem* p = m_parent; p != nullptr && !p->m_volatile; p = p->m_parent) {
        p->m_volatile = true;
    }
}

// CellReference

CellReference::CellReference(const CString& text) {
    ParseCell(text, m_column, m_row, m_columnRelative, m_rowRelative);
}

// Five bytes: the code, the row, then the column with its flags. A relative B3 gives the code, 02
// 00, 01 C0. The parent picks the second code beforehand through SetUseSecondCode.
FormulaBytes CellReference::GetBytes() {
    FormulaBytes out;
    out.push_back(UsesSecondCode() ? Token::tRef.SecondCode() : Token::tRef.Code());
    Put16(out, m_row);
    Put16(out, ColumnField(m_column, m_columnRelative, m_rowRelative));
    return out;
}

void CellReference::WriteText(CString& text) const {
    WriteCell(text, m_column, m_row);
}

// A part fixed with a dollar sign stays put, so $A1 moved by one column and one row becomes $A2.
void CellReference::ShiftRelativeReferences(int columnDelta, int rowDelta) {
    if (m_columnRelative) {
        m_column += columnDelta;
    }
    if (m_rowRelative) {
        m_row += rowDelta;
    }
}

// The sheet index is ignored: a reference without a sheet name lies on the formula's own sheet, so
// currentSheet alone decides.
void CellReference::OnColumnInserted(int, int column, bool currentSheet) {
    if (currentSheet) {
        MoveUp(m_column, column);
    }
}
void CellReference::OnColumnRemoved(int, int column, bool currentSheet) {
    if (currentSheet) {
        MoveDown(m_column, column);
    }
}
void CellReference::OnRowInserted(int, int row, bool currentSheet) {
    if (currentSheet) {
        MoveUp(m_row, row);
    }
}
void CellReference::OnRowRemoved(int, int row, bool currentSheet) {
    if (currentSheet) {
        MoveDown(m_row, row);
    }
}

// CellReference3d

CellReference3d::CellReference3d(const CString& text, ExternalSheet* workbook) : m_workbook(workbook) {
    CString sheet, cell;
    SplitSheet(text, sheet, cell);
    ParseCell(cell, m_column, m_row, m_columnRelative, m_rowRelative);
    m_columnRelative = m_rowRelative = true;
    // The entry is looked up once and kept as an index; WriteText asks the workbook for the name
    // again at each call, so the text shows the name it has then.
    m_sheetIndex = SheetEntry(workbook, sheet);
}

FormulaBytes CellReference3d::GetBytes() {
    FormulaBytes out;
    out.push_back(UsesSecondCode() ? Token::tRef3d.SecondCode() : Token::tRef3d.Code());
    Put16(out, m_sheetIndex);
    Put16(out, m_row);
    Put16(out, ColumnField(m_column, m_columnRelative, m_rowRelative));
    return out;
}

void CellReference3d::WriteText(CString& text) const {
    WriteSheetName(text, m_workbook, m_sheetIndex);
    CellReference::WriteText(text);
}

// The reference names its own sheet, so the caller's flag is replaced by a comparison of sheet
// indexes. A change on the formula's sheet leaves the reference alone unless it points there.
void CellReference3d::OnColumnInserted(int sheetIndex, int column, bool) {
    CellReference::OnColumnInserted(sheetIndex, column, sheetIndex == m_sheetIndex);
}
void CellReference3d::OnColumnRemoved(int sheetIndex, int column, bool) {
    CellReference::OnColumnRemoved(sheetIndex, column, sheetIndex == m_sheetIndex);
}
void CellReference3d::OnRowInserted(int sheetIndex, int row, bool) {
    CellReference::OnRowInserted(sheetIndex, row, sheetIndex == m_sheetIndex);
}
void CellReference3d::OnRowRemoved(int sheetIndex, int row, bool) {
    CellReference::OnRowRemoved(sheetIndex, row, sheetIndex == m_sheetIndex);
}

// Area

Area::Area(const CellReference& first, const CellReference& last)
    : m_column1(first.GetColumn()), m_row1(first.GetRow()), m_column2(last.GetColumn()),
      m_row2(last.GetRow()), m_column1Relative(first.IsColumnRelative()),
      m_row1Relative(first.IsRowRelative()), m_column2Relative(last.IsColumnRelative()),
      m_row2Relative(last.IsRowRelative()) {}

Area::Area(const CString& text) {
    ReadCorners(text);
}

void Area::ReadCorners(const CString& text) {
    // A colon that is missing or comes first is refused. B2:D5 gives columns 1 and 3 and rows 1
    // and 4; the corners stay in the order written and are not sorted.
    const int colon = text.Find(u':');
    if (colon <= 0) {
        throw CInvalidArgException();
    }
    bool ignored1 = false, ignored2 = false;
    ParseCell(text.Left(colon), m_column1, m_row1, ignored1, ignored2);
    ParseCell(text.Mid(colon + 1), m_column2, m_row2, ignored1, ignored2);
    m_column1Relative = m_row1Relative = m_column2Relative = m_row2Relative = true;
}

// Eight bytes shared by both area tokens: the two rows first, then the two columns, not corner by
// corner. A relative B2:D5 gives 01 00, 04 00, 01 C0, 03 C0.
FormulaBytes Area::AreaFields() const {
    FormulaBytes out;
    Put16(out, m_row1);
    Put16(out, m_row2);
    Put16(out, ColumnField(m_column1, m_column1Relative, m_row1Relative));
    Put16(out, ColumnField(m_column2, m_column2Relative, m_row2Relative));
    return out;
}

FormulaBytes Area::GetBytes() {
    FormulaBytes out;
    // Its first code is already the reference class a range needs.
    out.push_back(Token::tArea.Code());
    Append(out, AreaFields());
    return out;
}

void Area::WriteText(CString& text) const {
    WriteCell(text, m_column1, m_row1);
    text.Str() += u':';
    WriteCell(text, m_column2, m_row2);
}

// Each corner has flags of its own, so a range with one fixed corner grows or shrinks instead of
// moving as a whole.
void Area::ShiftRelativeReferences(int columnDelta, int rowDelta) {
    if (m_column1Relative) {
        m_column1 += columnDelta;
    }
    if (m_column2Relative) {
        m_column2 += columnDelta;
    }
    if (m_row1Relative) {
        m_row1 += rowDelta;
    }
    if (m_row2Relative) {
        m_row2 += rowDelta;
    }
}

void Area::OnColumnInserted(int, int column, bool currentSheet) {
    if (currentSheet) {
        MoveUp(m_column1, column);
        MoveUp(m_column2, column);
    }
}
void Area::OnColumnRemoved(int, int column, bool currentSheet) {
    if (currentSheet) {
        // The first edge moves only if the removed column lies before it, while the last edge also
        // moves when it is removed itself. For B:D, stored as 1 to 3, removing 1 or 3 leaves 1 to
        // 2, and removing 0 gives 0 to 2. MoveDown on the first edge would pull in the column to
        // the left of the range.
        if (column < m_column1) {
            --m_column1;
        }
        MoveDown(m_column2, column);
    }
}
void Area::OnRowInserted(int, int row, bool currentSheet) {
    if (currentSheet) {
        MoveUp(m_row1, row);
        MoveUp(m_row2, row);
    }
}
void Area::OnRowRemoved(int, int row, bool currentSheet) {
    if (currentSheet) {
        // The same rule for rows: if the first row goes, the next one slides into its index, so
        // m_row1 must stay.
        if (row < m_row1) {
            --m_row1;
        }
        MoveDown(m_row2, row);
    }
}

// Area3d

Area3d::Area3d(const CString& text, ExternalSheet* workbook) : m_workbook(workbook) {
    CString sheet, cells;
    SplitSheet(text, sheet, cells);
    ReadCorners(cells);
    m_sheetIndex = SheetEntry(workbook, sheet);
}

// Differs from the plain area in its code and in the sheet index, which must come before the eight
// corner bytes.
FormulaBytes Area3d::GetBytes() {
    FormulaBytes out;
    out.push_back(Token::tArea3d.Code());
    Put16(out, m_sheetIndex);
    Append(out, AreaFields());
    return out;
}

void Area3d::WriteText(CString& text) const {
    WriteSheetName(text, m_workbook, m_sheetIndex);
    Area::WriteText(text);
}

void Area3d::OnColumnInserted(int sheetIndex, int column, bool) {
    Area::OnColumnInserted(sheetIndex, column, sheetIndex == m_sheetIndex);
}
void Area3d::OnColumnRemoved(int sheetIndex, int column, bool) {
    Area::OnColumnRemoved(sheetIndex, column, sheetIndex == m_sheetIndex);
}
void Area3d::OnRowInserted(int sheetIndex, int row, bool) {
    Area::OnRowInserted(sheetIndex, row, sheetIndex == m_sheetIndex);
}
void Area3d::OnRowRemoved(int sheetIndex, int row, bool) {
    Area::OnRowRemoved(sheetIndex, row, sheetIndex == m_sheetIndex);
}

// Constants

IntegerValue::IntegerValue(const CString& text) {
    // Expects digits only, since no character is checked here: 305 builds up as 3, 30, 305.
    for (char16_t c : text.Str()) {
        m_value = m_value * 10 + (c - u'0');
    }
}

// Up to 65535 this gives three bytes; from 65536 on it gives the nine bytes of a floating-point
// token.
FormulaBytes IntegerValue::GetBytes() {
    // The integer token holds 16 bits; a larger number keeps its value as a
    // floating-point token instead of losing its high bits.
    if (m_value > 0xFFFF) {
        return DoubleValue(m_value).GetBytes();
    }
    FormulaBytes out{Token::tInt.Code()};
    Put16(out, platform::SaturatingCast<int>(m_value));
    return out;
}

void IntegerValue::WriteText(CString& text) const {
    AppendNumber(text, m_value);
}

DoubleValue::DoubleValue(const CString& text) {
    const std::string s = text.ToUtf8();
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up and the value must fit a double; otherwise the item holds 0.
    // So 1.5x and 1e999 both become 0, not an exception.
    m_value = (res.ec == std::errc() && res.ptr == s.data() + s.size()) ? v : 0.0;
}

FormulaBytes DoubleValue::GetBytes() {
    FormulaBytes out{Token::tNum.Code()};
    uint64_t bits = 0;
    // Copying the bits avoids reading a double through a pointer of another type. The shifts then
    // put the low byte first whatever the byte order of the machine: 1.0 ends in F0 3F.
    std::memcpy(&bits, &m_value, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return out;
}

void DoubleValue::WriteText(CString& text) const {
    AppendNumber(text, m_value);
}

FormulaBytes BooleanValue::GetBytes() {
    return {Token::tBool.Code(), static_cast<uint8_t>(m_value ? 1 : 0)};
}

void BooleanValue::WriteText(CString& text) const {
    text.Str() += m_value ? u"TRUE" : u"FALSE";
}

StringValue::StringValue(const CString& value) : m_value(value) {
    // The token stores the length in a single byte, so a longer string would wrap to a wrong count
    // and the bytes behind it would be read as tokens.
    if (value.GetLength() > 255) {
        throw CInvalidArgException();
    }
}

FormulaBytes StringValue::GetBytes() {
    // The length counts 16-bit units, not bytes, and the 0x01 says that each unit takes two bytes.
    // AB gives the code, 02, 01, 41 00, 42 00.
    FormulaBytes out{Token::tStr.Code(), static_cast<uint8_t>(m_value.GetLength()), 0x01};
    for (char16_t c : m_value.Str()) {
        Put16(out, c);
    }
    return out;
}

void StringValue::WriteText(CString& text) const {
    text.Str() += u'"';
    text.Str() += m_value.Str();
    text.Str() += u'"';
}

NameRange::NameRange(const CString& name, WorkbookMethods* names) : m_name(name) {
    const int index = names != nullptr ? names->GetNameIndex(name) : -1;
    // A name the workbook does not define would point at no NAME record.
    if (index < 0 || index + 1 > 0xFFFF) {
        throw CInvalidArgException();
    }
    // The workbook counts names from 0 but the token counts from 1, so the first name is stored as
    // 1.
    m_index = index + 1;
}

NameRange::NameRange(int index, WorkbookMethods* names) : m_index(index) {
    if (index < 1 || names == nullptr) {
        throw CInvalidArgException();
    }
    // The index given here is the token's, counted from 1, hence the step back. An empty name is
    // taken as undefined and refused.
    m_name = names->GetName(index - 1);
    if (m_name.IsEmpty()) {
        throw CInvalidArgException();
    }
}

SharedFormulaReference::SharedFormulaReference(uint8_t code, std::vector<uint8_t> fields, int baseColumn,
                                               int baseRow)
    : m_code(code), m_fields(std::move(fields)), m_baseColumn(baseColumn), m_baseRow(baseRow) {
    // Four bytes are one cell, a row and a column; eight are the two corners of an area. WriteText
    // works out its offsets from this size, so any other would make it read wrong fields or miss
    // some.
    if (m_fields.size() != 4 && m_fields.size() != 8) {
        throw CInvalidArgException();
    }
}

// The fields go out just as they came in; the base cell plays a part in the text alone.
FormulaBytes SharedFormulaReference::GetBytes() {
    FormulaBytes out(1 + m_fields.size());
    out[0] = m_code;
    std::copy(m_fields.begin(), m_fields.end(), out.begin() + 1);
    return out;
}

void SharedFormulaReference::WriteText(CString& text) const {
    const size_t corners = m_fields.size() / 4;
    for (size_t k = 0; k < corners; ++k) {
        const int row = m_fields[2 * k] | (m_fields[2 * k + 1] << 8);
        // All rows come before all columns: one corner has its column at byte 2, two corners have
        // theirs at 4 and 6.
        const size_t at = 2 * corners + 2 * k;
        const int field = m_fields[at] | (m_fields[at + 1] << 8);
        const bool columnRelative = (field & 0x4000) != 0;
        const bool rowRelative = (field & 0x8000) != 0;
        // Relative parts are signed offsets that wrap around the sheet.
        const int column =
            columnRelative ? (m_baseColumn + static_cast<int8_t>(field & 0xFF)) & 0xFF : field & 0xFF;
        // The casts bring back the sign and the masks do the wrapping: base row 4 with 0xFFFE,
        // which is -2, gives row 2, and base column 0 with 0xFF, which is -1, gives column 255.
        const int r = rowRelative ? (m_baseRow + static_cast<int16_t>(row)) & 0xFFFF : row;
        if (k > 0) {
            text.Str() += u':';
        }
        CellReference(column, r, columnRelative, rowRelative).WriteText(text);
    }
}

FormulaBytes NameRange::GetBytes() {
    FormulaBytes out{UsesSecondCode() ? Token::tName.SecondCode() : Token::tName.Code()};
    Put16(out, m_index);
    Put16(out, 0);
    return out;
}

void NameRange::WriteText(CString& text) const {
    text.Str() += m_name.Str();
}

StringFunction::StringFunction(const CString& text) : m_name(text) {}

const Function& StringFunction::GetFunction() const {
    // Looked up at the first call and kept. A name not in the table gives the unknown entry
    // instead of null, so callers compare with Function::Unknown().
    if (m_function == nullptr) {
        m_function = &Function::FromName(m_name);
    }
    return *m_function;
}

// Operator

void Operator::AddOperand(ParseItem* item) {
    // MarkVolatile climbs by this link; an operand added without it would cut the root off from
    // the mark.
    item->SetParent(this);
    m_operands.push_back(item);
}

ParseItem* Operator::GetOperand(int i) const {
    if (i < 0 || i >= GetOperandCount()) {
        throw CInvalidArgException();
    }
    return m_operands[static_cast<size_t>(i)];
}

ParseItem* Operator::Pop(ItemStack& stack) {
    // An empty stack means that the formula has fewer operands than its operator needs, so it is
    // refused.
    if (stack.empty()) {
        throw CInvalidArgException();
    }
    ParseItem* item = stack.back();
    stack.pop_back();
    return item;
}

// Passes the move to each operand in turn; the reference items at the leaves do the actual change.
void Operator::ShiftRelativeReferences(int columnDelta, int rowDelta) {
    for (ParseItem* p : m_operands) {
        p->ShiftRelativeReferences(columnDelta, rowDelta);
    }
}
void Operator::OnColumnInserted(int sheetIndex, int column, bool currentSheet) {
    for (ParseItem* p : m_operands) {
        p->OnColumnInserted(sheetIndex, column, currentSheet);
    }
}
void Operator::OnColumnRemoved(int sheetIndex, int column, bool currentSheet) {
    for (ParseItem* p : m_operands) {
        p->OnColumnRemoved(sheetIndex, column, currentSheet);
    }
}
void Operator::OnRowInserted(int sheetIndex, int row, bool currentSheet) {
    for (ParseItem* p : m_operands) {
        p->OnRowInserted(sheetIndex, row, currentSheet);
    }
}
void Operator::OnRowRemoved(int sheetIndex, int row, bool currentSheet) {
    for (ParseItem* p : m_operands) {
        p->OnRowRemoved(sheetIndex, row, currentSheet);
    }
}

// BinaryOperator

void BinaryOperator::TakeOperands(ItemStack& stack) {
    // The right operand was pushed last and comes off first, so m_operands holds right, then left.
    // A1-B1 is kept as B1, A1; GetBytes therefore walks backwards, and WriteText starts with
    // operand 1.
    ParseItem* right = Pop(stack);
    ParseItem* left = Pop(stack);
    AddOperand(right);
    AddOperand(left);
}

FormulaBytes BinaryOperator::GetBytes() {
    FormulaBytes out;
    for (auto it = m_operands.rbegin(); it != m_operands.rend(); ++it) {
        Append(out, (*it)->GetBytes());
    }
    out.push_back(OperatorToken().Code());
    return out;
}

void BinaryOperator::WriteText(CString& text) const {
    GetOperand(1)->WriteText(text);
    text.Str() += Symbol().Str();
    GetOperand(0)->WriteText(text);
}

FormulaBytes RangeSeparator::GetBytes() {
    // Marked while writing, so the formula must ask IsVolatile after this call. The operands must
    // also get their second code before the base class writes them, or they would go out with the
    // first one.
    MarkVolatile();
    for (ParseItem* p : m_operands) {
        p->SetUseSecondCode(true);
    }
    const FormulaBytes inner = BinaryOperator::GetBytes();
    if (inner.size() > 0xFFFF) {
        throw CInvalidArgException();
    }
    FormulaBytes out{Token::tMemFunc.Code()};
    // The size covers the operands and the operator but not this three-byte head. Two plain cells
    // give 5 + 5 + 1 = 11, written as 0B 00.
    Put16(out, static_cast<int>(inner.size()));
    Append(out, inner);
    return out;
}

// UnaryOperator

FormulaBytes UnaryOperator::GetBytes() {
    // The operator follows its operand in the bytes even for a prefix sign; m_postfix affects the
    // text alone.
    FormulaBytes out = GetOperand(0)->GetBytes();
    out.push_back(OperatorToken().Code());
    return out;
}

void UnaryOperator::WriteText(CString& text) const {
    if (!m_postfix) {
        text.Str() += Symbol().Str();
    }
    GetOperand(0)->WriteText(text);
    if (m_postfix) {
        text.Str() += Symbol().Str();
    }
}

// Parenthesis

FormulaBytes Parenthesis::GetBytes() {
    FormulaBytes out = GetOperand(0)->GetBytes();
    // The token does not change the value. It keeps the brackets, so that a reader can show the
    // formula as it was typed.
    out.push_back(Token::tParen.Code());
    return out;
}

void Parenthesis::WriteText(CString& text) const {
    text.Str() += u'(';
    GetOperand(0)->WriteText(text);
    text.Str() += u')';
}

// BuiltInFunction

void BuiltInFunction::TakeOperands(ItemStack& stack) {
    std::vector<ParseItem*> args;
    for (int i = 0; i < m_function->ArgumentCount(); ++i) {
        // The last argument comes off the stack first; inserting at the front restores the written
        // order. Unlike in BinaryOperator, m_operands then runs from left to right.
        args.insert(args.begin(), Pop(stack));
    }
    for (ParseItem* p : args) {
        AddOperand(p);
    }
}

FormulaBytes BuiltInFunction::GetBytes() {
    FormulaBytes out;
    for (ParseItem* p : m_operands) {
        Append(out, p->GetBytes());
    }
    out.push_back(UsesSecondCode() ? Token::tFunc.SecondCode() : Token::tFunc.Code());
    // No argument count is written: the function's code already fixes it. Functions with a varying
    // count go through VariableArgFunction.
    Put16(out, m_function->Code());
    return out;
}

void BuiltInFunction::WriteText(CString& text) const {
    text.Str() += m_function->DisplayName().Str();
    text.Str() += u'(';
    if (m_function->ArgumentCount() > 0) {
        for (size_t i = 0; i < m_operands.size(); ++i) {
            if (i > 0) {
                text.Str() += u',';
            }
            m_operands[i]->WriteText(text);
        }
    }
    text.Str() += u')';
}

// VariableArgFunction

VariableArgFunction::VariableArgFunction(const Function& function, int argumentCount, bool argumentOrder)
    : m_function(&function), m_argumentCount(argumentCount), m_argumentOrder(argumentOrder) {
    // The count byte keeps bit 7 for a flag of its own.
    if (argumentCount < 0 || argumentCount > 0x7F) {
        throw CInvalidArgException();
    }
}

void VariableArgFunction::TakeOperands(ItemStack& stack) {
    std::vector<ParseItem*> args;
    for (int i = 0; i < m_argumentCount; ++i) {
        args.insert(args.begin(), Pop(stack));
    }
    for (ParseItem* p : args) {
        AddOperand(p);
    }
    // The operands are now in written order, whatever the constructor was told, so Arguments must
    // no longer reverse them.
    m_argumentOrder = true;
}

std::vector<ParseItem*> VariableArgFunction::Arguments() const {
    std::vector<ParseItem*> args = m_operands;
    // False means that operands were added last argument first. A copy is reversed, so m_operands
    // keeps its order and repeated calls give the same result.
    if (!m_argumentOrder) {
        std::reverse(args.begin(), args.end());
    }
    return args;
}

FormulaBytes VariableArgFunction::GetBytes() {
    FormulaBytes out;
    for (ParseItem* p : Arguments()) {
        Append(out, p->GetBytes());
    }
    out.push_back(UsesSecondCode() ? Token::tFuncVar.SecondCode() : Token::tFuncVar.Code());
    // The count comes from the constructor, not from the operands, so exactly that many must have
    // been added for a reader to find them.
    out.push_back(static_cast<uint8_t>(m_argumentCount));
    // A kept code of 0 or more is written in place of the table's; a negative one means that there
    // is none.
    Put16(out, m_keptCode >= 0 ? m_keptCode : m_function->Code());
    return out;
}

void VariableArgFunction::WriteText(CString& text) const {
    text.Str() += m_function->DisplayName().Str();
    text.Str() += u'(';
    if (m_argumentCount > 0) {
        const std::vector<ParseItem*> args = Arguments();
        for (size_t i = 0; i < args.size(); ++i) {
            if (i > 0) {
                text.Str() += u',';
            }
            args[i]->WriteText(text);
        }
    }
    text.Str() += u')';
}

// Attribute

Attribute::Attribute(const Function& function) {
    if (function.TableName() == CString("sum")) {
        m_options = SUM_MASK;
    } else if (function.TableName() == CString("if")) {
        m_options = IF_MASK;
    }
}

void Attribute::SetIfConditions(VariableArgFunction* conditions) {
    m_ifConditions = conditions;
    // The arguments of IF hang below this separate node and not in m_operands, so AddOperand never
    // links it. Without the link here, a volatile argument would not reach the root.
    if (conditions != nullptr) {
        conditions->SetParent(this);
    }
    m_options |= IF_MASK;
}

void Attribute::TakeOperands(ItemStack& stack) {
    if ((m_options & (SUM_MASK | IF_MASK)) != 0) {
        AddOperand(Pop(stack));
    }
}

FormulaBytes Attribute::GetBytes() {
    // SUM is tested first here, in WriteText and in the moves, so it wins if both flags are set.
    // Its argument is followed by a four-byte attribute in place of a function token.
    if ((m_options & SUM_MASK) != 0) {
        FormulaBytes out;
        for (auto it = m_operands.rbegin(); it != m_operands.rend(); ++it) {
            Append(out, (*it)->GetBytes());
        }
        out.insert(out.end(), {Token::tAttr.Code(), 0x10, 0x00, 0x00});
        return out;
    }
    if ((m_options & IF_MASK) != 0) {
        return IfBytes();
    }
    return {};
}

FormulaBytes Attribute::IfBytes() {
    if (m_ifConditions == nullptr) {
        throw CInvalidArgException();
    }
    const std::vector<ParseItem*> c = m_ifConditions->Arguments();
    const size_t n = c.size();
    // A condition and one result are the least an IF can have; c[1] is read below without a
    // further check.
    if (n < 2) {
        throw CInvalidArgException();
    }
    FormulaBytes out = c[0]->GetBytes();
    out.insert(out.end(), {Token::tAttr.Code(), 0x02, 0x00, 0x00});
    // The position of the two zero bytes just written. They get the jump over the first result
    // once its size is known.
    const size_t skip = out.size() - 2;
    Append(out, c[1]->GetBytes());
    const size_t gotoPos = out.size() + 2;
    out.insert(out.end(), {Token::tAttr.Code(), 0x08, 0x00, 0x00});
    if (n > 2) {
        // Counts from behind the distance field to the start of the last argument. In IF(A1,1,2)
        // the condition takes 5 bytes, skip is 7 and the size here is 16, so the distance is 7:
        // from byte 9 to byte 16.
        Set16(out, skip, static_cast<int>(out.size() - skip - 2));
        Append(out, c[n - 1]->GetBytes());
        // This distance needs no patching: just the four-byte function token follows, and these
        // jumps count one byte less than they pass over.
        out.insert(out.end(), {Token::tAttr.Code(), 0x08, 0x03, 0x00});
    }
    // The argument count, then code 1, the one that Function::IfToken has.
    out.insert(out.end(), {Token::tFuncVar.Code(), static_cast<uint8_t>(n), 0x01, 0x00});
    const size_t end = out.size() - 1;
    if (n < 3) {
        // With no second result, a false condition lands on the function token. In IF(A1,1) end is
        // 19 and skip is 7, which gives 7: from byte 9 to byte 16, where that token starts.
        Set16(out, skip, static_cast<int>(end - skip - 5));
    }
    // Leads past the function token, again one byte short. In IF(A1,1,2) end is 26 and gotoPos is
    // 14, which gives 10.
    Set16(out, gotoPos, static_cast<int>(end - gotoPos - 2));
    return out;
}

void Attribute::WriteText(CString& text) const {
    if ((m_options & SUM_MASK) != 0) {
        text.Str() += u"SUM(";
        GetOperand(0)->WriteText(text);
        text.Str() += u')';
    } else if ((m_options & IF_MASK) != 0 && m_ifConditions != nullptr) {
        text.Str() += u"IF(";
        const std::vector<ParseItem*> c = m_ifConditions->Arguments();
        for (size_t i = 0; i < c.size(); ++i) {
            if (i > 0) {
                text.Str() += u',';
            }
            c[i]->WriteText(text);
        }
        text.Str() += u')';
    }
}

// Sends a move to where the references are: the operands for SUM, the separate argument node for
// IF. With neither flag, or before SetIfConditions, nothing moves.
#define ZEL_ATTRIBUTE_FORWARD(Op, ...)                                                                       \
    if ((m_options & SUM_MASK) != 0) {                                                                       \
        Operator::Op(__VA_ARGS__);                                                                           \
    } else if ((m_options & IF_MASK) != 0 && m_ifConditions != nullptr) {                                    \
        m_ifConditions->Op(__VA_ARGS__);                                                                     \
    }

void Attribute::ShiftRelativeReferences(int columnDelta, int rowDelta) {
    ZEL_ATTRIBUTE_FORWARD(ShiftRelativeReferences, columnDelta, rowDelta)
}
// Both sheetIndex and currentSheet must be passed on: plain references below go by the flag, those
// with a sheet name by the index.
void Attribute::OnColumnInserted(int sheetIndex, int column, bool currentSheet) {
    ZEL_ATTRIBUTE_FORWARD(OnColumnInserted, sheetIndex, column, currentSheet)
}
void Attribute::OnColumnRemoved(int sheetIndex, int column, bool currentSheet) {
    ZEL_ATTRIBUTE_FORWARD(OnColumnRemoved, sheetIndex, column, currentSheet)
}
void Attribute::OnRowInserted(int sheetIndex, int row, bool currentSheet) {
    ZEL_ATTRIBUTE_FORWARD(OnRowInserted, sheetIndex, row, currentSheet)
}
void Attribute::OnRowRemoved(int sheetIndex, int row, bool currentSheet) {
    ZEL_ATTRIBUTE_FORWARD(OnRowRemoved, sheetIndex, row, currentSheet)
}
#undef ZEL_ATTRIBUTE_FORWARD
