#include "export/PDF/PdfString.h"

#include "export/PDF/PdfEncodings.h"
#include "export/PDF/PdfSecurityHandler.h"
#include "export/PDF/PdfStreamBase.h"
#include "export/PDF/PdfWriter.h"

PdfString::PdfString(const CString& text) : PdfString(text, "PDF") {}

PdfString::PdfString(const CString& text, const CString& encoding)
    : PdfObject(PdfObjectType::String, StringToIsoBytes(text)), m_value(text), m_encoding(encoding) {}

PdfString::PdfString(std::vector<uint8_t> bytes)
    : PdfObject(PdfObjectType::String, std::move(bytes)), m_raw(true) {}

std::vector<uint8_t> PdfString::GetOriginalBytes() const {
    if (m_raw)
        return m_bytes;
    if (m_encoding == "UnicodeBig") {
        if (m_value.IsEmpty())
            return {};
        std::vector<uint8_t> bytes{0xFE, 0xFF};
        for (int i = 0; i < m_value.GetLength(); ++i) {
            bytes.push_back(static_cast<uint8_t>(m_value.GetAt(i) >> 8));
            bytes.push_back(static_cast<uint8_t>(m_value.GetAt(i) & 0xFF));
        }
        return bytes;
    }
    return PdfTextToBytes(m_value, m_encoding);
}

void PdfString::WriteTo(PdfWriter* writer, PdfStreamBase& stream) {
    std::vector<uint8_t> bytes = GetOriginalBytes();
    PdfSecurityHandler* handler = writer != nullptr ? writer->GetSecurityHandler() : nullptr;
    if (handler != nullptr)
        bytes = handler->EncryptBytes(bytes.data(), bytes.size());
    const std::vector<uint8_t> escaped = EscapeLiteralString(bytes.data(), bytes.size());
    stream.Write(escaped.data(), static_cast<int>(escaped.size()));
}
