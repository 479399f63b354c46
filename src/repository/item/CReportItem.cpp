#include "repository/item/CReportItem.h"

#include <utility>

CReportItem::CReportItem(ReportItemProps props) : m_props(std::move(props)) {
    m_height = TruncateToInt(static_cast<double>(m_props.bottomRight.y) - m_props.topLeft.y);
}

CReportItem::CReportItem(const CReportItem& other)
    : CObject(other), m_props(other.m_props), m_height(other.m_height),
      m_commonFontRef(other.m_commonFontRef), m_leftMargin(other.m_leftMargin),
      m_rightMargin(other.m_rightMargin), m_topMargin(other.m_topMargin),
      m_bottomMargin(other.m_bottomMargin), m_lineSpace(other.m_lineSpace), m_wordWrap(other.m_wordWrap),
      m_textSpace(other.m_textSpace), m_textWidth(other.m_textWidth), m_autoFit(other.m_autoFit),
      m_minTextWidth(other.m_minTextWidth), m_caption(other.m_caption), m_mask(other.m_mask),
      m_pageSkip(other.m_pageSkip), m_previewVisible(other.m_previewVisible),
      m_printVisible(other.m_printVisible), m_textOrientation(other.m_textOrientation),
      m_strike(other.m_strike), m_underlineColor(other.m_underlineColor), m_strikeColor(other.m_strikeColor),
      m_backTransparent(other.m_backTransparent), m_highlightColor(other.m_highlightColor),
      m_superscript(other.m_superscript), m_subscript(other.m_subscript),
      m_richTextStyle(other.m_richTextStyle ? CopyRichTextStyleInfo(*other.m_richTextStyle) : nullptr),
      m_textStyleExprs(other.m_textStyleExprs ? CopyTextStyleExprInfo(*other.m_textStyleExprs) : nullptr),
      m_usesGroupPage(other.m_usesGroupPage), m_editable(other.m_editable),
      m_htmlCodeProc(other.m_htmlCodeProc), m_htmlCodeProcType(other.m_htmlCodeProcType),
      m_sqlId(other.m_sqlId), m_pageBandMarker(other.m_pageBandMarker),
      m_tableEdgeItem(other.m_tableEdgeItem), m_imageSource(other.m_imageSource) {}

int CReportItem::GetHeight() const {
    return TruncateToInt(static_cast<double>(m_props.bottomRight.y) - m_props.topLeft.y);
}
