#pragma once
#include "export/PDF/PdfDictionary.h"

class PdfIndirectReference;

// An action dictionary; all its content is entries.
class PdfAction : public PdfDictionary {
public:
    PdfAction() = default;
    // /S /GoTo with /D = the destination reference.
    static std::unique_ptr<PdfAction> GoToReference(const PdfIndirectReference& destination);
};
