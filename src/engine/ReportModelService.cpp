#include "engine/ReportModelService.h"

#include <algorithm>

#include "chart/ChartDefinitionReader.h"
#include "engine/EngineReportForm.h"
#include "engine/GridLayoutReportBuilder.h"
#include "engine/HtmlTableReportBuilder.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"
#include "repository/CDCBand.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/component/RuntimeItemSettings.h"
#include "supporter/ValueConvert.h"

namespace {

// The child of the root's main page band with the id (the first child for an
// empty id), from the band's page being edited when it has pages; null when
// there is none or it holds no bands.
CBaseComponent* FindRuntimeComponent(IReportForm& form, const CString& componentId) {
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    CBaseComponent* root = own ? own->GetForm().GetRootComponent() : nullptr;
    if (!root)
        return nullptr;
    const int band = root->FindBandIndex(CString(u"MP"));
    if (band < 0)
        return nullptr;
    const int position = componentId.IsEmpty() ? 0 : root->GetComponentPosition(componentId);
    if (position < 0)
        return nullptr;
    return dynamic_cast<CBaseComponent*>(root->GetBandComponent(band, position));
}

} // namespace

std::unique_ptr<IReportForm> ReportModelService::CreateReportForm() {
    return std::make_unique<EngineReportForm>();
}

bool ReportModelService::LoadReportDefinition(IEngineContext& context, IReportForm& form,
                                              const CString& definition, CString& error) {
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!own) {
        error = CString("The report form was not made by the report engine.");
        return false;
    }
    // Item and band expressions are parsed while the definition loads, so
    // the layout meets trees rather than texts.
    static const ExprTreeParser parser;
    XMLManager loader(&context, &parser);
    loader.SetChartDefinitionReader([](const platform::XmlNode& element, int width, int height,
                                       CStringArray& warnings) -> std::unique_ptr<IChartModel> {
        return ReadChartDefinition(element, width, height, &warnings);
    });
    ReportLoadStatus status = loader.LoadReportDefinition(own->GetForm(), definition);
    // What the load left out or doubted, or the internal report of a failed
    // load, goes to the log the control keeps.
    if (context.IsLogOn()) {
        for (const CString& warning : status.warnings)
            context.WriteLog(CString("[Load] ") + warning + CString("\n"));
    }
    if (!status.Ok()) {
        error = status.message;
        return false;
    }
    return true;
}

bool ReportModelService::LoadReportFile(IEngineContext& context, IReportForm& form, const CString& source,
                                        CString& error) {
    CString text;
    if (!context.ReadReportSource(source, text, error))
        return false;
    return LoadReportDefinition(context, form, text, error);
}

bool ReportModelService::HasRuntimeComponent(IReportForm& form, const CString& componentId) {
    return FindRuntimeComponent(form, componentId) != nullptr;
}

bool ReportModelService::AddRuntimeItem(IReportForm& form, const CString& componentId, bool column,
                                        const RuntimeItemRequest& item, const RuntimeItemSettings& settings) {
    CBaseComponent* component = FindRuntimeComponent(form, componentId);
    if (!component)
        return false;
    CReportForm& model = EngineReportForm::FromInterface(&form)->GetForm();
    return column ? component->AddRuntimeColumnItem(model, item, settings)
                  : component->AddRuntimeTextItem(model, item, settings);
}

CString ReportModelService::AddRuntimeGroupBand(IReportForm& form, const CString& componentId) {
    CBaseComponent* component = FindRuntimeComponent(form, componentId);
    return component ? component->AddRuntimeGroupBand() : CString();
}

bool ReportModelService::BindRuntimeColumns(IReportForm& form, const CString& sqlId,
                                            const CString& componentId,
                                            const std::vector<RuntimeColumn>& columns, bool runtimeTable) {
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!own)
        return false;
    auto list = std::make_unique<ColumnInfoList>();
    for (size_t i = 0; i < columns.size(); ++i) {
        list->push_back(std::make_unique<CColumnInfo>(IntToString(static_cast<int>(i + 1)), columns[i].id,
                                                      columns[i].type, CString(), CString()));
    }
    auto queries = std::make_unique<SqlInfoMap>();
    (*queries)[sqlId] =
        std::make_unique<CSQLInfo>(sqlId, CString(u"uds"), CString(), CString(), CString(), CString(),
                                   CString(), std::make_unique<TableInfoList>(), std::move(list), 1, 0);
    own->GetForm().SetSqlInfos(std::move(queries));
    CBaseComponent* component = FindRuntimeComponent(form, componentId);
    if (!component)
        return false;
    component->SetSqlId(sqlId);
    MakeSqlBindTable(*component, runtimeTable);
    return true;
}

CsvCellGrid ReportModelService::BuildCsvCellGrid(IReportForm& form, const CString& componentId,
                                                 bool runtimeTable) {
    CsvCellGrid grid;
    CBaseComponent* component = FindRuntimeComponent(form, componentId);
    CDCBand* band = component ? component->FindBand(CString(u"DA")) : nullptr;
    if (!band)
        return grid;
    std::vector<const CReportItem*> items;
    if (runtimeTable) {
        const auto* table = band->GetComponentCount() > 0
                                ? dynamic_cast<const CTableComponent*>(band->GetComponents()[0].get())
                                : nullptr;
        if (table)
            for (const auto& cell : table->GetCells())
                if (cell && cell->GetType() == CString(u"CELL"))
                    items.push_back(cell.get());
    } else {
        for (const auto& item : band->GetItems())
            if (item && item->GetType() == CString(u"COLUMN"))
                items.push_back(item.get());
    }
    std::vector<int> xs, ys;
    for (const CReportItem* item : items) {
        xs.push_back(item->GetLeft());
        xs.push_back(item->GetLeft() + item->GetWidth());
        ys.push_back(item->GetTop());
        ys.push_back(item->GetTop() + item->GetHeight());
    }
    auto distinct = [](std::vector<int>& edges) {
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    };
    distinct(xs);
    distinct(ys);
    if (xs.size() < 2 || ys.size() < 2)
        return grid;
    grid.columns = static_cast<int>(xs.size()) - 1;
    grid.rows = static_cast<int>(ys.size()) - 1;
    auto indexOf = [](const std::vector<int>& edges, int value) {
        return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
    };
    // Cells no item covers hold -1, which matches no item.
    std::vector<int> cells(static_cast<size_t>(grid.columns) * grid.rows, -1);
    for (size_t n = 0; n < items.size(); ++n) {
        const CReportItem* item = items[n];
        const int c0 = indexOf(xs, item->GetLeft()), c1 = indexOf(xs, item->GetLeft() + item->GetWidth());
        const int r0 = indexOf(ys, item->GetTop()), r1 = indexOf(ys, item->GetTop() + item->GetHeight());
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                cells[static_cast<size_t>(r) * grid.columns + c] = static_cast<int>(n);
    }
    std::vector<int> met;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const int item = cells[static_cast<size_t>(r) * grid.columns + c];
            if (item < 0)
                continue;
            if (std::find(met.begin(), met.end(), item) != met.end())
                grid.mergedCells.push_back(r * grid.columns + c);
            else
                met.push_back(item);
        }
    }
    return grid;
}

bool ReportModelService::BuildHtmlTableReport(IReportForm& form, const HtmlTableReportRequest& request,
                                              CString& datasetText, std::vector<CString>& messages,
                                              CString& error) {
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!own) {
        error = CString("The report form was not made by the report engine.");
        return false;
    }
    HtmlTableReportBuilder builder(request);
    const bool built = builder.Build(own->GetForm(), error);
    messages = builder.GetMessages();
    if (!built)
        return false;
    datasetText = builder.GetDatasetText();
    return true;
}

bool ReportModelService::BuildGridLayoutReport(IReportForm& form, const GridLayoutReportRequest& request,
                                               std::shared_ptr<DATASET_DATAINFO>& dataset, CString& error) {
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!own) {
        error = CString("The report form was not made by the report engine.");
        return false;
    }
    GridLayoutReportBuilder builder;
    if (!builder.Build(own->GetForm(), request, error))
        return false;
    dataset = builder.TakeDataset();
    return true;
}
