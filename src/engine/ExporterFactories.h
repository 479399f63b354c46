#pragma once
// The exporters of the registry's rows (export/ExportFormats.def) as the
// export manager makes them: the file of each exporter class defines its
// Make<exporter> (ExportOds.cpp: MakeExportOds), declared here from the
// rows themselves.

#include <memory>

#include "engine/ExportExe.h"

// What an exporter is made with: the run, the prepared page range and
// geometry, the scale, the option string and the adjust-page flag (read by
// the spreadsheet exporters).
struct ExporterArgs {
    IEngineContext& context;
    ReportRun& run;
    int fromPage;
    int toPage;
    const ExportGeometry& geometry;
    double scale;
    const CString& option;
    bool adjustPage;
};

using ExporterFactory = std::unique_ptr<ExportExe> (*)(const ExporterArgs& args);

#define EXPORT_FORMAT(name, exporter, ...)                                                                   \
    std::unique_ptr<ExportExe> Make##exporter(const ExporterArgs& args);
#include "export/ExportFormats.def"
#undef EXPORT_FORMAT

// The factory of the option's row, compared as a whole string without
// regard to case; null for an option the registry has no row for.
ExporterFactory FindExporterFactory(const CString& option);
