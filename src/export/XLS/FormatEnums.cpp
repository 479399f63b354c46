/*
 * Defines the shared attribute objects of cell formats and maps stored numbers back to them.
 * Lookups for alignment, orientation, border line, pattern, script and underline return a
 * reference to one of the static instances, so callers can compare results by address. Paper sizes
 * and colours also accept values outside the fixed set: an unlisted paper code gives a new object
 * owned by the caller, while an unmatched RGB triple becomes a user colour in a registry that
 * lasts as long as the process. Colour lookups walk that registry in order, and a user colour
 * takes its written value from the palette entries in it.
 */
#include "export/XLS/FormatEnums.h"

#include <cstdlib>
#include <deque>

// XFRecord packs these numbers into its alignment word, so they are part of the stored format:
// horizontal alignment gets three bits there, and vertical alignment is shifted to start at bit 4.
const Alignment Alignment::GENERAL(0, u"general"), Alignment::LEFT(1, u"left"),
    Alignment::CENTRE(2, u"centre"), Alignment::RIGHT(3, u"right"), Alignment::FILL(4, u"fill"),
    Alignment::JUSTIFY(5, u"justify");
const VerticalAlignment VerticalAlignment::TOP(0, u"top"), VerticalAlignment::CENTRE(1, u"centre"),
    VerticalAlignment::BOTTOM(2, u"bottom"), VerticalAlignment::JUSTIFY(3, u"Justify");
// The alignment word holds this value shifted left by eight, so it has to fit in one byte. Text
// running down is therefore stored as 180, not as a negative angle.
const Orientation Orientation::HORIZONTAL(0, u"horizontal"), Orientation::PLUS_90(90, u"up 90"),
    Orientation::MINUS_90(180, u"down 90"), Orientation::VERTICAL(255, u"vertical");
// Each side has four bits in the border word of the XF record, which limits a style number to 15.
const BorderLineStyle BorderLineStyle::NONE(0, u"none"), BorderLineStyle::THIN(1, u"thin"),
    BorderLineStyle::MEDIUM(2, u"medium"), BorderLineStyle::DASHED(3, u"dashed"),
    BorderLineStyle::DOTTED(4, u"dotted"), BorderLineStyle::THICK(5, u"thick"),
    BorderLineStyle::DOUBLE(6, u"double"), BorderLineStyle::HAIR(7, u"hair"),
    BorderLineStyle::MEDIUM_DASHED(8, u"medium dashed"), BorderLineStyle::DASH_DOT(9, u"dash dot"),
    BorderLineStyle::DASH_DOT_DOT(10, u"Dash dot dot"),
    BorderLineStyle::MEDIUM_DASH_DOT_DOT(11, u"Medium dash dot dot"),
    BorderLineStyle::SLANTED_DASH_DOT(12, u"Slanted dash dot");
// These values are already in position for the XF pattern word: SOLID is 1 << 10 and GRAY_25 is 4
// << 10. The ten bits below stay free for the diagonal border data that is ORed in.
const Pattern Pattern::NONE(0, u"None"), Pattern::SOLID(1024, u"Solid"), Pattern::GRAY_50(2048, u"Gray 50%"),
    Pattern::GRAY_75(3072, u"Gray 75%"), Pattern::GRAY_25(4096, u"Gray 25%");
const ScriptStyle ScriptStyle::NORMAL_SCRIPT(0, u"normal"), ScriptStyle::SUPERSCRIPT(1, u"super"),
    ScriptStyle::SUBSCRIPT(2, u"sub");
const UnderlineStyle UnderlineStyle::NO_UNDERLINE(0, u"none"), UnderlineStyle::SINGLE(1, u"single"),
    UnderlineStyle::DOUBLE(2, u"double"), UnderlineStyle::SINGLE_ACCOUNTING(33, u"single accounting"),
    UnderlineStyle::DOUBLE_ACCOUNTING(34, u"double accounting");
// Sides carry no number. XFRecord recognises them by address, so a copy of one of these objects
// would not be taken for that side.
const Border Border::NONE(u"none"), Border::ALL(u"all"), Border::TOP(u"top"), Border::BOTTOM(u"bottom"),
    Border::LEFT(u"left"), Border::RIGHT(u"right"), Border::DIAGONAL_DOWN(u"down"),
    Border::DIAGONAL_UP(u"up");
const BoldStyle BoldStyle::NORMAL(400, u"Normal"), BoldStyle::BOLD(700, u"Bold");
const PaperSize PaperSize::A3(8), PaperSize::A4(9), PaperSize::A4_SMALL(10), PaperSize::A5(11),
    PaperSize::B4(12), PaperSize::B5(13), PaperSize::LEGAL(5), PaperSize::LETTER(1);
// The objects hold no data; only their addresses tell the two apart.
const PageOrientation PageOrientation::PORTRAIT, PageOrientation::LANDSCAPE;

namespace {

// Linear search that returns the listed object itself, never a copy, because formats keep and
// compare the addresses. The array length N is deduced, so a list can grow without a separate
// count. The fallback is returned by reference too and must outlive the call, as the static
// instances do.
template <class T, size_t N> const T& Find(const T* const (&all)[N], int value, const T& fallback) {
    for (const T* e : all) {
        if (e->GetValue() == value) {
            return *e;
        }
    }
    return fallback;
}

} // namespace

const Alignment& Alignment::GetAlignment(int value) {
    static const Alignment* const all[] = {&GENERAL, &LEFT, &CENTRE, &RIGHT, &FILL, &JUSTIFY};
    return Find(all, value, GENERAL);
}
const VerticalAlignment& VerticalAlignment::GetAlignment(int value) {
    static const VerticalAlignment* const all[] = {&TOP, &CENTRE, &BOTTOM, &JUSTIFY};
    // An unlisted number such as 9 becomes BOTTOM here, not the entry with value 0 as in the other
    // lookups.
    return Find(all, value, BOTTOM);
}
const Orientation& Orientation::GetOrientation(int value) {
    static const Orientation* const all[] = {&HORIZONTAL, &PLUS_90, &MINUS_90, &VERTICAL};
    return Find(all, value, HORIZONTAL);
}
const BorderLineStyle& BorderLineStyle::GetStyle(int value) {
    static const BorderLineStyle* const all[] = {&NONE,
                                                 &THIN,
                                                 &MEDIUM,
                                                 &DASHED,
                                                 &DOTTED,
                                                 &THICK,
                                                 &DOUBLE,
                                                 &HAIR,
                                                 &MEDIUM_DASHED,
                                                 &DASH_DOT,
                                                 &DASH_DOT_DOT,
                                                 &MEDIUM_DASH_DOT_DOT,
                                                 &SLANTED_DASH_DOT};
    // An unlisted style number reads as no line, so XFRecord::HasBorders does not count that side.
    return Find(all, value, NONE);
}
const Pattern& Pattern::GetPattern(int value) {
    static const Pattern* const all[] = {&NONE, &SOLID, &GRAY_50, &GRAY_75, &GRAY_25};
    return Find(all, value, NONE);
}
const ScriptStyle& ScriptStyle::GetStyle(int value) {
    static const ScriptStyle* const all[] = {&NORMAL_SCRIPT, &SUPERSCRIPT, &SUBSCRIPT};
    return Find(all, value, NORMAL_SCRIPT);
}
const UnderlineStyle& UnderlineStyle::GetStyle(int value) {
    static const UnderlineStyle* const all[] = {&NO_UNDERLINE, &SINGLE, &DOUBLE, &SINGLE_ACCOUNTING,
                                                &DOUBLE_ACCOUNTING};
    return Find(all, value, NO_UNDERLINE);
}

// A listed code returns the static object and leaves made untouched: 9 gives the address of A4.
// Any other code fills made, and the returned pointer is valid only while made keeps that object.
// Passing the same made again can destroy the size from an earlier call.
const PaperSize* PaperSize::GetPaperSize(int code, std::unique_ptr<PaperSize>& made) {
    static const PaperSize* const all[] = {&A3, &A4, &A4_SMALL, &A5, &B4, &B5, &LEGAL, &LETTER};
    for (const PaperSize* p : all) {
        if (p->GetValue() == code) {
            return p;
        }
    }
    made = std::make_unique<PaperSize>(code);
    return made.get();
}

// Values 8 to 63 are the palette entries that GetWrittenValue may choose; BLACK, the two default
// backgrounds and UNKNOWN lie outside that range. Several entries share one RGB triple, for
// example PLUM2 and PLUM, and a search by RGB finds the one registered first. A colour added here
// is found by the lookups only if it is also listed in Registry().
const Colour Colour::BLACK(0x7FFF, u"black", 0, 0, 0), Colour::WHITE(9, u"white", 255, 255, 255),
    Colour::DEFAULT_BACKGROUND1(0, u"default background", 255, 255, 255),
    Colour::DEFAULT_BACKGROUND(192, u"default background", 255, 255, 255),
    Colour::PALETTE_BLACK(8, u"black", 1, 0, 0), Colour::RED(10, u"red", 255, 0, 0),
    Colour::BRIGHT_GREEN(11, u"bright green", 0, 255, 0), Colour::BLUE(12, u"blue", 0, 0, 255),
    Colour::YELLOW(13, u"yellow", 255, 255, 0), Colour::PINK(14, u"pink", 255, 0, 255),
    Colour::TURQUOISE(15, u"turquoise", 0, 255, 255), Colour::DARK_RED(16, u"dark red", 128, 0, 0),
    Colour::GREEN(17, u"green", 0, 128, 0), Colour::DARK_BLUE(18, u"dark blue", 0, 0, 128),
    Colour::DARK_YELLOW(19, u"dark yellow", 128, 128, 0), Colour::VIOLET(20, u"violet", 128, 128, 0),
    Colour::TEAL(21, u"teal", 0, 128, 128), Colour::GREY_25_PERCENT(22, u"grey 25%", 192, 192, 192),
    Colour::GREY_50_PERCENT(23, u"grey 50%", 128, 128, 128),
    Colour::PERIWINKLE(24, u"periwinkle%", 153, 153, 255), Colour::PLUM2(25, u"plum", 153, 51, 102),
    Colour::IVORY(26, u"ivory", 255, 255, 204),
    Colour::LIGHT_TURQUOISE2(27, u"light turquoise", 204, 255, 255),
    Colour::DARK_PURPLE(28, u"dark purple", 102, 0, 102), Colour::CORAL(29, u"coral", 255, 128, 128),
    Colour::OCEAN_BLUE(30, u"ocean blue", 0, 102, 204), Colour::ICE_BLUE(31, u"ice blue", 204, 204, 255),
    Colour::DARK_BLUE2(32, u"dark blue", 0, 0, 128), Colour::PINK2(33, u"pink", 255, 0, 255),
    Colour::YELLOW2(34, u"yellow", 255, 255, 0), Colour::TURQOISE2(35, u"turqoise", 0, 255, 255),
    Colour::VIOLET2(36, u"violet", 128, 0, 128), Colour::DARK_RED2(37, u"dark red", 128, 0, 0),
    Colour::TEAL2(38, u"teal", 0, 128, 128), Colour::BLUE2(39, u"blue", 0, 0, 255),
    Colour::SKY_BLUE(40, u"sky blue", 0, 204, 255),
    Colour::LIGHT_TURQUOISE(41, u"light turquoise", 204, 255, 255),
    Colour::LIGHT_GREEN(42, u"light green", 204, 255, 204),
    Colour::VERY_LIGHT_YELLOW(43, u"very light yellow", 255, 255, 153),
    Colour::PALE_BLUE(44, u"pale blue", 153, 204, 255), Colour::ROSE(45, u"rose", 255, 153, 204),
    Colour::LAVENDER(46, u"lavender", 204, 153, 255), Colour::TAN(47, u"tan", 255, 204, 153),
    Colour::LIGHT_BLUE(48, u"light blue", 51, 102, 255), Colour::AQUA(49, u"aqua", 51, 204, 204),
    Colour::LIME(50, u"lime", 153, 204, 0), Colour::GOLD(51, u"gold", 255, 204, 0),
    Colour::LIGHT_ORANGE(52, u"light orange", 255, 153, 0), Colour::ORANGE(53, u"orange", 255, 102, 0),
    Colour::BLUE_GREY(54, u"blue grey", 102, 102, 204),
    Colour::GREY_40_PERCENT(55, u"grey 40%", 150, 150, 150), Colour::DARK_TEAL(56, u"dark teal", 0, 51, 102),
    Colour::SEA_GREEN(57, u"sea green", 51, 153, 102), Colour::DARK_GREEN(58, u"dark green", 0, 51, 0),
    Colour::OLIVE_GREEN(59, u"olive green", 51, 51, 0), Colour::BROWN(60, u"brown", 153, 51, 0),
    Colour::PLUM(61, u"plum", 153, 51, 102), Colour::INDIGO(62, u"indigo", 51, 51, 153),
    Colour::GREY_80_PERCENT(63, u"grey 80%", 51, 51, 51), Colour::UNKNOWN(32750, u"unknown", 0, 0, 0);

// Sets the private user flag, which the Colour constructor leaves false. It stands outside the
// unnamed namespace because the friend declaration in Colour names a struct at global scope.
struct ColourRegistryAccess {
    static void MarkUser(Colour& c) { c.m_user = true; }
};

namespace {

// The vector gives the search order over fixed and user colours; the deque owns the user colours.
// Appending to a deque does not move its elements, so the pointers in the vector and the
// references already returned stay valid.
struct ColourRegistry {
    std::vector<const Colour*> colours;
    std::deque<Colour> user; // stable addresses for colours handed out
};

// Built on the first call and filled with addresses of the fixed colours. The order matters, since
// every search takes the first match: WHITE stands before the default backgrounds, so pure white
// resolves to WHITE.
ColourRegistry& Registry() {
    static ColourRegistry reg = [] {
        ColourRegistry r;
        r.colours = {&Colour::BLACK,
                     &Colour::WHITE,
                     &Colour::DEFAULT_BACKGROUND1,
                     &Colour::DEFAULT_BACKGROUND,
                     &Colour::PALETTE_BLACK,
                     &Colour::RED,
                     &Colour::BRIGHT_GREEN,
                     &Colour::BLUE,
                     &Colour::YELLOW,
                     &Colour::PINK,
                     &Colour::TURQUOISE,
                     &Colour::DARK_RED,
                     &Colour::GREEN,
                     &Colour::DARK_BLUE,
                     &Colour::DARK_YELLOW,
                     &Colour::VIOLET,
                     &Colour::TEAL,
                     &Colour::GREY_25_PERCENT,
                     &Colour::GREY_50_PERCENT,
                     &Colour::PERIWINKLE,
                     &Colour::PLUM2,
                     &Colour::IVORY,
                     &Colour::LIGHT_TURQUOISE2,
                     &Colour::DARK_PURPLE,
                     &Colour::CORAL,
                     &Colour::OCEAN_BLUE,
                     &Colour::ICE_BLUE,
                     &Colour::DARK_BLUE2,
                     &Colour::PINK2,
                     &Colour::YELLOW2,
                     &Colour::TURQOISE2,
                     &Colour::VIOLET2,
                     &Colour::DARK_RED2,
                     &Colour::TEAL2,
                     &Colour::BLUE2,
                     &Colour::SKY_BLUE,
                     &Colour::LIGHT_TURQUOISE,
                     &Colour::LIGHT_GREEN,
                     &Colour::VERY_LIGHT_YELLOW,
                     &Colour::PALE_BLUE,
                     &Colour::ROSE,
                     &Colour::LAVENDER,
                     &Colour::TAN,
                     &Colour::LIGHT_BLUE,
                     &Colour::AQUA,
                     &Colour::LIME,
                     &Colour::GOLD,
                     &Colour::LIGHT_ORANGE,
                     &Colour::ORANGE,
                     &Colour::BLUE_GREY,
                     &Colour::GREY_40_PERCENT,
                     &Colour::DARK_TEAL,
                     &Colour::SEA_GREEN,
                     &Colour::DARK_GREEN,
                     &Colour::OLIVE_GREEN,
                     &Colour::BROWN,
                     &Colour::PLUM,
                     &Colour::INDIGO,
                     &Colour::GREY_80_PERCENT,
                     &Colour::UNKNOWN};
        return r;
    }();
    return reg;
}

} // namespace

// A user colour's number is not a unique key. The first one gets 61, which is also PLUM's value,
// and a lookup of 61 returns PLUM because it is registered earlier. Keep the reference from
// FindColour to get back to a user colour.
const Colour& Colour::GetInternalColour(int value) {
    for (const Colour* c : Registry().colours) {
        if (c->GetValue() == value) {
            return *c;
        }
    }
    return UNKNOWN;
}

// Returns a copy of the list, so colours registered later do not appear in it, while the pointers
// in it stay valid.
std::vector<const Colour*> Colour::GetAllColours() {
    return Registry().colours;
}

// Takes the first colour within tolerance, not the nearest: (140, 140, 140) gives GREY_50_PERCENT
// at a distance of 12 per channel, although GREY_40_PERCENT is only 10 away. User colours take
// part in the search as well, so repeating a request returns the object made the first time.
const Colour& Colour::FindColour(int red, int green, int blue) {
    ColourRegistry& reg = Registry();
    for (const Colour* c : reg.colours) {
        if (std::abs(c->GetRed() - red) <= 30 && std::abs(c->GetGreen() - green) <= 30 &&
            std::abs(c->GetBlue() - blue) <= 30) {
            return *c;
        }
    }
    // Counted before the new colour is added: with the 60 fixed colours alone, the first user
    // colour gets value 61 and the name "user61".
    const int value = static_cast<int>(reg.colours.size()) + 1;
    reg.user.emplace_back(value, FormatString(CString("%s%d"), CString("user"), value), red, green, blue);
    // Without the mark GetWrittenValue would return the running number as if it were a palette
    // index.
    ColourRegistryAccess::MarkUser(reg.user.back());
    reg.colours.push_back(&reg.user.back());
    return reg.user.back();
}

// Fixed colours return their own value. A user colour is matched by squared RGB distance: (200,
// 60, 60) is 4054 from PLUM2 and 10225 from RED, so 25 is written.
int Colour::GetWrittenValue() const {
    if (!m_user) {
        return m_value;
    }
    // A negative value means not yet computed; the result is cached in a mutable member because
    // the method is const.
    if (m_writtenValue >= 0) {
        return m_writtenValue;
    }
    const Colour* best = &PALETTE_BLACK;
    long bestDistance = -1;
    for (const Colour* c : Registry().colours) {
        // Skipping user colours keeps the result a real palette index and stops a colour from
        // matching itself at distance 0.
        if (c->m_user || c->m_value < 8 || c->m_value > 63) {
            continue;
        }
        const long dr = c->m_red - m_red, dg = c->m_green - m_green, db = c->m_blue - m_blue;
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie, so PLUM2 (25) wins over PLUM
        // (61), which has the same RGB.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    m_writtenValue = best->m_value;
    return m_writtenValue;
}
