#include "export/PDF/PdfObject.h"

#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfStreamBase.h"

std::unique_ptr<PdfObject> PdfObject::Clone() const {
    return std::unique_ptr<PdfObject>(new PdfObject(*this));
}

void PdfObject::WriteTo(PdfWriter*, PdfStreamBase& stream) {
    if (!m_bytes.empty())
        stream.Write(m_bytes.data(), static_cast<int>(m_bytes.size()));
}

void PdfObject::SetContent(const CString& text) {
    m_bytes = StringToIsoBytes(text);
}

CString PdfObject::ToText() const {
    if (m_bytes.empty())
        return CString();
    return PdfBytesToText(m_bytes.data(), CString(), static_cast<int>(m_bytes.size()));
}

bool PdfObject::CanBeInObjectStream() const {
    const int code = static_cast<int>(m_type);
    return (code >= 1 && code <= 6) || code == 8;
}

bool PdfObject::IsSelfDelimited() const {
    return m_type == PdfObjectType::String || m_type == PdfObjectType::Name ||
           m_type == PdfObjectType::Array || m_type == PdfObjectType::Dictionary;
}
