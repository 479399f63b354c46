#include "export/PDF/PdfPageResourceTable.h"

#include "export/PDF/PdfLiteral.h"
#include "export/PDF/PdfNull.h"

namespace {

CString PutInto(PdfDictionary& dictionary, const CString& name, std::unique_ptr<PdfObject> object) {
    dictionary.Put(name, std::move(object));
    return name;
}

std::unique_ptr<PdfDictionary> CopyOf(const PdfDictionary& dictionary) {
    return std::make_unique<PdfDictionary>(dictionary);
}

} // namespace

CString PdfPageResourceTable::AddFont(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_fontDictionary, name, std::move(object));
}

CString PdfPageResourceTable::AddXObject(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_xObjectDictionary, name, std::move(object));
}

CString PdfPageResourceTable::AddColorSpace(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_colorSpaceDictionary, name, std::move(object));
}

CString PdfPageResourceTable::AddPattern(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_patternDictionary, name, std::move(object));
}

CString PdfPageResourceTable::AddShading(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_shadingDictionary, name, std::move(object));
}

CString PdfPageResourceTable::AddExtGState(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_extGStateDictionary, name, std::move(object));
}

CString PdfPageResourceTable::AddProperties(const CString& name, std::unique_ptr<PdfObject> object) {
    return PutInto(m_propertiesDictionary, name, std::move(object));
}

void PdfPageResourceTable::SetColorSpace(const CString& name, std::unique_ptr<PdfObject> object) {
    // The null object carries type code 0, not the null code: both mean null.
    if (!object || object->IsNull() || dynamic_cast<const PdfNull*>(object.get()) != nullptr) {
        m_colorSpaceDictionary.Remove(name);
        return;
    }
    m_colorSpaceDictionary.Put(name, std::move(object));
}

void PdfPageResourceTable::AddDefaultColorSpaces(const PdfDictionary& dictionary) {
    m_colorSpaceDictionary.MergeMissing(dictionary);
}

bool PdfPageResourceTable::HasResources() const {
    return m_fontDictionary.Size() > 0 || m_xObjectDictionary.Size() > 0 ||
           m_colorSpaceDictionary.Size() > 0 || m_patternDictionary.Size() > 0 ||
           m_shadingDictionary.Size() > 0 || m_extGStateDictionary.Size() > 0 ||
           m_propertiesDictionary.Size() > 0;
}

std::unique_ptr<PdfResources> PdfPageResourceTable::GetResources() const {
    auto resources = std::make_unique<PdfResources>();
    resources->Put("ProcSet", std::make_unique<PdfLiteral>("[/PDF /Text /ImageB /ImageC /ImageI]"));
    resources->Add("Font", CopyOf(m_fontDictionary));
    resources->Add("XObject", CopyOf(m_xObjectDictionary));
    resources->Add("ColorSpace", CopyOf(m_colorSpaceDictionary));
    resources->Add("Pattern", CopyOf(m_patternDictionary));
    resources->Add("Shading", CopyOf(m_shadingDictionary));
    resources->Add("ExtGState", CopyOf(m_extGStateDictionary));
    resources->Add("Properties", CopyOf(m_propertiesDictionary));
    return resources;
}
