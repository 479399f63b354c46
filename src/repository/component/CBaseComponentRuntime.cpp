// Items, group bands and tables that the host adds to a loaded report, and
// fitting the bands to the component's width afterwards.

#include <algorithm>
#include <array>
#include <cmath>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CColumnItem.h"
#include "repository/item/CUserColumnItem.h"
#include "supporter/ValueConvert.h"

namespace {

// Pairs a property name that the host may use with the number under which the item keeps its
// expression.
struct PropertyCode {
    const char16_t* name;
    int code;
};

// Keep the count equal to the rows: a spare element would have a null name and code 0, and so pass
// the code >= 0 test in RuntimeExpressionCode. The closing -1 row fails that test and is skipped.
constexpr std::array<PropertyCode, 36> kPropertyCodes{{
    {u"value", 0},
    {u"topleftPoint", 1},
    {u"width", 2},
    {u"height", 3},
    {u"foreground", 4},
    {u"visible", 5},
    {u"background", 6},
    {u"transperent", 7},
    {u"font", 10},
    {u"halign", 11},
    {u"valign", 12},
    {u"format", 16},
    {u"autosize", 17},
    {u"topBorderStyle", 20},
    {u"topBorderThickness", 21},
    {u"topBorderColor", 22},
    {u"bottomBorderStyle", 23},
    {u"bottomBorderThickness", 24},
    {u"bottomBorderColor", 25},
    {u"leftBorderStyle", 26},
    {u"leftBorderThickness", 27},
    {u"leftBorderColor", 28},
    {u"rightBorderStyle", 29},
    {u"rightBorderThickness", 30},
    {u"rightBorderColor", 31},
    {u"upDiagonalBorderStyle", 32},
    {u"upDiagonalBorderThickness", 33},
    {u"upDiagonalBorderColor", 34},
    {u"downDiagonalBorderStyle", 35},
    {u"downDiagonalBorderThickness", 36},
    {u"downDiagonalBorderColor", 37},
    {u"underlined", 38},
    {u"htmlCodeProc", 40},
    {u"autofont", 46},
    {u"mask", 47},
    {u"", -1},
}};

// The sides of the border settings, by the name's prefix.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 6> kBorderSides{{
    {u"left", u"L"},
    {u"right", u"R"},
    {u"top", u"T"},
    {u"bottom", u"B"},
    {u"upDiagonal", u"DU"},
    {u"downDiagonal", u"DD"},
}};

// Used when the font text doesn't split into exactly three parts.
const CString kDefaultFace(u"굴림체");

// The engine's parser behind the form's services, for texts the host gives.
class ServicesParser final : public IExpressionParser {
public:
    explicit ServicesParser(ILayoutServices* services) : m_services(services) {}
    std::unique_ptr<IParsedExpression> Parse(const CString& text) const override {
        return m_services ? m_services->ParseExpression(text) : nullptr;
    }

private:
    // Borrowed from the form and may be null; Parse then returns null.
    ILayoutServices* m_services;
};

CString Decimal(int n) {
    CString text;
    text.Format(u"%d", n);
    return text;
}

// The look every run-time item shares: rectangle, colours, alignment,
// font, borders and expressions.
ReportItemProps PrepareProps(CReportForm& form, const RuntimeItemRequest& request,
                             const RuntimeItemSettings& settings) {
    // The caller still has to set type, id and the value or column name before it builds an item
    // from the result.
    ReportItemProps p;
    p.topLeft = {request.x1, request.y1};
    p.bottomRight = {request.x2, request.y2};
    p.fgColor = settings.foreground;
    p.bgColor = settings.background;
    p.transparent = settings.transparent;
    p.hAlign = request.hAlign;
    p.vAlign = request.vAlign;
    p.format = request.format;
    p.autoFont = settings.autofont;

    std::vector<CString> parts;
    int start = 0;
    // The test includes the length itself, so a trailing comma yields a last empty part:
    // "Face,12," splits into three parts and "Face,12" into two.
    while (start <= request.fontText.GetLength() && !request.fontText.IsEmpty()) {
        const int comma = request.fontText.Find(u',', start);
        if (comma < 0) {
            parts.push_back(request.fontText.Mid(start));
            break;
        }
        parts.push_back(request.fontText.Mid(start, comma - start));
        start = comma + 1;
    }
    // Any other number of parts discards the whole font text, even a usable face name, in favour
    // of the defaults.
    if (parts.size() == 3) {
        p.faceName = parts[0];
        p.fontSize = StringToInt(parts[1]);
        p.fontStyle = StringToInt(parts[2]);
    } else {
        p.faceName = kDefaultFace;
        p.fontSize = 10;
        p.fontStyle = 0;
    }

    // All six sides are entered, since ApplyBorderSettings changes only sides already in the map.
    // The flag gives the four outer sides thickness 1, the diagonals start at 0, and the host's
    // settings come last so that they win.
    const int sideThickness = request.borderFlag ? 1 : 0;
    for (const char16_t* side : {u"L", u"T", u"R", u"B"})
        p.borders[CString(side)] = CLineProperty(0, sideThickness, 0);
    p.borders[CString(u"DU")] = CLineProperty(0, 0, 0);
    p.borders[CString(u"DD")] = CLineProperty(0, 0, 0);
    ApplyBorderSettings(p.borders, settings.borders);

    const ServicesParser parser(form.GetLayoutServices());
    for (const auto& [name, text] : settings.expressions) {
        // The key is the code in decimal, so an expression for "width" is stored under "2".
        // Unknown names and empty texts are dropped without an error.
        const int code = RuntimeExpressionCode(name);
        if (text.IsEmpty() || code < 0)
            continue;
        p.expressions[Decimal(code)] = ExpressionTree(text, &parser);
    }
    return p;
}

// Sets what ReportItemProps doesn't carry here, so it has to run on the finished item, before
// ownership moves to the band or table.
void FinishItem(CReportItem& item, const RuntimeItemSettings& settings) {
    item.SetLeftMargin(settings.leftMargin);
    item.SetRightMargin(settings.rightMargin);
    item.SetTopMargin(settings.topMargin);
    item.SetBottomMargin(settings.bottomMargin);
    item.SetLineSpace(settings.lineSpace);
    item.SetHtmlCodeProc(0);
}

} // namespace

// Ignores case and returns -1 for an unknown name, which PrepareProps takes as a reason to skip
// the expression.
int RuntimeExpressionCode(const CString& name) {
    for (const PropertyCode& entry : kPropertyCodes) {
        if (entry.code >= 0 && name.CompareNoCase(CString(entry.name)) == 0)
            return entry.code;
    }
    return -1;
}

// Rebuilds each full name from prefix and suffix: "leftBorderColor" matches "left" plus
// "BorderColor" and changes side L. Case is ignored, and names that match nothing have no effect.
void ApplyBorderSettings(LinePropertyMap& lines, const CMapStringToString& settings) {
    for (const auto& [name, value] : settings) {
        for (const auto& [prefix, side] : kBorderSides) {
            const CString base(prefix);
            auto line = lines.find(CString(side));
            // A side missing from the map is passed over and not created.
            if (line == lines.end())
                continue;
            if (name.CompareNoCase(base + u"BorderStyle") == 0)
                line->second.SetType(StringToInt(value));
            else if (name.CompareNoCase(base + u"BorderThickness") == 0)
                line->second.SetThickness(StringToInt(value));
            else if (name.CompareNoCase(base + u"BorderColor") == 0)
                line->second.SetColor(ParseRgbColor(value));
        }
    }
}

// Adds a column to the band itself or, with runtimeTable, as a cell to the table at the front of
// the band. An unknown band returns false before any number is drawn from the form.
bool CBaseComponent::AddRuntimeColumnItem(CReportForm& form, const RuntimeItemRequest& request,
                                          const RuntimeItemSettings& settings) {
    CDCBand* band = FindBand(request.bandId);
    if (!band)
        return false;
    ReportItemProps p = PrepareProps(form, request, settings);
    p.colName = request.value;
    p.colType = request.valueType;
    if (!settings.runtimeTable) {
        p.type = CString(u"COLUMN");
        p.id = CString(u"COLUMN") + Decimal(form.NextColumnNumber());
        auto item = std::make_unique<CColumnItem>(std::move(p));
        FinishItem(*item, settings);
        band->AddItem(std::move(item));
    } else {
        auto* table =
            band->GetComponentCount() > 0 ? dynamic_cast<CTableComponent*>(band->GetComponent(0)) : nullptr;
        // The new table is not null, since the band it needs was found above.
        if (!table)
            table = CreateRuntimeTable(request.bandId, MakeRuntimeTableId(), 0, 0, GetRWidth(),
                                       band->GetHeight(), 0, settings.tableSkipRow);
        p.type = CString(u"CELL");
        p.id = CString(u"CELL") + Decimal(form.NextObjectNumber());
        // Cells that don't merge are given automatic size.
        if (settings.merge == 0)
            p.autoSize = 1;
        auto cell = std::make_unique<CCellItem>(std::move(p));
        FinishItem(*cell, settings);
        cell->SetMerge(settings.merge);
        table->AddItem(std::move(cell));
    }
    // The column list is copied, extended and set back as a whole; a name already in it is added
    // again.
    if (request.suppress == 1) {
        CStringArray columns = band->GetSuppColumns();
        columns.Add(request.value);
        band->SetSuppColumns(std::move(columns));
    }
    return true;
}

// Places the item in the band even when runtimeTable is set. Its number comes from the same
// counter as the COLUMN items, so the two kinds share one sequence.
bool CBaseComponent::AddRuntimeTextItem(CReportForm& form, const RuntimeItemRequest& request,
                                        const RuntimeItemSettings& settings) {
    CDCBand* band = FindBand(request.bandId);
    if (!band)
        return false;
    ReportItemProps p = PrepareProps(form, request, settings);
    p.type = CString(u"USERCOLUMN");
    p.id = CString(u"USERCOLUMN") + Decimal(form.NextColumnNumber());
    p.value = request.value;
    p.colType = request.valueType;
    auto item = std::make_unique<CUserColumnItem>(std::move(p));
    FinishItem(*item, settings);
    band->AddItem(std::move(item));
    return true;
}

// Appends a header and a footer band that share one number and returns that number as text.
CString CBaseComponent::AddRuntimeGroupBand() {
    int n = 0;
    long long total = 0;
    for (const auto& band : GetBands()) {
        // Takes the highest number in use, not the count: with GF1 and GF3 present the new pair
        // becomes GH4 and GF4.
        if (band->GetId().Left(2) == u"GF")
            n = std::max(n, StringToInt(band->GetId().Mid(2)));
        total += band->GetHeight();
    }
    ++n;
    // The footer starts below everything that was there before: bands of heights 50, 200 and 30
    // put it at 280. The total must be taken before the two bands are appended.
    const int height = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
    auto makeBand = [n](const char16_t* prefix, const char16_t* title, int top, int bandHeight) {
        return std::make_unique<CDCBand>(CString(prefix) + Decimal(n), CString(title), CString(u"GROUP_X"),
                                         top, bandHeight, CStringArray(), SortColumnList(), CStringArray(), 0,
                                         0, 0, 0, 0, ExpressionMap());
    };
    AppendBand(makeBand(u"GH", u"GROUP_X HEADER", 0, 0));
    AppendBand(makeBand(u"GF", u"GROUP_X FOOTER", height, 20));
    return Decimal(n);
}

// Returns a borrowed pointer, or null when the band doesn't exist; the component tree owns the
// table.
CTableComponent* CBaseComponent::CreateRuntimeTable(const CString& bandId, const CString& tableId, int rx,
                                                    int ry, int rwidth, int rheight, int ly, int skipRow) {
    CDCBand* band = FindBand(bandId);
    if (!band)
        return nullptr;
    band->SetHeight(rheight);
    band->SetExpandable(1);
    // In the DA band the table takes the band's top and the ry passed in is ignored; in other
    // bands ry is kept and the band moves to 0.
    if (bandId == u"DA") {
        ry = band->GetTop();
    } else {
        band->SetTop(0);
    }
    auto table = std::make_unique<CTableComponent>(CString(u"TABLE"), tableId, rx, ry, rwidth, rheight, ly);
    table->SetBandSizeControl(skipRow);
    table->SetSkipRow(skipRow);
    // Taken before the move below, which leaves the unique_ptr empty.
    CTableComponent* raw = table.get();
    AddChildComponent(this, FindBandIndex(bandId), std::move(table));
    // The data band starts where the header table ends, so a header of height 40 puts DA at 40.
    if (bandId == u"DH") {
        if (CDCBand* data = FindBand(CString(u"DA")))
            data->SetTop(rheight);
    }
    return raw;
}

// Own number plus children plus 1: a component COMP2 whose bands hold 3 components yields COMP6.
// Only components in the bands' own lists count, not those on band pages.
CString CBaseComponent::MakeRuntimeTableId() const {
    const int k = StringToInt(GetId().Mid(4));
    long long children = 0;
    for (const auto& band : GetBands())
        children += band->GetComponentCount();
    return CString(u"COMP") + Decimal(static_cast<int>(std::min<long long>(k + children + 1, INT_MAX)));
}

// For each band, scales the columns so that the first row fills the component's width, then
// shrinks or extends the band to its lowest resized item. Bands are restacked at the end, as their
// heights have changed.
int MakeSqlBindTable(CBaseComponent& component, bool runtimeTable) {
    const double width = component.GetRWidth();
    for (const auto& band : component.GetBands()) {
        const int h0 = band->GetHeight();
        CTableComponent* table = nullptr;
        // Only the DA band is measured by its table cells; other bands use their own items even
        // with runtimeTable set.
        if (runtimeTable && band->GetComponentCount() > 0 && band->GetId() == u"DA")
            table = dynamic_cast<CTableComponent*>(band->GetComponent(0));
        const ItemList& items = table ? table->GetCells() : band->GetItems();
        auto resizes = [table](const CReportItem& item) {
            const CString& type = item.GetType();
            return table ? type == u"CELL" : (type == u"TEXT" || type == u"COLUMN" || type == u"USERCOLUMN");
        };

        int resized = 0;
        long long firstRowWidth = 0;
        bool haveFirst = false;
        int firstRowTop = 0;
        for (const auto& item : items) {
            if (!resizes(*item))
                continue;
            if (!haveFirst) {
                // The first matching item in list order defines the row; only items with exactly
                // the same top add to its width.
                firstRowTop = item->GetTopLeft().y;
                haveFirst = true;
            }
            if (item->GetTopLeft().y == firstRowTop)
                firstRowWidth += static_cast<long long>(item->GetBottomRight().x) - item->GetTopLeft().x;
            resized = std::max(resized, item->GetBottomRight().y);
        }
        // A row without width is left unscaled, which also avoids dividing by zero.
        if (firstRowWidth != 0) {
            // At width 1000, columns 0 to 200 and 200 to 500 sum to 500, so the factor 2 gives 0
            // to 400 and 400 to 1000. Items in lower rows use the same factor, so edges that were
            // equal stay equal.
            const double factor = width / static_cast<double>(firstRowWidth);
            for (const auto& item : items) {
                if (!resizes(*item))
                    continue;
                item->GetTopLeft().x = TruncateToInt(std::trunc(item->GetTopLeft().x * factor));
                item->GetBottomRight().x = TruncateToInt(std::trunc(item->GetBottomRight().x * factor));
            }
        }
        if (table)
            table->SetRHeight(resized);
        // A band without any matching item ends with height 0.
        band->SetHeight(resized);
        // Other items that touched the old bottom edge follow it: when the height goes from 30 to
        // 20, a line at 30 moves to 20. Items ending elsewhere stay where they are.
        if (resized != h0) {
            for (const auto& item : items) {
                if (resizes(*item))
                    continue;
                if (item->GetTopLeft().y == h0)
                    item->GetTopLeft().y = resized;
                if (item->GetBottomRight().y == h0)
                    item->GetBottomRight().y += resized - h0;
            }
        }
    }
    component.RestackBands();
    return 1;
}
