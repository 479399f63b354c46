#pragma once
#include "export/PDF/PdfObject.h"

// A string, always written in literal form "(...)". Text strings are
// converted in their encoding when written ("PDF" unless named; also
// "UnicodeBig": a byte-order mark and UTF-16BE); byte strings are written as
// given. Inside an encrypted document the bytes are encrypted first.
class PdfString : public PdfObject {
public:
    explicit PdfString(const CString& text);
    PdfString(const CString& text, const CString& encoding);
    // The bytes as they are (a palette, an identifier).
    explicit PdfString(std::vector<uint8_t> bytes);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfString>(*this); }
    void WriteTo(PdfWriter* writer, PdfStreamBase& stream) override;

    const CString& GetValue() const { return m_value; }
    const CString& GetEncoding() const { return m_encoding; }
    // The bytes that go between the parentheses before encryption.
    std::vector<uint8_t> GetOriginalBytes() const;

private:
    CString m_value;
    CString m_encoding;
    bool m_raw = false;
};
