#include "export/PDF/PdfImage.h"

#include "export/PDF/PdfIndirectReference.h"
#include "export/PDF/PdfName.h"
#include "export/PDF/PdfNumber.h"

PdfImage::PdfImage(std::unique_ptr<PdfPngReader> reader, const CString& name,
                   const PdfIndirectReference* mask)
    : m_name(name), m_reader(std::move(reader)) {
    Put("Type", std::make_unique<PdfName>("XObject"));
    Put("Subtype", std::make_unique<PdfName>("Image"));
    Put("Width", std::make_unique<PdfNumber>(m_reader->GetWidth()));
    Put("Height", std::make_unique<PdfNumber>(m_reader->GetHeight()));
    if (mask != nullptr)
        Put("SMask", mask->Clone());
    const int components = m_reader->GetColorComponents();
    Put("ColorSpace", std::make_unique<PdfName>(components == 1   ? "DeviceGray"
                                                : components == 3 ? "DeviceRGB"
                                                                  : "DeviceCMYK"));
    Merge(m_reader->GetAdditional());
    Put("BitsPerComponent", std::make_unique<PdfNumber>(m_reader->GetBitsPerComponent()));
    if (m_reader->IsCompressed()) {
        SetCompressedData(m_reader->GetImageData());
    } else {
        SetData(m_reader->GetImageData());
        Compress();
    }
}
