#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "output/OutputDevice.h"
#include "output/ReportFont.h"
#include "output/TextSupporter.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CReportComponent.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemTextLayout.h"
#include "supporter/ValueConvert.h"

namespace {

// The font a conditional style asks for: face, style code and size as texts.
struct FitStyleSpec {
    CString face;
    CString style;
    CString size;
};

// The parts of the text between the separators, each cut at its first "."
// and trimmed.
std::vector<CString> SplitFitFontParts(const CString& text, char16_t separator) {
    std::vector<CString> parts;
    int start = 0;
    while (true) {
        const int at = text.Find(separator, start);
        CString part = at < 0 ? text.Mid(start) : text.Mid(start, at - start);
        const int dot = part.Find(u'.');
        if (dot >= 0)
            part = part.Left(dot);
        part.Trim();
        parts.push_back(part);
        if (at < 0)
            return parts;
        start = at + 1;
    }
}

// "face,style,size", or else "face#style#size". Anything without three parts
// and a face names no font.
std::optional<FitStyleSpec> ParseFitStyleSpec(const CString& text) {
    for (const char16_t separator : {u',', u'#'}) {
        const std::vector<CString> parts = SplitFitFontParts(text, separator);
        if (parts.size() == 3 && !parts[0].IsEmpty())
            return FitStyleSpec{parts[0], parts[1], parts[2]};
    }
    return std::nullopt;
}

// One style expression's text for the component's current row; empty when
// it does not parse. The evaluation context is left as it was found.
CString EvaluateStyleExpression(ILayoutServices& services, CReportComponent* component, const CString& text) {
    std::unique_ptr<IParsedExpression> parsed = services.ParseExpression(text);
    if (!parsed)
        return CString();
    ExpressionContext& context = services.GetExpressionContext();
    IExpressionComponent* outerOwner = context.component;
    const void* outerItem = context.item;
    CString value = services.EvaluateFormExpression(component, parsed->GetRoot());
    context.component = outerOwner;
    context.item = outerItem;
    return value;
}

// Code 1 of a conditional style's font is italic and 2 bold: the other way round
// from an item's own style codes.
int ItemStyleOfSpec(int code) {
    return code == 1 ? 2 : code == 2 ? 1 : code;
}

bool ContainsAggregateCall(const CString& value) {
    // Every call has its parenthesis: most values have none and are passed
    // over with one look.
    if (value.View().find(u'(') == std::u16string_view::npos)
        return false;
    for (const char16_t* call : {u"fsum(", u"favg(", u"fmax(", u"fmin(", u"fcount("})
        if (value.View().find(call) != std::u16string_view::npos)
            return true;
    return false;
}

// The largest font size the auto-font loops try; a box that everything
// fits into must not make them run on for ever.
constexpr int kLargestAutoFontSize = 4096;

} // namespace

void CReportItem::PrepareValue(CReportForm* form, CReportComponent* component) {
    const CTextStyleExprInfo* exprs = GetTextStyleExprs();
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (!exprs || !services)
        return;
    for (const TextStyleExpr& expr : exprs->GetExprs()) {
        const CString found = EvaluateStyleExpression(*services, component, expr.str);
        CString styleText = EvaluateStyleExpression(*services, component, expr.font);
        styleText.Trim();
        if (found.IsEmpty())
            continue;
        const std::optional<FitStyleSpec> spec = ParseFitStyleSpec(styleText);
        if (!spec)
            continue;
        const int style = ItemStyleOfSpec(StringToInt(spec->style));
        const int size = StringToInt(spec->size);
        const CString value = GetValue();
        // Overlapping occurrences count: the search goes on from the
        // character after each match's first one.
        for (int at = value.Find(found); at >= 0; at = value.Find(found, at + 1)) {
            TextStyleInfo run(at, at + found.GetLength() - 1);
            run.fontname = spec->face;
            run.fontstyle = style;
            run.fontsize = size;
            if (expr.fontcolor != 0)
                run.fontcolor = expr.fontcolor;
            CRichTextStyleInfo* rich = GetRichTextStyle();
            if (!rich)
                rich = CreateRichTextStyleFromItem();
            rich->AddStyle(run);
        }
    }
}

CRichTextStyleInfo* CReportItem::CreateRichTextStyleFromItem() {
    auto style = std::make_unique<CRichTextStyleInfo>();
    style->m_defaults.fontname = GetFaceName();
    style->m_defaults.fontstyle = GetFontStyle();
    style->m_defaults.fontsize = GetFontSize();
    style->m_defaults.fontcolor = GetForeColor();
    style->m_defaults.underline = GetUnderline();
    style->m_defaults.strike = GetStrike();
    SetRichTextStyle(std::move(style));
    return GetRichTextStyle();
}

bool CReportItem::FitsAtSize(CDC* dc, int width, int height, int size) {
    const ItemContentBox box = ItemContentBoxOf(*this, 0, 0, width, height);
    if (box.width < 1)
        return true;
    CDC* measuring = ItemMeasuringDevice(dc, GetDeviceKind(dc));
    FontSelection selection;
    CFont* font = SelectItemTextFont(selection, measuring, *this, 100);
    const CString value = GetValue();
    ItemTextEngine engine;
    MakeTextEngine(dc, value, engine);
    engine->Measure(measuring, font, static_cast<float>(size));
    const int wrapped = engine->Wrap(measuring, box.Rect(), font, 1, 0, 0, GetWordWrap());
    if (value.GetLength() == 1)
        return wrapped <= box.height && engine->GetTotalWidth() - box.width < 1;
    return wrapped < box.height;
}

int CReportItem::CalcAutoFontSize(CDC* dc, int mode) {
    const int start = GetFontSize();
    if (GetValue().IsEmpty() || mode < 1 || mode > 3)
        return start;
    // Without room every size "fits"; there is nothing to choose.
    if (ItemContentBoxOf(*this, 0, 0, GetWidth(), GetHeight()).width < 1)
        return start;
    auto fits = [&](int size) { return FitsAtItemSize(dc, size); };
    auto grow = [&](int size) {
        while (size < kLargestAutoFontSize && fits(size + 1))
            ++size;
        return size;
    };
    auto shrink = [&](int size) {
        while (size > 1 && !fits(size))
            --size;
        return size < 1 ? 1 : size;
    };
    int result = start;
    switch (mode) {
    case 1:
        if (start > 0)
            result = fits(start) ? grow(start) : shrink(start);
        break;
    case 2:
        result = fits(start) ? grow(start) : start;
        break;
    case 3:
        result = fits(start) ? start : shrink(start);
        break;
    }
    SetFontSize(result);
    return result;
}

int CReportItem::MeasureFontFit(CDC* dc, int size) {
    (void)dc;
    const int room = GetHeight() + 1 - GetBottomMargin() - GetTopMargin() -
                     GetBorderWidth(ItemSideName(ItemSide::Bottom)) -
                     GetBorderWidth(ItemSideName(ItemSide::Top));
    return size < room ? size : room;
}

bool CReportItem::TextFits(CDC* dc, int width, int height, int size, int widthPercent, double scale) {
    // The width percentage narrows the measured advances; the font's own
    // width does not enter measuring, so the scale has no part here.
    (void)scale;
    const ItemContentBox box = ItemContentBoxOf(*this, 0, 0, width, height);
    if (box.width < 1)
        return true;
    CDC* measuring = ItemMeasuringDevice(dc, GetDeviceKind(dc));
    FontSelection selection;
    CFont* font = SelectItemTextFont(selection, measuring, *this, widthPercent);
    const CString value = GetValue();
    TextSupporter engine(value.GetString(), value.GetLength(), GetLineSpace(), 0, Settings().textFitOption,
                         0);
    ConfigureTextEngine(engine, widthPercent);
    engine.Measure(measuring, font, static_cast<float>(size));
    engine.Wrap(measuring, box.Rect(), font, 1, 0, 0, 0);
    return engine.GetTotalWidth() < box.width;
}

CString CReportItem::GetValueKind() {
    CachedValueKind();
    ValueKindFinding& found = *m_valueKind;
    if (!found.normalised)
        return *found.kind;
    // Setting the value and the format drops the kept finding: what it
    // gives is taken out of it first.
    ValueKindFinding finding = std::move(found);
    SetFormat(finding.format);
    SetValue(finding.digits);
    return *finding.kind;
}

const CString& CReportItem::PeekValueKind() const {
    return *CachedValueKind().kind;
}

bool CReportItem::PeekNormalisedValue(CString& digits, CString& format) const {
    const ValueKindFinding& found = CachedValueKind();
    if (!found.normalised)
        return false;
    digits = found.digits;
    format = found.format;
    return true;
}

const CReportItem::ValueKindFinding& CReportItem::CachedValueKind() const {
    const int itemType = Settings().excelOrgItemType;
    if (!m_valueKind || m_valueKindItemType != itemType) {
        // Made in place: the finding's strings are not moved twice.
        FindValueKind(m_valueKind.emplace(), itemType);
        m_valueKindItemType = itemType;
    }
    return *m_valueKind;
}

namespace {

// Equal whatever the case: texts of other lengths are told apart at once.
bool SameKindNameNoCase(const CString& text, const CString& name) {
    return text.GetLength() == name.GetLength() && text.CompareNoCase(name) == 0;
}

// The kinds' names, made once: every cell a sheet writer puts out is
// asked for its kind.
const CString kValueKindFormula(u"Formula"), kValueKindNumber(u"Number"), kValueKindString(u"String");

} // namespace

void CReportItem::FindValueKind(ValueKindFinding& finding, int itemType) const {
    const CString& value = GetValue();
    if (ContainsAggregateCall(value)) {
        finding.kind = &kValueKindFormula;
        return;
    }
    static const CString userColumnType(u"USERCOLUMN"), cellType(u"CELL"), numberType(u"NUMBER");
    const bool userColumn = SameKindNameNoCase(GetType(), userColumnType);
    const bool dataCell = !userColumn && SameKindNameNoCase(GetType(), cellType) && GetColumnInfo().IsEmpty();
    if (userColumn || dataCell) {
        const bool numberColumn = SameKindNameNoCase(GetColumnType(), numberType);
        if (numberColumn || itemType) {
            CString digits = value;
            digits.Remove(u',');
            // An empty value is no number, whatever the number test says.
            if (digits.IsEmpty() || !IsNumeric(digits)) {
                finding.kind = &kValueKindString;
                return;
            }
            CString format = GetFormat();
            if (format.IsEmpty()) {
                if (numberColumn)
                    format = CString(u"#,###");
                const int dot = value.Find(u'.');
                if (dot >= 0) {
                    format += CString(u".");
                    for (int i = dot + 1; i < value.GetLength(); ++i)
                        format += CString(u"0");
                }
            }
            finding.normalised = true;
            finding.digits = std::move(digits);
            finding.format = std::move(format);
            finding.kind = &kValueKindNumber;
            return;
        }
    }
    // Unchanged by trimming: no blank at either end.
    const std::u16string_view units = value.View();
    const bool trimmed =
        !units.empty() && !platform::IsSpaceUnit(units.front()) && !platform::IsSpaceUnit(units.back());
    finding.kind =
        trimmed && IsNumeric(value) && units.find(u'E') == units.npos ? &kValueKindNumber : &kValueKindString;
}
