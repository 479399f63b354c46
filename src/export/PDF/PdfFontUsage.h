#pragma once
// A font used in a document, as the writer keeps it: the resource name the
// pages use ("F1", "F2", ...), the reference reserved for its main object,
// and the operation that writes the font's objects when the file is closed.
// The font classes derive their records from it.

#include <memory>

#include "export/PDF/PdfIndirectReference.h"

class PdfFontUsage {
public:
    PdfFontUsage() = default;
    PdfFontUsage(const PdfFontUsage&) = delete;
    PdfFontUsage& operator=(const PdfFontUsage&) = delete;
    virtual ~PdfFontUsage() = default;

    const CString& GetResourceName() const { return m_resourceName; }
    const PdfIndirectReference& GetReference() const { return *m_reference; }

    // Writes the font's objects into the writer's body, the main one under
    // GetReference().
    virtual void WriteFont(PdfWriter& writer) = 0;

private:
    friend class PdfWriter;
    CString m_resourceName;
    std::unique_ptr<PdfIndirectReference> m_reference;
};
