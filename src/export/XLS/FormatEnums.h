#pragma once
// The shared attribute values of the cell-format model. Each kind has fixed
// static instances; records refer to them and write their numeric values.

#include "platform/CString.h"

#include <memory>
#include <vector>

// Value enumerations: a value and a description.
template <class Tag> class ValueEnum {
public:
    ValueEnum(int value, const char16_t* description) : m_value(value), m_description(description) {}
    int GetValue() const { return m_value; }
    CString GetDescription() const { return CString(m_description); }

private:
    int m_value;
    const char16_t* m_description;
};

class Alignment : public ValueEnum<Alignment> {
public:
    using ValueEnum::ValueEnum;
    static const Alignment GENERAL, LEFT, CENTRE, RIGHT, FILL, JUSTIFY;
    static const Alignment& GetAlignment(int value);
};

class VerticalAlignment : public ValueEnum<VerticalAlignment> {
public:
    using ValueEnum::ValueEnum;
    static const VerticalAlignment TOP, CENTRE, BOTTOM, JUSTIFY;
    static const VerticalAlignment& GetAlignment(int value);
};

class Orientation : public ValueEnum<Orientation> {
public:
    using ValueEnum::ValueEnum;
    static const Orientation HORIZONTAL, PLUS_90, MINUS_90, VERTICAL;
    static const Orientation& GetOrientation(int value);
};

class BorderLineStyle : public ValueEnum<BorderLineStyle> {
public:
    using ValueEnum::ValueEnum;
    static const BorderLineStyle NONE, THIN, MEDIUM, DASHED, DOTTED, THICK, DOUBLE, HAIR, MEDIUM_DASHED,
        DASH_DOT, DASH_DOT_DOT, MEDIUM_DASH_DOT_DOT, SLANTED_DASH_DOT;
    static const BorderLineStyle& GetStyle(int value);
};

class Pattern : public ValueEnum<Pattern> {
public:
    using ValueEnum::ValueEnum;
    static const Pattern NONE, SOLID, GRAY_50, GRAY_75, GRAY_25;
    static const Pattern& GetPattern(int value);
};

class ScriptStyle : public ValueEnum<ScriptStyle> {
public:
    using ValueEnum::ValueEnum;
    static const ScriptStyle NORMAL_SCRIPT, SUPERSCRIPT, SUBSCRIPT;
    static const ScriptStyle& GetStyle(int value);
};

class UnderlineStyle : public ValueEnum<UnderlineStyle> {
public:
    using ValueEnum::ValueEnum;
    static const UnderlineStyle NO_UNDERLINE, SINGLE, DOUBLE, SINGLE_ACCOUNTING, DOUBLE_ACCOUNTING;
    static const UnderlineStyle& GetStyle(int value);
};

// A border side; sides are compared by identity.
class Border {
public:
    explicit Border(const char16_t* description) : m_description(description) {}
    CString GetDescription() const { return CString(m_description); }
    static const Border NONE, ALL, TOP, BOTTOM, LEFT, RIGHT, DIAGONAL_DOWN, DIAGONAL_UP;

private:
    const char16_t* m_description;
};

class BoldStyle {
public:
    BoldStyle(int weight, const char16_t* description) : m_weight(weight), m_description(description) {}
    int GetValue() const { return m_weight; }
    CString GetDescription() const { return CString(m_description); }
    static const BoldStyle NORMAL, BOLD;

private:
    int m_weight;
    const char16_t* m_description;
};

class Colour {
public:
    Colour(int value, CString description, int red, int green, int blue)
        : m_value(value), m_red(red), m_green(green), m_blue(blue), m_description(std::move(description)) {}
    int GetValue() const { return m_value; }
    int GetRed() const { return m_red; }
    int GetGreen() const { return m_green; }
    int GetBlue() const { return m_blue; }
    CString GetDescription() const { return m_description; }
    bool IsUserColour() const { return m_user; }
    // The value records store: a user colour is not in the palette (no
    // PALETTE record is written), so it is written as the palette colour
    // nearest to it instead of a number that names another colour or none.
    int GetWrittenValue() const;

    // The first registered colour with the value, else UNKNOWN.
    static const Colour& GetInternalColour(int value);
    // Every registered colour, in registration order (user colours included).
    static std::vector<const Colour*> GetAllColours();
    // The first registered colour within 30 on every channel, or a new user
    // colour registered for the rest of the process.
    static const Colour& FindColour(int red, int green, int blue);

    static const Colour BLACK, WHITE, DEFAULT_BACKGROUND1, DEFAULT_BACKGROUND, PALETTE_BLACK, RED,
        BRIGHT_GREEN, BLUE, YELLOW, PINK, TURQUOISE, DARK_RED, GREEN, DARK_BLUE, DARK_YELLOW, VIOLET, TEAL,
        GREY_25_PERCENT, GREY_50_PERCENT, PERIWINKLE, PLUM2, IVORY, LIGHT_TURQUOISE2, DARK_PURPLE, CORAL,
        OCEAN_BLUE, ICE_BLUE, DARK_BLUE2, PINK2, YELLOW2, TURQOISE2, VIOLET2, DARK_RED2, TEAL2, BLUE2,
        SKY_BLUE, LIGHT_TURQUOISE, LIGHT_GREEN, VERY_LIGHT_YELLOW, PALE_BLUE, ROSE, LAVENDER, TAN, LIGHT_BLUE,
        AQUA, LIME, GOLD, LIGHT_ORANGE, ORANGE, BLUE_GREY, GREY_40_PERCENT, DARK_TEAL, SEA_GREEN, DARK_GREEN,
        OLIVE_GREEN, BROWN, PLUM, INDIGO, GREY_80_PERCENT, UNKNOWN;

private:
    int m_value;
    int m_red;
    int m_green;
    int m_blue;
    CString m_description;
    bool m_user = false;
    // A user colour's nearest palette value, found at its first use: the
    // palette does not change, and fonts and formats ask for it per cell.
    mutable int m_writtenValue = -1;

    friend struct ColourRegistryAccess;
};

class PaperSize {
public:
    explicit PaperSize(int code) : m_code(code) {}
    int GetValue() const { return m_code; }
    // The registered size with the code, or a new one the caller owns.
    static const PaperSize* GetPaperSize(int code, std::unique_ptr<PaperSize>& made);
    static const PaperSize A3, A4, A4_SMALL, A5, B4, B5, LEGAL, LETTER;

private:
    int m_code;
};

class PageOrientation {
public:
    static const PageOrientation PORTRAIT, LANDSCAPE;
};

// The font interface.
class XLSFont {
public:
    virtual ~XLSFont() = default;
    virtual CString GetName() const { return CString(); }
    virtual int GetPointSize() const { return 0; }
    virtual int GetBoldWeight() const { return 0; }
    virtual bool IsItalic() const { return false; }
    virtual const UnderlineStyle* GetUnderlineStyle() const { return nullptr; }
    virtual const Colour* GetColour() const { return nullptr; }
    virtual const ScriptStyle* GetScriptStyle() const { return nullptr; }
};
