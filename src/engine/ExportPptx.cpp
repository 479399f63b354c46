#include "engine/ExportPptx.h"

#include <memory>

#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/SpreadsheetExport.h"
#include "export/OOXML/PptxWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"

namespace {

const ExportFormat kPptxFormat{CString(".pptx"),
                               CString("PowerPoint Presentation Files(*.pptx)|*.pptx||"),
                               CString("Pptx"),
                               CString("PPTX Exporting Start.."),
                               CString("PPTX Exporting finished.."),
                               CString()};

} // namespace

// A device context for every page; flushing it writes the slide.
class ExportPptx::Pages final : public PageSink {
public:
    explicit Pages(PptxWriter& writer) : m_writer(writer) {}

    CDC* BeginPage(int, CString&) override {
        m_writer.NewPage();
        m_device = m_writer.CreateDC();
        return m_device.get();
    }

    bool EndPage(int, CDC&, CString& error) override {
        const bool written = m_device->FlushPage();
        m_device.reset();
        if (!written) {
            error = m_writer.GetDocument().GetError();
            return false;
        }
        return true;
    }

private:
    PptxWriter& m_writer;
    std::unique_ptr<PptxPageDevice> m_device;
};

ExportPptx::ExportPptx(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                       const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportPptx";
    m_pagePause = true;
}

bool ExportPptx::Run(CString& error) {
    m_warnings.clear();
    ExportFileTarget target;
    platform::AtomicFileWriter file;
    if (!OpenOutput(kPptxFormat, "PPTX", target, file, error))
        return false;

    // The paper in the page's orientation: the page size carries it.
    PptxPageSetup setup;
    setup.pageWidth = platform::SaturatingCast<int>(m_pageWidth);
    setup.pageHeight = platform::SaturatingCast<int>(m_pageHeight);
    setup.printableWidth = platform::SaturatingCast<int>(m_printableWidth);
    setup.printableHeight = platform::SaturatingCast<int>(m_printableHeight);
    setup.leftMargin = platform::SaturatingCast<int>(m_leftMargin);
    setup.topMargin = platform::SaturatingCast<int>(m_topMargin);

    bool written = false;
    try {
        PptxWriter writer(&GetMeasuringDC(), setup);
        writer.SetTableMode(1);
        CString reason;
        if (!writer.TryOpen(reason)) {
            error = WriteFailure("PPTX", target.path, reason);
        } else {
            Pages pages(writer);
            if (RunPages(pages, error)) {
                const bool saved = writer.Save(file, reason);
                written = CommitPackage(saved, reason, file, "PPTX", target.path, error);
            } else if (error == writer.GetDocument().GetError() && !error.IsEmpty()) {
                error = WriteFailure("PPTX", target.path, error);
            }
            m_warnings = writer.GetWarnings();
        }
    } catch (const CException& e) {
        error = WriteFailure("PPTX", target.path, e.GetErrorMessage());
        written = false;
    }
    if (!written)
        file.Discard();
    EndSpreadsheetRun(m_context, written, kPptxFormat.finishText, m_warnings, target.path);
    return written;
}

std::unique_ptr<ExportExe> MakeExportPptx(const ExporterArgs& args) {
    return std::make_unique<ExportPptx>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                        args.scale, args.option);
}
