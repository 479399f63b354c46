#include "export/XLS/WorkbookPalette.h"

#include <algorithm>

#include "export/XLS/FormattingRecords.h"

WorkbookPalette::WorkbookPalette(FormattingRecords& records) : m_records(records) {
    // As the PALETTE record starts: every registered colour in its slot,
    // in the order they were registered.
    for (const Colour* c : Colour::GetAllColours()) {
        const int index = c->GetValue() - kFirst;
        if (index >= 0 && index < kSlots && !c->IsUserColour())
            m_rgb[static_cast<size_t>(index)] = Rgb{c->GetRed(), c->GetGreen(), c->GetBlue()};
    }
    // A link's font is the palette's blue.
    m_used[static_cast<size_t>(Colour::BLUE.GetValue() - kFirst)] = true;
}

const Colour& WorkbookPalette::Slot(int index) const {
    return Colour::GetInternalColour(index + kFirst);
}

const Colour& WorkbookPalette::ColourOf(int red, int green, int blue) {
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    const int key = (red << 16) | (green << 8) | blue;
    if (auto it = m_slotOf.find(key); it != m_slotOf.end())
        return Slot(it->second);
    const Rgb wanted{red, green, blue};
    int chosen = -1;
    for (int i = 0; i < kSlots && chosen < 0; ++i)
        if (m_rgb[static_cast<size_t>(i)] == wanted)
            chosen = i;
    // A free slot from the end of the palette, where the default colours
    // are the ones reports use least; black and white keep theirs.
    for (int i = kSlots - 1; i >= 2 && chosen < 0; --i) {
        if (m_used[static_cast<size_t>(i)])
            continue;
        chosen = i;
        m_rgb[static_cast<size_t>(i)] = wanted;
        m_records.SetColourRGB(Slot(i), red, green, blue);
    }
    if (chosen < 0) {
        long best = -1;
        for (int i = 0; i < kSlots; ++i) {
            const Rgb& c = m_rgb[static_cast<size_t>(i)];
            const long d = (c.red - red) * (c.red - red) + (c.green - green) * (c.green - green) +
                           (c.blue - blue) * (c.blue - blue);
            if (m_used[static_cast<size_t>(i)] && (best < 0 || d < best)) {
                best = d;
                chosen = i;
            }
        }
        if (chosen < 0)
            chosen = 0;
    }
    m_used[static_cast<size_t>(chosen)] = true;
    m_slotOf.emplace(key, chosen);
    return Slot(chosen);
}
