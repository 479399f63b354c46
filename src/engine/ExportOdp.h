#pragma once
// The ODP export of a run: every page one slide of an OpenDocument
// presentation, its text items cut into table frames, its pictures, lines
// and rectangles as frames, connectors and shapes. The target is replaced
// only by a package that was written whole.

#include "engine/ExportOpenDocument.h"
#include "export/ODF/OdpWriter.h"

class ExportOdp final : public ExportOpenDocument<OdpWriter> {
public:
    ExportOdp(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;
};
