#include "repository/item/CReportItem.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "repository/component/CReportComponent.h"
#include "repository/item/ItemHtmlContent.h"

namespace {

// The item's border map as the drawing layer reads it: the diagonals are
// "D" and "U" in the definition and "DD" and "DU" in the drawing layer; a
// map holding both forms of a diagonal gives the drawing layer's.
class ItemBorderLines : public IBorderLines {
public:
    explicit ItemBorderLines(const LinePropertyMap& map) : m_map(map) {}
    bool FindBorderLine(const CString& side, BorderLine& line) const override {
        auto it = m_map.find(side);
        if (it == m_map.end()) {
            static const CString kDown(u"D"), kUp(u"U");
            const std::u16string_view key = side.View();
            if (key == u"DD")
                it = m_map.find(kDown);
            else if (key == u"DU")
                it = m_map.find(kUp);
        }
        if (it == m_map.end())
            return false;
        line = LineOf(it->second);
        return true;
    }
    // One walk over the map, which holds a handful of sides, rather than a
    // lookup per side.
    void FindBorderSides(BorderSideLines& sides) const override {
        sides = BorderSideLines{};
        std::array<bool, kBorderSideCount> exact{};
        for (const auto& [key, property] : m_map) {
            bool isExact = false;
            const std::optional<BorderSide> found = SideOfKey(key.View(), isExact);
            if (!found || exact[static_cast<size_t>(*found)])
                continue;
            const auto side = static_cast<size_t>(*found);
            sides.lines[side] = LineOf(property);
            sides.found[side] = true;
            exact[side] = isExact;
        }
    }

private:
    static BorderLine LineOf(const CLineProperty& property) {
        return BorderLine{property.GetType(), property.GetThickness(), property.GetColor()};
    }
    // The side a map key stands for, if any; `exact` is false for the
    // definition's one-letter diagonals, which yield to the two-letter keys.
    static std::optional<BorderSide> SideOfKey(std::u16string_view key, bool& exact) {
        exact = true;
        if (key.size() == 1) {
            switch (key[0]) {
            case u'T':
                return BorderSide::Top;
            case u'B':
                return BorderSide::Bottom;
            case u'L':
                return BorderSide::Left;
            case u'R':
                return BorderSide::Right;
            case u'U':
                exact = false;
                return BorderSide::DiagonalUp;
            case u'D':
                exact = false;
                return BorderSide::DiagonalDown;
            default:
                return std::nullopt;
            }
        }
        if (key == u"DU")
            return BorderSide::DiagonalUp;
        if (key == u"DD")
            return BorderSide::DiagonalDown;
        return std::nullopt;
    }

    const LinePropertyMap& m_map;
};

class PlainItemOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return m_settings; }
    const IOutputControl* GetOutputControl() const override { return &m_control; }

private:
    ItemSettings m_settings;
    IOutputControl m_control;
};

} // namespace

void IItemOwner::AddPreviewLinkItem(std::unique_ptr<CReportItem> item) {
    (void)item;
}

void IItemOwner::AddPreviewEditItem(std::unique_ptr<CReportItem> item) {
    (void)item;
}

// Defined beside the other defaults, in the object that holds the owner's
// and the sink's virtual tables, so that programs without charts link too.
void IItemOwner::AddPreviewChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) {
    (void)chart;
    (void)rect;
}

void IItemPreviewSink::AddChart(std::unique_ptr<CReportComponent> chart, const CRect& rect) {
    (void)chart;
    (void)rect;
}

IItemOwner& DefaultItemOwner() {
    static PlainItemOwner owner;
    return owner;
}

CReportItem::CReportItem(ReportItemProps props) : m_props(std::move(props)) {
    m_height = TruncateToInt(static_cast<double>(m_props.bottomRight.y) - m_props.topLeft.y);
}

// One list of what a copy takes: the assignment's.
CReportItem::CReportItem(const CReportItem& other) : CObject(other) {
    *this = other;
}

CReportItem& CReportItem::operator=(const CReportItem& other) {
    if (this == &other)
        return *this;
    CObject::operator=(other);
    m_props = other.m_props;
    m_height = other.m_height;
    m_commonFontRef = other.m_commonFontRef;
    m_leftMargin = other.m_leftMargin;
    m_rightMargin = other.m_rightMargin;
    m_topMargin = other.m_topMargin;
    m_bottomMargin = other.m_bottomMargin;
    m_lineSpace = other.m_lineSpace;
    m_wordWrap = other.m_wordWrap;
    m_textSpace = other.m_textSpace;
    m_textWidth = other.m_textWidth;
    m_autoFit = other.m_autoFit;
    m_minTextWidth = other.m_minTextWidth;
    m_caption = other.m_caption;
    m_mask = other.m_mask;
    m_pageSkip = other.m_pageSkip;
    m_previewVisible = other.m_previewVisible;
    m_printVisible = other.m_printVisible;
    m_textOrientation = other.m_textOrientation;
    m_strike = other.m_strike;
    m_underlineColor = other.m_underlineColor;
    m_strikeColor = other.m_strikeColor;
    m_backTransparent = other.m_backTransparent;
    m_highlightColor = other.m_highlightColor;
    m_superscript = other.m_superscript;
    m_subscript = other.m_subscript;
    m_richTextStyle = other.m_richTextStyle ? CopyRichTextStyleInfo(*other.m_richTextStyle) : nullptr;
    m_textStyleExprs = other.m_textStyleExprs ? CopyTextStyleExprInfo(*other.m_textStyleExprs) : nullptr;
    m_usesGroupPage = other.m_usesGroupPage;
    m_editable = other.m_editable;
    m_htmlCodeProc = other.m_htmlCodeProc;
    m_htmlCodeProcType = other.m_htmlCodeProcType;
    m_sqlId = other.m_sqlId;
    m_pageBandMarker = other.m_pageBandMarker;
    m_tableEdgeItem = other.m_tableEdgeItem;
    m_imageSource = other.m_imageSource;
    m_owner = other.m_owner;
    m_metaText = other.m_metaText;
    m_pageSkipRepeat = other.m_pageSkipRepeat;
    m_textFlagA = other.m_textFlagA;
    m_textFlagB = other.m_textFlagB;
    m_cellText = other.m_cellText;
    m_rawValue = other.m_rawValue;
    m_pictureFile = other.m_pictureFile;
    m_html = other.m_html ? CopyHtmlContent(*other.m_html) : nullptr;
    // What a copy starts without. The border view reads this item's own
    // map, so it stays.
    m_growHeight = 0;
    m_hitRect.reset();
    m_boundsRect.reset();
    m_picture.reset();
    m_tintedPicture.reset();
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    // The value kind found for this item's old value no longer holds.
    ForgetValueKind();
    return *this;
}

CReportItem::~CReportItem() = default;

int CReportItem::GetWidth() const {
    return TruncateToInt(static_cast<double>(m_props.bottomRight.x) - m_props.topLeft.x);
}

const IBorderLines* CReportItem::GetBorderLines() const {
    if (!m_borderView)
        m_borderView = std::make_unique<ItemBorderLines>(m_props.borders);
    return m_borderView.get();
}

HtmlContent& CReportItem::MakeHtmlContent() {
    if (!m_html)
        m_html = std::make_unique<HtmlContent>();
    return *m_html;
}

void CReportItem::SetFontName(const CString& name) {
    if (name.GetLength() >= 5 && name.Left(4) == u"[CF]") {
        m_commonFontRef = name;
        CString face;
        const IOutputControl* control = GetOwner().GetOutputControl();
        if (!control->FindCommonFont(name.Mid(4), face) || face.IsEmpty())
            face = control->GetDefaultFontFace();
        m_props.faceName = face;
        return;
    }
    m_commonFontRef = CString();
    m_props.faceName = name;
}

int CReportItem::IsEqual(const CReportItem& other) const {
    const ReportItemProps& a = m_props;
    const ReportItemProps& b = other.m_props;
    auto sameBorders = [](const LinePropertyMap& x, const LinePropertyMap& y) {
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !i->second.IsEqual(j->second))
                return false;
        return true;
    };
    auto sameExpressions = [](const ExpressionMap& x, const ExpressionMap& y) {
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || i->second.GetText() != j->second.GetText())
                return false;
        return true;
    };
    return a.type == b.type && a.id == b.id && a.topLeft.x == b.topLeft.x && a.topLeft.y == b.topLeft.y &&
                   a.bottomRight.x == b.bottomRight.x && a.bottomRight.y == b.bottomRight.y &&
                   a.fgColor == b.fgColor && sameExpressions(a.expressions, b.expressions) &&
                   a.visible == b.visible && m_previewVisible == other.m_previewVisible &&
                   m_printVisible == other.m_printVisible && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
                   a.underline == b.underline && m_strike == other.m_strike && a.autoSize == b.autoSize &&
                   a.thickness == b.thickness && a.lineType == b.lineType && a.lineDir == b.lineDir &&
                   a.colName == b.colName && a.colType == b.colType && a.colInfo == b.colInfo &&
                   a.format == b.format && a.brightness == b.brightness && a.faceName == b.faceName &&
                   a.fontStyle == b.fontStyle && a.fontSize == b.fontSize && a.linked == b.linked &&
                   a.linkFileName == b.linkFileName && a.linkArgs == b.linkArgs &&
                   a.linkStyle == b.linkStyle && a.textDirection == b.textDirection &&
                   sameBorders(a.borders, b.borders) && a.autoFont == b.autoFont
               ? 1
               : 0;
}

int CReportItem::GetHeight() const {
    return TruncateToInt(static_cast<double>(m_props.bottomRight.y) - m_props.topLeft.y);
}
