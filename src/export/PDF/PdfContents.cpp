#include "export/PDF/PdfContents.h"

#include "export/PDF/PdfPageCanvas.h"

PdfContents::PdfContents(const PdfPageCanvas*, const PdfPageCanvas*, const PdfPageCanvas* text,
                         const PdfPageCanvas* direct, const TextRectangle&, PdfContentsWorkspace& workspace) {
    PdfOutputBuffer& content = workspace.content;
    content.Reset();
    if (text != nullptr) {
        content.AppendAscii("q\n");
        content.AppendBuffer(text->GetBuffer());
        content.AppendAscii("Q\n");
    }
    if (direct != nullptr && direct->Size() > 0)
        content.AppendBuffer(direct->GetBuffer());
    workspace.deflater.Deflate(content.Bytes(), static_cast<size_t>(content.Size()), workspace.compressed);
    SetCompressedData(std::move(workspace.compressed));
}
