#include "engine/RunExpressionContext.h"

#include "db/DataStream.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"

RunExpressionContext::RunExpressionContext(DatasetMaps& maps, bool secondaryRun, CPictureStore& pictures)
    : m_maps(maps), m_secondaryRun(secondaryRun), m_pictures(pictures) {}

void RunExpressionContext::SetForm(const CReportForm* form) {
    m_form = form;
    arguments = form ? form->GetArgInfo() : nullptr;
    hasRepeatPages = form && form->HasRepeatPages();
}

void RunExpressionContext::SetHostValues(const ExpressionHostValues& values) {
    m_host = values;
    jrfReport = values.jrfReport;
    multiReportPaging = values.multiReportPaging;
    reportCount = values.reportCount;
    pageOffset = values.pageOffset;
}

bool RunExpressionContext::GetCommonValue(const CString& name, CString& value) {
    return m_host.commonValues && m_host.commonValues->Lookup(name, value);
}

CString RunExpressionContext::GetDatasetFirstRowValue(const CString& sqlId, const CString& column) {
    if (!m_form)
        return {};
    return ::GetDatasetFirstRowValue(m_maps, m_secondaryRun, *m_form, sqlId, column);
}

CString RunExpressionContext::GetMetaInfoValue(const CString& list, int position) {
    return m_host.metaInfoValue ? m_host.metaInfoValue(list, position) : CString();
}

CString RunExpressionContext::GetMetaInfoValueByKey(const CString& list, const CString& key) {
    return m_host.metaInfoValueByKey ? m_host.metaInfoValueByKey(list, key) : CString();
}

CString RunExpressionContext::RequestMetaValue(const CString& key, const CString& extra) {
    // A run without a report server (local definitions and data) has no one
    // to ask; the caller then shows the key itself.
    if (m_requestSettings.ZelServerURL.IsEmpty())
        return {};
    DataContext data(m_pictures);
    data.settings = m_requestSettings;
    return ::RequestMetaValue(data, key, extra);
}

IExpressionComponent* RunExpressionContext::FindMainDataComponent() {
    CBaseComponent* root = m_form ? m_form->GetRootComponent() : nullptr;
    CDCBand* band = root ? root->FindBand(CString("MP")) : nullptr;
    if (!band)
        return nullptr;
    for (int i = 0; i < band->GetComponentCount(); ++i) {
        CReportComponent* component = band->GetComponent(i);
        if (component && component->GetType() == CString("MDC"))
            return component;
    }
    return nullptr;
}
