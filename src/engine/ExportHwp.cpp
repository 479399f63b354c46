#include "engine/ExportHwp.h"

#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "export/HWP/HwpWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

ExportFormat HwpFormat() {
    return ExportFormat{CString(".hwp"),
                        CString("Hwp Files(*.hwp)|*.hwp||"),
                        CString("hwp"),
                        CString("Hwp Exporting Start.."),
                        CString("Hwp Exporting finished.."),
                        CString()};
}

} // namespace

ExportHwp::ExportHwp(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportHwp";
    m_pagePause = true;
}

bool ExportHwp::Run(CString& error) {
    m_warnings.clear();
    const ExportFormat format = HwpFormat();
    ExportFileTarget target;
    platform::AtomicFileWriter file;
    if (!OpenOutput(format, "HWP", target, file, error))
        return false;

    HwpWriterGeometry geometry;
    geometry.pageWidth = platform::SaturatingCast<int>(m_pageWidth);
    geometry.pageHeight = platform::SaturatingCast<int>(m_pageHeight);
    geometry.bodyWidth = platform::SaturatingCast<int>(m_printableWidth);
    geometry.bodyHeight = platform::SaturatingCast<int>(m_printableHeight);
    geometry.leftMargin = platform::SaturatingCast<int>(m_leftMargin);
    geometry.topMargin = platform::SaturatingCast<int>(m_topMargin);

    bool written = false;
    try {
        HwpWriter writer(&GetMeasuringDC(), geometry);
        writer.SetMergeMode(m_exportMode.MergesTextIntoTables());
        // The pages go straight into the work file, at their place behind
        // the head, which is written last.
        writer.Open(HwpDocument::Target{[&file](uint64_t offset, const uint8_t* data, size_t count) {
                                            return file.TryWriteAt(offset, data, count);
                                        },
                                        [&file](uint64_t offset, uint8_t* data, size_t count) {
                                            return file.TryReadAt(offset, data, count);
                                        }});
        PageDeviceSink pages(writer);
        if (RunPages(pages, error)) {
            int err = writer.TrySave();
            if (!err)
                err = file.TryCommit();
            if (err)
                error = WriteFailure("HWP", target.path, err);
            written = err == 0;
        }
        m_warnings = writer.GetWarnings();
    } catch (const CException& e) {
        error = WriteFailure("HWP", target.path, e.GetErrorMessage());
        written = false;
    }
    // What the file lost (characters, fonts, objects, lengths) is the run's
    // warning too, not only a line of the log.
    if (const auto sink = m_context.GetWarningSink())
        for (const CString& warning : m_warnings)
            sink(CString("HWP: ") + warning);
    return EndOutput(written, format, target, file, "ExportHwp", m_warnings);
}

std::unique_ptr<ExportExe> MakeExportHwp(const ExporterArgs& args) {
    return std::make_unique<ExportHwp>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
