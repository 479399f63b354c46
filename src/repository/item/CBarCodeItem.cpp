#include "repository/item/CBarCodeItem.h"

#include <algorithm>
#include <cmath>

#include "barcode/DataMatrixBarcode.h"
#include "barcode/LinearBarcode.h"
#include "barcode/MaxiCodeBarcode.h"
#include "barcode/Pdf417Barcode.h"
#include "barcode/QrCodeBarcode.h"
#include "output/CellBorders.h"
#include "output/ImageOutput.h"
#include "output/OutputDevice.h"
#include "platform/Clock.h"
#include "repository/item/ItemDeviceObjects.h"
#include "repository/item/ItemWriterState.h"

namespace {

constexpr int kLastLinearType = 17;
constexpr int kPdf417Type = 18;
constexpr int kDataMatrixType = 19;
constexpr int kQrCodeType = 20;
constexpr int kMaxiCodeType = 21;
constexpr COLORREF kWhite = RGB(255, 255, 255);

char FirstByte(const CString& text, char fallback) {
    return text.IsEmpty() ? fallback : static_cast<char>(text[0] & 0xFF);
}

// The pixel side of a picture of `units` report units at the scale; 0 when
// the item has no extent.
int PictureSide(int units, double scale) {
    if (units <= 0 || !(scale > 0))
        return 0;
    return TruncUnit((units + 1) * scale);
}

// The largest picture of a symbol: far more than any symbol needs to scan,
// small enough that an item of absurd size cannot exhaust the memory.
constexpr double kMaxPictureSide = 16384;
constexpr double kMaxPicturePixels = 4.0 * 1024 * 1024;

// The render scale at which a picture of the item keeps within those
// bounds: the picture scale, reduced for very large items.
double FittingScale(int width, int height, double wanted) {
    const double w = width + 1.0;
    const double h = height + 1.0;
    double s = wanted;
    s = std::min(s, kMaxPictureSide / w);
    s = std::min(s, kMaxPictureSide / h);
    s = std::min(s, std::sqrt(kMaxPicturePixels / (w * h)));
    return s;
}

// A picture of a transparent item lets the white show through.
void MakeWhiteTransparent(CxImage& picture) {
    RGBQUAD white;
    white.rgbRed = white.rgbGreen = white.rgbBlue = 255;
    picture.SetTransColor(white);
    picture.SetTransIndex(0);
}

} // namespace

std::unique_ptr<LinearBarcode> CBarCodeItem::MakeLinearEncoder() const {
    auto linear = std::make_unique<LinearBarcode>(
        m_barcode.type, m_barcode.subtype, GetForeColor(), m_barcode.fontColor, GetFaceName(), GetFontStyle(),
        GetFontSize(), GetHAlign(), GetVAlign(), GetWidth(), GetHeight(), GetValue(), m_barcode.textVisible,
        FirstByte(m_codabarStart, 'A'), FirstByte(m_codabarStop, 'B'), m_codabarChecksum);
    linear->SetBaseObjectWidth(m_baseObjectWidth);
    linear->SetBarHeightOption(m_barHeightOption);
    linear->SetCheckCharacterOption(m_checksum);
    linear->SetGs1Option(m_barcode.type == LinearBarcode::kCode128 ? m_linearGs1 : 0);
    linear->SetWidthScale(m_barWidthScale);
    linear->SetTransparency(Settings().barcodeTransparent);
    linear->SetRotation(m_rotate);
    // The check-digit and GS1 options take effect at the next encoding.
    linear->SetText(GetValue());
    return linear;
}

bool CBarCodeItem::DrawSymbol(CDC* dc, int x, int y, double scale, int width, int height, bool direct) {
    const int type = m_barcode.type;
    const int hAlign = GetHAlign();
    const int vAlign = GetVAlign();
    // A value the symbology cannot hold draws no symbol: the person is told
    // which item, which value and why, rather than left with a blank box.
    const auto warnIfUnencodable = [this](const CString& why) {
        if (!why.IsEmpty())
            GetOwner().WarnOfItem(CString("The barcode item ") + GetId() + CString(" cannot encode \"") +
                                  GetValue() + CString("\": ") + why + CString("; it shows no symbol."));
    };
    if (type >= 0 && type <= kLastLinearType) {
        std::unique_ptr<LinearBarcode> linear = MakeLinearEncoder();
        linear->Draw(dc, x, y, scale, width, height);
        warnIfUnencodable(linear->GetEncodeError());
        return true;
    }
    switch (type) {
    case kPdf417Type: {
        Pdf417Barcode pdf417(GetForeColor(), hAlign, vAlign, width, height, GetValue());
        pdf417.SetColumns(m_pdfColumns);
        pdf417.SetRowHeightFactor(m_barHeightScale);
        pdf417.Draw(dc, x, y, scale, width, height);
        warnIfUnencodable(pdf417.GetEncodeError());
        return true;
    }
    case kDataMatrixType: {
        DataMatrixBarcode matrix(GetForeColor(), hAlign, vAlign, width, height, GetValue());
        matrix.SetEncoding(m_encodeMode);
        matrix.SetGs1(m_dataMatrixGs1);
        matrix.SetCellSize(m_dataMatrixCellSize);
        matrix.SetAutoScale(m_autoScale);
        matrix.Draw(dc, x, y, scale, width, height);
        warnIfUnencodable(matrix.GetEncodeError());
        return true;
    }
    case kQrCodeType: {
        QrCodeBarcode qr(GetForeColor(), hAlign, vAlign, width, height, GetValue());
        qr.SetLevel(m_qrErrorCorrection);
        qr.SetCellSize(m_qrCellSize);
        qr.SetEncoding(m_encodeMode);
        qr.SetAutoFit(m_autoScale);
        // Only the direct drawing lays QR modules out by the base width.
        if (direct)
            qr.SetModuleSize(std::trunc(m_baseObjectWidth));
        qr.Draw(dc, x, y, scale, width, height);
        if (qr.EncoderFailed())
            GetOwner().WarnOfItem(qr.GetEncodeError());
        return true;
    }
    case kMaxiCodeType: {
        MaxiCodeBarcode maxi(hAlign, vAlign, width, height, GetForeColor(), GetValue());
        maxi.SetMode(m_maxiCodeMode);
        maxi.Draw(dc, x, y, scale, width, height);
        if (!maxi.GetEncodeReport().IsEmpty())
            GetOwner().WarnOfItem(maxi.GetEncodeReport());
        else
            warnIfUnencodable(maxi.GetEncodeError());
        return true;
    }
    default: {
        // No encoder has this type: say so rather than draw a stand-in.
        CString message;
        message.Format(CString("[Barcode] Unknown barcode type %d of item %s: nothing is drawn."), type,
                       GetId());
        GetOwner().WarnOfItem(message);
        return false;
    }
    }
}

std::unique_ptr<CxImage> CBarCodeItem::MakeBarcodeImage(bool withBorders) {
    const int width = GetWidth();
    const int height = GetHeight();
    const double scale = FittingScale(width, height, kPictureScale);
    const int pixelWidth = PictureSide(width, scale);
    const int pixelHeight = PictureSide(height, scale);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    RasterDC bitmap(pixelWidth, pixelHeight, GetTransparent() ? kWhite : GetBackColor());
    if (!bitmap.HasOutput())
        return nullptr;
    if (!DrawSymbol(&bitmap, 0, 0, scale, width, height, false))
        return nullptr;
    if (withBorders)
        DrawCellBorders(&bitmap, 0, 0, width * scale, height * scale, scale, GetBorderLines(), 1);
    auto picture = std::make_unique<CxImage>();
    if (!picture->CreateFromBitmap(bitmap.Bitmap()) || !picture->IsValid())
        return nullptr;
    if (GetTransparent())
        MakeWhiteTransparent(*picture);
    return picture;
}

namespace {

// A barcode goes to the writers as a bare picture at the item's size.
PagePictureEntry BarcodeEntry(const CReportItem& item, double left, double top, double width, double height,
                              std::unique_ptr<CxImage> picture) {
    PagePictureEntry entry;
    entry.box = EntryBox{left, top, width, height};
    entry.shownWidth = width;
    entry.shownHeight = height;
    entry.asIs = true;
    entry.bare = true;
    entry.frame = item.GetBorderLines();
    entry.whiteTransparent = item.GetTransparent() ? 1 : 0;
    entry.pictureNumber = item.GetPageBandMarker();
    entry.image = std::move(picture);
    return entry;
}

} // namespace

void CBarCodeItem::DrawToWriter(CDC* dc, int kind, double x, double y, double scale) {
    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    // An invalid picture never reaches a writer.
    std::unique_ptr<CxImage> picture = MakeBarcodeImage(true);
    if (!picture)
        return;
    // The writers place it at its device position in the item's own
    // (unscaled) size.
    PagePictureEntry entry =
        BarcodeEntry(*this, TruncUnit(b.left), TruncUnit(b.top), GetWidth(), GetHeight(), std::move(picture));
    entry.text.Format(CString("%s_%s_%d"), GetType(), GetId(), static_cast<int>(timeGetTime()));
    DeviceAddPicture(dc, kind, entry);
}

void CBarCodeItem::DrawToPdf(CDC* dc, double x, double y, double scale) {
    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    if (std::unique_ptr<CxImage> picture = MakeBarcodeImage(false))
        DeviceAddPicture(dc, kDevicePdf,
                         BarcodeEntry(*this, TruncUnit(b.left), TruncUnit(b.top), TruncUnit(b.width),
                                      TruncUnit(b.height), std::move(picture)));
    DrawCellBorders(dc, b.left, b.top, b.width, b.height, scale, GetBorderLines(), 1);
}

void CBarCodeItem::DrawRotatedSymbol(CDC* dc, double left, double top, double width, double height,
                                     double scale) {
    // The 2D encoders do not turn their symbols: the symbol is drawn upright
    // into a bitmap with the sides exchanged and the picture is turned.
    // A box beyond the picture bounds is rendered smaller and stretched.
    if (!(width >= 1 && height >= 1))
        return;
    const double shrink = std::min({1.0, kMaxPictureSide / width, kMaxPictureSide / height,
                                    std::sqrt(kMaxPicturePixels / (width * height))});
    const int pixelWidth = TruncUnit(height * shrink);
    const int pixelHeight = TruncUnit(width * shrink);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;
    RasterDC bitmap(pixelWidth, pixelHeight, kWhite);
    if (!bitmap.HasOutput() || !DrawSymbol(&bitmap, 0, 0, scale * shrink, GetHeight(), GetWidth(), false))
        return;
    CxImage picture;
    if (!picture.CreateFromBitmap(bitmap.Bitmap()) || !picture.Rotate(m_rotate))
        return;
    MakeWhiteTransparent(picture);
    picture.Draw(dc,
                 CRect(TruncUnit(left), TruncUnit(top), TruncUnit(left + width), TruncUnit(top + height)));
}

void CBarCodeItem::DrawToScreen(CDC* dc, double x, double y, double scale) {
    const int kind = kDeviceScreen;
    const ItemDeviceBox b = GetDeviceBox(x, y, scale);
    DeviceSetTextColor(dc, kind, GetForeColor());
    const ItemBackground background(dc, kind, GetTransparent() != 0, GetBackColor(), b.left, b.top, b.width,
                                    b.height);
    if (m_rotate != 0 && m_barcode.type > kLastLinearType)
        DrawRotatedSymbol(dc, b.left, b.top, b.width, b.height, scale);
    else
        DrawSymbol(dc, TruncUnit(b.left), TruncUnit(b.top), scale, GetWidth(), GetHeight(), true);
    DrawCellBorders(dc, b.left, b.top, b.width, b.height, scale, GetBorderLines(), 1);
    RaiseOwnerExtentB(b.top + b.height);
    RaiseOwnerExtentA(b.left + b.width);
}

void CBarCodeItem::Draw(CDC* dc, double x, double y, double scale) {
    if (!IsVisibleOn(dc))
        return;
    // A barcode has no text form: a writer without pictures gets nothing.
    if (!DeviceTakesPictures(dc))
        return;
    const int kind = GetDeviceKind(dc);
    if (DeviceRecordsItems(dc)) {
        ZelItemRecord record;
        FillItemRecord(record, *this, x, y);
        ZelBarcodeRecord barcode;
        barcode.type = m_barcode.type;
        barcode.subtype = m_barcode.subtype;
        barcode.rotation = m_rotate;
        barcode.value = GetValue();
        barcode.textColor = m_barcode.fontColor;
        barcode.textVisible = m_barcode.textVisible ? 1 : 0;
        barcode.barWidthScale = m_barWidthScale;
        barcode.barHeightScale = m_barHeightScale;
        barcode.barHeightOption = m_barHeightOption;
        barcode.qrErrorCorrection = m_qrErrorCorrection;
        barcode.qrCellSize = m_qrCellSize;
        barcode.codabarStart = m_codabarStart;
        barcode.codabarStop = m_codabarStop;
        barcode.codabarChecksum = m_codabarChecksum;
        barcode.checksum = m_checksum;
        barcode.encoding = m_encodeMode;
        barcode.dataMatrixCellSize = m_dataMatrixCellSize;
        barcode.gs1 = m_barcode.type == LinearBarcode::kCode128 ? m_linearGs1 : m_dataMatrixGs1;
        barcode.maxiCodeMode = m_maxiCodeMode;
        barcode.pdfColumns = m_pdfColumns;
        barcode.autoScale = m_autoScale;
        DeviceRecordBarcode(dc, record, barcode);
        return;
    }
    if (!IsDrawnDevice(dc))
        DrawToWriter(dc, kind, x, y, scale);
    else if (kind == kDevicePdf)
        DrawToPdf(dc, x, y, scale);
    else
        DrawToScreen(dc, x, y, scale);
}
