#include "control/ControlViewerService.h"

#include "control/ControlEngineContext.h"
#include "control/ZelViewerXCtrl.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineReportForm.h"
#include "engine/ReportRun.h"
#include "platform/PrinterSystem.h"
#include "print/ZelPrint.h"

bool ControlViewerService::PrintReport(IEngineContext& context, IReportForm& form, int page,
                                       const CString& paperName, bool withDialog, CString& error) {
    auto* control = dynamic_cast<ControlEngineContext*>(&context);
    EngineReportForm* own = EngineReportForm::FromInterface(&form);
    if (!control || !own) {
        error = CString("Printing needs a report form of the report engine and its control.");
        return false;
    }
    ZelPrint job(control->GetControl().GetPrintOwner());
    if (ReportRun* shown = own->GetRun())
        job.StartPrint(own, page, shown->GetPageCount(), withDialog);
    else if (control->GetControl().GetPrintOwner().GetPrintSource() != PrintSource::Report)
        // A page document prints its own pages: the form holds only their
        // page set-up and count.
        job.StartPrint(own, page, own->GetPageCount(), withDialog);
    else
        job.PrintReportFile(*own, page, paperName, withDialog);
    return true;
}

CString ControlViewerService::GetDefaultPrinterName() {
    return platform::GetPrinterSystem().GetDefaultPrinterName();
}

void ControlViewerService::EnumeratePrinterNames(CStringArray& names) {
    names.RemoveAll();
    platform::GetPrinterSystem().EnumPrinterNames(names);
}

EngineServices GetControlLibraryServices() {
    EngineServices services = GetEngineLibraryServices();
    static ControlViewerService viewer(*services.viewer);
    services.viewer = &viewer;
    return services;
}
