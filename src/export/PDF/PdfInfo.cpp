#include "export/PDF/PdfInfo.h"

#include <cstdlib>

#include "export/PDF/Document.h"
#include "export/PDF/PdfString.h"

PdfInfo::PdfInfo() {
    AddProducer();
    AddCreationDate();
}

void PdfInfo::AddProducer() {
    Put("Producer", std::make_unique<PdfString>(Document::VersionText()));
}

void PdfInfo::AddCreationDate() {
    const CString date = FormatPdfDate();
    Put("CreationDate", std::make_unique<PdfString>(date));
    Put("ModDate", std::make_unique<PdfString>(date));
}

CString FormatPdfDate() {
    return FormatPdfDate(time(nullptr));
}

CString FormatPdfDate(time_t when) {
    struct tm local {};
    if (when == static_cast<time_t>(-1) || localtime_r(&when, &local) == nullptr) {
        // Without a clock the start of the epoch still makes a valid date.
        when = 0;
        gmtime_r(&when, &local);
        local.tm_gmtoff = 0;
    }
    CString text = FormatString("D:%d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // The offset in force at that moment, daylight saving included.
    const long offsetMinutes = local.tm_gmtoff / 60;
    if (offsetMinutes == 0) {
        text += "Z";
        return text;
    }
    const long magnitude = std::labs(offsetMinutes);
    text.AppendFormat("%s%02d'%02d'", offsetMinutes < 0 ? "-" : "+", static_cast<int>(magnitude / 60),
                      static_cast<int>(magnitude % 60));
    return text;
}
