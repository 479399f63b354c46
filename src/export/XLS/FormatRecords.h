/*
 * Holds the records behind a cell's look: fonts, number formats and the XF records that tie them
 * together. An XFRecord points at one FontRecord and one DisplayFormat and also keeps their
 * numbers as plain ints, because the merge passes before writing change those numbers while the
 * pointers stay put. Records start out unnumbered; the registry (FormattingRecords) calls
 * Initialize when they are added, and later renumbers them through IndexMapping. Bytes for the
 * file come from each record's GetData. The pointers between records are bare, so whoever creates
 * a font or format has to keep it alive for as long as an XF or a list refers to it.
 */
#pragma once
// The records a cell format becomes: FONT (with the workbook's font list),
// FORMAT (with the number-format interfaces), XF (with the cell-format
// interface) and the STYLE record of a built-in style.

#include "export/XLS/BiffRecord.h"
#include "export/XLS/FormatEnums.h"

#include <vector>

class BodyReader;
class FormattingRecords;
class IndexMapping;
class WFile;

// A font seen from two sides: WritableRecordData gives it to the file writer, XLSFont lets readers
// of a cell format query it. Style, underline and colour are held as raw numbers and turned into
// shared objects only when asked for.
class FontRecord : public WritableRecordData, public XLSFont {
public:
    FontRecord(const CString& name, int pointSize, int boldWeight, bool italic, int underline, int colour,
               int script);
    explicit FontRecord(const XLSFont& font);
    // A FONT record of a read workbook; BIFF7 names are in the code page.
    FontRecord(const BodyReader& body, bool biff8, int codePage);

    std::vector<uint8_t> GetData() const override;

    CString GetName() const override { return m_name; }
    int GetPointSize() const override { return m_pointHeight; }
    int GetBoldWeight() const override { return m_boldWeight; }
    bool IsItalic() const override { return m_italic; }
    // The lookup hands back a reference and this returns its address, so callers get a pointer
    // they must not delete. GetUnderlineValue gives the stored number without the lookup.
    const UnderlineStyle* GetUnderlineStyle() const override {
        return &UnderlineStyle::GetStyle(m_underlineStyle);
    }
    const Colour* GetColour() const override { return &Colour::GetInternalColour(m_colourIndex); }
    const ScriptStyle* GetScriptStyle() const override { return &ScriptStyle::GetStyle(m_scriptStyle); }

    int GetFontIndex() const { return m_fontIndex; }
    bool IsInitialized() const { return m_initialized; }
    // Does not test m_initialized, so calling it on a numbered font simply replaces the number.
    void Initialize(int index) {
        m_fontIndex = index;
        m_initialized = true;
    }
    // Clears the flag only. GetFontIndex goes on returning the old number until Initialize is
    // called again.
    void Uninitialize() { m_initialized = false; }
    bool IsStruckOut() const { return m_struckOut; }
    int GetColourValue() const { return m_colourIndex; }
    int GetUnderlineValue() const { return m_underlineStyle; }

    // The setters change this object whether or not it is already numbered. An XFRecord keeps a
    // pointer to its font, so a change shows in every XF that shares it; use a separate FontRecord
    // for a variation.
    void SetPointSize(int ps) { m_pointHeight = ps; }
    void SetColour(int c) { m_colourIndex = c; }
    void SetBoldWeight(int bs) { m_boldWeight = bs; }
    void SetItalic(bool i) { m_italic = i; }
    void SetScriptStyle(int ss) { m_scriptStyle = ss; }
    void SetStruckOut(bool s) { m_struckOut = s; }
    void SetUnderlineStyle(int us) { m_underlineStyle = us; }

    bool Equals(const FontRecord& other) const;

protected:
    // The members without an initialiser here (the five ints and m_italic) have to be set by each
    // constructor, or the getters would read indeterminate values.
    int m_pointHeight;
    int m_colourIndex;
    int m_boldWeight;
    int m_scriptStyle;
    int m_underlineStyle;
    uint8_t m_fontFamily = 0;
    uint8_t m_characterSet = 0;
    bool m_italic;
    bool m_struckOut = false;
    CString m_name;
    bool m_initialized = false;
    int m_fontIndex = 0;
};

// The workbook's ordered font list. Index 4 is never handed out.
class Fonts {
public:
    static constexpr int NUM_DEFAULT_FONTS = 4;
    virtual ~Fonts() = default;
    // Keeps the bare pointer; the font has to outlive the list, and nothing here deletes it.
    void AddFont(FontRecord* font);
    // Raises CInvalidArgException for an index outside the list.
    FontRecord* GetFont(int index) const;
    // Returns old font number to new font number. The result has to reach
    // FormattingRecords::Renumber, which rewrites the font index in the XF records; dropping it
    // would leave them with the old numbers.
    IndexMapping Renumber();
    void Write(WFile& out) const;
    int GetSize() const { return static_cast<int>(m_fonts.size()); }

protected:
    std::vector<FontRecord*> m_fonts; // borrowed: the defaults are kept by the subclass
};

// The numbering side of a number format. The defaults describe a format with index 0 that is never
// initialized, and Initialize does nothing. A subclass that is to be numbered must override
// GetFormatIndex, IsInitialized and Initialize together: with IsInitialized stuck at false,
// AddFormat would use up a fresh number on each call.
class DisplayFormat {
public:
    virtual ~DisplayFormat() = default;
    virtual int GetFormatIndex() const { return 0; }
    virtual bool IsInitialized() const { return false; }
    virtual void Initialize(int) {}
    virtual bool IsBuiltIn() const { return false; }
};

// The pattern text, kept apart from the numbering. The two interfaces are unrelated classes, so
// code holding the DisplayFormat pointer of an XFRecord needs a dynamic_cast to reach the pattern.
class XFormat {
public:
    virtual ~XFormat() = default;
    virtual CString GetFormatString() const = 0;
};

// A custom number format, the kind that gets a FORMAT record of its own. The registry compares
// such records with Equals and writes one for each distinct format.
class FormatRecord : public WritableRecordData, public DisplayFormat, public XFormat {
public:
    FormatRecord();
    FormatRecord(const CString& pattern, int index);
    FormatRecord(const FormatRecord& other);
    // A FORMAT record of a read workbook; isDate says whether the pattern
    // shows dates, as the reader decides it for cells.
    FormatRecord(const BodyReader& body, bool biff8, int codePage, bool (*isDate)(const CString&));

    std::vector<uint8_t> GetData() const override;
    int GetFormatIndex() const override { return m_formatIndex; }
    bool IsInitialized() const override { return m_initialized; }
    // Has no guard against a second call, and RenumberDisplayFormats depends on that: it calls
    // this again on numbered formats to close the gaps left by merged ones.
    void Initialize(int index) override {
        m_formatIndex = index;
        m_initialized = true;
    }
    void Uninitialize() { m_initialized = false; }
    // False is what lets AddFormat put the record in the list of formats to write.
    bool IsBuiltIn() const override { return false; }
    CString GetFormatString() const override { return m_formatString; }
    void SetFormatString(const CString& s) { m_formatString = s; }
    bool IsDate() const { return m_date; }
    bool IsNumber() const { return m_number; }
    int GetIndexCode() const { return m_formatIndex; }
    bool Equals(const FormatRecord& other) const;

    static CString Replace(const CString& text, const CString& search, const CString& replace);

private:
    bool m_initialized = false;
    int m_formatIndex = 0;
    CString m_formatString;
    bool m_date = false;
    bool m_number = false;
};

// A number format the spreadsheet application knows by index.
class BuiltInFormat : public XFormat, public DisplayFormat {
public:
    // Stores the pattern pointer without copying the text, so the characters must outlive the
    // object, as a string literal does.
    BuiltInFormat(int index, const char16_t* pattern) : m_index(index), m_pattern(pattern) {}
    int GetFormatIndex() const override { return m_index; }
    // Counts as numbered from the start, so AddFormat never assigns it a custom index. Together
    // with IsBuiltIn this means it is accepted by the registry but gets no FORMAT record.
    bool IsInitialized() const override { return true; }
    bool IsBuiltIn() const override { return true; }
    CString GetFormatString() const override { return CString(m_pattern); }

private:
    int m_index;
    const char16_t* m_pattern;
};

// Which kind of XF a record is; compared by identity.
struct XFType {
    // The struct has no members, so the address is all that tells the two apart. A copy would
    // match neither.
    static const XFType CELL, STYLE;
};

// A cell format as a reader sees it.
class CellFormat {
public:
    virtual ~CellFormat() = default;
    virtual const XLSFont* GetFont() const = 0;
    virtual bool GetWrap() const = 0;
    virtual const Alignment* GetAlignment() const = 0;
    virtual const VerticalAlignment* GetVerticalAlignment() const = 0;
    virtual const Orientation* GetOrientation() const = 0;
    // Forwards to GetBorderLine, so a subclass needs to implement only that one for both calls to
    // agree.
    virtual const BorderLineStyle* GetBorder(const Border& side) const { return GetBorderLine(side); }
    virtual const BorderLineStyle* GetBorderLine(const Border& side) const = 0;
    virtual const Colour* GetBorderColour(const Border& side) const = 0;
    virtual bool HasBorders() const = 0;
    virtual const Colour* GetBackgroundColour() const = 0;
    virtual const Pattern* GetPattern() const = 0;
    virtual bool IsShrinkToFit() const = 0;
    virtual bool IsLocked() const = 0;
};

// The numbered combination of font, number format, alignment, borders and fill that cells refer
// to. Alignment, pattern, colour and the like are held as pointers to shared objects, while the
// font and format are held both as pointers and as indices.
class XFRecord : public WritableRecordData, public CellFormat {
public:
    XFRecord(FontRecord* font, DisplayFormat* format);
    XFRecord(const XFRecord& other);
    // An XF record of a read workbook: its font and format stay unresolved
    // (SetReadFont) until the reader has them.
    XFRecord(const BodyReader& body, bool biff8);
    // Copies are made through the constructor only. Assignment would otherwise overwrite the
    // index, the initialized flag and the registry pointer of a record that is already in a list.
    XFRecord& operator=(const XFRecord&) = delete;

    std::vector<uint8_t> GetData() const override;

    const XLSFont* GetFont() const override { return m_font; }
    bool GetWrap() const override { return m_wrap; }
    const Alignment* GetAlignment() const override { return m_align; }
    const VerticalAlignment* GetVerticalAlignment() const override { return m_valign; }
    const Orientation* GetOrientation() const override { return m_orientation; }
    const BorderLineStyle* GetBorderLine(const Border& side) const override;
    const Colour* GetBorderColour(const Border& side) const override;
    bool HasBorders() const override;
    const Colour* GetBackgroundColour() const override { return m_backgroundColour; }
    const Pattern* GetPattern() const override { return m_pattern; }
    bool IsShrinkToFit() const override { return m_shrinkToFit; }
    bool IsLocked() const override { return m_locked; }

    // AddStyle passes the current length of the XF list as pos just before appending the record,
    // which makes the number equal to its place in the list.
    void Initialize(int pos, FormattingRecords* fr, Fonts* fonts);
    void Uninitialize() { m_initialized = false; }
    // The registry calls this on duplicates it is about to drop as well as on the records it
    // keeps, so a cell still pointing at a dropped XF can find the number of the one that replaced
    // it.
    void Renumber(const IndexMapping& xfMapping);
    // Decides which XF records are merged. Of two that compare equal only the earlier is written,
    // so a new property that affects the cell's look must take part here or it would be lost in
    // the merge.
    bool Equals(const XFRecord& other) const;

    int GetXFIndex() const { return m_xfIndex; }
    int GetFontIndex() const { return m_fontIndex; }
    int GetFormatIndex() const { return m_formatIndex; }
    bool IsInitialized() const { return m_initialized; }
    bool IsRead() const { return m_read; }
    bool IsHidden() const { return m_hidden; }
    const XFType* GetXFType() const { return m_xfType; }
    int GetOptions() const { return m_options; }
    FontRecord* GetFontRecord() const { return m_font; }
    DisplayFormat* GetDisplayFormat() const { return m_format; }
    int GetParentIndex() const { return m_parentFormat; }
    // Sets the pointers only; m_fontIndex and m_formatIndex keep the values they had.
    void SetReadFont(FontRecord* font, DisplayFormat* format) {
        m_font = font;
        m_format = format;
    }

    // These setters keep the address of the argument. Pass one of the long-lived shared objects,
    // since a temporary would also bind to the reference and leave a dangling pointer.
    void SetXFAlignment(const Alignment& a) { m_align = &a; }
    void SetXFVerticalAlignment(const VerticalAlignment& va) { m_valign = &va; }
    void SetXFOrientation(const Orientation& o) { m_orientation = &o; }
    void SetXFWrap(bool w) { m_wrap = w; }
    void SetXFShrinkToFit(bool s) { m_shrinkToFit = s; }
    // The indent from the aligned side in levels of the sheet's indent
    // unit, 0 to 15 (bits 0-3 of the options word).
    void SetXFIndent(int levels) { m_indent = levels < 0 ? 0 : levels > 15 ? 15 : levels; }
    int GetIndent() const { return m_indent; }
    void SetXFLocked(bool l) { m_locked = l; }
    void SetXFIndex(int i) { m_xfIndex = i; }
    void SetFontIndex(int i) { m_fontIndex = i; }
    void SetFormatIndex(int i) { m_formatIndex = i; }
    void SetXFBackground(const Colour& c, const Pattern& p) {
        m_backgroundColour = &c;
        m_pattern = &p;
    }
    void SetXFDetails(const XFType& t, int parent) {
        m_xfType = &t;
        m_parentFormat = parent;
    }
    // Adds bits and cannot clear any: 0x4 followed by 0x8 leaves 0xC.
    void SetXFCellOptions(int bits) { m_options |= bits; }
    void SetXFBorder(const Border& side, const BorderLineStyle& line, const Colour& colour);

private:
    int m_formatIndex = 0;
    int m_parentFormat = 0;
    const XFType* m_xfType = nullptr;
    int m_fontIndex = 0;
    bool m_locked = true;
    bool m_hidden = false;
    const Alignment* m_align = &Alignment::GENERAL;
    const VerticalAlignment* m_valign = &VerticalAlignment::BOTTOM;
    const Orientation* m_orientation = &Orientation::HORIZONTAL;
    bool m_wrap = false;
    bool m_shrinkToFit = false;
    int m_indent = 0;
    // Neither array has an initialiser, so each constructor must fill all six entries of both
    // before a border getter runs.
    const BorderLineStyle* m_line[6];
    const Colour* m_lineColour[6];
    const Colour* m_backgroundColour = &Colour::DEFAULT_BACKGROUND;
    const Pattern* m_pattern = &Pattern::NONE;
    // Mutable so that const members can still adjust the word.
    mutable int m_options = 0;
    int m_xfIndex = 0;
    // Bare pointers that this class declares no destructor to release.
    FontRecord* m_font;
    DisplayFormat* m_format;
    bool m_initialized = false;
    bool m_read = false;
    bool m_copied = false;
    FormattingRecords* m_formattingRecords = nullptr;
};

// Ties an XF number to a built-in style number. FormattingRecords::Write creates these on the fly
// from a fixed table, so they take no part in renumbering and depend on the default XF records
// staying in their places.
class BuiltInStyle : public WritableRecordData {
public:
    BuiltInStyle(int xfIndex, int styleNumber)
        : WritableRecordData(Type::STYLE), m_xfIndex(xfIndex), m_style(styleNumber) {}
    std::vector<uint8_t> GetData() const override;

private:
    int m_xfIndex;
    int m_style;
};
