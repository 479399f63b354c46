#pragma once
// A phrase with an alignment and a multiplied leading.

#include "export/PDF/Phrase.h"

class Paragraph : public Phrase {
public:
    Paragraph() = default;
    explicit Paragraph(float leading) : Phrase(leading) {}
    Paragraph(float leading, const CString& text) : Phrase(leading, text) {}
    Paragraph(float leading, const CString& text, const ::Font& font) : Phrase(leading, text, font) {}
    explicit Paragraph(const CString& text) : Phrase(text) {}
    Paragraph(const CString& text, const ::Font& font) : Phrase(text, font) {}

    int32_t Kind() const override { return KIND_PARAGRAPH; }
    // Another paragraph is taken (with a line feed after it); anything else
    // gets the phrase's answer.
    bool AddElement(const Element& element) override;

    void SetLeading(float fixed);
    void SetLeading(float fixed, float multiplied);
    float TotalLeading() const;
    float MultipliedLeading() const { return m_multipliedLeading; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    // Every name gives 0 (left).
    void SetAlignment(const CString& name);
    int Alignment() const { return m_alignment; }

    // Layout values that no caller of this library reads.
    float IndentationLeft() const { return m_indentationLeft; }
    void SetIndentationLeft(float v) { m_indentationLeft = v; }
    float IndentationRight() const { return m_indentationRight; }
    void SetIndentationRight(float v) { m_indentationRight = v; }
    float FirstLineIndent() const { return m_firstLineIndent; }
    void SetFirstLineIndent(float v) { m_firstLineIndent = v; }
    float SpacingBefore() const { return m_spacingBefore; }
    void SetSpacingBefore(float v) { m_spacingBefore = v; }
    float SpacingAfter() const { return m_spacingAfter; }
    void SetSpacingAfter(float v) { m_spacingAfter = v; }
    float ExtraParagraphSpace() const { return m_extraParagraphSpace; }
    void SetExtraParagraphSpace(float v) { m_extraParagraphSpace = v; }
    int KeepTogether() const { return m_keepTogether; }
    void SetKeepTogether(int v) { m_keepTogether = v; }

    // "Left", "Center", "Right", "Justify", "Top", "Middle", "Bottom",
    // "Baseline", "Justify" for 0-8, else "Default".
    static CString AlignmentName(int alignment);

private:
    int m_alignment = -1;
    float m_multipliedLeading = 0.0f;
    float m_indentationLeft = 0.0f;
    float m_indentationRight = 0.0f;
    float m_firstLineIndent = 0.0f;
    float m_spacingBefore = 0.0f;
    float m_spacingAfter = 0.0f;
    float m_extraParagraphSpace = 0.0f;
    int m_keepTogether = 0;
};
