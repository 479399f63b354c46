#include "engine/EngineLibrary.h"

#include "engine/EngineDataService.h"
#include "engine/EngineDocumentService.h"
#include "engine/EngineExportService.h"
#include "engine/EngineViewerService.h"
#include "engine/ReportModelService.h"

EngineServices GetEngineLibraryServices() {
    // The services hold no state of their own: every call gets what it needs
    // from its context and its form.
    static ReportModelService model;
    static EngineDataService data;
    static EngineExportService exporter;
    static EngineViewerService viewer;
    static EngineDocumentService documents;
    EngineServices services;
    services.model = &model;
    services.data = &data;
    services.exporter = &exporter;
    services.viewer = &viewer;
    services.documents = &documents;
    return services;
}
