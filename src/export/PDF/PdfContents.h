#pragma once
#include <vector>

#include "export/PDF/PdfDeflater.h"
#include "export/PDF/PdfOutputBuffer.h"
#include "export/PDF/PdfStream.h"

class PdfPageCanvas;
class TextRectangle;

// What a writer keeps from one page's content stream to the next: the
// compressor and the buffers the content is assembled and compressed in. Once
// the first pages have grown them, writing a page's contents allocates
// nothing here.
struct PdfContentsWorkspace {
    PdfDeflater deflater;
    PdfOutputBuffer content;
    std::vector<uint8_t> compressed;
};

// The content stream of one page: "q", the text layer, "Q" (when a text
// layer is given), then the direct content; always compressed.
class PdfContents : public PdfStream {
public:
    // Assembled and compressed in the workspace; the compressed buffer is
    // the contents' until ReturnBuffer.
    PdfContents(const PdfPageCanvas* under, const PdfPageCanvas* graphics, const PdfPageCanvas* text,
                const PdfPageCanvas* direct, const TextRectangle& page, PdfContentsWorkspace& workspace);

    // Once written: gives the compressed buffer back to the workspace for
    // the next page. The contents have no data afterwards.
    void ReturnBuffer(PdfContentsWorkspace& workspace) { workspace.compressed = TakeCompressedData(); }
};
