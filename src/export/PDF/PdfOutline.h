#pragma once
#include "export/PDF/PdfDictionary.h"

// The root of the outline tree. No items are ever added, so it is never
// written.
class PdfOutline : public PdfDictionary {
public:
    PdfOutline() : PdfDictionary("Outlines") {}
    const CString& GetTitle() const { return m_title; }
    bool IsOpen() const { return m_open; }

private:
    CString m_title;
    bool m_open = true;
};
