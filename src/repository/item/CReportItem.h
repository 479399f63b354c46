#pragma once
// Root of every item of a report (texts, data columns, lines, shapes,
// pictures, check boxes, barcodes, table and grid cells, crosstab cells).
// The loader builds it from its values, expressions, borders and text
// styles; the layouts clone it for every output, bind the clone's value,
// fit it and have it draw itself (Draw, or DrawRow for a data row) on the
// device context of the output: the screen or a printer, PDF, the
// recording device context of page documents or an export writer.

#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/CDC.h"
#include "platform/Collections.h"
#include "platform/CxImage.h"
#include "repository/CRichTextStyleInfo.h"
#include "repository/CTextStyleExprInfo.h"
#include "repository/item/ItemOwner.h"
#include "repository/item/ReportItemProps.h"

class CReportForm;
class CReportComponent;
struct HtmlContent;
struct HtmlTextRun;
struct HtmlTable;
struct HtmlCellBox;
struct ZelItemRecord;
class ZelTextSupporter;
class ItemTextEngine;
struct WriterTextOptions;

// An item's box on the device, in device units (report units times the
// scale, from the band origin the item is drawn at).
struct ItemDeviceBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

class CReportItem : public CObject {
public:
    explicit CReportItem(ReportItemProps props);
    CReportItem(const CReportItem& other);
    ~CReportItem() override;
    const char* GetKindName() const override { return "CReportItem"; }
    // A deep copy of the item, of its own class.
    virtual std::unique_ptr<CReportItem> Clone() const = 0;
    // Makes this item what Clone() of `design` would be, reusing the storage
    // of its texts and maps; false, and the item left as it was, when the
    // two are not of the same class or the class cannot be copied over.
    virtual bool RefreshFrom(const CReportItem& design) {
        (void)design;
        return false;
    }

    // --- output ------------------------------------------------------------
    // Emits the item at the band origin (x, y) in report units; `scale` is
    // device units per report unit. The base draws nothing.
    virtual void Draw(CDC* dc, double x, double y, double scale) { (void)dc, (void)x, (void)y, (void)scale; }
    // The form the band layouts call for items that grow with their text:
    // `draw` 0 only lays the text out (and keeps what did not fit as the
    // new value), non-zero also emits. The base does nothing.
    virtual void DrawRow(CDC* dc, double x, double y, int draw, double scale) {
        (void)dc, (void)x, (void)y, (void)draw, (void)scale;
    }

    // The control the item draws for; never null (the default owner when
    // none was set). Clones keep it.
    IItemOwner& GetOwner() const { return m_owner ? *m_owner : DefaultItemOwner(); }
    void SetOwner(IItemOwner* owner) { m_owner = owner; }
    const ItemSettings& Settings() const { return GetOwner().GetItemSettings(); }

    // --- shared output services (ReportItemOutput.cpp) ---------------------
    // 0 when the item is not shown on the device: hidden, or not meant for
    // the screen, paper and exports, or page documents as the device says.
    int IsVisibleOn(CDC* dc) const;
    ItemDeviceBox GetDeviceBox(double x, double y, double scale) const;
    // Raise the preview's widest drawn x (A) and lowest drawn y (B) in
    // preview mode.
    void RaiseOwnerExtentA(double x) const;
    void RaiseOwnerExtentB(double y) const;
    // While the preview collects rectangles: hands an editable item's or a
    // linked item's device box to the preview, and marks an editable item
    // with the red corner triangle.
    void CaptureLinkAndEditRects(CDC* dc, const ItemDeviceBox& box, double scale) const;

    // --- text output (ReportItemText.cpp) ----------------------------------
    // The thickness of the border side, 1 when the side is missing or thin.
    int GetBorderWidth(const CString& side) const;
    // Lays the text out in the item's content box at (x, y) and draws it or
    // hands the wrapped lines to the writer; the characters placed, -1 when
    // nothing was laid out.
    int DrawText(CDC* dc, double x, double y, const CString& text, double scale);
    // True when DrawText reads the font selected on the device before it
    // selects its measuring font: the older layouts, marked-up text and the
    // text-fit test read it; the engine's layout otherwise measures with a
    // font of its own.
    bool TextLayoutReadsDeviceFont() const;
    // Lays the value out (drawing it with `draw`) and keeps the part that
    // did not fit as the value.
    void DrawTextKeepRest(CDC* dc, double x, double y, double scale, int draw);
    // How much the item must grow for its whole value; 0 when it fits, -1
    // when the content box has no width. Also kept as the grow height.
    int CalcGrowHeight(CDC* dc);
    static bool ContainsHangulSyllable(const CString& text);
    // The text engine for a text of the item, as drawing uses it: a rich-text
    // engine when the item has styled runs, else a plain one, with the item's
    // spacing, text-fit option, printer-font choice (for a printing `dc`) and
    // text effects, made in `engine`. The text must outlive the engine.
    void MakeTextEngine(CDC* dc, const CString& text, ItemTextEngine& engine) const;
    // Hands the item's text effects to an engine (width percentage,
    // direction, super- and subscript, the two text options, highlight,
    // underline and strike colours).
    void ConfigureTextEngine(ZelTextSupporter& engine, int widthPercent) const;
    // What besides the text and the face decides the plain engine's layout
    // of the item's text in `rect` for a writer (see WriterTextLayouts.h).
    WriterTextOptions WriterTextOptionsOf(const CDC* dc, const CRect& rect) const;

    // --- fitting and value preparation (ReportItemFit.cpp) -----------------
    // Applies the conditional text styles to the bound value.
    void PrepareValue(CReportForm* form, CReportComponent* component);
    CRichTextStyleInfo* CreateRichTextStyleFromItem();
    bool FitsAtSize(CDC* dc, int width, int height, int size);
    bool FitsAtItemSize(CDC* dc, int size) { return FitsAtSize(dc, GetWidth(), GetHeight(), size); }
    int CalcAutoFontSize(CDC* dc, int mode);
    int MeasureFontFit(CDC* dc, int size);
    bool TextFits(CDC* dc, int width, int height, int size, int widthPercent, double scale);
    // "Formula", "Number" or "String"; a numeric user or cell column may get
    // its format and value normalised.
    CString GetValueKind();
    // The kind GetValueKind gives, the item left as it is.
    const CString& PeekValueKind() const;
    // The value and format GetValueKind would normalise a numeric column to,
    // the item left as it is; false when it keeps them.
    bool PeekNormalisedValue(CString& digits, CString& format) const;

    // --- legacy text engine (ReportItemLegacyText.cpp) ---------------------
    void DrawTextLegacy(CDC* dc, double x, double y, const CString& text, double scale);
    void SplitTextLegacy(CDC* dc, double x, double y, double scale, int draw);
    int CalcGrowHeightLegacy(CDC* dc);
    // Lines the text breaks into at `width` (device units) on the device
    // (the owner's reference device while printing).
    int CountLinesLegacy(CDC* dc, const CString& text, CFont* font, int width);
    int MeasureTextWidthLegacy(CDC* dc, CFont* font, const CString& text);
    int DeviceTextWidth(CDC* dc, CFont* font, const CString& face, int size, const CString& text);
    // One line with its baseline at y; writers collect it instead.
    void DrawTextLineLegacy(CDC* dc, const CString& text, int x, int y, int underline);
    // True for a face outside the list whose bold text keeps regular widths.
    static bool NeedsBoldWidthFont(const CString& face);

    // --- HTML content (ReportItemHtml.cpp) -----------------------------------
    // Null until the layout gives the item laid-out HTML.
    HtmlContent* GetHtmlContent() const { return m_html.get(); }
    HtmlContent& MakeHtmlContent();
    void DrawHtml(CDC* dc, double x, double y, double scale);
    void DrawHtmlRow(CDC* dc, double x, double y, double scale, int draw);
    int MeasureHtmlRuns(CDC* dc, int top);
    // Take copies of the laid-out runs and tables (the caller keeps its own).
    void SetHtmlRuns(const std::vector<HtmlTextRun>& runs);
    void SetHtmlTables(const std::vector<HtmlTable>& tables);
    // Lays the value out as HTML in the item's box at (x, y) in report
    // units with the owner's HTML text layout and keeps the runs and tables
    // (and with `keepBackColor` the layout's fill); false when the owner has
    // no layout.
    bool LayOutHtmlValue(CDC* dc, double x, double y, double scale, bool keepBackColor);
    void DrawHtmlRuns(CDC* dc, int top);
    // `cell` is the content box of the table cell the run is in, null for a
    // run of the item's own box; returns the next device y.
    int DrawHtmlRun(HtmlTextRun& run, CDC* dc, int x, int y, const HtmlCellBox* cell);
    int DrawHtmlRunText(CDC* dc, const HtmlTextRun& run, int x, int y, double scale);
    // Both return the y below the table; a table that is done or missing
    // leaves y as it is.
    int DrawHtmlTable(CDC* dc, int x, int y, int index);
    int MeasureHtmlTable(CDC* dc, int x, int y, int index);
    int FitCharCount(CDC* dc, const CString& face, int size, const CString& text, int width, int available);
    // Cut to the HTML content box; on page documents recorded as HTML lines
    // and rectangles.
    void DrawClippedLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color);
    void FillClippedRect(CDC* dc, int x, int y, int width, int height, COLORREF color);

    // --- pictures (ReportItemPicture.cpp) ----------------------------------
    // Loads the picture the path names (through the owner's image cache
    // while it is on) and fits it to the item.
    void SetPictureFile(const CString& path, double scale);
    void ReloadPictureFile(const CString& path, double scale);
    void LoadPicture(const CString& path, int width, int height, double scale);
    void FitPictureToItem(double scale);
    void FitPictureToBox(double scale, int width, int height);
    const std::shared_ptr<CxImage>& GetPicture() const { return m_picture; }
    void SetPicture(std::shared_ptr<CxImage> picture) { m_picture = std::move(picture); }
    const std::shared_ptr<CxImage>& GetTintedPicture() const { return m_tintedPicture; }
    void SetTintedPicture(std::shared_ptr<CxImage> picture) { m_tintedPicture = std::move(picture); }
    int GetPictureWidth() const { return m_pictureWidth; }
    int GetPictureHeight() const { return m_pictureHeight; }
    void SetPictureSize(int width, int height) {
        m_pictureWidth = width;
        m_pictureHeight = height;
    }
    const CString& GetPictureFile() const { return m_pictureFile; }
    void SetPictureFileName(const CString& v) { m_pictureFile = v; }

    // --- comparison and geometry -------------------------------------------
    // 1 when the two items agree in kind, id, geometry, colours, flags,
    // fonts, links and borders (values and backgrounds are not compared).
    int IsEqual(const CReportItem& other) const;
    int GetLeft() const { return m_props.topLeft.x; }
    int GetTop() const { return m_props.topLeft.y; }
    int GetRight() const { return m_props.bottomRight.x; }
    int GetBottom() const { return m_props.bottomRight.y; }
    int GetWidth() const;
    void SetWidth(int w) { m_props.bottomRight.x = m_props.topLeft.x + w; }
    void SetHeight(int h) { m_props.bottomRight.y = m_props.topLeft.y + h; }
    void SetForeColor(COLORREF c) { m_props.fgColor = c; }
    void SetBackColor(COLORREF c) { m_props.bgColor = c; }
    void SetTransparent(int v) { m_props.transparent = v; }
    void SetVisible(int v) { m_props.visible = v; }
    void SetFontStyle(int v) { m_props.fontStyle = v; }
    void SetHAlign(int v) { m_props.hAlign = v; }
    void SetVAlign(int v) { m_props.vAlign = v; }
    void SetFormat(const CString& v) {
        m_props.format = v;
        ForgetValueKind();
    }
    void SetColumnType(const CString& v) {
        m_props.colType = v;
        ForgetValueKind();
    }
    void SetColumnName(const CString& v) { m_props.colName = v; }
    void SetThickness(int v) { m_props.thickness = v; }
    // Setters the value binding writes through (property expressions).
    void SetUnderline(int v) { m_props.underline = v; }
    void SetAutoSize(int v) { m_props.autoSize = v; }
    void SetLineType(int v) { m_props.lineType = v; }
    void SetLineDir(int v) { m_props.lineDir = v; }
    void SetBrightness(int v) { m_props.brightness = v; }
    void SetLinked(int v) { m_props.linked = v; }
    void SetOriginalSize(int v) { m_props.originalSize = v; }
    void SetFixedRate(int v) { m_props.fixedRate = v; }
    void SetAutoFont(int v) { m_props.autoFont = v; }
    // Resolves a common-font reference ("[CF]name") through the owner.
    void SetFontName(const CString& name);
    LinePropertyMap& GetBorders() { return m_props.borders; }
    // The border map as the drawing layer reads it.
    const IBorderLines* GetBorderLines() const;

    const CString& GetType() const { return m_props.type; }
    void SetType(const CString& type) {
        m_props.type = type;
        ForgetValueKind();
    }
    const CString& GetId() const { return m_props.id; }

    ItemPoint& GetTopLeft() { return m_props.topLeft; }
    ItemPoint& GetBottomRight() { return m_props.bottomRight; }
    const ItemPoint& GetTopLeft() const { return m_props.topLeft; }
    const ItemPoint& GetBottomRight() const { return m_props.bottomRight; }
    int GetHeight() const;
    // The height the scaling operations keep (bottom y minus top y).
    int GetStoredHeight() const { return m_height; }
    void SetStoredHeight(int height) { m_height = height; }

    COLORREF GetForeColor() const { return m_props.fgColor; }
    COLORREF GetBackColor() const { return m_props.bgColor; }
    int GetVisible() const { return m_props.visible; }
    int GetTransparent() const { return m_props.transparent; }
    const ExpressionMap& GetExpressions() const { return m_props.expressions; }
    // An edit made in the preview replaces the value expression.
    ExpressionMap& GetExpressions() { return m_props.expressions; }
    const CString& GetValue() const { return m_props.value; }
    virtual void SetValue(const CString& value) {
        m_props.value = value;
        ForgetValueKind();
    }
    int GetHAlign() const { return m_props.hAlign; }
    int GetVAlign() const { return m_props.vAlign; }
    int GetUnderline() const { return m_props.underline; }
    int GetAutoSize() const { return m_props.autoSize; }
    int GetThickness() const { return m_props.thickness; }
    int GetLineType() const { return m_props.lineType; }
    int GetLineDir() const { return m_props.lineDir; }
    const CString& GetColumnName() const { return m_props.colName; }
    const CString& GetColumnType() const { return m_props.colType; }
    const CString& GetColumnInfo() const { return m_props.colInfo; }
    const CString& GetFormat() const { return m_props.format; }
    int GetBrightness() const { return m_props.brightness; }
    const CString& GetFaceName() const { return m_props.faceName; }
    int GetFontStyle() const { return m_props.fontStyle; }
    int GetFontSize() const { return m_props.fontSize; }
    void SetFontSize(int size) { m_props.fontSize = size; }
    int GetLinked() const { return m_props.linked; }
    const CString& GetLinkFileName() const { return m_props.linkFileName; }
    const CMapStringToString& GetLinkArgs() const { return m_props.linkArgs; }
    // The preview's copy of a linked item holds its target and arguments
    // evaluated.
    void SetLinkFileName(const CString& v) { m_props.linkFileName = v; }
    CMapStringToString& GetLinkArgs() { return m_props.linkArgs; }
    const CString& GetLinkStyle() const { return m_props.linkStyle; }
    const CString& GetTextDirection() const { return m_props.textDirection; }
    const LinePropertyMap& GetBorders() const { return m_props.borders; }
    int GetOriginalSize() const { return m_props.originalSize; }
    int GetFixedRate() const { return m_props.fixedRate; }
    int GetAutoFont() const { return m_props.autoFont; }

    const CString& GetCommonFontRef() const { return m_commonFontRef; }
    void SetCommonFontRef(const CString& v) { m_commonFontRef = v; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetRightMargin() const { return m_rightMargin; }
    int GetTopMargin() const { return m_topMargin; }
    int GetBottomMargin() const { return m_bottomMargin; }
    void SetLeftMargin(int v) { m_leftMargin = v; }
    void SetRightMargin(int v) { m_rightMargin = v; }
    void SetTopMargin(int v) { m_topMargin = v; }
    void SetBottomMargin(int v) { m_bottomMargin = v; }
    int GetLineSpace() const { return m_lineSpace; }
    void SetLineSpace(int v) { m_lineSpace = v; }
    int GetWordWrap() const { return m_wordWrap; }
    void SetWordWrap(int v) { m_wordWrap = v; }
    int GetTextSpace() const { return m_textSpace; }
    void SetTextSpace(int v) { m_textSpace = v; }
    int GetTextWidth() const { return m_textWidth; }
    void SetTextWidth(int v) { m_textWidth = v; }
    int GetAutoFit() const { return m_autoFit; }
    void SetAutoFit(int v) { m_autoFit = v; }
    int GetMinTextWidth() const { return m_minTextWidth; }
    void SetMinTextWidth(int v) { m_minTextWidth = v; }
    const CString& GetCaption() const { return m_caption; }
    void SetCaption(const CString& v) { m_caption = v; }
    const CString& GetMask() const { return m_mask; }
    void SetMask(const CString& v) { m_mask = v; }
    int GetPageSkip() const { return m_pageSkip; }
    void SetPageSkip(int v) { m_pageSkip = v; }
    int GetPreviewVisible() const { return m_previewVisible; }
    void SetPreviewVisible(int v) { m_previewVisible = v; }
    int GetPrintVisible() const { return m_printVisible; }
    void SetPrintVisible(int v) { m_printVisible = v; }
    int GetTextOrientation() const { return m_textOrientation; }
    void SetTextOrientation(int v) { m_textOrientation = v; }
    int GetStrike() const { return m_strike; }
    void SetStrike(int v) { m_strike = v; }
    COLORREF GetUnderlineColor() const { return m_underlineColor; }
    void SetUnderlineColor(COLORREF v) { m_underlineColor = v; }
    COLORREF GetStrikeColor() const { return m_strikeColor; }
    void SetStrikeColor(COLORREF v) { m_strikeColor = v; }
    int GetBackTransparent() const { return m_backTransparent; }
    void SetBackTransparent(int v) { m_backTransparent = v; }
    COLORREF GetHighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(COLORREF v) { m_highlightColor = v; }
    int GetSuperscript() const { return m_superscript; }
    void SetSuperscript(int v) { m_superscript = v; }
    int GetSubscript() const { return m_subscript; }
    void SetSubscript(int v) { m_subscript = v; }
    // Null when the item has none. The setters take the object over and free
    // the one they replace.
    const CRichTextStyleInfo* GetRichTextStyle() const { return m_richTextStyle.get(); }
    CRichTextStyleInfo* GetRichTextStyle() { return m_richTextStyle.get(); }
    void SetRichTextStyle(std::unique_ptr<CRichTextStyleInfo> style) { m_richTextStyle = std::move(style); }
    const CTextStyleExprInfo* GetTextStyleExprs() const { return m_textStyleExprs.get(); }
    void SetTextStyleExprs(std::unique_ptr<CTextStyleExprInfo> exprs) { m_textStyleExprs = std::move(exprs); }
    // Nonzero when the item's expressions use group page numbers.
    int UsesGroupPage() const { return m_usesGroupPage; }
    void SetUsesGroupPage(int v) { m_usesGroupPage = v; }
    int GetEditable() const { return m_editable; }
    void SetEditable(int v) { m_editable = v; }
    int GetHtmlCodeProc() const { return m_htmlCodeProc; }
    void SetHtmlCodeProc(int v) { m_htmlCodeProc = v; }
    int GetHtmlCodeProcType() const { return m_htmlCodeProcType; }
    void SetHtmlCodeProcType(int v) { m_htmlCodeProcType = v; }
    const CString& GetSqlId() const { return m_sqlId; }
    void SetSqlId(const CString& v) { m_sqlId = v; }
    // -1 none, 0 item of a page header band, 1 of a page footer band.
    int GetPageBandMarker() const { return m_pageBandMarker; }
    void SetPageBandMarker(int v) { m_pageBandMarker = v; }
    // Set for the members of a table's BItem and FItem lists.
    int GetTableEdgeItem() const { return m_tableEdgeItem; }
    void SetTableEdgeItem(int v) { m_tableEdgeItem = v; }
    // The source the current picture was loaded from (picture kinds).
    const CString& GetImageSource() const { return m_imageSource; }
    void SetImageSource(const CString& v) { m_imageSource = v; }

    // The value a layout bound last (page-skip items compare with it).
    const CString& GetMetaText() const { return m_metaText; }
    void SetMetaText(const CString& v) { m_metaText = v; }
    int GetPageSkipRepeat() const { return m_pageSkipRepeat; }
    void SetPageSkipRepeat(int v) { m_pageSkipRepeat = v; }
    int GetGrowHeight() const { return m_growHeight; }
    void SetGrowHeight(int v) { m_growHeight = v; }
    // Two text options handed on to the text engine and page documents.
    int GetTextFlagA() const { return m_textFlagA; }
    void SetTextFlagA(int v) { m_textFlagA = v; }
    int GetTextFlagB() const { return m_textFlagB; }
    void SetTextFlagB(int v) { m_textFlagB = v; }
    const CString& GetCellText() const { return m_cellText; }
    void SetCellText(const CString& v) { m_cellText = v; }
    // The value text as the loader read it.
    const CString& GetRawValue() const { return m_rawValue; }
    void SetRawValue(const CString& v) { m_rawValue = v; }
    // The item's page rectangle for the preview's hit tests; none on a clone.
    const std::optional<CRect>& GetHitRect() const { return m_hitRect; }
    void SetHitRect(const CRect& rect) { m_hitRect = rect; }
    CRect MakeBoundsRect() {
        m_boundsRect = CRect(GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight());
        return *m_boundsRect;
    }

protected:
    // As the copy constructor: the working state of an output (grow height,
    // hit and bounds rectangles, pictures) starts empty.
    CReportItem& operator=(const CReportItem& other);

private:
    // Lays the text out with the legacy engine, putting lines out when
    // `emit`; returns the part that did not fit (`split`: sheet lines do not
    // break at line feeds and go to the sheet's text lines).
    CString LayoutTextLegacy(CDC* dc, double x, double y, const CString& text, double scale, int emit,
                             bool split);
    // GetValueKind's answer and, when `normalised`, the value and format it
    // gives a numeric column.
    struct ValueKindFinding {
        // Declared, not implicit: clang judges a nested class with member
        // initialisers not default-constructible until the enclosing class
        // is complete, and the optional below asks while it is not.
        ValueKindFinding() {}
        // One of the kinds' names, which live as long as the program.
        const CString* kind = nullptr;
        bool normalised = false;
        CString digits;
        CString format;
    };
    // Decides into a fresh finding, under the owner's item-type setting.
    void FindValueKind(ValueKindFinding& finding, int itemType) const;
    // FindValueKind's finding, kept until the value, the format, the item
    // kind or the column type is set again (or the owner's item-type
    // setting differs): binding and every writer ask for it per cell.
    const ValueKindFinding& CachedValueKind() const;
    void ForgetValueKind() { m_valueKind.reset(); }
    mutable std::optional<ValueKindFinding> m_valueKind;
    mutable int m_valueKindItemType = 0;

    ReportItemProps m_props;
    int m_height = 0;
    CString m_commonFontRef;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    int m_lineSpace = 0;
    int m_wordWrap = 0;
    int m_textSpace = 0;
    int m_textWidth = 100;
    int m_autoFit = 0;
    int m_minTextWidth = 0;
    CString m_caption;
    CString m_mask;
    int m_pageSkip = 0;
    int m_previewVisible = 1;
    int m_printVisible = 1;
    int m_textOrientation = 0;
    int m_strike = 0;
    COLORREF m_underlineColor = 0;
    COLORREF m_strikeColor = 0;
    int m_backTransparent = 1;
    COLORREF m_highlightColor = 0;
    int m_superscript = 0;
    int m_subscript = 0;
    std::unique_ptr<CRichTextStyleInfo> m_richTextStyle;
    std::unique_ptr<CTextStyleExprInfo> m_textStyleExprs;
    int m_usesGroupPage = 0;
    int m_editable = 0;
    int m_htmlCodeProc = 0;
    int m_htmlCodeProcType = 0;
    CString m_sqlId;
    int m_pageBandMarker = -1;
    int m_tableEdgeItem = 0;
    CString m_imageSource;

    IItemOwner* m_owner = nullptr;
    CString m_metaText;
    int m_pageSkipRepeat = 0;
    int m_growHeight = 0;
    int m_textFlagA = 0;
    int m_textFlagB = 0;
    CString m_cellText;
    CString m_rawValue;
    std::optional<CRect> m_hitRect;
    std::optional<CRect> m_boundsRect;
    // Working state of one output; clones start without it.
    std::shared_ptr<CxImage> m_picture;
    std::shared_ptr<CxImage> m_tintedPicture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    CString m_pictureFile;
    std::unique_ptr<HtmlContent> m_html;
    // The border map as the drawing layer reads it, made on first use.
    mutable std::unique_ptr<IBorderLines> m_borderView;
};

// The common part of every concrete item: its kind name and its copy.
template <class Derived, class Base = CReportItem> class ReportItemOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<CReportItem> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    bool RefreshFrom(const CReportItem& design) override {
        if constexpr (std::is_copy_assignable_v<Derived>) {
            if (typeid(design) != typeid(*this))
                return false;
            static_cast<Derived&>(*this) = static_cast<const Derived&>(design);
            return true;
        } else {
            return Base::RefreshFrom(design);
        }
    }
};
