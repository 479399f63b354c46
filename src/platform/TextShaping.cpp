#include "platform/TextShaping.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <fribidi.h>
#include <hb.h>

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
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
    for (const LevelRun& run : runs) {
        hb_buffer_clear_contents(buffer.get());
        // The whole text goes in as context, so that letters join across the
        // run's ends; clusters are indices into the text.
        hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(text), count,
                            static_cast<unsigned>(run.start), run.end - run.start);
        hb_buffer_set_direction(buffer.get(), run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(font, buffer.get(), &noKerning, 1);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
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
            const auto at = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), g.cluster) -
                                                starts.begin());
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
    return !glyphs.empty();
}

} // namespace platform
