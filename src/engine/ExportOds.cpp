#include "engine/ExportOds.h"

#include <algorithm>
#include <memory>

#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "engine/SheetPlanner.h"
#include "engine/SpreadsheetExport.h"
#include "export/ODF/OdsWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

namespace {

const ExportFormat kOdsFormat{CString(".ods"),
                              CString("Microsoft Spreadsheet Files(*.ods)|*.ods||"),
                              CString("Ods"),
                              CString("Ods Exporting Start.."),
                              CString("Ods Exporting finished.."),
                              CString()};

// The report's paper as the sheets' page: oriented as the report lays its
// pages out, a margin the definition leaves out (read as -1) none.
OdsPageLayout PageLayoutOfForm(const CReportForm& form) {
    OdsPageLayout layout;
    const CPageInfo* page = form.GetPageInfo();
    if (!page || page->GetDWidth() <= 0 || page->GetDHeight() <= 0)
        return layout;
    layout.known = true;
    layout.landscape = !IsPortraitOrientation(page->GetOrientation());
    layout.width = layout.landscape ? page->GetDHeight() : page->GetDWidth();
    layout.height = layout.landscape ? page->GetDWidth() : page->GetDHeight();
    layout.leftMargin = std::max(0.0, page->GetDLeftMargin());
    layout.topMargin = std::max(0.0, page->GetDTopMargin());
    layout.rightMargin = std::max(0.0, page->GetDRightMargin());
    layout.bottomMargin = std::max(0.0, page->GetDBottomMargin());
    return layout;
}

} // namespace

// New sheets are numbered by the document, so the plan's names go unused.
class ExportOds::Pages final : public SheetPages<OdsWriter, OdsPageDevice, PageSink> {
public:
    Pages(OdsWriter& writer, SheetPlanner& planner, std::unique_ptr<OdsPageDevice> first)
        : SheetPages(writer, planner, std::move(first),
                     [&writer](const SheetBreak&, std::vector<int>* grid) { return writer.CreateDC(grid); }),
          m_ods(writer) {}

    bool EndPage(int page, CDC& device, CString& error) override {
        const bool ended = SheetPages::EndPage(page, device, error);
        // Rows that could not be written fail the export as soon as it is
        // known (the rows are written beside the next pages), not after the
        // last page.
        if (ended) {
            const CString failed = m_ods.GetDocument().GetWriteError();
            if (!failed.IsEmpty()) {
                error = failed;
                return false;
            }
        }
        return ended;
    }

private:
    OdsWriter& m_ods;
};

ExportOds::ExportOds(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportOds";
    m_pagePause = true;
}

bool ExportOds::Run(CString& error) {
    m_warnings.clear();
    ExportFileTarget target;
    if (!ChooseOutput(kOdsFormat, target, error))
        return false;
    // The file is opened first, so that an output that cannot be written
    // is known before any page is drawn.
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure("ODS", target.path, err);
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, kOdsFormat.startText);

    SheetPlanSettings plan = MakeSheetPlanSettings(m_settings, m_option);
    plan.mode = m_exportMode;
    plan.noPagingOptions = {CString("Ods_no")};
    plan.maxGridPositions = OdsDocument::kMaxColumns;
    plan.sheetPerReport = false;
    plan.continuousOnly = true;
    const bool noPaging = m_option.CompareNoCase(CString("Ods_no")) == 0;
    // A report without margins has a printable area a point taller than its
    // page; a sheet's page of rows never runs past the paper, where a reader
    // would print the last point on a page of its own.
    const double rowsHeight = std::min(m_printableHeight, m_pageHeight - std::max(0.0, m_topMargin));
    const int rowGridEnd = noPaging ? 0 : platform::SaturatingCast<int>(rowsHeight);

    bool written = false;
    try {
        OdsWriter writer(&GetMeasuringDC(), rowGridEnd);
        OdsPageLayout layout = PageLayoutOfForm(GetReport());
        // Pages that end at their lowest item are no printed pages.
        layout.pageBreaks = layout.known && !noPaging;
        writer.GetDocument().SetPageLayout(layout);
        SheetPlanner planner(GetReport(), plan, m_fromPage, m_toPage, m_document);
        if (planner.IsGridTooWide())
            m_context.ShowWarningBox(CString(kTooManyColumnsMessage), MB_ICONERROR);
        CString reason;
        if (!writer.TryOpen(reason)) {
            error = WriteFailure("ODS", target.path, reason);
        } else {
            Pages pages(writer, planner, writer.CreateDCSameSheet(&planner.GetGrid()));
            int writeError = 0;
            const auto write = [&file, &writeError](const uint8_t* data, size_t size) {
                return writeError = file.TryWrite(data, size);
            };
            if (RunPages(pages, error) && writer.GetDocument().FinishRows(error)) {
                if (!writer.TrySave(OdfPackage::Output(write), reason)) {
                    error = writeError ? WriteFailure("ODS", target.path, writeError)
                                       : WriteFailure("ODS", target.path, reason);
                } else {
                    const int err = file.TryCommit();
                    if (err)
                        error = WriteFailure("ODS", target.path, err);
                    written = err == 0;
                }
            }
        }
        m_warnings = writer.GetWarnings();
    } catch (const CException& e) {
        error = WriteFailure("ODS", target.path, e.GetErrorMessage());
        written = false;
    }
    if (!written)
        file.Discard();
    EndSpreadsheetRun(m_context, written, kOdsFormat.finishText, m_warnings, target.path);
    return written;
}

std::unique_ptr<ExportExe> MakeExportOds(const ExporterArgs& args) {
    return std::make_unique<ExportOds>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
