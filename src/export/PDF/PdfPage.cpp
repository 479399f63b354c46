#include "export/PDF/PdfPage.h"

#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfResources.h"

PdfPage::PdfPage(std::unique_ptr<PdfRectangle> mediaBox, const std::map<CString, PdfRectangle>& boxes,
                 std::unique_ptr<PdfResources> resources, int rotation)
    : PdfDictionary("Page"), m_mediaBox(*mediaBox) {
    Put("MediaBox", m_mediaBox.Clone());
    Put("Resources", std::move(resources));
    if (rotation != 0)
        Put("Rotate", std::make_unique<PdfNumber>(rotation));
    for (const auto& [name, box] : boxes)
        Put(name, box.Clone());
}
