#include "engine/ExportHml.h"

#include <string>

#include "document/ZelDocument.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "export/HWP/HmlWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/PageOrientationText.h"

namespace {

ExportFormat HmlFormat(bool hwp, bool dialog) {
    const CString hml(".hml"), hwpExtension(".hwp");
    return ExportFormat{hwp ? hwpExtension : hml,
                        hwp ? CString("Hwpml Files(*.hwp)|*.hwp|Hwpml Files(*.hml)|*.hml||")
                            : CString("Hwpml Files(*.hml)|*.hml|Hwpml Files(*.hwp)|*.hwp||"),
                        hwp ? CString("hwp") : CString("hml"), CString("Hwpml Exporting Start.."),
                        CString("Hwpml Exporting finished.."),
                        // A name picked in the dialog keeps the file type chosen there.
                        dialog ? (hwp ? hml : hwpExtension) : CString()};
}

int BandHeight(const CReportForm& form, const char* id) {
    const CBaseComponent* root = form.GetRootComponent();
    const CDCBand* band = root ? root->FindBand(CString(id)) : nullptr;
    return band ? band->GetHeight() : 0;
}

} // namespace

ExportHml::ExportHml(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportHml";
    m_pagePause = true;
}

bool ExportHml::Run(CString& error) {
    m_warnings.clear();
    const bool hwp = m_settings.hmlDefaultExtension.CompareNoCase(CString("hwp")) == 0;
    const ExportFormat format = HmlFormat(hwp, m_context.GetExportFileName().IsEmpty());
    ExportFileTarget target;
    if (!ChooseOutput(format, target, error))
        return false;
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure("HML", target.path, err);
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, format.startText);

    CReportForm& form = GetReport();
    const CPageInfo* info = form.GetPageInfo();
    const bool landscape = info && !IsPortraitOrientation(info->GetOrientation());
    HmlPageSetup setup;
    // The paper is written upright with a landscape flag.
    setup.width = landscape ? m_pageHeight : m_pageWidth;
    setup.height = landscape ? m_pageWidth : m_pageHeight;
    setup.topMargin = platform::SaturatingCast<int>(m_topMargin);
    setup.leftMargin = platform::SaturatingCast<int>(m_leftMargin);
    setup.bottomMargin = platform::SaturatingCast<int>(m_pageHeight - m_printableHeight - m_topMargin);
    setup.rightMargin = platform::SaturatingCast<int>(m_pageWidth - m_printableWidth - m_leftMargin);
    if (m_document) {
        setup.headerHeight = m_document->GetMarginHeader();
        setup.footerHeight = m_document->GetMarginFooter();
    } else {
        setup.headerHeight = BandHeight(form, "PH");
        setup.footerHeight = BandHeight(form, "PT");
    }

    bool written = false;
    try {
        HmlWriter writer(&GetMeasuringDC(), setup);
        if (landscape)
            writer.SetLandscape(1);
        writer.SetTableMerge(m_settings.hmlTableMerge ? 1 : 0);
        writer.SetTextWrap(m_settings.hmlTextWrap);
        writer.SetTableProtect(m_settings.hmlTableProtect ? 1 : 0);
        // The page's text cells become tables when the page is done.
        // A long report would hold every page until the save: each goes to
        // a work file when it is done.
        CString reason;
        PageDeviceSink pages(writer);
        if (!writer.SpoolBody(reason)) {
            error = WriteFailure("HML", target.path, reason);
        } else if (RunPages(pages, error)) {
            int err = 0;
            auto write = [&file, &err](std::string_view piece) {
                err = file.TryWrite(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
                return err;
            };
            // The spooled pages go from file to file in the kernel.
            auto copy = [&file, &err](int fd) {
                err = file.TryWriteFrom(fd);
                return err;
            };
            if (!writer.TrySave(write, copy, reason)) {
                error =
                    err ? WriteFailure("HML", target.path, err) : WriteFailure("HML", target.path, reason);
            } else {
                // The work file goes with the writer, once the output is
                // committed.
                writer.ReleaseSpool();
                err = file.TryCommit();
                if (err)
                    error = WriteFailure("HML", target.path, err);
                written = err == 0;
            }
        }
        m_warnings = writer.GetWarnings();
    } catch (const CException& e) {
        error = WriteFailure("HML", target.path, e.GetErrorMessage());
        written = false;
    }
    return EndOutput(written, format, target, file, "ExportHml", m_warnings);
}

std::unique_ptr<ExportExe> MakeExportHml(const ExporterArgs& args) {
    return std::make_unique<ExportHml>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
