#include "repository/component/CChartComponent.h"

#include <algorithm>
#include <cmath>

#include "output/OutputDevice.h"
#include "output/WriterDeviceContexts.h"
#include "platform/CheckedCast.h"
#include "repository/BandContent.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/LayoutServices.h"
#include "repository/component/CDataComponent.h"
#include "repository/component/ChartExpressionForm.h"
#include "repository/component/ChartPictureOutput.h"
#include "repository/component/ItemPlacement.h"
#include "repository/component/LinkedRows.h"
#include "repository/component/ReferenceTags.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemOwner.h"

namespace {

// How deep chart references may nest (items of charts that refer to each
// other's items); deeper ones resolve empty instead of recursing on.
constexpr int kMaxChartReferenceDepth = 16;

thread_local int g_chartReferenceDepth = 0;

class ChartReferenceDepth {
public:
    ChartReferenceDepth() { ++g_chartReferenceDepth; }
    ~ChartReferenceDepth() { --g_chartReferenceDepth; }
    ChartReferenceDepth(const ChartReferenceDepth&) = delete;
    ChartReferenceDepth& operator=(const ChartReferenceDepth&) = delete;
    bool TooDeep() const { return g_chartReferenceDepth > kMaxChartReferenceDepth; }
};

// The components whose own resolution answers for the items they hold.
bool ChartHandsOverItems(const CReportComponent& holder) {
    const CString& type = holder.GetType();
    return type == CString("MDC") || type == CString("SDC") || type == CString("TABLE") ||
           type == CString("CROSSTAB") || type == CString("CHART") || type == CString("BC");
}

bool ChartStartsWith(const CString& text, const char16_t* prefix) {
    const CString p(prefix);
    return text.GetLength() >= p.GetLength() && text.Left(p.GetLength()) == p;
}

// Text `index` of a row entry: empty outside the data set's columns, for an
// entry without a row and for a cell the row lacks.
CString ChartRowText(const ROWDATAINFO& entry, int index, int columnCount) {
    if (index < 0 || index >= columnCount)
        return {};
    return LinkedRowCell(entry.row, index);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

CChartBase::CChartBase(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight,
                       int ly, const CString& sqlid, ChartColumns columns, std::unique_ptr<IChartModel> chart,
                       ItemList items, ChartLink link, ChartLink xlink)
    : CReportComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid), m_columns(std::move(columns)),
      m_chart(std::move(chart)), m_items(std::move(items)), m_link(std::move(link)),
      m_xlink(std::move(xlink)) {}

CChartBase::CChartBase(std::unique_ptr<IChartModel> chart)
    : CReportComponent(CString("CHART"), CString(), 0, 0, 0, 0, 0, CString()), m_chart(std::move(chart)) {}

CChartBase::CChartBase(const CChartBase& other)
    : CReportComponent(other), m_columns(other.m_columns),
      m_chart(other.m_chart ? other.m_chart->Clone() : nullptr),
      m_items(band_content::CloneItems(other.m_items)), m_link(other.m_link), m_xlink(other.m_xlink),
      m_yColumnName(other.m_yColumnName), m_sharedRows(other.m_sharedRows),
      m_collectedRows(other.m_collectedRows ? std::make_unique<RowInfoArray>(*other.m_collectedRows)
                                            : nullptr),
      m_pristineItems(band_content::CloneItems(other.m_pristineItems)) {
    // The copy works in the run of the component it was made from.
    SetForm(other.GetForm());
}

CChartComponent::CChartComponent(const CString& type, const CString& id, int rx, int ry, int rwidth,
                                 int rheight, int ly, const CString& sqlid, ChartColumns columns,
                                 std::unique_ptr<IChartModel> chart, ItemList items, ChartLink link,
                                 ChartLink xlink)
    : CChartBase(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(columns), std::move(chart),
                 std::move(items), std::move(link), std::move(xlink)) {
    if (GetChart() && (!GetSeriesColumnName().IsEmpty() || GetValueColumnNames().GetSize() >= 2))
        GetChart()->SetSeriesBound(1);
}

// ---------------------------------------------------------------------------
// Virtual operations

CReportItem* CChartBase::FindItem(const CString& id) const {
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}

int CChartBase::GetAbsoluteX() const {
    const CReportComponent* parent = GetParent();
    if (parent) {
        const CString& type = parent->GetType();
        if (type == CString("MDC") || type == CString("SDC") || type == CString("CROSSTAB")) {
            if (const auto* base = dynamic_cast<const CBaseComponent*>(parent))
                return base->GetAbsoluteX() + GetRx();
        }
    }
    return GetRx();
}

int CChartBase::GetAbsoluteY() const {
    const CReportComponent* parent = GetParent();
    if (parent) {
        const CString& type = parent->GetType();
        if (type == CString("MDC") || type == CString("SDC") || type == CString("CROSSTAB")) {
            if (const auto* base = dynamic_cast<const CBaseComponent*>(parent))
                return base->GetAbsoluteY() + GetRy();
        }
    }
    return GetRy();
}

int CChartBase::ResolveMetaColumns(CReportForm* form) {
    if (form)
        SetForm(form);
    std::vector<int> linkColumns;
    for (const CString& name : m_columns.sdcColumns)
        linkColumns.push_back(FindColumnIndex(form, name));
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    // A copy still drawing from the rows of an earlier run keeps them; this
    // component reads the new ones.
    m_sharedRows = LoadLinkedRows(services, GetId(), GetSqlId(), linkColumns).rows;
    return 1;
}

int CChartBase::Layout(const LayoutParams& params) {
    if (params.draw != 1)
        return 0;
    // Inside a master band the chart shows the rows of the master's current
    // row: the master's values of the link columns, in list order. A
    // crosstab has no current row of its own: a chart in one of its bands
    // belongs to the master row whose instance the crosstab is showing.
    CStringArray values;
    bool linked = false;
    if (!m_columns.sdcColumns.IsEmpty()) {
        CReportComponent* holder = GetParent();
        if (holder && holder->GetType() == CString("CROSSTAB"))
            holder = holder->GetParent();
        if (auto* master = dynamic_cast<CDataComponent*>(holder)) {
            linked = true;
            for (const CString& column : m_columns.mdcColumns)
                values.Add(master->ResolveReference(params.form, column));
        }
    }
    // Every drawing works on a fresh copy; this component keeps its state.
    std::unique_ptr<CReportComponent> copy = Clone();
    static_cast<CChartBase&>(*copy).OutputChart(params.form, params.dc, params.offsetY, 1,
                                                linked ? &values : nullptr, params.scale, params.originX);
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing

void CChartBase::OutputChart(CReportForm* form, CDC* dc, int yBase, int output,
                             const CStringArray* masterValues, double scale, int xBase) {
    if (output)
        DrawChart(form, dc, scale, xBase, yBase, masterValues);
}

void CChartBase::DrawChart(CReportForm* form, CDC* dc, double scale, int xBase, int yBase,
                           const CStringArray* masterValues) {
    if (form)
        SetForm(form);
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    ChartExpressionFormScope expressionForm(services ? &services->GetExpressionContext() : nullptr);
    IItemOwner* itemOwner = services ? services->GetItemOwner() : nullptr;
    const ItemSettings& settings = (itemOwner ? *itemOwner : DefaultItemOwner()).GetItemSettings();
    if (m_chart)
        m_chart->SetPreserveDigit(settings.preserveDigit);
    // The type chosen by expression; the major-graph settings it changes go
    // back when this drawing ends, on every path.
    const ChartTypeChoice choice(m_chart.get());

    // The text export has no place for a chart.
    if (!dc || !DeviceTakesPictures(dc))
        return;
    if (DeviceRecordsItems(dc)) {
        RecordChart(form, dc, scale, xBase, yBase, masterValues, choice);
        return;
    }
    if (TakesChartPicture(dc)) {
        PutChartAsPicture(form, dc, xBase, yBase, masterValues, choice, settings.exportDS);
        return;
    }

    // The screen and the printer.
    const ChartDataRows rows = PrepareDrawing(form, masterValues);
    const int x = platform::SaturatingCast<int>(std::trunc((GetAbsoluteX() + xBase) * scale));
    const int y = platform::SaturatingCast<int>(std::trunc((GetLy() + yBase) * scale));
    if (m_chart && FillChart(*m_chart, rows)) {
        choice.Apply(*m_chart);
        m_chart->Draw(dc, x, y, scale);
        RegisterInteractiveChart(itemOwner, settings, x, y, scale);
    }
    for (const auto& item : m_items)
        item->Draw(dc, GetAbsoluteX() + xBase, GetLy() + yBase, scale);
}

ChartDataRows CChartBase::PrepareDrawing(CReportForm* form, const CStringArray* masterValues) {
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    // The items start from their untouched copies at every drawing.
    if (m_pristineItems.empty())
        m_pristineItems = band_content::CloneItems(m_items);
    else
        m_items = band_content::CloneItems(m_pristineItems);
    for (const auto& item : m_items) {
        item->SetOwner(services ? services->GetItemOwner() : nullptr);
        BindItemValueDefault(form, this, *item);
    }
    m_collectedRows = std::make_unique<RowInfoArray>(CollectRows(form, masterValues));
    if (!HasChartColumns())
        return {};
    return BuildChartRows(form, *m_collectedRows);
}

bool CChartBase::HasChartColumns() const {
    // A chart with neither value columns nor a series column has nothing to
    // show: it is neither filled nor drawn.
    return !m_columns.valueColumnNames.IsEmpty() || !m_columns.seriesColumnName.IsEmpty();
}

bool CChartBase::FillChart(IChartModel& chart, const ChartDataRows& rows) const {
    if (!HasChartColumns())
        return false;
    if (m_columns.valueColumnNames.GetSize() >= 2)
        chart.SortData(rows, m_columns.valueColumnAliases);
    else
        chart.SetData(rows);
    return true;
}

void CChartBase::RecordChart(CReportForm* form, CDC* recorder, double scale, int xBase, int yBase,
                             const CStringArray* masterValues, const ChartTypeChoice& choice) {
    const ChartDataRows rows = PrepareDrawing(form, masterValues);
    // The recorder receives a filled copy; this component's chart stays as
    // it is.
    std::unique_ptr<IChartModel> copy = m_chart ? m_chart->Clone() : nullptr;
    if (copy) {
        FillChart(*copy, rows);
        choice.Apply(*copy);
    }
    ZelChartRecord record;
    record.id = GetId();
    record.x = GetAbsoluteX() + xBase;
    record.y = GetLy() + yBase;
    record.width = GetRWidth();
    record.height = GetRHeight();
    record.linked = m_link.linked != 0 ? 1 : 0;
    record.linkFileName = m_link.fileName;
    record.linkArgs = &m_link.args;
    record.linkStyle = m_link.style;
    DeviceBeginChart(recorder, record, std::move(copy));
    for (const auto& item : m_items)
        item->Draw(recorder, record.x, record.y, scale);
    DeviceEndChart(recorder);
}

void CChartBase::PutChartAsPicture(CReportForm* form, CDC* dc, int xBase, int yBase,
                                   const CStringArray* masterValues, const ChartTypeChoice& choice,
                                   double exportDS) {
    const double s = ChartPictureScale(exportDS, GetRWidth(), GetRHeight());
    const CSize size = ChartPictureSize(s, GetRWidth(), GetRHeight());
    const ChartDataRows rows = PrepareDrawing(form, masterValues);
    std::unique_ptr<CxImage> picture = PaintChartPicture(size.cx, size.cy, [&](CDC* memory) {
        if (m_chart && FillChart(*m_chart, rows)) {
            choice.Apply(*m_chart);
            m_chart->Draw(memory, 0, 0, s);
        }
        for (const auto& item : m_items)
            item->Draw(memory, 0, 0, s);
    });
    ChartPicturePlacement placement;
    placement.x = GetAbsoluteX() + xBase;
    placement.y = GetLy() + yBase;
    placement.width = GetRWidth();
    placement.height = GetRHeight();
    placement.transparent = m_chart ? m_chart->GetOutputFacts().transparent : 0;
    placement.name = FormatString(CString("%s_%s"), GetType(), GetId());
    PutChartPicture(dc, picture.get(), placement);
}

void CChartBase::RegisterInteractiveChart(IItemOwner* owner, const ItemSettings& settings, int x, int y,
                                          double scale) const {
    // Only while the preview paints the page it shows, and only charts the
    // user can do something with.
    if (!owner || !settings.linkCaptureMode || !owner->HasPreview() || !m_chart)
        return;
    const ChartOutputFacts facts = m_chart->GetOutputFacts();
    if (!facts.viewerControl && !facts.toolTip && !m_link.linked && !m_xlink.linked)
        return;
    const CPoint origin = owner->GetPreviewOrigin();
    const int left = x + origin.x;
    const int top = y + origin.y;
    const CRect rect(left, top, left + platform::SaturatingCast<int>(std::trunc(facts.width * scale)),
                     top + platform::SaturatingCast<int>(std::trunc(facts.height * scale)));
    owner->AddPreviewChart(Clone(), rect);
}

// ---------------------------------------------------------------------------
// The chart type chosen by expression

namespace {

struct ChartTypeName {
    const char* name;
    int type;
};

// The names a type expression may give, and their graph type codes.
constexpr ChartTypeName kChartTypeNames[] = {
    {"Bar", 1},  {"H-Bar", 2}, {"Cylinder", 3},  {"Line", 4},
    {"Area", 5}, {"Pie", 6},   {"Doughnut", 16}, {"Radar", 9},
};

bool ChartTypeNameIs(const CString& name, const char* expected) {
    return name.CompareNoCase(CString(expected)) == 0;
}

} // namespace

CChartBase::ChartTypeChoice::ChartTypeChoice(IChartModel* chart) : m_chart(chart) {
    if (!chart)
        return;
    const ChartOutputFacts facts = chart->GetOutputFacts();
    if (facts.typeExpression.IsEmpty())
        return;
    m_name = chart->EvaluateTypeExpression();
    // A chart without a graph has no type to change.
    if (!facts.hasMajorGraph || facts.minorGraphType != -1)
        return;
    const ChartTypeName* found = nullptr;
    for (const ChartTypeName& entry : kChartTypeNames) {
        if (ChartTypeNameIs(m_name, entry.name))
            found = &entry;
    }
    if (!found)
        return;
    m_change = true;
    m_type = found->type;
    m_subtype = facts.definedSubType;
    if (facts.majorGraphType == m_type)
        return;
    // The look the graph of the new type has by default, for this drawing.
    auto change = [&](ChartGraphSetting setting, int value) {
        m_saved.push_back({setting, chart->GetMajorGraphSetting(setting)});
        chart->SetMajorGraphSetting(setting, value);
    };
    if (m_type == 4)
        change(ChartGraphSetting::LineStyle, 1);
    else if (m_type == 16)
        change(ChartGraphSetting::DoughnutThickness, 50);
    else if (m_type == 9)
        change(ChartGraphSetting::RadarRotation, 0);
}

CChartBase::ChartTypeChoice::~ChartTypeChoice() {
    for (const auto& [setting, value] : m_saved)
        m_chart->SetMajorGraphSetting(setting, value);
}

void CChartBase::ChartTypeChoice::Apply(IChartModel& chart) const {
    if (!m_change)
        return;
    // One series under a legend keeps its type for the kinds that would
    // show it as a single line or area.
    const ChartOutputFacts facts = chart.GetOutputFacts();
    if (facts.seriesNameCount == 1 && facts.legendPosition != 0 &&
        (ChartTypeNameIs(m_name, "Line") || ChartTypeNameIs(m_name, "Area") ||
         ChartTypeNameIs(m_name, "Radar")))
        return;
    chart.ChangeChartTypeKeepingSubType(m_type, m_subtype);
}

// ---------------------------------------------------------------------------
// Data rows

int CChartBase::FindColumnIndex(CReportForm* form, const CString& name) const {
    const CSQLInfo* info = form ? form->FindSqlInfo(GetSqlId()) : nullptr;
    if (!info || name.IsEmpty())
        return -1;
    return info->FindColumnIndex(name);
}

int CChartBase::GetColumnCount(CReportForm* form) const {
    const CSQLInfo* info = form ? form->FindSqlInfo(GetSqlId()) : nullptr;
    return info ? info->GetColumnCount() : 0;
}

RowInfoArray CChartBase::CollectRows(CReportForm* form, const CStringArray* masterValues) const {
    RowInfoArray result;
    if (!m_sharedRows)
        return result;
    const RowInfoArray& all = *m_sharedRows;
    if (!masterValues) {
        result = all;
        return result;
    }
    if (masterValues->IsEmpty())
        return result;
    std::vector<int> columns;
    for (const CString& name : m_columns.sdcColumns)
        columns.push_back(FindColumnIndex(form, name));
    // Only values with a link column to compare with take part.
    const size_t compared = std::min(columns.size(), static_cast<size_t>(masterValues->GetSize()));
    const int columnCount = GetColumnCount(form);

    bool matched = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const ROWDATAINFO& entry = all[i];
        if (entry.kind != RowInfoKind::LinkRunStart) {
            if (matched)
                result.push_back(entry);
            continue;
        }
        if (matched)
            break;
        auto first = std::find_if(all.begin() + static_cast<long>(i), all.end(),
                                  [](const ROWDATAINFO& e) { return e.row != nullptr; });
        if (first == all.end())
            break;
        matched = true;
        for (size_t k = 0; k < compared; ++k) {
            if (ChartRowText(*first, columns[k], columnCount) != (*masterValues)[k]) {
                matched = false;
                break;
            }
        }
    }
    return result;
}

ChartDataRows CChartBase::BuildChartRows(CReportForm* form, const RowInfoArray& rows) const {
    ChartDataRows result;
    const int a = FindColumnIndex(form, m_columns.categoryColumnName);
    std::vector<int> v;
    for (const CString& name : m_columns.valueColumnNames)
        v.push_back(FindColumnIndex(form, name));
    const int s = FindColumnIndex(form, m_columns.seriesColumnName);
    const int g = FindColumnIndex(form, m_columns.mseriesColumnName);
    const int y = FindColumnIndex(form, m_yColumnName);
    const int n = GetColumnCount(form);
    const int valueCount = static_cast<int>(v.size());
    if (valueCount < 2 && s == -1 && valueCount == 0)
        return result;

    for (const ROWDATAINFO& entry : rows) {
        if (entry.kind != RowInfoKind::DataRow)
            continue;
        auto text = [&](int index) { return ChartRowText(entry, index, n); };
        CStringArray row;
        if (valueCount >= 2) {
            row.Add(text(a));
            for (int column : v)
                row.Add(text(column));
        } else {
            const CString value = valueCount == 1 ? text(v[0]) : CString();
            row.Add(text(a));
            row.Add(text(s));
            if (y == -1) {
                row.Add(value);
                row.Add(text(g));
                row.Add(CString());
            } else {
                row.Add(text(y));
                row.Add(text(g));
                row.Add(value);
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

// ---------------------------------------------------------------------------
// References and chart functions

CString CChartBase::ResolveReference(CReportForm* form, const CString& reference) {
    ChartReferenceDepth depth;
    if (depth.TooDeep())
        return {};
    try {
        return ResolveReferenceAt(form, reference);
    } catch (...) {
        return {};
    }
}

CString CChartBase::ResolveReferenceAt(CReportForm* form, const CString& reference) {
    if (form)
        SetForm(form);
    CString text = reference;
    if (IsItemTag(text)) {
        if (!form)
            return {};
        CString answer;
        if (ResolveItemReference(
                form, this, text, ChartHandsOverItems,
                [&](const CString& value) { return FindColumnIndex(form, value) >= 0; }, answer))
            return answer;
        text = answer;
    }
    // A data-set reference that never closes names nothing.
    if (ChartStartsWith(text, u"[M:") && text.Find(u']') <= 3)
        return {};
    CString value;
    if (ResolveTaggedReference(form, text, value))
        return value;

    const int index = FindColumnIndex(form, text);
    if (index < 0 || !m_collectedRows)
        return {};
    const int columnCount = GetColumnCount(form);
    for (const ROWDATAINFO& entry : *m_collectedRows) {
        if (entry.kind == RowInfoKind::DataRow)
            return ChartRowText(entry, index, columnCount);
    }
    return {};
}

bool CChartBase::GetChartValue(const CString& name, CString& value) {
    value.Empty();
    if (!m_chart)
        return false;
    return m_chart->GetPointFunctionValue(name, m_linkCategory, m_linkSeries, value);
}
