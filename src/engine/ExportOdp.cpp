#include "engine/ExportOdp.h"

#include "engine/ExporterFactories.h"
#include "engine/ReportRun.h"

namespace {

const ExportFormat kOdpFormat{CString(".odp"),
                              CString("Microsoft Presentation Files(*.odp)|*.odp||"),
                              CString("Odp"),
                              CString("Odp Exporting Start.."),
                              CString("Odp Exporting finished.."),
                              CString()};

} // namespace

ExportOdp::ExportOdp(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportOpenDocument(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportOdp";
    m_pagePause = true;
}

bool ExportOdp::Run(CString& error) {
    OdpPageSetup setup;
    FillPageSetup(setup);
    return RunWriter(kOdpFormat, "ODP", setup, error);
}

std::unique_ptr<ExportExe> MakeExportOdp(const ExporterArgs& args) {
    return std::make_unique<ExportOdp>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
