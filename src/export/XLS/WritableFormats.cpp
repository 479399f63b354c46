/*
 * Builds the fonts, number formats and cell formats of a workbook being written, and tells whether
 * an existing font or format already has a wanted look. A cell format joins a font and a display
 * format with alignment, background and borders, and Matches compares those parts so that a caller
 * can reuse it. WritableDefaults holds shared objects that carry a workbook's numbering, so Reset
 * has to clear them before they serve another. WritableFonts then fills the first font positions,
 * and WritableFormattingRecords relies on them when it lays down the starting XF records in a
 * fixed order.
 */
#include "export/XLS/WritableFormats.h"

// A result of true means refused: the font is already numbered and stays as it was. The unguarded
// setter is looked up from this class, so it reaches the base class's version; WritableFont's
// setter of the same name would call straight back here.
bool WritableFontRecord::SetPointSizeGuarded(int ps) {
    if (IsInitialized())
        return true;
    SetPointSize(ps);
    return false;
}
bool WritableFontRecord::SetBoldStyleGuarded(int weight) {
    if (IsInitialized())
        return true;
    SetBoldWeight(weight);
    return false;
}
bool WritableFontRecord::SetItalicGuarded(bool italic) {
    if (IsInitialized())
        return true;
    SetItalic(italic);
    return false;
}
bool WritableFontRecord::SetUnderlineStyleGuarded(int us) {
    if (IsInitialized())
        return true;
    SetUnderlineStyle(us);
    return false;
}
// The value is stored as given, so it must already be a written palette value, as
// WritableFont::SetColour passes it.
bool WritableFontRecord::SetColourGuarded(int colour) {
    if (IsInitialized())
        return true;
    SetColour(colour);
    return false;
}
bool WritableFontRecord::SetScriptStyleGuarded(int ss) {
    if (IsInitialized())
        return true;
    SetScriptStyle(ss);
    return false;
}

const WFontName& WFontName::ARIAL() {
    // A function-local static is built on first use, so static objects in other source files can
    // use the name during their own start-up.
    static const WFontName name(CString("Arial"));
    return name;
}
const WFontName& WFontName::TIMES() {
    static const WFontName name(CString("Times New Roman"));
    return name;
}

WritableFont::WritableFont(const WFontName& name)
    : WritableFont(name, DEFAULT_POINT_SIZE, BoldStyle::NORMAL.GetValue(), false,
                   UnderlineStyle::NO_UNDERLINE, Colour::BLACK) {}

WritableFont::WritableFont(const WFontName& name, int pointSize, int weight, bool italic,
                           const UnderlineStyle& underline, const Colour& colour, const ScriptStyle& script)
    : WritableFont(name.GetName(), pointSize, weight, italic, underline, colour, script) {}

// The other constructors end up here. The colour goes in as its written value rather than
// GetValue(), and Matches compares against the same form.
WritableFont::WritableFont(const CString& name, int pointSize, int weight, bool italic,
                           const UnderlineStyle& underline, const Colour& colour, const ScriptStyle& script)
    : WritableFontRecord(name, pointSize, weight, italic, underline.GetValue(), colour.GetWrittenValue(),
                         script.GetValue()) {}

bool WritableFont::Matches(const CString& face, int size, int weight, bool italic, const Colour& colour,
                           const UnderlineStyle& underline) const {
    // The numbers first: the face and the colour's palette value cost more.
    if (GetPointSize() != size || GetBoldWeight() != weight || IsItalic() != italic || GetName() != face ||
        GetColourValue() != colour.GetWrittenValue()) {
        return false;
    }
    // Two underline styles with different values still match when their descriptions are equal, so
    // the descriptions are read only after the values differ.
    return GetUnderlineValue() == underline.GetValue() ||
           GetUnderlineStyle()->GetDescription() == underline.GetDescription();
}

// Adds strikeout, which Matches has no parameter for. The stored colour values are compared
// directly too, because Matches sees the other font's colour only through a Colour object.
bool WritableFont::Equals(const WritableFont& other) const {
    return Matches(other.GetName(), other.GetPointSize(), other.GetBoldWeight(), other.IsItalic(),
                   *other.GetColour(), *other.GetUnderlineStyle()) &&
           GetColourValue() == other.GetColourValue() && IsStruckOut() == other.IsStruckOut();
}

WNumberFormatRecord::WNumberFormatRecord(const CString& pattern) {
    // For example, "0.00E00" becomes "0.00E+00", while a pattern that already has "E+0" contains
    // no "E0" and stays as it is.
    SetFormatString(Replace(pattern, CString("E0"), CString("E+0")));
}

DateFormatRecord::DateFormatRecord(const CString& pattern) {
    // For example, "h:mm a" becomes "h:mm AM/PM", and the fraction in "ss.SSS" becomes "ss.000".
    // The text put in by the first replacement holds no capital S, so the second leaves it alone.
    SetFormatString(Replace(Replace(pattern, CString("a"), CString("AM/PM")), CString("S"), CString("0")));
}

const std::vector<const WBuiltInFormat*>& WBuiltInFormat::GetFormats() {
    static const WBuiltInFormat f[] = {
        {0, u"#"},
        {1, u"0"},
        {2, u"0.00"},
        {3, u"#,##0"},
        {4, u"#,##0.00"},
        {5, u"$#,##0;($#,##0)"},
        {6, u"$#,##0;($#,##0)"},
        {7, u"$#,##0;($#,##0)"},
        {8, u"$#,##0;($#,##0)"},
        {9, u"0%"},
        {10, u"0.00%"},
        {11, u"0.00E00"},
        {14, u"M/d/yy"},
        {15, u"d-MMM-yy"},
        {16, u"d-MMM"},
        {17, u"MMM-yy"},
        {18, u"h:mm a"},
        {19, u"h:mm:ss a"},
        {20, u"H:mm"},
        {21, u"H:mm:ss"},
        {22, u"M/d/yy H:mm"},
        {37, u"#,##0;(#,##0)"},
        {38, u"#,##0;(#,##0)"},
        {39, u"#,##0.00;(#,##0.00)"},
        {40, u"#,##0.00;(#,##0.00)"},
        {41, u"#,##0;(#,##0)"},
        {42, u"#,##0;(#,##0)"},
        {43, u"#,##0.00;(#,##0.00)"},
        {44, u"#,##0.00;(#,##0.00)"},
        {45, u"mm:ss"},
        {46, u"#,##0.00;(#,##0.00)"},
        {46, u"H:mm:ss"},
        {47, u"H:mm:ss"},
        {48, u"##0.0E0"},
        {49, u"@"},
    };
    // The pointers stay valid because the array they point into is static as well. The list is
    // built once, on the first call.
    static const std::vector<const WBuiltInFormat*> all = [] {
        std::vector<const WBuiltInFormat*> v;
        for (const WBuiltInFormat& x : f) {
            v.push_back(&x);
        }
        return v;
    }();
    return all;
}

// The indexes have gaps, such as 12, 13 and 23 to 36, and these give null. Callers that pass the
// result on unchecked must use an index from the table.
WBuiltInFormat* WBuiltInFormat::Get(int index) {
    for (const WBuiltInFormat* f : GetFormats()) {
        if (f->GetFormatIndex() == index) {
            // The built-in formats are immutable; DisplayFormat's interface is
            // not const only because custom formats are numbered through it.
            return const_cast<WBuiltInFormat*>(f);
        }
    }
    return nullptr;
}

CellXFRecord::CellXFRecord(FontRecord* font, DisplayFormat* format) : XFRecord(font, format) {
    SetXFDetails(XFType::CELL, 0);
}

// The source may be a style record, so the details are set again to make the copy a cell record.
CellXFRecord::CellXFRecord(const XFRecord& other) : XFRecord(other) {
    SetXFDetails(XFType::CELL, 0);
}

void CellXFRecord::SetBackground(const Colour& c, const Pattern& p) {
    SetXFBackground(c, p);
    SetXFCellOptions(0x4000);
}

void CellXFRecord::SetBorder(const Border& side, const BorderLineStyle& line, const Colour& colour) {
    // Sides are recognised by address, so callers must pass the shared Border constants and not
    // copies. ALL means the four outer sides; the diagonals have to be set one by one.
    if (&side == &Border::ALL) {
        for (const Border* s : {&Border::LEFT, &Border::RIGHT, &Border::TOP, &Border::BOTTOM}) {
            SetXFBorder(*s, line, colour);
        }
        return;
    }
    // NONE ignores the line and colour passed in and clears the four outer sides, leaving the
    // diagonals alone.
    if (&side == &Border::NONE) {
        for (const Border* s : {&Border::LEFT, &Border::RIGHT, &Border::TOP, &Border::BOTTOM}) {
            SetXFBorder(*s, BorderLineStyle::NONE, Colour::BLACK);
        }
        return;
    }
    SetXFBorder(side, line, colour);
}

void CellXFRecord::SetLocked(bool l) {
    SetXFLocked(l);
    SetXFCellOptions(0x8000);
}

StyleXFRecord::StyleXFRecord(FontRecord* font, DisplayFormat* format) : XFRecord(font, format) {
    SetXFDetails(XFType::STYLE, 0);
}

WritableCellFormat::WritableCellFormat(DisplayFormat* format)
    : CellXFRecord(&WritableDefaults::DefaultFont(), format) {}

// Without a display format the cell gets built-in format 0, the same one FormatForKind falls back
// on.
WritableCellFormat::WritableCellFormat(WritableFont* font) : CellXFRecord(font, WBuiltInFormat::Get(0)) {}

WritableCellFormat::WritableCellFormat(WritableFont* font, DisplayFormat* format)
    : CellXFRecord(font, format) {}

namespace {

// An explicit format wins over the kind. Otherwise "string" gives format 49 and "date" gives 14,
// and other kinds give 0; these indexes are in the table, so the result is not null.
DisplayFormat* FormatForKind(DisplayFormat* given, const CString& kind) {
    if (given != nullptr) {
        return given;
    }
    if (kind == "string") {
        return WBuiltInFormat::Get(49);
    }
    if (kind == "date") {
        return WBuiltInFormat::Get(14);
    }
    return WBuiltInFormat::Get(0);
}

const Border* const kSides[6] = {&Border::TOP,   &Border::BOTTOM,        &Border::LEFT,
                                 &Border::RIGHT, &Border::DIAGONAL_DOWN, &Border::DIAGONAL_UP};

// A side missing from the map and a side mapped to null both count as no line, so constructor and
// Matches treat a partly filled map alike.
const BorderLineStyle& StyleOf(const BorderMap& borders, const Border* side) {
    auto it = borders.find(side);
    return it == borders.end() || it->second == nullptr ? BorderLineStyle::NONE : *it->second;
}

const Colour& ColourOf(const BorderColourMap* colours, const Border* side) {
    if (colours == nullptr)
        return Colour::BLACK;
    auto it = colours->find(side);
    return it == colours->end() || it->second == nullptr ? Colour::BLACK : *it->second;
}

// The font's black and the palette's black are the same border colour.
int BorderColourValue(const Colour& colour) {
    return colour.GetValue() == Colour::BLACK.GetValue() ? Colour::PALETTE_BLACK.GetValue()
                                                         : colour.GetValue();
}

} // namespace

// The base class is built before the members, so FormatForKind gets the kind parameter and not
// m_kind. Orientation is not a parameter, yet Matches compares it; a format that needs one gets it
// through SetOrientation afterwards.
WritableCellFormat::WritableCellFormat(WritableFont* font, const Alignment& align,
                                       const VerticalAlignment& valign, const Colour* background, bool wrap,
                                       const BorderMap& borders, const CString& mask, const CString& kind,
                                       DisplayFormat* format, const BorderColourMap* colours)
    : CellXFRecord(font, FormatForKind(format, kind)), m_mask(mask), m_kind(kind) {
    SetAlignment(align);
    SetVerticalAlignment(valign);
    if (background != nullptr) {
        SetBackground(*background);
    }
    SetWrap(wrap);
    for (const Border* side : kSides) {
        const BorderLineStyle& style = StyleOf(borders, side);
        // Sides without a line are skipped, so a colour given for such a side has no effect, just
        // as Matches ignores it.
        if (style.GetValue() != BorderLineStyle::NONE.GetValue()) {
            SetBorder(*side, style, ColourOf(colours, side));
        }
    }
}

// Takes the same inputs as the long constructor, plus the orientation and with a font by
// reference. Mask and kind are compared in place of the display format.
bool WritableCellFormat::Matches(const WritableFont& font, const Alignment& align,
                                 const VerticalAlignment& valign, const Orientation& orientation,
                                 const Colour* background, bool wrap, const BorderMap& borders,
                                 const CString& mask, const CString& kind,
                                 const BorderColourMap* colours) const {
    if (m_kind != kind || m_mask != mask) {
        return false;
    }
    // The cast gives null for a font record that is not a WritableFont, and such a format does not
    // match.
    const auto* own = dynamic_cast<const WritableFont*>(GetFontRecord());
    // The device hands back the font it found for the format: the same
    // object matches without comparing its fields.
    if (own == nullptr || (own != &font && !own->Equals(font))) {
        return false;
    }
    if (GetAlignment()->GetValue() != align.GetValue() ||
        GetVerticalAlignment()->GetValue() != valign.GetValue() ||
        GetOrientation()->GetValue() != orientation.GetValue()) {
        return false;
    }
    // A null background stands for the default one, so a format built without a background matches
    // a request without one.
    const int wanted = background ? background->GetValue() : Colour::DEFAULT_BACKGROUND.GetValue();
    if (GetBackgroundColour()->GetValue() != wanted || GetWrap() != wrap) {
        return false;
    }
    for (const Border* side : kSides) {
        const BorderLineStyle& style = StyleOf(borders, side);
        if (GetBorderLine(*side)->GetValue() != style.GetValue()) {
            return false;
        }
        if (style.GetValue() != BorderLineStyle::NONE.GetValue() &&
            BorderColourValue(*GetBorderColour(*side)) != BorderColourValue(ColourOf(colours, side))) {
            return false;
        }
    }
    return true;
}

WritableFont& WritableDefaults::DefaultFont() {
    static WritableFont font(WFontName::ARIAL());
    return font;
}

WritableFont& WritableDefaults::HyperlinkFont() {
    static WritableFont font(WFontName::ARIAL(), WritableFont::DEFAULT_POINT_SIZE,
                             BoldStyle::NORMAL.GetValue(), false, UnderlineStyle::SINGLE, Colour::BLUE);
    return font;
}

WritableCellFormat& WritableDefaults::NormalStyle() {
    // The font is complete before this format is, so at program exit it is destroyed after the
    // format that points to it.
    static WritableCellFormat format(&DefaultFont(), WBuiltInFormat::Get(0));
    return format;
}

WritableCellFormat& WritableDefaults::HyperlinkStyle() {
    static WritableCellFormat format(&HyperlinkFont());
    return format;
}

WritableCellFormat& WritableDefaults::HiddenStyle() {
    // Four empty sections make a spreadsheet show nothing for the value. The number format is
    // declared first so that it outlives the cell format using it.
    static WNumberFormat hidden(CString(";;;"));
    static WritableCellFormat format(&hidden);
    return format;
}

WritableCellFormat& WritableDefaults::DefaultDateFormat() {
    static WritableCellFormat format(WBuiltInFormat::Get(14));
    return format;
}

// A default still marked as numbered would be taken as known to a new workbook: SetColumnView, for
// one, adds a format only if it is not initialized. Built-in formats need no reset, as they report
// themselves initialized at all times.
void WritableDefaults::Reset() {
    DefaultFont().Uninitialize();
    HyperlinkFont().Uninitialize();
    NormalStyle().Uninitialize();
    HyperlinkStyle().Uninitialize();
    HiddenStyle().Uninitialize();
    DefaultDateFormat().Uninitialize();
    // The hidden format's own number format is numbered per workbook too.
    if (auto* f = dynamic_cast<FormatRecord*>(HiddenStyle().GetDisplayFormat())) {
        f->Uninitialize();
    }
}

// Fills positions 0 to 3, which WritableFormattingRecords reads by number. The last three are
// separate objects owned by m_defaults, and their addresses hold while the vector grows.
WritableFonts::WritableFonts() {
    AddFont(&WritableDefaults::DefaultFont());
    for (int i = 0; i < 3; ++i) {
        m_defaults.push_back(std::make_unique<WritableFont>(WFontName::ARIAL()));
        AddFont(m_defaults.back().get());
    }
}

// The fonts must already hold positions 1 to 3. The order of the calls sets the layout: fifteen
// style records at 0 to 14, the normal cell format at 15, then five more style records at 16 to
// 20. Adding or moving a call shifts what follows.
WritableFormattingRecords::WritableFormattingRecords(Fonts* fonts) : FormattingRecords(fonts) {
    WritableFont* defaultFont = &WritableDefaults::DefaultFont();
    DisplayFormat* general = WBuiltInFormat::Get(0);
    auto style = [&](FontRecord* font, DisplayFormat* format, int bits) {
        auto xf = std::make_unique<StyleXFRecord>(font, format);
        xf->SetLocked(true);
        if (bits != 0) {
            xf->SetCellOptions(bits);
        }
        AddStyle(AdoptFormat(std::move(xf)));
    };
    style(defaultFont, general, 0);
    style(fonts->GetFont(1), general, 0xF400);
    style(fonts->GetFont(1), general, 0xF400);
    style(fonts->GetFont(1), general, 0xF400);
    style(fonts->GetFont(2), general, 0xF400);
    style(fonts->GetFont(3), general, 0xF400);
    for (int i = 6; i <= 14; ++i) {
        style(defaultFont, general, 0xF400);
    }
    // Passed without AdoptFormat, because this format is a static object and must not be owned by
    // the workbook's records.
    AddStyle(&WritableDefaults::NormalStyle());
    style(fonts->GetFont(1), WBuiltInFormat::Get(0x2B), 0xF800);
    style(fonts->GetFont(1), WBuiltInFormat::Get(0x29), 0xF800);
    style(fonts->GetFont(1), WBuiltInFormat::Get(0x2C), 0xF800);
    style(fonts->GetFont(1), WBuiltInFormat::Get(0x2A), 0xF800);
    style(fonts->GetFont(1), WBuiltInFormat::Get(0x09), 0xF800);
}
