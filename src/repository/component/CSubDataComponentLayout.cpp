// The page layout of the detail data component: one call lays out the
// detail rows of one master row on one page, from the entry where the
// previous page stopped when the master band goes on.

#include <algorithm>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CSubDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/component/MasterDataBands.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemOwner.h"

using master_bands::IsGroupFooterName;

struct CSubDataComponent::DetailCall {
    LayoutParams params;
    int xOffset = 0;
    int startY = 0;
    int expandable = 0;
    int bottom = 0;
    bool noPageBreak = false;
    // The call goes on with a block that an earlier page left unfinished:
    // the area is a fresh one below the master row.
    bool resumed = false;
    // Entries output by this call.
    int printed = 0;
    // With lanes across: the lowest bottom of the row of lanes being filled.
    int rowMax = 0;
    CString lastBandName;
};

int CSubDataComponent::LayoutDetail(const LayoutParams& params, const CStringArray* linkValues, int xOffset,
                                    int startY, int expandable, int bottom) {
    CReportForm* form = params.form;
    const int levels = GetGroupLevelCount();
    if (static_cast<int>(GetGroupIndexInfo().size()) != levels)
        GetGroupIndexInfo().resize(static_cast<size_t>(levels));
    SetPageCursor(0);

    DetailCall call;
    call.params = params;
    call.xOffset = xOffset;
    call.startY = startY;
    call.expandable = expandable;
    call.bottom = bottom;
    call.resumed = m_resumePending != 0;
    call.noPageBreak = params.mode.HasNoPageBreaks();
    if (!m_resumePending) {
        // A cut band goes on only where the master band goes on.
        m_rowSplit = 0;
        m_splitRest.clear();
        SelectRowsForMaster(form, linkValues);
        if (!params.draw && params.mode.IsPaginationPass())
            GetGroupIndexInfo().assign(static_cast<size_t>(levels), GroupIndexList());
    }
    SetIteratedFooterReserve(GetIteratedFooterReserve(form));

    m_cursorY = m_laneBottom = startY;
    // An "ly" the definition left out (-1) counts as 0.
    m_originY = params.offsetY + std::max(0, GetLy());
    m_bottomLimit = ComputeBottomLimit(call);
    m_cursorX = m_laneOriginX = xOffset + GetAbsoluteX();
    m_bottomLimitAtStart = m_bottomLimit;
    m_originYAtStart = m_originY;
    SetLaneIndex(0);

    const int entries = GetRowCount();
    if (GetSkipComp() && entries == 2 * levels) {
        // Only the group frame: the master closes the room of the component.
        SetPageCursor(1);
        m_resumePending = 0;
        return GetRowPosition() - GetRHeight();
    }
    if (entries == 0)
        OutputRepeatedHeaders(params, 1);
    SetFirstDetailRow(0);
    SetSkipRowApplied(0);
    SetOutputRowCount(0);
    ClearDeferredObjects();

    // A master band that goes on makes the bands' heights depend on the
    // page: the designed heights are no longer the measure.
    if (expandable)
        SetFastFlag(0);
    const bool fast = FastWalkApplies(call);
    while (GetRowCursor() < GetRowCount()) {
        if ((fast ? MeasureEntry(call) : LayoutEntry(call)) == Step::PageEnd)
            break;
    }
    return FinishCall(call);
}

bool CSubDataComponent::FastWalkApplies(const DetailCall& call) const {
    const int mode = GetLayoutMode();
    if (call.params.draw || call.expandable || call.resumed || !GetFastFlag() || GetNupLines() > 1 ||
        (mode != 1 && mode != 2 && mode != 29))
        return false;
    return std::all_of(GetBands().begin(), GetBands().end(), [](const auto& band) {
        const ItemList& items = band->GetItems();
        return band->GetComponents().empty() && band->GetBandPageCount() == 0 && !band->GetPageBreak() &&
               !band->IsExpandable() && band->GetSkipBandHeight() < 1 &&
               !band->GetExpressionMap().count(CString(u"3")) &&
               std::none_of(items.begin(), items.end(), [](const auto& item) { return item->GetAutoSize(); });
    });
}

int CSubDataComponent::ComputeBottomLimit(const DetailCall& call) const {
    if (!call.expandable)
        return GetRHeight();
    // The master gives the page y its band may reach. The page shown in
    // the preview (which collects the linked items' rectangles meanwhile)
    // reaches as far as every other pass: keeping the root's first band
    // free there too would drop from the screen the rows the count put at
    // the bottom of the page, and no later page shows them.
    int limit = call.bottom - m_originY;
    // The data components of an expandable main band share one area, which
    // starts at the first of them: the limit is measured from its top
    // rather than from the master's own.
    const CReportComponent* master = GetParent();
    const auto* holder = master ? dynamic_cast<const CBaseComponent*>(master->GetParent()) : nullptr;
    if (holder && holder->GetBandCount() > 1 && holder->GetBand(1)->IsExpandable()) {
        const std::vector<CReportComponent*> shared = master_bands::DesignDataComponents(*holder->GetBand(1));
        if (shared.size() > 1)
            limit =
                call.bottom - m_originY + std::max(0, shared.front()->GetLy()) - std::max(0, master->GetLy());
    }
    return limit;
}

int CSubDataComponent::FinishCall(DetailCall& call) {
    const LayoutParams& params = call.params;
    if (params.draw) {
        ItemPlacement placement;
        placement.params = &params;
        placement.owner = this;
        placement.bandId = CString(u"DA");
        for (const auto& [id, item] : GetDeferredObjects())
            PlaceItem(placement, *item);
    }
    if (GetRowCursor() < GetRowCount()) {
        m_resumePending = call.expandable;
    } else {
        SetPageCursor(1);
        m_resumePending = 0;
        m_rowSplit = 0;
        m_splitRest.clear();
    }
    const int reached = GetNupLines() < 2 || m_laneBottom <= m_cursorY ? m_cursorY : m_laneBottom;
    return std::max(0, reached - GetRHeight());
}

int CSubDataComponent::EvaluateBand(CReportForm* form, CDCBand& band) {
    const int designed = band.GetHeight();
    const int evaluated = master_bands::EvaluatedHeight(form, this, band);
    if (evaluated < 1 && designed >= 1)
        return -1;
    if (evaluated >= 1)
        band.SetHeight(evaluated);
    return band.GetHeight();
}

void CSubDataComponent::AdvanceBy(int height, int& rowMax) {
    if (!GetNupRight() || height < 1 || NextLaneIndex() == 0) {
        m_cursorY += height;
    } else if (GetLaneIndex() == 0) {
        m_cursorY += height;
        m_cursorX = m_laneOriginX;
        rowMax = std::max(rowMax, m_cursorY);
        m_cursorY = m_laneBottom = rowMax;
        rowMax = 0;
    } else {
        m_laneBottom = m_cursorY + height;
        rowMax = std::max(rowMax, m_laneBottom);
        m_cursorX = m_laneOriginX + GetLaneIndex() * (GetRWidth() / GetNupLines());
    }
}

void CSubDataComponent::MoveToNextLane(const DetailCall& call) {
    m_cursorX += GetRWidth() / GetNupLines();
    m_laneBottom = std::max(m_laneBottom, m_cursorY);
    m_cursorY = call.startY;
}

void CSubDataComponent::DrawItems(const LayoutParams& params, CDCBand& band, const ItemTexts* texts) {
    // Items are cut at the bottom of the component's area, which for an
    // expandable master band reaches down to the master's limit rather than
    // to the designed height.
    LayoutParams area = params;
    area.offsetY =
        m_originY + std::max(GetRHeight(), m_bottomLimitAtStart) - std::max(0, GetLy()) - GetRHeight();
    master_bands::PlaceDesignItems(area, this, band, m_cursorX, m_originY + m_cursorY, texts);
}

// The footers due at the bottom of a lane or page that a group goes on
// from. They read the last entry output, not the one that did not fit.
void CSubDataComponent::CloseFooters(DetailCall& call, const CString& bandName, bool dataBand) {
    const int cursor = GetRowCursor();
    if (m_cursorY + GetIteratedFooterReserveValue() > m_bottomLimitAtStart) {
        if (cursor > 0 && IsGroupFooterName(call.lastBandName))
            OutputRepeatedFooters(call.params, call.lastBandName);
        return;
    }
    // A band cut on an earlier page that does not fit here keeps its rest:
    // it is taken again on the next lane or page.
    const bool useLast = dataBand && IsGroupFooterName(call.lastBandName);
    WithLastOutputRow([&] { OutputRepeatedFooters(call.params, useLast ? call.lastBandName : bandName); });
    // The entry that did not fit is taken again later: what evaluating it
    // left in the page values is undone.
    if (call.params.form)
        call.params.form->RestorePlaceholders();
}

CSubDataComponent::Step CSubDataComponent::LayoutEntry(DetailCall& call) {
    const LayoutParams& params = call.params;
    CReportForm* form = params.form;
    const RowInfoArray& rows = GetRows();
    const int cursor = GetRowCursor();
    const int entries = static_cast<int>(rows.size());
    const ROWDATAINFO& entry = rows[static_cast<size_t>(cursor)];
    if (form)
        form->SavePlaceholders();
    const int levels = GetGroupLevelCount();
    const int reserve = GetIteratedFooterReserveValue();

    const CString name = CBaseComponent::MakeBandCode(entry.kind, entry.group);
    CDCBand* band = name.IsEmpty() ? nullptr : FindBand(name);
    if (!band) {
        // Nothing to output for an entry whose band the definition lacks (a
        // block start among them).
        SetRowCursor(cursor + 1);
        return Step::Next;
    }
    const bool isData = entry.kind == RowInfoKind::DataRow;
    const bool isHeader = entry.kind == RowInfoKind::GroupHeader;
    if (isData && !GetFirstDetailRow() && !GetSkipRowApplied())
        SetFirstDetailRow(1);
    const int headerLevel = GroupLevelOfBand(name);
    m_bottomLimit = ComputeBottomLimit(call);
    if (!(band->GetIteration() && IsGroupFooterName(name)))
        m_bottomLimit -= reserve;

    if (name == u"DA") {
        const int minimum = band->GetSkipBandHeight();
        if (!band->GetSkipState() && minimum >= 1 && m_cursorY + minimum > m_bottomLimit) {
            band->SetSkipState(1);
            return Step::PageEnd;
        }
        band->SetSkipState(0);
    }
    if (isHeader) {
        SetNextRowData(cursor + 1 < entries ? rows[static_cast<size_t>(cursor + 1)].row : nullptr);
        SetGroupOpen(1);
    }

    CDCBand* dataHeader = FindBand(CString(u"DH"));
    const int savedHeight = band->GetHeight();
    if (EvaluateBand(form, *band) < 0) {
        // The expressions hid the band; after the innermost group header
        // the data header is still due.
        SetRowCursor(cursor + 1);
        m_rowSplit = 0;
        m_splitRest.clear();
        if (headerLevel == levels && levels > 0 && dataHeader) {
            if (m_cursorY + dataHeader->GetHeight() <= m_bottomLimit) {
                if (dataHeader->GetHeight() != 0 && dataHeader->GetGroupIndex() <= 1)
                    OutputRepeatedHeaders(params, -1);
            } else if (!GetNupRight() && HasNextLane(m_cursorX, call.xOffset)) {
                MoveToNextLane(call);
            } else {
                return Step::PageEnd;
            }
        }
        return Step::Next;
    }
    if (isData && params.draw)
        SetOutputRowCount(GetOutputRowCount() + 1);
    // Item heights changed by growth, to put back once the entry is done.
    std::vector<std::pair<CReportItem*, int>> grownItems;
    auto restoreHeight = [&] {
        band->SetHeight(savedHeight);
        for (const auto& [item, height] : grownItems)
            item->SetHeight(height);
        grownItems.clear();
    };

    const bool atTop = m_cursorY == call.startY || (cursor == 0 && band->GetGroupIndex() <= 1);
    // A band that is one table whose deletion rules name all its cells may
    // lose rows to them: a copy of the table measures what is left before
    // the band is given up as too tall, and a row the rules take away
    // whole shows nothing at all.
    if (name == u"DA" && m_cursorY + band->GetHeight() > m_bottomLimit) {
        if (CTableComponent* table = RuleSizedTable(*band)) {
            const int before = band->GetHeight();
            const bool continued = MeasureTableCopy(call, *table);
            if (!continued && band->GetHeight() == 0) {
                if (atTop)
                    OutputRepeatedHeaders(params, headerLevel);
                restoreHeight();
                SetRowCursor(cursor + 1);
                return Step::Next;
            }
            if (continued)
                band->SetHeight(before);
        }
    }
    // A band that does not fit even in the fresh area of a continued block
    // never will: it is placed all the same, cut at the bottom, so the
    // pages always move on.
    const bool mustPlace = call.resumed && call.printed == 0 && atTop;
    if (atTop && !mustPlace) {
        if (m_cursorY + band->GetHeight() > m_bottomLimit ||
            (isData && dataHeader && m_cursorY + dataHeader->GetHeight() > m_bottomLimit)) {
            restoreHeight();
            if (isData && params.draw)
                SetOutputRowCount(GetOutputRowCount() - 1);
            return Step::PageEnd;
        }
    }
    if (atTop && !(GetNupRight() && GetLaneIndex() >= 1))
        OutputRepeatedHeaders(params, headerLevel);

    const bool continuing = m_rowSplit != 0;
    const BandGrowth growth = GrowBand(params, *band, grownItems, continuing);
    const bool fits = m_cursorY + band->GetHeight() <= m_bottomLimit && growth.growth >= 0;
    bool cut = growth.cut;
    if (!fits && mustPlace) {
        band->SetHeight(std::max(0, m_bottomLimit - m_cursorY));
        cut = true;
    } else if (!fits) {
        restoreHeight();
        if (isData && params.draw)
            SetOutputRowCount(GetOutputRowCount() - 1);
        if (!GetNupRight()) {
            CloseFooters(call, name, isData);
            if (HasNextLane(m_cursorX, call.xOffset)) {
                MoveToNextLane(call);
                return Step::Again;
            }
            return Step::PageEnd;
        }
        const bool lastLane = GetLaneIndex() == GetNupLines() - 1;
        if (m_cursorY + reserve > m_bottomLimitAtStart || lastLane) {
            CloseFooters(call, name, isData);
            return Step::PageEnd;
        }
        if (reserve == 0)
            return Step::PageEnd;
        // Across lanes with footers kept free below: the band still goes
        // into this row of lanes.
    }

    // What this page shows of a band cut at the bottom limit or going on
    // from an earlier page; the rest waits for the next lane or page.
    ItemTexts shown;
    std::vector<CString> rests;
    bool split = growth.autoSize && cut && SplitBandText(params, *band, growth, shown, rests);
    if (split && continuing && atTop && rests == m_splitRest) {
        // Not even a line of the rest fits in a fresh area: no page would
        // ever show it, so the band ends here rather than loop on.
        split = false;
    }
    if (continuing) {
        const ItemList& items = master_bands::DesignItems(*band);
        for (size_t i = 0; i < items.size(); ++i) {
            const CReportItem* item = items[i].get();
            if (item->GetAutoSize() && item->GetVisible())
                shown.emplace(item, growth.values[i]);
            else if (name == u"DA" && item->GetPageSkip())
                // Shown whole on the page before: the continuation leaves it empty.
                shown.emplace(item, CString());
        }
    }
    m_rowSplit = split ? 1 : 0;
    if (split)
        m_splitRest = std::move(rests);
    else
        m_splitRest.clear();

    master_bands::SetRowContext(form, *band);
    if (params.draw)
        DrawItems(params, *band, shown.empty() ? nullptr : &shown);
    PlaceBandChildren(params, *band, m_cursorX - GetAbsoluteX(), false);

    RecordGroupPage(params, entry, cursor);
    AdvanceBy(band->GetHeight(), call.rowMax);
    restoreHeight();
    ++call.printed;
    call.lastBandName = name;

    if (m_rowSplit) {
        // The entry stays current: the next lane or page goes on with it.
        if (!GetNupRight() && HasNextLane(m_cursorX, call.xOffset)) {
            MoveToNextLane(call);
            return Step::Again;
        }
        if (m_cursorY + reserve <= m_bottomLimitAtStart)
            OutputRepeatedFooters(params, name);
        return Step::PageEnd;
    }

    // A table cut at the page end goes on with this entry.
    for (const auto& child : master_bands::DesignComponents(*band)) {
        if (!child->IsContinued())
            continue;
        if (!GetNupRight() && HasNextLane(m_cursorX, call.xOffset)) {
            MoveToNextLane(call);
            return Step::Again;
        }
        if (m_cursorY + reserve <= m_bottomLimitAtStart)
            OutputRepeatedFooters(params, name);
        return Step::PageEnd;
    }

    return FinishEntry(call, entry, *band, name);
}

CSubDataComponent::Step CSubDataComponent::FinishEntry(DetailCall& call, const ROWDATAINFO& entry,
                                                       CDCBand& band, const CString& name) {
    const LayoutParams& params = call.params;
    const RowInfoArray& rows = GetRows();
    const int cursor = GetRowCursor();
    const int entries = static_cast<int>(rows.size());
    const int reserve = GetIteratedFooterReserveValue();
    const bool isFooter = entry.kind == RowInfoKind::GroupFooter;
    CDCBand* dataHeader = FindBand(CString(u"DH"));

    // The data header follows the innermost group's header.
    if (entry.kind == RowInfoKind::GroupHeader && GroupLevelOfBand(name) == GetGroupLevelCount() &&
        dataHeader) {
        if (m_cursorY + dataHeader->GetHeight() > m_bottomLimit) {
            // The header is done; the next page or lane repeats the data
            // header above the first row.
            SetRowCursor(cursor + 1);
            if (GetNupRight() || !HasNextLane(m_cursorX, call.xOffset))
                return Step::PageEnd;
            if (m_cursorY + reserve <= m_bottomLimitAtStart)
                OutputRepeatedFooters(params, name);
            MoveToNextLane(call);
            return Step::Next;
        }
        if (dataHeader->GetHeight() != 0 && dataHeader->GetGroupIndex() <= 1)
            OutputRepeatedHeaders(params, -1);
    }

    if (isFooter && entry.group == 1) {
        SetGroupOpen(0);
        SetNextRowData(nullptr);
    }

    if (isFooter && cursor + 1 < entries && !call.noPageBreak) {
        CDCBand* header = FindBand(CBaseComponent::MakeBandCode(5, entry.group));
        const bool nextIsFooter = rows[static_cast<size_t>(cursor + 1)].kind == RowInfoKind::GroupFooter;
        if (header && header->GetPageBreak() && (entry.group <= 1 || !nextIsFooter)) {
            if (master_bands::NextPageDesign(*header))
                SetRowCursor(cursor + 1);
            if (m_cursorY + reserve <= m_bottomLimitAtStart)
                OutputRepeatedFooters(params, name);
            return Step::PageEnd;
        }
    }

    if (master_bands::NextPageDesign(band))
        SetRowCursor(cursor + 1);
    return Step::Next;
}

CSubDataComponent::Step CSubDataComponent::MeasureEntry(DetailCall& call) {
    const LayoutParams& params = call.params;
    CReportForm* form = params.form;
    const RowInfoArray& rows = GetRows();
    const int cursor = GetRowCursor();
    const ROWDATAINFO& entry = rows[static_cast<size_t>(cursor)];
    const bool isData = entry.kind == RowInfoKind::DataRow;
    const bool isHeader = entry.kind == RowInfoKind::GroupHeader;
    if (!isData && !isHeader && entry.kind != RowInfoKind::GroupFooter)
        return LayoutEntry(call);
    const CString name = CBaseComponent::MakeBandCode(entry.kind, entry.group);
    CDCBand* band = FindBand(name);
    if (!band) {
        SetRowCursor(cursor + 1);
        return Step::Next;
    }
    ++m_fastWalkEntries;
    if (isData && !GetFirstDetailRow() && !GetSkipRowApplied())
        SetFirstDetailRow(1);
    m_bottomLimit = ComputeBottomLimit(call);
    if (!(band->GetIteration() && IsGroupFooterName(name)))
        m_bottomLimit -= GetIteratedFooterReserveValue();
    if (isHeader) {
        SetNextRowData(cursor + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(cursor + 1)].row
                                                                  : nullptr);
        SetGroupOpen(1);
    }
    master_bands::SetRowContext(form, *band);

    const int height = band->GetHeight();
    if (m_cursorY == call.startY || (cursor == 0 && band->GetGroupIndex() <= 1)) {
        const CDCBand* dataHeader = FindBand(CString(u"DH"));
        if (m_cursorY + height > m_bottomLimit ||
            (isData && dataHeader && m_cursorY + dataHeader->GetHeight() > m_bottomLimit))
            return Step::PageEnd;
        OutputRepeatedHeaders(params, GroupLevelOfBand(name));
    }
    if (m_cursorY + height > m_bottomLimit) {
        // The page values are as they were when the entry began: nothing
        // here evaluates an item.
        if (form)
            form->SavePlaceholders();
        CloseFooters(call, name, isData);
        return Step::PageEnd;
    }
    master_bands::SetRowContext(form, *band);
    RecordGroupPage(params, entry, cursor);
    AdvanceBy(height, call.rowMax);
    ++call.printed;
    call.lastBandName = name;
    return FinishEntry(call, entry, *band, name);
}

CTableComponent* CSubDataComponent::RuleSizedTable(const CDCBand& band) {
    const ComponentList& children = band.GetComponents();
    if (!band.GetItems().empty() || children.size() != 1 || children.front()->GetType() != u"TABLE")
        return nullptr;
    auto* table = dynamic_cast<CTableComponent*>(children.front().get());
    return table && table->GetLinesCoverCells() ? table : nullptr;
}

bool CSubDataComponent::MeasureTableCopy(const DetailCall& call, const CTableComponent& table) {
    const LayoutParams& params = call.params;
    const CString id = table.GetId();
    std::optional<ItemList> saved = CopyNamedObjects(id);
    const int restart = GetSuppressRestart();
    std::unique_ptr<CReportComponent> copy = table.Clone();
    auto* measured = static_cast<CTableComponent*>(copy.get());
    LayoutTable(measured, params.form, params.mode, params.dc, m_originY + m_cursorY, 0, this, params.scale,
                call.xOffset, 0, GetFirstDetailRow(), &GetDeferredObjects());
    RestoreNamedObjects(id, std::move(saved));
    SetSuppressRestart(restart);
    return measured->IsContinued() != 0;
}

std::unique_ptr<CReportItem> CSubDataComponent::BoundClone(const LayoutParams& params, const CDCBand& band,
                                                           const CReportItem& item) {
    CReportForm* form = params.form;
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    std::unique_ptr<CReportItem> clone = item.Clone();
    clone->SetOwner(services ? services->GetItemOwner() : nullptr);
    BindRowValue(this, *clone);
    BindItemValue(form, params.mode, this, *clone, band.GetBandKind(), band.GetGroupLevel());
    return clone;
}

// Items that grow with their text take the extra height their value needs
// (the rest of a cut value when the band goes on from an earlier page):
// each grows by the largest extra found up to it, and the band reaches down
// to its lowest item plus that extra (shrinking to its items when nothing
// needs to grow). Growth that would pass the bottom limit is cut there.
CSubDataComponent::BandGrowth CSubDataComponent::GrowBand(const LayoutParams& params, CDCBand& band,
                                                          std::vector<std::pair<CReportItem*, int>>& grown,
                                                          bool continuing) {
    const ItemList& items = master_bands::DesignItems(band);
    BandGrowth result;
    result.values.resize(items.size());
    if (!params.dc || std::none_of(items.begin(), items.end(), [](const auto& item) {
            return item->GetAutoSize() && item->GetVisible();
        }))
        return result;
    result.autoSize = true;
    const int room = m_bottomLimit - m_cursorY - band.GetHeight();
    int growth = 0;
    int lowest = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CReportItem& item = *items[i];
        lowest = std::max(lowest, item.GetBottomRight().y);
        if (!item.GetAutoSize() || !item.GetVisible())
            continue;
        std::unique_ptr<CReportItem> clone = BoundClone(params, band, item);
        if (continuing && i < m_splitRest.size())
            clone->SetValue(m_splitRest[i]);
        result.values[i] = clone->GetValue();
        const int extra = clone->CalcGrowHeight(params.dc);
        if (extra > growth) {
            growth = extra;
            if (growth > room) {
                growth = room;
                result.cut = true;
            }
        }
        if (growth != 0) {
            grown.emplace_back(&item, item.GetHeight());
            item.SetHeight(item.GetHeight() + growth);
        }
    }
    band.SetHeight(lowest + growth);
    result.growth = growth;
    return result;
}

bool CSubDataComponent::SplitBandText(const LayoutParams& params, const CDCBand& band,
                                      const BandGrowth& growth, ItemTexts& shown,
                                      std::vector<CString>& rests) {
    const ItemList& items = master_bands::DesignItems(band);
    rests.assign(items.size(), CString());
    bool left = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const CReportItem& item = *items[i];
        if (!item.GetAutoSize() || !item.GetVisible())
            continue;
        const CString& value = growth.values[i];
        // The item shows what fits above the band's cut bottom.
        const int height = std::min(item.GetHeight(), band.GetHeight() - item.GetTopLeft().y);
        CString rest = value;
        if (height > 0) {
            std::unique_ptr<CReportItem> clone = BoundClone(params, band, item);
            clone->SetValue(value);
            clone->SetHeight(height);
            clone->DrawTextKeepRest(params.dc, 0, 0, params.scale, 0);
            rest = clone->GetValue();
        }
        // The rest is the end of the value (a line break between them
        // dropped), so the page shows everything before it.
        const int kept = std::max(0, value.GetLength() - rest.GetLength());
        shown.emplace(&item, value.Left(kept));
        left = left || !rest.IsEmpty();
        rests[i] = rest;
    }
    return left;
}

// ---------------------------------------------------------------------------
// Repeats at page and lane edges

void CSubDataComponent::OutputRepeatedHeaders(const LayoutParams& params, int level) {
    CReportForm* form = params.form;
    const int levels = GetGroupLevelCount();
    // Lanes filled one after the other repeat the headers in the first lane
    // only when asked to; the others keep the room free.
    const bool keepFree =
        GetIsNupIterationDa() && GetNupLines() >= 2 && !GetNupRight() && m_cursorX != m_laneOriginX;
    int rowMax = 0;
    auto output = [&](CDCBand& band) {
        master_bands::SetRowContext(form, band);
        if (params.draw && !keepFree)
            DrawItems(params, band);
        LayoutParams childParams = params;
        if (keepFree)
            childParams.draw = 0;
        PlaceBandChildren(childParams, band, m_cursorX - GetAbsoluteX(), true);
    };
    for (int l = 1; l <= level - 1 && l <= levels; ++l) {
        CDCBand* band = FindBand(CBaseComponent::MakeBandCode(5, l));
        if (!band || EvaluateBand(form, *band) < 0 || !band->GetIteration())
            continue;
        output(*band);
        AdvanceBy(band->GetHeight(), rowMax);
    }
    if (level == -1 || level == levels + 1) {
        CDCBand* band = FindBand(CString(u"DH"));
        if (band && EvaluateBand(form, *band) >= 0) {
            const int height = band->GetHeight();
            if (keepFree) {
                m_cursorY += height;
            } else {
                output(*band);
                const int before = GetLaneIndex();
                AdvanceBy(height, rowMax);
                if (GetIsNupIterationDa() && before == 0 && GetLaneIndex() == 1) {
                    // The data header takes a whole row of lanes.
                    SetLaneIndex(0);
                    m_cursorY += height;
                    m_cursorX = m_laneOriginX;
                }
            }
        }
    }
    SetSuppressRestart(1);
}

void CSubDataComponent::OutputRepeatedFooters(const LayoutParams& params, const CString& bandName) {
    CReportForm* form = params.form;
    const int levels = GetGroupLevelCount();
    const int start = bandName.IsEmpty() || bandName == u"DA" ? levels : master_bands::LevelOf(bandName) - 1;
    int rowMax = 0;
    for (int l = std::min(start, levels); l >= 1; --l) {
        CDCBand* band = FindBand(CBaseComponent::MakeBandCode(6, l));
        if (!band || EvaluateBand(form, *band) < 0 || !band->GetIteration())
            continue;
        master_bands::SetRowContext(form, *band);
        if (params.draw)
            DrawItems(params, *band);
        PlaceBandChildren(params, *band, m_cursorX - GetAbsoluteX(), true);
        AdvanceBy(band->GetHeight(), rowMax);
    }
    SetSuppressRestart(1);
}

int CSubDataComponent::GetIteratedFooterReserve(CReportForm* form) {
    int sum = 0;
    for (int l = 1; l <= GetGroupLevelCount(); ++l) {
        CDCBand* band = FindBand(CBaseComponent::MakeBandCode(6, l));
        if (!band || !band->GetIteration())
            continue;
        const int height = master_bands::EvaluatedHeight(form, this, *band);
        if (height > 0) {
            band->SetHeight(height);
            sum += height;
        }
    }
    return sum;
}

void CSubDataComponent::PlaceBandChildren(const LayoutParams& params, CDCBand& band, int x, bool headerBand) {
    LayoutParams p = params;
    p.offsetY = m_originY + m_cursorY;
    p.originX = x;
    p.startPosition = 0;
    for (auto& child : master_bands::DesignComponents(band)) {
        const CString type = child->GetType();
        // Measuring a detail band needs only its tables' heights.
        if (!params.draw && !headerBand && type != u"TABLE")
            break;
        if (auto* table = dynamic_cast<CTableComponent*>(child.get())) {
            // The table takes its values from this component's current row
            // and sets the height of the band that holds it.
            LayoutTable(table, params.form, params.mode, params.dc, p.offsetY, params.draw, this,
                        params.scale, x, 0, GetFirstDetailRow(), &GetDeferredObjects());
            if (GetFirstDetailRow() && table->GetSkipRow()) {
                SetSkipRowApplied(1);
                SetFirstDetailRow(0);
            }
            continue;
        }
        child->Layout(p);
    }
}
