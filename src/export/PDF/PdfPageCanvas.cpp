#include "export/PDF/PdfPageCanvas.h"

#include "export/PDF/PdfDocument.h"
#include "export/PDF/PdfImage.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfPngReader.h"
#include "export/PDF/PdfWriter.h"

PdfPageCanvas::PdfPageCanvas(PdfWriter* writer) : m_writer(writer) {}

void PdfPageCanvas::Reset() {
    m_buffer.Reset();
    m_inText = false;
}

void PdfPageCanvas::BeginText() {
    m_inText = true;
    m_buffer.AppendAscii("BT\n");
}

void PdfPageCanvas::EndText() {
    m_inText = false;
    m_buffer.AppendAscii("ET\n");
}

void PdfPageCanvas::MoveText(float x, float y) {
    m_buffer.AppendFloat(x).AppendByte(' ').AppendFloat(y).AppendAscii(" Td\n");
}

void PdfPageCanvas::SaveState() {
    m_buffer.AppendAscii("q\n");
}

void PdfPageCanvas::RestoreState() {
    m_buffer.AppendAscii("Q\n");
}

void PdfPageCanvas::SetLineWidth(float width) {
    m_buffer.AppendFloat(width).AppendAscii(" w\n");
}

void PdfPageCanvas::SetRGBStrokeColor(float r, float g, float b) {
    m_buffer.AppendFloat(r).AppendByte(' ').AppendFloat(g).AppendByte(' ').AppendFloat(b).AppendAscii(
        " RG\n");
}

void PdfPageCanvas::MoveTo(float x, float y) {
    m_buffer.AppendFloat(x).AppendByte(' ').AppendFloat(y).AppendAscii(" m\n");
}

void PdfPageCanvas::LineTo(float x, float y) {
    m_buffer.AppendFloat(x).AppendByte(' ').AppendFloat(y).AppendAscii(" l\n");
}

void PdfPageCanvas::Stroke() {
    m_buffer.AppendAscii("S\n");
}

bool PdfPageCanvas::AddImage(const CString& path, const CString& name, float a, float b, float c, float d,
                             float e, float f) {
    if (m_writer == nullptr || m_writer->GetPdfDocument() == nullptr)
        return false;
    PdfPageResourceTable* resources = m_writer->GetPdfDocument()->GetPageResources();
    if (resources == nullptr)
        return false;
    const CString imageName = name.IsEmpty() ? FormatString("img%d", m_writer->NextImageNumber()) : name;
    const PdfIndirectReference* reference = m_writer->FindImage(imageName);
    if (reference == nullptr) {
        // A picture drawn again under its name is not read again.
        auto reader = std::make_unique<PdfPngReader>(path);
        reader->Process();
        if (!reader->HasImage())
            return false;
        const PdfIndirectReference* mask = nullptr;
        if (std::unique_ptr<PdfPngReader> maskReader = reader->GetMaskImage())
            mask = m_writer->AddImageOnce(
                std::make_unique<PdfImage>(std::move(maskReader), imageName + "_mask", nullptr));
        reference = m_writer->AddImageOnce(std::make_unique<PdfImage>(std::move(reader), imageName, mask));
        if (reference == nullptr)
            return false;
    }
    resources->AddXObject(imageName, reference->Clone());
    m_buffer.AppendAscii("q ");
    m_buffer.AppendFloat(a).AppendByte(' ').AppendFloat(b).AppendByte(' ').AppendFloat(c).AppendByte(' ');
    m_buffer.AppendFloat(d).AppendByte(' ').AppendFloat(e).AppendByte(' ').AppendFloat(f);
    m_buffer.AppendAscii(" cm ");
    const std::vector<uint8_t> pdfName = PdfName::Escape(imageName);
    m_buffer.AppendBytes(pdfName.data(), static_cast<int>(pdfName.size()));
    m_buffer.AppendAscii(" Do Q\n");
    return true;
}
