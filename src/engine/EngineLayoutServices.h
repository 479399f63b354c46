#pragma once
// The engines the components use while they lay out pages, over one run's
// data-set maps and evaluation context: the expression engine's two paths
// and parser, and the data layer's data-set lookup. A run makes one, hands
// it to its form (CReportForm::SetLayoutServices) and keeps it alive until
// the form's pages are done.

#include <functional>

#include "db/DatasetLookup.h"
#include "engine/EngineItemOwner.h"
#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"

class EngineLayoutServices final : public ILayoutServices {
public:
    // `context` and `maps` belong to the run and outlive this object;
    // `secondaryRun` chooses the maps of the secondary run.
    EngineLayoutServices(const CReportForm& form, ExpressionContext& context, DatasetMaps& maps,
                         bool secondaryRun);

    ExpressionContext& GetExpressionContext() override { return m_context; }
    CString EvaluateFormExpression(IExpressionComponent* component, const ExprNode* tree) override;
    CString EvaluateItemExpression(IExpressionComponent* component, const void* item,
                                   const ExprNode* tree) override;
    CString EvaluateExpressionText(IExpressionComponent* component, const CString& text) override;
    std::unique_ptr<IParsedExpression> ParseExpression(const CString& text) override;
    std::shared_ptr<DATASET_DATAINFO> FindDataset(const CString& name, const CString& sqlid,
                                                  const SortKeyList* keys) override;
    CString GetDatasetFirstRowValue(const CString& sqlid, const CString& reference) override;
    const LayoutSettings& GetLayoutSettings() const override { return m_settings; }
    void OnItemPlaced(const PlacedItem& item) override;
    bool ListensForPlacedItems() const override { return static_cast<bool>(m_sink); }
    // The run's own item owner unless another was set.
    IItemOwner* GetItemOwner() override { return m_itemOwner; }
    EngineItemOwner& GetEngineItemOwner() { return m_engineItemOwner; }
    // Null goes back to the run's own owner; the owner must outlive the run.
    void SetItemOwner(IItemOwner* owner) { m_itemOwner = owner ? owner : &m_engineItemOwner; }

    void SetLayoutSettings(const LayoutSettings& settings) { m_settings = settings; }
    // Every item a drawing pass places goes here as well (the layout dump).
    void SetPlacementSink(std::function<void(const PlacedItem&)> sink) { m_sink = std::move(sink); }

private:
    const CReportForm& m_form;
    ExpressionContext& m_context;
    DatasetMaps& m_maps;
    bool m_secondaryRun;
    LayoutSettings m_settings;
    std::function<void(const PlacedItem&)> m_sink;
    EngineItemOwner m_engineItemOwner;
    IItemOwner* m_itemOwner = &m_engineItemOwner;
};
