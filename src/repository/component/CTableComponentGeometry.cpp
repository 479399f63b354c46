// The geometry of a table's cells: rows and columns are no objects of their
// own, only edges that cells share, so every operation here works on the
// cells' rectangles.

#include <algorithm>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

TableRect RectOf(const CReportItem& cell) {
    return {cell.GetLeft(), cell.GetTop(), cell.GetRight(), cell.GetBottom()};
}

// Touching rectangles do not intersect.
bool Intersects(const TableRect& a, const TableRect& b) {
    // Ranges 0 to 10 and 10 to 20 give 10 > 10, which is false. A cell of zero height or width
    // intersects nothing for the same reason, so collapsed cells are not found by neighbour or
    // rectangle searches.
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

bool Contains(const TableCellList& list, const CReportItem* cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

void MoveCell(CReportItem& cell, int dx, int dy) {
    // Both corners move by the same amount, so the size stays as it was.
    cell.GetTopLeft().x += dx;
    cell.GetBottomRight().x += dx;
    cell.GetTopLeft().y += dy;
    cell.GetBottomRight().y += dy;
}

} // namespace

// The result is a snapshot in cell order. Callers can change the rectangles while walking it
// without affecting which cells they visit, but the pointers end with the cells.
template <class Keep> static TableCellList SelectCells(const ItemList& cells, Keep&& keep) {
    TableCellList out;
    for (const auto& cell : cells) {
        if (keep(*cell))
            out.push_back(cell.get());
    }
    return out;
}

TableRect CTableComponent::GetCellsBoundingRect(const TableCellList& cells) const {
    // The start is inside out so that the first cell sets all four sides. An empty list keeps it
    // that way: a table of 200 by 100 yields a width of -200.
    TableRect r{GetRWidth(), GetRHeight(), 0, 0};
    for (const CReportItem* c : cells) {
        r.left = std::min(r.left, c->GetLeft());
        r.top = std::min(r.top, c->GetTop());
        r.right = std::max(r.right, c->GetRight());
        r.bottom = std::max(r.bottom, c->GetBottom());
    }
    return r;
}

// The strip is as long as the cell's side, so a cell that meets it only at a corner is no
// neighbour. An unknown side yields an empty list.
TableCellList CTableComponent::FindNeighbours(const CReportItem& cell, const CString& side) const {
    TableRect strip;
    if (side == u"N")
        strip = {cell.GetLeft(), cell.GetTop() - 1, cell.GetRight(), cell.GetTop()};
    else if (side == u"S")
        strip = {cell.GetLeft(), cell.GetBottom(), cell.GetRight(), cell.GetBottom() + 1};
    else if (side == u"E")
        strip = {cell.GetRight(), cell.GetTop(), cell.GetRight() + 1, cell.GetBottom()};
    else if (side == u"W")
        strip = {cell.GetLeft() - 1, cell.GetTop(), cell.GetLeft(), cell.GetBottom()};
    else
        return {};
    return SelectCells(m_cells,
                       [&](const CReportItem& c) { return &c != &cell && Intersects(RectOf(c), strip); });
}

// Compares one coordinate across the whole table, so the cells found need not touch, and the given
// cell is among them if it belongs to this table.
TableCellList CTableComponent::FindCellsOnEdge(const CReportItem& cell, const CString& side) const {
    auto edge = [&side](const CReportItem& c) {
        if (side == u"N")
            return c.GetTop();
        if (side == u"S")
            return c.GetBottom();
        if (side == u"E")
            return c.GetRight();
        return c.GetLeft();
    };
    if (side != u"N" && side != u"S" && side != u"E" && side != u"W")
        return {};
    const int line = edge(cell);
    return SelectCells(m_cells, [&](const CReportItem& c) { return edge(c) == line; });
}

TableCellList CTableComponent::FindCellsInRect(const TableRect& rect) const {
    return SelectCells(m_cells, [&](const CReportItem& c) { return Intersects(RectOf(c), rect); });
}

// Unknown ids are skipped, so a result shorter than the id list tells the caller that a cell is
// gone; ApplyLineProperty depends on this.
TableCellList CTableComponent::CellsFromIds(const CStringArray& ids) const {
    TableCellList out;
    for (const CString& id : ids) {
        if (CReportItem* cell = FindCellById(id))
            out.push_back(cell);
    }
    return out;
}

TableCellList CTableComponent::GetCellsByBottom() const {
    TableCellList out = SelectCells(m_cells, [](const CReportItem&) { return true; });
    std::stable_sort(out.begin(), out.end(), [](const CReportItem* a, const CReportItem* b) {
        if (a->GetBottom() != b->GetBottom())
            return a->GetBottom() > b->GetBottom();
        return a->GetHeight() < b->GetHeight();
    });
    return out;
}

TableCellList CTableComponent::FindCellsBelow(const CReportItem& cell) const {
    // The bottoms are compared, not the tops: a tall cell that starts beside or above this one but
    // ends lower is included. GrowCellDown needs it in order to stretch it.
    return SelectCells(m_cells,
                       [&](const CReportItem& c) { return &c != &cell && c.GetBottom() > cell.GetBottom(); });
}

TableCellList CTableComponent::FindCellsFromLine(int y) const {
    return SelectCells(m_cells, [y](const CReportItem& c) { return c.GetTop() >= y; });
}

TableCellList CTableComponent::FindCellsRightOf(int x) const {
    return SelectCells(m_cells, [x](const CReportItem& c) { return c.GetLeft() >= x; });
}

TableCellList CTableComponent::FindCellsEndingAt(int growth) const {
    // The table's height does not include the growth so far: with a height of 100 and a growth of
    // 20, the last row ends at 120.
    const int bottom = growth + GetRHeight();
    return SelectCells(
        m_cells, [bottom](const CReportItem& c) { return c.GetHeight() > 0 && c.GetBottom() == bottom; });
}

bool CTableComponent::HasSingleSideNeighbours(const CReportItem& cell) const {
    return FindNeighbours(cell, CString(u"W")).size() <= 1 && FindNeighbours(cell, CString(u"E")).size() <= 1;
}

bool CTableComponent::IsPrinted(const CString& id) const {
    return std::any_of(m_printedCells.begin(), m_printedCells.end(),
                       [&id](const CReportItem* c) { return c->GetId() == id; });
}

// The test is made only when the first-call flag is set and the space is not negative; otherwise
// the answer is yes. The shortest cell at the top decides: heights of 30 and 60 fit into a space
// of 40. Without such a cell the smallest height stays 0 and fits.
bool CTableComponent::FirstRowFits(int space) const {
    if (m_firstCallOnPage == 0 || space < 0)
        return true;
    int smallest = 0;
    for (const auto& c : m_cells) {
        const int h = c->GetHeight();
        if (c->GetTop() == 0 && h > 0 && (smallest == 0 || h < smallest))
            smallest = h;
    }
    return smallest <= space;
}

void CTableComponent::GrowCellDown(CReportItem& cell, int delta) {
    const int edge = cell.GetBottom();
    // The edge and the cells below are taken before anything moves, since growing the cell changes
    // what counts as below. With edge 20 and delta 10, a cell at 20 to 40 moves to 30 to 50, and
    // one spanning 0 to 40 stretches to 0 to 50.
    const TableCellList below = FindCellsBelow(cell);
    if (!Contains(m_growthVisited, &cell)) {
        m_growthVisited.push_back(&cell);
        cell.GetBottomRight().y = edge + delta;
    }
    for (CReportItem* r : below) {
        if (Contains(m_growthVisited, r))
            continue;
        m_growthVisited.push_back(r);
        // A cell spanning across the edge stretches; one below it moves.
        if (r->GetTop() >= edge)
            r->GetTopLeft().y += delta;
        r->GetBottomRight().y += delta;
    }
}

// Changes the height of all cells that share the cell's bottom edge and carries everything lower
// along. The visited list spans the whole loop, so a cell lying below several cells of the row is
// shifted by delta once and not once per cell. It is cleared on both ends because GrowCellDown
// only adds to it.
void CTableComponent::GrowRow(CReportItem& cell, int delta) {
    const TableCellList row = FindCellsOnEdge(cell, CString(u"S"));
    m_growthVisited.clear();
    for (CReportItem* r : row) {
        // A collapsed cell has no height to stretch, so it follows the edge as a whole.
        if (r->GetHeight() == 0) {
            if (!Contains(m_growthVisited, r)) {
                MoveCell(*r, 0, delta);
                m_growthVisited.push_back(r);
            }
            continue;
        }
        const int top = r->GetTop();
        GrowCellDown(*r, delta);
        // A cell at 30 to 50 with delta -40 gets bottom 10; its top then follows to 10, so no
        // height stays negative.
        if (r->GetBottom() < top) {
            // Shrunk by more than its height: a zero-height cell where the
            // shrink left its bottom.
            r->GetTopLeft().y = r->GetBottom();
        }
    }
    m_growthVisited.clear();
}

// The shortest cell at the table's end defines the last row. With heights of 20 and 60 the row
// shrinks by 20: the first cell collapses, the second keeps 40. The result, -20, is the change to
// add to the growth, so that a further call looks at the row above; 0 means no cell ended there.
int CTableComponent::DropLastRow(int growth) {
    const TableCellList ending = FindCellsEndingAt(growth);
    if (ending.empty())
        return 0;
    CReportItem* lowest = ending.front();
    for (CReportItem* c : ending) {
        if (c->GetHeight() < lowest->GetHeight())
            lowest = c;
    }
    const int h = lowest->GetHeight();
    GrowRow(*lowest, -h);
    return -h;
}

void CTableComponent::MarkPrintedAbove(int y) {
    for (CReportItem* c : GetCellsByBottom()) {
        // A cell that ends exactly at y is not marked.
        if (c->GetBottom() < y && !IsPrinted(c->GetId()))
            m_printedCells.push_back(c);
    }
}

void CTableComponent::SplitAtLine(int line) {
    // The order is fixed up front, but each cell's position is read when its turn comes, as
    // GrowRow for an earlier cell may already have moved or shortened it.
    for (CReportItem* c : GetCellsByBottom()) {
        const int height = c->GetHeight();
        bool complete = false;
        // A cell that starts at or past the line has no part above it and collapses to zero
        // height.
        if (c->GetTop() >= line) {
            if (height > 0)
                GrowRow(*c, -height);
        } else if (c->GetBottom() > line) {
            // With the line at 100, a cell at 60 to 130 is shortened by 30 to end on the line.
            // With skip row set it shrinks by its full 70 instead, so nothing of it remains here.
            // A cell from the table's top is cut even then.
            const bool cut = !m_skipRow || (c->GetTop() == 0 && height > line);
            GrowRow(*c, cut ? line - c->GetBottom() : -height);
        } else if (c->GetBottom() < line) {
            complete = true;
        } else {
            // A cell ending on the line may have fitted or may have been shortened to it along
            // with its row. Only the full height tells: a stored 20 plus a growth of 15 is
            // complete at 35, but not at 25.
            const int designed = c->GetStoredHeight() + (c->GetAutoSize() ? c->GetGrowHeight() : 0);
            complete = height == designed;
        }
        if (complete && c->GetHeight() > 0 && !IsPrinted(c->GetId()))
            m_printedCells.push_back(c);
    }
}

void CTableComponent::ApplyLineProperty(CReportForm* form, const CTableLineProperty& rule) {
    const ExprNode* tree = rule.GetExpression().GetTree();
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (!tree || !services)
        return;
    // Only a result of "true", in any case, lets the rule act.
    if (services->EvaluateFormExpression(this, tree).CompareNoCase(CString(u"true")) != 0)
        return;
    const CStringArray ids = rule.GetItemIds();
    const TableCellList cells = CellsFromIds(ids);
    // The rule applies in full or not at all: if one of its cells was removed by an earlier rule,
    // the counts differ and nothing is deleted.
    if (cells.empty() || static_cast<int>(cells.size()) != ids.GetSize())
        return;
    const CString kind = ClassifyCellSet(cells);
    const bool rows = kind == u"ROW" || kind == u"ROWCOLUMN";
    const bool columns = kind == u"COLUMN" || kind == u"ROWCOLUMN";
    if (rule.GetType() == u"rowdelete" && rows)
        DeleteRows(cells);
    else if (rule.GetType() == u"coldelete" && columns)
        DeleteColumns(cells);
}

CString CTableComponent::ClassifyCellSet(const TableCellList& cells) const {
    const TableRect r = GetCellsBoundingRect(cells);
    // Cells that span the whole table qualify for both kinds of deletion.
    if (r.Width() == GetRWidth() && r.Height() == GetRHeight())
        return CString(u"ROWCOLUMN");
    CString candidate;
    if (r.Width() == GetRWidth())
        candidate = CString(u"ROW");
    else if (r.Height() == GetRHeight())
        candidate = CString(u"COLUMN");
    else
        return CString(u"NONE");
    // The rule must name exactly the cells its rows or columns hold.
    if (FindCellsInRect(r).size() != cells.size())
        return CString(u"NONE");
    return candidate;
}

void CTableComponent::RemoveCells(const TableCellList& cells) {
    // Cells that go away are no longer printed either.
    std::erase_if(m_printedCells, [&cells](const CReportItem* c) { return Contains(cells, c); });
    // This erase destroys the cells, so the pointers in the caller's list must not be followed
    // afterwards.
    std::erase_if(m_cells,
                  [&cells](const std::unique_ptr<CReportItem>& c) { return Contains(cells, c.get()); });
}

// The rectangle is measured first, because the cells are gone after RemoveCells. Deleting a row at
// 20 to 40 from a table 100 high moves a cell at 40 to 100 up to 20 to 80 and leaves a height of
// 80, so the remaining cells close the gap.
void CTableComponent::DeleteRows(const TableCellList& cells) {
    const TableRect r = GetCellsBoundingRect(cells);
    for (CReportItem* c : FindCellsFromLine(r.bottom))
        MoveCell(*c, 0, -r.Height());
    RemoveCells(cells);
    SetRHeight(GetRHeight() - r.Height());
}

// Works like DeleteRows along x: cells starting at or right of the removed block move left by its
// width, and the table narrows by the same amount, which keeps later width comparisons in
// ClassifyCellSet valid.
void CTableComponent::DeleteColumns(const TableCellList& cells) {
    const TableRect r = GetCellsBoundingRect(cells);
    for (CReportItem* c : FindCellsRightOf(r.right))
        MoveCell(*c, -r.Width(), 0);
    RemoveCells(cells);
    SetRWidth(GetRWidth() - r.Width());
}
