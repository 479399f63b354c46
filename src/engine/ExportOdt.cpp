#include "engine/ExportOdt.h"

#include "engine/ExporterFactories.h"
#include "engine/ReportRun.h"

namespace {

const ExportFormat kOdtFormat{CString(".odt"),
                              CString("Microsoft Word Files(*.odt)|*.odt||"),
                              CString("Odt"),
                              CString("Odt Exporting Start.."),
                              CString("Odt Exporting finished.."),
                              CString()};

} // namespace

ExportOdt::ExportOdt(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportOpenDocument(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportOdt";
    m_pagePause = true;
}

bool ExportOdt::Run(CString& error) {
    OdtPageSetup setup;
    FillPageSetup(setup);
    return RunWriter(kOdtFormat, "ODT", setup, error);
}

std::unique_ptr<ExportExe> MakeExportOdt(const ExporterArgs& args) {
    return std::make_unique<ExportOdt>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
