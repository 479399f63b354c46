// Binding an item clone to the current row before it is output: its base
// value, its property expressions, and its display formatting.
//
// The order is fixed and matters:
//   1. the row: a column, picture-column or cell item takes its column's
//      value of the owner's current row;
//   2. the base value by type (common text or picture, argument, meta text);
//   3. the binding context: the value and column type that expressions read
//      as the current item's are the bound value of 1 and 2;
//   4. the property expressions, by ascending property code (not by the
//      text of their keys, which would put "10" before "2"), so the value
//      (0) is set before anything else reads it and a USERCOLUMN's new
//      value is what its later expressions see;
//   5. formatting and the mask, last and once, on the final value, so an
//      expression computes with the raw value and its result is formatted
//      like any other value (the raw text is kept as the meta text).

#include <algorithm>
#include <memory>
#include <vector>

#include "output/ColorNames.h"
#include "output/ValueFormat.h"
#include "platform/HexDigits.h"
#include "repository/CArgInfo.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CRectangleItem.h"
#include "repository/item/CReportItem.h"
#include "supporter/StringSplit.h"
#include "supporter/ValueConvert.h"

namespace {

bool IsRowBoundKind(const CString& type) {
    return type == u"COLUMN" || type == u"IMAGECOLUMN" || type == u"CELL";
}

// The part before the first '.', trailing blanks removed.
CString CutAtDot(CString text) {
    const int dot = text.Find(u'.');
    if (dot >= 0)
        text = text.Left(dot);
    text.TrimRight();
    return text;
}

int IntegerPart(const CString& text) {
    return StringToInt(IntegerPartText(text));
}

// Three comma-separated parts: before the first comma, between the first
// and the second, the rest; each cut at its first '.' and right-trimmed.
bool SplitThreeParts(const CString& text, CString parts[3]) {
    const int first = text.Find(u',');
    if (first < 0)
        return false;
    const int second = text.Find(u',', first + 1);
    parts[0] = text.Left(first);
    parts[1] = second < 0 ? text.Mid(first + 1) : text.Mid(first + 1, second - first - 1);
    parts[2] = second < 0 ? CString() : text.Mid(second + 1);
    for (int i = 0; i < 3; ++i)
        parts[i] = CutAtDot(parts[i]);
    return true;
}

bool ParseColorText(const CString& text, COLORREF& color) {
    CString rgb[3];
    if (!SplitColorText(text, rgb))
        return false;
    auto component = [](const CString& part) { return static_cast<COLORREF>(StringToInt(part) & 0xFF); };
    color = RGB(component(rgb[0]), component(rgb[1]), component(rgb[2]));
    return true;
}

void ApplyBorderExpression(CReportItem& item, int code, const CString& value) {
    // The definition keys the diagonals "U" (rising) and "D" (falling); the
    // drawing layer's "DU" and "DD" are accepted as well.
    static const char16_t* const kSides[] = {u"T", u"B", u"L", u"R", u"U", u"D"};
    static const char16_t* const kLongSides[] = {u"T", u"B", u"L", u"R", u"DU", u"DD"};
    const int index = code - 20;
    auto& borders = item.GetBorders();
    auto it = borders.find(CString(kSides[index / 3]));
    if (it == borders.end())
        it = borders.find(CString(kLongSides[index / 3]));
    if (it == borders.end())
        return; // a side the item has no line for stays without one
    switch (index % 3) {
    case 0:
        it->second.SetType(IntegerPart(value));
        break;
    case 1:
        it->second.SetThickness(IntegerPart(value));
        break;
    default:
        if (COLORREF color; ParseColorText(value, color))
            it->second.SetColor(color);
        break;
    }
}

void ApplyFontExpression(CReportForm* form, CReportItem& item, const CString& value) {
    CString parts[3];
    if (!SplitThreeParts(value, parts))
        return;
    int style = StringToInt(parts[1]);
    if (form && form->m_buildFlag == 1 && (style == 1 || style == 2))
        style = 3 - style;
    item.SetFontName(parts[0]);
    item.SetFontStyle(style);
    item.SetFontSize(StringToInt(parts[2]));
}

void SetCurrentItemValue(CReportForm* form, const CString& value, const CString& columnType) {
    if (!form)
        return;
    form->m_bindValue = value;
    form->m_bindColumnType = columnType;
    if (ILayoutServices* services = form->GetLayoutServices()) {
        ExpressionContext& context = services->GetExpressionContext();
        context.currentValue = value;
        context.currentValueType = columnType;
    }
}

void ApplyColor(const CString& value, void (CReportItem::*setter)(COLORREF), CReportItem& item) {
    if (COLORREF color; ParseColorText(value, color))
        (item.*setter)(color);
}

void ApplyPosition(CReportItem& item, const CString& value) {
    const int comma = value.Find(u',');
    if (comma < 0)
        return;
    CString xs = value.Left(comma), ys = value.Mid(comma + 1);
    xs.Trim();
    ys.Trim();
    const int x = IntegerPart(xs), y = IntegerPart(ys);
    const int width = item.GetBottomRight().x - item.GetTopLeft().x;
    const int height = item.GetBottomRight().y - item.GetTopLeft().y;
    item.GetTopLeft() = {x, y};
    item.GetBottomRight() = {x + width, y + height};
}

void ApplyItemExpression(CReportForm* form, CReportItem& item, int code, const CString& v) {
    const bool flag = StringToBool(v);
    switch (code) {
    case 0:
        item.SetValue(v);
        if (item.GetType() == u"USERCOLUMN")
            SetCurrentItemValue(form, v, item.GetColumnType());
        break;
    case 1:
        ApplyPosition(item, v);
        break;
    case 2:
        item.GetBottomRight().x = item.GetTopLeft().x + IntegerPart(v);
        break;
    case 3:
        item.GetBottomRight().y = item.GetTopLeft().y + IntegerPart(v);
        break;
    case 4:
        ApplyColor(v, &CReportItem::SetForeColor, item);
        break;
    case 5:
        item.SetVisible(flag);
        break;
    case 6:
        ApplyColor(v, &CReportItem::SetBackColor, item);
        break;
    case 7:
        item.SetTransparent(flag);
        break;
    case 10:
        ApplyFontExpression(form, item, v);
        break;
    case 11:
        item.SetHAlign(IntegerPart(v));
        break;
    case 12:
        item.SetVAlign(IntegerPart(v));
        break;
    case 13:
        item.SetLineType(IntegerPart(v));
        break;
    case 14:
        item.SetLineDir(IntegerPart(v));
        break;
    case 15:
        item.SetThickness(IntegerPart(v));
        break;
    case 16:
        item.SetFormat(v);
        break;
    case 17:
        item.SetAutoSize(flag);
        break;
    case 18:
        item.SetLinked(flag);
        break;
    case 19:
        item.SetValue(v);
        break;
    case 38:
        item.SetUnderline(flag);
        break;
    case 39:
        item.SetEditable(flag);
        break;
    case 40:
        item.SetHtmlCodeProc(flag);
        break;
    case 41:
        item.SetBrightness(IntegerPart(v));
        break;
    case 42:
        item.SetOriginalSize(flag);
        break;
    case 43:
        item.SetFixedRate(flag);
        break;
    case 44:
        if (auto* rectangle = dynamic_cast<CRectangleItem*>(&item))
            rectangle->SetEdgeType(IntegerPart(v));
        break;
    case 45:
        if (auto* rectangle = dynamic_cast<CRectangleItem*>(&item))
            rectangle->SetEdgeWidth(IntegerPart(v));
        break;
    case 46:
        item.SetAutoFont(IntegerPart(v));
        break;
    case 47:
        item.SetMask(v);
        break;
    case 48:
        if (auto* cell = dynamic_cast<CCellItem*>(&item))
            cell->SetMerge(flag);
        break;
    case 49:
        item.SetStrike(flag);
        break;
    case 51:
        ApplyColor(v, &CReportItem::SetUnderlineColor, item);
        break;
    case 52:
        ApplyColor(v, &CReportItem::SetStrikeColor, item);
        break;
    default:
        if (code >= 20 && code <= 37)
            ApplyBorderExpression(item, code, v);
        break; // other codes are evaluated and have no effect
    }
}

void BindBaseValue(CReportForm* form, CReportItem& item) {
    const CString& type = item.GetType();
    const IItemOwner& owner = item.GetOwner();
    auto lookUp = [&item](const CMapStringToString* map) {
        if (!map)
            return; // without the control's map the value stays
        auto it = map->find(item.GetValue());
        item.SetValue(it == map->end() ? CString() : it->second);
    };
    if (type == u"COMMONTEXT")
        lookUp(owner.GetCommonValues());
    else if (type == u"COMMONIMAGE")
        lookUp(owner.GetCommonImages());
    else if (type == u"ARGUMENT")
        item.SetValue(form && form->GetArgInfo() ? form->GetArgInfo()->GetArgValue(item.GetValue())
                                                 : CString());
    else if (type == u"METACOLUMN") {
        CString raw = item.GetMetaText();
        raw.TrimRight();
        item.SetValue(raw);
    }
}

void FormatBoundValue(const ExportMode& mode, CReportItem& item) {
    if (mode.KeepsRawNumbers() && item.PeekValueKind() == u"Number")
        return;
    item.SetMetaText(item.GetValue());
    // Formatted into one buffer that keeps its storage from item to item.
    thread_local CString formatted;
    formatted.Str().clear();
    AppendFormattedValue(formatted.Str(), item.GetValue(), item.GetFormat(), item.GetColumnType());
    item.SetValue(formatted);
    if (!item.GetMask().IsEmpty())
        item.SetValue(ApplyTextMask(item.GetValue(), item.GetMask()));
}

// The value of an expression text; a text that parses to no tree stays as
// it is.
CString EvaluateLinkText(ILayoutServices* services, CReportComponent* owner, const CString& text) {
    if (!services || text.IsEmpty())
        return text;
    std::unique_ptr<IParsedExpression> parsed = services->ParseExpression(text);
    if (!parsed || !parsed->GetRoot())
        return text;
    return services->EvaluateFormExpression(owner, parsed->GetRoot());
}

// While the preview collects the regions of the page it shows, it gets a
// copy of every linked item (target and arguments evaluated) and of every
// editable one.
void RegisterPreviewRegions(CReportForm* form, CReportComponent* owner, const CReportItem& item) {
    IItemOwner& itemOwner = item.GetOwner();
    if (!itemOwner.GetItemSettings().linkCaptureMode || !itemOwner.HasPreview())
        return;
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (item.GetLinked()) {
        std::unique_ptr<CReportItem> copy = item.Clone();
        for (auto& [name, value] : copy->GetLinkArgs())
            value = EvaluateLinkText(services, owner, value);
        copy->SetLinkFileName(EvaluateLinkText(services, owner, copy->GetLinkFileName()));
        itemOwner.AddPreviewLinkItem(std::move(copy));
    }
    if (item.GetEditable())
        itemOwner.AddPreviewEditItem(item.Clone());
}

} // namespace

CString IntegerPartText(const CString& text) {
    const int dot = text.Find(u'.');
    return dot < 0 ? text : text.Left(dot);
}

bool SplitColorText(const CString& text, CString rgb[3]) {
    CString lower = text;
    lower.MakeLower();
    const int hash = lower.Find(u'#');
    if (hash >= 0) {
        const CString digits = lower.Mid(hash + 1);
        auto hexPair = [](const CString& pair, CString& out) {
            int value = 0;
            for (int i = 0; i < pair.GetLength(); ++i) {
                const char16_t c = pair[i];
                const int d = platform::HexDigitValue(c);
                if (d < 0)
                    return false;
                value = value * 16 + d;
            }
            out = IntToString(value);
            return true;
        };
        CString pairs[3];
        if (digits.GetLength() == 3) {
            for (int i = 0; i < 3; ++i)
                pairs[i] = CString(digits[i], 2);
        } else if (digits.GetLength() >= 6) {
            for (int i = 0; i < 3; ++i)
                pairs[i] = digits.Mid(2 * i, 2);
        } else {
            return false; // too short to hold three components
        }
        for (int i = 0; i < 3; ++i)
            if (!hexPair(pairs[i], rgb[i]))
                return false;
        return true;
    }
    if (LookupColorName(lower, rgb[0], rgb[1], rgb[2]))
        return true;
    return SplitThreeParts(text, rgb);
}

bool IsRowBound(const CReportComponent* owner, const CReportItem& item) {
    return owner && IsRowBoundKind(item.GetType()) && !item.GetColumnName().IsEmpty();
}

void BindRowValue(CReportComponent* owner, CReportItem& item) {
    if (IsRowBound(owner, item))
        BindRowValueAt(owner, item, owner->FindColumnIndex(item.GetColumnName()));
}

void BindRowValueAt(CReportComponent* owner, CReportItem& item, int index) {
    item.SetValue(index >= 0 ? owner->GetColumnValue(index) : owner->ResolveReference(item.GetColumnName()));
}

void BindItemValue(CReportForm* form, const ExportMode& mode, CReportComponent* owner, CReportItem& item,
                   int bandKind, int groupLevel) {
    // The band's kind and group level are not stored: this expression
    // engine reads the row context the data components set instead.
    (void)bandKind, (void)groupLevel;
    BindBaseValue(form, item);
    SetCurrentItemValue(form, item.GetValue(), item.GetColumnType());

    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (services && !item.GetExpressions().empty()) {
        // Ascending by code; keys that read as the same code keep their
        // text order (the map's), so the last of them wins.
        std::vector<std::pair<int, const ExpressionTree*>> entries;
        for (const auto& [key, tree] : item.GetExpressions())
            entries.emplace_back(StringToInt(key), &tree);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const bool crossSum = item.GetColumnType() == u"CROSSSUM";
        for (const auto& [code, tree] : entries) {
            const CString value = crossSum ? services->EvaluateItemExpression(owner, &item, tree->GetTree())
                                           : services->EvaluateFormExpression(owner, tree->GetTree());
            ApplyItemExpression(form, item, code, value);
        }
    }
    FormatBoundValue(mode, item);
    RegisterPreviewRegions(form, owner, item);
}

void BindItemValueDefault(CReportForm* form, CReportComponent* owner, CReportItem& item) {
    BindItemValue(form, ExportMode::Screen(), owner, item, -1, -1);
}

CString BoundItemText(CReportForm* form, const ExportMode& mode, CReportComponent* owner,
                      const CReportItem& item, int bandKind, int groupLevel) {
    std::unique_ptr<CReportItem> clone = item.Clone();
    BindRowValue(owner, *clone);
    BindItemValue(form, mode, owner, *clone, bandKind, groupLevel);
    return clone->GetValue();
}
