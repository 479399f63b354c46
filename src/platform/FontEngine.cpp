#include "platform/FontEngine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/CString.h"
#include "platform/CheckedCast.h"
#include "platform/InstallLayout.h"
#include "platform/UnicodeText.h"

namespace platform {

namespace {

constexpr int kBmpSize = 0x10000;
constexpr int kUnset = -1;

// Half away from zero, as GDI rounds scaled metrics.
int RoundPixels(double v) {
    return platform::SaturatingCast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

bool FileReadable(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::u16string LowerName(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out)
        c = ToLowerUnit(c);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Caches shared by every face

struct FontFace::Caches {
    // Advances of the basic plane in font units; kUnset until first asked.
    std::unique_ptr<std::atomic<int32_t>[]> advances { new std::atomic<int32_t>[ kBmpSize ] };
    std::once_flag rangesOnce;
    std::vector<WCRANGE> ranges;
    Caches() {
        for (int i = 0; i < kBmpSize; ++i)
            advances[i].store(kUnset, std::memory_order_relaxed);
    }
};

FontFace::FontFace() : m_caches(std::make_shared<Caches>()) {}

int FontFace::CharAdvance(char32_t cp) const {
    if (cp < kBmpSize) {
        int32_t v = m_caches->advances[cp].load(std::memory_order_relaxed);
        if (v != kUnset)
            return v;
        v = GlyphAdvance(GlyphIndex(cp));
        m_caches->advances[cp].store(v, std::memory_order_relaxed);
        return v;
    }
    return GlyphAdvance(GlyphIndex(cp));
}

const std::vector<WCRANGE>& FontFace::UnicodeRanges() const {
    std::call_once(m_caches->rangesOnce, [this] {
        std::vector<char32_t> points = CoveredCodePoints();
        std::vector<uint8_t> bmp(kBmpSize, 0);
        for (char32_t cp : points) {
            if (cp < kBmpSize)
                bmp[cp] = 1;
            else if (cp <= 0x10FFFF)
                bmp[0xD800 + ((cp - 0x10000) >> 10)] = 1;
        }
        std::vector<WCRANGE>& out = m_caches->ranges;
        for (int i = 0; i < kBmpSize;) {
            if (!bmp[i]) {
                ++i;
                continue;
            }
            int start = i;
            while (i < kBmpSize && bmp[i])
                ++i;
            // A run longer than the count field holds is split.
            for (int s = start; s < i; s += 0xFFFF) {
                WCRANGE r;
                r.wcLow = static_cast<char16_t>(s);
                r.cGlyphs = static_cast<uint16_t>(std::min(0xFFFF, i - s));
                out.push_back(r);
            }
        }
    });
    return m_caches->ranges;
}

// ---------------------------------------------------------------------------
// A face read with FreeType

namespace {

std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}

FT_Library Library() {
    // Created once and kept: faces live as long as the process.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

struct OutlineBridge {
    GlyphOutlineSink* sink;
    bool open = false;
};

int OnMove(const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBridge*>(user);
    if (b->open)
        b->sink->Close();
    b->sink->MoveTo(to->x, to->y);
    b->open = true;
    return 0;
}
int OnLine(const FT_Vector* to, void* user) {
    static_cast<OutlineBridge*>(user)->sink->LineTo(to->x, to->y);
    return 0;
}
int OnConic(const FT_Vector* c, const FT_Vector* to, void* user) {
    static_cast<OutlineBridge*>(user)->sink->QuadTo(c->x, c->y, to->x, to->y);
    return 0;
}
int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<OutlineBridge*>(user)->sink->CubicTo(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
    return 0;
}

class FreeTypeFace final : public FontFace {
public:
    static std::shared_ptr<FreeTypeFace> Open(const std::string& file, int index) {
        FT_Face face = nullptr;
        {
            std::lock_guard<std::mutex> lock(LibraryMutex());
            if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face) != 0)
                return nullptr;
        }
        auto f = std::shared_ptr<FreeTypeFace>(new FreeTypeFace(face, file, index));
        if (f->m_unitsPerEm <= 0)
            return nullptr;
        return f;
    }

    ~FreeTypeFace() override {
        std::lock_guard<std::mutex> lock(LibraryMutex());
        FT_Done_Face(m_face);
    }

    uint32_t GlyphIndex(char32_t cp) const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return FT_Get_Char_Index(m_face, cp);
    }

    int GlyphAdvance(uint32_t glyph) const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        FT_Fixed adv = 0;
        if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv) != 0)
            return 0;
        return static_cast<int>(adv);
    }

    bool DecomposeGlyph(uint32_t glyph, GlyphOutlineSink& sink) const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return false;
        if (m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        FT_Outline_Funcs funcs{};
        funcs.move_to = OnMove;
        funcs.line_to = OnLine;
        funcs.conic_to = OnConic;
        funcs.cubic_to = OnCubic;
        OutlineBridge bridge{&sink};
        if (FT_Outline_Decompose(&m_face->glyph->outline, &funcs, &bridge) != 0)
            return false;
        if (bridge.open)
            sink.Close();
        return true;
    }

protected:
    std::vector<char32_t> CoveredCodePoints() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<char32_t> out;
        FT_UInt gid = 0;
        FT_ULong cp = FT_Get_First_Char(m_face, &gid);
        while (gid != 0) {
            out.push_back(static_cast<char32_t>(cp));
            cp = FT_Get_Next_Char(m_face, cp, &gid);
        }
        return out;
    }

private:
    FreeTypeFace(FT_Face face, const std::string& file, int index) : m_face(face) {
        FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
        m_file = file;
        m_index = index;
        m_family = m_face->family_name ? m_face->family_name : "";
        m_unitsPerEm = m_face->units_per_EM;
        if (m_unitsPerEm <= 0) // a bitmap-only font has no em of units
            return;
        const char* format = FT_Get_Font_Format(m_face);
        m_trueTypeOutlines = format && std::string(format) == "TrueType";
        m_italic = (m_face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        m_weight = (m_face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
        m_maxAdvance = m_face->max_advance_width;
        m_underlinePosition = m_face->underline_position;
        m_underlineThickness = std::max<int>(1, m_face->underline_thickness);
        int hheaAscent = m_face->ascender;
        int hheaDescent = -m_face->descender;
        m_winAscent = hheaAscent;
        m_winDescent = hheaDescent;
        m_strikeoutPosition = m_unitsPerEm / 4;
        m_strikeoutSize = m_underlineThickness;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_HHEA));
        if (os2 && os2->version != 0xFFFF) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                m_winAscent = os2->usWinAscent;
                m_winDescent = os2->usWinDescent;
            }
            if (os2->xAvgCharWidth > 0)
                m_avgCharWidth = os2->xAvgCharWidth;
            if (os2->usWeightClass > 0)
                m_weight = os2->usWeightClass;
            if (os2->yStrikeoutSize > 0)
                m_strikeoutSize = os2->yStrikeoutSize;
            if (os2->yStrikeoutPosition > 0)
                m_strikeoutPosition = os2->yStrikeoutPosition;
        } else {
            m_avgCharWidth = std::max(1, m_maxAdvance / 2);
        }
        if (hhea) {
            // GDI's external leading: the line gap less what the Windows
            // ascent and descent already add over the typographic ones.
            int gap = hhea->Line_Gap - ((m_winAscent + m_winDescent) - (hhea->Ascender - hhea->Descender));
            m_externalLeading = std::max(0, gap);
        }
    }

    FT_Face m_face;
    mutable std::mutex m_mutex;
};

// A face without a file: fixed advances and box glyphs.
class FixedFace final : public FontFace {
public:
    explicit FixedFace(const FixedMetricsFont& f) : m_def(f) {
        CString name(f.name);
        m_family = name.ToUtf8();
        m_unitsPerEm = std::max(1, f.unitsPerEm);
        m_winAscent = f.ascent;
        m_winDescent = f.descent;
        m_avgCharWidth = std::max(1, f.advance);
        m_maxAdvance = f.advance;
        for (const auto& a : f.advances) {
            m_advances[a.first] = a.second;
            m_maxAdvance = std::max(m_maxAdvance, a.second);
        }
        m_underlinePosition = -f.descent / 2;
        m_underlineThickness = std::max(1, m_unitsPerEm / 20);
        m_strikeoutPosition = f.ascent / 3;
        m_strikeoutSize = m_underlineThickness;
    }

    // Glyph ids are the code points themselves (0 for a missing one).
    uint32_t GlyphIndex(char32_t cp) const override {
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        for (const auto& m : m_def.missing)
            if (cp >= m.first && cp <= m.second)
                return 0;
        return cp;
    }
    int GlyphAdvance(uint32_t glyph) const override {
        auto it = m_advances.find(glyph);
        return it != m_advances.end() ? it->second : m_def.advance;
    }
    bool DecomposeGlyph(uint32_t glyph, GlyphOutlineSink& sink) const override {
        if (glyph == ' ' || glyph == 0x3000 || glyph < 0x20)
            return true; // blanks have no ink
        double w = GlyphAdvance(glyph);
        double inset = w * 0.1;
        sink.MoveTo(inset, 0);
        sink.LineTo(w - inset, 0);
        sink.LineTo(w - inset, m_def.ascent * 0.7);
        sink.LineTo(inset, m_def.ascent * 0.7);
        sink.Close();
        return true;
    }

protected:
    std::vector<char32_t> CoveredCodePoints() const override {
        std::vector<char32_t> out;
        for (char32_t cp = 1; cp < 0x10000; ++cp)
            if (GlyphIndex(cp))
                out.push_back(cp);
        return out;
    }

private:
    FixedMetricsFont m_def;
    std::map<uint32_t, int> m_advances;
};

// ---------------------------------------------------------------------------
// Resolution through fontconfig

struct Registry {
    std::mutex mutex;
    std::string configFile; // chosen by SetFontConfigFile
    bool configChosen = false;
    FcConfig* config = nullptr;
    bool configTried = false;
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> faces;
    std::map<std::tuple<std::u16string, bool, bool>, ResolvedFace> resolved;
    // Faces that show a code point the item's own face lacks, by the code
    // point, boldness, the need for TrueType outlines and the family and
    // language asked with.
    using FallbackKey = std::tuple<char32_t, bool, bool, std::string>;
    std::map<FallbackKey, std::shared_ptr<const FontFace>> fallbacks;
    // Embeddable faces in place of faces that are not, by file and index.
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> replacements;
    std::map<std::u16string, std::shared_ptr<const FontFace>> fixedFaces;
    std::set<std::string> processFiles; // added by AddProcessFontFile
    std::shared_ptr<const FontFace> lastResort;
    // Instances by the bytes of their LOGFONT: an item makes its font again
    // every time it is measured or drawn, and an instance never changes.
    std::unordered_map<std::string, std::shared_ptr<const FontInstance>> instances;
    // Counts the changes that can make a name resolve to another face, so
    // that an instance made across one is not kept.
    // Atomic so that the advance caches can tell, without the lock, whether
    // the fallback faces they measured in may have changed.
    std::atomic<uint64_t> faceGeneration{0};
    // The last instances handed out, found by comparing their records: a
    // run of items asks for the same few fonts one after the other, and
    // this spares making and hashing the map's key for each of them.
    struct RecentInstance {
        LOGFONTW logFont{};
        uint64_t generation = 0;
        std::shared_ptr<const FontInstance> instance;
    };
    std::array<RecentInstance, 4> recent;
    size_t nextRecent = 0;
    // The advance caches of the instances, by face, em, stretch and
    // weight: the instances that differ in nothing else (underline,
    // strike-out, escapement) measure alike.
    using AdvanceKey = std::tuple<const FontFace*, double, double, bool>;
    std::map<AdvanceKey, std::shared_ptr<FontInstance::AdvanceCache>> advanceCaches;
};

// Past this many instances the cache starts again, so that a process that
// makes fonts of ever new sizes does not keep them all.
constexpr size_t kMaxCachedInstances = 4096;

Registry& Reg() {
    static Registry* r = new Registry(); // lives to the process end: faces outlive static destructors
    return *r;
}

std::string ChosenConfigFile(const Registry& r) {
    if (r.configChosen)
        return r.configFile;
    if (const char* env = std::getenv("ZELVIEWER_FONTS_CONF"); env && *env)
        return env;
    // The project's file, from share/zelviewer beside the libraries (an
    // install, or the build tree laid out as one).
    return FindSharedDataFile("fonts/zelviewer-fonts.conf");
}

void ReleaseConfigAtExit() {
    // fontconfig keeps parts of a configuration where a leak checker cannot
    // see them; giving it back at exit keeps such reports meaningful.
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.config)
        FcConfigDestroy(r.config);
    r.config = nullptr;
    // The default configuration (what Qt's own font database uses) too.
    FcFini();
}

FcConfig* ConfigLocked(Registry& r) {
    if (r.configTried)
        return r.config;
    r.configTried = true;
    std::atexit(ReleaseConfigAtExit);
    std::string file = ChosenConfigFile(r);
    if (FileReadable(file)) {
        FcConfig* cfg = FcConfigCreate();
        if (cfg && FcConfigParseAndLoad(cfg, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) &&
            FcConfigBuildFonts(cfg)) {
            r.config = cfg;
            return cfg;
        }
        if (cfg)
            FcConfigDestroy(cfg);
    }
    r.config = FcInitLoadConfigAndFonts();
    return r.config;
}

std::shared_ptr<const FontFace> OpenFaceLocked(Registry& r, const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    if (auto it = r.faces.find(key); it != r.faces.end())
        return it->second;
    std::shared_ptr<const FontFace> face = FreeTypeFace::Open(file, index);
    if (face)
        r.faces[key] = face;
    return face;
}

std::shared_ptr<const FontFace> LastResortLocked(Registry& r) {
    if (!r.lastResort) {
        FixedMetricsFont f;
        f.name = u"ZelViewer Last Resort";
        r.lastResort = std::make_shared<FixedFace>(f);
    }
    return r.lastResort;
}

// GDI weights to fontconfig's scale.
int FcWeightOf(int weight) {
    if (weight <= 0)
        weight = 400;
    weight = std::clamp(weight, 1, 1000);
    return FcWeightFromOpenType(weight);
}

} // namespace

namespace {

// The first face of fontconfig's ranking for the pattern that can be read,
// other than the file `skip`.
std::shared_ptr<const FontFace> NextReadableFaceLocked(Registry& r, FcConfig* cfg, FcPattern* pat,
                                                       const std::string& skip) {
    std::shared_ptr<const FontFace> face;
    FcResult res = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(cfg, pat, FcFalse, nullptr, &res);
    if (!sorted)
        return face;
    for (int i = 0; i < sorted->nfont && !face; ++i) {
        FcPattern* prepared = FcFontRenderPrepare(cfg, pat, sorted->fonts[i]);
        FcChar8* file = nullptr;
        int index = 0;
        if (prepared && FcPatternGetString(prepared, FC_FILE, 0, &file) == FcResultMatch && file &&
            skip != reinterpret_cast<const char*>(file)) {
            FcPatternGetInteger(prepared, FC_INDEX, 0, &index);
            face = OpenFaceLocked(r, reinterpret_cast<const char*>(file), index);
        }
        if (prepared)
            FcPatternDestroy(prepared);
    }
    FcFontSetDestroy(sorted);
    return face;
}

} // namespace

ResolvedFace ResolveFontFace(const std::u16string& faceName, int weight, bool italic) {
    Registry& r = Reg();
    bool bold = weight >= FW_SEMIBOLD;
    std::u16string lower = LowerName(faceName);
    std::unique_lock<std::mutex> lock(r.mutex);
    if (auto it = r.fixedFaces.find(lower); it != r.fixedFaces.end()) {
        ResolvedFace rf;
        rf.face = it->second;
        rf.syntheticBold = bold;
        rf.syntheticItalic = italic;
        return rf;
    }
    auto key = std::make_tuple(lower, bold, italic);
    if (auto it = r.resolved.find(key); it != r.resolved.end())
        return it->second;

    ResolvedFace result;
    std::string unreadable;
    FcConfig* cfg = ConfigLocked(r);
    FcPattern* pat = FcPatternCreate();
    if (cfg && pat) {
        std::string family = CString(faceName).ToUtf8();
        if (!family.empty())
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightOf(bold ? FW_BOLD : FW_NORMAL));
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(cfg, pat, &res);
        if (match) {
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                result.face = OpenFaceLocked(r, reinterpret_cast<const char*>(file), index);
                if (!result.face) {
                    // A damaged file (or one gone since the cache was made)
                    // gives way to the next face of the ranking.
                    unreadable = reinterpret_cast<const char*>(file);
                    result.face = NextReadableFaceLocked(r, cfg, pat, unreadable);
                }
                // The file's own weight and slant decide: fontconfig's
                // configuration marks a match it would embolden or slant as
                // bold or oblique.
                if (result.face) {
                    result.syntheticBold = bold && result.face->WeightClass() < FW_SEMIBOLD;
                    result.syntheticItalic = italic && !result.face->IsItalic();
                }
            }
            FcPatternDestroy(match);
        }
    }
    if (pat)
        FcPatternDestroy(pat);
    if (!result.face) {
        result.face = LastResortLocked(r);
        result.syntheticBold = bold;
        result.syntheticItalic = italic;
    }
    r.resolved[key] = result;
    lock.unlock();
    if (!unreadable.empty())
        ReportUnreadableFontFile(unreadable);
    return result;
}

namespace {

// The language a face is made for, as far as its fallbacks should follow
// it: an ideograph missing from a Korean face is shown in the Korean form.
const char* FaceLanguage(const FontFace* like) {
    if (!like || like->HasGlyph(0xAC00))
        return "ko";
    if (like->HasGlyph(0x3042))
        return "ja";
    if (like->HasGlyph(0x4E2D))
        return "zh-cn";
    return "";
}

class OutlineProbe final : public GlyphOutlineSink {
public:
    void MoveTo(double, double) override {}
    void LineTo(double, double) override {}
    void QuadTo(double, double, double, double) override {}
    void CubicTo(double, double, double, double, double, double) override {}
    void Close() override {}
};

bool UsableFallback(const FontFace& face, char32_t codePoint, bool trueTypeOnly) {
    const uint32_t glyph = face.GlyphIndex(codePoint);
    if (glyph == 0)
        return false;
    if (trueTypeOnly && !IsEmbeddableTrueType(face))
        return false;
    OutlineProbe probe;
    return face.DecomposeGlyph(glyph, probe);
}

// Characters that only steer other characters; a face need not have them.
bool IsInvisibleFormatCharacter(char32_t cp) {
    return cp == 0x00AD || cp == 0x034F || cp == 0x061C || (cp >= 0x180B && cp <= 0x180E) ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF ||
           (cp >= 0xE0000 && cp <= 0xE0FFF);
}

thread_local IFontWarningSink* t_warningSink = nullptr;
thread_local std::set<char32_t>* t_reported = nullptr;
thread_local std::set<std::string>* t_reportedFiles = nullptr;

} // namespace

bool IsTrueTypeCollection(const std::string& file) {
    if (file.size() < 4)
        return false;
    std::string type = file.substr(file.size() - 4);
    for (auto& c : type)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return type == ".ttc";
}

bool IsEmbeddableTrueType(const FontFace& face) {
    const std::string& file = face.FilePath();
    if (!face.HasTrueTypeOutlines() || file.size() < 4)
        return false;
    if (IsTrueTypeCollection(file))
        return true;
    std::string type = file.substr(file.size() - 4);
    for (auto& c : type)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return face.FaceIndex() == 0 && (type == ".ttf" || type == ".otf");
}

std::shared_ptr<const FontFace> FindFallbackFace(char32_t codePoint, bool bold, const FontFace* like,
                                                 bool trueTypeOnly) {
    Registry& r = Reg();
    // Hangul and the CJK blocks prefer the Korean system face, as a Korean
    // system links them, when the item's own face says nothing else.
    const std::string family = like && !like->FamilyName().empty() ? like->FamilyName() : std::string("굴림");
    const std::string language = FaceLanguage(like);
    std::unique_lock<std::mutex> lock(r.mutex);
    const Registry::FallbackKey key{codePoint, bold, trueTypeOnly, family + "\n" + language};
    if (auto it = r.fallbacks.find(key); it != r.fallbacks.end())
        return it->second;
    std::shared_ptr<const FontFace> found;
    std::vector<std::string> unreadable;
    FcConfig* cfg = ConfigLocked(r);
    FcPattern* pat = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    if (cfg && pat && chars && FcCharSetAddChar(chars, codePoint)) {
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        if (!language.empty())
            FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
        FcPatternAddCharSet(pat, FC_CHARSET, chars);
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightOf(bold ? FW_BOLD : FW_NORMAL));
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        // The whole ranking, not just its head: the best face may lack an
        // outline or a format the caller needs.
        if (FcFontSet* sorted = FcFontSort(cfg, pat, FcFalse, nullptr, &res)) {
            for (int i = 0; i < sorted->nfont && !found; ++i) {
                FcPattern* candidate = sorted->fonts[i];
                FcCharSet* covered = nullptr;
                if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &covered) != FcResultMatch ||
                    !FcCharSetHasChar(covered, codePoint))
                    continue;
                FcChar8* file = nullptr;
                int index = 0;
                FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
                if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch || !file)
                    continue;
                // A file that cannot be read (damaged, gone since the cache
                // was made) is passed over for the next in the ranking.
                std::shared_ptr<const FontFace> face =
                    OpenFaceLocked(r, reinterpret_cast<const char*>(file), index);
                if (!face)
                    unreadable.emplace_back(reinterpret_cast<const char*>(file));
                else if (UsableFallback(*face, codePoint, trueTypeOnly))
                    found = face;
            }
            FcFontSetDestroy(sorted);
        }
    }
    if (chars)
        FcCharSetDestroy(chars);
    if (pat)
        FcPatternDestroy(pat);
    r.fallbacks[key] = found;
    lock.unlock();
    for (const std::string& file : unreadable)
        ReportUnreadableFontFile(file);
    return found;
}

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The generic kind a family's name says: "monospace", "serif" or
// "sans-serif" (the serif faces of the CJK scripts are named after their
// style: Mincho, Myeongjo, Batang, Song, Ming).
const char* GenericKindOf(const std::string& family) {
    const std::string name = LowerAscii(family);
    if (Contains(name, "mono") || Contains(name, "courier") || Contains(name, "coding"))
        return "monospace";
    if (Contains(name, "sans") || Contains(name, "gothic") || Contains(name, "dotum") ||
        Contains(name, "gulim"))
        return "sans-serif";
    for (const char* serif : {"serif", "mincho", "myeongjo", "batang", "gungsuh", "song", "ming", "roman",
                              "times", "바탕", "명조", "궁서"})
        if (Contains(name, serif))
            return "serif";
    return "sans-serif";
}

// The language a family's name gives its script by ("Noto Serif CJK JP"),
// else what its glyphs say.
std::string ScriptLanguageOf(const FontFace& face) {
    const std::string name = LowerAscii(face.FamilyName());
    const auto endsWith = [&name](const char* tail) {
        const std::string t(tail);
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    if (endsWith(" jp") || endsWith(" ja"))
        return "ja";
    if (endsWith(" kr") || endsWith(" ko"))
        return "ko";
    if (endsWith(" sc") || endsWith(" cn"))
        return "zh-cn";
    if (endsWith(" tc") || endsWith(" tw"))
        return "zh-tw";
    if (endsWith(" hk"))
        return "zh-hk";
    const bool cjk = face.HasGlyph(0xAC00) || face.HasGlyph(0x3042) || face.HasGlyph(0x4E2D);
    return cjk ? FaceLanguage(&face) : "";
}

// A character each script's faces have, to tell them from faces of others.
char32_t ScriptCharacter(const std::string& language) {
    if (language == "ja")
        return 0x3042; // あ
    if (language == "ko")
        return 0xAC00; // 가
    if (language.rfind("zh", 0) == 0)
        return 0x4E2D; // 中
    return U'A';
}

} // namespace

std::shared_ptr<const FontFace> FindEmbeddableReplacement(const FontFace& asked) {
    Registry& r = Reg();
    const std::string kind = GenericKindOf(asked.FamilyName());
    const std::string language = ScriptLanguageOf(asked);
    const char32_t script = ScriptCharacter(language);
    std::unique_lock<std::mutex> lock(r.mutex);
    const auto key = std::make_pair(asked.FilePath(), asked.FaceIndex());
    if (auto it = r.replacements.find(key); it != r.replacements.end())
        return it->second;
    // Best: the kind and the script; then the script alone; then the kind.
    std::shared_ptr<const FontFace> both, scriptOnly, kindOnly;
    std::vector<std::string> unreadable;
    FcConfig* cfg = ConfigLocked(r);
    if (FcPattern* pat = cfg ? FcPatternCreate() : nullptr) {
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(kind.c_str()));
        if (!language.empty())
            FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT,
                            FcWeightOf(asked.WeightClass() >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL));
        FcPatternAddInteger(pat, FC_SLANT, asked.IsItalic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        if (FcFontSet* sorted = FcFontSort(cfg, pat, FcFalse, nullptr, &res)) {
            for (int i = 0; i < sorted->nfont && !both; ++i) {
                FcChar8* file = nullptr;
                int index = 0;
                FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
                if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
                    continue;
                std::shared_ptr<const FontFace> face =
                    OpenFaceLocked(r, reinterpret_cast<const char*>(file), index);
                if (!face) {
                    unreadable.emplace_back(reinterpret_cast<const char*>(file));
                    continue;
                }
                if (!IsEmbeddableTrueType(*face) || !UsableFallback(*face, U'A', true))
                    continue;
                const bool sameKind = kind == GenericKindOf(face->FamilyName());
                // A face that has a few of the script's characters (kana
                // in a Korean face) is not one of that script's faces:
                // fontconfig's language coverage tells.
                FcLangSet* languages = nullptr;
                const bool covers =
                    language.empty() ||
                    (FcPatternGetLangSet(sorted->fonts[i], FC_LANG, 0, &languages) == FcResultMatch &&
                     FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language.c_str())) ==
                         FcLangEqual);
                const bool sameScript = covers && face->HasGlyph(script);
                if (sameKind && sameScript)
                    both = face;
                else if (sameScript && !scriptOnly)
                    scriptOnly = face;
                else if (sameKind && !kindOnly)
                    kindOnly = face;
            }
            FcFontSetDestroy(sorted);
        }
        FcPatternDestroy(pat);
    }
    std::shared_ptr<const FontFace> found = both ? both : scriptOnly ? scriptOnly : kindOnly;
    r.replacements[key] = found;
    lock.unlock();
    for (const std::string& file : unreadable)
        ReportUnreadableFontFile(file);
    return found;
}

namespace {

// The face that draws a character its own face lacks. TrueType faces come
// first for every device, since the PDF writers can embed only those: so the
// picture devices, the PDF writers and the measuring that lays the text out
// take the same face, and lines break where the devices draw them.
thread_local const std::vector<PreferredFace>* t_preferred = nullptr;

// The first preferred face whose ranges hold the character and that has it.
std::shared_ptr<const FontFace> PreferredFallbackFace(char32_t codePoint, bool bold) {
    if (!t_preferred)
        return nullptr;
    const char32_t unit = codePoint < 0x10000 ? codePoint : 0xD800 + ((codePoint - 0x10000) >> 10);
    for (const PreferredFace& preferred : *t_preferred)
        for (const auto& [first, last] : preferred.ranges) {
            if (unit < first || unit > last)
                continue;
            std::shared_ptr<const FontFace> face =
                ResolveFontFace(preferred.face, bold ? FW_BOLD : FW_NORMAL, false).face;
            if (face && UsableFallback(*face, codePoint, true))
                return face;
        }
    return nullptr;
}

std::shared_ptr<const FontFace> DrawingFallbackFace(char32_t codePoint, bool bold, const FontFace* like,
                                                    bool trueTypeOnly) {
    if (auto face = PreferredFallbackFace(codePoint, bold))
        return face;
    if (auto face = FindFallbackFace(codePoint, bold, like, true))
        return face;
    return trueTypeOnly ? nullptr : FindFallbackFace(codePoint, bold, like, false);
}

FallbackGlyph ChooseFallbackGlyph(char32_t codePoint, bool bold, const FontFace* like, bool trueTypeOnly,
                                  bool report) {
    FallbackGlyph out;
    if (auto face = DrawingFallbackFace(codePoint, bold, like, trueTypeOnly)) {
        out.face = std::move(face);
        out.codePoint = codePoint;
        return out;
    }
    if (IsInvisibleFormatCharacter(codePoint))
        return out;
    if (report)
        ReportMissingGlyph(codePoint, like ? like->FamilyName() : std::string(), false);
    constexpr char32_t kReplacement = 0xFFFD;
    if (codePoint != kReplacement)
        out.face = DrawingFallbackFace(kReplacement, bold, like, trueTypeOnly);
    out.codePoint = kReplacement;
    return out;
}

} // namespace

FallbackGlyph FindFallbackGlyph(char32_t codePoint, bool bold, const FontFace* like, bool trueTypeOnly) {
    return ChooseFallbackGlyph(codePoint, bold, like, trueTypeOnly, true);
}

void ReportMissingGlyph(char32_t codePoint, const std::string& family, bool writerLimit) {
    if (!t_warningSink || !t_reported || !t_reported->insert(codePoint).second)
        return;
    if (writerLimit)
        t_warningSink->UnshownCharacter(codePoint, family);
    else
        t_warningSink->MissingGlyph(codePoint, family);
}

ScopedPreferredFaces::ScopedPreferredFaces(std::vector<PreferredFace> faces)
    : m_faces(std::make_unique<const std::vector<PreferredFace>>(std::move(faces))), m_previous(t_preferred) {
    t_preferred = m_faces.get();
}

ScopedPreferredFaces::~ScopedPreferredFaces() {
    t_preferred = m_previous;
}

void ReportUnreadableFontFile(const std::string& file) {
    if (t_warningSink && t_reportedFiles && t_reportedFiles->insert(file).second)
        t_warningSink->UnreadableFontFile(file);
}

void ReportReplacedFace(const std::string& asked, const std::string& used) {
    // Kept with the files reported, under a key no file name has.
    if (t_warningSink && t_reportedFiles && t_reportedFiles->insert("\n" + asked).second)
        t_warningSink->ReplacedFace(asked, used);
}

ScopedFontWarningSink::ScopedFontWarningSink(IFontWarningSink* sink)
    : m_previous(t_warningSink), m_previousReported(t_reported), m_previousReportedFiles(t_reportedFiles) {
    t_warningSink = sink;
    t_reported = &m_reported;
    t_reportedFiles = &m_reportedFiles;
}

ScopedFontWarningSink::~ScopedFontWarningSink() {
    t_warningSink = m_previous;
    t_reported = m_previousReported;
    t_reportedFiles = m_previousReportedFiles;
}

bool AddProcessFontFile(const std::string& path) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.processFiles.count(path))
        return true;
    FcConfig* cfg = ConfigLocked(r);
    // FreeType must read a face too: fontconfig alone would take a file
    // whose faces the layer then cannot open.
    if (!cfg || !FileReadable(path) || !FreeTypeFace::Open(path, 0) ||
        !FcConfigAppFontAddFile(cfg, reinterpret_cast<const FcChar8*>(path.c_str())))
        return false;
    r.processFiles.insert(path);
    // A name resolved before may now have a face of its own.
    r.resolved.clear();
    r.fallbacks.clear();
    r.instances.clear();
    r.advanceCaches.clear();
    ++r.faceGeneration;
    return true;
}

bool IsFontKnown(const std::string& fileName) {
    if (fileName.empty())
        return false;
    auto lower = [](std::string s) {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    const std::string file = lower(fileName);
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? std::string() : file.substr(0, dot);
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    FcConfig* cfg = ConfigLocked(r);
    if (!cfg)
        return false;
    for (FcSetName which : {FcSetSystem, FcSetApplication}) {
        FcFontSet* set = FcConfigGetFonts(cfg, which);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch && path) {
                std::string p = reinterpret_cast<const char*>(path);
                size_t slash = p.rfind('/');
                if (lower(slash == std::string::npos ? p : p.substr(slash + 1)) == file)
                    return true;
            }
            FcChar8* family = nullptr;
            for (int k = 0;
                 !stem.empty() && FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch &&
                 family;
                 ++k)
                if (lower(reinterpret_cast<const char*>(family)) == stem)
                    return true;
        }
    }
    return false;
}

void SetFontConfigFile(const std::string& path) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.configChosen = !path.empty();
    r.configFile = path;
}

std::string GetFontConfigFile() {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string file = ChosenConfigFile(r);
    return FileReadable(file) ? file : std::string();
}

void RegisterFixedMetricsFont(const FixedMetricsFont& font) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.fixedFaces[LowerName(font.name)] = std::make_shared<FixedFace>(font);
    r.instances.clear();
    r.advanceCaches.clear();
    ++r.faceGeneration;
}

// ---------------------------------------------------------------------------
// Instances

double FontInstance::Scale() const {
    int upem = face ? face->UnitsPerEm() : 1000;
    return upem > 0 ? em / upem : 0.0;
}

namespace {

// Whole-pixel advances of a page of code points share one allocation.
constexpr int kAdvancePageBits = 8;
constexpr int kAdvancePageSize = 1 << kAdvancePageBits;
constexpr int kAdvancePageCount = kBmpSize / kAdvancePageSize;
// What an entry holds until its character is measured.
constexpr int32_t kNotMeasured = INT32_MIN;
// The instance's face lacks the character: the face fallback draws it in
// gives its advance.
constexpr int32_t kNotInFace = INT32_MIN + 1;
// Pages of all caches together (a kilobyte each): a process that measures
// ever new fonts keeps at most this much, and measures uncached past it.
constexpr int kMaxAdvancePages = 16384;
std::atomic<int> g_advancePages{0};
// Entries of a cache's maps (characters beyond the basic plane, advances
// measured in fallback faces).
constexpr size_t kMaxAdvanceMapEntries = 4096;

bool IsBold(const LOGFONTW& lf) {
    return lf.lfWeight >= FW_SEMIBOLD;
}

} // namespace

// Whole-pixel advances as Advance gives them, measured once per character:
// measuring asks the face for each character's glyph under the face's lock,
// and a long report measures the same few characters over and over. The
// basic plane's entries are lock-free, so that threads measuring at once do
// not wait for each other.
struct FontInstance::AdvanceCache {
    using Page = std::array<std::atomic<int32_t>, kAdvancePageSize>;

    AdvanceCache(std::shared_ptr<const FontFace> f, double e, double x, bool b)
        : face(std::move(f)), em(e), xScale(x), bold(b) {}
    ~AdvanceCache() {
        int freed = 0;
        for (auto& slot : pages)
            if (Page* page = slot.load(std::memory_order_relaxed)) {
                delete page;
                ++freed;
            }
        g_advancePages.fetch_sub(freed, std::memory_order_relaxed);
    }
    AdvanceCache(const AdvanceCache&) = delete;
    AdvanceCache& operator=(const AdvanceCache&) = delete;

    bool Fits(const FontInstance& fi) const {
        return fi.face.get() == face.get() && fi.em == em && fi.xScale == xScale &&
               IsBold(fi.logFont) == bold;
    }

    // kNotMeasured when the character has not been measured yet.
    int32_t Find(char32_t cp) {
        if (cp < static_cast<char32_t>(kBmpSize)) {
            Page* page = pages[cp >> kAdvancePageBits].load(std::memory_order_acquire);
            return page ? (*page)[cp & (kAdvancePageSize - 1)].load(std::memory_order_relaxed) : kNotMeasured;
        }
        std::lock_guard<std::mutex> lock(mutex);
        auto it = beyond.find(cp);
        return it != beyond.end() ? it->second : kNotMeasured;
    }

    void Store(char32_t cp, int32_t value) {
        if (cp >= static_cast<char32_t>(kBmpSize)) {
            std::lock_guard<std::mutex> lock(mutex);
            if (beyond.size() < kMaxAdvanceMapEntries)
                beyond.emplace(cp, value);
            return;
        }
        std::atomic<Page*>& slot = pages[cp >> kAdvancePageBits];
        Page* page = slot.load(std::memory_order_acquire);
        if (!page) {
            if (g_advancePages.fetch_add(1, std::memory_order_relaxed) >= kMaxAdvancePages) {
                g_advancePages.fetch_sub(1, std::memory_order_relaxed);
                return;
            }
            auto* fresh = new Page;
            for (auto& entry : *fresh)
                entry.store(kNotMeasured, std::memory_order_relaxed);
            // Another thread may have put a page there meanwhile: that stays.
            if (slot.compare_exchange_strong(page, fresh, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
                page = fresh;
            } else {
                delete fresh;
                g_advancePages.fetch_sub(1, std::memory_order_relaxed);
            }
        }
        (*page)[cp & (kAdvancePageSize - 1)].store(value, std::memory_order_relaxed);
    }

    // Advances in fallback faces hold while no face was added since
    // (`generation`).
    bool FindFallback(char32_t cp, uint64_t generation, int& value) {
        std::lock_guard<std::mutex> lock(mutex);
        if (fallbackGeneration != generation)
            return false;
        auto it = fallbacks.find(cp);
        if (it == fallbacks.end())
            return false;
        value = it->second;
        return true;
    }

    void StoreFallback(char32_t cp, uint64_t generation, int value) {
        std::lock_guard<std::mutex> lock(mutex);
        if (fallbackGeneration != generation) {
            fallbacks.clear();
            fallbackGeneration = generation;
        }
        if (fallbacks.size() < kMaxAdvanceMapEntries)
            fallbacks.emplace(cp, value);
    }

    // The instance this cache measures for; the face is held so that its
    // address stays its own while the cache lives.
    const std::shared_ptr<const FontFace> face;
    const double em;
    const double xScale;
    const bool bold;

    std::array<std::atomic<Page*>, kAdvancePageCount> pages{};
    std::mutex mutex;
    std::unordered_map<char32_t, int32_t> beyond;
    uint64_t fallbackGeneration = 0;
    std::unordered_map<char32_t, int> fallbacks;
};

double FontInstance::ExactAdvance(char32_t cp) const {
    if (cp >= 0x20 && !face->HasGlyph(cp)) {
        // Measured in the face the devices draw the character in.
        const FallbackGlyph fallback = ChooseFallbackGlyph(cp, IsBold(logFont), face.get(), false, false);
        if (fallback.codePoint == 0)
            return 0; // an invisible formatting character: nothing is drawn
        if (fallback.face && fallback.face->UnitsPerEm() > 0)
            return fallback.face->CharAdvance(fallback.codePoint) * (em / fallback.face->UnitsPerEm()) *
                   xScale;
    }
    return face->CharAdvance(cp) * Scale() * xScale;
}

FontInstance::AdvanceCache* FontInstance::UsableCache() const {
    // An instance copied and given another face or size keeps the cache of
    // the one it was copied from, which does not measure for it.
    return advanceCache && advanceCache->Fits(*this) ? advanceCache.get() : nullptr;
}

int FontInstance::MeasuredAdvance(char32_t cp, AdvanceCache* cache) const {
    if (!cache)
        return RoundPixels(ExactAdvance(cp));
    int32_t v = cache->Find(cp);
    if (v == kNotMeasured) {
        if (cp >= 0x20 && !face->HasGlyph(cp)) {
            v = kNotInFace;
        } else {
            v = RoundPixels(ExactAdvance(cp));
            if (v == kNotMeasured || v == kNotInFace)
                return v; // cannot be told from the marks: measured each time
        }
        cache->Store(cp, v);
    }
    if (v != kNotInFace)
        return v;
    // The thread's preferred faces choose the fallback face: what another
    // thread measured need not hold for this one.
    if (t_preferred)
        return RoundPixels(ExactAdvance(cp));
    const uint64_t generation = Reg().faceGeneration.load();
    int fallback = 0;
    if (cache->FindFallback(cp, generation, fallback))
        return fallback;
    fallback = RoundPixels(ExactAdvance(cp));
    cache->StoreFallback(cp, generation, fallback);
    return fallback;
}

int FontInstance::Advance(char32_t cp) const {
    if (!face)
        return 0;
    return MeasuredAdvance(cp, UsableCache());
}

void FontInstance::Advances(const char16_t* text, int count, int* out) const {
    if (!face) {
        std::fill(out, out + std::max(0, count), 0);
        return;
    }
    AdvanceCache* cache = UsableCache();
    for (int i = 0; i < count; ++i) {
        char16_t c = text[i];
        size_t units = 1;
        const char32_t cp =
            CodePointAt(std::u16string_view(text, static_cast<size_t>(count)), static_cast<size_t>(i), units);
        if (units == 2) {
            out[i] = MeasuredAdvance(cp, cache);
            out[i + 1] = 0;
            ++i;
            continue;
        }
        // A character measured before is read straight from its page.
        if (cache) {
            if (const AdvanceCache::Page* page =
                    cache->pages[c >> kAdvancePageBits].load(std::memory_order_acquire)) {
                const int32_t v = (*page)[c & (kAdvancePageSize - 1)].load(std::memory_order_relaxed);
                if (v != kNotMeasured && v != kNotInFace) {
                    out[i] = v;
                    continue;
                }
            }
        }
        out[i] = MeasuredAdvance(c, cache);
    }
}

int64_t FontInstance::TextWidth(const char16_t* text, int count) const {
    int64_t sum = 0;
    constexpr int kChunk = 256;
    int buf[kChunk + 1];
    for (int i = 0; i < count;) {
        int n = std::min(kChunk, count - i);
        // Never split a surrogate pair between two chunks.
        if (n < count - i && text[i + n - 1] >= 0xD800 && text[i + n - 1] <= 0xDBFF)
            ++n;
        Advances(text + i, n, buf);
        for (int k = 0; k < n; ++k)
            sum += buf[k];
        i += n;
    }
    return sum;
}

namespace {

std::shared_ptr<FontInstance> MakeFontInstance(const LOGFONTW& lf);

// The advance cache of the instance's face, size, stretch and weight, made
// when there is none yet.
std::shared_ptr<FontInstance::AdvanceCache> SharedAdvanceCache(Registry& r, const FontInstance& inst) {
    Registry::AdvanceKey key{inst.face.get(), inst.em, inst.xScale, IsBold(inst.logFont)};
    auto it = r.advanceCaches.find(key);
    if (it != r.advanceCaches.end())
        return it->second;
    if (r.advanceCaches.size() >= kMaxCachedInstances)
        r.advanceCaches.clear(); // the instances still using them keep theirs
    auto cache =
        std::make_shared<FontInstance::AdvanceCache>(inst.face, inst.em, inst.xScale, IsBold(inst.logFont));
    r.advanceCaches.emplace(key, cache);
    return cache;
}

} // namespace

namespace {

// The last instances this thread was handed. Every text an export lays out
// makes its font again, and the measuring font beside it, one after the
// other: found here, neither takes the registry's lock, which threads
// laying out at once would otherwise wait for.
struct ThreadRecentInstances {
    using Slot = Registry::RecentInstance;
    std::array<Slot, 8> slots;
    size_t next = 0;

    // The latest first: an item's font is asked for again soonest.
    const std::shared_ptr<const FontInstance>* Find(const LOGFONTW& lf, uint64_t generation) const {
        for (size_t k = 1; k <= slots.size(); ++k) {
            const Slot& slot = slots[(next + slots.size() - k) % slots.size()];
            if (slot.instance && slot.generation == generation && slot.logFont.lfHeight == lf.lfHeight &&
                std::memcmp(&slot.logFont, &lf, sizeof lf) == 0)
                return &slot.instance;
        }
        return nullptr;
    }
    void Remember(const LOGFONTW& lf, uint64_t generation, const std::shared_ptr<const FontInstance>& inst) {
        Slot& slot = slots[next];
        next = (next + 1) % slots.size();
        slot.logFont = lf;
        slot.generation = generation;
        slot.instance = inst;
    }
};

// Not inlined, so that the thread variable's address is asked for once a
// call, not again at each use.
[[gnu::noinline]] ThreadRecentInstances& ThreadRecent() {
    thread_local ThreadRecentInstances recent;
    return recent;
}

std::shared_ptr<const FontInstance> CreateSharedFontInstance(const LOGFONTW& lf);

} // namespace

uint64_t FontFaceGeneration() {
    return Reg().faceGeneration.load(std::memory_order_acquire);
}

std::shared_ptr<const FontInstance> CreateFontInstance(const LOGFONTW& logFont) {
    LOGFONTW lf = logFont;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    ThreadRecentInstances& recent = ThreadRecent();
    // Read before the instance is made: one made across a change of faces
    // is remembered under the older generation, so it is not found again.
    const uint64_t generation = FontFaceGeneration();
    if (const std::shared_ptr<const FontInstance>* found = recent.Find(lf, generation))
        return *found;
    std::shared_ptr<const FontInstance> inst = CreateSharedFontInstance(lf);
    recent.Remember(lf, generation, inst);
    return inst;
}

namespace {

std::shared_ptr<const FontInstance> CreateSharedFontInstance(const LOGFONTW& lf) {
    Registry& r = Reg();
    // The same record gives the same instance as long as no face changed:
    // what the map below holds for it.
    auto remember = [&r, &lf](const std::shared_ptr<const FontInstance>& inst) {
        Registry::RecentInstance& slot = r.recent[r.nextRecent];
        r.nextRecent = (r.nextRecent + 1) % r.recent.size();
        slot.logFont = lf;
        slot.generation = r.faceGeneration;
        slot.instance = inst;
        return inst;
    };
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const Registry::RecentInstance& slot : r.recent)
            if (slot.instance && slot.generation == r.faceGeneration &&
                std::memcmp(&slot.logFont, &lf, sizeof lf) == 0)
                return slot.instance;
    }
    uint64_t generation = 0;
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (auto it = r.instances.find(key); it != r.instances.end())
            return remember(it->second);
        generation = r.faceGeneration;
    }
    std::shared_ptr<FontInstance> inst = MakeFontInstance(lf);
    std::lock_guard<std::mutex> lock(r.mutex);
    inst->advanceCache = SharedAdvanceCache(r, *inst);
    if (generation != r.faceGeneration)
        return inst;
    if (r.instances.size() >= kMaxCachedInstances)
        r.instances.clear();
    // Another thread may have made the same one meanwhile: the first stays.
    return remember(r.instances.emplace(std::move(key), inst).first->second);
}

std::shared_ptr<FontInstance> MakeFontInstance(const LOGFONTW& lf) {
    auto inst = std::make_shared<FontInstance>();
    inst->logFont = lf;
    std::u16string name(inst->logFont.lfFaceName);
    ResolvedFace rf = ResolveFontFace(name, lf.lfWeight, lf.lfItalic != 0);
    inst->face = rf.face;
    inst->syntheticBold = rf.syntheticBold;
    inst->syntheticItalic = rf.syntheticItalic;
    const FontFace& f = *rf.face;

    int upem = f.UnitsPerEm();
    int cell = std::max(1, f.WinAscent() + f.WinDescent());
    // Heights from outside (a definition's size) are bounded before they scale.
    int64_t h = lf.lfHeight;
    h = std::clamp<int64_t>(h, -100000, 100000);
    double em;
    if (h < 0)
        em = static_cast<double>(-h);
    else if (h > 0)
        em = static_cast<double>(h) * upem / cell;
    else
        em = 12.0;
    inst->em = em;
    double scale = em / upem;
    if (lf.lfWidth != 0 && f.AverageCharWidth() > 0) {
        double natural = f.AverageCharWidth() * scale;
        double wanted = std::min<double>(std::abs(static_cast<int64_t>(lf.lfWidth)), 100000.0);
        inst->xScale = natural > 0 ? wanted / natural : 1.0;
    }

    TEXTMETRICW& tm = inst->metrics;
    tm.tmAscent = RoundPixels(f.WinAscent() * scale);
    tm.tmDescent = RoundPixels(f.WinDescent() * scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - RoundPixels(em));
    tm.tmExternalLeading = RoundPixels(f.ExternalLeading() * scale);
    tm.tmAveCharWidth = RoundPixels(f.AverageCharWidth() * scale * inst->xScale);
    tm.tmMaxCharWidth = RoundPixels(f.MaxAdvance() * scale * inst->xScale);
    tm.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = lf.lfCharSet;
    const auto& ranges = f.UnicodeRanges();
    if (!ranges.empty()) {
        tm.tmFirstChar = ranges.front().wcLow;
        tm.tmLastChar = static_cast<char16_t>(ranges.back().wcLow + ranges.back().cGlyphs - 1);
    }
    tm.tmDefaultChar = 0;
    tm.tmBreakChar = u' ';
    return inst;
}

} // namespace

} // namespace platform
