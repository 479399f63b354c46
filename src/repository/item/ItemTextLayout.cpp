#include "repository/item/ItemTextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "platform/CheckedCast.h"
#include "platform/FontEngine.h"
#include "repository/item/CReportItem.h"

namespace {

int RoundToInt(double v) {
    return platform::SaturatingCast<int>(std::floor(v + 0.5));
}

// Sizes from a report definition may be anything; sums of them stay in range.
int ClampToInt(int64_t v) {
    return platform::SaturatingCast<int>(v);
}

} // namespace

const CString& ItemSideName(ItemSide side) {
    static const CString names[] = {CString(u"T"), CString(u"B"), CString(u"L"), CString(u"R")};
    return names[static_cast<int>(side)];
}

CRect ItemContentBox::Rect() const {
    const int l = RoundToInt(left);
    const int t = RoundToInt(top);
    return CRect(l, t, ClampToInt(int64_t{l} + width), ClampToInt(int64_t{t} + height));
}

ItemContentBox ItemContentBoxOf(const CReportItem& item, double x, double y, int width, int height) {
    // The widths GetBorderWidth gives, from one walk over the map instead
    // of a look-up a side: every text laid out asks for them.
    int t = 1, b = 1, l = 1, r = 1;
    for (const auto& [side, line] : item.GetBorders()) {
        if (side.GetLength() != 1 || line.GetThickness() <= 0)
            continue;
        switch (side[0]) {
        case u'T':
            t = line.GetThickness();
            break;
        case u'B':
            b = line.GetThickness();
            break;
        case u'L':
            l = line.GetThickness();
            break;
        case u'R':
            r = line.GetThickness();
            break;
        default:
            break;
        }
    }
    ItemContentBox box;
    box.left = x + l + item.GetLeftMargin();
    box.top = y + t + item.GetTopMargin();
    box.width = ClampToInt(int64_t{width} - r - l - item.GetLeftMargin() - item.GetRightMargin());
    box.height = ClampToInt(int64_t{height} - b - t - item.GetTopMargin() - item.GetBottomMargin() + 1);
    return box;
}

CDC* ItemMeasuringDevice(CDC* dc, int kind) {
    // Only a PDF device measures on another; the caller knows the kind.
    return kind == kDevicePdf ? DeviceMeasuringDC(dc) : dc;
}

namespace {

void FillItemLogFont(LOGFONTW& lf, const CReportItem& item, int widthPercent) {
    FillLogFont(lf, -item.GetFontSize(), item.GetFaceName(), item.GetFontStyle());
    if (widthPercent != 100)
        lf.lfWidth = platform::SaturatingCast<LONG>(item.GetFontSize() * 0.5 * widthPercent / 100.0);
}

// The item fonts the thread made last, by their records and the face
// generation they were made under (a face registered since may take the
// name).
struct ItemFontCache {
    struct Entry {
        LOGFONTW logFont{};
        uint64_t generation = 0;
        std::shared_ptr<CFont> font;
    };
    std::array<Entry, 8> entries;
    size_t next = 0;
};

// Not inlined, so that the thread variable's address is asked for once a call.
[[gnu::noinline]] ItemFontCache& ThreadItemFonts() {
    thread_local ItemFontCache cache;
    return cache;
}

std::shared_ptr<CFont> SharedItemTextFont(const CReportItem& item, int widthPercent) {
    LOGFONTW lf;
    FillItemLogFont(lf, item, widthPercent);
    ItemFontCache& cache = ThreadItemFonts();
    const uint64_t generation = platform::FontFaceGeneration();
    for (size_t k = 1; k <= cache.entries.size(); ++k) {
        const ItemFontCache::Entry& e =
            cache.entries[(cache.next + cache.entries.size() - k) % cache.entries.size()];
        if (e.font && e.generation == generation && std::memcmp(&e.logFont, &lf, sizeof lf) == 0)
            return e.font;
    }
    auto font = std::make_shared<CFont>();
    font->CreateFontIndirect(&lf);
    ItemFontCache::Entry& slot = cache.entries[cache.next];
    cache.next = (cache.next + 1) % cache.entries.size();
    slot.logFont = lf;
    slot.generation = generation;
    slot.font = font;
    return font;
}

} // namespace

CFont* SelectItemTextFont(FontSelection& selection, CDC* device, const CReportItem& item, int widthPercent) {
    std::shared_ptr<CFont> font = SharedItemTextFont(item, widthPercent);
    CFont* raw = font.get();
    BeginFontSelection(selection, device, std::move(font));
    return raw;
}

CFont* HoldItemTextFont(FontSelection& selection, const CReportItem& item, int widthPercent) {
    FontSelectionRestore(selection);
    selection.shared = SharedItemTextFont(item, widthPercent);
    return selection.shared.get();
}

void SelectHeldItemTextFont(FontSelection& selection, CDC* device) {
    std::shared_ptr<CFont> held = selection.shared;
    BeginFontSelection(selection, device, std::move(held));
}

int ItemPlacedCharacters(const ZelTextSupporter& engine) {
    if (engine.fittingLines <= 0)
        return 0;
    if (engine.firstOverflow < 0 && engine.fittingLines >= engine.GetLineCount())
        return engine.length;
    // The next line's start when the engine kept it, so that line breaks and
    // blanks between the two lines stay with neither.
    if (engine.fittingLines < engine.GetLineCount())
        return engine.lines[static_cast<size_t>(engine.fittingLines)].first;
    return engine.lines[static_cast<size_t>(engine.fittingLines - 1)].second;
}

int ItemWrappedCharacters(const ZelTextSupporter& engine) {
    const int count = engine.GetLineCount();
    if (count <= 0)
        return 0;
    if (engine.firstOverflow < 0 && engine.fittingLines >= count)
        return engine.length;
    return engine.lines[static_cast<size_t>(count - 1)].second;
}
