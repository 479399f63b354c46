/*
 * Opens fonts for the PDF export and holds what its font classes share. OpenFont settles the
 * encoding and the embedding, looks in a process-wide cache and otherwise builds a TrueType font
 * from a file name. BuildEncodingTables then gives a font its widths, glyph names and boxes for
 * the 256 single-byte codes, which the OfCode getters read. InitPdfStandardFontNames has to run
 * before an export, because without its list no name counts as a standard font. Font files that
 * cannot be read are reported by a PdfException.
 */
#include "export/PDF/BaseFont.h"

#include <ctime>
#include <mutex>
#include <random>
#include <unordered_map>

#include "export/PDF/EnumerateTTC.h"
#include "export/PDF/GlyphNames.h"
#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfException.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/TrueTypeFont.h"
#include "export/PDF/TrueTypeFontUnicode.h"

namespace {

// Lets CString serve as a key of the unordered cache by hashing its UTF-16 text.
struct CStringHash {
    size_t operator()(const CString& s) const { return std::hash<std::u16string>()(s.Str()); }
};

// Filled before each export and read on the exporting thread only; the
// control runs one export at a time.
std::unique_ptr<std::map<CString, std::unique_ptr<PdfName>>> g_standardFontNames;
// The key is the one OpenFont composes. A value may be null, left by a name that gave no font;
// lookups treat such an entry as absent.
std::unique_ptr<std::unordered_map<CString, std::shared_ptr<BaseFont>, CStringHash>> g_fontCache;

// The fourteen fonts PDF expects a reader to supply itself, which is why OpenFont does not embed
// them. The spelling must match exactly, case included.
const char* const kStandardFonts[14] = {
    "Courier",        "Courier-Bold",          "Courier-BoldOblique", "Courier-Oblique", "Helvetica",
    "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",   "Symbol",          "Times-Roman",
    "Times-Bold",     "Times-BoldItalic",      "Times-Italic",        "ZapfDingbats"};

// The comparison heeds case, so callers that want to ignore it pass a lowered copy.
bool EndsWith(const CString& text, const char* suffix) {
    const CString s(suffix);
    return text.GetLength() >= s.GetLength() && text.Right(s.GetLength()) == s;
}

CString LowerCopy(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower;
}

} // namespace

// The functions from here to GlyphBox are neutral answers for a font that has nothing to tell:
// zero widths and kerning, false for a change not made, empty names and no box.
int BaseFont::GlyphWidth(int, const CString&) {
    return 0;
}
int BaseFont::KernAmount(int, int) {
    return 0;
}
bool BaseFont::SetKernAmount(int, int, int) {
    return false;
}
void BaseFont::EmitFontObjects(PdfWriter&, const PdfIndirectReference&, int, int, bool, const uint8_t*,
                               const GlyphUsageMap*) {}
float BaseFont::MetricValue(int, float) {
    return 0;
}
CString BaseFont::PostScriptName() const {
    return CString();
}
void BaseFont::SetPostScriptName(const CString&) {}
void BaseFont::FullNameRecords(FontNameList&) const {}
void BaseFont::FamilyNameRecords(FontNameList&) const {}
bool BaseFont::HasKernTable() const {
    return false;
}
std::optional<FontGlyphBox> BaseFont::GlyphBox(int, const CString&) {
    return std::nullopt;
}

// These four getters read tables of 256 entries; a code outside 0 to 255 gets 0, an empty name or
// no box instead of an access past the end.
int BaseFont::WidthOfCode(int code) const {
    return code >= 0 && code < 256 ? m_widths[code] : 0;
}
CString BaseFont::GlyphNameOfCode(int code) const {
    return code >= 0 && code < 256 ? m_glyphNames[code] : CString();
}
char16_t BaseFont::UnicodeOfCode(int code) const {
    return code >= 0 && code < 256 ? m_unicodes[code] : 0;
}
std::optional<FontGlyphBox> BaseFont::BoxOfCode(int code) const {
    return code >= 0 && code < 256 ? m_charBoxes[code] : std::nullopt;
}

std::vector<uint8_t> BaseFont::TextToBytes(const CString& text) const {
    return PdfTextToBytes(text, m_directBytes ? CString() : m_encoding);
}

// Fills the tables by asking GlyphWidth and GlyphBox for each code, so the font's own data must be
// loaded before the call. An encoding name beginning with '#' leaves the tables as they are.
void BaseFont::BuildEncodingTables() {
    if (!m_encoding.IsEmpty() && m_encoding[0] == u'#')
        return;
    // A symbolic font is asked by the raw code, without a glyph name; its Unicode and name tables
    // are not filled here.
    if (m_symbolic) {
        for (int code = 0; code < 256; ++code) {
            m_widths[code] = GlyphWidth(code, CString());
            m_charBoxes[code] = GlyphBox(code, CString());
        }
        return;
    }
    // Otherwise the code is first decoded to a character and the glyph looked up by that. In
    // Cp1252 code 0x80 is the euro sign, so entry 0x80 gets the width of U+20AC.
    for (int code = 0; code < 256; ++code) {
        const uint8_t byte = static_cast<uint8_t>(code);
        const CString decoded = PdfBytesToText(&byte, m_encoding, 1);
        // A byte that decodes to nothing takes the question mark's place, so its width is that of
        // a visible character.
        const char16_t u = decoded.IsEmpty() ? u'?' : decoded[0];
        m_unicodes[code] = u;
        // .notdef is the name fonts give to the glyph shown for a missing character.
        CString name = GlyphNameForCode(u);
        if (name.IsEmpty())
            name = ".notdef";
        m_glyphNames[code] = name;
        m_widths[code] = GlyphWidth(u, name);
        m_charBoxes[code] = GlyphBox(u, name);
    }
}

bool BaseFont::IsTrueTypeFileName(const CString& baseName) {
    const CString lower = LowerCopy(baseName);
    // Five characters at least, so that a bare extension such as ".ttf" is not taken for a file.
    if (lower.GetLength() >= 5 && (EndsWith(lower, ".ttf") || EndsWith(lower, ".otf")))
        return true;
    // A collection counts only with a face chosen after the comma: "a.ttc,0" passes, "a.ttc" does
    // not.
    return lower.Find(CString(".ttc,")) > 0;
}

// Returns null for a name that is not a TrueType file, standard fonts included, so callers must
// test the result. The style suffix is removed only to recognise the extension; the font itself
// receives the full name.
std::shared_ptr<BaseFont> BaseFont::OpenFont(const CString& name, const CString& encodingIn, bool embedded,
                                             bool cached, const FontBytes& fontBytes, const FontBytes&) {
    const CString baseName = StripStyleSuffix(name);
    const CString encoding = NormalizeEncodingName(encodingIn);
    const bool identity = encoding == CString("Identity-H") || encoding == CString("Identity-V");
    // The whole name is looked up, style suffix included: "Helvetica-Bold" is standard,
    // "Helvetica,Bold" is not.
    const bool standard = g_standardFontNames && g_standardFontNames->count(name) != 0;
    // The embedding is settled before the key is built, so requests that end up alike share one
    // cache entry. Identity encodings write glyph numbers, which mean something only together with
    // the embedded font program.
    if (standard)
        embedded = false;
    else if (identity)
        embedded = true;

    // Line breaks keep the three parts apart, as in "a.ttf", "Cp1252", "true". The font bytes are
    // not part of the key, so a cached name must stand for the same bytes throughout an export.
    CString key = name;
    key += u'\n';
    key += encoding;
    key += u'\n';
    key += CString(embedded ? "true" : "false");
    if (cached && g_fontCache) {
        const auto found = g_fontCache->find(key);
        if (found != g_fontCache->end() && found->second)
            return found->second;
    }

    std::shared_ptr<BaseFont> font;
    const CString lowerName = LowerCopy(name);
    const bool metricsFile =
        name.GetLength() >= 5 && (EndsWith(lowerName, ".afm") || EndsWith(lowerName, ".pfm"));
    if (!standard && !metricsFile && IsTrueTypeFileName(baseName)) {
        if (identity)
            font = std::make_shared<TrueTypeFontUnicode>(name, encoding, embedded, fontBytes);
        else
            font = std::make_shared<TrueTypeFont>(name, encoding, embedded, fontBytes);
        // A face whose file cannot be read would write pages with missing or
        // wrong glyphs: the caller learns why instead.
        if (const CString error = font->GetReadError(); !error.IsEmpty())
            throw PdfException(PdfException::kFontRead, error);
    }

    // A font with a read error has thrown by now and leaves no entry behind.
    if (cached) {
        if (!g_fontCache)
            g_fontCache =
                std::make_unique<std::unordered_map<CString, std::shared_ptr<BaseFont>, CStringHash>>();
        // The subscript creates a null entry for a new key. A font already standing there wins
        // over the new one, so that all who ask with this key share one object.
        auto& slot = (*g_fontCache)[key];
        if (slot)
            return slot;
        slot = font;
    }
    return font;
}

// The key must be composed exactly as in OpenFont, with the normalized encoding and the final
// embedding flag.
bool BaseFont::IsCached(const CString& key) {
    if (!g_fontCache)
        return false;
    const auto found = g_fontCache->find(key);
    return found != g_fontCache->end() && found->second != nullptr;
}

// The length tests leave at least one character of the name. The order of the tests does not
// matter, since the comma belongs to the suffix: "a.ttf,BoldItalic" does not end with ",Italic". A
// face number stays, so "a.ttc,0,Bold" becomes "a.ttc,0".
CString BaseFont::StripStyleSuffix(const CString& name) {
    const int n = name.GetLength();
    if (n > 5 && EndsWith(name, ",Bold"))
        return name.Left(n - 5);
    if (n > 7 && EndsWith(name, ",Italic"))
        return name.Left(n - 7);
    if (n > 11 && EndsWith(name, ",BoldItalic"))
        return name.Left(n - 11);
    return name;
}

// Aliases are resolved before the cache key is made, so an empty name, "winansi" and "Cp1252" lead
// to the same font. Other names pass unchanged.
CString BaseFont::NormalizeEncodingName(const CString& encoding) {
    if (encoding == CString("winansi") || encoding.IsEmpty())
        return CString("Cp1252");
    if (encoding == CString("macroman"))
        return CString("MacRoman");
    return encoding;
}

CString BaseFont::MakeSubsetTag() {
    // One generator for the process, seeded by the time of the first tag:
    // fonts subset within the same second must still get different tags, or
    // a reader that knows fonts by name would mix up two subsets of one font.
    static std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)));
    static std::mutex guard;
    // Each draw changes the generator's state, so a whole tag is drawn under the lock.
    std::lock_guard<std::mutex> lock(guard);
    CString tag;
    for (int i = 0; i < 6; ++i) {
        const int r = static_cast<int>(random() % 10);
        // Spreads the digits 0 to 9 over the capitals in whole-number steps: 3 gives 65 + 78 / 10
        // = 72, an H, and 9 gives 88, an X. Ten letters can occur, which makes a million different
        // tags.
        tag += static_cast<char16_t>(65 + r * 26 / 10);
    }
    // PDF marks a subset by six capitals and a plus sign in front of the font's name.
    tag += u'+';
    return tag;
}

std::vector<CString> BaseFont::CollectionFontNames(const CString& collectionFile) {
    EnumerateTTC collection(collectionFile);
    // The error is checked before the names are read, so an unreadable collection throws instead
    // of looking like one without fonts.
    if (const CString error = collection.GetReadError(); !error.IsEmpty())
        throw PdfException(PdfException::kFontRead, error);
    std::vector<CString> names;
    collection.GetNames(names);
    return names;
}

// An empty result means that the name gave no font; a file that could not be read throws instead.
std::optional<FontFileNames> BaseFont::ReadFontFileNames(const CString& name, const CString& encoding,
                                                         const FontBytes& fontBytes) {
    std::shared_ptr<BaseFont> font;
    if (IsTrueTypeFileName(StripStyleSuffix(name))) {
        // The font is opened only for its names: it is not embedded, stays out of the cache and
        // takes Cp1252 whatever encoding was asked for.
        font = std::make_shared<TrueTypeFont>(name, CString("Cp1252"), false, fontBytes, CString(), true);
        if (const CString error = font->GetReadError(); !error.IsEmpty())
            throw PdfException(PdfException::kFontRead, error);
    } else
        font = OpenFont(name, encoding, false, false, fontBytes, nullptr);
    if (!font)
        return std::nullopt;
    FontFileNames names;
    names.postScriptName = font->PostScriptName();
    font->FamilyNameRecords(names.familyNames);
    font->FullNameRecords(names.fullNames);
    return names;
}

// Appends to the list and keeps what it holds; when the result is false the list is untouched. A
// read error passes through as an exception.
bool BaseFont::ReadFamilyNameRecords(const CString& name, const CString& encoding, const FontBytes& fontBytes,
                                     FontNameList& list) {
    const std::optional<FontFileNames> names = ReadFontFileNames(name, encoding, fontBytes);
    if (!names)
        return false;
    list.insert(list.end(), names->familyNames.begin(), names->familyNames.end());
    return true;
}

void BaseFont::InitPdfStandardFontNames() {
    // The names do not change, so they are built once and kept for later exports.
    if (!g_standardFontNames || g_standardFontNames->empty()) {
        g_standardFontNames = std::make_unique<std::map<CString, std::unique_ptr<PdfName>>>();
        for (const char* name : kStandardFonts)
            (*g_standardFontNames)[CString(name)] = std::make_unique<PdfName>(CString(name));
    }
    // Fonts of the previous export are dropped, so each export opens its files afresh. A font
    // still held elsewhere lives on through its shared pointer.
    if (g_fontCache)
        g_fontCache->clear();
}

// After this no name counts as standard until InitPdfStandardFontNames has run again.
void BaseFont::FreeBaseFontStatics() {
    g_standardFontNames.reset();
    g_fontCache.reset();
}

// The index is the bit number in the code page range of a font's OS/2 table: bit 17, for example,
// is 932 JIS/Japan. Empty strings hold the places of bits without a name, so entries must not be
// moved or removed.
const std::array<const char*, 64>& BaseFont::CodePageNames() {
    static const std::array<const char*, 64> names = {"1252 Latin 1",
                                                      "1250 Latin 2: Eastern Europe",
                                                      "1251 Cyrillic",
                                                      "1253 Greek",
                                                      "1254 Turkish",
                                                      "1255 Hebrew",
                                                      "1256 Arabic",
                                                      "1257 Windows Baltic",
                                                      "1258 Vietnamese",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "874 Thai",
                                                      "932 JIS/Japan",
                                                      "936 Chinese: Simplified chars--PRC and Singapore",
                                                      "949 Korean Wansung",
                                                      "950 Chinese: Traditional chars--Taiwan and Hong Kong",
                                                      "1361 Korean Johab",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "Macintosh Character Set (US Roman)",
                                                      "OEM Character Set",
                                                      "Symbol Character Set",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "869 IBM Greek",
                                                      "866 MS-DOS Russian",
                                                      "865 MS-DOS Nordic",
                                                      "864 Arabic",
                                                      "863 MS-DOS Canadian French",
                                                      "862 Hebrew",
                                                      "861 MS-DOS Icelandic",
                                                      "860 MS-DOS Portuguese",
                                                      "857 IBM Turkish",
                                                      "855 IBM Cyrillic; primarily Russian",
                                                      "852 Latin 2",
                                                      "775 MS-DOS Baltic",
                                                      "737 Greek; former 437 G",
                                                      "708 Arabic; ASMO 708",
                                                      "850 WE/Latin 1",
                                                      "437 US"};
    return names;
}

StreamFont::StreamFont(const std::vector<uint8_t>& program, const std::vector<int>& lengths)
    : PdfStream(program) {
    // The entries are numbered from 1: lengths of 1200 and 300 become Length1 1200 and Length2
    // 300. They count bytes before compression, as PDF defines them, so the caller measures the
    // plain program.
    for (size_t i = 0; i < lengths.size(); ++i)
        Put(FormatString("Length%d", static_cast<int>(i + 1)), std::make_unique<PdfNumber>(lengths[i]));
    Compress();
}

StreamFont::StreamFont(const std::vector<uint8_t>& program, const CString& subtype) : PdfStream(program) {
    // An empty subtype leaves the entry out of the dictionary altogether.
    if (!subtype.IsEmpty())
        Put("Subtype", std::make_unique<PdfName>(subtype));
    Compress();
}
