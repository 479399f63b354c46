/*
 * Cuts a page's cell grid into rectangles, going down row by row. The splitter collects each row's
 * runs of occupied slots and matches them with the regions still open from the row above; a run
 * continues such a region, leaves it to finish, or is cut with it around a cell spanning both
 * rows. A continued region lives on in the run, which takes over its first row, while the old
 * entry is marked merged and dropped. The result carries only grid columns and rows; Measure later
 * turns these into a rectangle and gathers the cells.
 */
#include "export/OOXML/docx/DocxTableRegion.h"

#include <algorithm>
#include <deque>

// Columns must come in ascending order, as the last call sets the right edge. A first column or
// row of -1 marks a region still empty: columns 2, 3 and 4 of row 5 give columns 2 to 4, rows 5 to
// 5.
void DocxTableRegion::Extend(int column, int row) {
    if (m_firstColumn < 0)
        m_firstColumn = column;
    m_lastColumn = column;
    m_lastRow = row;
    if (m_firstRow < 0)
        m_firstRow = row;
}

// A cell covering several slots is met once for each of them, hence the search by pointer.
void DocxTableRegion::AddCell(const DocxCellInfo* cell) {
    if (std::find(m_cells.begin(), m_cells.end(), cell) == m_cells.end())
        m_cells.push_back(cell);
}

void DocxTableRegion::Measure(const std::vector<const DocxCellInfo*>& grid, int columns, int rows,
                              const std::vector<int>& xs, const std::vector<int>& ys) {
    // The edge lists need one entry more than the last column or row: with xs of 0, 50 and 120,
    // columns 0 to 1 give x 0 and width 120.
    m_x = xs[static_cast<size_t>(m_firstColumn)];
    m_y = ys[static_cast<size_t>(m_firstRow)];
    m_width = xs[static_cast<size_t>(m_lastColumn) + 1] - m_x;
    m_height = ys[static_cast<size_t>(m_lastRow) + 1] - m_y;
    // The table keeps only the cells lying wholly inside the rectangle,
    // whose slots all lie inside it: the walk stays there, and meets them
    // in the order a walk over the rest of the grid would.
    const int lastRow = std::min(m_lastRow, rows - 1);
    const int lastColumn = std::min(m_lastColumn, columns - 1);
    for (int r = m_firstRow; r <= lastRow; ++r)
        for (int c = m_firstColumn; c <= lastColumn; ++c)
            if (const DocxCellInfo* cell = grid[static_cast<size_t>(c) * static_cast<size_t>(rows) + r])
                AddCell(cell);
}

namespace {

class Splitter {
public:
    Splitter(const std::vector<const DocxCellInfo*>& grid, int columns, int rows)
        : m_grid(grid), m_columns(columns), m_rows(rows) {}

    std::vector<DocxTableRegion> Run() {
        for (int r = 0; r < m_rows; ++r) {
            CollectRuns(r);
            if (r > 0)
                Match(r);
            for (const DocxTableRegion& region : m_open)
                if (!region.IsMerged())
                    m_finished.push_back(region);
            m_open.assign(m_runs.begin(), m_runs.end());
            m_runs.clear();
        }
        for (const DocxTableRegion& region : m_open)
            if (!region.IsMerged())
                m_finished.push_back(region);
        return std::move(m_finished);
    }

private:
    const DocxCellInfo* At(int c, int r) const {
        return m_grid[static_cast<size_t>(c) * static_cast<size_t>(m_rows) + static_cast<size_t>(r)];
    }

    void CollectRuns(int r) {
        bool inRun = false;
        for (int c = 0; c < m_columns; ++c) {
            if (!At(c, r)) {
                inRun = false;
                continue;
            }
            if (!inRun)
                m_runs.emplace_back();
            inRun = true;
            m_runs.back().Extend(c, r);
        }
    }

    void Match(int r) {
        // The count is fixed before the loop, so left pieces that MatchPair appends to m_open are
        // not matched again and finish in Run. Pieces appended to m_runs are met, as that size is
        // read anew on each turn.
        const size_t n = m_open.size();
        for (size_t p = 0; p < n; ++p) {
            // The deques keep references valid while regions are appended.
            DocxTableRegion& above = m_open[p];
            for (size_t s = 0; s < m_runs.size(); ++s) {
                if (MatchPair(above, s, r))
                    break;
            }
        }
    }

    // True when the region above ends its turn.
    bool MatchPair(DocxTableRegion& above, size_t s, int r) {
        DocxTableRegion& run = m_runs[s];
        int pc = above.GetFirstColumn();
        const int pe = above.GetLastColumn();
        const int pr0 = above.GetFirstRow();
        const int pr1 = above.GetLastRow();
        const int sf = run.GetFirstColumn();
        const int sg = run.GetLastColumn();
        const int sr0 = run.GetFirstRow();
        const int sr1 = run.GetLastRow();
        if (pc == sf && pe == sg) {
            run.SetFirstRow(pr0);
            above.SetMerged(true);
            return true;
        }
        if (!(pc <= sf && sf < pe))
            return false;
        for (int k = sf; k <= pe; ++k) {
            const DocxCellInfo* spanning = At(k, r);
            if (!spanning || At(k, r - 1) != spanning)
                continue;
            // With columns 0 to 4 above, a run of 1 to 4 and a cell spanning at column 2, the
            // pieces 0 to 1 above and 1 to 1 below split off. The run keeps column 2 and reaches
            // up; 3 to 4 above stays open and later meets the new run 3 to 4.
            above.SetMerged(true);
            run.SetFirstRow(pr0);
            if (k > pc) {
                m_open.emplace_back(pc, k - 1, pr0, pr1);
                above.SetFirstColumn(k);
                pc = k;
            }
            if (k > sf) {
                // sr0 was read before the run took over the upper first row, so the side pieces
                // still begin in their own row.
                m_runs.emplace_back(sf, k - 1, sr0, sr1);
                run.SetFirstColumn(k);
            }
            while (k + 1 <= pe && At(k + 1, r) == spanning)
                ++k;
            if (k < pe) {
                above.SetColumns(k + 1, pe);
                above.SetMerged(false);
                pc = k + 1;
            }
            if (k < sg) {
                run.SetLastColumn(k);
                m_runs.emplace_back(k + 1, sg, sr0, sr1);
            }
            // What lies right of the spanning cell is a run of its own now
            // and is matched on its own turn; scanning on would cut this run
            // a second time with its old columns and make regions overlap.
            break;
        }
        return false;
    }

    const std::vector<const DocxCellInfo*>& m_grid;
    int m_columns;
    int m_rows;
    std::deque<DocxTableRegion> m_open;
    std::deque<DocxTableRegion> m_runs;
    std::vector<DocxTableRegion> m_finished;
};

} // namespace

std::vector<DocxTableRegion> SplitIntoTables(const std::vector<const DocxCellInfo*>& grid, int columns,
                                             int rows) {
    if (columns <= 0 || rows <= 0)
        return {};
    return Splitter(grid, columns, rows).Run();
}
