#include "repository/component/ChartPictureOutput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CodePage.h"
#include "platform/GdiObjects.h"
#include "platform/Notifier.h"
#include "supporter/Base64Codec.h"
#include "supporter/TempFileManager.h"

namespace {

std::vector<uint8_t> EncodedChartPicture(const CxImage* picture, uint32_t type) {
    std::vector<uint8_t> bytes;
    if (picture && picture->IsValid() && !picture->Encode(bytes, type))
        bytes.clear();
    return bytes;
}

void ReportChartPictureNotWritten() {
    AfxMessageBox(CString(kPictureNotWritten), MB_OK);
}

// The text state every picture entry starts from.
template <class Writer> void ResetChartPictureText(Writer* writer) {
    writer->SetFontColor(0);
    writer->SetFont(CString(), -1, -1);
    writer->SetHAlign(0);
    writer->SetVAlign(0);
}

} // namespace

double ChartPictureScale(double exportDS, int width, int height) {
    double scale =
        std::isfinite(exportDS) && exportDS > 0 && exportDS <= 10 ? exportDS : kDefaultChartPictureScale;
    for (int side : {width, height}) {
        const double units = static_cast<double>(side) + 1;
        if (units > 0 && units * scale > kMaxChartPictureSide)
            scale = kMaxChartPictureSide / units;
    }
    return scale;
}

CSize ChartPictureSize(double scale, int width, int height) {
    auto side = [scale](int units) {
        const double pixels = std::trunc((static_cast<double>(units) + 1) * scale);
        return static_cast<int>(std::clamp(pixels, 0.0, static_cast<double>(kMaxChartPictureSide)));
    };
    return CSize(side(width), side(height));
}

bool TakesChartPicture(CDC* dc) {
    return dynamic_cast<HwpCDC*>(dc) || dynamic_cast<HmlCDC*>(dc) || dynamic_cast<PptxCDC*>(dc) ||
           dynamic_cast<DocxCDC*>(dc) || dynamic_cast<OdpCDC*>(dc) || dynamic_cast<OdtCDC*>(dc) ||
           dynamic_cast<OdsCDC*>(dc) || dynamic_cast<RtfCDC*>(dc) || dynamic_cast<XLSCDC*>(dc) ||
           dynamic_cast<XLSXCDC*>(dc) || dynamic_cast<PDFCDC*>(dc);
}

std::unique_ptr<CxImage> PaintChartPicture(int width, int height, const std::function<void(CDC*)>& paint) {
    if (width <= 0 || height <= 0 || width > kMaxChartPictureSide || height > kMaxChartPictureSide ||
        !platform::BitmapSizeAllowed(width, height))
        return nullptr;
    CDC screen;
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen))
        return nullptr;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, width, height))
        return nullptr;
    CBitmap* previous = memory.SelectObject(&bitmap);
    CBrush white(RGB(255, 255, 255));
    DeviceFillRect(&memory, 0.0, 0.0, static_cast<double>(width), static_cast<double>(height), &white);
    if (paint)
        paint(&memory);
    if (previous)
        memory.SelectObject(previous);
    auto picture = std::make_unique<CxImage>();
    const bool made = picture->CreateFromBitmap(bitmap) && picture->IsValid();
    memory.DeleteDC();
    if (!made)
        return nullptr;
    return picture;
}

bool PutChartPicture(CDC* dc, const CxImage* picture, const ChartPicturePlacement& at) {
    if (!dc)
        return false;
    const bool valid = picture && picture->IsValid();
    const int x = at.x, y = at.y, w = at.width, h = at.height;

    if (auto* xls = dynamic_cast<XLSCDC*>(dc)) {
        ResetChartPictureText(xls);
        xls->SetCellType(CString("Image"));
        xls->SetCellFormat(CString());
        xls->SetBorder(nullptr);
        // The sheet counts an entry without picture bytes among the
        // pictures it left out, which the export reports.
        std::vector<uint8_t> png = EncodedChartPicture(picture, CXIMAGE_FORMAT_PNG);
        const bool written = !png.empty();
        xls->AddPicture(x, y, w, h, std::move(png));
        return written;
    }
    if (!valid) {
        ReportChartPictureNotWritten();
        return false;
    }
    if (auto* hwp = dynamic_cast<HwpCDC*>(dc)) {
        std::vector<uint8_t> jpeg = EncodedChartPicture(picture, CXIMAGE_FORMAT_JPG);
        if (jpeg.empty()) {
            ReportChartPictureNotWritten();
            return false;
        }
        ResetChartPictureText(hwp);
        hwp->SetLineSpace(0);
        hwp->AddImage(x, y, w, h, std::move(jpeg));
        return true;
    }
    if (auto* hml = dynamic_cast<HmlCDC*>(dc)) {
        std::vector<uint8_t> jpeg = EncodedChartPicture(picture, CXIMAGE_FORMAT_JPG);
        if (jpeg.empty()) {
            ReportChartPictureNotWritten();
            return false;
        }
        std::vector<uint8_t> text;
        Base64Codec().Encode(jpeg.data(), static_cast<uint32_t>(jpeg.size()), text);
        hml->AddImageData(x, y, w, h, false, CString::FromUtf8(reinterpret_cast<const char*>(text.data())), 0,
                          -1);
        return true;
    }
    if (auto* pptx = dynamic_cast<PptxCDC*>(dc)) {
        ResetChartPictureText(pptx);
        pptx->SetBorder(nullptr);
        pptx->AddCell(x, y, w, h, CString(), CString("IMAGE"), CRect(0, 0, 0, 0), picture, at.name);
        return true;
    }
    if (auto* docx = dynamic_cast<DocxCDC*>(dc)) {
        ResetChartPictureText(docx);
        docx->AddImage(x, y, w, h, *picture, 0, -1);
        return true;
    }
    if (auto* odp = dynamic_cast<OdpCDC*>(dc)) {
        odp->SetFont(CString(), -1, -1);
        odp->SetHAlign(0);
        odp->SetVAlign(0);
        odp->AddImage(x, y, w, h, *picture, 0);
        return true;
    }
    if (auto* odt = dynamic_cast<OdtCDC*>(dc)) {
        odt->SetFont(CString(), -1, -1);
        odt->SetHAlign(0);
        odt->SetVAlign(0);
        odt->AddImage(x, y, w, h, *picture);
        return true;
    }
    if (auto* ods = dynamic_cast<OdsCDC*>(dc)) {
        ods->SetFont(CString(), -1, -1);
        ods->SetHAlign(0);
        ods->SetVAlign(0);
        ods->AddImage(x, y, w, h, *picture);
        return true;
    }
    if (auto* rtf = dynamic_cast<RtfCDC*>(dc)) {
        std::vector<uint8_t> png = EncodedChartPicture(picture, CXIMAGE_FORMAT_PNG);
        if (png.empty()) {
            ReportChartPictureNotWritten();
            return false;
        }
        ResetChartPictureText(rtf);
        rtf->AddImage(x, y, w, h, CString("png"), std::move(png));
        return true;
    }
    if (auto* xlsx = dynamic_cast<XLSXCDC*>(dc)) {
        ResetChartPictureText(xlsx);
        xlsx->SetCellType(CString("Image"));
        xlsx->SetCellFormat(CString());
        xlsx->SetBorder(nullptr);
        xlsx->AddImage(x, y, w, h, *picture);
        return true;
    }
    if (auto* pdf = dynamic_cast<PDFCDC*>(dc)) {
        // The PDF writers embed pictures from PNG files.
        const CString path = MakeTempFilePath(CString(PictureMarker::Pdf), CString("png"));
        if (path.IsEmpty() || !picture->Save(path, CXIMAGE_FORMAT_PNG)) {
            if (!path.IsEmpty()) {
                std::error_code ec;
                std::filesystem::remove(path.ToUtf8(), ec);
            }
            ReportChartPictureNotWritten();
            return false;
        }
        pdf->DrawImage(x, y, w, h, at.transparent, platform::WideToAnsiBytes(path.View()), CString(),
                       CString());
        std::error_code ec;
        std::filesystem::remove(path.ToUtf8(), ec);
        return true;
    }
    return false;
}
