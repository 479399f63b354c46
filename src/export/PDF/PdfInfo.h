#pragma once
// The document information: the producer and the creation and modification
// dates, nothing about the person or the computer that made the file.

#include <ctime>

#include "export/PDF/PdfDictionary.h"

class PdfInfo : public PdfDictionary {
public:
    PdfInfo();
    PdfInfo(const PdfInfo& other) = default;
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfInfo>(*this); }
    void AddProducer();
    void AddCreationDate();
};

// "D:YYYYMMDDHHmmSS" and the zone: "Z" for UTC, else "+HH'mm'" or "-HH'mm'",
// from the offset in force at that time.
CString FormatPdfDate();
CString FormatPdfDate(time_t when);
