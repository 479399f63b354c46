#pragma once
// The resources one page uses, by category, collected while its content is
// written; one table per page.

#include "export/PDF/PdfDictionary.h"
#include "export/PDF/PdfResources.h"

class PdfPageResourceTable {
public:
    PdfPageResourceTable() = default;
    PdfPageResourceTable(const PdfPageResourceTable&) = delete;
    PdfPageResourceTable& operator=(const PdfPageResourceTable&) = delete;

    // Each puts the object under the name (replacing an older one) and
    // returns the name; no object changes nothing.
    CString AddFont(const CString& name, std::unique_ptr<PdfObject> object);
    CString AddXObject(const CString& name, std::unique_ptr<PdfObject> object);
    CString AddColorSpace(const CString& name, std::unique_ptr<PdfObject> object);
    CString AddPattern(const CString& name, std::unique_ptr<PdfObject> object);
    CString AddShading(const CString& name, std::unique_ptr<PdfObject> object);
    CString AddExtGState(const CString& name, std::unique_ptr<PdfObject> object);
    CString AddProperties(const CString& name, std::unique_ptr<PdfObject> object);
    // No object, or a null one, removes the name.
    void SetColorSpace(const CString& name, std::unique_ptr<PdfObject> object);

    bool HasFont(const CString& name) const { return m_fontDictionary.Contains(name); }
    bool HasXObject(const CString& name) const { return m_xObjectDictionary.Contains(name); }
    // Copies of the entries whose names are missing here.
    void AddDefaultColorSpaces(const PdfDictionary& dictionary);
    bool HasResources() const;
    // /ProcSet and a copy of every category that has entries.
    std::unique_ptr<PdfResources> GetResources() const;

private:
    PdfDictionary m_fontDictionary;
    PdfDictionary m_xObjectDictionary;
    PdfDictionary m_colorSpaceDictionary;
    PdfDictionary m_patternDictionary;
    PdfDictionary m_shadingDictionary;
    PdfDictionary m_extGStateDictionary;
    PdfDictionary m_propertiesDictionary;
};
