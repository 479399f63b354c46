#include "export/PDF/PdfNumber.h"

#include <climits>
#include <cmath>
#include <string>

#include "export/PDF/PdfOutputBuffer.h"

PdfNumber::PdfNumber(int value) : PdfObject(PdfObjectType::Number), m_value(value) {
    const std::string text = std::to_string(value);
    m_bytes.assign(text.begin(), text.end());
}

PdfNumber::PdfNumber(float value) : PdfNumber(static_cast<double>(value)) {}

PdfNumber::PdfNumber(double value) : PdfObject(PdfObjectType::Number), m_value(value) {
    char text[24];
    const size_t n = PdfOutputBuffer::FormatNumberChars(value, text);
    m_bytes.assign(text, text + n);
}

int PdfNumber::IntValue() const {
    if (std::isnan(m_value))
        return 0;
    if (m_value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (m_value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(m_value);
}
