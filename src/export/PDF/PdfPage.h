#pragma once
#include <map>

#include "export/PDF/PdfDictionary.h"
#include "export/PDF/PdfRectangle.h"

class PdfResources;

// A page dictionary: /Type /Page, /MediaBox, /Resources held directly, and
// /Rotate when the rotation is not 0. /Contents and /Parent come later.
class PdfPage : public PdfDictionary {
public:
    PdfPage(std::unique_ptr<PdfRectangle> mediaBox, const std::map<CString, PdfRectangle>& boxes,
            std::unique_ptr<PdfResources> resources, int rotation);
    const PdfRectangle& GetMediaBox() const { return m_mediaBox; }

private:
    PdfRectangle m_mediaBox;
};
