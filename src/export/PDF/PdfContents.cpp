#include "export/PDF/PdfContents.h"

#include "export/PDF/PdfOutputBuffer.h"
#include "export/PDF/PdfPageCanvas.h"

PdfContents::PdfContents(const PdfPageCanvas*, const PdfPageCanvas*, const PdfPageCanvas* text,
                         const PdfPageCanvas* direct, const TextRectangle&) {
    PdfOutputBuffer content(text != nullptr ? text->Size() + (direct != nullptr ? direct->Size() : 0) + 8
                                            : 128);
    if (text != nullptr) {
        content.AppendAscii("q\n");
        content.AppendBuffer(text->GetBuffer());
        content.AppendAscii("Q\n");
    }
    if (direct != nullptr && direct->Size() > 0)
        content.AppendBuffer(direct->GetBuffer());
    SetCompressedData(Deflate(content.Bytes(), static_cast<size_t>(content.Size())));
}
