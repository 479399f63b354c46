// The page layout of the master data component: one call lays out one
// page's worth of the row list, from the entry where the previous page
// stopped.

#include <algorithm>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CMasterDataComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/component/MasterDataBands.h"
#include "repository/item/CReportItem.h"

using master_bands::IsGroupFooterName;

struct CMasterDataComponent::PageCall {
    LayoutParams params;
    int startY = 0;
    int footerReserve = 0;
    bool noPageBreak = false;
    // Set at the start of the call and after every entry that ended without
    // a continuing crosstab: the next entry may repeat the page-top bands.
    bool firstEntry = true;
    // Entries of the row list printed by this call; the first one is
    // printed even when it does not fit, so no page stays empty.
    int printed = 0;
    CString lastBandName;
};

int CMasterDataComponent::Layout(const LayoutParams& params) {
    CReportForm* form = params.form;
    const int levels = GetGroupLevelCount();
    if (static_cast<int>(GetGroupIndexInfo().size()) != levels)
        GetGroupIndexInfo().resize(static_cast<size_t>(levels));

    PageCall call;
    call.params = params;
    call.startY = std::max(0, params.startPosition);
    call.noPageBreak = params.mode.HasNoPageBreaks();
    m_cursorY = m_laneBottom = call.startY;
    // An "ly" the definition left out (-1) counts as 0.
    m_originY = params.offsetY + std::max(0, GetLy());
    m_cursorX = m_laneOriginX = params.originX + GetAbsoluteX();
    m_rowMax = 0;
    SetLaneIndex(0);
    if (!GetVisibleRows())
        SetVisibleRows(GetAllRows());
    call.footerReserve = GetIteratedFooterReserve(form);
    SetIteratedFooterReserve(call.footerReserve);

    const RowInfoArray& rows = GetRows();
    const int entries = static_cast<int>(rows.size());
    if (GetSkipComp() && entries == 2 * levels) {
        SetPageCursor(1);
        FinishMainBand(form);
        return call.startY;
    }
    const bool pending = form && form->m_pageContinuesGroup != 0;
    if (!pending)
        m_savedEntry = GetRowCursor();
    else
        SetRowCursor(m_savedEntry);
    if (entries == 0 && !OutputPageTopBands(params, 1))
        return 0;

    SetPageFirstEntry(GetRowCursor());
    SetOutputRowCount(0);
    SetFirstDetailRow(0);
    SetSkipRowApplied(0);
    ClearDeferredObjects();

    const bool fast = FastPathApplies(params);
    while (GetRowCursor() < entries) {
        const EntryResult result = fast ? MeasureEntry(call) : LayoutEntry(call);
        if (result == EntryResult::PageEnd)
            break;
    }
    return EndPage(call);
}

int CMasterDataComponent::EndPage(PageCall& call) {
    const LayoutParams& params = call.params;
    if (params.draw) {
        ItemPlacement placement;
        placement.params = &params;
        placement.owner = this;
        placement.bandId = CString(u"DA");
        // Merged table cells stand in page coordinates with their values
        // already taken; the current row must not rebind them.
        for (const auto& [id, item] : GetDeferredObjects()) {
            placement.text = &item->GetValue();
            PlaceItem(placement, *item);
        }
    }
    if (GetRowCursor() >= static_cast<int>(GetRows().size()) && GetPageCursor() == 0) {
        SetPageCursor(1);
        FinishMainBand(params.form);
    }
    if (GetNupLines() < 2 || m_laneBottom <= m_cursorY)
        return m_cursorY;
    return m_laneBottom;
}

// Once the rows are done, the report's main band moves on when nothing
// else on it goes on: that is how a report with data ends.
void CMasterDataComponent::FinishMainBand(CReportForm* form) {
    CBaseComponent* root = form ? form->GetRootComponent() : nullptr;
    if (!root)
        return;
    const bool pending = root->IsContinuing();
    form->m_pageContinuesGroup = pending ? 1 : 0;
    if (!pending && m_crosstabContinues == 0 && root->MainBandChildrenFinished())
        root->AdvanceMainBand();
}

bool CMasterDataComponent::IsLastLaneAcross() const {
    return GetNupRight() && GetLaneIndex() == GetNupLines() - 1;
}

bool CMasterDataComponent::NextPageDesign(CDCBand& band) {
    return master_bands::NextPageDesign(band);
}

void CMasterDataComponent::Advance(int height) {
    if (!GetNupRight() || height == 0 || NextLaneIndex() == 0) {
        m_cursorY += height;
    } else if (GetLaneIndex() == 0) {
        m_cursorY += height;
        m_cursorX = m_laneOriginX;
        m_rowMax = std::max(m_rowMax, m_cursorY);
        m_cursorY = m_rowMax;
        m_rowMax = 0;
    } else {
        m_laneBottom = m_cursorY + height;
        m_rowMax = std::max(m_rowMax, m_laneBottom);
        m_cursorX = m_laneOriginX + GetLaneIndex() * (GetRWidth() / GetNupLines());
    }
}

void CMasterDataComponent::MoveToNextLane(PageCall& call) {
    m_cursorX += GetRWidth() / GetNupLines();
    m_laneBottom = std::max(m_laneBottom, m_cursorY);
    m_cursorY = call.startY;
}

// The footers due at the bottom of a lane or page that a group goes on
// from. They read the last entry printed, not the one that did not fit.
void CMasterDataComponent::CloseFooters(PageCall& call, const CString& bandName, bool dataBand) {
    const int cursor = GetRowCursor();
    if (m_cursorY + call.footerReserve > GetRHeight()) {
        if (cursor > 0 && IsGroupFooterName(call.lastBandName))
            OutputPageBottomFooters(call.params, call.lastBandName);
        return;
    }
    m_rowSplit = 0;
    const bool useLast = dataBand && IsGroupFooterName(call.lastBandName);
    WithLastOutputRow([&] { OutputPageBottomFooters(call.params, useLast ? call.lastBandName : bandName); });
}

void CMasterDataComponent::DrawBandItems(const LayoutParams& params, CDCBand& band, int y) {
    master_bands::PlaceDesignItems(params, this, band, m_cursorX, y);
}

void CMasterDataComponent::MarkGroupRecords(const LayoutParams& params, const ROWDATAINFO& entry,
                                            int cursor) {
    // Entries laid out again while children go on are recorded once.
    if (!m_childrenPending)
        RecordGroupPage(params, entry, cursor);
}

bool CMasterDataComponent::FastPathApplies(const LayoutParams& params) const {
    const int mode = GetLayoutMode();
    return !params.draw && GetFastFlag() == 1 && (mode == 1 || mode == 2 || mode == 29);
}

// Paginating, an entry that lands below others on the page and fits there
// only moves the cursor by its band's designed height: nothing is
// evaluated, bound or laid out. The rest goes the general way, so that the
// pages break exactly where the drawing pass breaks them: the first entry
// of a page (the page-top bands), an entry that does not fit (the page-end
// footers), a footer printed early, a data band that asks for room, a
// group that breaks the page, the data header after the innermost group's
// header, and any band with a height expression, children or band pages.
CMasterDataComponent::EntryResult CMasterDataComponent::MeasureEntry(PageCall& call) {
    const RowInfoArray& rows = GetRows();
    const int cursor = GetRowCursor();
    const ROWDATAINFO& entry = rows[static_cast<size_t>(cursor)];
    const bool isData = entry.kind == RowInfoKind::DataRow;
    const bool isHeader = entry.kind == RowInfoKind::GroupHeader;
    const bool isFooter = entry.kind == RowInfoKind::GroupFooter;
    if ((!isData && !isHeader && !isFooter) || call.printed == 0 || !call.firstEntry ||
        m_cursorY == call.startY || cursor == 0)
        return LayoutEntry(call);
    CDCBand* band = FindBandByCode(entry.kind, entry.group);
    if (!band || !band->GetComponents().empty() || band->GetBandPageCount() > 0 ||
        band->GetGroupIndex() > 1 || band->GetExpressionMap().count(CString(u"3")))
        return LayoutEntry(call);
    if (isData && band->GetSkipBandHeight() >= 1)
        return LayoutEntry(call);
    if (isFooter) {
        const CDCBand* header = FindBandByCode(5, entry.group);
        if (band->GetFooterState() || (header && header->GetPageBreak() && !call.noPageBreak))
            return LayoutEntry(call);
    }
    const int levels = GetGroupLevelCount();
    if (isHeader && GroupLevelOfBand(band->GetId()) == levels && FindBandByCode(3, 0))
        return LayoutEntry(call);

    int limit = GetRHeight();
    if (!(isFooter && band->GetIteration())) {
        limit -= call.footerReserve;
        if (GetNupLines() == 1 || IsLastLaneAcross())
            limit -= GetFooterReserve();
    }
    const int height = band->GetHeight();
    if (m_cursorY + height > limit)
        return LayoutEntry(call);

    // What the general walk leaves behind for such an entry.
    m_crosstabContinues = 0;
    if (isData) {
        if (!GetFirstDetailRow() && !GetSkipRowApplied())
            SetFirstDetailRow(1);
        band->SetSkipState(0);
        SetOutputRowCount(GetOutputRowCount() + 1);
    }
    if (isHeader) {
        SetNextRowData(cursor + 1 >= static_cast<int>(rows.size())
                           ? nullptr
                           : rows[static_cast<size_t>(cursor + 1)].row);
        SetGroupOpen(1);
    }
    master_bands::SetRowContext(call.params.form, *band);
    m_firstChildIndex = 0;
    m_childrenPending = 0;
    MarkGroupRecords(call.params, entry, cursor);
    Advance(height);
    ++call.printed;
    FindBandByCode(entry.kind, entry.group, &call.lastBandName);
    if (isFooter && entry.group == 1) {
        SetGroupOpen(0);
        SetNextRowData(nullptr);
    }
    band->SetGroupIndex(1);
    SetRowCursor(cursor + 1);
    ++m_fastPathEntries;
    return EntryResult::Next;
}

CMasterDataComponent::EntryResult CMasterDataComponent::LayoutEntry(PageCall& call) {
    const LayoutParams& params = call.params;
    CReportForm* form = params.form;
    const RowInfoArray& rows = GetRows();
    const int cursor = GetRowCursor();
    const int entries = static_cast<int>(rows.size());
    const ROWDATAINFO& entry = rows[static_cast<size_t>(cursor)];
    const int levels = GetGroupLevelCount();
    m_crosstabContinues = 0;

    CString name;
    CDCBand* band = FindBandByCode(entry.kind, entry.group, &name);
    const bool isData = entry.kind == RowInfoKind::DataRow;
    const bool isHeader = entry.kind == RowInfoKind::GroupHeader;
    const bool isFooter = entry.kind == RowInfoKind::GroupFooter;
    if (isData && !GetFirstDetailRow() && !GetSkipRowApplied())
        SetFirstDetailRow(1);
    const int groupNumber = GroupLevelOfBand(name);
    if (!band) {
        // Nothing to print for an entry whose band the definition lacks; a
        // group without a footer band still ends here.
        MarkGroupRecords(params, entry, cursor);
        SetRowCursor(cursor + 1);
        return EntryResult::Next;
    }
    const bool fixed = band->GetFixedPosition() && !call.noPageBreak;
    const int rememberedY = m_cursorY;
    const bool lastEntry = cursor + 1 >= entries;
    const bool nextIsFooter =
        !lastEntry && rows[static_cast<size_t>(cursor + 1)].kind == RowInfoKind::GroupFooter;
    CDCBand* header = isFooter ? FindBandByCode(5, entry.group) : nullptr;
    const bool breakAfterGroup = header && header->GetPageBreak() && !call.noPageBreak;

    int limit = GetRHeight();
    if (!(isFooter && band->GetIteration())) {
        limit -= call.footerReserve;
        if (GetNupLines() == 1 || IsLastLaneAcross())
            limit -= GetFooterReserve();
    }

    // A footer printed early at a page bottom is not printed again here.
    if (isFooter && band->GetFooterState()) {
        band->SetFooterState(0);
        // The group still ends here, on this page.
        MarkGroupRecords(params, entry, cursor);
        if (!breakAfterGroup) {
            SetRowCursor(cursor + 1);
            return EntryResult::Next;
        }
        if (entry.group <= 1 || !nextIsFooter) {
            if (NextPageDesign(*header))
                SetRowCursor(cursor + 1);
            return EntryResult::PageEnd;
        }
    }

    if (isData) {
        const int minimum = band->GetSkipBandHeight();
        if (minimum >= 1 && !band->GetSkipState() && m_cursorY + minimum > limit) {
            band->SetSkipState(1);
            return EntryResult::PageEnd;
        }
        band->SetSkipState(0);
    }

    if (isHeader) {
        SetNextRowData(lastEntry ? nullptr : rows[static_cast<size_t>(cursor + 1)].row);
        SetGroupOpen(1);
    }

    master_bands::SetRowContext(form, *band);
    const int designed = band->GetHeight();
    const int evaluated = master_bands::EvaluatedHeight(form, this, *band);
    if (evaluated >= 1) {
        band->SetHeight(evaluated);
    } else if (designed >= 1) {
        // The band's expressions hid it; its group still starts or ends
        // here.
        MarkGroupRecords(params, entry, cursor);
        SetRowCursor(cursor + 1);
        if (isHeader && groupNumber == levels) {
            const CDCBand* dataHeader = FindBand(CString(u"DH"));
            if (dataHeader && m_cursorY + dataHeader->GetHeight() > limit)
                return EntryResult::PageEnd;
            if (dataHeader && !OutputPageTopBands(params, -1))
                return EntryResult::PageEnd;
        } else if (isFooter && !lastEntry && breakAfterGroup && (entry.group <= 1 || !nextIsFooter)) {
            if (!NextPageDesign(*header))
                SetRowCursor(cursor);
            return EntryResult::PageEnd;
        }
        return EntryResult::Next;
    }

    if (isData)
        SetOutputRowCount(GetOutputRowCount() + 1);

    const bool acrossLane = GetNupRight() && GetNupLines() > 1 && GetLaneIndex() > 0;
    if (call.firstEntry && (m_cursorY == call.startY || (cursor == 0 && band->GetGroupIndex() <= 1)) &&
        !acrossLane) {
        m_emptyArea = call.printed == 0;
        const int shown = OutputPageTopBands(params, groupNumber);
        m_emptyArea = false;
        if (!shown)
            return EntryResult::PageEnd;
        master_bands::SetRowContext(form, *band);
    }

    const int savedHeight = band->GetHeight();
    auto restoreHeight = [&] { band->SetHeight(savedHeight); };
    const int height = band->GetHeight();

    // Fit. The first entry of a page is printed even when it is taller than
    // the whole area (cut at the bottom): retrying it on the next page
    // would never end.
    if (m_cursorY + height > limit && call.printed > 0) {
        auto closeAndEnd = [&] {
            CloseFooters(call, name, isData);
            return EntryResult::PageEnd;
        };
        const bool downLanes = !GetNupRight() || m_cursorY + call.footerReserve > GetRHeight();
        if (downLanes) {
            if (!GetNupRight() && HasFurtherLane()) {
                CloseFooters(call, name, isData);
                MoveToNextLane(call);
                if (isData)
                    SetOutputRowCount(GetOutputRowCount() - 1);
                return EntryResult::Again;
            }
            // A group footer still fits below the reserve kept for others.
            if (!isFooter || m_cursorY + height > GetRHeight())
                return closeAndEnd();
        } else if (IsLastLaneAcross()) {
            return closeAndEnd();
        } else if (call.footerReserve == 0) {
            return EntryResult::PageEnd;
        }
    }

    if (params.draw) {
        if (fixed)
            m_cursorY = band->GetTop();
        DrawBandItems(params, *band, m_originY + m_cursorY);
    }

    const int childResult = LayoutBandChildren(params, *band, m_cursorX - GetAbsoluteX(), 0, 0);
    m_childrenPending = childResult == 0 ? 1 : 0;
    if (!childResult) {
        if (!GetNupRight() && HasFurtherLane()) {
            restoreHeight();
            MoveToNextLane(call);
            if (isData)
                SetOutputRowCount(GetOutputRowCount() - 1);
            return EntryResult::Again;
        }
        m_cursorY += band->GetHeight();
        restoreHeight();
        if (m_cursorY + call.footerReserve <= GetRHeight())
            OutputPageBottomFooters(params, name);
        return EntryResult::PageEnd;
    }
    ResetChildPageCursors(*band);

    MarkGroupRecords(params, entry, cursor);
    Advance(band->GetHeight());
    restoreHeight();
    ++call.printed;
    call.lastBandName = name;

    // A table cut at the page end goes on with this entry on the next page.
    for (const auto& child : master_bands::DesignComponents(*band)) {
        if (child->IsContinued()) {
            if (m_cursorY + call.footerReserve <= GetRHeight())
                OutputPageBottomFooters(params, name);
            return EntryResult::PageEnd;
        }
    }

    // The data header follows the innermost group's header.
    if (isHeader && groupNumber == levels && call.firstEntry) {
        if (const CDCBand* dataHeader = FindBand(CString(u"DH"))) {
            if (m_cursorY + dataHeader->GetHeight() > limit) {
                SetRowCursor(cursor + 1);
                if (!GetNupRight() && HasFurtherLane()) {
                    CloseFooters(call, name, false);
                    MoveToNextLane(call);
                    return EntryResult::Again;
                }
                if (m_cursorY + call.footerReserve <= GetRHeight())
                    OutputPageBottomFooters(params, name);
                return EntryResult::PageEnd;
            }
            if (dataHeader->GetGroupIndex() <= 1 && !OutputPageTopBands(params, -1)) {
                SetRowCursor(cursor + 1);
                return EntryResult::PageEnd;
            }
        }
    }

    // The next-row pointer that group headers set stays for every entry
    // inside the outermost group and goes with its footer.
    if (isFooter && entry.group == 1) {
        SetGroupOpen(0);
        SetNextRowData(nullptr);
    }

    if (isFooter && !lastEntry && breakAfterGroup && (entry.group <= 1 || !nextIsFooter)) {
        if (NextPageDesign(*header))
            SetRowCursor(cursor + 1);
        return EntryResult::PageEnd;
    }

    if (m_crosstabContinues) {
        call.firstEntry = false;
    } else {
        call.firstEntry = true;
        if (NextPageDesign(*band))
            SetRowCursor(cursor + 1);
    }
    if (params.draw && fixed)
        m_cursorY += rememberedY - band->GetTop();
    return EntryResult::Next;
}
