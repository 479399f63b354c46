#pragma once
#include "export/PDF/PdfObject.h"

// Ready-made PDF syntax, written exactly as given.
class PdfLiteral : public PdfObject {
public:
    explicit PdfLiteral(const CString& text);
    explicit PdfLiteral(std::vector<uint8_t> bytes) : PdfObject(PdfObjectType::None, std::move(bytes)) {}
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfLiteral>(*this); }
};
