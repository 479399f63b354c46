// One page of a band component: the items of every band's selected content,
// then its child components, and the page flags the page loop reads.

#include <algorithm>
#include <climits>

#include "output/OutputDevice.h"
#include "platform/CDC.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/ItemPlacement.h"

// Carries what the bands of one Layout call share: SelectContent overwrites the three content
// pointers for each band, while lowestBottom and used accumulate until Layout reads them after the
// last band. A nested Layout call has a state of its own, so its values don't flow back to the
// outer call.
struct PageLayoutState {
    int lowestBottom = 0;
    // Main-band items below this are hidden on the screen preview page.
    int firstChildTop = 0;
    // A data component, crosstab or grid was laid out in this call.
    bool used = false;
    // The lists of the band's selected content.
    const ItemList* items = nullptr;
    const ComponentList* children = nullptr;
    const CBandPage* page = nullptr;
};

namespace {

const CString kMainBand(u"MP");
const CString kPageHeader(u"PH");
const CString kPageTail(u"PT");

// Falls back to one static default object when there is no form or no services, so the returned
// reference stays valid in both cases.
const LayoutSettings& SettingsOf(const CReportForm* form) {
    static const LayoutSettings defaults;
    const ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    return services ? services->GetLayoutSettings() : defaults;
}

bool IsType(const CReportComponent& c, const char16_t* type) {
    return c.GetType() == type;
}

// The sum is formed in 64 bits and clamped, so a top of 2147483000 with a height of 1000 gives
// INT_MAX rather than a negative bottom.
int Bottom(const CReportComponent& c) {
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(c.GetLy()) + c.GetRHeight(), INT_MIN, INT_MAX));
}

int Add(int a, int b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

// The data components of the selected content in layout order: a grid on a
// band page is no data component of the page.
std::vector<CReportComponent*> DataComponents(const CDCBand& band, const CBandPage* page) {
    // The result borrows raw pointers; the band or band page keeps ownership, so the list must not
    // outlive them.
    std::vector<CReportComponent*> result;
    if (page) {
        for (int n = 0; n < page->GetDataComponentCount(); ++n)
            result.push_back(page->GetDataComponent(n));
    } else {
        for (int n = 0; n < band.GetDataComponentCount(); ++n)
            result.push_back(band.GetDataComponent(n));
    }
    return result;
}

// Selected content of the band: its own lists below 2, band page
// selector-2 above; null page and false when that band page is missing.
bool SelectContent(const CDCBand& band, PageLayoutState& state) {
    // Selectors 0 and 1 both mean the band's own lists; selector 3 means band page 1.
    const int selector = band.GetGroupIndex();
    if (selector < 2) {
        state.page = nullptr;
        state.items = &band.GetItems();
        state.children = &band.GetComponents();
        return true;
    }
    const CBandPage* page = band.GetBandPage(selector - 2);
    // Leaves state untouched, so its pointers may still belong to the band before; a caller that
    // gets false must not read them.
    if (!page)
        return false;
    state.page = page;
    state.items = &page->GetItems();
    state.children = &page->GetComponents();
    return true;
}

} // namespace

// The index stays set after the call, so a caller that resumes in the middle of a page saves
// m_resumeIndex first and restores it afterwards.
int CBaseComponent::LayoutWithFlag(const LayoutParams& params, int resumeIndex) {
    m_resumeIndex = resumeIndex;
    return Layout(params);
}

// Lays out the selected content of the bands on one page, then moves the selector and the form's
// page flags on. It can re-enter itself on the same page, from here for a band page that draws on,
// and from LayoutExpandableChildren for a further row of components.
int CBaseComponent::Layout(const LayoutParams& params) {
    CReportForm* form = params.form;
    CDCBand* main = FindBand(kMainBand);
    if (form && !main && form->GetRootComponent() == this)
        return LayoutWithoutMainBand(params);
    // A component without a main band (a detail handed over directly) has no
    // page of its own to lay out.
    if (!form || !main || GetBandCount() < 2)
        return 0;
    const LayoutSettings& settings = SettingsOf(form);

    // Remembered so that a selector which moved while the bands were laid out can be recognised
    // below. A nested call overwrites this member with the selector it starts from.
    m_savedSelector = main->GetGroupIndex();
    if (main->GetBandPageCount() < m_savedSelector - 1)
        main->SetGroupIndex(main->GetBandPageCount());

    PageLayoutState state;
    state.firstChildTop = GetRHeight();
    if (params.mode.IsScreen() && settings.previewMode) {
        for (const auto& child : main->GetComponents())
            state.firstChildTop = std::min(state.firstChildTop, child->GetRy());
    }

    // With mainBandOnly the loop runs for index 1 alone; the band count check above guarantees
    // that this band exists.
    const int first = settings.mainBandOnly ? 1 : 0;
    const int last = settings.mainBandOnly ? 1 : GetBandCount() - 1;

    CDCBand* second = GetBand(1);
    // A nested call works on a page that already has content, so filling the background again
    // would paint over it.
    if (second->GetId() == kMainBand && DevicePaintsBackground(params.dc) && !m_nested && params.draw == 1) {
        CBrush brush(second->GetBackColor());
        params.dc->FillRect(CRect(0, 0, ScaleCoordinate(GetRWidth(), params.scale) + 1,
                                  ScaleCoordinate(GetRHeight(), params.scale) + 1),
                            &brush);
    }

    LayoutParams current = params;
    for (int i = first; i <= last; ++i)
        LayoutBand(current, *GetBand(i), state);

    // Set only after the bands are done: while they are laid out, the flag still holds the value
    // of the previous layout, which tells the children whether this page continues one.
    form->m_pageContinuesGroup = IsContinuing() ? 1 : 0;

    // A band page that draws on the same page continues below what this
    // page reached.
    if (main->GetGroupIndex() > m_savedSelector) {
        // The selector is a page index plus 2, as in SelectContent.
        const CBandPage* next = main->GetBandPage(main->GetGroupIndex() - 2);
        if (next && next->GetCondrawing() && main->IsExpandable()) {
            const bool wasNested = m_nested;
            m_nested = true;
            LayoutParams again = params;
            again.offsetY = 0;
            // A start position other than 0 also keeps LayoutBand from placing the items again. If
            // this page reached 400, the nested call starts at 400 and lays out only child
            // components.
            again.startPosition = state.lowestBottom;
            Layout(again);
            m_nested = wasNested;
        }
    }
    // Without a data component, crosstab or grid laid out in this call, nothing else here would
    // move the selector on. Components that are skipped because they are already done don't count
    // as used.
    if (!state.used)
        AdvanceMainBand();
    // With 2 band pages the highest selector with content is 3, and 3 - 1 > 2 fails; at selector 4
    // the test 4 - 1 > 2 holds and the report ends.
    if (main->GetGroupIndex() - 1 > main->GetBandPageCount())
        form->m_lastPageDone = 1;
    return 0;
}

// The pages end when the main band has been laid out; a report of page bands
// alone (a letterhead, or an empty definition) has no main band to wait for,
// so its bands make one page instead of pages without end.
int CBaseComponent::LayoutWithoutMainBand(const LayoutParams& params) {
    // Layout has already checked that the form is not null. One state serves all bands, but
    // neither lowestBottom nor used is read here, as no selector has to move.
    PageLayoutState state;
    state.firstChildTop = GetRHeight();
    for (int i = 0; i < GetBandCount(); ++i)
        LayoutBand(params, *GetBand(i), state);
    params.form->m_pageContinuesGroup = 0;
    params.form->m_lastPageDone = 1;
    return 0;
}

void CBaseComponent::LayoutBand(const LayoutParams& params, CDCBand& band, PageLayoutState& state) {
    CReportForm* form = params.form;
    const bool pageBand = band.GetId() == kPageHeader || band.GetId() == kPageTail;
    // Page header and page tail drop out from page 2 on in this mode; the other bands carry on.
    if (params.mode.PageBandsOnFirstPageOnly() && form->m_currentPage > 1 && pageBand)
        return;
    // A selector naming a band page that is not there shows nothing.
    if (!SelectContent(band, state))
        return;

    int offset = band.GetTop();
    if (SettingsOf(form).mainBandOnly) {
        offset = 0;
    } else if (params.mode.WriterHoldsPageBands()) {
        // In this mode the main band moves up by the header's height, so a main band at 80 under a
        // header of height 80 starts at 0, and a page tail with a height starts at 0 too.
        const CDCBand* header = FindBand(kPageHeader);
        if (band.GetId() == kMainBand && header && header->GetHeight() > 0)
            offset -= header->GetHeight();
        else if (band.GetId() == kPageTail && band.GetHeight() > 0)
            offset = 0;
    }

    // Items belong to the first pass over a page only. A start position of -1 or above 0 marks a
    // resumed pass, where they are already placed.
    if (params.draw == 1 && params.startPosition == 0)
        LayoutBandItems(params, band, offset, state.firstChildTop);

    LayoutParams child = params;
    // The value -1 has served its purpose once the items are skipped; the children get the plain
    // start 0. Changing it before the test above would place the items twice.
    if (child.startPosition == -1)
        child.startPosition = 0;
    if (band.IsExpandable())
        LayoutExpandableChildren(child, band, offset, state);
    else
        LayoutFixedChildren(child, *state.children, offset, state);
}

// Places the items first and the tables after them. It picks the lists by the same selector rule
// as SelectContent; LayoutBand has already left when the band page is missing, so the fallback to
// the band's own lists applies to selectors below 2.
void CBaseComponent::LayoutBandItems(const LayoutParams& params, const CDCBand& band, int bandOffset,
                                     int firstChildTop) {
    CReportForm* form = params.form;
    const bool previewPage = params.mode.IsScreen() && SettingsOf(form).previewMode;
    const int marker = band.GetId() == kPageHeader ? 0 : band.GetId() == kPageTail ? 1 : -1;
    const int selector = band.GetGroupIndex();
    const CBandPage* page = selector < 2 ? nullptr : band.GetBandPage(selector - 2);
    const ItemList& items = page ? page->GetItems() : band.GetItems();
    const ComponentList& children = page ? page->GetComponents() : band.GetComponents();

    ItemPlacement placement;
    placement.params = &params;
    placement.owner = this;
    placement.bandId = band.GetId();
    placement.x = params.originX;
    placement.y = bandOffset;
    placement.pageBandMarker = marker;
    placement.bandKind = band.GetBandKind();
    placement.groupLevel = band.GetGroupLevel();
    const bool dataOnly = params.mode.TakesDataOnly();
    if (!dataOnly) {
        for (const auto& item : items) {
            // The item's own top is compared, without the band offset, and an item starting
            // exactly at firstChildTop is still placed.
            if (previewPage && item->GetTopLeft().y > firstChildTop)
                continue;
            PlaceItem(placement, *item);
        }
    }
    // Tables are drawn from a copy: their cursor state belongs to the rows
    // of data components, not to the page bands.
    if (dataOnly)
        return;
    for (const auto& child : children) {
        if (!IsType(*child, u"TABLE"))
            continue;
        // The copy lives for this pass of the loop only, so nothing the layout changes in it
        // reaches the band's own table.
        std::unique_ptr<CReportComponent> table = child->Clone();
        LayoutParams tableParams = params;
        tableParams.offsetY = bandOffset;
        tableParams.startPosition = 0;
        table->Layout(tableParams);
    }
}

void CBaseComponent::LayoutFixedChildren(const LayoutParams& params, const ComponentList& children,
                                         int bandOffset, PageLayoutState& state) {
    // Read once before the loop, so all children are judged by the same value.
    const bool continuing = params.form->m_pageContinuesGroup != 0;
    for (const auto& child : children) {
        LayoutParams p = params;
        p.offsetY = bandOffset;
        if (IsType(*child, u"MDC") || IsType(*child, u"CROSSTAB")) {
            // On a continued page, a component that doesn't itself continue is still laid out, but
            // with drawing off, so it isn't shown a second time.
            p.draw = continuing && !child->IsContinuingComponent() ? 0 : params.draw;
            child->Layout(p);
            state.used = true;
        } else if (IsType(*child, u"CHART")) {
            // A chart is laid out on a temporary copy, and not at all in a pass that doesn't draw.
            if (params.draw == 1) {
                p.draw = continuing ? 0 : 1;
                child->Clone()->Layout(p);
            }
        } else if (IsType(*child, u"GRID")) {
            // A grid has no exemption for continuing components here, unlike in
            // LayoutExpandableChildren.
            p.draw = continuing ? 0 : params.draw;
            child->Layout(p);
            state.used = true;
        }
        // Taken from the child itself for each type, including those that no branch above lays
        // out.
        state.lowestBottom = std::max(state.lowestBottom, Bottom(*child));
    }
}

// Lays out the charts first, then the data components row by row, where components with equal Ry
// form a row. A further row is not laid out in this loop but by a nested Layout call that starts
// below the row above.
void CBaseComponent::LayoutExpandableChildren(const LayoutParams& params, CDCBand& band, int bandOffset,
                                              PageLayoutState& state) {
    CReportForm* form = params.form;
    const bool continuing = form->m_pageContinuesGroup != 0;

    for (const auto& child : *state.children) {
        if (!IsType(*child, u"CHART"))
            continue;
        LayoutParams p = params;
        p.offsetY = bandOffset;
        if (!continuing && params.draw == 1) {
            std::unique_ptr<CReportComponent> copy = child->Clone();
            p.draw = 1;
            copy->Layout(p);
            // The bottom is read from the copy, since the layout ran on the copy and the child
            // itself has not been through it.
            state.lowestBottom = std::max(state.lowestBottom, Bottom(*copy));
        } else {
            p.draw = 0;
            child->Layout(p);
            state.lowestBottom = std::max(state.lowestBottom, Bottom(*child));
        }
    }

    const std::vector<CReportComponent*> data = DataComponents(band, state.page);
    if (data.empty())
        return;
    // Row positions restart once per page. A nested call on the same page finds m_lastResetPage
    // equal to the current page and keeps them, as it needs them to find its start.
    if (!continuing && m_lastResetPage != form->m_currentPage) {
        for (CReportComponent* c : data)
            c->SetRowPosition(0);
    }
    // Recorded for a continued page as well, so a later call on that page doesn't reset the
    // positions either.
    m_lastResetPage = form->m_currentPage;

    int startPosition = params.startPosition;
    CReportComponent* previous = nullptr;
    int rowHint = 0;
    // A component is done when its page cursor is not 0. A crosstab with the resume flag also
    // counts as done below the resume index: with m_resumeIndex 2, those at 0 and 1 are passed
    // over.
    auto isDone = [this](const CReportComponent& c, int k) {
        return c.GetPageCursor() != 0 || (IsType(c, u"CROSSTAB") && c.HasResumeFlag() && k < m_resumeIndex);
    };
    for (int k = 0; k < static_cast<int>(data.size()); ++k) {
        CReportComponent& c = *data[static_cast<size_t>(k)];
        if (isDone(c, k)) {
            // On a continued page, the next component starts at the row position of the done one
            // before it.
            if (continuing)
                startPosition = c.GetRowPosition();
            continue;
        }
        // Only a component laid out in this call sets previous, so in the nested call component k
        // comes first and doesn't open this branch again.
        if (previous && previous->GetRy() != c.GetRy()) {
            // A new row of components starts below the row above once every
            // component of that row is done.
            for (int j = 0; j < k; ++j) {
                if (!isDone(*data[static_cast<size_t>(j)], j))
                    return;
            }
            // With this setting the next row waits for another page instead of following on this
            // one.
            if (band.GetCompPageBreak())
                return;
            const bool wasNested = m_nested;
            const int savedResume = m_resumeIndex;
            m_nested = true;
            // Start below the lowest row position of the row above: 9 for the last component and a
            // hint of 12 give 12. A position of 0 becomes -1, because 0 would make LayoutBand
            // place the items again.
            const int m =
                previous->GetRowPosition() == 0 ? -1 : std::max(previous->GetRowPosition(), rowHint);
            LayoutParams again = params;
            again.offsetY = bandOffset;
            again.startPosition = m;
            LayoutWithFlag(again, k);
            m_nested = wasNested;
            // The nested call has dealt with component k and those after it, so the loop ends here
            // once both members are back to their old values.
            m_resumeIndex = savedResume;
            return;
        }
        // Running maximum over the components before this one in the row: positions 5, 12 and 9
        // give hints of 5, 12 and 12.
        rowHint =
            previous && previous->GetRy() == c.GetRy() ? std::max(rowHint, previous->GetRowPosition()) : 0;
        state.used = true;

        // Every component of the band spans the band's whole data area;
        // read before writing, as this one may be the first or the last.
        const int firstLy = data.front()->GetLy();
        const int firstRy = data.front()->GetRy();
        // With a first top of 100 and a last component at 300 of height 50, the span is 250.
        // Writing top 100 and height 250 into the last component keeps its bottom at 350, so
        // computing the span again gives the same result.
        const int span = Add(Bottom(*data.back()), -firstLy);
        const int savedRy = c.GetRy();
        c.SetLy(firstLy);
        c.SetRHeight(span);
        c.SetRy(firstRy);

        LayoutParams p = params;
        p.offsetY = bandOffset;
        p.startPosition = startPosition;
        // Default for types whose layout result isn't used; for MDC, SDC and GRID the value
        // returned by Layout is added to the top instead.
        int bottom = Bottom(c);
        if (IsType(c, u"MDC") || IsType(c, u"SDC")) {
            // An SDC doesn't count as continuing by itself, so it isn't drawn on a continued page.
            const bool ownContinues = IsType(c, u"MDC") && c.IsContinuingComponent();
            p.draw = continuing && !ownContinues ? 0 : params.draw;
            bottom = Add(c.GetLy(), c.Layout(p));
        } else if (IsType(c, u"CROSSTAB")) {
            p.draw = continuing && !c.IsContinuingComponent() ? 0 : params.draw;
            c.Layout(p);
        } else if (IsType(c, u"GRID")) {
            p.draw = continuing && !c.IsContinuingComponent() ? 0 : params.draw;
            bottom = Add(c.GetLy(), c.Layout(p));
        }
        // Ry decides which row a component belongs to. Without restoring it, the next comparison
        // with previous would see the first row's top.
        c.SetRy(savedRy);
        state.lowestBottom = std::max(state.lowestBottom, bottom);
        previous = &c;
    }
}

// Looks at the second band by position, and at its own lists as well as all its band pages, not
// just the selected one. Grids don't count here.
bool CBaseComponent::IsContinuing() const {
    if (GetBandCount() < 2)
        return false;
    const CDCBand& band = *GetBand(1);
    auto continues = [](const ComponentList& children) {
        return std::any_of(children.begin(), children.end(), [](const auto& child) {
            return (IsType(*child, u"MDC") || IsType(*child, u"CROSSTAB")) && child->IsContinuingComponent();
        });
    };
    if (continues(band.GetComponents()))
        return true;
    return std::any_of(band.GetBandPages().begin(), band.GetBandPages().end(),
                       [&](const auto& page) { return continues(page->GetComponents()); });
}

// Unlike IsContinuing, it judges the selected content only. It is true without a main band, for a
// missing band page, and when no child of the three counted types exists.
bool CBaseComponent::MainBandChildrenFinished() const {
    const CDCBand* main = FindBand(kMainBand);
    if (!main)
        return true;
    PageLayoutState state;
    if (!SelectContent(*main, state))
        return true;
    return std::all_of(state.children->begin(), state.children->end(), [](const auto& child) {
        const bool counts = IsType(*child, u"MDC") || IsType(*child, u"CROSSTAB") || IsType(*child, u"GRID");
        return !counts || child->GetPageCursor() != 0;
    });
}

void CBaseComponent::AdvanceMainBand() {
    if (CDCBand* main = FindBand(kMainBand))
        main->SetGroupIndex(main->GetGroupIndex() + 1);
}
