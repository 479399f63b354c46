#include "export/PDF/PdfCatalog.h"

#include "export/PDF/PdfIndirectReference.h"

PdfCatalog::PdfCatalog(const PdfIndirectReference* pages, PdfWriter* writer)
    : PdfDictionary("Catalog"), m_writer(writer) {
    if (pages != nullptr)
        Put("Pages", pages->Clone());
}

void PdfCatalog::SetAcroForm(const PdfIndirectReference& form) {
    Put("AcroForm", form.Clone());
}
