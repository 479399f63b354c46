/*
 * Opens the font file, turns its table directory into m_tables, and decodes the tables into plain
 * fields and maps that later queries use without going back to the file. The order in ReadFont
 * matters: ReadMetrics supplies the em size and the number of horizontal metrics that ReadAdvances
 * needs, and the advances must exist before ReadCharacterMaps, because a map entry stores its
 * glyph's width. Damage and missing tables travel as exceptions to ReadFont, which keeps the
 * message in m_readError and closes the file. Lookups go from character to glyph through
 * LookupGlyph, and kerning is then found by the pair of glyph numbers.
 */
#include "export/PDF/TrueTypeFont.h"

#include <cmath>
#include <string_view>

#include "export/PDF/FontDataCursor.h"
#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfDictionary.h"
#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "platform/CheckedCast.h"
#include "platform/CodePage.h"

namespace {

constexpr int32_t kTrueTypeVersion = 0x00010000;
constexpr int32_t kOpenTypeCffVersion = 0x4F54544F; // "OTTO"
// Names of one table decoded at most; a table whose records all point at
// one long string must not make the reader spend unbounded time.
constexpr int64_t kNameDecodeBudget = 4 * 1024 * 1024;
// Codes one format-4 or format-12 subtable may map: the whole Unicode range.
constexpr int64_t kMaxMappedCodes = 0x110000;

// MakeLower changes a string in place, so a copy is lowered and the caller's text keeps its case
// for opening files and for messages.
CString LowerCopy(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower;
}

// Joins big-endian byte pairs, so 0x00 0x41 becomes the unit 0x0041, "A". The text ends at the
// first zero unit, and an odd last byte is dropped because a pair needs i + 1 to be inside the
// length.
CString Utf16BeText(const uint8_t* bytes, int length) {
    std::u16string text;
    for (int i = 0; i + 1 < length; i += 2) {
        const char16_t unit = static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return CString(std::move(text));
}

// Strings in a font table carry a length rather than a terminator, so the scan is bounded by
// length and merely ends early at a zero byte.
CString AnsiText(const uint8_t* bytes, int length) {
    int n = 0;
    while (n < length && bytes[n] != 0)
        ++n;
    return platform::AnsiBytesToWide(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)));
}

} // namespace

TrueTypeFont::TrueTypeFont() = default;

TrueTypeFont::TrueTypeFont(const CString&, const CString&, bool, const FontBytes&) {}

// The name is split first because IsReadableFileType tests m_fileName. A file of another type is
// left unread with m_readError empty, and the encoding tables are built either way.
TrueTypeFont::TrueTypeFont(const CString& fontFile, const CString& encoding, bool embedded, const FontBytes&,
                           const CString& alternativePath, bool namesOnly) {
    m_fontType = FONT_TYPE_TT;
    m_encoding = encoding;
    m_embedded = embedded;
    ParseFontFileName(fontFile);
    if (IsReadableFileType())
        ReadFont(alternativePath, namesOnly);
    BuildEncodingTables();
}

TrueTypeFont::~TrueTypeFont() = default;

// For "fonts/a.ttc,1,Bold" with ",Bold" stripped as the style, base is "fonts/a.ttc,1". The match
// is at 7, so Left(11) gives "fonts/a.ttc" as the file name and Mid(12) gives "1" as the index
// text. m_style keeps its leading comma, which BuildDescriptor appends as it stands.
void TrueTypeFont::ParseFontFileName(const CString& fontFile) {
    const CString base = StripStyleSuffix(fontFile);
    m_style = fontFile.Mid(base.GetLength());
    const int ttc = LowerCopy(base).Find(CString(".ttc,"));
    m_fileName = ttc >= 0 ? base.Left(ttc + 4) : base;
    m_collectionIndexText =
        m_fileName.GetLength() < base.GetLength() ? base.Mid(m_fileName.GetLength() + 1) : CString();
}

bool TrueTypeFont::IsReadableFileType() const {
    // Four characters would be the extension alone, so a name needs at least one character before
    // it.
    if (m_fileName.GetLength() <= 4)
        return false;
    const CString type = LowerCopy(m_fileName.Right(4));
    return type == CString(".ttf") || type == CString(".otf") || type == CString(".ttc");
}

// Builds the exception without throwing it, so that callers write the throw themselves. Only the
// message is carried, and ReadFont copies it to m_readError.
TrueTypeFont::MissingTable TrueTypeFont::Missing(const char* tag) const {
    return MissingTable{FormatString("Table '%s' does not exist in %s %s", tag, m_fileName, m_style)};
}

void TrueTypeFont::ReadFont(const CString& alternativePath, bool namesOnly) {
    // The alternative path changes only which file is opened. The type check, the collection index
    // and the messages about tables still come from m_fileName.
    const CString path = alternativePath.IsEmpty() ? m_fileName : alternativePath;
    int error = 0;
    if (!m_file.Open(path, error)) {
        m_readError = CFileException(CFileException::CauseFromErrno(error), error, path).GetErrorMessage();
        return;
    }
    // Whatever is thrown and caught below falls through to the Close at the end, while the early
    // returns inside the block have to close the file themselves. Fields filled before the throw
    // stay as they are.
    try {
        int64_t directoryOffset = 0;
        if (!m_collectionIndexText.IsEmpty()) {
            // Leading digits, as the collection's member index.
            int64_t index = 0;
            int at = 0;
            bool negative = false;
            if (at < m_collectionIndexText.GetLength() && m_collectionIndexText[at] == u'-') {
                negative = true;
                ++at;
            }
            // Text without leading digits leaves index at 0 and so picks the first member, while
            // "2x" gives 2. Checking index before each step stops the number from growing past
            // about 21 billion, well inside 64 bits, however many digits there are.
            for (; at < m_collectionIndexText.GetLength() && m_collectionIndexText[at] >= u'0' &&
                   m_collectionIndexText[at] <= u'9' && index <= INT32_MAX;
                 ++at)
                index = index * 10 + (m_collectionIndexText[at] - u'0');
            if (negative && index > 0)
                index = -index;
            m_file.Seek(0);
            // A bad index or a file without the collection signature ends the reading silently:
            // m_readError stays empty and no table is known.
            if (index < 0 || index > INT32_MAX || m_file.ReadString(4) != CString("ttcf")) {
                m_file.Close();
                return;
            }
            m_file.SkipBytes(4);
            const int32_t count = m_file.ReadInt();
            if (index >= count) {
                m_file.Close();
                return;
            }
            // After the signature, version and count come 4-byte directory offsets, one for each
            // member. Index 2 skips 8 bytes and reads the third of them.
            m_file.SkipBytes(index * 4);
            directoryOffset = m_file.ReadInt();
        }
        if (!ReadTableDirectory(directoryOffset, true)) {
            m_file.Close();
            return;
        }
        // Stored only once the directory has been accepted, so a refused file leaves the offset at
        // 0.
        m_directoryOffset = directoryOffset;
        m_postScriptName = ReadPostScriptName();
        ReadNameRecords(4, m_fullNames);
        ReadNameRecords(1, m_familyNames);
        if (!namesOnly) {
            ReadMetrics();
            ReadAdvances();
            ReadCharacterMaps();
            ReadKerning();
            CheckGlyphTables();
        }
    } catch (MissingTable& missing) {
        m_readError = missing.message;
    } catch (CException& e) {
        m_readError = e.GetErrorMessage();
    } catch (std::bad_alloc&) {
        m_readError = CMemoryException().GetErrorMessage();
    }
    m_file.Close();
}

bool TrueTypeFont::ReadTableDirectory(int64_t directoryOffset, bool allowCff) {
    m_tables.clear();
    m_file.Seek(directoryOffset);
    const int32_t version = m_file.ReadInt();
    if (version != kTrueTypeVersion && !(allowCff && version == kOpenTypeCffVersion))
        return false;
    const int numTables = m_file.ReadUnsignedShort();
    // The header takes 12 bytes and a record 16, so 3 tables mean 48 bytes starting at
    // directoryOffset + 12. Reading them in one piece lets the cursor check each field against
    // that block.
    const std::vector<uint8_t> records =
        ReadFontFileRange(m_file, directoryOffset + 12, int64_t(numTables) * 16);
    FontDataCursor cursor(records, m_fileName);
    for (int i = 0; i < numTables; ++i) {
        const uint8_t* tag = cursor.Bytes(4);
        cursor.Skip(4);
        const int32_t offset = cursor.S32();
        const int32_t length = cursor.S32();
        // The tag is kept with all four characters, which is why the lookup below needs the
        // trailing space in "CFF ". If a tag occurs twice, the later record replaces the earlier
        // one.
        m_tables[std::string(reinterpret_cast<const char*>(tag), 4)] = {offset, length};
    }
    // The presence of the table decides m_cff, not the version number. BuildDescriptor relies on
    // it to choose the key for the font program and the form of the font name.
    if (const auto cff = m_tables.find("CFF "); cff != m_tables.end()) {
        m_cff = true;
        m_cffOffset = cff->second.first;
        m_cffLength = cff->second.second;
    }
    return true;
}

std::optional<std::vector<uint8_t>> TrueTypeFont::LoadTable(const char* tag, int64_t limit) {
    const auto found = m_tables.find(tag);
    if (found == m_tables.end())
        return std::nullopt;
    int64_t length = found->second.second;
    // The limit keeps a table with a huge declared length from being loaded whole when only its
    // start is needed. An 'hmtx' of 8000 bytes with 10 metrics is read as 40 bytes. A negative
    // limit means the whole table.
    if (limit >= 0 && length > limit)
        length = limit;
    return ReadFontFileRange(m_file, found->second.first, length);
}

// Reads at the file's current position and moves it on, so the caller must have placed it. A short
// read is thrown as end of file instead of giving partial text.
CString TrueTypeFont::ReadByteText(int length) {
    if (length <= 0)
        return CString();
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (m_file.ReadFully(bytes.data(), 0, length) != length)
        throw CFileException(CFileException::endOfFile, 0, m_fileName);
    return AnsiText(bytes.data(), length);
}

// The length counts bytes, not characters: 10 bytes give at most 5 units.
CString TrueTypeFont::ReadUtf16Text(int length) {
    if (length <= 0)
        return CString();
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (m_file.ReadFully(bytes.data(), 0, length) != length)
        throw CFileException(CFileException::endOfFile, 0, m_fileName);
    return Utf16BeText(bytes.data(), length);
}

namespace {

// The fields stand in the order of the table and are all read as unsigned 16-bit values, so length
// and offset cannot be negative. The offset counts from the table's string storage, not from its
// start.
struct NameRecord {
    int platform, encoding, language, nameId, length, offset;
};

// The records of a 'name' table and where its strings start; every string
// is checked to lie inside the table before it is decoded.
struct NameTable {
    std::vector<uint8_t> bytes;
    std::vector<NameRecord> records;
    int64_t storage = 0;

    // The length is compared with the bytes left after start. In a table of 100 bytes with storage
    // 60 and offset 30, a length of 10 fits and 11 gives null. The pointer leads into bytes, so it
    // is good only while the table lives.
    const uint8_t* String(const NameRecord& record) const {
        const int64_t start = storage + record.offset;
        if (start < 0 || start > static_cast<int64_t>(bytes.size()) ||
            record.length > static_cast<int64_t>(bytes.size()) - start)
            return nullptr;
        return bytes.data() + start;
    }
};

} // namespace

// An absent table passes through as no value, which the callers treat as a font without names and
// not as an error. The bytes are moved into the result before the cursor is set on them, because
// the cursor has to read the vector that String later points into.
static std::optional<NameTable> LoadNameTable(std::optional<std::vector<uint8_t>> bytes,
                                              const CString& fileName) {
    if (!bytes)
        return std::nullopt;
    NameTable table;
    table.bytes = std::move(*bytes);
    FontDataCursor cursor(table.bytes, fileName);
    cursor.Seek(2);
    const int count = cursor.U16();
    table.storage = cursor.U16();
    for (int i = 0; i < count; ++i) {
        NameRecord r{};
        r.platform = cursor.U16();
        r.encoding = cursor.U16();
        r.language = cursor.U16();
        r.nameId = cursor.U16();
        r.length = cursor.U16();
        r.offset = cursor.U16();
        table.records.push_back(r);
    }
    return table;
}

// The first record with name ID 6 decides, whatever its language. With a name table but no such
// record, the file name stands in: "fonts/My Font.ttf" becomes "My-Font.ttf". With no name table
// at all the result is empty.
CString TrueTypeFont::ReadPostScriptName() {
    const std::optional<NameTable> table = LoadNameTable(LoadTable("name"), m_fileName);
    if (!table)
        return CString();
    for (const NameRecord& record : table->records) {
        if (record.nameId != 6)
            continue;
        const uint8_t* text = table->String(record);
        if (text == nullptr)
            throw CFileException(CFileException::endOfFile, 0, m_fileName);
        return record.platform == 0 || record.platform == 3 ? Utf16BeText(text, record.length)
                                                            : AnsiText(text, record.length);
    }
    CString name = m_fileName;
    const int slash = name.ReverseFind(u'/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    name.Replace(u' ', u'-');
    return name;
}

// Appends the matching records in table order, one entry for each platform and language. ReadFont
// asks for ID 4, the full name, and ID 1, the family name.
void TrueTypeFont::ReadNameRecords(int nameId, FontNameList& list) {
    const std::optional<NameTable> table = LoadNameTable(LoadTable("name"), m_fileName);
    if (!table)
        return;
    int64_t budget = kNameDecodeBudget;
    for (const NameRecord& record : table->records) {
        if (record.nameId != nameId)
            continue;
        const uint8_t* text = table->String(record);
        if (text == nullptr)
            throw CFileException(CFileException::endOfFile, 0, m_fileName);
        // The length is charged before decoding. Records of 65535 bytes use up the budget after 64
        // of them, and the list then simply ends, without an error.
        budget -= record.length;
        if (budget < 0)
            break;
        _FontNameSubInfo info;
        info.platformId = record.platform;
        info.encodingId = record.encoding;
        info.languageId = record.language;
        const bool utf16 =
            record.platform == 0 || record.platform == 3 || (record.platform == 2 && record.encoding == 1);
        info.name = utf16 ? Utf16BeText(text, record.length) : AnsiText(text, record.length);
        list.push_back(std::move(info));
    }
}

// The product is formed in 64 bits so that it cannot overflow, and the division drops the fraction
// towards zero. With 2048 units per em, 1229 becomes 600 and -5 becomes -2.
int TrueTypeFont::ToThousandths(int value) const {
    const int em = m_head.unitsPerEm > 0 ? m_head.unitsPerEm : 1000;
    return static_cast<int>(static_cast<int64_t>(value) * 1000 / em);
}

// The tables are read in a fixed order, and the first one missing among 'head', 'hhea' and 'OS/2'
// ends the method without a message, leaving the fields of the later tables at 0. A missing 'head'
// is reported only at the end, by CheckGlyphTables.
void TrueTypeFont::ReadMetrics() {
    // The last field taken from this table ends at byte 46, so 64 bytes are enough. The limits on
    // the tables below follow the same idea.
    const std::optional<std::vector<uint8_t>> head = LoadTable("head", 64);
    if (!head)
        return;
    {
        FontDataCursor c(*head, m_fileName);
        c.Seek(16);
        m_head.flags = c.U16();
        m_head.unitsPerEm = c.U16();
        c.Skip(16);
        m_head.xMin = c.S16();
        m_head.yMin = c.S16();
        m_head.xMax = c.S16();
        m_head.yMax = c.S16();
        m_head.macStyle = c.U16();
    }
    const std::optional<std::vector<uint8_t>> hhea = LoadTable("hhea", 64);
    if (!hhea)
        return;
    {
        FontDataCursor c(*hhea, m_fileName);
        c.Seek(4);
        m_hhea.ascender = c.S16();
        m_hhea.descender = c.S16();
        m_hhea.lineGap = c.S16();
        m_hhea.advanceWidthMax = c.U16();
        m_hhea.minLeftSideBearing = c.S16();
        m_hhea.minRightSideBearing = c.S16();
        m_hhea.xMaxExtent = c.S16();
        m_hhea.caretSlopeRise = c.S16();
        m_hhea.caretSlopeRun = c.S16();
        c.Skip(12);
        m_hhea.numberOfHMetrics = c.U16();
    }
    const std::optional<std::vector<uint8_t>> os2 = LoadTable("OS/2", 128);
    if (!os2)
        return;
    {
        FontDataCursor c(*os2, m_fileName);
        m_os2.version = c.U16();
        m_os2.xAvgCharWidth = c.S16();
        m_os2.usWeightClass = c.U16();
        m_os2.usWidthClass = c.U16();
        m_os2.fsType = c.S16();
        m_os2.ySubscriptXSize = c.S16();
        m_os2.ySubscriptYSize = c.S16();
        m_os2.ySubscriptXOffset = c.S16();
        m_os2.ySubscriptYOffset = c.S16();
        m_os2.ySuperscriptXSize = c.S16();
        m_os2.ySuperscriptYSize = c.S16();
        m_os2.ySuperscriptXOffset = c.S16();
        m_os2.ySuperscriptYOffset = c.S16();
        m_os2.yStrikeoutSize = c.S16();
        m_os2.yStrikeoutPosition = c.S16();
        m_os2.sFamilyClass = c.S16();
        const uint8_t* panose = c.Bytes(10);
        std::copy(panose, panose + 10, m_os2.panose);
        c.Skip(16);
        const uint8_t* vendor = c.Bytes(4);
        std::copy(vendor, vendor + 4, m_os2.achVendID);
        m_os2.fsSelection = c.U16();
        m_os2.usFirstCharIndex = c.U16();
        m_os2.usLastCharIndex = c.U16();
        m_os2.sTypoAscender = c.S16();
        m_os2.sTypoDescender = c.S16();
        // Some fonts store the descender as a positive depth. Turning 200 into -200 lets later
        // code rely on a value that is never above zero.
        if (m_os2.sTypoDescender > 0)
            m_os2.sTypoDescender = -m_os2.sTypoDescender;
        m_os2.sTypoLineGap = c.S16();
        m_os2.usWinAscent = c.U16();
        m_os2.usWinDescent = c.U16();
        m_os2.ulCodePageRange1 = 0;
        m_os2.ulCodePageRange2 = 0;
        // Version 0 of this table ends before the code page fields, so reading them there would
        // run past its end. The zeros set above then mean that no code page is listed.
        if (m_os2.version > 0) {
            m_os2.ulCodePageRange1 = c.S32();
            m_os2.ulCodePageRange2 = c.S32();
        }
        if (m_os2.version > 1) {
            c.Skip(2);
            m_os2.sCapHeight = c.S16();
        } else {
            // Versions 0 and 1 have no cap height, so 70 percent of the em is used: 700 for an em
            // of 1000. This needs 'head' to have been read already.
            m_os2.sCapHeight = platform::SaturatingCast<int>(m_head.unitsPerEm * 0.7);
        }
    }
    if (const std::optional<std::vector<uint8_t>> post = LoadTable("post", 32)) {
        FontDataCursor c(*post, m_fileName);
        c.Seek(4);
        const int whole = c.S16();
        const int fraction = c.U16();
        // The angle is a signed 16.16 number whose fraction always adds upwards. -12.5 is stored
        // as -13 and 32768, and -13 + 0.5 gives it back.
        m_italicAngle = whole + fraction / 65536.0;
        m_underlinePosition = c.S16();
        m_underlineThickness = c.S16();
        m_fixedPitch = c.U32() != 0;
    } else {
        // Without 'post' the angle comes from the caret slope. A run equal to the rise gives about
        // -45, negative because a lean to the right counts as a negative angle; an upright caret
        // with run 0 gives 0.
        m_italicAngle = -std::atan2(m_hhea.caretSlopeRun, m_hhea.caretSlopeRise) * 180 / 3.141592654;
    }
}

void TrueTypeFont::ReadAdvances() {
    if (!HasTable("hmtx"))
        throw Missing("hmtx");
    // The check above guarantees a value here, so it can be dereferenced. A metric takes 4 bytes,
    // the advance and then a side bearing that the loop skips. When 'hhea' is absent the count is
    // 0 and m_advances stays empty.
    const std::optional<std::vector<uint8_t>> hmtx = LoadTable("hmtx", int64_t(m_hhea.numberOfHMetrics) * 4);
    FontDataCursor c(*hmtx, m_fileName);
    m_advances.assign(static_cast<size_t>(m_hhea.numberOfHMetrics), 0);
    for (int i = 0; i < m_hhea.numberOfHMetrics; ++i) {
        m_advances[static_cast<size_t>(i)] = ToThousandths(c.U16());
        c.Skip(2);
    }
}

int TrueTypeFont::AdvanceOfGlyph(int glyph) const {
    // A font without advances (no 'hhea', or none listed) answers 0.
    if (m_advances.empty() || glyph < 0)
        return 0;
    // Fonts leave out repeated advances at the end of the table. With 3 advances stored, glyph 10
    // gets the third one, as is usual in fixed-pitch fonts.
    if (static_cast<size_t>(glyph) >= m_advances.size())
        return m_advances.back();
    return m_advances[static_cast<size_t>(glyph)];
}

// The caller has already read the format, so decoding starts 2 bytes after the offset. A code
// mapped twice keeps its last glyph, an unhandled format gives an empty map, and passing the limit
// on codes returns what was mapped so far.
TrueTypeFont::CharacterMap TrueTypeFont::ReadCmapSubtable(const std::vector<uint8_t>& table, int64_t offset,
                                                          int format, bool symbol) {
    CharacterMap map;
    FontDataCursor c(table, m_fileName);
    c.Seek(offset + 2);
    auto add = [&](int32_t code, int glyph) { map[code] = TrueTypeGlyphEntry{glyph, AdvanceOfGlyph(glyph)}; };
    switch (format) {
    case 0: {
        c.Skip(4);
        for (int code = 0; code < 256; ++code)
            add(code, c.U8());
        break;
    }
    case 4: {
        const int length = c.U16();
        c.Skip(2);
        const int segCount = c.U16() / 2;
        c.Skip(6);
        std::vector<int> endCode(static_cast<size_t>(segCount)), startCode(endCode.size()),
            idDelta(endCode.size()), idRangeOffset(endCode.size());
        // The four arrays lie one after another, with 2 bytes of padding after the end codes, so
        // they must be read in exactly this order.
        for (int& v : endCode)
            v = c.U16();
        c.Skip(2);
        for (int& v : startCode)
            v = c.U16();
        for (int& v : idDelta)
            v = c.U16();
        for (int& v : idRangeOffset)
            v = c.U16();
        // The glyph index array as the subtable's length gives it, but never
        // past the bytes that are really there.
        int64_t arrayLength = length / 2 - 8 - 4 * int64_t(segCount);
        const int64_t available = (c.Size() - c.Position()) / 2;
        if (arrayLength < 0 || c.Position() > c.Size())
            arrayLength = 0;
        if (arrayLength > available)
            arrayLength = available;
        // The header and padding take 8 words and the four arrays 4 words per segment. A length of
        // 48 with 3 segments therefore leaves 24 - 8 - 12 = 4 glyph entries, if the table still
        // holds that many.
        std::vector<int> glyphArray(static_cast<size_t>(arrayLength));
        for (int& v : glyphArray)
            v = c.U16();
        int64_t mapped = 0;
        for (int k = 0; k < segCount; ++k) {
            // 0xFFFF is left out because format 4 uses it for the closing segment, not for a
            // character.
            for (int code = startCode[k]; code <= endCode[k] && code != 0xFFFF; ++code) {
                // Overlapping segments of a damaged font cannot repeat work
                // without end: a valid subtable maps at most 65536 codes.
                if (++mapped > 0x10000)
                    return map;
                int glyph;
                if (idRangeOffset[k] == 0) {
                    // The delta was read as unsigned, and the mask makes the sum wrap at 65536 as
                    // the format demands. Code 65 with delta 65472, which stands for -64, gives
                    // 65537 and so glyph 1.
                    glyph = (code + idDelta[k]) & 0xFFFF;
                } else {
                    // The range offset counts bytes from its own slot, and segCount - k words lie
                    // between that slot and the glyph array. With 4 segments, k = 2, an offset of
                    // 4 bytes and the fourth code of the segment, the index is 2 + 2 - 4 + 3 = 3.
                    const int64_t index = k + idRangeOffset[k] / 2 - segCount + code - startCode[k];
                    if (index < 0 || index >= arrayLength)
                        continue;
                    const int value = glyphArray[static_cast<size_t>(index)];
                    // A stored 0 means the missing glyph and must stay 0, so the delta is added
                    // only to other values.
                    glyph = value == 0 ? 0 : (value + idDelta[k]) & 0xFFFF;
                }
                // Symbol fonts put their characters at 0xF000 to 0xF0FF. Folding 0xF041 to 0x41
                // lets single-byte codes find them.
                add(symbol && (code & 0xFF00) == 0xF000 ? code & 0xFF : code, glyph);
            }
        }
        break;
    }
    case 6: {
        c.Skip(4);
        const int firstCode = c.U16();
        const int entryCount = c.U16();
        for (int i = 0; i < entryCount; ++i)
            add(firstCode + i, c.U16());
        break;
    }
    case 12: {
        c.Skip(2);
        c.U32();
        c.Skip(4);
        const uint32_t groups = c.U32();
        int64_t mapped = 0;
        for (uint32_t g = 0; g < groups; ++g) {
            const uint32_t start = c.U32();
            const uint32_t end = c.U32();
            const uint32_t startGlyph = c.U32();
            // A reversed or out-of-range group is skipped whole and the next one is still read.
            // The upper bound also keeps the code within int32_t and the loop counter from
            // wrapping.
            if (start > end || end >= kMaxMappedCodes)
                continue;
            for (uint32_t code = start; code <= end; ++code) {
                if (++mapped > kMaxMappedCodes)
                    return map;
                // Glyphs run on with the codes: a group starting at 0x1F600 with glyph 500 gives
                // 502 for 0x1F602. The mask keeps the number from turning negative as an int.
                add(static_cast<int32_t>(code), static_cast<int>((startGlyph + (code - start)) & 0x7FFFFFFF));
            }
        }
        break;
    }
    default:
        break;
    }
    return map;
}

void TrueTypeFont::ReadCharacterMaps() {
    const std::optional<std::vector<uint8_t>> table = LoadTable("cmap");
    if (!table)
        throw Missing("cmap");
    FontDataCursor c(*table, m_fileName);
    c.Seek(2);
    const int numTables = c.U16();
    int64_t offset30 = 0, offset31 = 0, offset310 = 0, offset10 = 0;
    m_symbolic = false;
    for (int i = 0; i < numTables; ++i) {
        const int platform = c.U16();
        const int encoding = c.U16();
        // Offsets count from the start of the 'cmap' table, where the header lies, so 0 can serve
        // below as the sign that no such subtable was listed. If a platform and encoding pair is
        // repeated, the last one counts.
        const int64_t offset = c.U32();
        if (platform == 3 && encoding == 0) {
            m_symbolic = true;
            offset30 = offset;
        } else if (platform == 3 && encoding == 1) {
            offset31 = offset;
        } else if (platform == 3 && encoding == 10) {
            offset310 = offset;
        } else if (platform == 1 && encoding == 0) {
            offset10 = offset;
        }
    }
    // This moves the cursor that walked the subtable list, which is fine only because that loop
    // has finished. ReadCmapSubtable works with a cursor of its own.
    auto formatAt = [&](int64_t offset) {
        c.Seek(offset);
        return c.U16();
    };
    if (offset10 > 0) {
        const int format = formatAt(offset10);
        if (format == 0 || format == 4 || format == 6)
            m_cmap10 = ReadCmapSubtable(*table, offset10, format, false);
    }
    if (offset31 > 0 && formatAt(offset31) == 4)
        m_cmap31 = ReadCmapSubtable(*table, offset31, 4, false);
    if (offset310 > 0) {
        const int format = formatAt(offset310);
        if (format == 0 || format == 4 || format == 6 || format == 12)
            m_cmapExt = ReadCmapSubtable(*table, offset310, format, false);
    }
    // Must come last: the symbol map replaces the one read from platform 1, and LookupGlyphInMaps
    // takes m_cmap10 for symbolic fonts. If the symbol subtable has another format, the platform 1
    // map stays in use.
    if (offset30 > 0 && formatAt(offset30) == 4)
        m_cmap10 = ReadCmapSubtable(*table, offset30, 4, true);
}

void TrueTypeFont::ReadKerning() {
    const std::optional<std::vector<uint8_t>> table = LoadTable("kern");
    if (!table)
        return;
    FontDataCursor c(*table, m_fileName);
    c.Seek(2);
    const int nTables = c.U16();
    int64_t position = 4;
    // Pairs the table has room for. Large tables often carry a subtable
    // length that has wrapped past 16 bits, so the length alone cannot be
    // trusted; this keeps damaged headers from reading the same bytes again
    // and again.
    int64_t pairBudget = c.Size() / 6;
    for (int k = 0; k < nTables; ++k) {
        c.Seek(position);
        c.Skip(2);
        const int length = c.U16();
        const int coverage = c.U16();
        // The mask ignores bit 3, the override flag, so 0x0001 and 0x0009 pass. What remains must
        // be a horizontal subtable of format 0 with kerning values; others, such as 0x0005 for
        // cross-stream kerning, are stepped over.
        if ((coverage & 0xFFF7) == 1) {
            const int nPairs = c.U16();
            // A pair takes 6 bytes, so a table of 600 bytes allows 100 pairs over all its
            // subtables together. The count is charged before any pair is read.
            pairBudget -= nPairs;
            if (pairBudget < 0)
                break;
            c.Skip(6);
            for (int i = 0; i < nPairs; ++i) {
                // One 32-bit read takes both glyph numbers as the key: left 5 and right 9 give
                // 0x00050009. KernAmount and SetKernAmount must build the key in the same way.
                const int32_t pair = c.S32();
                const int value = c.S16();
                m_kerning[pair] = ToThousandths(value);
            }
        }
        // A subtable shorter than its own header cannot move the reading on;
        // stopping there keeps a damaged table from being read over and over.
        if (length < 6)
            break;
        position += length;
    }
}

// Runs last, so that a font failing here still keeps its names, metrics and maps. A font with CFF
// outlines normally has neither 'loca' nor 'glyf' and passes the second test.
void TrueTypeFont::CheckGlyphTables() {
    if (!HasTable("head"))
        throw Missing("head");
    if (HasTable("loca") && !HasTable("glyf"))
        throw Missing("glyf");
}

std::optional<TrueTypeGlyphEntry> TrueTypeFont::LookupGlyph(int code) const {
    if (code < 0 || code > 0xFFFF)
        return LookupGlyphInMaps(code);
    // The high byte picks the block and the low byte the entry, so 0x20AC is entry 0xAC of block
    // 0x20. Blocks are made on first use, which keeps a font used for few scripts small. Entries
    // are never refreshed, so the maps must not change after the first lookup.
    std::unique_ptr<GlyphBlock>& block = m_glyphBlocks[static_cast<size_t>(code >> 8)];
    if (!block) {
        block = std::make_unique<GlyphBlock>();
        block->fill(TrueTypeGlyphEntry{kNotLookedUp, 0});
    }
    TrueTypeGlyphEntry& entry = (*block)[static_cast<size_t>(code & 0xFF)];
    if (entry.glyph == kNotLookedUp) {
        const std::optional<TrueTypeGlyphEntry> found = LookupGlyphInMaps(code);
        // A damaged map's negative glyph number is not kept: it would read
        // as one of the marks.
        if (found && found->glyph < 0)
            return found;
        // A miss is stored as well, so a character the font lacks is searched for only once.
        entry = found.value_or(TrueTypeGlyphEntry{kNoGlyph, 0});
    }
    if (entry.glyph == kNoGlyph)
        return std::nullopt;
    return entry;
}

// Picks one map and asks only that one: a character missing there is not sought in the others. The
// extended map comes first because it can hold codes above 0xFFFF; after it m_symbolic decides
// between the other two, and the last branches take whichever exists.
std::optional<TrueTypeGlyphEntry> TrueTypeFont::LookupGlyphInMaps(int code) const {
    const CharacterMap* map = nullptr;
    if (m_cmapExt)
        map = &*m_cmapExt;
    else if (!m_symbolic && m_cmap31)
        map = &*m_cmap31;
    else if (m_symbolic && m_cmap10)
        map = &*m_cmap10;
    else if (m_cmap31)
        map = &*m_cmap31;
    else if (m_cmap10)
        map = &*m_cmap10;
    if (map == nullptr)
        return std::nullopt;
    const auto found = map->find(code);
    if (found == map->end())
        return std::nullopt;
    return found->second;
}

int TrueTypeFont::GlyphWidth(int code, const CString& glyphName) {
    // The glyph name serves only as a switch: a non-empty one selects the Unicode map if there is
    // one, and otherwise the code is looked up in m_cmap10.
    const std::optional<CharacterMap>& map = glyphName.IsEmpty() || !m_cmap31 ? m_cmap10 : m_cmap31;
    if (!map)
        return 0;
    const auto found = map->find(code);
    return found == map->end() ? 0 : found->second.width;
}

int TrueTypeFont::KernAmount(int first, int second) {
    const std::optional<TrueTypeGlyphEntry> a = LookupGlyph(first);
    const std::optional<TrueTypeGlyphEntry> b = LookupGlyph(second);
    if (!a || !b)
        return 0;
    // Shifting as unsigned keeps a left glyph of 0x8000 or more well defined. The cast then gives
    // the same negative key that the signed read in ReadKerning stored.
    const auto found =
        m_kerning.find(static_cast<int32_t>((static_cast<uint32_t>(a->glyph) << 16) + b->glyph));
    return found == m_kerning.end() ? 0 : found->second;
}

bool TrueTypeFont::SetKernAmount(int first, int second, int amount) {
    const std::optional<TrueTypeGlyphEntry> a = LookupGlyph(first);
    const std::optional<TrueTypeGlyphEntry> b = LookupGlyph(second);
    if (!a || !b)
        return false;
    // The amount is stored unscaled, so it must already be in 1/1000 em like the values from the
    // file. It replaces an existing pair or adds one, after which HasKernTable answers true.
    m_kerning[static_cast<int32_t>((static_cast<uint32_t>(a->glyph) << 16) + b->glyph)] = amount;
    return true;
}

std::optional<FontGlyphBox> TrueTypeFont::GlyphBox(int, const CString&) {
    return std::nullopt;
}

void TrueTypeFont::FullNameRecords(FontNameList& list) const {
    list.insert(list.end(), m_fullNames.begin(), m_fullNames.end());
}

void TrueTypeFont::FamilyNameRecords(FontNameList& list) const {
    list.insert(list.end(), m_familyNames.begin(), m_familyNames.end());
}

// Scales a value from font units to the given size: 1536 units at size 10 with an em of 2048 give
// 7.5. Key 4 is an angle and returns early, since scaling would distort it; an unknown key gives
// 0.
float TrueTypeFont::MetricValue(int key, float size) {
    float value;
    switch (key) {
    case 1:
        value = static_cast<float>(m_os2.sTypoAscender);
        break;
    case 2:
        value = static_cast<float>(m_os2.sCapHeight);
        break;
    case 3:
        value = static_cast<float>(m_os2.sTypoDescender);
        break;
    case 4:
        return static_cast<float>(m_italicAngle);
    case 5:
        value = static_cast<float>(m_head.xMin);
        break;
    case 6:
        value = static_cast<float>(m_head.yMin);
        break;
    case 7:
        value = static_cast<float>(m_head.xMax);
        break;
    case 8:
        value = static_cast<float>(m_head.yMax);
        break;
    case 9:
        value = static_cast<float>(m_hhea.ascender);
        break;
    case 10:
        value = static_cast<float>(m_hhea.descender);
        break;
    case 11:
        value = static_cast<float>(m_hhea.lineGap);
        break;
    case 12:
        value = static_cast<float>(m_hhea.advanceWidthMax);
        break;
    case 13:
        // Moves from the centre of the underline to its lower edge, with the half taken as an
        // integer: position -100 and thickness 50 give -125.
        value = static_cast<float>(m_underlinePosition - m_underlineThickness / 2);
        break;
    case 14:
        value = static_cast<float>(m_underlineThickness);
        break;
    case 15:
        value = static_cast<float>(m_os2.yStrikeoutPosition);
        break;
    case 16:
        value = static_cast<float>(m_os2.yStrikeoutSize);
        break;
    case 17:
        value = static_cast<float>(m_os2.ySubscriptYSize);
        break;
    case 18:
        // The font stores the subscript offset as a distance below the baseline, so the sign is
        // turned to make downwards negative.
        value = static_cast<float>(-m_os2.ySubscriptYOffset);
        break;
    case 19:
        value = static_cast<float>(m_os2.ySuperscriptYSize);
        break;
    case 20:
        value = static_cast<float>(m_os2.ySuperscriptYOffset);
        break;
    default:
        return 0;
    }
    // An em of 0 (a damaged or empty font) would divide by zero.
    const float em = m_head.unitsPerEm > 0 ? static_cast<float>(m_head.unitsPerEm) : 1000.0f;
    return value * size / em;
}

std::vector<CString> TrueTypeFont::CodePagesSupported() const {
    std::vector<CString> result;
    // Both halves pass through uint32_t before widening. Otherwise a set bit 31 in the first range
    // would be sign-extended and switch on all the bits of the second.
    const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(m_os2.ulCodePageRange2)) << 32) |
                          static_cast<uint32_t>(m_os2.ulCodePageRange1);
    const auto& names = CodePageNames();
    for (int bit = 0; bit < 64; ++bit)
        if ((bits >> bit) & 1 && names[static_cast<size_t>(bit)][0] != '\0')
            result.emplace_back(names[static_cast<size_t>(bit)]);
    return result;
}

std::unique_ptr<PdfDictionary> TrueTypeFont::BuildDescriptor(const PdfIndirectReference* fontProgram,
                                                             const CString& subsetTag) const {
    auto descriptor = std::make_unique<PdfDictionary>(CString("FontDescriptor"));
    descriptor->Put("Ascent", std::make_unique<PdfNumber>(ToThousandths(m_os2.sTypoAscender)));
    descriptor->Put("CapHeight", std::make_unique<PdfNumber>(ToThousandths(m_os2.sCapHeight)));
    descriptor->Put("Descent", std::make_unique<PdfNumber>(ToThousandths(m_os2.sTypoDescender)));
    descriptor->Put("FontBBox", std::make_unique<PdfArray>(std::vector<int>{
                                    ToThousandths(m_head.xMin), ToThousandths(m_head.yMin),
                                    ToThousandths(m_head.xMax), ToThousandths(m_head.yMax)}));
    // A CFF font with an Identity encoding gets a name such as "MyFont-Identity-H"; others get the
    // style, as in "MyFont,Bold". The subset tag goes in front as given, so it must bring its own
    // separator.
    CString fontName = subsetTag + m_postScriptName;
    if (m_cff && m_encoding.Left(9) == CString("Identity-"))
        fontName += CString("-") + m_encoding;
    else
        fontName += m_style;
    descriptor->Put("FontName", std::make_unique<PdfName>(fontName));
    descriptor->Put("ItalicAngle", std::make_unique<PdfNumber>(m_italicAngle));
    // The stem width is a fixed value, not measured from the font.
    descriptor->Put("StemV", std::make_unique<PdfNumber>(80));
    // Without a reference the descriptor names no font program. The clone leaves the caller's
    // reference free for further use.
    if (fontProgram != nullptr)
        descriptor->Put(m_cff ? "FontFile3" : "FontFile2", fontProgram->Clone());
    // These are the PDF font flags: 1 fixed pitch, 4 symbolic, 32 nonsymbolic, 64 italic and
    // 262144 force bold. Exactly one of 4 and 32 is set. A nonsymbolic bold italic font gives 32 +
    // 64 + 262144 = 262240.
    int flags = m_fixedPitch ? 1 : 0;
    flags += m_symbolic ? 4 : 32;
    if (m_head.macStyle & 2)
        flags += 64;
    if (m_head.macStyle & 1)
        flags += 262144;
    descriptor->Put("Flags", std::make_unique<PdfNumber>(flags));
    return descriptor;
}
