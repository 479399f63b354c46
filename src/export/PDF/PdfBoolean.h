#pragma once
#include "export/PDF/PdfObject.h"

// The boolean object, written as "true" or "false".
class PdfBoolean : public PdfObject {
public:
    explicit PdfBoolean(bool value);
    // "true" gives true; every other text gives false.
    explicit PdfBoolean(const CString& text);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfBoolean>(*this); }
    bool Value() const { return m_value; }

private:
    bool m_value;
};
