#pragma once
// A barcode. The item keeps its symbology settings; the symbol encoders
// (linear, PDF417, DataMatrix, QR Code, MaxiCode) take them over when the
// barcode is drawn, so a clone draws the same symbol as its original.
// Types 0-17 are the linear symbologies, 18 PDF417, 19 DataMatrix, 20 QR
// Code, 21 MaxiCode; any other type draws nothing and says so.

#include <memory>

#include "repository/item/CReportItem.h"

class LinearBarcode;
class CxImage;
class RasterDC;

struct BarcodeProps {
    COLORREF fontColor = 0;
    int type = -1;
    CString subtype;
    int textVisible = 1;
};

class CBarCodeItem : public ReportItemOf<CBarCodeItem> {
public:
    // The common values (borders, font, alignment, links, expressions) come
    // in `props`; values the barcode has no use for (thickness, line type,
    // column, ...) are left at their defaults by the reader.
    CBarCodeItem(ReportItemProps props, BarcodeProps barcode)
        : ReportItemOf(std::move(props)), m_barcode(std::move(barcode)) {}
    const char* GetKindName() const override { return "CBarCodeItem"; }

    COLORREF GetBarcodeFontColor() const { return m_barcode.fontColor; }
    int GetBarcodeType() const { return m_barcode.type; }
    const CString& GetBarcodeSubtype() const { return m_barcode.subtype; }
    int GetTextVisible() const { return m_barcode.textVisible; }
    // The symbol follows the settings at its next drawing.
    void SetBarcodeType(int type) { m_barcode.type = type; }
    void SetBarcodeSubtype(const CString& subtype) { m_barcode.subtype = subtype; }
    void SetBarcodeFontColor(COLORREF color) { m_barcode.fontColor = color; }
    void SetTextVisible(int visible) { m_barcode.textVisible = visible; }

    int GetRotate() const { return m_rotate; }
    void SetRotate(int v) { m_rotate = v; }
    double GetBaseObjectWidth() const { return m_baseObjectWidth; }
    void SetBaseObjectWidth(double v) { m_baseObjectWidth = v; }
    double GetBarWidthScale() const { return m_barWidthScale; }
    void SetBarWidthScale(double v) { m_barWidthScale = v; }
    double GetBarHeightScale() const { return m_barHeightScale; }
    void SetBarHeightScale(double v) { m_barHeightScale = v; }
    int GetPdfColumns() const { return m_pdfColumns; }
    void SetPdfColumns(int v) { m_pdfColumns = v; }
    int GetBarHeightOption() const { return m_barHeightOption; }
    // Only the linear symbologies 0 to 5 and 12 have the option.
    void SetBarHeightOption(int v) {
        const int t = m_barcode.type;
        m_barHeightOption = (t >= 0 && t <= 5) || t == 12 ? v : 0;
    }
    const CString& GetQrErrorCorrection() const { return m_qrErrorCorrection; }
    void SetQrErrorCorrection(const CString& v) { m_qrErrorCorrection = v; }
    int GetQrCellSize() const { return m_qrCellSize; }
    void SetQrCellSize(int v) { m_qrCellSize = v; }
    const CString& GetEncodeMode() const { return m_encodeMode; }
    void SetEncodeMode(const CString& v) { m_encodeMode = v; }
    const CString& GetCodabarStartChar() const { return m_codabarStart; }
    void SetCodabarStartChar(const CString& v) { m_codabarStart = v; }
    const CString& GetCodabarStopChar() const { return m_codabarStop; }
    void SetCodabarStopChar(const CString& v) { m_codabarStop = v; }
    int GetCodabarChecksum() const { return m_codabarChecksum; }
    void SetCodabarChecksum(int v) { m_codabarChecksum = v; }
    int GetChecksum() const { return m_checksum; }
    void SetChecksum(int v) { m_checksum = v; }
    int GetDataMatrixCellSize() const { return m_dataMatrixCellSize; }
    void SetDataMatrixCellSize(int v) { m_dataMatrixCellSize = v; }
    int GetMaxiCodeMode() const { return m_maxiCodeMode; }
    void SetMaxiCodeMode(int v) { m_maxiCodeMode = v; }
    int GetLinearGs1() const { return m_linearGs1; }
    void SetLinearGs1(int v) { m_linearGs1 = v; }
    int GetDataMatrixGs1() const { return m_dataMatrixGs1; }
    void SetDataMatrixGs1(int v) { m_dataMatrixGs1 = v; }
    int GetAutoScale() const { return m_autoScale; }
    void SetAutoScale(int v) { m_autoScale = v; }

    // The screen, a printer and PDF get the symbol drawn; page documents a
    // record to draw it again; every other writer a picture of it.
    void Draw(CDC* dc, double x, double y, double scale) override;

    // The scale pictures of the symbol are rendered at.
    static constexpr double kPictureScale = 3.0;
    // The symbol (and, with `withBorders`, the item's borders) rendered into
    // a picture of (width + 1) x (height + 1) report units at the picture
    // scale, on the item's background or, for a transparent item, on white
    // that the picture declares transparent. Null when the item has no area
    // or the picture would be too large to hold.
    std::unique_ptr<CxImage> MakeBarcodeImage(bool withBorders);
    // Draws the symbol of the item's type at (x, y) device units with the
    // scale, in a box of width x height report units; false when the type
    // has no encoder (after saying so). `direct`: drawn straight onto the
    // screen or printer, where QR modules follow the base object width.
    bool DrawSymbol(CDC* dc, int x, int y, double scale, int width, int height, bool direct);
    // The configured linear encoder of the item's value (types 0-17).
    std::unique_ptr<LinearBarcode> MakeLinearEncoder() const;

private:
    // The picture branches of the writers (everything but the screen, a
    // printer, PDF and page documents).
    void DrawToWriter(CDC* dc, int kind, double x, double y, double scale);
    void DrawToPdf(CDC* dc, double x, double y, double scale);
    void DrawToScreen(CDC* dc, double x, double y, double scale);
    void DrawRotatedSymbol(CDC* dc, double left, double top, double width, double height, double scale);

private:
    BarcodeProps m_barcode;
    int m_rotate = 0;
    double m_baseObjectWidth = 0.0;
    double m_barWidthScale = 1.0;
    double m_barHeightScale = 1.0;
    int m_pdfColumns = 5;
    int m_barHeightOption = 0;
    CString m_qrErrorCorrection = "M";
    int m_qrCellSize = 2;
    CString m_encodeMode = "UTF-8";
    CString m_codabarStart = "A";
    CString m_codabarStop = "B";
    int m_codabarChecksum = 1;
    int m_checksum = 1;
    int m_dataMatrixCellSize = 3;
    int m_maxiCodeMode = 2;
    int m_linearGs1 = 0;
    int m_dataMatrixGs1 = 0;
    int m_autoScale = 0;
};
