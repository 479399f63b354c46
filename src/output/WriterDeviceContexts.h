#pragma once
// The device contexts of the export writers, as far as the drawing layer
// uses them: the base every writer's device context derives from, the
// recording device context of page documents and the PDF device, which the
// drawing layer draws on. Each document and sheet writer keeps the class of
// its format in its own folder; the drawing layer reaches it only through
// the base's setters, page entries and questions.
//
// Every writer device context is made with a reference device context (the
// screen's, normally a measuring CDC) and measures on it: the font it
// selects goes to the reference as well, and its current font, text extents
// and text metrics are the reference's.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "output/BorderLines.h"
#include "output/PageEntries.h"
#include "output/RichTextStyle.h"
#include "platform/CDC.h"
#include "platform/Collections.h"
#include "platform/CxImage.h"

class ZelTextSupporter;

// Output-device kinds of the drawing facade. The document and sheet
// writers are one kind: the drawing layer tells them apart only by what
// ExportCDC's questions answer, so a writer's format is named in its own
// folder alone.
enum OutputDeviceKind : int {
    kDeviceScreen = 0, // screen preview and printer
    kDeviceZrf = 1,    // recording device context of page documents
    kDeviceWriter = 2, // a document or sheet writer
    kDevicePdf = 6,
};

// How a writer takes the text lines that the item text engines (the legacy
// character engine and the marked-up runs) lay out for it, answered by each
// writer's class: the engines draw on the devices that take none.
struct TextLineHabits {
    // An item's text reaches the writer as the text lines of its entry
    // instead of being drawn on it.
    bool takesItemText = false;
    // The legacy engine's lines are collected as the entry's text lines
    // instead of being drawn.
    bool takesLegacyLines = false;
    // A value stays in one cell: split lines do not break at line feeds and
    // are collected whole.
    bool keepsValueInOneCell = false;
    // The lines of an earlier entry are cleared before a value is split.
    bool clearsLinesBeforeSplit = false;
    // A text holding page-number placeholders is kept whole: its numbers are
    // put in later, after the lines were measured.
    bool keepsPlaceholdersWhole = false;
    // Each run of marked-up text reaches the writer as text lines.
    bool takesMarkupRunLines = false;
    // The lines are cleared before each run of marked-up text.
    bool clearsLinesPerMarkupRun = false;
    // The background colour of marked-up text is filled as a rectangle.
    bool fillsMarkupBackground = false;
    // The text engine's wrapped lines reach the writer one text line each,
    // where it would otherwise take the placed text whole and wrap it again.
    bool takesWrappedLines = false;
};

// One line of marked-up text on the device: the text of its runs without
// line breaks, its top and its height in device units, and the runs it is
// made of (their texts make up `text`). A table cell's lines are lines of
// their own, never more of a neighbour's.
struct MarkupTextLine {
    CString text;
    int top = 0;
    int height = 0;
    std::vector<MarkupTextRun> runs;
    // Where a table cell stands on the device: its box and the inset of
    // its text from each side.
    struct CellBox {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int padding = 0;
        // Whether the page rules the cell's sides, and its fill (-1 none).
        bool ruled = false;
        COLORREF fill = static_cast<COLORREF>(-1);
        friend bool operator==(const CellBox&, const CellBox&) = default;
    };
    // The table cells the line lies in, the outermost first (empty outside
    // tables): the table's number among the value's tables, the row, the
    // column, the cell's box and the width of the table's lines on the page
    // (device units; 0 for a table without lines).
    struct CellPlace {
        int table = 0;
        int row = 0;
        int column = 0;
        CellBox box;
        int border = 0;
        friend bool operator==(const CellPlace&, const CellPlace&) = default;
    };
    std::vector<CellPlace> cells;
};

// Where an item shows on a device: the screen preview, paper (printing and
// every export), or both (a page document, shown first and printed later).
enum class ItemMedium { Screen, Paper, ScreenAndPaper };

// Where a writer puts the items of the page header and page tail bands of a
// page document: on each page as they lie, or in the document's own header
// and footer areas (shifted to their tops), every page or only from the
// first page (the areas repeat on every page by themselves).
enum class PageBandPlacement { OnPage, HeaderFooterAreas, HeaderFooterAreasOnce };

// Measuring through the reference device context, shared by every writer.
//
// Items hand a writer one entry at a time: they set the entry's state with
// the setters below, lay their text out with DrawText (which fills the text
// lines), and call one add operation of the writer's own class, which
// consumes the lines and the state. A setter a format has no use for keeps
// its empty default; each writer overrides the ones its format keeps.
class ExportCDC : public CDC, public IExportWarnings {
public:
    explicit ExportCDC(CDC* reference) : m_reference(reference) {}
    int GetOutputDeviceKind() const override { return kDeviceWriter; }
    CDC* GetReferenceDC() const { return m_reference; }

    // What the device could not write and went on after (a picture that
    // would not encode), each text once, for the export to tell when its
    // page is done.
    void AddWarning(const CString& text) override;
    std::vector<CString> TakeWarnings() { return std::exchange(m_warnings, {}); }

    CFont* SelectObject(CFont* font) override;
    using CDC::SelectObject;
    CFont* GetCurrentFont() const override;
    CSize GetTextExtent(const char16_t* text, int count) const override;
    using CDC::GetTextExtent;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const override;

    // --- the text lines of the next entry (filled by the items' DrawText) --
    // The lines' strings stay for the next entry's lines, which then take
    // their room instead of allocating again.
    virtual void ClearTextLines() { m_textLineCount = 0; }
    virtual void AppendTextLine(const CString& line);
    // The lines joined with "\n".
    virtual CString GetTextLines() const;
    // The distance of the wrapped lines that the text engine handed over
    // one by one (see TextLineHabits::takesWrappedLines), in points; 0 when
    // the lines of the next entry did not come so.
    void SetWrappedLinePitch(float pitch) { m_wrappedLinePitch = pitch; }
    float GetWrappedLinePitch() const { return m_wrappedLinePitch; }
    // The lines of marked-up text as the item put its runs out (see
    // TextLineHabits::takesMarkupRunLines), top to bottom: a writer that
    // sets each line apart can give it the height the page gives it. Empty
    // when the next entry's text did not come so, or held a table.
    void ClearMarkupLines() {
        m_markupLines.clear();
        m_markupBreak = false;
        m_markupCells.clear();
    }
    // A run put out at device y `top` on a line `height` units tall: a new
    // line when it starts below the last one or after a break, else more of
    // that line.
    void AppendMarkupRun(int top, int height, const MarkupTextRun& run);
    // A run of text only, shown in the entry's own look.
    void AppendMarkupRun(int top, int height, const CString& text) {
        AppendMarkupRun(top, height, MarkupTextRun{text, CString(), 0, 0, 0, false, false});
    }
    // The next run starts a line of its own (a table cell begins).
    void BreakMarkupLine() { m_markupBreak = true; }
    // The runs until LeaveMarkupCell lie in the cell at (row, column) of the
    // value's table `table`, inside the cells entered before; the cell
    // stands in `box`, the table's lines are `border` wide (device units).
    void EnterMarkupCell(int table, int row, int column, const MarkupTextLine::CellBox& box = {},
                         int border = 0) {
        m_markupCells.push_back(MarkupTextLine::CellPlace{table, row, column, box, border});
        m_markupBreak = true;
    }
    void LeaveMarkupCell() {
        if (!m_markupCells.empty())
            m_markupCells.pop_back();
        m_markupBreak = true;
    }
    // Rearranges the lines as the page sets its tables out: each table row
    // as many lines as its tallest cell has, the cells of a row side by side
    // on each with a tab between them (a cell without lines left empty), a
    // nested table so within its cell.
    void ArrangeMarkupLinesAsGrid();
    // The lines' texts with a line feed between them.
    CString JoinMarkupLines() const;
    const std::vector<MarkupTextLine>& GetMarkupLines() const { return m_markupLines; }
    // The marked-up lines' texts, one a line, when they hold the text
    // `source` but for its line breaks (the item breaks a paragraph where
    // the page does, not only at the text's own breaks); nothing when there
    // are none, or they are another item's lines or not its runs.
    std::optional<CString> GetMarkupLinesText(const CString& source) const;
    // The looks of the marked-up lines' runs as styled runs over the text
    // GetMarkupLinesText gives (a line feed between lines); a line whose
    // runs have no look of their own keeps the entry's.
    RichTextStyleData GetMarkupLinesStyle() const;

    // --- state of the next entry ------------------------------------------
    // An empty face with style and size -1 means the default font.
    virtual void SetFont(const CString& face, int style, int size) { (void)face, (void)style, (void)size; }
    virtual void SetFontColor(COLORREF color) { (void)color; }
    virtual void SetHAlign(int align) { (void)align; }
    virtual void SetVAlign(int align) { (void)align; }
    // -1 for none where the format has that.
    virtual void SetBackColor(COLORREF color) { (void)color; }
    virtual void SetTransparent(int transparent) { (void)transparent; }
    // Null clears the border.
    virtual void SetBorder(const IBorderLines* border) { (void)border; }
    virtual void SetLineSpace(int space) { (void)space; }
    virtual void SetTextWidth(int percent) { (void)percent; }
    virtual void SetTextSpace(int space) { (void)space; }
    virtual void SetWordWrap(int wrap) { (void)wrap; }
    virtual void SetTextDirection(int direction) { (void)direction; }
    virtual void SetUnderline(int underline) { (void)underline; }
    virtual void SetUnderlineColor(COLORREF color) { (void)color; }
    virtual void SetStrikeOut(int strike) { (void)strike; }
    virtual void SetStrikeColor(COLORREF color) { (void)color; }
    // -1 for none.
    virtual void SetHighlightColor(int color) { (void)color; }
    virtual void SetSuperscript(int on) { (void)on; }
    virtual void SetSubscript(int on) { (void)on; }
    // The value kind of a cell ("Number", "String", "Formula") or the kind
    // of a picture or shape entry ("Image", "Line", "Rect", "Circle").
    virtual void SetCellType(const CString& kind) { (void)kind; }
    virtual void SetCellFormat(const CString& format) { (void)format; }
    // The raw value of a number cell.
    virtual void SetCellValue(const CString& value) { (void)value; }
    // The name of the next picture, for a writer that names its pictures.
    virtual void SetItemText(const CString& text) { (void)text; }

    // --- page entries -------------------------------------------------------
    // Items and the page-document renderer hand every writer these entries
    // and nothing else; each writer expresses what its format can hold of
    // them. The defaults drop the entry.
    //
    // What the writer wants laid out through its measuring before a text
    // entry reaches it (the entry's `lines`).
    virtual TextEntryLayout GetTextEntryLayout(const PageTextEntry& entry) const {
        (void)entry;
        return TextEntryLayout::Text;
    }
    virtual void AddTextEntry(const PageTextEntry& entry) { (void)entry; }
    // How much of an item the writer keeps with a text entry.
    virtual EntryDetail GetEntryDetail() const { return EntryDetail::Full; }
    virtual void AddShapeEntry(const PageShapeEntry& entry) { (void)entry; }
    virtual void AddPictureEntry(const PagePictureEntry& entry) { (void)entry; }
    // Whether the format has a place for pictures (charts and barcodes are
    // put out as pictures); a text-only writer has none.
    virtual bool TakesPictures() const { return true; }
    virtual TextLineHabits GetTextLineHabits() const { return {}; }
    virtual ItemMedium GetItemMedium() const { return ItemMedium::Paper; }
    virtual PageBandPlacement GetPageBandPlacement() const { return PageBandPlacement::OnPage; }
    // Whether a page document's items reach the writer by their print flag
    // rather than their preview flag.
    virtual bool FollowsPrintFlag() const { return false; }
    // Whether a barcode of a page document reaches the writer as a picture
    // with the item's borders, which the writer draws around it itself.
    virtual bool FramesBarcodePictures() const { return false; }

protected:
    // The whole text state of the entry through the setters above, so that
    // nothing of an earlier entry carries over: colour, font, alignments,
    // the transparent flag and the back colour of an opaque item, borders,
    // line space, text width and spacing, word wrap, underline and strike
    // with their colours, highlight (-1 none), super- and subscript, text
    // direction.
    void LoadTextEntryState(const PageTextEntry& entry);
    // The entry's text as the writer's layout wish left it: its `text` when
    // it asked for no layout, else its `lines`.
    CString TextEntrySource(const PageTextEntry& entry) const;
    // The entry's whole state with the value kind and mask of its cell;
    // the text the cell shows (its source text, or a number shown as a date
    // as a text without mask).
    CString LoadCellEntryState(const PageTextEntry& entry);
    // What a cell of a laid-out entry holds: its `lines`, or its whole
    // `text` when the lines hold only the start of it (the item cut the text
    // to its box). A cell keeps its whole value and its box decides what
    // shows; marked-up runs and a text continued on the next page keep their
    // lines.
    static const CString& WholeCellText(const PageTextEntry& entry);
    // Whether a cell wraps its text as the page does: the item wraps its
    // text, or the text has line breaks of its own. Any other text stands
    // on one line in its box, its head shown: a cell that wrapped it would
    // show the lines around its middle.
    static bool CellTextWraps(const PageTextEntry& entry, const CString& text);
    // The state of a picture's frame: the entry's state without a fill.
    void LoadFrameEntryState(const PageTextEntry& entry);
    // The neutral state of an empty frame over a picture: black text in the
    // default font, no underline or strike, aligned to the start, the
    // entry's borders, no line space.
    void LoadNeutralFrameState(const PageTextEntry& entry);

private:
    CDC* m_reference;
    std::vector<CString> m_warnings;
    // The first m_textLineCount are the lines.
    std::vector<CString> m_textLines;
    size_t m_textLineCount = 0;
    float m_wrappedLinePitch = 0;
    std::vector<MarkupTextLine> m_markupLines;
    bool m_markupBreak = false;
    std::vector<MarkupTextLine::CellPlace> m_markupCells;
};

// Everything needed to draw a barcode again.
struct ZelBarcodeRecord {
    int type = 0;
    CString subtype;
    int rotation = 0;
    CString value;
    COLORREF textColor = 0;
    int textVisible = 1;
    double barWidthScale = 1.0;
    double barHeightScale = 1.0;
    int barHeightOption = 0;
    CString qrErrorCorrection;
    int qrCellSize = 0;
    CString codabarStart;
    CString codabarStop;
    int codabarChecksum = 0;
    int checksum = 0;
    CString encoding;
    int dataMatrixCellSize = 0;
    int gs1 = 0;
    int maxiCodeMode = 0;
    int pdfColumns = 0;
    int autoScale = 0;
};

// What the recording device context keeps of a chart component besides
// the chart itself, in report units.
struct ZelChartRecord {
    CString id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int linked = 0;
    CString linkFileName;
    const CMapStringToString* linkArgs = nullptr;
    CString linkStyle;
};

// The recording device context of page documents (ZRF, HTML).
class ZelCDC : public ExportCDC {
public:
    using ExportCDC::ExportCDC;
    int GetOutputDeviceKind() const override { return kDeviceZrf; }
    // A page document is shown on the screen and printed later.
    ItemMedium GetItemMedium() const override { return ItemMedium::ScreenAndPaper; }
    TextLineHabits GetTextLineHabits() const override {
        return {.takesItemText = true,
                .takesLegacyLines = true,
                .clearsLinesBeforeSplit = true,
                .keepsPlaceholdersWhole = true,
                .takesMarkupRunLines = true,
                .clearsLinesPerMarkupRun = true,
                .fillsMarkupBackground = true};
    }
    // One straight border line of the colour, in device units.
    virtual void AddHtmlLine(int x1, int y1, int x2, int y2, COLORREF color) = 0;
    // A filled rectangle of HTML output.
    virtual void AddHtmlRect(int x, int y, int width, int height, COLORREF color) {
        (void)x, (void)y, (void)width, (void)height, (void)color;
    }
    // A run of the HTML output's text in its box, in device units.
    virtual void AddHtmlText(int x, int y, int width, int height, COLORREF color, const CString& text,
                             const CString& face, int style, int size, int underline, int hAlign,
                             int vAlign) {
        (void)x, (void)y, (void)width, (void)height, (void)color, (void)text, (void)face, (void)style,
            (void)size, (void)underline, (void)hAlign, (void)vAlign;
    }
    // The record's text is its textLines.
    virtual void AddText(const ZelItemRecord& record) { (void)record; }
    // The HTML item's text follows through AppendNote.
    virtual void AddHtml(const ZelItemRecord& record) { (void)record; }
    // Replaces the text of the HTML item recorded last.
    virtual void AppendNote(const CString& text) { (void)text; }
    // With a picture the document keeps it as an image resource; without
    // one the record's pictureName refers to it. False when it cannot be
    // recorded.
    virtual bool AddImage(const ZelItemRecord& record, std::shared_ptr<const CxImage> picture) {
        (void)record, (void)picture;
        return true;
    }
    virtual void AddLine(const ZelItemRecord& record) { (void)record; }
    virtual void AddRect(const ZelItemRecord& record) { (void)record; }
    virtual void AddEllipse(const ZelItemRecord& record) { (void)record; }
    virtual void AddBarcode(const ZelItemRecord& record, const ZelBarcodeRecord& barcode) {
        (void)record, (void)barcode;
    }
    // A chart on the current page, filled with its data; the recorder takes
    // the chart over. What is recorded until EndChart lies on the chart.
    // Each returns the new target (1 after AddChart, 0 after EndChart).
    virtual int AddChart(const ZelChartRecord& record, std::unique_ptr<CObject> chart) {
        (void)record, (void)chart;
        return 0;
    }
    virtual int EndChart() { return 0; }
    // 2: pictures are recorded by path (HTML export, ZRF with image URLs).
    int GetRecordMode() const { return m_recordMode; }
    void SetRecordMode(int mode) { m_recordMode = mode; }
    // 1, 2, 3 ... for the pictures recorded on this device, so that items
    // can give every picture resource a name of its own.
    int NextPictureNumber() { return ++m_pictureCount; }

private:
    int m_recordMode = 0;
    int m_pictureCount = 0;
};

// Both PDF paths. The drawing operations the facade uses are the device's
// own; measuring is the reference's, like every writer's.
//
// A device coordinate is one PDF point; the device point (x, y) is the page
// point (origin.x + x, page height - origin.y - y), the origin being the
// viewport origin (the page margins). Colours reach the page as byte / 255.
// The operations below that are not pure draw nothing here; each PDF path
// overrides the ones it supports.
class PDFCDC : public ExportCDC {
public:
    // Background transparent, text black, closed shapes filled.
    explicit PDFCDC(CDC* reference);
    int GetOutputDeviceKind() const override { return kDevicePdf; }
    bool FollowsPrintFlag() const override { return true; }
    TextLineHabits GetTextLineHabits() const override { return {.fillsMarkupBackground = true}; }
    // A shape entry through the writer's own shape operations.
    void AddShapeEntry(const PageShapeEntry& entry) override;

    // Only the brush mode is kept: NULL_BRUSH makes closed shapes
    // outline-only, any other index filled. Nothing is selected; null.
    CGdiObject* SelectStockObject(int index) override;
    int GetBrushMode() const { return m_brushMode; }
    // Stores the colour and returns it; the PDF paths also make it the fill
    // colour and return the previous one.
    COLORREF SetTextColor(COLORREF color) override;
    // The reference's current objects.
    CPen* GetCurrentPen() const override;
    CBrush* GetCurrentBrush() const override;

    // Each makes the object's colour the fill (stroke) colour, selects it
    // into the reference as well and returns the object selected before.
    virtual CBrush* SelectBrush(CBrush* brush) = 0;
    virtual CPen* SelectPen(CPen* pen) = 0;
    CPoint MoveTo(int x, int y) override = 0;
    BOOL LineTo(int x, int y) override = 0;
    // Fills and strokes, or only strokes after the hollow stock brush.
    BOOL Polygon(const CPoint* points, int count) override = 0;
    void FillRect(const CRect& rect, CBrush* brush) override = 0;
    virtual void FillEllipse(int left, int top, int right, int bottom) = 0;
    BOOL Ellipse(int left, int top, int right, int bottom) override = 0;
    int SetBkMode(int mode) override = 0;
    // An empty text does nothing.
    virtual void TextOutRotated(int x, int y, const CString& text, int angle) = 0;
    BOOL TextOut(int x, int y, const char16_t* text, int count) override = 0;
    using CDC::TextOut;
    // Places a picture: with a file path the PNG file is embedded and
    // registered under the key; with an empty path the picture embedded
    // under the name is placed again.
    virtual void DrawImage(int x, int y, int width, int height, int flags, const std::string& ansiPath,
                           const CString& embeddedName, const CString& key) = 0;
    using CDC::RoundRect;
    virtual void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                           int penWidth, int penStyle) = 0;
    virtual void FillRoundRect(int left, int top, int right, int bottom, int cornerWidth,
                               int cornerHeight) = 0;
    // The name of the picture embedded earlier under the key, or empty.
    virtual CString FindImage(const CString& key) const = 0;
    // Places a picture given as its pixels, embedded once for the key. By
    // default it goes to DrawImage as a PNG file that lives for the call.
    // False when the picture could not be handed on.
    virtual bool DrawPicture(int x, int y, int width, int height, int flags, const CxImage& picture,
                             const CString& key);
    // The picture through DrawImage, embedded once for its key and content.
    void AddPictureEntry(const PagePictureEntry& entry) override;
    // Records the key for a picture about to be embedded; the name it will
    // have, or empty.
    virtual CString AddImageName(const CString& key);

    // The pie (FillPie) or the open arc (Arc) of the ellipse inscribed in the
    // box, from `start` degrees over `extent` degrees.
    virtual void FillPie(int x, int y, int width, int height, int start, int extent);
    virtual void Arc(int x, int y, int width, int height, int start, int extent);
    // width x height pixels of three bytes (R, G, B), rows top to bottom; a
    // buffer shorter than that draws nothing.
    virtual void DrawRGBImage(int x, int y, int width, int height, const std::vector<BYTE>& pixels);
    // width x height pixels read through the source device context, which
    // has the bitmap selected.
    virtual void DrawBitmap(CDC* source, CBitmap* bitmap, int x, int y, int width, int height);

protected:
    void SetBrushMode(int mode) { m_brushMode = mode; }

private:
    int m_brushMode = BLACK_BRUSH;
};

class PDFCDC1 : public PDFCDC {
public:
    using PDFCDC::PDFCDC;
};

class PDFCDC2 : public PDFCDC {
public:
    using PDFCDC::PDFCDC;
    virtual void SetColor(COLORREF color) = 0;
    virtual void DrawStyledLine(double x1, double y1, double x2, double y2, int width, int lineType) = 0;
    virtual void DrawStyledRect(double x, double y, double width, double height, int penWidth,
                                int lineType) = 0;
};
