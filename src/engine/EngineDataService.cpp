#include "engine/EngineDataService.h"

#include "db/ParameterText.h"
#include "engine/EngineReportForm.h"

void EngineDataService::SetServletParameters(IReportForm* form, const CMap<CString, CString>* arguments) {
    if (EngineReportForm* own = EngineReportForm::FromInterface(form))
        ::SetServletParameters(own->GetForm(), arguments);
}

void EngineDataService::ApplySqlTexts(IReportForm* form, const CMap<CString, CString>* sqlTexts) {
    if (EngineReportForm* own = EngineReportForm::FromInterface(form))
        ApplySqlTextOverrides(own->GetForm(), sqlTexts);
}
