// How a crosstab answers the expressions evaluated with it as their owner:
// references to its cells, header labels and data-set columns, the
// aggregate built-ins, and the total cells of the full grid.

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/LayoutServices.h"
#include "repository/component/CCrossTabComponent.h"
#include "repository/component/CrosstabAggregates.h"
#include "repository/component/ReferenceTags.h"
#include "repository/item/CReportItem.h"
#include "supporter/ValueConvert.h"

namespace {

const CString kRefRowAxis("ROW");
const CString kRefColumnAxis("COLUMN");

// The formula of a total cell whose template is missing.
const CString kGridDefaultTotalFormula("sum(:DATA)");

bool RefStartsWith(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

// The level number of a label reference ("ROW2", "COLUMN10"): the rest is
// all digits. Anything else ("ROWID", "COLUMN_NAME") names a column.
bool ReadLabelLevelNumber(const CString& rest, int& n) {
    const std::u16string& s = rest.Str();
    if (s.empty() || s.size() > 9)
        return false;
    n = 0;
    for (char16_t ch : s) {
        if (ch < u'0' || ch > u'9')
            return false;
        n = n * 10 + (ch - u'0');
    }
    return true;
}

// A nested evaluation sets the context's owner and item; the evaluation
// that asked goes on with its own afterwards.
class CrosstabOwnerScope {
public:
    explicit CrosstabOwnerScope(ILayoutServices* services)
        : m_context(services ? &services->GetExpressionContext() : nullptr) {
        if (m_context) {
            m_component = m_context->component;
            m_item = m_context->item;
        }
    }
    ~CrosstabOwnerScope() {
        if (m_context) {
            m_context->component = m_component;
            m_context->item = m_item;
        }
    }
    CrosstabOwnerScope(const CrosstabOwnerScope&) = delete;
    CrosstabOwnerScope& operator=(const CrosstabOwnerScope&) = delete;

private:
    ExpressionContext* m_context;
    IExpressionComponent* m_component = nullptr;
    const void* m_item = nullptr;
};

// The value of one evaluation fed to an aggregate kind: the number for sum,
// max, min and avg (the decimal the text holds), 1 or 0 for count, in
// twelve decimals.
CString CrosstabValueOfKind(const CString& value, int kind, const CString& otherKind) {
    switch (kind) {
    case AggregateKind::Sum:
    case AggregateKind::Max:
    case AggregateKind::Min:
    case AggregateKind::Avg:
        return DecimalNumber::FromText(value).FixedText();
    case AggregateKind::Count:
        return DoubleToString(value.IsEmpty() ? 0.0 : 1.0);
    default:
        return otherKind;
    }
}

bool CrosstabHandsOverItems(const CString& type) {
    return type == CString("MDC") || type == CString("SDC") || type == CString("TABLE") ||
           type == CString("CROSSTAB") || type == CString("CHART") || type == CString("BC");
}

} // namespace

CString CCrossTabComponent::ResolveReference(CReportForm* form, const CString& reference) {
    // The expression engine comes back through the entries without a form
    // (Aggregate, ResolveReference by name): they use the one given here.
    if (form)
        SetForm(form);
    try {
        CString text = reference;
        if (IsItemTag(text) && form) {
            // An item whose value leads back to itself resolves empty.
            CString answer;
            if (ResolveItemReference(
                    form, this, text,
                    [](const CReportComponent& holder) { return CrosstabHandsOverItems(holder.GetType()); },
                    [&](const CString& value) { return GetDataColumnIndex(form, value) >= 0; }, answer))
                return answer;
            text = answer;
        }

        CString value;
        if (ResolveTaggedReference(form, text, value))
            return value;

        if (text == CString("DATA")) {
            // A tree-mode total reads its child cells, never a cell left
            // over from an earlier one.
            if (m_evaluatingSubtotal)
                return {};
            if (m_currentRowIndex < 0 || m_currentRowIndex >= static_cast<int>(m_cellText.size()))
                return {};
            const std::vector<CString>& row = m_cellText[static_cast<size_t>(m_currentRowIndex)];
            if (m_currentColumnIndex < 0 || m_currentColumnIndex >= static_cast<int>(row.size()))
                return {};
            return row[static_cast<size_t>(m_currentColumnIndex)];
        }
        if (text == CString("CINDEX"))
            return IntToString(m_currentColumnIndex);
        if (text == CString("RINDEX"))
            return IntToString(m_lineCursor);
        if (text == CString("CDINDEX")) {
            if (m_currentColumnIndex < 0 ||
                m_currentColumnIndex >= static_cast<int>(m_columnDataIndex.size()))
                return {};
            return IntToString(AxisPositionOfLine(
                m_currentColumnIndex, m_columnDataIndex[static_cast<size_t>(m_currentColumnIndex)],
                kRefColumnAxis));
        }
        if (text == CString("RDINDEX")) {
            // On the footer line the cursor stands past the last row.
            if (m_lineCursor < 0 || m_lineCursor >= static_cast<int>(m_rowDataIndex.size()))
                return {};
            return IntToString(AxisPositionOfLine(
                m_lineCursor, m_rowDataIndex[static_cast<size_t>(m_lineCursor)], kRefRowAxis));
        }

        int n = 0;
        const bool columnLabel = text.GetLength() > 6 && RefStartsWith(text, kRefColumnAxis) &&
                                 ReadLabelLevelNumber(text.Mid(6), n);
        const bool rowLabel = !columnLabel && text.GetLength() > 3 && RefStartsWith(text, kRefRowAxis) &&
                              ReadLabelLevelNumber(text.Mid(3), n);
        if (columnLabel || rowLabel) {
            const int line = columnLabel ? m_currentColumnIndex : m_lineCursor;
            const std::vector<int>& dataIndex = columnLabel ? m_columnDataIndex : m_rowDataIndex;
            if (line < 0 || line >= static_cast<int>(dataIndex.size()) || !m_crossTabInfo)
                return {};
            const int level = n - 1;
            const int position = AxisPositionOfLine(line, dataIndex[static_cast<size_t>(line)],
                                                    columnLabel ? kRefColumnAxis : kRefRowAxis);
            const CString label = GetLabel(columnLabel ? m_columnLabels : m_rowLabels, level, position);
            if (label.IsEmpty() || label.Str()[0] == u'H')
                return {};
            return m_crossTabInfo->GetFieldValue(CString(columnLabel ? "CRCOLUMN" : "CRROW"), level,
                                                 LabelValueIndex(label, level));
        }

        // A column of the crosstab's data set, in the row being evaluated
        // or else the row of the line cursor (the next data row from it).
        if (m_rowList.IsEmpty())
            return {};
        int row = form ? form->m_rowIndex : -1;
        if (row < 0) {
            row = m_lineCursor;
            while (row >= 0 && row < m_rowList.GetSize() &&
                   m_rowList[static_cast<size_t>(row)].kind != RowInfoKind::DataRow)
                ++row;
        }
        if (row < 0 || row >= m_rowList.GetSize())
            return {};
        const DatasetRowPtr& values = m_rowList[static_cast<size_t>(row)].row;
        const int index = GetDataColumnIndex(form, text);
        if (!values || index < 0 || index >= values->GetSize())
            return {};
        return (*values)[static_cast<size_t>(index)];
    } catch (...) {
        return {};
    }
}

CString CCrossTabComponent::ResolveReference(const CString& name) {
    return ResolveReference(GetForm(), name);
}

CString CCrossTabComponent::Aggregate(const ExprNode* tree, int kind, int) {
    return AggregateOfTree(GetForm(), tree, kind);
}

CString CCrossTabComponent::AggregateText(const CString& text, int kind, int) {
    return AggregateOfText(GetForm(), text, kind);
}

CString CCrossTabComponent::AggregateOfText(CReportForm* form, const CString& text, int kind) {
    try {
        ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
        CString value;
        if (services) {
            CrosstabOwnerScope scope(services);
            value = services->EvaluateExpressionText(this, text);
        }
        return CrosstabValueOfKind(value, kind, CString());
    } catch (...) {
        return CString(u"0");
    }
}

CString CCrossTabComponent::AggregateOfTree(CReportForm* form, const ExprNode* tree, int kind) {
    if (m_evaluatingSubtotal)
        return AggregateSubtotalValues(kind);
    try {
        ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
        CString value;
        if (services && tree) {
            CrosstabOwnerScope scope(services);
            value = services->EvaluateFormExpression(this, tree);
        }
        return CrosstabValueOfKind(value, kind, CString(u"0"));
    } catch (...) {
        return CString(u"0");
    }
}

CString CCrossTabComponent::ComputeTotalAt(CReportForm* form, const CString& axis, int rowPosition,
                                           int columnPosition, int level, int group, int dataIndex) {
    const CReportItem* cellTemplate = nullptr;
    try {
        const CString columnLabel = GetLabel(m_columnLabels, m_columnLevelCount - 1, columnPosition);
        const CString rowLabel = GetLabel(m_rowLabels, m_rowLevelCount - 1, rowPosition);
        cellTemplate = FindCellTemplate(rowLabel, columnLabel, dataIndex);
    } catch (...) {
        // A position without a label has no template: the default formula.
        cellTemplate = nullptr;
    }
    return ComputeTotal(form, axis, cellTemplate, rowPosition, columnPosition, level, group, dataIndex);
}

CString CCrossTabComponent::ComputeTotal(CReportForm* form, const CString& axis,
                                         const CReportItem* cellTemplate, int rowPosition, int columnPosition,
                                         int level, int group, int dataIndex) {
    if (form)
        SetForm(form);
    const CString formula = cellTemplate ? cellTemplate->GetColumnName() : kGridDefaultTotalFormula;
    const int kind = ParseAggregateName(formula);
    const bool columns = axis == kRefColumnAxis;
    if (!columns && axis != kRefRowAxis)
        return {};
    const CrossTabFieldList* fields = nullptr;
    if (m_crossTabInfo)
        fields = columns ? &m_crossTabInfo->GetColumnFields() : &m_crossTabInfo->GetRowFields();
    const std::vector<std::vector<int>>& lists = columns ? m_columnTotalLines : m_rowTotalLines;

    // The entries the total covers: its group's share of the first lower
    // level that has lines (inner totals, else the detail lines).
    int64_t n = 1;
    const std::vector<int>* covered = nullptr;
    const int last = static_cast<int>(lists.size()) - 1;
    for (int l = level; l >= 0 && l < last; ++l) {
        const int d = fields && static_cast<size_t>(l) < fields->size()
                          ? (*fields)[static_cast<size_t>(l)]->GetDistinctValues().GetSize()
                          : 0;
        n *= d;
        covered = &lists[static_cast<size_t>(l + 1)];
        if (!covered->empty())
            break;
    }
    if (!covered || group < 0)
        n = 0;

    const bool down = m_crossTabInfo && m_crossTabInfo->IsDataVertical();
    const bool across = m_crossTabInfo && !down && m_crossTabInfo->IsDataHorizontal();
    int r = down ? LineOfPosition(rowPosition, dataIndex) : rowPosition;
    int c = across ? LineOfPosition(columnPosition, dataIndex) : columnPosition;

    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    std::unique_ptr<IParsedExpression> parsed;
    if (services && n > 0)
        parsed = services->ParseExpression(formula);

    DecimalNumber running;
    int taken = 0;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t entry = n * group + k;
        if (entry >= static_cast<int64_t>(covered->size()))
            break;
        const int p = (*covered)[static_cast<size_t>(entry)] - 1;
        if (columns)
            c = across ? LineOfPosition(p, dataIndex) : p;
        else
            r = down ? LineOfPosition(p, dataIndex) : p;
        m_currentRowIndex = r;
        m_currentColumnIndex = c;
        // Empty covered cells take no part, as they do in tree mode.
        if (r < 0 || r >= static_cast<int>(m_cellText.size()) || c < 0 ||
            c >= static_cast<int>(m_cellText[static_cast<size_t>(r)].size()) ||
            m_cellText[static_cast<size_t>(r)][static_cast<size_t>(c)].IsEmpty())
            continue;
        DecimalNumber value;
        try {
            if (parsed) {
                CrosstabOwnerScope scope(services);
                value = DecimalNumber::FromText(services->EvaluateFormExpression(this, parsed->GetRoot()));
            }
        } catch (...) {
            value = DecimalNumber();
        }
        // avg accumulates as a sum and is divided below.
        running = AccumulateAggregate(running, value, kind == kCrosstabAvg ? kCrosstabSum : kind, taken);
        ++taken;
    }
    if (kind == kCrosstabAvg) {
        if (taken == 0)
            return {};
        running = running.DividedBy(taken);
    }
    return FormatValueListResult(running);
}

int CCrossTabComponent::GetDataColumnIndex(CReportForm* form, const CString& name) const {
    const CSQLInfo* info = form ? form->FindSqlInfo(GetSqlId()) : nullptr;
    if (!info)
        return -1;
    if (m_dataColumnIndexesOf != info) {
        m_dataColumnIndexes.clear();
        m_dataColumnIndexesOf = info;
    }
    auto found = m_dataColumnIndexes.find(name);
    if (found != m_dataColumnIndexes.end())
        return found->second;
    const int index = info->FindColumnIndex(name);
    m_dataColumnIndexes.emplace(name, index);
    return index;
}

int CCrossTabComponent::LabelOrdinal(const CString& label) {
    int at = label.Find(u'C');
    if (at < 0)
        at = label.Find(u'R');
    if (at < 0)
        return 0;
    return StringToInt(label.Left(at));
}

int CCrossTabComponent::LabelValueIndex(const CString& label, int level) const {
    if (!m_crossTabInfo)
        return 0;
    const CrossTabFieldList* fields = nullptr;
    if (label.Find(u'C') >= 0)
        fields = &m_crossTabInfo->GetColumnFields();
    else if (label.Find(u'R') >= 0)
        fields = &m_crossTabInfo->GetRowFields();
    else
        return 0;
    if (level < 0 || static_cast<size_t>(level) >= fields->size())
        throw CInvalidArgException();
    const int d = (*fields)[static_cast<size_t>(level)]->GetDistinctValues().GetSize();
    if (d <= 0)
        return 0;
    const int ordinal = LabelOrdinal(label);
    // A negative ordinal never names a value; keep the index in range.
    return ((ordinal % d) + d) % d;
}

int CCrossTabComponent::LineOfPosition(int position, int dataIndex) const {
    return position * std::max(m_dataFieldCount, 1) + dataIndex;
}
