#pragma once
// The data layer as the control's data service: run-time values the page
// passes go into the data-source and query definitions of a loaded form.
// Forms the engine did not make are left alone.

#include "engine/EngineServices.h"

class EngineDataService final : public IDataService {
public:
    bool IsAvailable() const override { return true; }
    void BindDataSources(IEngineContext& context, IReportForm* form,
                         const DataSourceBinding& binding) override;
    // Servlet user data sources take their parameter text from the map,
    // by data-source id.
    void SetServletParameters(IReportForm* form, const CMap<CString, CString>* arguments) override;
    // Queries take the SQL text the map holds for their id.
    void ApplySqlTexts(IReportForm* form, const CMap<CString, CString>* sqlTexts) override;
};
