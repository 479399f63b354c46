#include "export/PDF/PdfBoolean.h"

PdfBoolean::PdfBoolean(bool value) : PdfObject(PdfObjectType::Boolean), m_value(value) {
    SetContent(value ? "true" : "false");
}

PdfBoolean::PdfBoolean(const CString& text) : PdfBoolean(text == "true") {}
