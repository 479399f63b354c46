#pragma once
// The report model and its loader as the control's model service: a form is
// the model's CReportForm, and a definition is read by the real loader
// (XMLManager) with the settings the control's context gives.

#include "engine/EngineServices.h"

class ReportModelService final : public IReportModelService {
public:
    bool IsAvailable() const override { return true; }
    std::unique_ptr<IReportForm> CreateReportForm() override;
    // On failure `error` is the loader's own message and the form stays as
    // it was.
    bool LoadReportDefinition(IEngineContext& context, IReportForm& form, const CString& definition,
                              CString& error) override;
    bool LoadReportFile(IEngineContext& context, IReportForm& form, const CString& source,
                        CString& error) override;
    bool HasRuntimeComponent(IReportForm& form, const CString& componentId) override;
    bool AddRuntimeItem(IReportForm& form, const CString& componentId, bool column,
                        const RuntimeItemRequest& item, const RuntimeItemSettings& settings) override;
    CString AddRuntimeGroupBand(IReportForm& form, const CString& componentId) override;
    bool BindRuntimeColumns(IReportForm& form, const CString& sqlId, const CString& componentId,
                            const std::vector<RuntimeColumn>& columns, bool runtimeTable) override;
    CsvCellGrid BuildCsvCellGrid(IReportForm& form, const CString& componentId, bool runtimeTable) override;
    bool BuildHtmlTableReport(IReportForm& form, const HtmlTableReportRequest& request, CString& datasetText,
                              std::vector<CString>& messages, CString& error) override;
    bool BuildGridLayoutReport(IReportForm& form, const GridLayoutReportRequest& request,
                               std::shared_ptr<DATASET_DATAINFO>& dataset, CString& error) override;
};
