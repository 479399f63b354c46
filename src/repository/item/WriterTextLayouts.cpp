#include "repository/item/WriterTextLayouts.h"

#include <algorithm>
#include <vector>

#include "output/ZelTextSupporter.h"

namespace {

// Longer texts are seldom repeated word for word.
constexpr size_t kLongestKeptText = 128;
// The table's sets, of two places each: enough for the distinct values of
// a few pages' columns. A layout goes to a place of the set its key's hash
// names, taking the place of the one used longer ago; a place is reused
// without allocating again.
constexpr size_t kKeptSets = 4096;
constexpr size_t kWays = 2;
// The texts seen lately, by a fingerprint of their key in the place its
// hash names. A text is kept the second time it is laid out: the values
// that come once (an order or a line number, one a row) then never take the
// place of the ones that come again (an amount, a name, a date).
constexpr size_t kSeenPlaces = 16384;

struct KeptLayout {
    bool used = false;
    uint64_t hash = 0;
    CString text;
    CString face;
    WriterTextOptions options;
    WriterTextLayout layout;
};

struct KeptLayouts {
    std::vector<KeptLayout> places = std::vector<KeptLayout>(kKeptSets * kWays);
    // Per set, the way found or kept last.
    std::vector<uint8_t> lastUsed = std::vector<uint8_t>(kKeptSets, 0);
    std::vector<uint32_t> seen = std::vector<uint32_t>(kSeenPlaces, 0);
};

uint64_t Mix(uint64_t hash, uint64_t value) {
    // The 64-bit FNV-1a step over a whole word.
    return (hash ^ value) * 0x100000001b3ULL;
}

uint64_t KeyHash(std::u16string_view text, std::u16string_view face, const WriterTextOptions& o) {
    uint64_t h = 0xcbf29ce484222325ULL;
    // The texts are short: a step a character costs less than a general
    // string hash.
    for (char16_t c : text)
        h = Mix(h, c);
    h = Mix(h, text.size());
    for (char16_t c : face)
        h = Mix(h, c);
    for (int64_t v : {o.style, o.size, o.widthPercent, o.lineSpace, o.textSpace, o.excludeDescent,
                      o.printerFont, o.orientation, o.superscript, o.subscript, o.minLineHeight, o.indent,
                      o.boxWidth, o.boxHeight, o.countAll, o.wordWrap})
        h = Mix(h, static_cast<uint64_t>(v));
    h = Mix(h, o.faceGeneration);
    // The multiplications carry a character's high bits only upwards: the
    // high half is folded into the low one, which picks the set.
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 32);
}

bool Holds(const KeptLayout& kept, const WriterTextKey& key) {
    return kept.used && kept.hash == key.hash && kept.text.View() == key.text &&
           kept.face.View() == key.face && kept.options == *key.options;
}

// Not inlined, so that the thread variable's address is asked for once a call.
[[gnu::noinline]] KeptLayouts& ThreadLayouts() {
    thread_local KeptLayouts layouts;
    return layouts;
}

} // namespace

WriterTextKey MakeWriterTextKey(std::u16string_view text, std::u16string_view face,
                                const WriterTextOptions& options) {
    WriterTextKey key{text, face, &options, 0};
    if (text.size() <= kLongestKeptText)
        key.hash = KeyHash(text, face, options);
    return key;
}

void TakeWriterTextLayout(const ZelTextSupporter& engine, int placed, WriterTextLayout& layout) {
    layout.lines.clear();
    layout.laidOut = true;
    layout.placed = placed;
    layout.pitch = engine.pitch;
    const int count = std::min(engine.fittingLines, engine.GetLineCount());
    const int size = std::max(engine.length, 0);
    for (int i = 0; i < count; ++i) {
        const auto [start, end] = engine.lines[static_cast<size_t>(i)];
        const int from = std::clamp(start, 0, size);
        int to = std::clamp(end, from, size);
        while (to > from &&
               (engine.text[to - 1] == u'\n' || engine.text[to - 1] == u'\r' || engine.text[to - 1] == u' '))
            --to;
        layout.lines.emplace_back(from, to);
    }
}

const WriterTextLayout* FindWriterTextLayout(const WriterTextKey& key) {
    if (key.text.size() > kLongestKeptText)
        return nullptr;
    KeptLayouts& kept = ThreadLayouts();
    const size_t set = key.hash % kKeptSets;
    for (size_t way = 0; way < kWays; ++way) {
        const KeptLayout& place = kept.places[set * kWays + way];
        if (Holds(place, key)) {
            kept.lastUsed[set] = static_cast<uint8_t>(way);
            return &place.layout;
        }
    }
    return nullptr;
}

void KeepWriterTextLayout(const WriterTextKey& key, const WriterTextLayout& layout) {
    if (key.text.size() > kLongestKeptText)
        return;
    KeptLayouts& kept = ThreadLayouts();
    // Fingerprint 0 marks a place where nothing was seen.
    const uint32_t fingerprint = static_cast<uint32_t>(key.hash >> 32) | 1U;
    uint32_t& seen = kept.seen[(key.hash >> 12) % kSeenPlaces];
    if (seen != fingerprint) {
        seen = fingerprint;
        return;
    }
    const size_t set = key.hash % kKeptSets;
    size_t way = 0;
    while (way < kWays && kept.places[set * kWays + way].used && !Holds(kept.places[set * kWays + way], key))
        ++way;
    if (way == kWays)
        way = (kept.lastUsed[set] + 1) % kWays;
    kept.lastUsed[set] = static_cast<uint8_t>(way);
    KeptLayout& place = kept.places[set * kWays + way];
    place.used = true;
    place.hash = key.hash;
    // Assigned in place: the strings and the lines keep their room.
    place.text.Str().assign(key.text);
    place.face.Str().assign(key.face);
    place.options = *key.options;
    place.layout.laidOut = layout.laidOut;
    place.layout.placed = layout.placed;
    place.layout.pitch = layout.pitch;
    place.layout.lines.assign(layout.lines.begin(), layout.lines.end());
}
