#pragma once
#include "export/PDF/PdfObject.h"

// A name: "/" and the text with delimiters, white space and bytes outside
// 0x21-0x7E written as #XX. A text of more than 127 units has no content.
class PdfName : public PdfObject {
public:
    explicit PdfName(const CString& text);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfName>(*this); }
    // Content bytes compared as unsigned bytes, then by length.
    int Compare(const PdfName& other) const;

    // The escaped bytes of a name, "/" included; empty past 127 units.
    static std::vector<uint8_t> Escape(const CString& text);
};
