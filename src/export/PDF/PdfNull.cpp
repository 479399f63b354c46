#include "export/PDF/PdfNull.h"

PdfNull::PdfNull() : PdfObject(PdfObjectType::None, {'n', 'u', 'l', 'l'}) {}
