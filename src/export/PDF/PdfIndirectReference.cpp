#include "export/PDF/PdfIndirectReference.h"

#include <string>

PdfIndirectReference::PdfIndirectReference(int number, int generation)
    : PdfObject(PdfObjectType::None), m_number(number), m_generation(generation) {
    const std::string text = std::to_string(number) + " " + std::to_string(generation) + " R";
    m_bytes.assign(text.begin(), text.end());
}
