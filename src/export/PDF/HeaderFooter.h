#pragma once
// A page header or footer: a rectangle with top and bottom borders and the
// phrases before and after the page number.

#include <optional>

#include "export/PDF/Paragraph.h"
#include "export/PDF/TextRectangle.h"

class HeaderFooter : public TextRectangle {
public:
    HeaderFooter(const Phrase& before, const Phrase& after);
    HeaderFooter(const Phrase& before, bool numbered);

    std::unique_ptr<Paragraph> ToParagraph() const;
    bool IsNumbered() const { return m_numbered != 0; }
    const Phrase& GetBefore() const { return m_before; }
    const Phrase* GetAfter() const { return m_after ? &*m_after : nullptr; }
    int GetAlignment() const { return m_alignment; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    void SetPageNumber(int pageNumber) { m_pageNumber = pageNumber; }
    int GetPageNumber() const { return m_pageNumber; }

private:
    int m_numbered;
    Phrase m_before;
    int m_pageNumber = 0;
    std::optional<Phrase> m_after;
    int m_alignment = 0;
};
