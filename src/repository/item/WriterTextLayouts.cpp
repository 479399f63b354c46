#include "repository/item/WriterTextLayouts.h"

#include <algorithm>
#include <vector>

#include "output/ZelTextSupporter.h"

namespace {

// Longer texts are seldom repeated word for word.
constexpr size_t kLongestKeptText = 128;
// The table's places: enough for the distinct values of a few pages'
// columns. A layout goes to the place its key's hash names, and takes the
// place of the one there: the values that come once (an order number) then
// never pile up, and a place is reused without allocating again.
constexpr size_t kKeptLayouts = 4096;

struct KeptLayout {
    bool used = false;
    uint64_t hash = 0;
    CString text;
    CString face;
    WriterTextOptions options;
    WriterTextLayout layout;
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
    return Mix(h, o.faceGeneration);
}

// Not inlined, so that the thread variable's address is asked for once a call.
[[gnu::noinline]] std::vector<KeptLayout>& ThreadLayouts() {
    thread_local std::vector<KeptLayout> layouts(kKeptLayouts);
    return layouts;
}

} // namespace

WriterTextLayout TakeWriterTextLayout(const ZelTextSupporter& engine, int placed) {
    WriterTextLayout layout;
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
    return layout;
}

const WriterTextLayout* FindWriterTextLayout(std::u16string_view text, std::u16string_view face,
                                             const WriterTextOptions& options) {
    if (text.size() > kLongestKeptText)
        return nullptr;
    const uint64_t hash = KeyHash(text, face, options);
    const KeptLayout& kept = ThreadLayouts()[hash % kKeptLayouts];
    if (!kept.used || kept.hash != hash || kept.text.View() != text || kept.face.View() != face ||
        !(kept.options == options))
        return nullptr;
    return &kept.layout;
}

void KeepWriterTextLayout(std::u16string_view text, std::u16string_view face,
                          const WriterTextOptions& options, const WriterTextLayout& layout) {
    if (text.size() > kLongestKeptText)
        return;
    const uint64_t hash = KeyHash(text, face, options);
    KeptLayout& kept = ThreadLayouts()[hash % kKeptLayouts];
    kept.used = true;
    kept.hash = hash;
    // Assigned in place: the strings and the lines keep their room.
    kept.text.Str().assign(text);
    kept.face.Str().assign(face);
    kept.options = options;
    kept.layout.laidOut = layout.laidOut;
    kept.layout.placed = layout.placed;
    kept.layout.pitch = layout.pitch;
    kept.layout.lines.assign(layout.lines.begin(), layout.lines.end());
}
