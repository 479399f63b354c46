#pragma once
#include "export/PDF/Element.h"

// Markup attributes are accepted and not kept.
class MarkupAttributes : public Element {
public:
    virtual void SetMarkupAttribute(const CString& name, const CString& value);
    virtual CString GetMarkupAttribute(const CString& name) const;
};
