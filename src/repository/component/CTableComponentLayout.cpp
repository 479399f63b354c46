// One call of a table's page layout. Outside a data band the table is bound
// and output where it stands. Inside one it grows with its cells' text,
// sizes its band, is cut at the page end (keeping the rest of every cell in
// copies that the data component holds under the table's id), suppresses
// repeated values and merges equal values of consecutive rows; afterwards it
// is back to its designed cells.

#include <algorithm>
#include <functional>

#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

bool IsCommonKind(const CReportItem& item) {
    const CString& type = item.GetType();
    return type == u"COMMONTEXT" || type == u"COMMONIMAGE" || type == u"ARGUMENT";
}

bool IdStartsWith(const CString& id, const char16_t* prefix) {
    return id.GetLength() > 2 && id.View().starts_with(prefix);
}

} // namespace

class TableLayoutRun {
public:
    TableLayoutRun(CTableComponent& table, CReportForm* form, const ExportMode& mode, CDC* dc, int y,
                   int draw, CDataComponent* data, double scale, int xOffset, int startFlag,
                   DeferredItemMap* mergeMap)
        : m_table(table), m_form(form), m_data(data), m_y(y), m_startFlag(startFlag), m_mergeMap(mergeMap) {
        m_params.form = form;
        m_params.mode = mode;
        m_params.dc = dc;
        m_params.draw = draw;
        m_params.scale = scale;
        m_top = table.GetTopOffset() + y;
        table.SetLayoutX(xOffset + table.GetAbsoluteX());
    }

    void Run();

private:
    void StartCall();
    void LayoutOutside();
    void LayoutInside();
    CDCBand* FindHoldingBand() const;
    void TakeCellValues();
    bool GrowFreeTable(CDCBand& band);
    void GrowSpanningTable(CDCBand& band);
    // Binds the cells that are not sized by their text (on a fresh row)
    // and saves copies of them when the table goes on.
    void PrepareCells();
    void Output(CDCBand& band);
    void OutputCell(CReportItem& cell);
    void MergeCell(CReportItem& cell);
    void KeepSuppressedValues(CDCBand& band);
    void OutputEdgeItems(const ItemList& items);
    void Place(const CReportItem& item, const CString* text);
    void SetCopies(const CString& id, const std::function<void(CReportItem&)>& change);
    CString Bound(const CReportItem& item) const {
        return BoundItemText(m_form, m_params.mode, &m_table, item, m_bandKind, m_groupLevel);
    }
    void FinishCall();

    CTableComponent& m_table;
    CReportForm* m_form;
    CDataComponent* m_data;
    int m_y;
    int m_startFlag;
    DeferredItemMap* m_mergeMap;
    LayoutParams m_params;
    int m_top = 0;
    // The holding band's id for the dump ("TABLE" outside a data band).
    CString m_bandId = CString(u"TABLE");
    int m_bandKind = -1;
    int m_groupLevel = -1;
    int m_savedContinued = 0;
    int m_savedFirstPart = 0;
    bool m_forcedFresh = false;
    int m_growth = 0;
    // Whether this call output any of the rest a continuing table carries.
    bool m_progress = false;
    size_t m_printedBefore = 0;
    std::unique_ptr<CTableComponent> m_design;
};

void TableLayoutRun::Run() {
    StartCall();
    if (m_data) {
        LayoutInside();
        return;
    }
    // The caller lays a clone out (or keeps the rules' removals on purpose).
    LayoutOutside();
    m_design.reset();
}

void TableLayoutRun::StartCall() {
    CTableComponent& t = m_table;
    const int page = m_form ? m_form->m_currentPage : 0;
    // A pass that starts over at page 1 starts the bookkeeping afresh. Not
    // every call on page 1 does: later rows of page 1 are no first call.
    if (m_params.draw != t.m_lastDrawFlag || (page == 1 && t.m_lastPageNumber != 1)) {
        t.m_lastDrawFlag = m_params.draw;
        t.m_lastPageNumber = 0;
    }
    if (page == t.m_lastPageNumber) {
        t.m_firstCallOnPage = 0;
    } else {
        t.m_lastPageNumber = page;
        t.m_firstCallOnPage = 1;
    }
    t.SetBoundDataComponent(m_data);
    m_savedContinued = t.IsContinued();
    m_savedFirstPart = t.IsFirstPart();
    if (!t.IsContinued())
        t.ClearPrintedCells();
    m_design = std::make_unique<CTableComponent>(t);
    for (const auto& rule : m_design->GetLineProperties())
        t.ApplyLineProperty(m_form, *rule);
}

void TableLayoutRun::Place(const CReportItem& item, const CString* text) {
    // The area ends at the table's bottom as it stands (grown or not).
    LayoutParams params = m_params;
    params.offsetY = m_top - std::max(0, m_table.GetLy());
    ItemPlacement placement;
    placement.params = &params;
    placement.owner = &m_table;
    placement.bandId = m_bandId;
    placement.x = m_table.GetLayoutX();
    placement.y = m_top;
    placement.pageBandMarker = m_table.GetPageBandMarker();
    placement.bandKind = m_bandKind;
    placement.groupLevel = m_groupLevel;
    placement.text = text;
    PlaceItem(placement, item);
}

void TableLayoutRun::LayoutOutside() {
    for (const ItemList* list : {&m_table.m_bItems, &m_table.m_cells, &m_table.m_fItems}) {
        for (const auto& item : *list)
            Place(*item, nullptr);
    }
}

CDCBand* TableLayoutRun::FindHoldingBand() const {
    if (m_data->GetType() != u"MDC" && m_data->GetType() != u"SDC")
        return nullptr;
    return m_data->FindBandOfComponent(m_table.GetId());
}

void TableLayoutRun::LayoutInside() {
    CTableComponent& t = m_table;
    CDCBand* band = FindHoldingBand();
    if (!band) {
        // No band to size: the table is output as one outside a data band,
        // and is back to its designed cells afterwards.
        LayoutOutside();
        FinishCall();
        return;
    }
    m_bandId = band->GetId();
    m_bandKind = band->GetBandKind();
    m_groupLevel = band->GetGroupLevel();
    const bool spanning = t.IsSoleContent(*band) && t.GetBandSizeControl();
    if ((band->GetId() == u"DH" || IdStartsWith(band->GetId(), u"GH")) && !spanning) {
        m_forcedFresh = true;
        t.SetContinued(0);
        t.SetFirstPart(1);
    }
    const int offset = t.GetTopOffset();
    if (spanning)
        band->SetHeight(offset + t.GetRHeight());

    // The cells measure their text with the run's fonts.
    ILayoutServices* services = m_form ? m_form->GetLayoutServices() : nullptr;
    for (const auto& cell : t.m_cells)
        cell->SetOwner(services ? services->GetItemOwner() : nullptr);
    m_printedBefore = t.GetPrintedCells().size();
    TakeCellValues();
    if (spanning) {
        GrowSpanningTable(*band);
    } else if (!GrowFreeTable(*band) && !t.GetFirstCallOnPage()) {
        // The band does not fit: nothing is drawn, but the rest is kept.
        // At the top of a page it would fit no better on the next one: it
        // is output there, cut, rather than carried from page to page.
        PrepareCells();
        FinishCall();
        return;
    }
    Output(*band);
    FinishCall();
}

void TableLayoutRun::TakeCellValues() {
    CTableComponent& t = m_table;
    if (t.IsContinued()) {
        // Copies are matched by id: rules may have removed cells since
        // they were saved, so positions would not line up.
        ItemList* copies = m_data->FindNamedObjects(t.GetId());
        for (const auto& cell : t.m_cells) {
            const CReportItem* copy = nullptr;
            if (copies) {
                for (const auto& c : *copies) {
                    if (c->GetId() == cell->GetId()) {
                        copy = c.get();
                        break;
                    }
                }
            }
            if (!copy) {
                // No rest was kept for this cell (a rule had removed it on
                // the page before): it shows the row's value.
                if (!IsCommonKind(*cell))
                    cell->SetValue(Bound(*cell));
                continue;
            }
            const int width = copy->GetWidth();
            // A cell placed by an expression stays where it was placed.
            if (cell->GetExpressions().count(CString(u"1"))) {
                const int height = cell->GetHeight();
                cell->GetTopLeft() = copy->GetTopLeft();
                cell->SetHeight(height);
            }
            cell->SetValue(copy->GetValue());
            cell->SetFontName(copy->GetFaceName());
            cell->SetFontStyle(copy->GetFontStyle());
            cell->SetFontSize(copy->GetFontSize());
            cell->SetForeColor(copy->GetForeColor());
            cell->SetBackColor(copy->GetBackColor());
            cell->SetTransparent(copy->GetTransparent());
            cell->SetWidth(width);
            cell->SetVisible(copy->GetVisible());
            cell->SetVAlign(copy->GetVAlign());
            cell->SetHAlign(copy->GetHAlign());
            cell->SetUnderline(copy->GetUnderline());
            cell->SetStrike(copy->GetStrike());
            cell->GetBorders() = copy->GetBorders();
            cell->SetPageSkipRepeat(copy->GetPageSkipRepeat());
            if (copy->GetPageSkipRepeat())
                cell->SetValue(CString());
        }
        t.SetFirstPart(0);
    } else {
        const bool runtimeTable = !t.m_cells.empty() && t.m_cells.front()->Settings().runtimeTable;
        for (const auto& cell : t.m_cells) {
            auto* asCell = dynamic_cast<CCellItem*>(cell.get());
            const bool merging = asCell && asCell->GetMerge() && runtimeTable;
            if ((!cell->GetAutoSize() && !merging) || IsCommonKind(*cell))
                continue;
            cell->SetValue(Bound(*cell));
            cell->SetMetaText(cell->GetValue());
        }
        t.SetFirstPart(1);
    }
    t.SetContinued(0);
}

// Growth of a table that shares its band: cells grow as far as the area
// lets them; the rest goes on on the next page.
bool TableLayoutRun::GrowFreeTable(CDCBand& band) {
    CTableComponent& t = m_table;
    const int origin = m_data->GetTableAreaTop();
    int room = m_data->GetTableAreaHeight();
    if (!(band.GetIteration() && IdStartsWith(band.GetId(), u"GF")))
        room -= m_data->GetIteratedFooterReserve();
    CDC* dc = m_params.dc;
    int grown = 0;
    for (const auto& cell : t.m_cells) {
        if (!cell->GetAutoSize() || !cell->GetVisible() || !dc)
            continue;
        int g = cell->CalcGrowHeight(dc);
        if (g <= 0)
            continue;
        if (m_top + grown + g + t.GetRHeight() - origin > room) {
            g = room + origin - grown - m_top - t.GetRHeight();
            t.SetContinued(1);
        }
        t.GrowRow(*cell, g);
        grown += g;
    }
    m_growth = grown;
    const int offset = t.GetTopOffset();
    band.SetHeight(std::max(band.GetHeight(), offset + grown + t.GetRHeight()));
    return m_top + band.GetHeight() - offset - origin <= room;
}

// Growth and page split of a table that is its band's only content.
void TableLayoutRun::GrowSpanningTable(CDCBand& band) {
    CTableComponent& t = m_table;
    CDC* dc = m_params.dc;
    int w = 0;
    for (const auto& cell : t.m_cells) {
        if (!cell->GetAutoSize() || t.IsPrinted(cell->GetId()) || !dc)
            continue;
        const int g = cell->CalcGrowHeight(dc);
        if (g > 0) {
            t.GrowRow(*cell, g);
            w += g;
        }
    }
    for (CReportItem* cell : TableCellList(t.GetPrintedCells())) {
        const int h = cell->GetHeight();
        if (h > 0 && t.HasSingleSideNeighbours(*cell)) {
            t.GrowRow(*cell, -h);
            w -= h;
        }
    }
    // The area is measured from the data component's top on the page, the
    // same origin the band layout places its rows from.
    const int area = m_data->GetTableAreaTop();
    int room = m_data->GetTableAreaHeight();
    if (!(band.GetIteration() && IdStartsWith(band.GetId(), u"GF")))
        room -= m_data->GetIteratedFooterReserve();
    const int offset = t.GetTopOffset();
    const int rh = t.GetRHeight();
    if (offset + rh + w + m_y - area > room) {
        bool firstFits = false;
        if (m_startFlag == 0 && m_top != 0)
            firstFits = t.FirstRowFits(area - w - m_y + room - offset - rh);
        else if (offset + rh + m_y - area > room && m_top > 0)
            firstFits = t.FirstRowFits(area - m_y + room - offset - rh);
        if (t.GetSkipRow() && firstFits) {
            t.MarkPrintedAbove(area - m_y + room - offset);
            while (offset + rh + w + m_y - area > room) {
                const int dropped = t.DropLastRow(w);
                if (dropped == 0)
                    break;
                w += dropped;
            }
        } else {
            w = room - (offset + rh + m_y - area);
        }
        t.SplitAtLine(rh + w);
        t.SetContinued(1);
    }
    m_growth = w;
    band.SetHeight(w + offset + rh);
}

void TableLayoutRun::PrepareCells() {
    CTableComponent& t = m_table;
    if (t.IsFirstPart()) {
        for (const auto& cell : t.m_cells) {
            if (cell->GetAutoSize() || IsCommonKind(*cell))
                continue;
            cell->SetValue(Bound(*cell));
        }
    }
    if (t.IsContinued())
        m_data->SetNamedObjects(t.GetId(), &t.m_cells);
}

void TableLayoutRun::SetCopies(const CString& id, const std::function<void(CReportItem&)>& change) {
    if (ItemList* copies = m_data->FindNamedObjects(m_table.GetId())) {
        for (const auto& copy : *copies) {
            if (copy->GetId() == id)
                change(*copy);
        }
    }
}

void TableLayoutRun::Output(CDCBand& band) {
    CTableComponent& t = m_table;
    const bool draw = m_params.draw != 0;
    if (!draw && !t.IsContinued() && !IdStartsWith(band.GetId(), u"GH"))
        return;
    PrepareCells();
    if (draw && band.GetId() == u"DA" && !t.m_cells.empty()) {
        for (const CString& column : band.GetSuppColumns()) {
            CReportItem* chosen = nullptr;
            for (const auto& cell : t.m_cells) {
                chosen = cell.get();
                if (cell->GetColumnName() == column)
                    break;
            }
            if (chosen && !chosen->GetColumnName().IsEmpty())
                t.SuppressDuplicate(*chosen, *m_data);
        }
    }
    // Nothing is cut by the area while the cells are output: the table's
    // height is the grown one.
    t.SetRHeight(t.GetRHeight() + m_growth);
    if (draw && !m_savedContinued)
        OutputEdgeItems(t.m_bItems);
    for (const auto& cell : t.m_cells) {
        if (cell->GetHeight() > 0)
            OutputCell(*cell);
    }
    if (draw && !m_savedContinued)
        OutputEdgeItems(t.m_fItems);
    // A table that resumed at the top of a page and still placed nothing of
    // its rest would start every further page the same way: it ends here,
    // cut, instead of running on.
    if (t.IsContinued() && m_savedContinued && t.GetFirstCallOnPage() && !m_progress &&
        t.GetPrintedCells().size() <= m_printedBefore)
        t.SetContinued(0);
    if (t.IsContinued()) {
        KeepSuppressedValues(band);
        m_data->SetSuppressRestart(1);
    }
}

void TableLayoutRun::OutputEdgeItems(const ItemList& items) {
    for (const auto& item : items)
        Place(*item, nullptr);
}

void TableLayoutRun::OutputCell(CReportItem& cell) {
    const CString id = cell.GetId();
    if (cell.GetAutoSize()) {
        const CString before = cell.GetValue();
        Place(cell, &before);
        // What did not fit in the cell is its value on the next page.
        if (CDC* dc = m_params.dc) {
            std::unique_ptr<CReportItem> rest = cell.Clone();
            rest->SetOwner(&cell.GetOwner());
            rest->DrawRow(dc, m_table.GetLayoutX(), m_top, 0, m_params.scale);
            cell.SetValue(rest->GetValue());
        }
        const CString after = cell.GetValue();
        if (after != before)
            m_progress = true;
        const bool finished = cell.GetPageSkip() && after == before;
        SetCopies(id, [&](CReportItem& copy) {
            copy.SetValue(after);
            copy.SetPageSkipRepeat(finished ? 1 : 0);
        });
        return;
    }
    if (cell.GetPageSkip())
        SetCopies(id, [](CReportItem& copy) { copy.SetPageSkipRepeat(1); });
    if (!m_params.draw)
        return;
    auto* asCell = dynamic_cast<CCellItem*>(&cell);
    if (asCell && asCell->GetMerge() && m_mergeMap)
        MergeCell(cell);
    else
        Place(cell, &cell.GetValue());
}

// Vertically adjacent cells of one id with equal values become one tall
// cell, held in the map until the value changes or the rows part.
void TableLayoutRun::MergeCell(CReportItem& cell) {
    auto positioned = [this, &cell] {
        std::unique_ptr<CReportItem> copy = cell.Clone();
        const int width = cell.GetWidth();
        const int height = cell.GetHeight();
        copy->GetTopLeft().x = m_table.GetLayoutX() + cell.GetLeft();
        copy->GetTopLeft().y = m_top;
        copy->SetWidth(width);
        copy->SetHeight(height);
        return copy;
    };
    auto found = m_mergeMap->find(cell.GetId());
    if (found == m_mergeMap->end() || !found->second) {
        (*m_mergeMap)[cell.GetId()] = positioned();
        return;
    }
    CReportItem& pending = *found->second;
    bool restart = false;
    const CString& expr = static_cast<CCellItem&>(cell).GetInitMergeExpr();
    ILayoutServices* services = m_form ? m_form->GetLayoutServices() : nullptr;
    if (!expr.IsEmpty() && services) {
        const std::unique_ptr<IParsedExpression> tree = services->ParseExpression(expr);
        if (tree && tree->GetRoot()) {
            const CString result = services->EvaluateFormExpression(&m_table, tree->GetRoot());
            restart = !result.IsEmpty() && StringToBool(result);
        }
    }
    if (cell.GetValue() != pending.GetValue() || m_top != pending.GetBottom() || restart) {
        LayoutParams params = m_params;
        ItemPlacement placement;
        placement.params = &params;
        placement.owner = &m_table;
        placement.bandId = m_bandId;
        placement.bandKind = m_bandKind;
        placement.groupLevel = m_groupLevel;
        placement.text = &pending.GetValue();
        // The pending cell stands in page coordinates already; the area
        // does not cut it.
        const int savedHeight = m_table.GetRHeight();
        m_table.SetRHeight(0);
        PlaceItem(placement, pending);
        m_table.SetRHeight(savedHeight);
        found->second = positioned();
        return;
    }
    pending.SetHeight(pending.GetHeight() + cell.GetHeight());
}

// A value blanked as a repeat is shown again on the next page.
void TableLayoutRun::KeepSuppressedValues(CDCBand& band) {
    ItemList* copies = m_data->FindNamedObjects(m_table.GetId());
    if (band.GetId() != u"DA" || !copies || copies->empty() || !m_params.draw)
        return;
    for (const CString& column : band.GetSuppColumns()) {
        CReportItem* chosen = nullptr;
        for (const auto& copy : *copies) {
            chosen = copy.get();
            if (copy->GetColumnName() == column)
                break;
        }
        if (!chosen || chosen->GetColumnName().IsEmpty() || m_data->GetSuppressRestart())
            continue;
        CString same;
        CString previous;
        if (m_data->GetSuppressState().Lookup(column, same) && same == u"T" && chosen->GetValue().IsEmpty() &&
            m_data->GetLastValues().Lookup(column, previous))
            chosen->SetValue(previous);
    }
}

void TableLayoutRun::FinishCall() {
    CTableComponent& t = m_table;
    if (m_forcedFresh) {
        t.SetContinued(m_savedContinued);
        t.SetFirstPart(m_savedFirstPart);
    }
    t.RestoreCells(*m_design);
    m_design.reset();
}

void LayoutTable(CTableComponent* table, CReportForm* form, const ExportMode& mode, CDC* dc, int y, int draw,
                 CDataComponent* dataComponent, double scale, int xOffset, int /*unused*/, int startFlag,
                 DeferredItemMap* mergeMap) {
    if (!table)
        return;
    TableLayoutRun(*table, form, mode, dc, y, draw, dataComponent, scale, xOffset, startFlag, mergeMap).Run();
}
