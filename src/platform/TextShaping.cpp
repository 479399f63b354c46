#include "platform/TextShaping.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <fribidi.h>
#include <hb.h>

#include "platform/FontEngine.h"
#include "platform/UnicodeText.h"

namespace platform {

bool HasRightToLeft(const char16_t* text, int count) {
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    }
    return false;
}

namespace {

struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct FontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// The shaping font of a face, read once per process; null for a file that
// cannot be read. The fonts are immutable once made, so threads share them.
hb_font_t* ShapingFontOf(const std::string& file, int index) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, std::unique_ptr<hb_font_t, FontDeleter>> fonts;
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(file, index);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second.get();
    std::unique_ptr<hb_font_t, FontDeleter> font;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (blob != nullptr) {
        std::unique_ptr<hb_face_t, FaceDeleter> face(hb_face_create(blob, static_cast<unsigned>(index)));
        hb_blob_destroy(blob);
        if (hb_face_get_glyph_count(face.get()) > 0) {
            font.reset(hb_font_create(face.get()));
            hb_font_make_immutable(font.get());
        }
    }
    return fonts.emplace(key, std::move(font)).first->second.get();
}

struct LevelRun {
    int start = 0; // code units
    int end = 0;
    int level = 0;
    size_t face = 0; // of the faces a line is split into
};

// The runs of equal embedding level in logical order, their levels by the
// Unicode bidi algorithm for one paragraph.
std::vector<LevelRun> LevelRuns(const char16_t* text, int count, bool rtl) {
    std::vector<FriBidiChar> chars;
    std::vector<int> unitOf; // first code unit of each character
    chars.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        unitOf.push_back(i);
        size_t units = 1;
        chars.push_back(CodePointAt(std::u16string_view(text, static_cast<size_t>(count)),
                                    static_cast<size_t>(i), units));
        i += static_cast<int>(units) - 1;
    }
    const auto n = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<LevelRun> runs;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
        runs.push_back(LevelRun{0, count, rtl ? 1 : 0});
        return runs;
    }
    for (size_t k = 0; k < chars.size(); ++k) {
        const int level = levels[k];
        if (runs.empty() || runs.back().level != level)
            runs.push_back(LevelRun{unitOf[k], unitOf[k], level});
        runs.back().end = k + 1 < chars.size() ? unitOf[k + 1] : count;
    }
    return runs;
}

// Reverses every sequence of runs at a level or above, from the highest
// level down to the lowest odd one: the runs in the order they are shown.
void ToVisualOrder(std::vector<LevelRun>& runs) {
    int highest = 0, lowestOdd = 255;
    for (const LevelRun& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2 == 1)
            lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level)
                ++j;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

} // namespace

namespace {

// Appends the glyphs of one run of the text, shaped in the font.
void ShapeRun(hb_font_t* font, hb_buffer_t* buffer, const char16_t* text, int count, const LevelRun& run,
              std::vector<ShapedGlyph>& glyphs) {
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
    hb_buffer_clear_contents(buffer);
    // The whole text goes in as context, so that letters join across the
    // run's ends; clusters are indices into the text.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), count,
                        static_cast<unsigned>(run.start), run.end - run.start);
    hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, &noKerning, 1);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    // A cluster stands for the code units up to the next cluster of the
    // run in logical order.
    std::vector<int> starts;
    for (unsigned k = 0; k < n; ++k)
        starts.push_back(static_cast<int>(info[k].cluster));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<bool> given(starts.size(), false);
    for (unsigned k = 0; k < n; ++k) {
        ShapedGlyph g;
        g.glyph = info[k].codepoint;
        g.cluster = static_cast<int>(info[k].cluster);
        const auto at =
            static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), g.cluster) - starts.begin());
        if (!given[at]) {
            given[at] = true;
            const int next = at + 1 < starts.size() ? starts[at + 1] : run.end;
            g.clusterLength = std::max(0, next - g.cluster);
        }
        g.advance = pos[k].x_advance;
        g.xOffset = pos[k].x_offset;
        g.yOffset = pos[k].y_offset;
        g.rightToLeft = run.level % 2 == 1;
        glyphs.push_back(g);
    }
}

// Supplementary characters are left to the face the line is in.
bool IsSurrogateUnit(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Characters that neither need a face of their own nor may leave the face
// of the letter before them: marks, spaces and the controls.
bool FollowsPreviousFace(char32_t cp) {
    if (cp < 0x20)
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ShapeText(const std::string& fontFile, int faceIndex, const char16_t* text, int count, bool rtl,
               std::vector<ShapedGlyph>& glyphs) {
    glyphs.clear();
    if (text == nullptr || count <= 0)
        return false;
    hb_font_t* font = ShapingFontOf(fontFile, faceIndex);
    if (font == nullptr)
        return false;
    std::vector<LevelRun> runs = LevelRuns(text, count, rtl);
    ToVisualOrder(runs);
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    for (const LevelRun& run : runs)
        ShapeRun(font, buffer.get(), text, count, run, glyphs);
    return !glyphs.empty();
}

std::shared_ptr<const FontFace> SingleShapingFace(const std::shared_ptr<const FontFace>& own, bool bold,
                                                  bool trueTypeOnly, const char16_t* text, int count) {
    if (!own)
        return nullptr;
    std::shared_ptr<const FontFace> face = own;
    bool switched = false;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || IsSurrogateUnit(c) || face->HasGlyph(c))
            continue;
        if (switched)
            return nullptr;
        switched = true;
        std::shared_ptr<const FontFace> other = FindFallbackFace(c, bold, own.get(), trueTypeOnly);
        if (!other)
            continue; // no face has it: the own face's default glyph, as before
        face = other;
        // The characters before it have to be in the new face as well.
        for (int k = 0; k < i; ++k)
            if (text[k] >= 0x20 && !IsSurrogateUnit(text[k]) && !face->HasGlyph(text[k]))
                return nullptr;
    }
    return face;
}

bool ShapeTextInFaces(const std::shared_ptr<const FontFace>& own, bool bold, bool trueTypeOnly,
                      const char16_t* text, int count, bool rtl, std::vector<ShapedRun>& runs) {
    runs.clear();
    if (!own || text == nullptr || count <= 0)
        return false;
    const std::u16string_view view(text, static_cast<size_t>(count));
    // The face of every code unit, as the unshaped path picks it.
    std::vector<std::shared_ptr<const FontFace>> faces{own};
    std::vector<size_t> faceOf(static_cast<size_t>(count), 0);
    size_t current = 0;
    for (int i = 0; i < count;) {
        size_t units = 1;
        const char32_t cp = CodePointAt(view, static_cast<size_t>(i), units);
        size_t chosen = 0;
        if (i > 0 && FollowsPreviousFace(cp) && (cp < 0x20 || faces[current]->HasGlyph(cp))) {
            chosen = current;
        } else if (!own->HasGlyph(cp)) {
            if (std::shared_ptr<const FontFace> other = FindFallbackFace(cp, bold, own.get(), trueTypeOnly)) {
                auto it = std::find(faces.begin(), faces.end(), other);
                chosen = static_cast<size_t>(it - faces.begin());
                if (it == faces.end())
                    faces.push_back(std::move(other));
            }
        }
        for (size_t k = 0; k < units; ++k)
            faceOf[static_cast<size_t>(i) + k] = chosen;
        current = chosen;
        i += static_cast<int>(units);
    }
    // Each level run cut where the face changes, in logical order; the
    // reordering then puts the pieces of a right-to-left run right to left.
    std::vector<LevelRun> pieces;
    for (const LevelRun& run : LevelRuns(text, count, rtl)) {
        for (int i = run.start; i < run.end; ++i) {
            const size_t face = faceOf[static_cast<size_t>(i)];
            if (i == run.start || pieces.back().face != face)
                pieces.push_back(LevelRun{i, i, run.level, face});
            pieces.back().end = i + 1;
        }
    }
    ToVisualOrder(pieces);
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    for (const LevelRun& piece : pieces) {
        const std::shared_ptr<const FontFace>& face = faces[piece.face];
        hb_font_t* font =
            face->FilePath().empty() ? nullptr : ShapingFontOf(face->FilePath(), face->FaceIndex());
        if (font == nullptr || face->UnitsPerEm() <= 0) {
            runs.clear();
            return false;
        }
        if (runs.empty() || runs.back().face != face)
            runs.push_back(ShapedRun{face, {}});
        ShapeRun(font, buffer.get(), text, count, piece, runs.back().glyphs);
    }
    return !runs.empty();
}

} // namespace platform
