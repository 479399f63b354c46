/*
 * Reads one sheet's substream into cells, ranges, settings, links, pictures and charts, and
 * answers queries on them. The constructor only notes where the sheet starts and skips it;
 * ReadSheet later returns there and runs ReadRecords, or ReadChartSheet for a chart sheet. Cells
 * pass through AddCell, which needs the DIMENSIONS record to have come first. Shared formula
 * members wait until the whole sheet is read, as their tokens lie in another record. The file
 * position is shared with the workbook, so code that looks ahead must put it back. A field that
 * leaves its record throws, whereas an unreadable formula leaves a warning and the cell's value.
 */
#include "export/XLS/read/SheetImpl.h"

#include "export/XLS/FormatEnums.h"
#include "export/XLS/TokenFormulaParser.h"
#include "export/XLS/read/ReadText.h"
#include "export/XLS/read/WorkbookParser.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The most a BIFF8 sheet holds; DIMENSIONS beyond it are cut to it.
constexpr int kMaxRows = 65536, kMaxColumns = 256;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    // Moves the origin to 1 March of year 0, so that a leap day falls at the end of a counted
    // year. Day 0 becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of that
    // year, which is 1 January 1970.
    z += 719468;
    // 400 years have 146097 days. The correction makes the division round down for negative days,
    // so doe stays between 0 and 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0; 153 is the number of days in five months from March on.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, hence the added
    // one.
    y = static_cast<int>(yy + (m <= 2));
}

// A 30-bit integer or the high half of a double, possibly divided by 100.
double RKToDouble(uint32_t rk) {
    double value;
    if (rk & 0x02) {
        // Shifted as a signed number so that negative integers keep their sign. 0xC0E7 has both
        // flag bits set: 49383 >> 2 is 12345, and the division by 100 below gives 123.45.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        // The two flag bits are cleared and the low half of the double is zero; 0x3FF00000 gives
        // 1.0.
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// The number of columns of a MULRK or MULBLANK: first column at 2, last in
// the body's last two bytes, entries of entrySize bytes between them.
size_t ColumnRun(const BodyReader& b, size_t entrySize) {
    const int first = b.U16(2, "the first column");
    const int last = b.U16(b.Length() >= 2 ? b.Length() - 2 : 0, "the last column");
    if (last < first)
        b.Fail("the last column lies before the first");
    // Both ends are included: columns 3 to 5 are three entries.
    const size_t count = static_cast<size_t>(last - first + 1);
    // The six bytes are the row, the first column and the last column. The match must be exact:
    // three MULRK entries of six bytes need a body of 24.
    if (b.Length() != 6 + entrySize * count)
        b.Fail("the column range does not match the record's length");
    return count;
}

} // namespace

namespace RKHelper {
double GetDouble(uint32_t rk) {
    return RKToDouble(rk);
}
} // namespace RKHelper

// Takes only the first two fields, so a BOF body of four bytes is enough for either version.
RBOFRecord ReadBOF(const RawRecord& r) {
    const BodyReader b = r.Reader();
    RBOFRecord bof;
    bof.version = b.U16(0, "the version");
    bof.type = b.U16(2, "the substream type");
    return bof;
}

void ReadCell::MakeDate(bool nineteenFour) {
    // A value under one day either side of the epoch is a time of day.
    m_time = std::fabs(std::trunc(m_value)) < 1;
    // A copy is shifted, so m_value keeps the serial as stored.
    double v = m_value;
    // The 1900 system counts a 29 February 1900 that never was: serials
    // before it are one day early.
    if (!nineteenFour && v < 61)
        v += 1;
    m_date = true;
    // The serial of 1 January 1970 in each date system. In the 1900 system serial 1 has become 2
    // above, and 2 - 25569 is 25567 days before 1970, which is 1 January 1900.
    const double offset = nineteenFour ? 24107 : 25569;
    // Rounded to the nearest millisecond, since a time such as 1/3 of a day has no exact double.
    const double ms = std::floor(86400000.0 * (v - offset) + 0.5);
    // Far outside any calendar a sheet shows; kept in range of the integer.
    m_millis = std::isfinite(ms) && std::fabs(ms) < 9.0e18 ? static_cast<int64_t>(ms) : 0;
    // Only a plain number changes its type. A formula's result keeps NUMBER_FORMULA and is known
    // as a date by m_date alone.
    if (m_type == &CellType::NUMBER)
        m_type = &CellType::DATE;
}

// Gives the value as text by type. The date test comes after the typed cases, so it concerns
// numbers only.
CString ReadCell::GetContents() const {
    char buf[64];
    if (m_type == &CellType::LABEL || m_type == &CellType::STRING_FORMULA)
        return m_text;
    if (m_type == &CellType::BOOLEAN || m_type == &CellType::BOOLEAN_FORMULA)
        return CString(m_bool ? "true" : "false");
    if (m_type == &CellType::ERROR_ || m_type == &CellType::FORMULA_ERROR)
        return CString::FromUtf8("ERROR " + std::to_string(m_error));
    if (m_type == &CellType::EMPTY)
        return CString();
    if (m_date) {
        // Both divisions round down, so a moment before 1970 still has a time from 0 to 86399
        // seconds. At -1 millisecond, seconds is -1, days is -1 and rest is 86399, shown as
        // 23:59:59.
        const int64_t seconds = m_millis >= 0 ? m_millis / 1000 : -((-m_millis + 999) / 1000);
        const int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
        const int64_t rest = seconds - days * 86400;
        int y;
        unsigned mo, d;
        CivilFromDays(days, y, mo, d);
        if (m_time)
            snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(rest / 3600),
                     static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
        else
            snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", y, mo, d,
                     static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                     static_cast<int>(rest % 60));
        return CString(buf);
    }
    // Fifteen significant digits hide the last bits of binary rounding: 0.1 + 0.2 shows as 0.3.
    snprintf(buf, sizeof buf, "%.15g", m_value);
    return CString(buf);
}

// A cell counts as hidden through its column or its row, by flag or by zero size. A cell not yet
// added to a sheet has no sheet to ask and is not hidden.
bool ReadCell::IsHidden() const {
    if (!m_sheet)
        return false;
    for (const RColumnInfoRecord& c : m_sheet->GetColumnInfos())
        if (m_column >= c.firstColumn && m_column <= c.lastColumn && (c.width == 0 || c.hidden))
            return true;
    for (const RRowRecord& r : m_sheet->GetRowRecords())
        if (r.row == m_row && (r.height == 0 || r.zeroHeight))
            return true;
    return false;
}

SheetImpl::SheetImpl(RFile& file, WorkbookParser& workbook, const RBOFRecord& bof)
    : m_file(file), m_workbook(workbook), m_bof(bof), m_start(file.GetPosition()) {
    // m_start was taken before this skip; it marks the first record after the sheet's BOF, since
    // ReadRecords treats a BOF it meets as an embedded one. The skip leaves the file past this
    // sheet for the caller.
    m_file.SkipSubstream();
}

// Lets ReadSheet run again without doubling its lists. Cell pointers handed out earlier end here,
// as the sheet owns the cells.
void SheetImpl::Clear() {
    m_cells.clear();
    m_merged.clear();
    m_columnInfos.clear();
    m_rowRecords.clear();
    m_hyperlinks.clear();
    m_rowBreaks.clear();
    m_pictures.clear();
    m_charts.clear();
    m_warnings.clear();
    m_rows = m_columns = 0;
    m_haveDimensions = false;
    m_read = false;
}

void SheetImpl::ReadSheet() {
    Clear();
    // Set before the reading, so it stays set when a record throws.
    m_read = true;
    if (!m_bof.IsChart())
        ReadRecords();
    else
        ReadChartSheet();
    m_settings.SetHidden(m_hidden);
}

// Takes the column first, but the map's key is row and then column. Null means that no cell was
// stored there, not even a blank one.
const ReadCell* SheetImpl::GetCell(int column, int row) const {
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : it->second.get();
}

// The pointers stay owned by the sheet and last until Clear, or until another cell replaces
// theirs.
std::vector<const ReadCell*> SheetImpl::GetCells() const {
    std::vector<const ReadCell*> cells;
    for (const auto& [place, cell] : m_cells)
        cells.push_back(cell.get());
    return cells;
}

// Compares the displayed text, so a number 3 matches "3" and an empty text matches a blank cell.
// FindLabelCell looks at text cells alone.
const ReadCell* SheetImpl::FindCell(const CString& contents) const {
    for (const auto& [place, cell] : m_cells)
        if (cell->GetContents() == contents)
            return cell.get();
    return nullptr;
}

const ReadCell* SheetImpl::FindLabelCell(const CString& text) const {
    for (const auto& [place, cell] : m_cells)
        if ((cell->GetType() == &CellType::LABEL || cell->GetType() == &CellType::STRING_FORMULA) &&
            cell->GetString() == text)
            return cell.get();
    return nullptr;
}

ColumnRowView SheetImpl::GetColumnView(int column) const {
    ColumnRowView view;
    const RColumnInfoRecord* info = nullptr;
    for (const RColumnInfoRecord& c : m_columnInfos)
        if (column >= c.firstColumn && column <= c.lastColumn)
            info = &c; // later records win
    // Widths are in 1/256 of a character. The default is in whole characters and is scaled to
    // match; a stored width of 2340 gives a dimension of 9 and a size of 2340.
    const int width = info ? info->width : m_settings.GetDefaultColumnWidth() * 256;
    view.SetDimension(width / 256);
    view.SetSize(width);
    view.SetHidden(info && info->hidden);
    return view;
}

ColumnRowView SheetImpl::GetRowView(int row) const {
    ColumnRowView view;
    // The first record of a row decides here, whereas for columns the last one does.
    for (const RRowRecord& r : m_rowRecords)
        if (r.row == row) {
            view.SetDimension(r.height);
            view.SetSize(r.height);
            view.SetHidden(r.zeroHeight);
            return view;
        }
    view.SetDimension(m_settings.GetDefaultRowHeight());
    view.SetSize(m_settings.GetDefaultRowHeight());
    return view;
}

void SheetImpl::AddCell(std::unique_ptr<ReadCell> cell) {
    // Drops a cell that comes before DIMENSIONS or lies outside them. The counts are exclusive
    // bounds: with 10 rows, row 9 is the last one kept.
    if (!m_haveDimensions || cell->GetRow() >= m_rows || cell->GetColumn() >= m_columns)
        return;
    // The cell points back at its sheet, which IsHidden uses, so the sheet must stay where it is
    // while its cells live.
    cell->SetSheet(this);
    const std::pair<int, int> place{cell->GetRow(), cell->GetColumn()};
    // A second cell at the same place replaces and destroys the first.
    m_cells[place] = std::move(cell);
}

CString SheetImpl::ReadText(const BodyReader& b, size_t position, int countBytes) const {
    return m_workbook.ReadText(b, position, countBytes);
}

CString SheetImpl::FormulaText(const std::vector<uint8_t>& tokens, int column, int row, size_t offset) {
    // Without BIFF8 no text is produced and no warning given; the cell simply has its value.
    if (!m_workbook.IsBiff8())
        return CString();
    try {
        TokenFormulaParser parser(tokens, &m_workbook, &m_workbook);
        // The base cell must be set before Parse, because the relative references of shared tokens
        // are resolved against it.
        parser.SetBaseCell(column, row);
        parser.Parse();
        // A text is accepted only if the parser reports that it read the tokens whole; otherwise
        // the failure is handled like an exception, with the warning below.
        if (parser.ReadWhole())
            return parser.GetFormula();
    } catch (CException&) {
    }
    m_warnings.push_back("FORMULA record at stream offset " + std::to_string(offset) + " (row " +
                         std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                         "): its formula tokens could not be read; the cell keeps its value");
    return CString();
}

std::unique_ptr<ReadCell> SheetImpl::ReadFormula(const RawRecord& r, const BodyReader& b) {
    const int row = b.U16(0, "the row"), column = b.U16(2, "the column"), xf = b.U16(4, "the cell format");
    b.Need(6, 8, "the cached result");
    const uint8_t* result = b.Data() + 6;
    auto cell = std::make_unique<ReadCell>(row, column, xf, &CellType::NUMBER_FORMULA);
    // Two 0xFF bytes at the end mark a result that is not a number; byte 0 then tells its kind and
    // byte 2 holds a boolean or error code.
    if (result[6] == 0xFF && result[7] == 0xFF) {
        switch (result[0]) {
        case 0: { // a text; its value is in the STRING record after it
            cell->SetType(&CellType::STRING_FORMULA);
            const size_t here = m_file.GetPosition();
            // Other records, such as the SHRFMLA, can stand between the formula and its text, so a
            // few are searched. If none of the five is a STRING record the text stays empty.
            for (int i = 0; i < 5 && m_file.HasMoreRecords(); ++i) {
                const RawRecord next = m_file.NextRecord();
                if (next.GetCode() == 0x0207) {
                    const BodyReader s = next.Reader();
                    cell->SetText(ReadText(s, 0, 2));
                    break;
                }
            }
            // Going back lets the main loop see the records passed over here; a SHRFMLA among them
            // would otherwise be lost.
            m_file.SetPosition(here);
            break;
        }
        case 1:
            cell->SetType(&CellType::BOOLEAN_FORMULA);
            cell->SetBoolean(result[2] != 0);
            break;
        case 2:
            cell->SetType(&CellType::FORMULA_ERROR);
            cell->SetErrorCode(result[2]);
            break;
        // An empty text, which has no STRING record to look for.
        case 3:
            cell->SetType(&CellType::STRING_FORMULA);
            break;
        default:
            b.Fail("unknown kind of cached result");
        }
    } else {
        cell->SetValue(b.F64(6, "the cached result"));
        if (m_workbook.IsDate(xf))
            cell->MakeDate(m_workbook.IsNineteenFour());
    }
    // The token size is at byte 20 and the tokens follow at 22; the bytes between the cached
    // result and the size are not used.
    const size_t size = b.U16(20, "the formula size");
    b.Need(22, size, "the formula tokens");
    std::vector<uint8_t> tokens(b.Data() + 22, b.Data() + 22 + size);
    // A member of a shared formula gets its text once the SHRFMLA is known.
    if (!(size >= 5 && tokens[0] == 0x01))
        cell->SetFormula(FormulaText(tokens, column, row, r.GetHeaderPosition()), tokens);
    return cell;
}

// The parts of a link have no offsets of their own: each starts where the one before ended. The
// flags tell which parts are present, so p must be moved over a part even when its content is not
// kept.
void SheetImpl::ReadHyperlink(const BodyReader& b) {
    RHyperlinkRecord link;
    link.firstRow = b.U16(0, "the first row");
    link.lastRow = b.U16(2, "the last row");
    link.firstColumn = b.U16(4, "the first column");
    link.lastColumn = b.U16(6, "the last column");
    const uint32_t flags = b.U32(28, "the link options");
    size_t p = 32;
    // A 32-bit character count and that many UTF-16 characters, the last a NUL.
    auto counted = [&](const char* what) {
        const size_t n = b.U32(p, what);
        p += 4;
        b.Need(p, 2 * n, what);
        CString s = xlsread::ReadChars(b, p, n, true);
        p += 2 * n;
        // Only one closing NUL is removed, and an empty text is left as it is.
        if (!s.IsEmpty() && s[s.GetLength() - 1] == 0)
            s = s.Left(s.GetLength() - 1);
        return s;
    };
    if (flags & 0x14)
        link.description = counted("the link description");
    // Read only to move p past it.
    if (flags & 0x80)
        counted("the link's target frame");
    // A UNC path is stored as a counted text in place of a moniker, so this flag must be tested
    // before 0x01.
    if ((flags & 0x100) != 0) {
        link.url = counted("the link's UNC path");
    } else if (flags & 0x01) {
        static const uint8_t urlMoniker[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                               0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
        static const uint8_t fileMoniker[16] = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
        b.Need(p, 16, "the link's moniker");
        const bool isUrl = std::memcmp(b.Data() + p, urlMoniker, 16) == 0;
        const bool isFile = std::memcmp(b.Data() + p, fileMoniker, 16) == 0;
        p += 16;
        if (isUrl) {
            // This size is in bytes, unlike the character counts above, hence the division by two.
            const size_t bytes = b.U32(p, "the link's URL size");
            p += 4;
            b.Need(p, bytes, "the link's URL");
            CString s = xlsread::ReadChars(b, p, bytes / 2, true);
            // The sized bytes may go on after the URL's closing NUL, so the text is cut there; p
            // still moves over all of them. Without a NUL the whole text is kept.
            link.url = CString(s.Str().substr(0, s.Str().find(u'\0')));
            p += bytes;
        } else if (isFile) {
            const size_t up = b.U16(p, "the link's folder level");
            p += 2;
            const size_t n = b.U32(p, "the link's path length");
            p += 4;
            CString path = xlsread::ReadByteString(b, p, n, m_workbook.GetCodePage());
            p += n;
            if (!path.IsEmpty() && path[path.GetLength() - 1] == 0)
                path = path.Left(path.GetLength() - 1);
            std::u16string prefix;
            // The level is a 16-bit number from the file, so the prefix is held to 256 steps.
            // Level 2 gives "..\..\" before the path.
            for (size_t i = 0; i < up && i < 256; ++i)
                prefix += u"..\\";
            link.url = CString(prefix + path.Str());
            // These 24 bytes lie between the byte path and the size of the Unicode part; they are
            // checked and passed over.
            b.Need(p, 24, "the link's path");
            p += 24;
            const size_t extra = b.U32(p, "the link's path size");
            p += 4;
            if (extra > 0) {
                const size_t wideBytes = b.U32(p, "the link's path size");
                // Four bytes for the size just read and two more that are not used.
                p += 6;
                b.Need(p, wideBytes, "the link's path");
                // When the 16-bit path is present it replaces the byte path, which depends on the
                // workbook's code page.
                link.url = CString(prefix) + xlsread::ReadChars(b, p, wideBytes / 2, true);
                p += wideBytes;
            }
        } else {
            b.Fail("a link moniker of an unknown kind");
        }
    }
    if (flags & 0x08)
        link.location = counted("the link's location");
    m_hyperlinks.push_back(std::move(link));
}

void SheetImpl::ReadChartSheet() {
    // The sheet's one chart is its substream, from its BOF on.
    const size_t here = m_file.GetPosition();
    // Skipping from the start a second time is how the end of the chart is found. The position the
    // caller had is put back afterwards.
    m_file.SetPosition(m_start);
    m_file.SkipSubstream();
    // A chart sheet has no drawing or object around its chart, hence the empty bytes and the null.
    m_charts.emplace_back(m_file, m_bofPosition, m_file.GetPosition(), std::vector<uint8_t>(), nullptr);
    m_file.SetPosition(here);
}

void SheetImpl::ReadRecords() {
    const bool biff8 = m_workbook.IsBiff8();
    const bool nineteenFour = m_workbook.IsNineteenFour();
    // A cell whose formula is stored elsewhere: the anchor is the first cell of the shared range,
    // as named by its own token. The raw pointer stays good while members grows, because only the
    // owning pointers move.
    struct Member {
        ReadCell* cell;
        int anchorRow, anchorColumn;
        size_t offset;
    };
    struct Shared {
        int firstRow, lastRow, firstColumn, lastColumn;
        std::vector<uint8_t> tokens;
    };
    // Runs parallel to memberPlaces: entry i of each belongs to the same cell, so both are pushed
    // together.
    std::vector<std::unique_ptr<ReadCell>> members;
    std::vector<Member> memberPlaces;
    std::vector<Shared> shared;
    // Set by WINDOW2 and used by PANE, which therefore takes effect only after it.
    bool frozen = false;
    // -1 until a WSBOOL record comes; SETUP uses it only if it came earlier.
    int wsbool = -1;
    std::vector<uint8_t> drawing; // the MSODRAWING bodies, joined
    // The last MSODRAWING and OBJ: an embedded chart's shape and object.
    std::vector<uint8_t> lastDrawing;
    std::optional<RawRecord> lastObject;

    // The common end of the RK, MULRK and NUMBER records: whether a number is a date depends only
    // on its cell format, so it is decided here for all three.
    auto number = [&](int row, int column, int xf, double value) {
        auto cell = std::make_unique<ReadCell>(row, column, xf, &CellType::NUMBER);
        cell->SetValue(value);
        if (m_workbook.IsDate(xf))
            cell->MakeDate(nineteenFour);
        AddCell(std::move(cell));
    };

    m_file.SetPosition(m_start);
    for (bool done = false; !done;) {
        if (!m_file.HasMoreRecords())
            ThrowReadError("sheet \"" + m_name.ToUtf8() + "\" has no EOF record");
        RawRecord r = m_file.NextRecord();
        // A record with code 0 and ten bytes is taken as DIMENSIONS; if it were ignored, the sheet
        // could be left without dimensions and AddCell would drop its cells.
        if (r.GetCode() == 0 && r.GetLength() == 10)
            r.SetCode(0x0200);
        const BodyReader b = r.Reader();
        auto head = [&](const char* what) {
            (void)what;
            return std::make_unique<ReadCell>(b.U16(0, "the row"), b.U16(2, "the column"),
                                              b.U16(4, "the cell format"), &CellType::EMPTY);
        };
        switch (r.GetCode()) {
        case 0x0200: { // DIMENSIONS
            // Held in 64 bits so that a 32-bit row count cannot turn negative before it is cut:
            // 70000 rows become 65536.
            int64_t rows, columns;
            if (biff8) {
                rows = b.U32(4, "the row count");
                columns = b.U16(10, "the column count");
            } else {
                rows = b.U16(2, "the row count");
                columns = b.U16(6, "the column count");
            }
            m_rows = static_cast<int>(std::min<int64_t>(rows, kMaxRows));
            m_columns = static_cast<int>(std::min<int64_t>(columns, kMaxColumns));
            m_haveDimensions = true;
            break;
        }
        case 0x00FD: { // LABELSST
            auto cell = head("LABELSST");
            cell->SetType(&CellType::LABEL);
            cell->SetText(m_workbook.GetSharedStrings().GetString(b.U32(6, "the string index")));
            AddCell(std::move(cell));
            break;
        }
        case 0x027E:
        case 0x007E: // RK
            number(b.U16(0, "the row"), b.U16(2, "the column"), b.U16(4, "the cell format"),
                   RKToDouble(b.U32(6, "the number")));
            break;
        case 0x0203: // NUMBER
            number(b.U16(0, "the row"), b.U16(2, "the column"), b.U16(4, "the cell format"),
                   b.F64(6, "the number"));
            break;
        case 0x00BD: { // MULRK
            const size_t count = ColumnRun(b, 6);
            const int row = b.U16(0, "the row"), first = b.U16(2, "the first column");
            // Entry i is a cell format at 4 + 6 * i and a number two bytes later, so the second
            // column reads at 10 and 12.
            for (size_t i = 0; i < count; ++i)
                number(row, first + static_cast<int>(i), b.U16(4 + 6 * i, "a cell format"),
                       RKToDouble(b.U32(6 + 6 * i, "a number")));
            break;
        }
        case 0x0205: { // BOOLERR
            auto cell = head("BOOLERR");
            const int value = b.U8(6, "the value");
            // The same byte is an error code or a truth value depending on this flag.
            if (b.U8(7, "the error flag") == 1) {
                cell->SetType(&CellType::ERROR_);
                cell->SetErrorCode(value);
            } else {
                cell->SetType(&CellType::BOOLEAN);
                cell->SetBoolean(value == 1);
            }
            AddCell(std::move(cell));
            break;
        }
        case 0x0204:   // LABEL
        case 0x00D6: { // RSTRING
            auto cell = head("LABEL");
            cell->SetType(&CellType::LABEL);
            cell->SetText(ReadText(b, 6, 2));
            AddCell(std::move(cell));
            break;
        }
        case 0x0201: // BLANK
            AddCell(head("BLANK"));
            break;
        case 0x00BE: { // MULBLANK
            const size_t count = ColumnRun(b, 2);
            const int row = b.U16(0, "the row"), first = b.U16(2, "the first column");
            // Blank cells are stored one by one, since each has its own format.
            for (size_t i = 0; i < count; ++i)
                AddCell(std::make_unique<ReadCell>(row, first + static_cast<int>(i),
                                                   b.U16(4 + 2 * i, "a cell format"), &CellType::EMPTY));
            break;
        }
        case 0x0006:
        case 0x0406: { // FORMULA
            auto cell = ReadFormula(r, b);
            const std::vector<uint8_t> tokens = cell->GetFormulaData();
            const size_t size = b.U16(20, "the formula size");
            // The first byte is tested as well as the empty text, because a formula that could not
            // be read also has none. ReadFormula has checked that the tokens lie in the body, so
            // bytes 22 to 26 can be read directly: the mark, then the anchor's row and column.
            if (cell->GetFormula().IsEmpty() && size >= 5 && b.Data()[22] == 0x01) {
                memberPlaces.push_back({cell.get(), b.Data()[23] | b.Data()[24] << 8,
                                        b.Data()[25] | b.Data()[26] << 8, r.GetHeaderPosition()});
                members.push_back(std::move(cell));
            } else {
                AddCell(std::move(cell));
            }
            break;
        }
        case 0x04BC: { // SHRFMLA
            // Kept by range until the end of the sheet. The columns are single bytes here, while a
            // FORMULA record has them in two.
            Shared s;
            s.firstRow = b.U16(0, "the first row");
            s.lastRow = b.U16(2, "the last row");
            s.firstColumn = b.U8(4, "the first column");
            s.lastColumn = b.U8(5, "the last column");
            const size_t size = b.U16(8, "the formula size");
            b.Need(10, size, "the formula tokens");
            s.tokens.assign(b.Data() + 10, b.Data() + 10 + size);
            shared.push_back(std::move(s));
            break;
        }
        case 0x01B8: // HLINK
            ReadHyperlink(b);
            break;
        case 0x00E5: { // MERGEDCELLS
            const size_t count = b.U16(0, "the range count");
            b.Need(2, 8 * count, "the ranges");
            for (size_t i = 0; i < count; ++i) {
                const size_t p = 2 + 8 * i;
                RMergedRange m;
                m.firstRow = b.U16(p, "a range");
                m.lastRow = b.U16(p + 2, "a range");
                m.firstColumn = b.U16(p + 4, "a range");
                m.lastColumn = b.U16(p + 6, "a range");
                m_merged.push_back(m);
            }
            break;
        }
        case 0x0208: { // ROW
            RRowRecord row;
            row.row = b.U16(0, "the row");
            const int height = b.U16(6, "the height");
            // The top bit is not part of the height.
            row.height = height & 0x7FFF;
            // A shorter body has no options and counts as a row without flags.
            const uint32_t options = b.Length() >= 16 ? b.U32(12, "the row options") : 0;
            row.zeroHeight = (options & 0x20) != 0;
            row.customHeight = (options & 0x40) != 0;
            row.hasFormat = (options & 0x80) != 0;
            row.xf = static_cast<int>((options >> 16) & 0x0FFF);
            // A row with none of the three flags is not kept, so GetRowView gives it the default
            // height.
            if (row.customHeight || row.zeroHeight || row.hasFormat)
                m_rowRecords.push_back(row);
            break;
        }
        case 0x007D: { // COLINFO
            RColumnInfoRecord c;
            c.firstColumn = b.U16(0, "the first column");
            c.lastColumn = b.U16(2, "the last column");
            c.width = b.U16(4, "the width");
            c.xf = b.U16(6, "the cell format");
            c.hidden = (b.U16(8, "the options") & 0x01) != 0;
            m_columnInfos.push_back(c);
            break;
        }
        case 0x023E: { // WINDOW2
            const int options = b.U16(0, "the options");
            m_settings.SetShowGridLines((options & 0x0002) != 0);
            m_settings.SetDisplayZeroValues((options & 0x0010) != 0);
            // Both bits are required; PANE's two numbers are taken as counts of columns and rows
            // only for such a window.
            frozen = (options & 0x0008) != 0 && (options & 0x0100) != 0;
            if (options & 0x0200)
                m_settings.SetSelected();
            break;
        }
        case 0x0041: // PANE
            if (frozen) {
                m_settings.SetHorizontalFreeze(b.U16(0, "the frozen columns"));
                m_settings.SetVerticalFreeze(b.U16(2, "the frozen rows"));
            }
            break;
        case 0x0012: // PROTECT
            m_settings.SetProtected(b.U16(0, "the protection flag") != 0);
            break;
        case 0x0013: // PASSWORD
            m_settings.SetPasswordHash(b.U16(0, "the password hash"));
            break;
        case 0x002B:
            m_settings.SetPrintGridLines(b.U16(0, "the flag") != 0);
            break;
        case 0x002A:
            m_settings.SetPrintHeaders(b.U16(0, "the flag") != 0);
            break;
        case 0x00A0: { // SCL
            const int numerator = b.U16(0, "the zoom numerator"),
                      denominator = b.U16(2, "the zoom denominator");
            // The zoom is a fraction turned into whole percent: 3/4 gives 75 and 2/3 gives 66. A
            // zero denominator counts as 100 to avoid the division.
            m_settings.SetZoomFactor(denominator == 0 ? 100 : numerator * 100 / denominator);
            break;
        }
        case 0x00A1: { // SETUP
            const int options = b.U16(10, "the options");
            m_settings.SetOrientation((options & 0x02) ? &PageOrientation::PORTRAIT
                                                       : &PageOrientation::LANDSCAPE);
            // m_madePaper is a member because the settings hold on to the size by pointer, which
            // must outlast this call.
            m_settings.SetPaperSize(PaperSize::GetPaperSize(b.U16(0, "the paper size"), m_madePaper));
            m_settings.SetScaleFactor(b.U16(2, "the scale"));
            m_settings.SetPageStart(b.U16(4, "the first page number"));
            m_settings.SetFitWidth(b.U16(6, "the fit width"));
            m_settings.SetFitHeight(b.U16(8, "the fit height"));
            m_settings.SetHorizontalPrintResolution(b.U16(12, "the resolution"));
            m_settings.SetVerticalPrintResolution(b.U16(14, "the resolution"));
            m_settings.SetHeaderMargin(b.F64(16, "the header margin"));
            m_settings.SetFooterMargin(b.F64(24, "the footer margin"));
            m_settings.SetCopies(b.U16(32, "the copies"));
            // Without an earlier WSBOOL the setting is left untouched rather than turned off.
            if (wsbool >= 0)
                m_settings.SetFitToPages((wsbool & 0x0100) != 0);
            break;
        }
        case 0x0081: // WSBOOL
            wsbool = b.U16(0, "the options");
            break;
        case 0x0055: // DEFCOLWIDTH
            m_settings.SetDefaultColumnWidth(b.U16(0, "the width"));
            break;
        case 0x0225: { // DEFAULTROWHEIGHT
            const int height = b.U16(2, "the height");
            // Zero would make every row without a record of its own look flat, so the default
            // stays.
            if (height != 0)
                m_settings.SetDefaultRowHeight(height);
            break;
        }
        case 0x0026:
            m_settings.SetLeftMargin(b.F64(0, "the margin"));
            break;
        case 0x0027:
            m_settings.SetRightMargin(b.F64(0, "the margin"));
            break;
        case 0x0028:
            m_settings.SetTopMargin(b.F64(0, "the margin"));
            break;
        case 0x0029:
            m_settings.SetBottomMargin(b.F64(0, "the margin"));
            break;
        case 0x0014: // HEADER
            // An empty body means no header, and is tested first because reading a length from it
            // would fail. The length takes two bytes in BIFF8 and one before.
            m_header = b.Length() == 0 ? CString() : ReadText(b, 0, biff8 ? 2 : 1);
            break;
        case 0x0015: // FOOTER
            m_footer = b.Length() == 0 ? CString() : ReadText(b, 0, biff8 ? 2 : 1);
            break;
        case 0x001B: { // HORIZONTALPAGEBREAKS
            const size_t count = b.U16(0, "the break count");
            // A BIFF8 break has six bytes, of which only the leading row number is used.
            const size_t each = biff8 ? 6 : 2;
            b.Need(2, each * count, "the breaks");
            for (size_t i = 0; i < count; ++i)
                m_rowBreaks.push_back(b.U16(2 + each * i, "a break"));
            break;
        }
        case 0x00EC: // MSODRAWING
            // Joined because one drawing can be spread over several records, with objects between
            // them; it is parsed only after the loop.
            drawing.insert(drawing.end(), r.GetData(), r.GetData() + r.GetLength());
            lastDrawing.assign(r.GetData(), r.GetData() + r.GetLength());
            break;
        case 0x005D: // OBJ
            lastObject = r;
            break;
        case kBOF: { // an embedded substream: its records are not cells of this sheet
            const RBOFRecord embedded = ReadBOF(r);
            // Without the skip, the records of the embedded part would be taken for the sheet's
            // own, and its EOF would end the sheet early.
            m_file.SkipSubstream();
            if (embedded.IsChart()) {
                // The chart gets the drawing and object read last before it.
                m_charts.emplace_back(m_file, r.GetHeaderPosition(), m_file.GetPosition(),
                                      std::move(lastDrawing), lastObject ? &*lastObject : nullptr);
                // Both are reset so that a following chart cannot inherit them; the clear also
                // gives the moved-from vector a known state.
                lastDrawing.clear();
                lastObject.reset();
            }
            break;
        }
        case kEOF:
            done = true;
            break;
        default:
            break;
        }
    }
    m_file.RestorePosition();
    m_pictures = ReadSheetPictures(drawing);

    // Members of shared formulas: the tokens of the SHRFMLA whose range holds
    // the cell, read relative to that cell.
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = memberPlaces[i];
        const int row = m.cell->GetRow(), column = m.cell->GetColumn();
        const Shared* found = nullptr;
        // The anchor alone is not enough: the cell must also lie in the range. For a formula
        // shared by C2:C10, the cell C5 has row 4 and column 2, names the anchor 1, 2 and fits
        // rows 1 to 9.
        for (const Shared& s : shared)
            if (s.firstRow == m.anchorRow && s.firstColumn == m.anchorColumn && row >= s.firstRow &&
                row <= s.lastRow && column >= s.firstColumn && column <= s.lastColumn) {
                found = &s;
                break;
            }
        if (found)
            m.cell->SetFormula(FormulaText(found->tokens, column, row, m.offset), found->tokens);
        else
            m_warnings.push_back("FORMULA record at stream offset " + std::to_string(m.offset) +
                                 ": it belongs to a shared or array formula the sheet does not hold");
        // Added even when no shared formula was found, so that the cached value is kept. As this
        // comes after the loop, such a cell replaces an ordinary one at the same place.
        AddCell(std::move(members[i]));
    }
}
