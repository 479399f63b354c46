// The full grid: every combination of the row fields' distinct values is a
// row and every combination of the column fields' values a column, whether
// or not a data row has it, with a total line per group of each field that
// asks for one.

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CrosstabAggregates.h"

namespace {

// More lines on one axis, or more cells in the matrix, than a report can
// sensibly show; a grid beyond them is refused before it is allocated.
constexpr int64_t kMaxGridLines = 1 << 24;
constexpr int64_t kMaxGridCells = 1 << 24;

bool IsGridRowAxis(const CString& axis) {
    return axis == CString("ROW");
}

bool GridFieldHasTotal(const CCrossTabSubInfo& field) {
    return field.GetHasSubtotal() && !field.GetNoSubtotal();
}

// The level number written after the letter of a label ("12C3" is 3,
// "H10" is 10): all its digits, so that ten or more levels read whole.
int GridLabelLevel(const CString& label) {
    const std::u16string& s = label.Str();
    size_t at = s.find(u'C');
    if (at == std::u16string::npos)
        at = s.find(u'R');
    if (at == std::u16string::npos)
        at = s.find(u'H');
    if (at == std::u16string::npos)
        return -1;
    int64_t level = 0;
    bool any = false;
    for (size_t i = at + 1; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        level = level * 10 + (s[i] - u'0');
        any = true;
        if (level > 1000000)
            return -1;
    }
    return any ? static_cast<int>(level) : -1;
}

CString GridValueLabel(int ordinal, const char* letter, int level) {
    return CString::FromUtf8(std::to_string(ordinal) + letter + std::to_string(level));
}

CString GridTotalLabel(int level) {
    return CString::FromUtf8("H" + std::to_string(level));
}

// The fields of an axis that take part in the grid: no more than the
// axis's level count.
std::vector<const CCrossTabSubInfo*> GridAxisFields(const CCrossTabInfo* info, bool rows, int levelCount) {
    std::vector<const CCrossTabSubInfo*> fields;
    if (!info)
        return fields;
    const CrossTabFieldList& list = rows ? info->GetRowFields() : info->GetColumnFields();
    const size_t n = std::min(list.size(), static_cast<size_t>(std::max(levelCount, 0)));
    for (size_t i = 0; i < n; ++i)
        fields.push_back(list[i].get());
    return fields;
}

} // namespace

int CCrossTabComponent::ComputeGridAxis(const CString& axis) {
    const bool rows = IsGridRowAxis(axis);
    const auto fields =
        GridAxisFields(m_crossTabInfo.get(), rows, rows ? m_rowLevelCount : m_columnLevelCount);
    const int n = static_cast<int>(fields.size());
    std::vector<std::vector<int>> lists(static_cast<size_t>(n) + 1);
    std::vector<int> spans(static_cast<size_t>(n), 1);
    lists[static_cast<size_t>(n)].push_back(1);
    int64_t span = 1;
    for (int b = n - 1; b >= 0; --b) {
        const CCrossTabSubInfo& field = *fields[static_cast<size_t>(b)];
        const int64_t d = field.GetDistinctValues().GetSize();
        // A field without values adds no lines; its groups span what the
        // inner levels span.
        if (d > 0) {
            const bool total = GridFieldHasTotal(field);
            const int64_t next = span * d + (total ? 1 : 0);
            if (next > kMaxGridLines)
                throw CrosstabError("The crosstab grid has too many lines on one axis (more than " +
                                    std::to_string(kMaxGridLines) + ").");
            // The inner structure once per value of this field.
            for (int j = n; j > b; --j) {
                std::vector<int>& list = lists[static_cast<size_t>(j)];
                const size_t c = list.size();
                list.reserve(c * static_cast<size_t>(d));
                for (int64_t k = 1; k < d; ++k)
                    for (size_t e = 0; e < c; ++e)
                        list.push_back(list[e] + static_cast<int>(k * span));
            }
            span = next;
            if (total) {
                if (field.GetSubtotalFirst()) {
                    lists[static_cast<size_t>(b)].push_back(1);
                    for (int j = b + 1; j <= n; ++j)
                        for (int& line : lists[static_cast<size_t>(j)])
                            ++line;
                } else {
                    lists[static_cast<size_t>(b)].push_back(static_cast<int>(span));
                }
            }
        }
        spans[static_cast<size_t>(b)] = static_cast<int>(span);
    }
    if (rows) {
        m_rowTotalLines = std::move(lists);
        m_rowLevelSpans = std::move(spans);
    } else {
        m_columnTotalLines = std::move(lists);
        m_columnLevelSpans = std::move(spans);
    }
    return static_cast<int>(span);
}

namespace {

// The 0-based line of data row i among the lines of the fields, -1 when
// one of its values has no header (or the row lies beyond a field's values).
int GridLineOf(const std::vector<const CCrossTabSubInfo*>& fields, int row) {
    const int n = static_cast<int>(fields.size());
    if (n == 0 || row < 0)
        return -1;
    int64_t sum = 0;
    int64_t mult = 1;
    for (int j = n - 1; j >= 0; --j) {
        const CCrossTabSubInfo& field = *fields[static_cast<size_t>(j)];
        if (row >= field.GetValues().GetSize())
            return -1;
        const int r = field.GetValueRank(row);
        if (r <= 0)
            return -1;
        sum += j == n - 1 ? r : mult * (r - 1);
        const int64_t d = field.GetDistinctValues().GetSize();
        if (d > 0 && GridFieldHasTotal(field)) {
            if (field.GetSubtotalFirst())
                sum += 1;
            mult = mult * d + 1;
        } else if (d > 0) {
            mult = mult * d;
        }
        if (sum > kMaxGridLines || mult > kMaxGridLines + 1)
            return -1;
    }
    return static_cast<int>(sum - 1);
}

} // namespace

int CCrossTabComponent::GridLineOfRow(const CString& axis, int row) {
    const bool rows = IsGridRowAxis(axis);
    return GridLineOf(GridAxisFields(m_crossTabInfo.get(), rows, rows ? m_rowLevelCount : m_columnLevelCount),
                      row);
}

int CCrossTabComponent::GridLineOfRowAndData(const CString& axis, int row, int dataIndex) {
    const int line = GridLineOfRow(axis, row);
    if (line < 0)
        return -1;
    return line * std::max(m_dataFieldCount, 1) + dataIndex;
}

namespace {

// The labels of one axis from its total-line lists: the last level names
// every detail line by its ordinal and every total by its level; each upper
// level numbers the groups of the level below it.
CrosstabTextMatrix GridLabelsOf(const std::vector<std::vector<int>>& lists, const std::vector<int>& spans,
                                int levelCount, int positions, const char* letter) {
    CrosstabTextMatrix labels(static_cast<size_t>(std::max(levelCount, 0)),
                              std::vector<CString>(static_cast<size_t>(positions)));
    const int n = static_cast<int>(lists.size()) - 1;
    if (n <= 0 || n > levelCount)
        return labels;
    std::vector<CString>& last = labels[static_cast<size_t>(n - 1)];
    for (int i = n; i >= 0; --i) {
        const std::vector<int>& list = lists[static_cast<size_t>(i)];
        for (size_t j = 0; j < list.size(); ++j) {
            const int at = list[j] - 1;
            if (at < 0 || at >= positions)
                continue;
            last[static_cast<size_t>(at)] =
                i == n ? GridValueLabel(static_cast<int>(j), letter, i - 1) : GridTotalLabel(i);
        }
    }
    for (int i = n - 2; i >= 0; --i) {
        const std::vector<CString>& below = labels[static_cast<size_t>(i + 1)];
        std::vector<CString>& level = labels[static_cast<size_t>(i)];
        const int span = static_cast<size_t>(i + 1) < spans.size() ? spans[static_cast<size_t>(i + 1)] : 1;
        int k = 0;
        int group = 0;
        for (int l = 0; l < positions; ++l) {
            const CString& label = below[static_cast<size_t>(l)];
            if (GridLabelLevel(label) == i + 1) {
                level[static_cast<size_t>(l)] = GridValueLabel(group, letter, i);
                if (++k >= span) {
                    k = 0;
                    ++group;
                }
            } else {
                level[static_cast<size_t>(l)] = label;
            }
        }
    }
    return labels;
}

} // namespace

void CCrossTabComponent::BuildGridLabels() {
    m_columnLabels.clear();
    m_rowLabels.clear();
    const int columns = ComputeGridAxis(CString("COLUMN"));
    const int rows = ComputeGridAxis(CString("ROW"));
    m_columnLabels = GridLabelsOf(m_columnTotalLines, m_columnLevelSpans, m_columnLevelCount, columns, "C");
    m_rowLabels = GridLabelsOf(m_rowTotalLines, m_rowLevelSpans, m_rowLevelCount, rows, "R");
}

void CCrossTabComponent::BuildFullGrid(CReportForm* form) {
    if (form)
        SetForm(form);
    m_cellText.clear();
    m_droppedPositionCount = 0;
    const int rowPositions = ComputeGridAxis(CString("ROW"));
    const int columnPositions = ComputeGridAxis(CString("COLUMN"));
    const CCrossTabInfo* info = m_crossTabInfo.get();
    // Without a "CRDATA" item the crosstab still shows one value per cell.
    const int fieldCount = std::max(m_dataFieldCount, 1);
    const bool down = info && info->IsDataVertical();
    const bool across = info && !down && info->IsDataHorizontal();
    const int64_t rowLines = static_cast<int64_t>(rowPositions) * (down ? fieldCount : 1);
    const int64_t columnLines = static_cast<int64_t>(columnPositions) * (across ? fieldCount : 1);
    if (rowLines > kMaxGridLines || columnLines > kMaxGridLines || rowLines * columnLines > kMaxGridCells)
        throw CrosstabError("The crosstab grid is too large: " + std::to_string(rowLines) + " rows by " +
                            std::to_string(columnLines) + " columns.");
    m_rowCount = static_cast<int>(rowLines);
    m_columnCount = static_cast<int>(columnLines);

    BuildDataIndexes();
    BuildGridLabels();

    try {
        m_cellText.assign(static_cast<size_t>(m_rowCount),
                          std::vector<CString>(static_cast<size_t>(m_columnCount)));
    } catch (const std::bad_alloc&) {
        m_cellText.clear();
        m_rowCount = 0;
        m_columnCount = 0;
        throw CrosstabError("The crosstab grid of " + std::to_string(rowLines) + " rows by " +
                            std::to_string(columnLines) + " columns cannot be allocated.");
    }
    if (!info)
        return;

    // Each data row's line on both axes, the same for every data field.
    const auto rowFields = GridAxisFields(info, true, m_rowLevelCount);
    const auto columnFields = GridAxisFields(info, false, m_columnLevelCount);
    const CrossTabFieldList& dataFields = info->GetDataFields();
    int dataRows = 0;
    for (const auto& field : dataFields)
        dataRows = std::max(dataRows, field->GetValues().GetSize());
    std::vector<int> rowOf(static_cast<size_t>(dataRows), -1);
    std::vector<int> columnOf(static_cast<size_t>(dataRows), -1);
    for (int i = 0; i < dataRows; ++i) {
        rowOf[static_cast<size_t>(i)] = GridLineOf(rowFields, i);
        columnOf[static_cast<size_t>(i)] = GridLineOf(columnFields, i);
    }

    // The values of each cell in data-row order, by header position; a
    // value keeps every character, "#" included.
    std::vector<int> slotOf;
    std::vector<std::vector<CString>> slots;
    const int placed = down || across ? std::min(fieldCount, static_cast<int>(dataFields.size()))
                                      : std::min(1, static_cast<int>(dataFields.size()));
    for (int l = 0; l < placed; ++l) {
        const CCrossTabSubInfo& field = *dataFields[static_cast<size_t>(l)];
        const CStringArray& values = field.GetValues();
        slotOf.assign(static_cast<size_t>(rowPositions) * static_cast<size_t>(columnPositions), -1);
        slots.clear();
        std::vector<int64_t> slotCell;
        for (int i = 0; i < values.GetSize(); ++i) {
            const int r = rowOf[static_cast<size_t>(i)];
            const int c = columnOf[static_cast<size_t>(i)];
            if (r < 0 || c < 0 || r >= rowPositions || c >= columnPositions)
                continue;
            const size_t cell =
                static_cast<size_t>(r) * static_cast<size_t>(columnPositions) + static_cast<size_t>(c);
            if (slotOf[cell] < 0) {
                slotOf[cell] = static_cast<int>(slots.size());
                slots.emplace_back();
                slotCell.push_back(static_cast<int64_t>(cell));
            }
            slots[static_cast<size_t>(slotOf[cell])].push_back(values.GetAt(i));
        }
        for (size_t s = 0; s < slots.size(); ++s) {
            const int r = static_cast<int>(slotCell[s] / columnPositions);
            const int c = static_cast<int>(slotCell[s] % columnPositions);
            const int x = down ? r * fieldCount + l : r;
            const int y = across ? c * fieldCount + l : c;
            m_cellText[static_cast<size_t>(x)][static_cast<size_t>(y)] =
                AggregateValueList(slots[s], field.GetName());
        }
        slots.clear();

        // Column totals, innermost level first, so that an outer total
        // reads the inner totals it covers.
        for (int m = static_cast<int>(m_columnTotalLines.size()) - 2; m >= 0; --m) {
            const std::vector<int>& list = m_columnTotalLines[static_cast<size_t>(m)];
            for (size_t g = 0; g < list.size(); ++g) {
                const int t = list[g];
                if (t < 1 || t > columnPositions)
                    continue;
                if (down) {
                    for (int x = l; x < m_rowCount; x += fieldCount)
                        m_cellText[static_cast<size_t>(x)][static_cast<size_t>(t - 1)] = ComputeTotalAt(
                            form, CString("COLUMN"), (x - l) / fieldCount, t - 1, m, static_cast<int>(g), l);
                } else {
                    const int y = across ? (t - 1) * fieldCount + l : t - 1;
                    for (int x = 0; x < m_rowCount; ++x)
                        m_cellText[static_cast<size_t>(x)][static_cast<size_t>(y)] =
                            ComputeTotalAt(form, CString("COLUMN"), x, t - 1, m, static_cast<int>(g), l);
                }
            }
        }
        // Row totals after them: where a total row crosses a total column
        // the row total stands.
        for (int m = static_cast<int>(m_rowTotalLines.size()) - 2; m >= 0; --m) {
            const std::vector<int>& list = m_rowTotalLines[static_cast<size_t>(m)];
            for (size_t g = 0; g < list.size(); ++g) {
                const int t = list[g];
                if (t < 1 || t > rowPositions)
                    continue;
                if (across) {
                    for (int y = l; y < m_columnCount; y += fieldCount)
                        m_cellText[static_cast<size_t>(t - 1)][static_cast<size_t>(y)] = ComputeTotalAt(
                            form, CString("ROW"), t - 1, (y - l) / fieldCount, m, static_cast<int>(g), l);
                } else {
                    const int x = down ? (t - 1) * fieldCount + l : t - 1;
                    for (int y = 0; y < m_columnCount; ++y)
                        m_cellText[static_cast<size_t>(x)][static_cast<size_t>(y)] =
                            ComputeTotalAt(form, CString("ROW"), t - 1, y, m, static_cast<int>(g), l);
                }
            }
        }
    }
}
