#pragma once
// The engine library's implementations of the control's services, for the
// control module to register at start-up. The report model and loader, the
// data service and the export service (model text only) are real; the
// entries left null (text layer, preview and printing, page documents, the
// elevated helper) keep answering with their "not available" reason until
// their subsystems exist.

#include "engine/EngineServices.h"

// The instances live as long as the process.
EngineServices GetEngineLibraryServices();
