#include "export/XLS/read/WorkbookParser.h"

#include "export/XLS/TokenFormulaParser.h"
#include "export/XLS/WritableFormats.h"
#include "export/XLS/read/ReadText.h"

#include <fstream>
#include <iterator>

namespace {

constexpr int kContinue = 0x003C;

const char16_t* const kBuiltInNames[] = {
    u"Consolidate_Area", u"Auto_Open",       u"Auto_Close",   u"Extract",        u"Database",
    u"Criteria",         u"Print_Area",      u"Print_Titles", u"Recorder",       u"Data_Form",
    u"Auto_Activate",    u"Auto_Deactivate", u"Sheet_Title",  u"_FilterDatabase"};

bool IsBuiltInDateFormat(int index) {
    return (index >= 14 && index <= 22) || (index >= 45 && index <= 47);
}

// True when a number format pattern shows a date or a time: it has date or
// time letters outside quoted text, escaped characters and colour or
// condition brackets (an elapsed-time bracket such as [h] counts).
bool IsDatePattern(const CString& pattern) {
    bool date = false;
    const std::u16string& s = pattern.Str();
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"') {
            i = s.find(u'"', i + 1);
            if (i == std::u16string::npos)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const size_t end = s.find(u']', i + 1);
            if (end == std::u16string::npos)
                break;
            const char16_t first = end > i + 1 ? s[i + 1] : 0;
            if (first == u'h' || first == u'H' || first == u'm' || first == u'M' || first == u's' ||
                first == u'S')
                date = true;
            i = end;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            return false;
        } else if (std::u16string_view(u"dDmMyYhHsS").find(c) != std::u16string_view::npos) {
            date = true;
        } else if ((c == u'G' || c == u'g') && s.compare(i, 7, u"General") == 0) {
            return false;
        }
    }
    return date;
}

} // namespace

WorkbookParser::WorkbookParser(std::unique_ptr<RFile> file) : m_file(std::move(file)) {}

WorkbookParser::~WorkbookParser() = default;

CString WorkbookParser::ReadText(const BodyReader& b, size_t position, int countBytes,
                                 size_t* consumed) const {
    if (m_bof.IsBiff8())
        return xlsread::ReadUnicodeString(b, position, countBytes, consumed);
    const size_t n = countBytes == 1 ? b.U8(position, "the text length") : b.U16(position, "the text length");
    if (consumed)
        *consumed = static_cast<size_t>(countBytes) + n;
    return xlsread::ReadByteString(b, position + static_cast<size_t>(countBytes), n, m_codePage);
}

void WorkbookParser::Parse() {
    if (!m_file->HasMoreRecords())
        ThrowReadError("the workbook stream is empty");
    const RawRecord first = m_file->NextRecord();
    if (first.GetCode() != kBOF)
        ThrowReadError("the workbook stream does not begin with a BOF record");
    m_bof = ReadBOF(first);
    if (!(m_bof.IsBiff8() || m_bof.IsBiff7()) || !m_bof.IsWorkbookGlobals())
        ThrowReadError("not a BIFF8 or BIFF7 workbook (its first BOF is not a workbook-globals BOF)");
    ReadGlobals();

    while (m_file->HasMoreRecords() && m_file->PeekRecord().GetCode() == kBOF) {
        if (m_sheets.size() >= m_sheetList.size())
            break;
        const RawRecord r = m_file->NextRecord();
        const RBOFRecord bof = ReadBOF(r);
        if (!bof.IsBiff8() && !bof.IsBiff7())
            break;
        if (bof.IsWorksheet() || bof.IsChart()) {
            auto sheet = std::make_unique<SheetImpl>(*m_file, *this, bof);
            sheet->SetBofPosition(r.GetHeaderPosition());
            const RBoundsheetRecord& entry = m_sheetList[m_sheets.size()];
            sheet->SetName(entry.name);
            sheet->SetHidden(entry.hidden);
            m_sheets.push_back(std::move(sheet));
        } else {
            // A macro or dialog sheet: step over its substream.
            m_file->SkipSubstream();
        }
    }
}

void WorkbookParser::ReadGlobals() {
    const bool biff8 = m_bof.IsBiff8();
    for (;;) {
        if (!m_file->HasMoreRecords())
            ThrowReadError("the workbook globals have no EOF record");
        const RawRecord r = m_file->NextRecord();
        const BodyReader b = r.Reader();
        switch (r.GetCode()) {
        case kEOF:
            return;
        case 0x002F: // FILEPASS
            ThrowReadError("encrypted workbook");
        case 0x0042: // CODEPAGE
            m_codePage = b.U16(0, "the code page");
            break;
        case 0x0022: // DATEMODE
            m_nineteenFour = b.U16(0, "the date system") == 1;
            break;
        case 0x0012: // PROTECT
            m_protected = b.U16(0, "the protection flag") != 0;
            break;
        case 0x00FC: { // SST
            if (!biff8)
                break;
            std::vector<RawRecord> continuations;
            while (m_file->HasMoreRecords() && m_file->PeekRecord().GetCode() == kContinue)
                continuations.push_back(m_file->NextRecord());
            m_sst = RSSTRecord(r, continuations);
            break;
        }
        case 0x0031: // FONT
            m_fonts.push_back(std::make_unique<FontRecord>(b, biff8, m_codePage));
            break;
        case 0x041E:   // FORMAT
        case 0x001E: { // FORMAT, BIFF4 to BIFF7 code
            auto format = std::make_unique<FormatRecord>(b, biff8, m_codePage, IsDatePattern);
            const int index = format->GetFormatIndex();
            m_formats[index] = std::move(format);
            break;
        }
        case 0x00E0: // XF
            m_xfs.push_back(std::make_unique<XFRecord>(b, biff8));
            break;
        case 0x0085: { // BOUNDSHEET
            b.U32(0, "the sheet position");
            RBoundsheetRecord entry;
            entry.hidden = b.U8(4, "the sheet visibility") != 0;
            entry.type = b.U8(5, "the sheet type");
            entry.name = ReadText(b, 6, 1);
            if (entry.type == 0 || entry.type == 2)
                m_sheetList.push_back(std::move(entry));
            break;
        }
        case 0x0017: { // EXTERNSHEET
            if (!biff8)
                break;
            const size_t count = b.U16(0, "the reference count");
            b.Need(2, 6 * count, "the references");
            m_externalSheets.clear();
            for (size_t i = 0; i < count; ++i)
                m_externalSheets.push_back({b.U16(2 + 6 * i, "a reference"), b.U16(4 + 6 * i, "a reference"),
                                            b.U16(6 + 6 * i, "a reference")});
            break;
        }
        case 0x01AE: { // SUPBOOK
            Supbook s;
            const size_t sheets = b.U16(0, "the sheet count");
            const int kind = b.U16(2, "the workbook kind");
            if (kind == 0x0401) {
                s.internal = true;
            } else if (kind != 0x3A01 && b.Length() > 4) {
                size_t used = 0;
                s.fileName = ReadText(b, 2, 2, &used);
                size_t p = 2 + used;
                for (size_t i = 0; i < sheets; ++i) {
                    s.sheetNames.push_back(ReadText(b, p, 2, &used));
                    p += used;
                }
            }
            m_supbooks.push_back(std::move(s));
            break;
        }
        case 0x0092: // PALETTE
            m_palette = std::make_unique<PaletteRecord>(b);
            break;
        case 0x0018: // NAME
            ReadName(b);
            break;
        case 0x00EB: { // MSODRAWINGGROUP, continued in CONTINUE records
            std::vector<uint8_t> group(r.GetData(), r.GetData() + r.GetLength());
            while (m_file->HasMoreRecords() && m_file->PeekRecord().GetCode() == kContinue) {
                const RawRecord c = m_file->NextRecord();
                group.insert(group.end(), c.GetData(), c.GetData() + c.GetLength());
            }
            m_pictures = ReadPictureStore(group);
            break;
        }
        default:
            break;
        }
    }
}

void WorkbookParser::ReadName(const BodyReader& b) {
    const bool biff8 = m_bof.IsBiff8();
    const int flags = b.U16(0, "the name options");
    const size_t length = b.U8(3, "the name length");
    const size_t formulaSize = b.U16(4, "the formula size");
    RNameRecord name;
    name.sheet = b.U16(biff8 ? 8 : 6, "the name's sheet");
    size_t p = 14;
    if (biff8) {
        const bool wide = b.U8(14, "the name options") & 0x01;
        name.name = xlsread::ReadChars(b, 15, length, wide);
        p = 15 + (wide ? 2 * length : length);
    } else {
        name.name = xlsread::ReadByteString(b, 14, length, m_codePage);
        p = 14 + length;
    }
    if ((flags & 0x20) && !name.name.IsEmpty()) {
        const int code = name.name[0];
        if (code >= 0 && code < static_cast<int>(std::size(kBuiltInNames)))
            name.name = CString(kBuiltInNames[code]);
    }
    b.Need(p, formulaSize, "the name's formula");
    if (biff8 && formulaSize > 0) {
        const uint8_t* t = b.Data() + p;
        const int token = t[0] & 0x9F;            // the reference, value and array forms alike
        if (token == 0x1B && formulaSize >= 11) { // an area on a sheet
            name.externalSheet = t[1] | t[2] << 8;
            name.firstRow = t[3] | t[4] << 8;
            name.lastRow = t[5] | t[6] << 8;
            name.firstColumn = t[7];
            name.lastColumn = t[9];
        } else if (token == 0x1A && formulaSize >= 7) { // a cell on a sheet
            name.externalSheet = t[1] | t[2] << 8;
            name.firstRow = name.lastRow = t[3] | t[4] << 8;
            name.firstColumn = name.lastColumn = t[5];
        }
        // Names may refer to each other; the ones before this one are known.
        m_names.push_back(name);
        std::vector<uint8_t> tokens(b.Data() + p, b.Data() + p + formulaSize);
        try {
            TokenFormulaParser parser(std::move(tokens), this, this);
            parser.Parse();
            name.formula = parser.GetFormula();
        } catch (CException&) {
            m_warnings.push_back("NAME " + name.name.ToUtf8() + ": its formula tokens could not be read");
        }
        m_names.back() = std::move(name);
        return;
    }
    m_names.push_back(std::move(name));
}

SheetImpl* WorkbookParser::GetSheet(int index) {
    if (index < 0 || index >= static_cast<int>(m_sheets.size()))
        throw CInvalidArgException();
    if (m_current != index) {
        if (m_current >= 0)
            m_sheets[static_cast<size_t>(m_current)]->Clear();
        m_current = index;
        m_sheets[static_cast<size_t>(index)]->ReadSheet();
    }
    return m_sheets[static_cast<size_t>(index)].get();
}

SheetImpl* WorkbookParser::GetSheetByName(const CString& name) {
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i]->GetName() == name)
            return GetSheet(static_cast<int>(i));
    return nullptr;
}

std::vector<CString> WorkbookParser::GetRangeNames() const {
    std::vector<CString> names;
    for (const RNameRecord& n : m_names)
        names.push_back(n.name);
    return names;
}

const RNameRecord* WorkbookParser::FindByName(const CString& name) const {
    for (const RNameRecord& n : m_names)
        if (n.name == name)
            return &n;
    return nullptr;
}

const ReadCell* WorkbookParser::FindCellByName(const CString& name) {
    const RNameRecord* n = FindByName(name);
    if (!n || n->externalSheet < 0)
        return nullptr;
    const int sheet = GetExternalSheetIndex(n->externalSheet);
    if (sheet < 0 || sheet >= GetNumberOfSheets())
        return nullptr;
    return GetSheet(sheet)->GetCell(n->firstColumn, n->firstRow);
}

void WorkbookParser::ReleaseCurrentSheet() {
    if (m_current >= 0)
        m_sheets[static_cast<size_t>(m_current)]->Clear();
    m_current = -1;
}

void WorkbookParser::Close() {
    ReleaseCurrentSheet();
    m_file->Clear();
}

const std::vector<uint8_t>& WorkbookParser::GetPicture(size_t index) const {
    static const std::vector<uint8_t> none;
    return index < m_pictures.size() ? m_pictures[index] : none;
}

FontRecord* WorkbookParser::GetFontRecord(int index) const {
    const int position = index > Fonts::NUM_DEFAULT_FONTS ? index - 1 : index;
    return position >= 0 && position < static_cast<int>(m_fonts.size())
               ? m_fonts[static_cast<size_t>(position)].get()
               : nullptr;
}

FormatRecord* WorkbookParser::GetFormatRecord(int index) const {
    const auto it = m_formats.find(index);
    return it != m_formats.end() ? it->second.get() : nullptr;
}

XFRecord* WorkbookParser::GetXFRecord(int index) const {
    if (index < 0 || index >= static_cast<int>(m_xfs.size()))
        return nullptr;
    XFRecord* xf = m_xfs[static_cast<size_t>(index)].get();
    if (!xf->GetFontRecord()) {
        DisplayFormat* format = GetFormatRecord(xf->GetFormatIndex());
        if (!format)
            format = WBuiltInFormat::Get(xf->GetFormatIndex());
        xf->SetReadFont(GetFontRecord(xf->GetFontIndex()), format);
    }
    return xf;
}

CString WorkbookParser::GetFormatString(int xf) const {
    if (xf < 0 || xf >= static_cast<int>(m_xfs.size()))
        return CString("General");
    const int format = m_xfs[static_cast<size_t>(xf)]->GetFormatIndex();
    if (const FormatRecord* f = GetFormatRecord(format))
        return f->GetFormatString();
    return format == 0 ? CString("General") : CString::FromUtf8("#" + std::to_string(format));
}

bool WorkbookParser::IsDate(int xf) const {
    if (xf < 0 || xf >= static_cast<int>(m_xfs.size()))
        return false;
    const int format = m_xfs[static_cast<size_t>(xf)]->GetFormatIndex();
    if (const FormatRecord* f = GetFormatRecord(format))
        return f->IsDate();
    return IsBuiltInDateFormat(format);
}

CString WorkbookParser::GetExternalSheetName(int index) {
    if (!m_bof.IsBiff8())
        return index >= 0 && index < static_cast<int>(m_sheetList.size())
                   ? m_sheetList[static_cast<size_t>(index)].name
                   : CString();
    if (index < 0 || index >= static_cast<int>(m_externalSheets.size()))
        return CString("[UNKNOWN]");
    const ExternalSheetEntry& e = m_externalSheets[static_cast<size_t>(index)];
    if (e.supbook >= static_cast<int>(m_supbooks.size()))
        return CString("[UNKNOWN]");
    const Supbook& s = m_supbooks[static_cast<size_t>(e.supbook)];
    if (s.internal)
        return e.first < static_cast<int>(m_sheetList.size()) ? m_sheetList[static_cast<size_t>(e.first)].name
                                                              : CString("[UNKNOWN]");
    if (s.fileName.IsEmpty())
        return CString("[UNKNOWN]");
    CString sheet = e.first < static_cast<int>(s.sheetNames.size())
                        ? s.sheetNames[static_cast<size_t>(e.first)]
                        : CString();
    return CString(u"[" + s.fileName.Str() + u"]" + sheet.Str());
}

int WorkbookParser::GetExternalSheetIndex(int index) {
    if (!m_bof.IsBiff8())
        return index;
    return index >= 0 && index < static_cast<int>(m_externalSheets.size())
               ? m_externalSheets[static_cast<size_t>(index)].first
               : 0;
}

int WorkbookParser::GetLastExternalSheetIndex(int index) {
    if (!m_bof.IsBiff8())
        return index;
    return index >= 0 && index < static_cast<int>(m_externalSheets.size())
               ? m_externalSheets[static_cast<size_t>(index)].last
               : 0;
}

int WorkbookParser::GetExternalSheetIndex(const CString&) {
    return 0;
}

int WorkbookParser::GetLastExternalSheetIndex(const CString&) {
    return 0;
}

CString WorkbookParser::GetName(int index) {
    return index >= 0 && index < static_cast<int>(m_names.size()) ? m_names[static_cast<size_t>(index)].name
                                                                  : CString();
}

int WorkbookParser::GetNameIndex(const CString& name) {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<WorkbookParser> OpenWorkbook(std::vector<uint8_t> fileBytes) {
    auto workbook = std::make_unique<WorkbookParser>(std::make_unique<RFile>(std::move(fileBytes)));
    workbook->Parse();
    for (int i = 0; i < workbook->GetNumberOfSheets(); ++i)
        workbook->GetSheet(i);
    workbook->ReleaseCurrentSheet();
    return workbook;
}

std::unique_ptr<WorkbookParser> OpenWorkbookFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        ThrowReadError("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return OpenWorkbook(std::move(bytes));
}
