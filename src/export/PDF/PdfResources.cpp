#include "export/PDF/PdfResources.h"

void PdfResources::Add(const CString& key, std::unique_ptr<PdfDictionary> category) {
    if (!category || category->Size() == 0)
        return;
    if (auto* existing = dynamic_cast<PdfDictionary*>(Get(key))) {
        existing->Merge(*category);
        return;
    }
    Put(key, std::move(category));
}
