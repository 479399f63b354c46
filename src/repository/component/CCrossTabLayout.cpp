// A crosstab on pages. One page pass places, from where the last one
// stopped: the crosstab header band "CH", the corner header, the
// column-header block (which decides the columns of the current horizontal
// slice), one line per row with its row headers, title and cells, and
// finally the footer band "CF". Rows go on on the next page; columns that
// do not fit the crosstab's width go to further slices of the same rows.
//
// The template items of band "CM" are sized and drawn as clones; whatever a
// pass changes on them (sizes, the width and height expressions it keeps
// from applying) is put back on every way out of the pass.

#include <algorithm>

#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/component/CCRColumnItem.h"
#include "repository/component/CCRRowItem.h"
#include "repository/component/CCRSumHeaderItem.h"
#include "repository/component/CCRTitleItem.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/component/ItemPlacement.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

const CString kWidthCode(u"2");
const CString kHeightCode(u"3");

bool IsGenericKind(const CString& type) {
    return type == u"COMMONTEXT" || type == u"COMMONIMAGE" || type == u"ARGUMENT";
}

// The sizes and the width and height expressions of the template items,
// taken at the start of a pass and put back when it ends, however it ends.
class TemplateSizesGuard {
public:
    explicit TemplateSizesGuard(CDCBand* band) {
        if (!band)
            return;
        for (const auto& item : band->GetItems()) {
            Saved saved{item.get(), item->GetWidth(), item->GetHeight(), {}};
            ExpressionMap& expressions = item->GetExpressions();
            for (const CString& code : {kWidthCode, kHeightCode}) {
                auto it = expressions.find(code);
                if (it != expressions.end()) {
                    saved.expressions.emplace_back(code, std::move(it->second));
                    expressions.erase(it);
                }
            }
            m_saved.push_back(std::move(saved));
        }
    }
    ~TemplateSizesGuard() {
        for (Saved& saved : m_saved) {
            saved.item->SetWidth(saved.width);
            saved.item->SetHeight(saved.height);
            for (auto& [code, tree] : saved.expressions)
                saved.item->GetExpressions().emplace(code, std::move(tree));
        }
    }
    TemplateSizesGuard(const TemplateSizesGuard&) = delete;
    TemplateSizesGuard& operator=(const TemplateSizesGuard&) = delete;

private:
    struct Saved {
        CReportItem* item;
        int width;
        int height;
        std::vector<std::pair<CString, ExpressionTree>> expressions;
    };
    std::vector<Saved> m_saved;
};

int SumOf(const std::vector<int>& values, size_t from = 0) {
    int sum = 0;
    for (size_t i = from; i < values.size(); ++i)
        sum += values[i];
    return sum;
}

bool HasLetter(const CString& label, const CString& letter) {
    return label.Find(letter) >= 0;
}

} // namespace

int CCrossTabComponent::Layout(const LayoutParams& params) {
    return LayoutCrosstab(params, nullptr, params.originX, std::max(0, params.startPosition), 0, 0);
}

int CCrossTabComponent::LevelOfItem(const CReportItem& item) const {
    if (const auto* column = dynamic_cast<const CCRColumnItem*>(&item))
        return column->GetIndex();
    if (const auto* row = dynamic_cast<const CCRRowItem*>(&item))
        return row->GetIndex();
    if (const auto* total = dynamic_cast<const CCRSumHeaderItem*>(&item))
        return total->GetIndex();
    return 0;
}

void CCrossTabComponent::SizeTemplates() {
    CDCBand* band = FindBand(CString(u"CM"));
    if (!band)
        return;
    const bool down = m_crossTabInfo && m_crossTabInfo->IsDataVertical();
    for (const auto& owned : band->GetItems()) {
        CReportItem& item = *owned;
        const CString& kind = item.GetType();
        if (kind == u"CRHEADER") {
            if (!m_rowHeaderWidths.empty() || m_dataTitleWidth)
                item.SetWidth(SumOf(m_rowHeaderWidths) + m_dataTitleWidth);
            if (!m_columnHeaderHeights.empty() || m_dataTitleHeight)
                item.SetHeight(SumOf(m_columnHeaderHeights) + m_dataTitleHeight);
        } else if (kind == u"CRSUMHEADER") {
            const auto* total = dynamic_cast<const CCRSumHeaderItem*>(&item);
            const int level = std::max(0, total ? total->GetIndex() : 0);
            const CString target = total ? total->GetRefItem() : CString();
            if (target.Find(u"CRCOLUMN") >= 0 && !m_columnHeaderHeights.empty())
                item.SetHeight(SumOf(m_columnHeaderHeights, static_cast<size_t>(level)));
            else if (target.Find(u"CRROW") >= 0 && !m_rowHeaderWidths.empty())
                item.SetWidth(SumOf(m_rowHeaderWidths, static_cast<size_t>(level)));
        } else if (kind == u"CRTITLE") {
            if (down)
                item.SetWidth(m_dataTitleWidth);
            else
                item.SetHeight(m_dataTitleHeight);
        } else if (kind == u"CRROW") {
            const int level = LevelOfItem(item);
            if (level >= 0 && level < static_cast<int>(m_rowHeaderWidths.size()))
                item.SetWidth(m_rowHeaderWidths[static_cast<size_t>(level)]);
        } else if (kind == u"CRCOLUMN") {
            const int level = LevelOfItem(item);
            if (level >= 0 && level < static_cast<int>(m_columnHeaderHeights.size()))
                item.SetHeight(m_columnHeaderHeights[static_cast<size_t>(level)]);
        }
    }
}

void CCrossTabComponent::PlaceCrosstabItem(const LayoutParams& params, CReportItem& item, int x, int y,
                                           int width, int height, const CString* value, int line,
                                           int column) {
    // The template takes the cell's size and value; the placement binds a
    // clone of it (expressions, format) and draws that.
    // A crosstab item draws at the corner it is given, not at its place in
    // the template band: the template stands at the origin while it is
    // placed.
    const ItemPoint topLeft = item.GetTopLeft();
    item.GetTopLeft() = ItemPoint{0, 0};
    item.GetBottomRight() = ItemPoint{width, height};
    if (value && !IsGenericKind(item.GetType()))
        item.SetValue(*value);
    ItemPlacement placement;
    placement.params = &params;
    placement.owner = this;
    placement.bandId = CString(u"CM");
    placement.x = x;
    placement.y = y;
    placement.clipToOwner = false;
    placement.line = line;
    placement.column = column;
    PlaceItem(placement, item);
    item.GetTopLeft() = topLeft;
    item.GetBottomRight() = ItemPoint{topLeft.x + width, topLeft.y + height};
}

CCRTitleItem* CCrossTabComponent::LineTitle(bool rows, int line) const {
    const std::vector<int>& dataIndexes = rows ? m_rowDataIndex : m_columnDataIndex;
    const CrosstabTextMatrix& labels = rows ? m_rowLabels : m_columnLabels;
    if (line < 0 || line >= static_cast<int>(dataIndexes.size()) || labels.empty())
        return nullptr;
    const int dataIndex = dataIndexes[static_cast<size_t>(line)];
    const int position = AxisPositionOfLine(line, dataIndex, CString(rows ? u"ROW" : u"COLUMN"));
    if (position < 0 || position >= static_cast<int>(labels.back().size()))
        return nullptr;
    const CReportItem* header = FindHeaderTemplate(CString(rows ? u"CRROW" : u"CRCOLUMN"),
                                                   labels.back()[static_cast<size_t>(position)]);
    return header ? FindTitleItem(ReferenceNameOf(*header), dataIndex) : nullptr;
}

bool CCrossTabComponent::IsLastDataLine(const CString& letter, int dataIndex) const {
    // Lines repeat per data field only on the axis that carries them.
    const bool columns = letter == u"C";
    const bool alongAxis =
        m_crossTabInfo && (columns ? !m_crossTabInfo->IsDataVertical() && m_crossTabInfo->IsDataHorizontal()
                                   : m_crossTabInfo->IsDataVertical() != 0);
    const int span = alongAxis ? std::max(1, m_dataFieldCount) : 1;
    return dataIndex == span - 1;
}

bool CCrossTabComponent::CellEnds(const CString& letter, int level, int position, int dataIndex) const {
    if (!IsLastDataLine(letter, dataIndex))
        return false;
    const auto& row = (letter == u"C" ? m_columnLabels : m_rowLabels)[static_cast<size_t>(level)];
    const CString& label = row[static_cast<size_t>(position)];
    const int last = static_cast<int>((letter == u"C" ? m_columnLabels : m_rowLabels).size()) - 1;
    if (!HasLetter(label, letter))
        return level == last;
    if (position + 1 >= static_cast<int>(row.size()))
        return true;
    const CString& next = row[static_cast<size_t>(position) + 1];
    return next.Find(u'H') >= 0 || LabelOrdinal(label) != LabelOrdinal(next);
}

bool CCrossTabComponent::CellContinues(const CString& letter, int level, int position, int dataIndex) const {
    if (!IsLastDataLine(letter, dataIndex))
        return true;
    const auto& row = (letter == u"C" ? m_columnLabels : m_rowLabels)[static_cast<size_t>(level)];
    const CString& label = row[static_cast<size_t>(position)];
    if (!HasLetter(label, letter) || position + 1 >= static_cast<int>(row.size()))
        return false;
    const CString& next = row[static_cast<size_t>(position) + 1];
    return HasLetter(next, letter) && LabelOrdinal(label) == LabelOrdinal(next);
}

void CCrossTabComponent::DrawMergedCell(const LayoutParams& params, bool columns, int base,
                                        MergeState& state) {
    const MergeState cell = state;
    state = MergeState();
    if (!cell.item || !params.draw)
        return;
    CReportItem& item = *cell.item;
    const CString kind = item.GetType();
    CString value = item.GetValue();
    const int level = std::max(0, LevelOfItem(item));
    if (kind == u"CRCOLUMN" || kind == u"CRROW") {
        // The header shows its field's value at the label's ordinal.
        const int count = m_crossTabInfo ? m_crossTabInfo->GetDistinctValueCount(kind, level) : 0;
        const int index = count > 0 ? LabelOrdinal(cell.label) % count : 0;
        value = m_crossTabInfo ? m_crossTabInfo->GetFieldValue(kind, level, index) : CString();
    }
    // A header cell stands below (beside) the headers of the levels before
    // its own.
    if (columns)
        PlaceCrosstabItem(params, item, cell.start, base + SumColumnHeaderHeights(level), cell.extent,
                          item.GetHeight(), &value);
    else
        PlaceCrosstabItem(params, item, base + SumRowHeaderWidths(level), cell.start, item.GetWidth(),
                          cell.extent, &value);
}

void CCrossTabComponent::MergeHeaderCell(const LayoutParams& params, const CString& letter, int level,
                                         int position, int dataIndex, int extent, int at, int base,
                                         std::vector<MergeState>& merge) {
    const bool columns = letter == u"C";
    const CrosstabTextMatrix& labels = columns ? m_columnLabels : m_rowLabels;
    if (level < 0 || level >= static_cast<int>(labels.size()) || level >= static_cast<int>(merge.size()) ||
        position < 0 || position >= static_cast<int>(labels[static_cast<size_t>(level)].size()))
        return;
    const CString& label = labels[static_cast<size_t>(level)][static_cast<size_t>(position)];
    MergeState& state = merge[static_cast<size_t>(level)];
    const int last = static_cast<int>(labels.size()) - 1;
    if (!state.item && (level == last || HasLetter(label, letter))) {
        state.item = FindHeaderTemplate(CString(columns ? u"CRCOLUMN" : u"CRROW"), label);
        state.label = label;
        state.start = at;
        state.extent = 0;
    }
    if (!state.item)
        return;
    if (CellEnds(letter, level, position, dataIndex)) {
        state.extent += extent;
        DrawMergedCell(params, columns, base, state);
    } else if (CellContinues(letter, level, position, dataIndex)) {
        state.extent += extent;
    } else {
        state = MergeState();
    }
}

void CCrossTabComponent::LayoutBandComponents(const LayoutParams& params, CDCBand& band, int xOffset) {
    for (const auto& child : band.GetComponents()) {
        LayoutParams p = params;
        p.offsetY = m_topY + m_offsetY;
        p.originX = xOffset;
        p.startPosition = 0;
        if (auto* table = dynamic_cast<CTableComponent*>(child.get())) {
            LayoutTable(table, params.form, params.mode, params.dc, p.offsetY, params.draw, nullptr,
                        params.scale, xOffset, 0, 0, nullptr);
        } else if (child->GetType() == u"CHART") {
            if (params.draw)
                child->Clone()->Layout(p);
        } else {
            child->Layout(p);
        }
    }
}

void CCrossTabComponent::DrawCrosstabBand(const LayoutParams& params, CDCBand& band) {
    ItemPlacement placement;
    placement.params = &params;
    placement.owner = this;
    placement.bandId = band.GetId();
    placement.x = m_sliceX;
    placement.y = m_topY + m_offsetY;
    placement.clipToOwner = false;
    for (const auto& item : band.GetItems())
        PlaceItem(placement, *item);
    LayoutBandComponents(params, band, m_sliceX - GetAbsoluteX());
}

void CCrossTabComponent::PlaceHeaderBand(const LayoutParams& params, bool first) {
    m_sliceX = m_leftX;
    CDCBand* band = FindBand(CString(u"CH"));
    if (!band || !(first || band->GetIteration()))
        return;
    if (params.draw && !m_hasMore)
        DrawCrosstabBand(params, *band);
    m_offsetY += band->GetHeight();
}

void CCrossTabComponent::PlaceCornerHeader(const LayoutParams& params, CReportItem* corner, bool force) {
    if (!corner)
        return;
    const CDCBand* templates = FindBand(CString(u"CM"));
    const bool across = templates && templates->GetHIteration();
    const bool down = templates && templates->GetVIteration();
    const bool placed = force || (m_nextColumn == 0 && across) || (m_hasMore && across && down) ||
                        (m_lineCursor == 0 && down);
    if (placed) {
        if (params.draw)
            PlaceCrosstabItem(params, *corner, m_leftX, m_topY + m_offsetY, corner->GetWidth(),
                              corner->GetHeight());
        m_headerPlaced = 1;
        m_offsetY += corner->GetHeight();
        m_leftX += corner->GetWidth();
    } else if (m_nextColumn == 0) {
        // The row-header area stays free.
        m_leftX += corner->GetWidth();
    }
}

void CCrossTabComponent::PlaceColumnHeaders(const LayoutParams& params, CReportItem* corner, bool first) {
    int x = m_leftX;
    const int y = m_topY + m_offsetY - (m_headerPlaced && corner ? corner->GetHeight() : 0);
    m_sliceFirstColumn = m_nextColumn;
    std::vector<MergeState> merge(m_columnLabels.size());
    const CDCBand* templates = FindBand(CString(u"CM"));
    const bool repeat = first || (templates && templates->GetHIteration());
    const int headerHeight = SumColumnHeaderHeights(m_columnLevelCount);
    // The crosstab's own right edge on the page.
    const long long right = static_cast<long long>(GetAbsoluteX()) + m_xOffset + GetRWidth();
    while (m_nextColumn < m_columnCount) {
        const int c = m_nextColumn;
        m_currentColumnIndex = c;
        const int dataIndex =
            c < static_cast<int>(m_columnDataIndex.size()) ? m_columnDataIndex[static_cast<size_t>(c)] : 0;
        const int position = AxisPositionOfLine(c, dataIndex, CString(u"COLUMN"));
        const int width =
            c < static_cast<int>(m_columnWidths.size()) ? m_columnWidths[static_cast<size_t>(c)] : 0;
        CCRTitleItem* title = LineTitle(false, c);
        // Every slice takes at least one column: a column wider than the
        // crosstab stands alone in its slice.
        if (c > m_sliceFirstColumn && static_cast<long long>(x) + width > right) {
            m_hasMore = 1;
            m_started = 1;
            for (MergeState& state : merge)
                DrawMergedCell(params, true, y, state);
            return;
        }
        if (repeat) {
            const int titleHeight = title ? title->GetHeight() : 0;
            if (params.draw && title)
                PlaceCrosstabItem(params, *title, x, y + headerHeight, width, titleHeight);
            for (int level = 0; level < static_cast<int>(m_columnLabels.size()); ++level)
                MergeHeaderCell(params, CString(u"C"), level, position, dataIndex, width, x, y, merge);
            if (c == m_sliceFirstColumn && !m_headerPlaced)
                m_offsetY += headerHeight + titleHeight;
        }
        x += width;
        ++m_nextColumn;
    }
    m_hasMore = 0;
}

int CCrossTabComponent::LayoutCrosstab(const LayoutParams& params, const CStringArray* masterValues,
                                       int xOffset, int startOffset, int parentLimit, int parentLimitY) {
    CReportForm* form = params.form;
    PreparePass(form, masterValues);
    CDCBand* templates = FindBand(CString(u"CM"));
    const TemplateSizesGuard guard(templates);
    auto growth = [this] { return std::max(0, m_offsetY - GetRHeight()); };

    m_xOffset = xOffset;
    m_offsetY = startOffset;
    m_topY = params.offsetY + std::max(0, GetLy());
    m_availableHeight = GetRHeight();
    CReportComponent* parent = GetParent();
    if (parentLimit) {
        m_availableHeight = parentLimitY - m_topY;
        // The data components of an expandable main band share one area
        // from the first of them.
        const auto* holder = parent ? dynamic_cast<const CBaseComponent*>(parent->GetParent()) : nullptr;
        if (holder && holder->GetBandCount() > 1 && holder->GetBand(1)->IsExpandable()) {
            const ComponentList& shared = holder->GetBand(1)->GetComponents();
            int dataComponents = 0;
            const CReportComponent* first = nullptr;
            for (const auto& c : shared) {
                const CString type = c->GetType();
                if (type == u"MDC" || type == u"SDC" || type == u"CROSSTAB" || type == u"GRID") {
                    first = first ? first : c.get();
                    ++dataComponents;
                }
            }
            if (dataComponents > 1 && first)
                m_availableHeight += std::max(0, first->GetLy()) - std::max(0, parent->GetLy());
        }
    }
    m_leftX = GetAbsoluteX() + xOffset;

    if (!m_hasMore) {
        m_savedLine = m_lineCursor;
        // While another component of the page goes on from the page before,
        // a crosstab that has hardly started waits for it.
        if (form && form->m_pageContinuesGroup && !m_started && m_lineCursor < m_rowLevelCount + 2)
            return growth();
    } else {
        m_lineCursor = m_savedLine;
    }

    CReportItem* corner = FindTemplateItem(CString(u"CRHEADER"));
    m_headerPlaced = 0;
    const int x0 = m_leftX;
    m_rowMerge.assign(m_rowLabels.size(), MergeState());
    m_wasContinuing = m_hasMore;
    SizeTemplates();

    const bool viteration = templates && templates->GetVIteration();
    const bool down = m_crossTabInfo && m_crossTabInfo->IsDataVertical();
    const int rowHeaderWidth = SumRowHeaderWidths(m_rowLevelCount);
    const CString parentType = parent ? parent->GetType() : CString();
    // Rows and the footer are never split; one that does not fit even at
    // the top of the crosstab's space is placed there and cut, so that
    // every pass gets on.
    const bool passAtTop = startOffset == 0;
    int linesPlaced = 0;
    bool pageFull = false;
    while (m_lineCursor <= m_rowCount) {
        const int r = m_lineCursor;
        m_headerPlaced = 0;
        if (r < m_rowCount) {
            if (r == 0 || m_offsetY == 0) {
                const bool first = r == 0;
                PlaceHeaderBand(params, first);
                if (!m_hasMore)
                    m_nextColumn = 0;
                PlaceCornerHeader(params, corner, first && m_nextColumn == 0);
                PlaceColumnHeaders(params, corner, first);
            }
            const int dataIndex =
                r < static_cast<int>(m_rowDataIndex.size()) ? m_rowDataIndex[static_cast<size_t>(r)] : 0;
            const int position = AxisPositionOfLine(r, dataIndex, CString(u"ROW"));
            const int height =
                r < static_cast<int>(m_rowHeights.size()) ? m_rowHeights[static_cast<size_t>(r)] : 0;
            CCRTitleItem* title = LineTitle(true, r);
            const bool fits = height + m_offsetY <= m_availableHeight;
            if (!fits && !(passAtTop && linesPlaced == 0)) {
                m_offsetY = 0;
                pageFull = true;
                break;
            }
            const int shown = fits ? height : std::max(0, m_availableHeight - m_offsetY);
            const int top = m_topY + m_offsetY;
            if (params.draw) {
                int x = x0;
                const CString rowLabel = m_rowLabels.empty() || position < 0 ||
                                                 position >= static_cast<int>(m_rowLabels.back().size())
                                             ? CString()
                                             : m_rowLabels.back()[static_cast<size_t>(position)];
                for (int c = m_sliceFirstColumn; c < m_nextColumn && c < m_columnCount; ++c) {
                    m_currentColumnIndex = c;
                    if (c == 0 || (c == m_sliceFirstColumn && viteration)) {
                        const int titleX = x0 + rowHeaderWidth;
                        if (title)
                            PlaceCrosstabItem(params, *title, titleX, top, title->GetWidth(), shown);
                        // The title column keeps its width on a line
                        // without a title of its own (a total line), so
                        // that its cells stand under their headings.
                        x = titleX + (title ? title->GetWidth() : down ? m_dataTitleWidth : 0);
                        for (int level = 0; level < static_cast<int>(m_rowLabels.size()); ++level)
                            MergeHeaderCell(params, CString(u"R"), level, position, dataIndex, shown, top, x0,
                                            m_rowMerge);
                    }
                    const int columnData = c < static_cast<int>(m_columnDataIndex.size())
                                               ? m_columnDataIndex[static_cast<size_t>(c)]
                                               : 0;
                    const int columnPosition = AxisPositionOfLine(c, columnData, CString(u"COLUMN"));
                    const CString columnLabel =
                        m_columnLabels.empty() || columnPosition < 0 ||
                                columnPosition >= static_cast<int>(m_columnLabels.back().size())
                            ? CString()
                            : m_columnLabels.back()[static_cast<size_t>(columnPosition)];
                    const int width = c < static_cast<int>(m_columnWidths.size())
                                          ? m_columnWidths[static_cast<size_t>(c)]
                                          : 0;
                    if (CReportItem* cell = FindCellTemplate(rowLabel, columnLabel, CellDataIndex(r, c))) {
                        SetCurrentCell(r, c);
                        const CString text = GetCellText(r, c);
                        PlaceCrosstabItem(params, *cell, x, top, width, shown, &text, r, c);
                    }
                    x += width;
                }
            }
            m_offsetY += shown;
            ++m_lineCursor;
            ++linesPlaced;
            if (!fits) {
                pageFull = true;
                break;
            }
            continue;
        }

        CDCBand* footer = FindBand(CString(u"CF"));
        const int footerHeight = footer ? footer->GetHeight() : 0;
        if (m_availableHeight < footerHeight + m_offsetY && !(passAtTop && linesPlaced == 0)) {
            m_offsetY = 0;
            pageFull = true;
            break;
        }
        if (footer && params.draw && !m_wasContinuing)
            DrawCrosstabBand(params, *footer);
        m_offsetY += footerHeight;
        m_wasContinuing = m_hasMore;
        ++m_lineCursor;
        ++linesPlaced;
    }

    // Merged row headers that the page cuts end here.
    for (MergeState& state : m_rowMerge)
        DrawMergedCell(params, false, x0, state);

    if (pageFull) {
        if (parentLimit) {
            m_started = 1;
        } else if (parentType == u"MDC") {
            // A fixed master band shows what fits its designed height.
            m_completed = 1;
            SetPageCursor(1);
            m_hasMore = 0;
            m_started = 0;
        } else {
            m_started = 1;
        }
    } else if (m_lineCursor > m_rowCount) {
        m_completed = 1;
        if (!parentLimit) {
            if (parentType == u"MDC") {
                SetPageCursor(1);
                m_hasMore = 0;
                m_started = 0;
            } else if (!m_hasMore) {
                SetPageCursor(1);
            }
        } else if (!m_hasMore) {
            SetPageCursor(1);
            m_started = 0;
        }
        CBaseComponent* root = form ? form->GetRootComponent() : nullptr;
        if (root && !m_hasMore && parentType != u"MDC" && root->MainBandChildrenFinished())
            root->AdvanceMainBand();
    }
    return growth();
}
