#include "repository/component/ItemPlacement.h"

#include <algorithm>
#include <climits>

#include "platform/CDC.h"
#include "repository/CArgInfo.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/item/CReportItem.h"

namespace {

// Expression property codes of an item.
const CString kValueExpression(u"0");
const CString kVisibleExpression(u"5");

const ExprNode* FindTree(const CReportItem& item, const CString& code) {
    auto it = item.GetExpressions().find(code);
    return it == item.GetExpressions().end() ? nullptr : it->second.GetTree();
}

bool IsColumnKind(const CString& type) {
    return type == u"COLUMN" || type == u"IMAGECOLUMN" || type == u"CELL";
}

// The item's font as the device measures it: the face and the size in
// points of the item (10 when the item gives none).
class ItemFont {
public:
    ItemFont(CDC& dc, const CReportItem& item, int size, double scale) : m_dc(dc) {
        const int points = size > 0 ? size : 10;
        const int height = -std::max(1, static_cast<int>(points * scale + 0.5));
        const int style = std::max(0, item.GetFontStyle());
        m_font.CreateFont(height, 0, 0, 0, (style & 1) ? 700 : 400, (style & 2) ? 1 : 0,
                          static_cast<BYTE>(item.GetUnderline() ? 1 : 0), 0, 0, 0, 0, 0, 0,
                          item.GetFaceName().GetString());
        m_old = m_dc.SelectObject(&m_font);
    }
    ~ItemFont() { m_dc.SelectObject(m_old); }
    ItemFont(const ItemFont&) = delete;
    ItemFont& operator=(const ItemFont&) = delete;

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

bool TextFits(CDC& dc, const CReportItem& item, const CString& text, int size, int percentage) {
    const int innerWidth =
        item.GetBottomRight().x - item.GetTopLeft().x - item.GetLeftMargin() - item.GetRightMargin();
    if (innerWidth < 1)
        return true;
    ItemFont font(dc, item, size, 1.0);
    const CSize extent = dc.GetTextExtent(text);
    return static_cast<long long>(extent.cx) * percentage <= static_cast<long long>(innerWidth) * 100 &&
           extent.cy <= std::max(1, item.GetHeight());
}

bool IsHidden(ILayoutServices* services, CReportComponent* owner, const CReportItem& item) {
    if (item.GetVisible() == 0)
        return true;
    const ExprNode* tree = FindTree(item, kVisibleExpression);
    if (!services || !tree)
        return false;
    const CString visible = services->EvaluateItemExpression(owner, &item, tree);
    return visible == u"false" || visible == u"0";
}

} // namespace

bool IsDataOnlyExport(int exportMode) {
    switch (exportMode) {
    case 15:
    case 16:
    case 19:
    case 21:
    case 29:
    case 32:
        return true;
    default:
        return false;
    }
}

CString BindItemValue(CReportForm* form, CReportComponent* owner, const CReportItem& item) {
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (const ExprNode* tree = FindTree(item, kValueExpression); tree && services)
        return services->EvaluateItemExpression(owner, &item, tree);
    const CString& type = item.GetType();
    if (type == u"ARGUMENT")
        return form && form->GetArgInfo() ? form->GetArgInfo()->GetArgValue(item.GetValue()) : CString();
    if (IsColumnKind(type) && owner && !item.GetColumnName().IsEmpty()) {
        const int index = owner->FindColumnIndex(item.GetColumnName());
        return index >= 0 ? owner->GetColumnValue(index) : owner->ResolveReference(item.GetColumnName());
    }
    return item.GetValue();
}

FontFit FitFontSize(int fontSize, int minPercentage, const std::function<bool(int, int)>& fits) {
    FontFit fit{std::max(1, fontSize), 100};
    const int floor = std::clamp(minPercentage, 1, 100);
    while (!fits(fit.fontSize, fit.percentage)) {
        if (fit.percentage > floor) {
            --fit.percentage;
        } else if (fit.fontSize > 1) {
            --fit.fontSize;
            fit.percentage = 100;
        } else {
            break; // the smallest size and width: kept even though the text does not fit
        }
    }
    return fit;
}

int PlaceItem(const ItemPlacement& placement, const CReportItem& item) {
    const LayoutParams& params = *placement.params;
    CReportForm* form = params.form;
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    std::unique_ptr<CReportItem> clone = item.Clone();
    clone->SetPageBandMarker(placement.pageBandMarker);
    const CString text = BindItemValue(form, placement.owner, *clone);
    clone->SetValue(text);
    if (clone->GetAutoFit() && params.dc) {
        const FontFit fit =
            FitFontSize(clone->GetFontSize(), clone->GetMinTextWidth(),
                        [&](int size, int pct) { return TextFits(*params.dc, *clone, text, size, pct); });
        clone->SetFontSize(fit.fontSize);
        clone->SetTextWidth(fit.percentage);
    }
    const int height = clone->GetHeight();
    if (!params.draw || IsHidden(services, placement.owner, *clone))
        return height;
    // A band taller than its owner's area is printed from the area's top
    // and cut at its bottom: what starts below is not drawn, what crosses
    // it is drawn up to it.
    // An owner without a height of its own (a root whose page size the
    // page loop decides) cuts nothing; an "ly" the definition left out
    // (-1) counts as 0.
    const CReportComponent* owner = placement.owner;
    long long areaBottom = LLONG_MAX;
    if (owner && owner->GetRHeight() > 0)
        areaBottom =
            static_cast<long long>(params.offsetY) + std::max(0, owner->GetLy()) + owner->GetRHeight();
    const long long top = static_cast<long long>(placement.y) + clone->GetTopLeft().y;
    if (top >= areaBottom && height > 0)
        return height;
    const int shownHeight =
        static_cast<int>(std::min<long long>(height, std::max<long long>(0, areaBottom - top)));

    PlacedItem placed;
    placed.page = form ? form->m_currentPage : 0;
    placed.band = (placement.owner ? placement.owner->GetId() : CString()) + u"." + placement.bandId;
    placed.kind = clone->GetType();
    placed.id = clone->GetId();
    placed.x = placement.x + clone->GetTopLeft().x;
    placed.y = placement.y + clone->GetTopLeft().y;
    placed.width = clone->GetBottomRight().x - clone->GetTopLeft().x;
    placed.height = shownHeight;
    placed.text = text;
    if (services)
        services->OnItemPlaced(placed);
    if (CDC* dc = params.dc) {
        auto scaled = [&](int v) { return ScaleCoordinate(v, params.scale); };
        dc->Rectangle(scaled(placed.x), scaled(placed.y), scaled(placed.x + placed.width),
                      scaled(placed.y + placed.height));
        if (!text.IsEmpty()) {
            ItemFont font(*dc, *clone, clone->GetFontSize(), params.scale);
            dc->TextOut(scaled(placed.x), scaled(placed.y), text);
        }
    }
    return height;
}
