#pragma once
// The ODT export of a run: every page one paragraph of an OpenDocument
// text, its text items cut into tables in positioned frames, its pictures
// and shapes placed beside them. The target is replaced only by a package
// that was written whole.

#include "engine/ExportOpenDocument.h"
#include "export/ODF/OdtWriter.h"

class ExportOdt final : public ExportOpenDocument<OdtWriter> {
public:
    ExportOdt(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);

    bool Run(CString& error) override;
};
