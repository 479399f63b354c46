#include "export/PDF/PdfLiteral.h"

PdfLiteral::PdfLiteral(const CString& text) : PdfObject(PdfObjectType::None) {
    SetContent(text);
}
