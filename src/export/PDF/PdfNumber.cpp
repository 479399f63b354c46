#include "export/PDF/PdfNumber.h"

#include <climits>
#include <cmath>
#include <string>

#include "export/PDF/PdfOutputBuffer.h"
#include "platform/CheckedCast.h"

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
    return platform::SaturatingCast<int>(m_value);
}
