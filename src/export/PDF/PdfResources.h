#pragma once
#include "export/PDF/PdfDictionary.h"

// A page's /Resources dictionary; no /Type.
class PdfResources : public PdfDictionary {
public:
    PdfResources() = default;
    // A null or empty category is dropped; a key already present receives
    // the category's entries.
    void Add(const CString& key, std::unique_ptr<PdfDictionary> category);
};
