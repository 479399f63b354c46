#pragma once
#include "export/PDF/PdfObject.h"

// The null object, written as "null".
class PdfNull : public PdfObject {
public:
    PdfNull();
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfNull>(); }
};
