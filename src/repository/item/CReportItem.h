#pragma once
// Root of every item of a report (texts, data columns, lines, shapes,
// pictures, check boxes, barcodes, table and grid cells, crosstab cells).
// This is the item as the loader builds it: its values, expressions,
// borders and text styles. Binding, layout and drawing come with the items'
// own code.

#include <memory>

#include "platform/Collections.h"
#include "repository/CRichTextStyleInfo.h"
#include "repository/CTextStyleExprInfo.h"
#include "repository/item/ReportItemProps.h"

class CReportItem : public CObject {
public:
    explicit CReportItem(ReportItemProps props);
    CReportItem(const CReportItem& other);
    CReportItem& operator=(const CReportItem&) = delete;
    const char* GetKindName() const override { return "CReportItem"; }
    // A deep copy of the item, of its own class.
    virtual std::unique_ptr<CReportItem> Clone() const = 0;

    const CString& GetType() const { return m_props.type; }
    void SetType(const CString& type) { m_props.type = type; }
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
    const CString& GetValue() const { return m_props.value; }
    virtual void SetValue(const CString& value) { m_props.value = value; }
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

private:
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
};

// The common part of every concrete item: its kind name and its copy.
template <class Derived, class Base = CReportItem> class ReportItemOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<CReportItem> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};
