#pragma once
// Fonts by Windows face name, with the metrics GDI gives them.
//
// A face name from a report definition (굴림, Arial, ...) is resolved through
// the project's fontconfig file (data/fonts/zelviewer-fonts.conf) to one
// installed font file; the file is read with FreeType. Metrics follow GDI:
// - ascent and descent come from the OS/2 table's usWinAscent and
//   usWinDescent, scaled to the em and rounded;
// - a negative LOGFONT height is the em height, a positive one the cell
//   height (ascent + descent), 0 a default em of 12 pixels;
// - advances are whole pixels per character, without kerning;
// - a character the font lacks is measured in the face fallback draws it in
//   (FindFallbackGlyph), so that every device draws text as wide as it was
//   laid out; the glyph queries of a face answer for that face alone.
//
// Which fontconfig file is read: SetFontConfigFile before the first use, else
// the environment variable ZELVIEWER_FONTS_CONF, else the project's file in
// share/zelviewer/fonts beside the library's lib folder (an install, or the
// build tree laid out as one). Without a readable file the system's
// configuration is used as it is.
//
// Every function here is safe to call from several threads.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/GdiTypes.h"
#include "platform/UnicodeText.h"

namespace platform {

// Receives a glyph outline in font units, y pointing up.
class GlyphOutlineSink {
public:
    virtual ~GlyphOutlineSink() = default;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void QuadTo(double cx, double cy, double x, double y) = 0;
    virtual void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void Close() = 0;
};

// One face of one font file (or a built-in test face). Immutable and shared.
class FontFace {
public:
    virtual ~FontFace() = default;

    const std::string& FamilyName() const { return m_family; }
    // Empty for a built-in face.
    const std::string& FilePath() const { return m_file; }
    int FaceIndex() const { return m_index; }
    int UnitsPerEm() const { return m_unitsPerEm; }
    int WinAscent() const { return m_winAscent; }
    int WinDescent() const { return m_winDescent; }
    // The gap GDI reports as external leading, in font units.
    int ExternalLeading() const { return m_externalLeading; }
    int AverageCharWidth() const { return m_avgCharWidth; }
    int MaxAdvance() const { return m_maxAdvance; }
    int WeightClass() const { return m_weight; }
    bool IsItalic() const { return m_italic; }
    // True when the outlines are TrueType (glyf) rather than CFF.
    bool HasTrueTypeOutlines() const { return m_trueTypeOutlines; }
    int UnderlinePosition() const { return m_underlinePosition; }
    int UnderlineThickness() const { return m_underlineThickness; }
    int StrikeoutPosition() const { return m_strikeoutPosition; }
    int StrikeoutSize() const { return m_strikeoutSize; }

    // 0 (the default glyph) when the font has no glyph for the code point.
    virtual uint32_t GlyphIndex(char32_t codePoint) const = 0;
    virtual int GlyphAdvance(uint32_t glyph) const = 0;
    virtual bool DecomposeGlyph(uint32_t glyph, GlyphOutlineSink& sink) const = 0;

    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }
    // The advance in font units; the default glyph's for a missing character.
    int CharAdvance(char32_t codePoint) const;
    // The UTF-16 code units the font covers, in ascending runs. A high
    // surrogate counts as covered when the font has a character of the
    // supplementary planes that starts with it.
    const std::vector<WCRANGE>& UnicodeRanges() const;

protected:
    FontFace();
    virtual std::vector<char32_t> CoveredCodePoints() const = 0;

    std::string m_family;
    std::string m_file;
    int m_index = 0;
    int m_unitsPerEm = 1000;
    int m_winAscent = 800;
    int m_winDescent = 200;
    int m_externalLeading = 0;
    int m_avgCharWidth = 500;
    int m_maxAdvance = 1000;
    int m_weight = 400;
    bool m_italic = false;
    bool m_trueTypeOutlines = true;
    int m_underlinePosition = -100;
    int m_underlineThickness = 50;
    int m_strikeoutPosition = 250;
    int m_strikeoutSize = 50;

private:
    struct Caches;
    std::shared_ptr<Caches> m_caches;
};

// A face at the size and style of a LOGFONT, with GDI's text metrics.
class FontInstance {
public:
    std::shared_ptr<const FontFace> face;
    LOGFONTW logFont;
    double em = 0;     // pixels per em
    double xScale = 1; // horizontal stretch from a non-zero lfWidth
    bool syntheticBold = false;
    bool syntheticItalic = false;
    TEXTMETRICW metrics;

    // Whole-pixel advance of one code point. A character the face lacks has
    // the advance of the face that fallback draws it in (FindFallbackGlyph),
    // at the same em, so that text is laid out as wide as it is drawn.
    int Advance(char32_t codePoint) const;
    // Whole-pixel advances of UTF-16 code units: a surrogate pair's advance
    // goes to its high unit and its low unit gets 0.
    void Advances(const char16_t* text, int count, int* out) const;
    // The sum of the advances (the text extent's width).
    int64_t TextWidth(const char16_t* text, int count) const;
    // Font units to pixels along the em.
    double Scale() const;

    // The pixel advances already measured, shared by the instances of one
    // face, size, stretch and weight; made by CreateFontInstance. Without
    // one (an instance made by hand) every advance is measured anew.
    struct AdvanceCache;
    std::shared_ptr<AdvanceCache> advanceCache;

private:
    double ExactAdvance(char32_t codePoint) const;
    int MeasuredAdvance(char32_t codePoint, AdvanceCache* cache) const;
    AdvanceCache* UsableCache() const;
};

// A face that has a glyph for the code point, for every device that shows a
// character the item's own face lacks in another face, as the system's font
// linking does; null when no installed face has it. Of the faces that have
// the glyph, the one fontconfig ranks first for the family and the language
// of `like` (the item's own face; none: the Korean system face) is taken.
// Bold asks for a bold face where one exists. `trueTypeOnly` (the PDF
// writers, which embed glyf outlines) skips faces with other outlines and
// members of files that are not TrueType files or collections; a face that
// has no outline for the glyph (a bitmap-only colour face) is never taken.
std::shared_ptr<const FontFace> FindFallbackFace(char32_t codePoint, bool bold,
                                                 const FontFace* like = nullptr, bool trueTypeOnly = false);

// True when the face's outlines are TrueType and its file is one the PDF
// writers can embed: a TrueType file (its only face) or a member of a
// TrueType collection.
bool IsEmbeddableTrueType(const FontFace& face);
// An installed face the PDF writers can embed, in place of `asked`, which
// they cannot (CFF outlines, a member of a collection of those): of the
// same kind (serif, sans-serif, monospace) and script as `asked` where an
// installed face is both, else of its script, else of its kind; null when
// none is either.
std::shared_ptr<const FontFace> FindEmbeddableReplacement(const FontFace& asked);
// True when the file name ends in ".ttc" (any letter case).
bool IsTrueTypeCollection(const std::string& file);

// What a device draws for a character its face lacks: the fallback face and
// the character it draws there. TrueType faces are preferred on every device
// (the PDF writers embed only those), so that all devices and the measuring
// agree on the face; `trueTypeOnly` takes no other. A character no installed face has becomes
// U+FFFD, the replacement character, in a face that has that, and is
// reported to the thread's font warning sink; `face` is null only when no
// face has U+FFFD either (the device then draws its own face's default
// glyph). An invisible formatting character (a joiner, a variation
// selector, a direction mark) that no face has gives code point 0: nothing
// is drawn for it.
struct FallbackGlyph {
    std::shared_ptr<const FontFace> face;
    char32_t codePoint = 0;
};
FallbackGlyph FindFallbackGlyph(char32_t codePoint, bool bold, const FontFace* like = nullptr,
                                bool trueTypeOnly = false);

// Receives the characters that no installed face can show, so that a run can
// tell the user which text came out as replacement glyphs.
class IFontWarningSink {
public:
    virtual ~IFontWarningSink() = default;
    // Once per character and sink; `family` is the face the text asked for.
    virtual void MissingGlyph(char32_t codePoint, const std::string& family) = 0;
    // A character an installed face has but the writer of the output cannot
    // express (drawn as a replacement there); once per character and sink.
    virtual void UnshownCharacter(char32_t codePoint, const std::string& family) {
        MissingGlyph(codePoint, family);
    }
    // A font file fontconfig lists that cannot be read (damaged, or gone
    // since its cache was made): the text goes on in the next face. Once per
    // file and sink.
    virtual void UnreadableFontFile(const std::string& file) { (void)file; }
    // The writer of the output cannot embed the face a text asked for and
    // draws it in `used` instead. Once per face asked for and sink.
    virtual void ReplacedFace(const std::string& asked, const std::string& used) {
        (void)asked;
        (void)used;
    }
};
// Tells the calling thread's sink, once per file, that a listed font file
// could not be read.
void ReportUnreadableFontFile(const std::string& file);
// Tells the calling thread's sink, once per face asked for, that the output's
// writer draws that face's text in another face.
void ReportReplacedFace(const std::string& asked, const std::string& used);
// Tells the calling thread's sink, once per character, that the character
// is drawn as a replacement: no face has it, or (`writerLimit`) the output's
// writer cannot express it.
void ReportMissingGlyph(char32_t codePoint, const std::string& family, bool writerLimit);
// Makes `sink` the calling thread's font warning sink while the scope lives
// (the previous one comes back after it). A job installs one around its run.
class ScopedFontWarningSink {
public:
    explicit ScopedFontWarningSink(IFontWarningSink* sink);
    ~ScopedFontWarningSink();
    ScopedFontWarningSink(const ScopedFontWarningSink&) = delete;
    ScopedFontWarningSink& operator=(const ScopedFontWarningSink&) = delete;

private:
    IFontWarningSink* m_previous;
    std::set<char32_t> m_reported;
    std::set<char32_t>* m_previousReported;
    std::set<std::string> m_reportedFiles;
    std::set<std::string>* m_previousReportedFiles;
};

// Faces a run prefers to fontconfig's choice for the characters of their
// ranges, in order (the control's language fonts for multi-language PDF
// output). Ranges are of UTF-16 code units, as the control keeps them: a
// character outside the basic plane falls in a range by its high
// surrogate. Only a TrueType face that has the glyph is taken, so that the
// PDF writers, the picture devices and the measuring agree.
struct PreferredFace {
    std::u16string face;
    std::vector<std::pair<char16_t, char16_t>> ranges;
};
// Makes the faces the calling thread's preference while the scope lives
// (the previous ones come back after it).
class ScopedPreferredFaces {
public:
    explicit ScopedPreferredFaces(std::vector<PreferredFace> faces);
    ~ScopedPreferredFaces();

private:
    // Owned alone, which also keeps the scope from being copied.
    std::unique_ptr<const std::vector<PreferredFace>> m_faces;
    const std::vector<PreferredFace>* m_previous;
};

// The face a LOGFONT names, at its size. Never null: a face that fontconfig
// cannot resolve at all falls back to a built-in face of fixed metrics.
std::shared_ptr<const FontInstance> CreateFontInstance(const LOGFONTW& logFont);
// Counts the changes of the installed faces (a font file added for the
// process, a fixed-metrics face registered): a font made under an earlier
// count may name another face now and must be made again.
uint64_t FontFaceGeneration();

// The face a family name resolves to for the weight and italic flag, with
// the synthetic-style flags when the match lacks the weight or slant.
struct ResolvedFace {
    std::shared_ptr<const FontFace> face;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};
ResolvedFace ResolveFontFace(const std::u16string& faceName, int weight, bool italic);

// Makes the faces of a font file usable by this process, for measuring,
// drawing and the PDF writer alike: from then on a family name the file
// carries resolves to it. Nothing is installed for other processes or users.
// Adding a file twice does nothing more. False when the file holds no face
// the layer can read.
bool AddProcessFontFile(const std::string& path);

// True when a font the layer's configuration knows (installed ones and those
// added for the process) has this file name as the last part of its path, or
// this name less its extension as a family name; ASCII letter case is
// ignored.
bool IsFontKnown(const std::string& fileName);

// Names the fontconfig file to read; must come before the first font is made
// to take effect. An empty path restores the default choice.
void SetFontConfigFile(const std::string& path);
// The fontconfig file in use (or to be used); empty when the system's
// configuration is used.
std::string GetFontConfigFile();

// A built-in face with fixed metrics, for tests whose expectations must not
// depend on installed fonts. Every character has `advance` units (or its
// entry in `advances`); glyphs are solid boxes. A face of this name is found
// before any installed font, ignoring case.
struct FixedMetricsFont {
    std::u16string name;
    int unitsPerEm = 1000;
    int ascent = 800;
    int descent = 200;
    int advance = 500;
    std::vector<std::pair<char32_t, int>> advances;
    // Code points without a glyph (everything else is covered).
    std::vector<std::pair<char32_t, char32_t>> missing;
};
void RegisterFixedMetricsFont(const FixedMetricsFont& font);

} // namespace platform
