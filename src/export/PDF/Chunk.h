#pragma once
// The smallest text element: bytes of text in the ANSI code page and a font.

#include <string>

#include "export/PDF/Font.h"
#include "export/PDF/MarkupAttributes.h"

class Chunk : public MarkupAttributes {
public:
    // Attribute keys of the library.
    static constexpr const char* ACTION = "ACTION";
    static constexpr const char* BACKGROUND = "BACKGROUND";
    static constexpr const char* COLOR = "COLOR";
    static constexpr const char* ENCODING = "ENCODING";
    static constexpr const char* GENERICTAG = "GENERICTAG";
    static constexpr const char* HSCALE = "HSCALE";
    static constexpr const char* HYPHENATION = "HYPHENATION";
    static constexpr const char* IMAGE = "IMAGE";
    static constexpr const char* LOCALDESTINATION = "LOCALDESTINATION";
    static constexpr const char* LOCALGOTO = "LOCALGOTO";
    static constexpr const char* NEWPAGE = "NEWPAGE";
    static constexpr const char* PDFANNOTATION = "PDFANNOTATION";
    static constexpr const char* REMOTEGOTO = "REMOTEGOTO";
    static constexpr const char* SKEW = "SKEW";
    static constexpr const char* SPLITCHARACTER = "SPLITCHARACTER";
    static constexpr const char* SUBSUPSCRIPT = "SUBSUPSCRIPT";
    static constexpr const char* TEXTRENDERMODE = "TEXTRENDERMODE";
    static constexpr const char* UNDERLINE = "UNDERLINE";

    explicit Chunk(char16_t c, const ::Font& font = ::Font());
    explicit Chunk(const CString& text, const ::Font& font = ::Font());
    Chunk(const Chunk& other) = default;
    ~Chunk() override = default;

    int32_t Kind() const override { return KIND_CHUNK; }
    CString Describe() const override { return Content(); }

    void Append(const CString& text);
    CString Content() const;
    ::Font Font() const { return m_font; }
    void SetFont(const ::Font& font) { m_font = font; }

    // The chunk holding one line feed.
    static const Chunk& Newline();

private:
    // The text in the ANSI code page.
    std::string m_content;
    ::Font m_font;
};
