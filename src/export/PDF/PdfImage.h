#pragma once
// An image XObject made from a PNG reader; the writer writes one per name.

#include "export/PDF/PdfPngReader.h"
#include "export/PDF/PdfStream.h"

class PdfIndirectReference;

class PdfImage : public PdfStream {
public:
    // The mask reference, when given, becomes /SMask.
    PdfImage(std::unique_ptr<PdfPngReader> reader, const CString& name, const PdfIndirectReference* mask);
    const CString& GetName() const { return m_name; }
    const PdfPngReader& GetReader() const { return *m_reader; }

private:
    CString m_name;
    std::unique_ptr<PdfPngReader> m_reader;
};
