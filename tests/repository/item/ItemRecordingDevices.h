#pragma once
// Call-recording writer device contexts for the item tests: one subclass of
// every writer's device context that writes down, as one readable line,
// every operation an item may send it (the entry state setters, the text
// line buffer, the add operations, the recording device context's records).
// RecordItemOnEveryDevice draws one item on every device kind and returns the
// calls as a text table, one section per device kind; ExpectItemTable
// compares such a table with its reviewed file under tests/data/item.
//
// Line format, for example:
//   SetFontColor #FF0000
//   AddText 10,20,100,30 "abc"
// Numbers are written with %g, colours as #RRGGBB, texts in double quotes
// with newlines written \n.

#include "WriterPictureEntries.h"
#include "WriterShapeEntries.h"
#include <memory>
#include <string>
#include <vector>

#include "export/HWP/HmlCDC.h"
#include "export/HWP/HwpCDC.h"
#include "export/ODF/OdpCDC.h"
#include "export/ODF/OdsCDC.h"
#include "export/ODF/OdtCDC.h"
#include "export/OOXML/PptxCDC.h"
#include "export/OOXML/XLSXCDC.h"
#include "export/OOXML/docx/DocxCDC.h"
#include "export/RTF/RtfCDC.h"
#include "export/TextCDC.h"
#include "export/XLS/XLSCDC.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"
#include "repository/item/CReportItem.h"

namespace itemrec {

// The lines one recording device context wrote.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string line) { calls.push_back(std::move(line)); }
    // The calls whose line starts with the prefix.
    std::vector<std::string> StartingWith(const std::string& prefix) const;
    // The calls, one a line.
    std::string Text() const;
};

// --- how the lines write values ---------------------------------------------
std::string Num(double value);
std::string Color(COLORREF color);
std::string Quote(const CString& text);
std::string Box(double x, double y, double width, double height);
// "T:0/1/#000000 B:..." for the sides the map has; "none" for null.
std::string Borders(const IBorderLines* borders);
std::string Margins(const EntryMargins& margins);
// The fields of the record that differ from a default record (id and box
// always), as "name=value" words.
std::string RecordText(const ZelItemRecord& record);
std::string BarcodeText(const ZelBarcodeRecord& barcode);
// A text entry: its box, margins, texts, the flags that are set and the
// record's words.
std::string TextEntryText(const PageTextEntry& entry);
// The layout the writer of the kind ("Hwp", "Ods", ...) asks for the entry,
// as that writer answers it.
TextEntryLayout RecordedTextEntryLayout(const std::string& kind, const PageTextEntry& entry);

// Every recording device context: the writer class it stands in for, the
// name of its section in a table and the log.
class IRecordingDevice {
public:
    virtual ~IRecordingDevice() = default;
    virtual CDC* AsDC() = 0;
    virtual const char* KindName() const = 0;
    virtual CallLog& Log() = 0;
};

// The operations every recorder logs: the entry state setters and the text
// lines of ExportCDC, and the drawing calls of the plain device context, which
// a writer does not turn into output (a line of them in a table shows an item
// that drew on a writer as if it were a screen).
template <class Writer> class RecordingWriter : public Writer, public IRecordingDevice {
public:
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddPictureEntry(const PagePictureEntry& entry) override {
        zeltest::ForwardPictureEntry(*this, entry);
    }
    explicit RecordingWriter(CDC* reference) : Writer(reference) {}
    CDC* AsDC() override { return this; }
    CallLog& Log() override { return log; }

    void ClearTextLines() override {
        log.Add("ClearTextLines");
        Writer::ExportCDC::ClearTextLines();
    }
    void AppendTextLine(const CString& line) override {
        log.Add("AppendTextLine " + Quote(line));
        Writer::ExportCDC::AppendTextLine(line);
    }
    CString GetTextLines() const override { return Writer::ExportCDC::GetTextLines(); }

    void SetFont(const CString& face, int style, int size) override {
        log.Add("SetFont " + Quote(face) + " " + std::to_string(style) + " " + std::to_string(size));
    }
    void SetFontColor(COLORREF color) override { log.Add("SetFontColor " + Color(color)); }
    void SetHAlign(int align) override { log.Add("SetHAlign " + std::to_string(align)); }
    void SetVAlign(int align) override { log.Add("SetVAlign " + std::to_string(align)); }
    void SetBackColor(COLORREF color) override {
        log.Add("SetBackColor " + (color == static_cast<COLORREF>(-1) ? std::string("none") : Color(color)));
    }
    void SetTransparent(int transparent) override {
        log.Add("SetTransparent " + std::to_string(transparent));
    }
    void SetBorder(const IBorderLines* border) override { log.Add("SetBorder " + Borders(border)); }
    void SetLineSpace(int space) override { log.Add("SetLineSpace " + std::to_string(space)); }
    void SetTextWidth(int percent) override { log.Add("SetTextWidth " + std::to_string(percent)); }
    void SetTextSpace(int space) override { log.Add("SetTextSpace " + std::to_string(space)); }
    void SetWordWrap(int wrap) override { log.Add("SetWordWrap " + std::to_string(wrap)); }
    void SetTextDirection(int direction) override {
        log.Add("SetTextDirection " + std::to_string(direction));
    }
    void SetUnderline(int underline) override { log.Add("SetUnderline " + std::to_string(underline)); }
    void SetUnderlineColor(COLORREF color) override { log.Add("SetUnderlineColor " + Color(color)); }
    void SetStrikeOut(int strike) override { log.Add("SetStrikeOut " + std::to_string(strike)); }
    void SetStrikeColor(COLORREF color) override { log.Add("SetStrikeColor " + Color(color)); }
    void SetHighlightColor(int color) override {
        log.Add("SetHighlightColor " +
                (color < 0 ? std::string("none") : Color(static_cast<COLORREF>(color))));
    }
    void SetSuperscript(int on) override { log.Add("SetSuperscript " + std::to_string(on)); }
    void SetSubscript(int on) override { log.Add("SetSubscript " + std::to_string(on)); }
    void SetCellType(const CString& kind) override { log.Add("SetCellType " + Quote(kind)); }
    void SetCellFormat(const CString& format) override { log.Add("SetCellFormat " + Quote(format)); }
    void SetCellValue(const CString& value) override { log.Add("SetCellValue " + Quote(value)); }

    TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const override {
        return RecordedTextEntryLayout(KindName(), entry);
    }
    void AddTextEntry(const PageTextEntry& entry) override {
        log.Add("AddTextEntry " + TextEntryText(entry));
    }

    BOOL TextOut(int x, int y, const char16_t* text, int count) override {
        log.Add("CDC.TextOut " + std::to_string(x) + "," + std::to_string(y) + " " +
                Quote(CString(std::u16string_view(text, count > 0 ? count : 0))));
        return TRUE;
    }
    using CDC::TextOut;
    CPoint MoveTo(int x, int y) override {
        log.Add("CDC.MoveTo " + std::to_string(x) + "," + std::to_string(y));
        return CDC::MoveTo(x, y);
    }
    BOOL LineTo(int x, int y) override {
        log.Add("CDC.LineTo " + std::to_string(x) + "," + std::to_string(y));
        return CDC::LineTo(x, y);
    }
    BOOL Polygon(const CPoint* points, int count) override {
        std::string line = "CDC.Polygon";
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        log.Add(line);
        return TRUE;
    }
    BOOL Rectangle(int left, int top, int right, int bottom) override {
        log.Add("CDC.Rectangle " + Box(left, top, right - left, bottom - top));
        return TRUE;
    }
    BOOL Ellipse(int left, int top, int right, int bottom) override {
        log.Add("CDC.Ellipse " + Box(left, top, right - left, bottom - top));
        return TRUE;
    }
    void FillRect(const CRect& rect, CBrush* brush) override {
        (void)brush;
        log.Add("CDC.FillRect " + Box(rect.left, rect.top, rect.Width(), rect.Height()));
    }
    BOOL DrawPixels(const CRect& dest, int width, int height, const uint32_t* argb, int stride,
                    const CRect* clip, bool smooth) override {
        (void)argb, (void)stride, (void)clip, (void)smooth;
        log.Add("CDC.DrawPixels " + Box(dest.left, dest.top, dest.Width(), dest.Height()) + " " +
                std::to_string(width) + "x" + std::to_string(height));
        return TRUE;
    }

    CallLog log;
};

class RecordingTextCDC : public RecordingWriter<TextCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Text"; }
    void AddTextItem(double x, double y, double width, double height, const CString& text) override;
};

class RecordingHwpCDC : public RecordingWriter<HwpCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Hwp"; }
    void AddImage(int x, int y, int width, int height, std::vector<uint8_t> jpeg) override;
    void SetRectBorder(int style, int width) override;
    void AddText(double x, double y, double width, double height, const CString& text, const CString& kind,
                 const EntryMargins& margins) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
};

class RecordingHmlCDC : public RecordingWriter<HmlCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Hml"; }
    int AddImageData(int x, int y, int width, int height, bool cell, const CString& base64, int flags,
                     int pictureNumber) override;
    void AddImageObject(int x, int y, int width, int height, int dataId, const CString& text,
                        int pictureNumber) override;
    void AddCell(double x, double y, double width, double height, const CString& text, const CString& kind,
                 const IRichTextStyle* style, int lineSpace, const EntryMargins& margins, int textDirection,
                 int wordWrap, int hAlign, int vAlign, int bandPlacement) override;

private:
    int m_nextDataId = 1;
};

class RecordingPptxCDC : public RecordingWriter<PptxCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Pptx"; }
    CString GetItemText() const override;
    void AddCell(int x, int y, int width, int height, const CString& text, const CString& kind,
                 const CRect& margins, const CxImage* picture, const CString& itemText) override;
    void SetItemText(const CString& text) override;
    void AddText(double x, double y, double width, double height, const CString& text, const CString& kind,
                 const EntryMargins& margins) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType, int thickness,
                 int startArrow, int endArrow) override;
};

class RecordingDocxCDC : public RecordingWriter<DocxCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Docx"; }
    void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags,
                  int pictureNumber) override;
    void AddCell(double x, double y, double width, double height, const CString& text,
                 const CString& linkText, int lineSpace, const EntryMargins& margins, int textDirection,
                 int bandPlacement) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType, int thickness,
                 int startArrow, int endArrow, int layer, int bandPlacement) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness, int layer,
                 int bandPlacement) override;
    void AddEllipse(double x, double y, double width, double height, int lineType, int thickness, int layer,
                    int bandPlacement) override;
};

class RecordingRtfCDC : public RecordingWriter<RtfCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Rtf"; }
    void AddText(int x, int y, int width, int height, const CString& text) override;
    void AddImage(int x, int y, int width, int height, const CString& extension,
                  std::vector<uint8_t> bytes) override;
    void AddText(double x, double y, double width, double height, const CString& text,
                 const IRichTextStyle* style, const EntryMargins& margins) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType, int thickness,
                 int startArrow, int endArrow) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;
    void AddEllipse(double x, double y, double width, double height, int lineType, int thickness) override;
    void AddBoxFill(double x, double y, double width, double height) override;
    void AddBoxBorders(double x, double y, double width, double height) override;
};

class RecordingZelCDC : public RecordingWriter<ZelCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Zel"; }
    void AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) override;
    void AddHtmlRect(int x, int y, int width, int height, COLORREF color) override;
    void AddText(const ZelItemRecord& record) override;
    void AddHtml(const ZelItemRecord& record) override;
    void AppendNote(const CString& text) override;
    bool AddImage(const ZelItemRecord& record, std::shared_ptr<const CxImage> picture) override;
    void AddLine(const ZelItemRecord& record) override;
    void AddRect(const ZelItemRecord& record) override;
    void AddEllipse(const ZelItemRecord& record) override;
    void AddBarcode(const ZelItemRecord& record, const ZelBarcodeRecord& barcode) override;
};

class RecordingXLSCDC : public RecordingWriter<XLSCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Xls"; }
    void AddPicture(int x, int y, int width, int height, std::vector<uint8_t> bytes) override;
    void AddText(double x, double y, double width, double height, const CString& text) override;
};

class RecordingXLSXCDC : public RecordingWriter<XLSXCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Xlsx"; }
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;
    void AddText(double x, double y, double width, double height, const CString& text) override;
    void AddRect(double x, double y, double width, double height, COLORREF fill, int lineType, int thickness,
                 COLORREF lineColor, int rounded, int radius) override;
    void AddEllipse(double x, double y, double width, double height, COLORREF fill,
                    COLORREF lineColor) override;
};

class RecordingOdtCDC : public RecordingWriter<OdtCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Odt"; }
    // The document shape the device makes of a shape entry.
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddShape(const OdfShape& shape);
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;
    void AddText(double x, double y, double width, double height, const CString& text,
                 const EntryMargins& margins) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;
};

class RecordingOdsCDC : public RecordingWriter<OdsCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Ods"; }
    void AddImage(int x, int y, int width, int height, const CxImage& picture) override;
    void AddText(double x, double y, double width, double height, const CString& text) override;
};

class RecordingOdpCDC : public RecordingWriter<OdpCDC> {
public:
    using RecordingWriter::RecordingWriter;
    const char* KindName() const override { return "Odp"; }
    // The document shape the device makes of a shape entry.
    void AddShapeEntry(const PageShapeEntry& entry) override { zeltest::ForwardShapeEntry(*this, entry); }
    void AddShape(const OdfShape& shape);
    void AddImage(int x, int y, int width, int height, const CxImage& picture, int flags) override;
    void AddText(double x, double y, double width, double height, const CString& text,
                 const EntryMargins& margins) override;
    void AddLine(double x, double y, double width, double height, int direction, int lineType,
                 int thickness) override;
    void AddRect(double x, double y, double width, double height, int lineType, int thickness) override;
};

// One recording device context of every writer kind (Text, Hwp, Hml, Pptx,
// Docx, Rtf, Zel, Xls, Xlsx, Odt, Ods, Odp, in that order), all measuring on
// the reference device context.
std::vector<std::unique_ptr<IRecordingDevice>> MakeRecordingDevices(CDC* reference);

// Draws a clone of the item on every writer kind (Draw at the band origin
// (x, y)) and on a screen recording device context, and returns the table:
// a "[Kind]" line per device kind followed by its calls.
std::string RecordItemOnEveryDevice(CReportItem& item, double x, double y, double scale);
// The same through DrawRow with `draw` (the form the layouts use for items
// that grow with their text).
std::string RecordItemRowOnEveryDevice(CReportItem& item, double x, double y, int draw, double scale);

// Compares the table with its reviewed file tests/data/item/<name>
// (support/ReviewedFile.h).
void ExpectItemTable(const std::string& table, const std::string& name);

} // namespace itemrec
