#pragma once
#include "export/PDF/PdfDictionary.h"

class PdfIndirectReference;

// The trailer: /Size, /Root, /Info, /Encrypt, /ID, and the offset of the
// cross-reference table after "startxref".
class PdfTrailer : public PdfDictionary {
public:
    PdfTrailer(int size, int64_t xrefOffset, const PdfIndirectReference* root,
               const PdfIndirectReference* info, const PdfIndirectReference* encryption,
               std::unique_ptr<PdfObject> fileId, int64_t previous = 0);
    void WriteTo(PdfWriter* writer, PdfStreamBase& stream) override;

private:
    int64_t m_xrefOffset;
};
