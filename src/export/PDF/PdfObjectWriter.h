#pragma once
// Writes one indirect object: "number generation obj", the object,
// "endobj". It owns the object or borrows it; inside an encrypted document it
// first makes the object's key current.

#include <memory>

#include "export/PDF/PdfIndirectReference.h"

class PdfObjectWriter {
public:
    PdfObjectWriter(int number, std::unique_ptr<PdfObject> object, PdfWriter* writer);
    // The object stays the caller's and must outlive the record.
    PdfObjectWriter(int number, PdfObject& object, PdfWriter* writer);
    PdfObjectWriter(const PdfObjectWriter&) = delete;
    PdfObjectWriter& operator=(const PdfObjectWriter&) = delete;

    void WriteTo(PdfStreamBase& stream);
    std::unique_ptr<PdfIndirectReference> GetReference() const;
    int GetNumber() const { return m_number; }
    int GetGeneration() const { return m_generation; }
    PdfObject* GetObject() const { return m_object; }

private:
    int m_number;
    int m_generation = 0;
    std::unique_ptr<PdfObject> m_owned;
    PdfObject* m_object;
    PdfWriter* m_writer;
};
