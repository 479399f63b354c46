#pragma once
#include "export/PDF/PdfStream.h"

class PdfPageCanvas;
class TextRectangle;

// The content stream of one page: "q", the text layer, "Q" (when a text
// layer is given), then the direct content; always compressed.
class PdfContents : public PdfStream {
public:
    PdfContents(const PdfPageCanvas* under, const PdfPageCanvas* graphics, const PdfPageCanvas* text,
                const PdfPageCanvas* direct, const TextRectangle& page);
};
