#pragma once
// The interactive-form dictionary of a document; written only when it holds
// fields.

#include "export/PDF/PdfArray.h"
#include "export/PDF/PdfDictionary.h"

class PdfAcroForm : public PdfDictionary {
public:
    explicit PdfAcroForm(PdfWriter* writer);
    PdfAcroForm(const PdfAcroForm& other);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfAcroForm>(*this); }

    bool HasFields() const { return m_fieldList.Size() > 0; }
    void AddFormFlags(int bits) { m_formFlags |= bits; }
    int GetFormFlags() const { return m_formFlags; }
    PdfArray& GetFieldList() { return m_fieldList; }

private:
    PdfWriter* m_writer;
    PdfArray m_fieldList;
    int m_formFlags = 0;
};
