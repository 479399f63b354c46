#pragma once
// The writable side of the cell-format model: fonts, font names, number and
// date formats, the built-in formats, the XF records of cell and style
// formats, WritableCellFormat with its matching, and the default fonts and
// XF records every new workbook starts with.

#include "export/XLS/FormattingRecords.h"

#include <map>
#include <memory>

// The FONT record of a writable font; its setters change a font only while
// no workbook has numbered it, and report whether one had.
class WritableFontRecord : public FontRecord {
public:
    WritableFontRecord(const CString& name, int pointSize, int boldWeight, bool italic, int underline,
                       int colour, int script)
        : FontRecord(name, pointSize, boldWeight, italic, underline, colour, script) {}
    explicit WritableFontRecord(const XLSFont& font) : FontRecord(font) {}
    bool SetPointSizeGuarded(int ps);
    bool SetBoldStyleGuarded(int weight);
    bool SetItalicGuarded(bool italic);
    bool SetUnderlineStyleGuarded(int us);
    bool SetColourGuarded(int colour);
    bool SetScriptStyleGuarded(int ss);
};

class WFontName {
public:
    explicit WFontName(const CString& name) : m_name(name) {}
    CString GetName() const { return m_name; }
    static const WFontName& ARIAL();
    static const WFontName& TIMES();

private:
    CString m_name;
};

class WBoldStyle : public BoldStyle {
public:
    explicit WBoldStyle(int weight) : BoldStyle(weight, u"") {}
};

class WritableFont : public WritableFontRecord {
public:
    static constexpr int DEFAULT_POINT_SIZE = 10;
    explicit WritableFont(const WFontName& name);
    WritableFont(const WFontName& name, int pointSize, int weight = BoldStyle::NORMAL.GetValue(),
                 bool italic = false, const UnderlineStyle& underline = UnderlineStyle::NO_UNDERLINE,
                 const Colour& colour = Colour::BLACK,
                 const ScriptStyle& script = ScriptStyle::NORMAL_SCRIPT);
    WritableFont(const CString& name, int pointSize, int weight, bool italic, const UnderlineStyle& underline,
                 const Colour& colour, const ScriptStyle& script = ScriptStyle::NORMAL_SCRIPT);

    bool SetPointSize(int ps) { return SetPointSizeGuarded(ps); }
    bool SetBoldStyle(const BoldStyle& b) { return SetBoldStyleGuarded(b.GetValue()); }
    bool SetItalic(bool i) { return SetItalicGuarded(i); }
    bool SetUnderlineStyle(const UnderlineStyle& u) { return SetUnderlineStyleGuarded(u.GetValue()); }
    bool SetColour(const Colour& c) { return SetColourGuarded(c.GetWrittenValue()); }
    bool SetScriptStyle(const ScriptStyle& s) { return SetScriptStyleGuarded(s.GetValue()); }

    bool Matches(const CString& face, int size, int weight, bool italic, const Colour& colour,
                 const UnderlineStyle& underline) const;
    bool Equals(const WritableFont& other) const;
};

class WFont : public WritableFont {
public:
    using WritableFont::WritableFont;
};

class WNumberFormatRecord : public FormatRecord {
public:
    // A pattern's "E0" is written as "E+0", the form the FORMAT record uses.
    explicit WNumberFormatRecord(const CString& pattern);
};

class WNumberFormat : public WNumberFormatRecord {
public:
    explicit WNumberFormat(const CString& pattern) : WNumberFormatRecord(pattern) {}
};

class DateFormatRecord : public FormatRecord {
public:
    explicit DateFormatRecord(const CString& pattern);
};

class WDateFormat : public DateFormatRecord {
public:
    explicit WDateFormat(const CString& pattern) : DateFormatRecord(pattern) {}
};

class WBuiltInFormat : public DisplayFormat {
public:
    WBuiltInFormat(int index, const char16_t* pattern) : m_index(index), m_pattern(pattern) {}
    int GetFormatIndex() const override { return m_index; }
    bool IsInitialized() const override { return true; }
    void Initialize(int) override {}
    bool IsBuiltIn() const override { return true; }
    CString GetPattern() const { return CString(m_pattern); }
    bool Equals(const WBuiltInFormat& other) const { return this == &other || m_index == other.m_index; }

    // The 35 built-in formats, in their fixed order.
    static const std::vector<const WBuiltInFormat*>& GetFormats();
    static WBuiltInFormat* Get(int index); // the first with the index, or none

private:
    int m_index;
    const char16_t* m_pattern;
};

class CellXFRecord : public XFRecord {
public:
    CellXFRecord(FontRecord* font, DisplayFormat* format);
    explicit CellXFRecord(const XFRecord& other);

    void SetAlignment(const Alignment& a) { SetXFAlignment(a); }
    void SetBackground(const Colour& c, const Pattern& p);
    void SetBorder(const Border& side, const BorderLineStyle& line, const Colour& colour);
    void SetLocked(bool l);
    void SetOrientation(const Orientation& o) { SetXFOrientation(o); }
    void SetShrinkToFit(bool s) { SetXFShrinkToFit(s); }
    void SetVerticalAlignment(const VerticalAlignment& va) { SetXFVerticalAlignment(va); }
    void SetWrap(bool w) { SetXFWrap(w); }
};

class StyleXFRecord : public XFRecord {
public:
    StyleXFRecord(FontRecord* font, DisplayFormat* format);
    void SetLocked(bool l) { SetXFLocked(l); }
    void SetCellOptions(int bits) { SetXFCellOptions(bits); }
};

// The six border sides, each with its line style.
using BorderMap = std::map<const Border*, const BorderLineStyle*>;
// The colours of the border sides; a side not in the map is black.
using BorderColourMap = std::map<const Border*, const Colour*>;

class WritableCellFormat : public CellXFRecord {
public:
    explicit WritableCellFormat(DisplayFormat* format);
    explicit WritableCellFormat(WritableFont* font);
    WritableCellFormat(WritableFont* font, DisplayFormat* format);
    WritableCellFormat(WritableFont* font, const Alignment& align, const VerticalAlignment& valign,
                       const Colour* background, bool wrap, const BorderMap& borders, const CString& mask,
                       const CString& kind, DisplayFormat* format = nullptr,
                       const BorderColourMap* colours = nullptr);
    explicit WritableCellFormat(const XFRecord& other) : CellXFRecord(other) {}

    void SetBackground(const Colour& c) { CellXFRecord::SetBackground(c, Pattern::SOLID); }
    void SetBorder(const Border& side, const BorderLineStyle& line, const Colour& colour = Colour::BLACK) {
        CellXFRecord::SetBorder(side, line, colour);
    }
    void SetMask(const CString& m) { m_mask = m; }
    void SetKind(const CString& k) { m_kind = k; }
    CString GetMask() const { return m_mask; }
    CString GetKind() const { return m_kind; }

    bool Matches(const WritableFont& font, const Alignment& align, const VerticalAlignment& valign,
                 const Orientation& orientation, const Colour* background, bool wrap,
                 const BorderMap& borders, const CString& mask, const CString& kind,
                 const BorderColourMap* colours = nullptr) const;

private:
    CString m_mask;
    CString m_kind;
};

// The process-wide default fonts and formats. Each workbook resets their
// numbering when it is created, so one workbook is built at a time.
struct WritableDefaults {
    static WritableFont& DefaultFont();
    static WritableFont& HyperlinkFont();
    static WritableCellFormat& NormalStyle();
    static WritableCellFormat& HyperlinkStyle();
    static WritableCellFormat& HiddenStyle();
    static WritableCellFormat& DefaultDateFormat();
    static void Reset();
};

class WritableFonts : public Fonts {
public:
    WritableFonts();

private:
    std::vector<std::unique_ptr<WritableFont>> m_defaults;
};

class WritableFormattingRecords : public FormattingRecords {
public:
    explicit WritableFormattingRecords(Fonts* fonts);
};
