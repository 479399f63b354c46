#include "engine/ReportModelService.h"

#include "engine/EngineReportForm.h"
#include "expression/ExprTreeParser.h"
#include "file/XMLManager.h"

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
    ReportLoadStatus status = loader.LoadReportDefinition(own->GetForm(), definition);
    if (!status.Ok()) {
        error = status.message;
        return false;
    }
    // What the load left out or doubted goes to the log the control keeps.
    if (context.IsLogOn()) {
        for (const CString& warning : status.warnings)
            context.WriteLog(CString("[Load] ") + warning + CString("\n"));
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
