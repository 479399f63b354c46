#include "repository/component/CMasterDataComponent.h"

#include <algorithm>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CSubDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/component/MasterDataBands.h"
#include "repository/component/MasterRowList.h"
#include "repository/item/CReportItem.h"

namespace {

bool StartsWith(const CString& text, const char16_t* prefix) {
    return text.View().starts_with(prefix);
}

} // namespace

// ---------------------------------------------------------------------------
// Preparation

void CMasterDataComponent::BuildRowList(CReportForm* form) {
    // A pass that builds the rows again after the pages were counted (an
    // export's drawing pass) gets the same rows: the group pages the
    // counting learnt stay, as the drawn page bands read them.
    CArray<GroupIndexList> counted = std::move(GetGroupIndexInfo());
    const size_t countedRows = GetAllRows() ? GetAllRows()->size() : 0;
    MakeRowList(form);
    if (form && form->m_totalPages > 0 && counted.size() == GetGroupIndexInfo().size() && GetAllRows() &&
        GetAllRows()->size() == countedRows)
        GetGroupIndexInfo() = std::move(counted);
}

void CMasterDataComponent::MakeRowList(CReportForm* form) {
    CDataComponent::BuildRowList(form);
    GetGroupManagers().clear();
    GetGroupIndexInfo().clear();
    auto rows = std::make_shared<RowInfoArray>();
    SetAllRows(rows);
    SetVisibleRows(rows);
    SetDataset(nullptr);
    if (GetSqlId().IsEmpty())
        return;

    MakeGroupManagers();
    const int levels = GetGroupLevelCount();
    GetGroupIndexInfo().resize(static_cast<size_t>(levels));

    // The rows are ordered by the group keys first, so that every group is
    // one run of rows whatever order the data set arrived in, then by the
    // data band's own sort columns within the groups.
    std::vector<MasterSortKey> keys;
    std::vector<std::vector<int>> groupColumns(static_cast<size_t>(levels));
    for (int level = 0; level < levels; ++level) {
        for (const auto& key : GetGroupManagers()[static_cast<size_t>(level)]->GetKeys()) {
            const int column = FindColumnIndex(form, key->GetColumn());
            groupColumns[static_cast<size_t>(level)].push_back(column);
            keys.push_back({column, key->GetDir()});
        }
    }
    if (const CDCBand* data = FindBand(CString(u"DA"))) {
        for (const auto& key : data->GetSortColumns())
            keys.push_back({FindColumnIndex(form, key->GetColumn()), key->GetDir()});
    }
    const SortKeyList sort = MakeMasterSortKeys(keys);
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    std::shared_ptr<DATASET_DATAINFO> data =
        services ? services->FindDataset(GetId(), GetSqlId(), sort.empty() ? nullptr : &sort) : nullptr;
    AppendMasterRows(*rows, data.get(), groupColumns, GetRepetition());
    SetDataset(std::move(data));
}

int CMasterDataComponent::ResolveMetaColumns(CReportForm* form) {
    BuildRowList(form);
    CBaseComponent::ResolveMetaColumns(form);
    return GetBandCount();
}

void CMasterDataComponent::ResetLayout(CReportForm* form) {
    m_firstChildIndex = 0;
    m_crosstabContinues = 0;
    SetPageCursor(0);
    SetRowCursor(0);
    SetLaneIndex(0);
    m_rowSplit = 0;
    m_itemsUnbound = 1;
    m_childrenPending = 0;
    m_savedEntry = 0;
    m_childResetPage = 0;
    m_fastPathEntries = 0;
    GetPlacementScratch().Clear();
    m_bandCodes.Clear();
    // The page numbers of the groups are learnt while paginating; the
    // drawing passes and the page-number texts read them afterwards (an
    // Image or PDF export draws with pagination's export mode).
    if (!form || !form->m_resetKeepsGroupPages)
        GetGroupIndexInfo().assign(static_cast<size_t>(GetGroupLevelCount()), GroupIndexList());
    for (const auto& band : GetBands()) {
        master_bands::ResetDesignChildren(*band, form);
        band->SetGroupIndex(1);
        band->SetFooterState(0);
        band->SetSkipState(0);
    }
}

int CMasterDataComponent::GetRowPosition() const {
    return GetNupLines() > 1 ? std::max(m_laneBottom, m_cursorY) : m_cursorY;
}

void CMasterDataComponent::SetRowPosition(int position) {
    m_cursorY = position;
    m_laneBottom = position;
}

void CMasterDataComponent::ResetChildPageCursors(CDCBand& band) {
    for (auto& child : master_bands::DesignComponents(band))
        child->SetPageCursor(0);
}

// ---------------------------------------------------------------------------
// Page-edge group bands

CDCBand* CMasterDataComponent::FindBandByCode(int kind, int level, CString* code) const {
    // Kinds 0 to 4 have one code whatever the level; group bands one per
    // level. Anything else is looked up every time.
    constexpr int kCachedLevels = 64;
    const bool group = kind == 5 || kind == 6;
    const bool cached = (kind >= 0 && kind <= 4) || (group && level >= 0 && level < kCachedLevels);
    if (!cached) {
        CString made = CBaseComponent::MakeBandCode(kind, level);
        CDCBand* band = made.IsEmpty() ? nullptr : FindBand(made);
        if (code)
            *code = std::move(made);
        return band;
    }
    if (m_bandCodes.bandCount != GetBandCount()) {
        m_bandCodes.Clear();
        m_bandCodes.bandCount = GetBandCount();
    }
    const size_t index = group ? static_cast<size_t>(5 + 2 * level + (kind - 5)) : static_cast<size_t>(kind);
    if (index >= m_bandCodes.slots.size())
        m_bandCodes.slots.resize(index + 1);
    BandCodeCache::Slot& slot = m_bandCodes.slots[index];
    if (!slot.known) {
        slot.code = CBaseComponent::MakeBandCode(kind, level);
        slot.band = slot.code.IsEmpty() ? nullptr : FindBand(slot.code);
        slot.known = true;
    }
    if (code)
        *code = slot.code;
    return slot.band;
}

int CMasterDataComponent::GetFooterReserve() const {
    int sum = 0;
    for (int level = 1; level <= GetGroupLevelCount(); ++level) {
        const CDCBand* band = FindBandByCode(6, level);
        if (band && band->GetShowFirstPage() && !band->GetFooterState())
            sum += band->GetHeight();
    }
    return sum;
}

int CMasterDataComponent::GetIteratedFooterReserve(CReportForm* form) {
    int sum = 0;
    int tallest = 0;
    int count = 0;
    for (int level = 1; level <= GetGroupLevelCount(); ++level) {
        CDCBand* band = FindBandByCode(6, level);
        if (!band || !band->GetIteration())
            continue;
        ++count;
        const int height = master_bands::EvaluatedHeight(form, this, *band);
        if (height > 0) {
            band->SetHeight(height);
            sum += height;
            tallest = std::max(tallest, height);
        }
    }
    const int lanes = GetNupLines();
    if (lanes > 1 && GetNupRight() && count > 0)
        return count <= lanes ? tallest : tallest * ((count + lanes - 1) / lanes);
    return sum;
}

// Draws the band at the current lane and lays its children out; the
// children's result (1 when there are none).
int CMasterDataComponent::PrintEdgeBand(const LayoutParams& params, CDCBand& band, int y, bool drawHere) {
    if (params.draw && drawHere)
        DrawBandItems(params, band, m_originY + y);
    int result = 1;
    if (params.draw || band.IsExpandable()) {
        LayoutParams childParams = params;
        childParams.draw = drawHere ? params.draw : 0;
        const int saved = m_cursorY;
        m_cursorY = y;
        result = LayoutBandChildren(childParams, band, m_cursorX - GetAbsoluteX(), 0, 0);
        m_cursorY = saved;
        if (result)
            ResetChildPageCursors(band);
    }
    return result;
}

int CMasterDataComponent::OutputPageTopBands(const LayoutParams& params, int count) {
    const int levels = GetGroupLevelCount();
    const bool previewMode = master_bands::Settings(params.form).previewMode;
    // Lanes filled one after the other repeat the headers in the first lane
    // only when asked to; the others keep the room free.
    const bool firstLaneOnly = GetIsNupIterationDa() && GetNupLines() > 1 && !GetNupRight();
    int result = 1;
    auto print = [&](CDCBand& band, bool always) {
        const int designed = band.GetHeight();
        const int height = master_bands::EvaluatedHeight(params.form, this, band);
        if (height > 0)
            band.SetHeight(height);
        else if (designed > 0)
            return true; // the expressions hid it
        if (!always && !band.GetIteration())
            return true;
        // Only a band that is printed can fail to fit.
        if (!previewMode && !m_emptyArea && GetRHeight() < m_cursorY + band.GetHeight())
            return false;
        const bool drawHere = !firstLaneOnly || m_cursorX == m_laneOriginX;
        master_bands::SetRowContext(params.form, band);
        result = PrintEdgeBand(params, band, m_cursorY, drawHere);
        Advance(band.GetHeight());
        return true;
    };
    for (int level = 1; level <= count - 1 && level <= levels; ++level) {
        if (CDCBand* band = FindBandByCode(5, level); band && !print(*band, false))
            return 0;
    }
    if (count == -1 || count == levels + 1) {
        if (CDCBand* band = FindBand(CString(u"DH")); band && !print(*band, true))
            return 0;
    }
    SetSuppressRestart(1);
    return result;
}

int CMasterDataComponent::OutputPageBottomFooters(const LayoutParams& params, const CString& bandName) {
    const int levels = GetGroupLevelCount();
    int start = levels;
    if (!bandName.IsEmpty() && bandName != u"DA") {
        const CDCBand* named = FindBand(bandName);
        const bool dueFooter =
            StartsWith(bandName, u"GF") && named && named->GetShowFirstPage() && !named->GetFooterState();
        if (!dueFooter)
            start = master_bands::LevelOf(bandName) - 1;
    }
    int result = 1;
    for (int level = std::min(start, levels); level >= 1; --level) {
        CDCBand* band = FindBandByCode(6, level);
        if (!band)
            continue;
        const int designed = band->GetHeight();
        const int height = master_bands::EvaluatedHeight(params.form, this, *band);
        if (height > 0)
            band->SetHeight(height);
        else if (designed > 0)
            continue;
        const bool early = band->GetShowFirstPage() && !band->GetFooterState() &&
                           (GetNupLines() <= 1 || GetNupRight() || !HasFurtherLane());
        if (!band->GetIteration() && !early)
            continue;
        const int y = band->GetFixedPosition() ? band->GetTop() : m_cursorY;
        master_bands::SetRowContext(params.form, *band);
        result = PrintEdgeBand(params, *band, y, true);
        Advance(band->GetHeight());
        if (band->GetShowFirstPage())
            band->SetFooterState(1);
    }
    SetSuppressRestart(1);
    return result;
}

// ---------------------------------------------------------------------------
// Child components

int CMasterDataComponent::LayoutBandChildren(const LayoutParams& params, CDCBand& band, int xOffset,
                                             int startY, int firstChild) {
    m_firstChildIndex = firstChild;
    ComponentList& children = master_bands::DesignComponents(band);
    if (children.empty())
        return 1;
    const int y = m_originY + m_cursorY;
    auto childParams = [&](int start) {
        LayoutParams p = params;
        p.offsetY = y;
        p.originX = xOffset;
        p.startPosition = start;
        return p;
    };

    // Components that are no data children are laid out once for the band:
    // tables, charts and nested masters. Grids of a master band are not laid
    // out here.
    for (auto& child : children) {
        const CString type = child->GetType();
        if (type == u"SDC" || type == u"CROSSTAB" || type == u"GRID")
            continue;
        if (auto* table = dynamic_cast<CTableComponent*>(child.get())) {
            // A table is bound to this master's row; it sizes the band and
            // may go on on the next page (IsContinued).
            LayoutTable(table, params.form, params.mode, params.dc, y, params.draw, this, params.scale,
                        xOffset, startY, GetFirstDetailRow(), &GetDeferredObjects());
            if (GetFirstDetailRow() && table->GetSkipRow()) {
                SetSkipRowApplied(1);
                SetFirstDetailRow(0);
            }
            continue;
        }
        child->Layout(childParams(startY));
    }

    std::vector<CReportComponent*> data = master_bands::DesignDataComponents(band);
    auto isDetail = [](const CReportComponent* c) {
        return c->GetType() == u"SDC" || c->GetType() == u"CROSSTAB";
    };
    // A detail component gets the master row's values of its link columns
    // and the page y its rows may reach; other data children lay themselves
    // out.
    auto layoutData = [&](CReportComponent* c, int start, int expandable) {
        auto* detail = dynamic_cast<CSubDataComponent*>(c);
        auto* crosstab = dynamic_cast<CCrossTabComponent*>(c);
        if (!detail && !crosstab)
            return c->Layout(childParams(start));
        // The master row's values of the link columns select the detail's
        // rows (a crosstab's instance).
        CStringArray values;
        const CStringArray& masterColumns =
            detail ? detail->GetMasterLinkColumns() : crosstab->GetMdcColumns();
        const bool linked = detail ? !detail->GetDetailLinkColumns().empty() : !masterColumns.empty();
        if (linked) {
            for (const CString& column : masterColumns)
                values.Add(ResolveReference(params.form, column));
        }
        int limit = GetRHeight();
        if (!(master_bands::IsGroupFooterName(band.GetId()) && band.GetIteration()))
            limit -= CDataComponent::GetIteratedFooterReserve() + GetFooterReserve();
        if (crosstab)
            return crosstab->LayoutCrosstab(childParams(start), linked ? &values : nullptr, xOffset, start,
                                            expandable, m_originY + limit);
        return detail->LayoutDetail(childParams(start), linked ? &values : nullptr, xOffset, start,
                                    expandable, m_originY + limit);
    };
    auto noteCrosstab = [this](const CReportComponent* c) {
        if (c->GetType() == u"CROSSTAB" && c->IsContinuingComponent())
            m_crosstabContinues = 1;
    };
    if (!band.IsExpandable()) {
        for (CReportComponent* c : data) {
            if (!isDetail(c))
                continue;
            layoutData(c, startY, 0);
            noteCrosstab(c);
        }
        return 1;
    }
    if (data.empty())
        return 1;

    CReportForm* form = params.form;
    const bool pending = form && form->m_pageContinuesGroup != 0;
    const int page = form ? form->m_currentPage : 0;
    if (!pending && page != m_childResetPage) {
        for (CReportComponent* c : data)
            c->SetRowPosition(0);
    }
    m_childResetPage = page;

    int start = startY;
    int reached = 0;
    int lastResult = 0;
    CReportComponent* previous = nullptr;
    bool repeated = false;
    for (size_t i = 0; i < data.size(); ++i) {
        CReportComponent* c = data[i];
        if (c->GetPageCursor() != 0 ||
            (c->GetType() == u"CROSSTAB" && c->HasResumeFlag() && static_cast<int>(i) < m_firstChildIndex)) {
            if (pending)
                start = c->GetRowPosition();
            continue;
        }
        if (previous && c->GetRy() != previous->GetRy()) {
            // A new row of children starts below the finished ones, once
            // every child above it has finished.
            const bool waiting = std::any_of(data.begin(), data.begin() + static_cast<long>(i), [](auto* d) {
                return d->GetPageCursor() == 0 && !(d->GetType() == u"CROSSTAB" && d->HasResumeFlag());
            });
            if (!waiting)
                LayoutBandChildren(params, band, xOffset, std::max(reached, previous->GetRowPosition()),
                                   static_cast<int>(i));
            repeated = true;
            break;
        }
        reached = previous ? std::max(reached, previous->GetRowPosition()) : 0;
        c->SetLy(data.front()->GetLy());
        if (isDetail(c)) {
            lastResult = layoutData(c, start, 1);
            noteCrosstab(c);
        }
        previous = c;
    }
    const bool finished =
        std::all_of(data.begin(), data.end(), [](auto* c) { return c->GetPageCursor() != 0; });
    if (repeated)
        return finished ? 1 : 0;

    // The band grows to hold what its data children laid out on this page,
    // and never ends above its own items.
    auto unfinished = std::find_if(data.begin(), data.end(), [](auto* c) { return c->GetPageCursor() == 0; });
    CReportComponent* reference = unfinished != data.end() ? *unfinished : data.back();
    const int top = data.front()->GetLy();
    const int bottom = band.GetGroupIndex() < 2 ? top + reference->GetRowPosition()
                                                : top + lastResult + data.back()->GetRHeight();
    const int itemsBottom = master_bands::DesignItemBottom(band);
    if (bottom < itemsBottom)
        band.SetHeight(itemsBottom);
    else if (band.GetHeight() < bottom)
        band.SetHeight(bottom);
    return finished ? 1 : 0;
}
