/*
 * Builds the byte bodies of cell records and takes a cell from free-standing to placed. A cell is
 * made with a place, a format and a value; SetCellDetails then ties it to a sheet, registers its
 * format, hands a label's text to the shared strings and compiles a formula. That call comes
 * before GetData, because it settles the format index, string number and tokens that GetData
 * writes. The GetData overrides of the cell classes extend the base class's 6-byte header with
 * their own value. The formula compiler is one setting shared by the whole process.
 */
#include "export/XLS/CellRecords.h"

#include "export/XLS/FormulaParser.h"
#include "export/XLS/RowRecords.h"
#include "export/XLS/SharedStrings.h"
#include "export/XLS/SheetRecords.h"
#include "export/XLS/StringFormulaParser.h"
#include "export/XLS/TokenFormulaParser.h"
#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableFormats.h"
#include "export/XLS/WritableSheetImpl.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "platform/Exceptions.h"

#include <charconv>
#include <cmath>

namespace {

// Null, or a format of another class, falls back to the normal style. m_format is set only from
// here or from NormalStyle, which is why the rest of the code uses it without a null test.
XFRecord* AsXF(CellFormat* format) {
    auto* xf = dynamic_cast<XFRecord*>(format);
    return xf != nullptr ? xf : &WritableDefaults::NormalStyle();
}

// The workbook's own formula compiler, unless a caller installs another.
FormulaParserFactory& Factory() {
    // As a local static the factory is built on first use, so it is ready even for code running
    // during static initialisation.
    static FormulaParserFactory factory = [](const CString& formula, ExternalSheet& es, WorkbookMethods& wm,
                                             const WorkbookSettings&) -> std::unique_ptr<FormulaParser> {
        return std::make_unique<StringFormulaParser>(formula, &es, &wm);
    };
    return factory;
}

} // namespace

// Applies to formulas compiled from now on; those already compiled keep their tokens. With an
// empty function, Initialize refuses every formula that is not precompiled.
void SetFormulaParserFactory(FormulaParserFactory factory) {
    Factory() = std::move(factory);
}
const FormulaParserFactory& GetFormulaParserFactory() {
    return Factory();
}

WCellValue::WCellValue(const Type& type, int column, int row)
    : WritableRecordData(type), m_row(row), m_column(column), m_format(&WritableDefaults::NormalStyle()) {}

WCellValue::WCellValue(const Type& type, int column, int row, const Cell& other)
    : WritableRecordData(type), m_row(row), m_column(column), m_format(AsXF(other.GetCellFormat())) {}

WCellValue::WCellValue(const Type& type, int column, int row, CellFormat* format)
    : WritableRecordData(type), m_row(row), m_column(column), m_format(AsXF(format)) {}

// Row, column and format index take two bytes each, low byte first: row 2, column 1 and index 15
// give 02 00 01 00 0F 00.
std::vector<uint8_t> WCellValue::GetData() const {
    std::vector<uint8_t> data(6, 0);
    IntegerHelper::GetTwoBytes(m_row, data.data(), 0);
    IntegerHelper::GetTwoBytes(m_column, data.data(), 2);
    IntegerHelper::GetTwoBytes(m_format->GetXFIndex(), data.data(), 4);
    return data;
}

void WCellValue::SetCellDetails(FormattingRecords* fr, SharedStrings*, WritableSheetImpl* sheet) {
    m_referenced = true;
    m_sheet = sheet;
    m_formattingRecords = fr;
    // Cells can share a format. The first one placed registers it, and this test keeps the others
    // from registering it again.
    if (!m_format->IsInitialized()) {
        fr->AddStyle(m_format);
    }
}

int WCellValue::GetXFIndex() const {
    return m_format->GetXFIndex();
}

// A cell outside a sheet counts as visible. In a sheet, either its column or its row is enough to
// hide it, and a column or row without a record hides nothing.
bool WCellValue::IsHidden() const {
    if (m_sheet == nullptr) {
        return false;
    }
    if (const WColumnInfoRecord* ci = m_sheet->GetColumnInfo(m_column);
        ci != nullptr && ci->GetWidth() == 0) {
        return true;
    }
    if (const WRowRecord* rr = m_sheet->GetRow(m_row);
        rr != nullptr && (rr->GetRowHeight() == 0 || rr->IsCollapsed())) {
        return true;
    }
    return false;
}

CellFormat* WCellValue::GetCellFormat() const {
    return m_format;
}

void WCellValue::SetCellFormat(CellFormat* format) {
    m_format = AsXF(format);
    // A cell not yet placed has no list to register the format with; SetCellDetails does it later.
    if (m_referenced && !m_format->IsInitialized() && m_formattingRecords != nullptr) {
        m_formattingRecords->AddStyle(m_format);
    }
}

std::vector<uint8_t> WBooleanRecord::GetData() const {
    std::vector<uint8_t> data = WCellValue::GetData();
    data.push_back(m_value ? 1 : 0);
    // Zero marks the byte before it as a boolean rather than an error code.
    data.push_back(0);
    return data;
}

StringRecord::StringRecord(const CString& text)
    : WritableRecordData(Type::STRING), m_text(text.Left(WLabelRecord::MAX_CHARACTERS)) {}

std::vector<uint8_t> StringRecord::GetData() const {
    // Two bytes of length, one flag byte, then two bytes per character, so a text of 2 characters
    // takes 7 bytes.
    std::vector<uint8_t> data(3 + static_cast<size_t>(m_text.GetLength()) * 2, 0);
    IntegerHelper::GetTwoBytes(m_text.GetLength(), data.data(), 0);
    // The flag for characters stored as 16-bit units instead of single bytes.
    data[2] = 1;
    StringHelper::GetUnicodeBytes(m_text, data.data(), 3);
    return data;
}

WLabelRecord::WLabelRecord(int column, int row, const CString& text)
    : WCellValue(Type::LABELSST, column, row), m_contents(text.Left(MAX_CHARACTERS)) {}

WLabelRecord::WLabelRecord(int column, int row, const CString& text, CellFormat* format)
    : WCellValue(Type::LABELSST, column, row, format), m_contents(text.Left(MAX_CHARACTERS)) {}

// GetString finds the text whether or not the source is in a sheet. The copy starts outside any
// table and gets its own number when it is placed.
WLabelRecord::WLabelRecord(int column, int row, const WLabelRecord& other)
    : WCellValue(Type::LABELSST, column, row, other), m_contents(other.GetString()) {}

CString WLabelRecord::GetString() const {
    return m_sharedStrings != nullptr ? m_sharedStrings->Get(m_index) : m_contents;
}

std::vector<uint8_t> WLabelRecord::GetData() const {
    std::vector<uint8_t> data = WCellValue::GetData();
    data.resize(10, 0);
    IntegerHelper::GetFourBytes(m_index, data.data(), 6);
    return data;
}

void WLabelRecord::SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet) {
    WCellValue::SetCellDetails(fr, ss, sheet);
    m_sharedStrings = ss;
    // Virtual, so that a rich label can store its runs along with the text. The text is passed by
    // reference and must not be cleared before this returns.
    m_index = AddToTable(*ss, m_contents);
    m_contents = CString();
}

int WLabelRecord::AddToTable(SharedStrings& strings, const CString& text) {
    return strings.GetIndex(text);
}

int WRichLabel::AddToTable(SharedStrings& strings, const CString& text) {
    // The runs move into the table with the text, which is why CopyTo reads them from there once
    // the label is placed.
    return strings.AddRich(text, std::move(m_runs));
}

void WRichLabel::SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet) {
    WLabel::SetCellDetails(fr, ss, sheet);
    // A run's font no cell format uses is numbered here, after the cell's.
    for (const SharedStringRun& run : ss->GetRuns(GetStringIndex())) {
        fr->GetFonts()->AddFont(run.font);
    }
}

std::unique_ptr<WritableCell> WRichLabel::CopyTo(int c, int r) const {
    std::vector<SharedStringRun> runs =
        GetSharedStrings() != nullptr ? GetSharedStrings()->GetRuns(GetStringIndex()) : m_runs;
    return std::make_unique<WRichLabel>(c, r, GetString(), std::move(runs), GetCellFormat());
}

// Cuts the text as the constructors do. In a placed cell only the number changes, because
// GetString and GetData no longer look at m_contents.
void WLabelRecord::SetString(const CString& text) {
    if (IsReferenced() && m_sharedStrings != nullptr) {
        m_index = m_sharedStrings->GetIndex(text.Left(MAX_CHARACTERS));
    } else {
        m_contents = text.Left(MAX_CHARACTERS);
    }
}

std::vector<uint8_t> WNumberRecord::GetData() const {
    std::vector<uint8_t> data = WCellValue::GetData();
    data.resize(14, 0);
    DoubleHelper::GetIEEEBytes(m_value, data.data(), 6);
    return data;
}

CString WNumberRecord::GetContents() const {
    char buf[64];
    // Gives the shortest text that reads back as the same double, whatever the locale. No
    // terminator is written, so the string is built up to res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, m_value);
    return CString(std::string(buf, res.ptr).c_str());
}

WDateRecord::WDateRecord(int column, int row, int64_t millis, CellFormat* format, bool timeOnly)
    : WCellValue(Type::NUMBER, column, row, format), m_time(timeOnly) {
    // 25569 is the day count of 1 January 1970, so noon on that day gives 25569.5.
    double value = static_cast<double>(millis) / 86400000.0 + 25569.0;
    // The spreadsheet counts 29 February 1900, which never was.
    if (value < 61) {
        // 1 March 1900 keeps its 61, while the day before comes out as 60 and becomes 59, which
        // leaves 60 for the day that never was.
        value -= 1;
    }
    if (timeOnly) {
        // Only the fraction of the day stays: noon is 0.5. floor rounds downwards, so a negative
        // count also ends up between 0 and 1.
        value -= std::floor(value);
    }
    m_value = value;
}

std::vector<uint8_t> WDateRecord::GetData() const {
    std::vector<uint8_t> data = WCellValue::GetData();
    data.resize(14, 0);
    DoubleHelper::GetIEEEBytes(m_value, data.data(), 6);
    return data;
}

WFormulaRecord::WFormulaRecord(int column, int row, const CString& formula)
    : WCellValue(Type::FORMULA, column, row), m_formulaToParse(formula) {}

WFormulaRecord::WFormulaRecord(int column, int row, const CString& formula, CellFormat* format)
    : WCellValue(Type::FORMULA, column, row, format), m_formulaToParse(formula) {}

WFormulaRecord::WFormulaRecord(int column, int row, const CString& formula, std::vector<uint8_t> tokens,
                               CellFormat* format)
    : WCellValue(Type::FORMULA, column, row, format), m_formulaToParse(formula), m_formulaString(formula),
      m_tokens(std::move(tokens)), m_precompiled(true) {}

WFormulaRecord::WFormulaRecord(int column, int row, const WFormulaRecord& other)
    : WCellValue(Type::FORMULA, column, row, other), m_formulaToParse(other.m_formulaToParse),
      m_formulaString(other.m_formulaString), m_tokens(other.m_tokens), m_precompiled(other.m_precompiled) {
    // A copy refers to the cells around its new place: its relative
    // references move by the distance between the two cells. Tokens the
    // reader cannot take whole are kept as they were.
    if (m_tokens.empty()) {
        // Without tokens there is nothing to move, and the text is taken over as it stands.
        return;
    }
    try {
        WritableWorkbookImpl* wb = other.GetSheet() != nullptr ? other.GetSheet()->GetWorkbook() : nullptr;
        TokenFormulaParser parser(m_tokens, wb, wb);
        parser.Parse();
        if (parser.ReadWhole()) {
            // A copy from B2 to D5 passes 2 and 3, so a relative A1 becomes C4.
            parser.AdjustRelativeCellReferences(column - other.GetColumn(), row - other.GetRow());
            std::vector<uint8_t> moved = parser.GetBytes();
            if (!moved.empty()) {
                m_tokens = std::move(moved);
                m_formulaString = parser.GetFormula();
                // Unless precompiled, the copy is compiled again from this text when it is placed.
                // If the text did not move with the tokens, the old references would come back.
                m_formulaToParse = m_formulaString;
            }
        }
    } catch (const CException&) {
    }
}

// Defined here because the header only declares FormulaParser, and deleting m_parser needs the
// full type.
WFormulaRecord::~WFormulaRecord() = default;

namespace {

// The FORMULA record must fit one record: its fixed part is 22 bytes.
constexpr size_t kMaxTokenBytes = WritableRecordData::MAX_BODY_LENGTH - 22;

} // namespace

void WFormulaRecord::SetCellDetails(FormattingRecords* fr, SharedStrings* ss, WritableSheetImpl* sheet) {
    WCellValue::SetCellDetails(fr, ss, sheet);
    // Relies on the sheet the base call has just stored. If it throws, the workbook is never told
    // of this cell.
    Initialize();
    if (sheet != nullptr && sheet->GetWorkbook() != nullptr) {
        sheet->GetWorkbook()->AddReferencingCell(this);
    }
}

// Leaves m_tokens ready for GetFormulaData or throws. Precompiled tokens skip the compiler but
// still have to pass the size check.
void WFormulaRecord::Initialize() {
    if (!m_precompiled) {
        const FormulaParserFactory& factory = GetFormulaParserFactory();
        WritableSheetImpl* sheet = GetSheet();
        if (!factory || sheet == nullptr || sheet->GetWorkbook() == nullptr) {
            throw CNotSupportedException();
        }
        WritableWorkbookImpl* wb = sheet->GetWorkbook();
        m_parser = factory(m_formulaToParse, *wb, *wb, sheet->GetWorkbookSettings());
        m_parser->Parse();
        m_formulaString = m_parser->GetFormula();
        m_tokens = m_parser->GetBytes();
    }
    // A formula without tokens, or too long for its record, would make the
    // file unreadable; the sheet refuses the cell instead.
    if (m_tokens.empty() || m_tokens.size() > kMaxTokenBytes) {
        // Emptied first, so that tokens over the limit are not left behind in the cell.
        m_tokens.clear();
        throw CInvalidArgException();
    }
}

// The result takes 8 bytes, and flags, further fields and token length another 8, so the tokens
// begin at 16. With the 6-byte cell header that makes the 22 fixed bytes kMaxTokenBytes allows
// for.
std::vector<uint8_t> WFormulaRecord::GetFormulaData() const {
    std::vector<uint8_t> data(m_tokens.size() + 16, 0);
    if (m_cachedError >= 0) {
        // FF FF in the last two bytes tells a reader that the field is no plain double. Error 7
        // gives 02 00 07 00 00 00 FF FF.
        data[0] = 0x02;
        data[2] = static_cast<uint8_t>(m_cachedError);
        data[6] = 0xFF;
        data[7] = 0xFF;
    } else {
        DoubleHelper::GetIEEEBytes(m_cached, data.data(), 0);
    }
    // This flag asks readers to recalculate on loading, so the cached result only has to serve
    // until then.
    IntegerHelper::GetTwoBytes(0x0002, data.data(), 8);
    data[12] = 0xE0;
    data[13] = 0xFC;
    IntegerHelper::GetTwoBytes(static_cast<int>(m_tokens.size()), data.data(), 14);
    std::copy(m_tokens.begin(), m_tokens.end(), data.begin() + 16);
    return data;
}

std::vector<uint8_t> WFormulaRecord::GetData() const {
    std::vector<uint8_t> data = WCellValue::GetData();
    const std::vector<uint8_t> f = GetFormulaData();
    data.insert(data.end(), f.begin(), f.end());
    return data;
}
