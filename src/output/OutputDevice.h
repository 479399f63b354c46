#pragma once
// The drawing facade: one device context is classified once into its
// output-device kind, and each drawing, selection and measuring operation
// goes to what that kind understands: GDI for the screen and printer, the
// PDF device's own operations for both PDF paths, each writer's measuring
// for the other exports.
//
// Every operation takes the kind; -1 asks it to classify the device context
// itself (what the page renderer does). A kind that does not match the
// device context's class is treated as a kind that draws nothing.

#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"

class ZelTextSupporter;

// The kind the device context reports (see OutputDeviceKind): the page
// documents' recorder, the PDF devices and every other writer report their
// kind; any other device context (and none) is 0.
int GetDeviceKind(const CDC* dc);
// The writer a device context of any kind but 0 is (only the writers'
// classes report those kinds); null for kind 0 and for none. Cheaper than a
// dynamic_cast, which every text laid out would otherwise pay.
ExportCDC* DeviceWriter(CDC* dc);
// Whether the device takes a band's background fill: the screen, the
// printer and the PDF devices do; the writers that lay pages out as text or
// cells take none, and there is nothing to fill without a device.
bool DevicePaintsBackground(const CDC* dc);

CBrush* DeviceGetCurrentBrush(CDC* dc, int kind);
CPen* DeviceGetCurrentPen(CDC* dc, int kind);
CFont* DeviceGetCurrentFont(CDC* dc, int kind);
// (0, 0) on a kind that does not measure.
CSize DeviceGetTextExtent(CDC* dc, int kind, const CString& text);
// The same for `count` code units at `text`.
CSize DeviceGetTextExtent(CDC* dc, int kind, const char16_t* text, int count);
BOOL DeviceGetTextMetrics(CDC* dc, int kind, TEXTMETRICW* metrics);
CBrush* DeviceSelectBrush(CDC* dc, int kind, CBrush* brush);
CPen* DeviceSelectPen(CDC* dc, int kind, CPen* pen);
CFont* DeviceSelectFont(CDC* dc, int kind, CFont* font);
// True when selecting the font on a writer (and putting back what it
// replaced) would change nothing: it is selected there already, with the
// instance it has now, and on the writer's measuring reference too. Never
// for the screen and the PDF device.
bool DeviceFontInUse(CDC* dc, int kind, const CFont* font);
CGdiObject* DeviceSelectStockObject(CDC* dc, int kind, int index);
int DeviceSetBkMode(CDC* dc, int kind, int mode);
void DeviceSetTextColor(CDC* dc, int kind, COLORREF color);
void DeviceTextOut(CDC* dc, int kind, int x, int y, const CString& text);
// Orientation 0 (and the first PDF path) writes unrotated; 1 and 2 turn by
// 90 degrees, 3 by 180, 4 by 270 on the PDF device; the plain device writes
// unrotated with whatever (turned) font the caller selected.
void DeviceTextOutRotated(CDC* dc, int kind, int x, int y, const CString& text, int orientation);

BOOL DeviceEllipse(CDC* dc, int left, int top, int right, int bottom, int kind);
void DeviceFillRect(CDC* dc, const CRect& rect, CBrush* brush, int kind);
const void* DeviceGetSafeHdc(CDC* dc, int kind);
CPoint DeviceMoveTo(CDC* dc, int x, int y, int kind);
void DeviceLineTo(CDC* dc, int x, int y, int kind);
BOOL DevicePolygon(CDC* dc, const CPoint* points, int count, int kind);
void DeviceRoundRect(CDC* dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                     int kind);
// On the PDF device the text supporter draws through it (its pdfDevice).
void AttachPdfDevice(CDC* dc, ZelTextSupporter* supporter, int kind);

// --- shape entries ------------------------------------------------------------
// A shape entry to the device: a writer (the PDF device among them) takes
// it through its AddShapeEntry; the screen and the printer draw it.
void DeviceAddShape(CDC* dc, int kind, const PageShapeEntry& entry);

// A picture entry: drawn on the screen and the printer, handed to a writer
// (the PDF device among them) through AddPictureEntry.
void DeviceAddPicture(CDC* dc, int kind, const PagePictureEntry& entry);
// True for the devices drawn on through the device context's operations
// (the screen, the printer, the PDF device), which draw an item's frame
// lines themselves; writers frame pictures in their own way.
bool DeviceDrawsFrames(int kind);

// --- page documents ------------------------------------------------------------
// True for the writers that take a page's print items, where the others
// (the screen, the word document, the spreadsheet and presentation formats
// of the open document family, the recording device) take its preview items
// and a printer its print items.
bool DeviceFollowsPrintFlag(const CDC* dc);

// --- text entries ------------------------------------------------------------
// True for the devices an item draws its text on itself through the
// operations above (the screen, a printer, a bitmap, both PDF paths); every
// other device is a writer and takes text entries.
bool IsDrawnDevice(const CDC* dc);
// What the writer wants laid out for the entry; None on a drawn device.
TextEntryLayout DeviceTextEntryLayout(const CDC* dc, const PageTextEntry& entry);
// Hands the entry to the writer; nothing on a drawn device.
void DeviceAddTextEntry(CDC* dc, const PageTextEntry& entry);
// The device context text is measured on: the PDF device's reference (the
// device itself when it has none), any other device itself.
CDC* DeviceMeasuringDC(CDC* dc);
// A writer that keeps marked-up text as an item of its own (it asks for the
// Markup layout) opens that item, so that the runs the item's markup code
// draws next land in it; nothing on any other device.
void DeviceOpenMarkupEntry(CDC* dc, const PageTextEntry& entry);
// The marked-up text's border line and fill as such a writer records them;
// false when the device records none (the caller then draws them).
bool DeviceRecordMarkupLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color);
bool DeviceRecordMarkupFill(CDC* dc, int x, int y, int width, int height, COLORREF color);
// A run of the marked-up text where it was placed, so that the recorded
// item can be drawn and written again with its text in place.
void DeviceRecordMarkupText(CDC* dc, const CRect& box, COLORREF color, const CString& text,
                            const CString& face, int style, int size, int underline);
// A picture that a writer keeping marked-up text as an item of its own
// (a recording of pages) records as an item too: the record with a copy of
// the picture it owns, or with none when the record refers to the picture
// by name; `numbered` names it after the recording's next picture number
// (in hex) instead of its record's name. Nothing on any other device.
void DeviceRecordPicture(CDC* dc, const ZelItemRecord& record, const CxImage* picture, bool numbered);
// The name the next picture takes on a writer that names its pictures
// after their item (a slide's picture); nothing elsewhere.
void DeviceNameNextPicture(CDC* dc, const CString& name);

// --- device capabilities ------------------------------------------------------
// How the writer takes the item text engines' lines; a drawn device takes
// none and fills marked-up backgrounds itself.
TextLineHabits DeviceTextLineHabits(const CDC* dc);
// Where the device shows items: the screen preview (a printer prints),
// paper for every export, both for a page document.
ItemMedium DeviceItemMedium(const CDC* dc);
// False for a writer with no place for pictures (the text export), so that
// charts and barcodes are not rendered for it at all.
bool DeviceTakesPictures(const CDC* dc);
// Where the device puts the items of a page document's page bands; on the
// page for the screen, the printer and no device.
PageBandPlacement DevicePageBandPlacement(const CDC* dc);

// --- recorded items -----------------------------------------------------------
// True when the device records barcodes and charts whole (the page
// document's recorder) rather than taking them as pictures.
bool DeviceRecordsItems(const CDC* dc);
// The barcode as the recorder keeps it; nothing on any other device.
void DeviceRecordBarcode(CDC* dc, const ZelItemRecord& record, const ZelBarcodeRecord& barcode);
// A chart filled with its data, taken over by the recorder; what is drawn
// on the device until DeviceEndChart lies on the chart.
void DeviceBeginChart(CDC* dc, const ZelChartRecord& record, std::unique_ptr<CObject> chart);
void DeviceEndChart(CDC* dc);
