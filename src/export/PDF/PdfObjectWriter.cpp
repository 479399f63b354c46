#include "export/PDF/PdfObjectWriter.h"

#include <string>

#include "export/PDF/PdfSecurityHandler.h"
#include "export/PDF/PdfStreamBase.h"
#include "export/PDF/PdfWriter.h"

PdfObjectWriter::PdfObjectWriter(int number, std::unique_ptr<PdfObject> object, PdfWriter* writer)
    : PdfObjectWriter(number, *object, writer) {
    m_owned = std::move(object);
}

PdfObjectWriter::PdfObjectWriter(int number, PdfObject& object, PdfWriter* writer)
    : m_number(number), m_object(&object), m_writer(writer) {
    if (m_writer != nullptr)
        if (PdfSecurityHandler* handler = m_writer->GetSecurityHandler())
            handler->SetHashKey(m_number, m_generation);
}

void PdfObjectWriter::WriteTo(PdfStreamBase& stream) {
    stream.WriteAscii(std::to_string(m_number) + " " + std::to_string(m_generation) + " obj\n");
    m_object->WriteTo(m_writer, stream);
    stream.WriteAscii("\nendobj\n");
}

std::unique_ptr<PdfIndirectReference> PdfObjectWriter::GetReference() const {
    return std::make_unique<PdfIndirectReference>(m_number, m_generation);
}
