#include "repository/component/ItemPlacement.h"

#include <algorithm>
#include <climits>

#include "output/WriterDeviceContexts.h"
#include "platform/CDC.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CDataComponent.h"
#include "repository/item/CReportItem.h"
#include "supporter/PagePlaceholders.h"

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

namespace {

bool HasStyleExpressions(const CReportItem& item) {
    const CTextStyleExprInfo* exprs = item.GetTextStyleExprs();
    return exprs && exprs->GetExprCount() > 0;
}

// The automatic font: an auto-fit item shrinks its character width, then
// its size, until its value fits on one line; an item with an auto-font
// mode takes the size that mode chooses.
void FitItemFont(CDC* dc, CReportItem& item, double scale) {
    if (item.GetAutoFit()) {
        item.SetTextSpace(0);
        const int start = item.MeasureFontFit(dc, item.GetFontSize());
        const FontFit fit = FitFontSize(start, item.GetMinTextWidth(), [&](int size, int percentage) {
            return item.TextFits(dc, item.GetWidth(), item.GetHeight(), size, percentage, scale);
        });
        item.SetFontSize(fit.fontSize);
        item.SetTextWidth(fit.percentage);
    } else if (item.GetAutoFont() > 0) {
        item.CalcAutoFontSize(dc, item.GetAutoFont());
    }
}

// Only a page document takes the page-number placeholders: it fills them in
// itself whenever it draws a page, once it knows the page and the count.
// Every other device gets the numbers of the page being laid out, so that
// no placeholder ever reaches a user's file or screen.
void FillPagePlaceholders(const CReportForm& form, const CDC& dc, CReportItem& item) {
    if (dc.GetOutputDeviceKind() == kDeviceZrf || !HasPagePlaceholder(item.GetValue()))
        return;
    item.SetValue(ReplacePagePlaceholders(item.GetValue(), form.m_currentPage, form.m_totalPages, true));
}

} // namespace

PlacementScratch::Lease::~Lease() {
    if (m_entry)
        m_entry->busy = false;
}

CReportItem* PlacementScratch::Lease::get() const {
    return m_entry ? m_entry->item.get() : nullptr;
}

int PlacementScratch::Lease::KnownColumn(const CReportComponent* owner, const CString& name) const {
    if (!m_entry || m_entry->columnIndex < 0 || m_entry->columnOwner != owner || m_entry->columnName != name)
        return -1;
    return m_entry->columnIndex;
}

void PlacementScratch::Lease::KeepColumn(const CReportComponent* owner, const CString& name, int index) {
    if (!m_entry)
        return;
    m_entry->columnOwner = owner;
    m_entry->columnName = name;
    m_entry->columnIndex = index;
    m_entry->columnRows = dynamic_cast<const CDataComponent*>(owner);
}

const CDataComponent* PlacementScratch::Lease::ColumnRows() const {
    return m_entry ? m_entry->columnRows : nullptr;
}

void PlacementScratch::Acquire(const CReportItem& design, Lease& lease) {
    Entry& entry = m_items[&design];
    if (entry.busy)
        return;
    if (!entry.item || !entry.item->RefreshFrom(design))
        entry.item = design.Clone();
    entry.busy = true;
    lease.m_entry = &entry;
}

namespace {

// The row's value; a column index found before is used again (an index not
// found is asked again: the name may answer as a reference).
void BindLeasedRowValue(CReportComponent* owner, CReportItem& item, PlacementScratch::Lease& lease) {
    if (!IsRowBound(owner, item))
        return;
    const CString& name = item.GetColumnName();
    int index = lease.KnownColumn(owner, name);
    if (index < 0) {
        index = owner->FindColumnIndex(name);
        if (index >= 0)
            lease.KeepColumn(owner, name, index);
    }
    if (const CDataComponent* rows = index >= 0 ? lease.ColumnRows() : nullptr) {
        // The cell goes into the working copy through one buffer that keeps
        // its storage, with no text made for it on every row.
        thread_local CString cell;
        cell.Str().assign(rows->PeekColumnValue(rows->GetForm(), index));
        item.SetValue(cell);
        return;
    }
    BindRowValueAt(owner, item, index);
}

} // namespace

int PlaceItem(const ItemPlacement& placement, const CReportItem& item) {
    const LayoutParams& params = *placement.params;
    CReportForm* form = params.form;
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    CReportComponent* owner = placement.owner;

    PlacementScratch::Lease lease;
    if (placement.scratch)
        placement.scratch->Acquire(item, lease);
    std::unique_ptr<CReportItem> own = lease.get() ? nullptr : item.Clone();
    CReportItem* clone = own ? own.get() : lease.get();
    clone->SetOwner(services ? services->GetItemOwner() : nullptr);
    clone->SetPageBandMarker(placement.pageBandMarker);
    if (own)
        BindRowValue(owner, *clone);
    else
        BindLeasedRowValue(owner, *clone, lease);
    BindItemValue(form, params.mode, owner, *clone, placement.bandKind, placement.groupLevel);
    if (placement.text)
        clone->SetValue(*placement.text);
    const int height = clone->GetHeight();
    if (!params.draw || clone->GetVisible() == 0)
        return height;

    // A band taller than its owner's area is printed from the area's top
    // and cut at its bottom: what starts below is not drawn, what crosses
    // it is drawn up to it.
    // An owner without a height of its own (a root whose page size the
    // page loop decides) cuts nothing; an "ly" the definition left out
    // (-1) counts as 0.
    long long areaBottom = LLONG_MAX;
    if (placement.clipToOwner && owner && owner->GetRHeight() > 0)
        areaBottom =
            static_cast<long long>(params.offsetY) + std::max(0, owner->GetLy()) + owner->GetRHeight();
    const long long top = static_cast<long long>(placement.y) + clone->GetTopLeft().y;
    if (top >= areaBottom && height > 0)
        return height;
    const int shownHeight =
        areaBottom == LLONG_MAX
            ? height
            : static_cast<int>(std::min<long long>(height, std::max<long long>(0, areaBottom - top)));

    if (services && services->ListensForPlacedItems()) {
        PlacedItem placed;
        placed.page = form ? form->m_currentPage : 0;
        placed.band = (owner ? owner->GetId() : CString()) + u"." + placement.bandId;
        placed.kind = clone->GetType();
        placed.id = clone->GetId();
        placed.x = placement.x + clone->GetTopLeft().x;
        placed.y = placement.y + clone->GetTopLeft().y;
        placed.width = clone->GetBottomRight().x - clone->GetTopLeft().x;
        placed.height = shownHeight;
        placed.text = clone->GetValue();
        placed.line = placement.line;
        placed.column = placement.column;
        services->OnItemPlaced(placed);
    }

    if (CDC* dc = params.dc) {
        if (form)
            FillPagePlaceholders(*form, *dc, *clone);
        if (HasStyleExpressions(*clone))
            clone->PrepareValue(form, owner);
        FitItemFont(dc, *clone, params.scale);
        if (shownHeight < height)
            clone->SetHeight(shownHeight);
        if (clone->GetAutoSize())
            clone->DrawRow(dc, placement.x, placement.y, params.draw, params.scale);
        else
            clone->Draw(dc, placement.x, placement.y, params.scale);
    }
    return height;
}
