#pragma once
#include "export/PDF/PdfObject.h"

// A reference to an indirect object: "number generation R".
class PdfIndirectReference : public PdfObject {
public:
    PdfIndirectReference(int number, int generation);
    std::unique_ptr<PdfObject> Clone() const override {
        return std::make_unique<PdfIndirectReference>(*this);
    }
    std::unique_ptr<PdfIndirectReference> Copy() const {
        return std::make_unique<PdfIndirectReference>(*this);
    }
    int GetNumber() const { return m_number; }
    int GetGeneration() const { return m_generation; }

private:
    int m_number;
    int m_generation;
};
