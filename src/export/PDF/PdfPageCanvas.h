#pragma once
// The content of one page as PDF operators, each followed by a line feed.
// The writer keeps the page's direct content in one; the document body
// keeps its text layer in another. Drawing operations of the page devices
// build on this buffer.

#include "export/PDF/PdfOutputBuffer.h"

class PdfWriter;

class PdfPageCanvas {
public:
    explicit PdfPageCanvas(PdfWriter* writer);
    PdfPageCanvas(const PdfPageCanvas&) = delete;
    PdfPageCanvas& operator=(const PdfPageCanvas&) = delete;

    // Empties the content and the text state.
    void Reset();
    void BeginText();
    void EndText();
    // "x y Td".
    void MoveText(float x, float y);
    void SaveState();
    void RestoreState();
    void SetLineWidth(float width);
    // Red, green and blue from 0 to 1.
    void SetRGBStrokeColor(float r, float g, float b);
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void Stroke();

    // Places a PNG picture with the matrix (a b c d e f): its image and soft
    // mask are written once per resource name ("img<n>" when the name is
    // empty), named in the page's resources and drawn with "Do". False, and
    // nothing drawn, when the picture cannot be read.
    bool AddImage(const CString& path, const CString& name, float a, float b, float c, float d, float e,
                  float f);

    int Size() const { return m_buffer.Size(); }
    PdfOutputBuffer& GetBuffer() { return m_buffer; }
    const PdfOutputBuffer& GetBuffer() const { return m_buffer; }
    PdfWriter* GetWriter() const { return m_writer; }
    bool InText() const { return m_inText; }

private:
    PdfWriter* m_writer;
    PdfOutputBuffer m_buffer;
    bool m_inText = false;
};
