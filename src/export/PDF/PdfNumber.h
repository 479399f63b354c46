#pragma once
#include "export/PDF/PdfObject.h"

// A number: an integer as "%d", a real in the library's compact form.
class PdfNumber : public PdfObject {
public:
    explicit PdfNumber(int value);
    explicit PdfNumber(float value);
    explicit PdfNumber(double value);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfNumber>(*this); }

    // Truncated toward zero, held inside the 32-bit range.
    int IntValue() const;
    double DoubleValue() const { return m_value; }
    float FloatValue() const { return static_cast<float>(m_value); }

private:
    double m_value;
};
