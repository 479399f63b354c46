#pragma once
#include "export/PDF/PdfDictionary.h"

class PdfIndirectReference;

// The document catalog: /Type /Catalog and /Pages when there is a page tree.
class PdfCatalog : public PdfDictionary {
public:
    PdfCatalog(const PdfIndirectReference* pages, PdfWriter* writer);
    void SetAcroForm(const PdfIndirectReference& form);

private:
    // Kept as the design keeps it; the catalog writes nothing through it yet.
    [[maybe_unused]] PdfWriter* m_writer;
};
