#include "engine/EngineLayoutServices.h"

#include "expression/ExprEvaluator.h"
#include "expression/ExprTreeParser.h"
#include "expression/TextExpression.h"

EngineLayoutServices::EngineLayoutServices(const CReportForm& form, ExpressionContext& context,
                                           DatasetMaps& maps, bool secondaryRun)
    : m_form(form), m_context(context), m_maps(maps), m_secondaryRun(secondaryRun) {}

CString EngineLayoutServices::EvaluateFormExpression(IExpressionComponent* component, const ExprNode* tree) {
    return ::EvaluateFormExpression(m_context, component, tree);
}

CString EngineLayoutServices::EvaluateItemExpression(IExpressionComponent* component, const void* item,
                                                     const ExprNode* tree) {
    return ::EvaluateItemExpression(m_context, component, item, tree);
}

CString EngineLayoutServices::EvaluateExpressionText(IExpressionComponent* component, const CString& text) {
    // The owner is set as the tree path's entry points set it.
    m_context.component = component;
    m_context.item = nullptr;
    return ::EvaluateExpressionText(m_context, text);
}

std::unique_ptr<IParsedExpression> EngineLayoutServices::ParseExpression(const CString& text) {
    static const ExprTreeParser parser;
    return parser.Parse(text);
}

std::shared_ptr<DATASET_DATAINFO> EngineLayoutServices::FindDataset(const CString& name, const CString& sqlid,
                                                                    const SortKeyList* keys) {
    return ::FindDataset(m_maps, m_secondaryRun, name, sqlid, keys);
}

CString EngineLayoutServices::GetDatasetFirstRowValue(const CString& sqlid, const CString& reference) {
    return ::GetDatasetFirstRowValue(m_maps, m_secondaryRun, m_form, sqlid, reference);
}

void EngineLayoutServices::OnItemPlaced(const PlacedItem& item) {
    if (m_sink)
        m_sink(item);
}
