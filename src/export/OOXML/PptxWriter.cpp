#include "export/OOXML/PptxWriter.h"

PptxWriter::PptxWriter(CDC* attributeDC, const PptxPageSetup& setup)
    : m_attributeDC(attributeDC), m_document(setup) {}

std::unique_ptr<PptxPageDevice> PptxWriter::CreateDC() {
    return std::make_unique<PptxPageDevice>(m_attributeDC, m_document, m_tableMode);
}
