#include "export/PDF/MarkupAttributes.h"

void MarkupAttributes::SetMarkupAttribute(const CString&, const CString&) {}

CString MarkupAttributes::GetMarkupAttribute(const CString&) const {
    return CString();
}
