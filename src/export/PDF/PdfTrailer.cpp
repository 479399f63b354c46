#include "export/PDF/PdfTrailer.h"

#include <string>

#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfStreamBase.h"

PdfTrailer::PdfTrailer(int size, int64_t xrefOffset, const PdfIndirectReference* root,
                       const PdfIndirectReference* info, const PdfIndirectReference* encryption,
                       std::unique_ptr<PdfObject> fileId, int64_t previous)
    : m_xrefOffset(xrefOffset) {
    Put("Size", std::make_unique<PdfNumber>(size));
    if (root != nullptr)
        Put("Root", root->Clone());
    if (info != nullptr)
        Put("Info", info->Clone());
    if (encryption != nullptr)
        Put("Encrypt", encryption->Clone());
    Put("ID", std::move(fileId));
    if (previous > 0)
        Put("Prev", std::make_unique<PdfNumber>(static_cast<double>(previous)));
}

void PdfTrailer::WriteTo(PdfWriter*, PdfStreamBase& stream) {
    stream.WriteAscii("trailer\n");
    // The trailer is never encrypted.
    WriteDictionary(nullptr, stream);
    stream.WriteAscii("\nstartxref\n" + std::to_string(m_xrefOffset) + "\n%%EOF\n");
}
