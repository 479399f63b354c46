#include "engine/ExportDocx.h"

#include <functional>
#include <memory>

#include "document/ZelDocument.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "engine/SpreadsheetExport.h"
#include "export/OOXML/docx/DocxWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/PageOrientationText.h"

namespace {

const ExportFormat kDocxFormat{CString(".docx"),
                               CString("Microsoft Word Files(*.docx)|*.docx||"),
                               CString("Docx"),
                               CString("Docx Exporting Start.."),
                               CString("Docx Exporting finished.."),
                               CString()};

// The only form of the parts the writer makes.
constexpr int kWordVersion = 2007;

int RootBandHeight(const CReportForm& form, const char* id) {
    const CBaseComponent* root = form.GetRootComponent();
    const CDCBand* band = root ? root->FindBand(CString(id)) : nullptr;
    return band ? static_cast<int>(band->GetHeight()) : 0;
}

} // namespace

// One device context for the whole run: the writer starts each page's body
// page before it is drawn, and the page's text cells become tables after.
// The writer learns each page's number and the page count, and whether the
// file gets every page the report has, so that a header's "page N / M" can
// be left to Word's own numbering.
class ExportDocx::Pages final : public PageSink {
public:
    Pages(DocxWriter& writer, DocxPageDevice& device, std::function<int()> pageCount, int fromPage,
          int toPage)
        : m_writer(writer), m_device(device), m_pageCount(std::move(pageCount)), m_fromPage(fromPage),
          m_toPage(toPage) {}

    CDC* BeginPage(int page, CString&) override {
        const int total = m_pageCount();
        const bool everyPage = total > 0 && m_fromPage <= 1 && m_toPage >= total;
        m_writer.EndPage(m_device, page, total, everyPage);
        return &m_device;
    }

    bool EndPage(int, CDC&, CString& error) override { return m_device.FlushPage(error); }

private:
    DocxWriter& m_writer;
    DocxPageDevice& m_device;
    std::function<int()> m_pageCount;
    int m_fromPage;
    int m_toPage;
};

ExportDocx::ExportDocx(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                       const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option),
      m_tableFixed(m_settings.docxTableFixed ? 1 : 0) {
    m_waitLogName = "ExportDocx";
    m_pagePause = true;
}

bool ExportDocx::Run(CString& error) {
    m_warnings.clear();
    ExportFileTarget target;
    platform::AtomicFileWriter file;
    if (!OpenOutput(kDocxFormat, "DOCX", target, file, error))
        return false;

    const CReportForm& form = GetReport();
    const CPageInfo* info = form.GetPageInfo();
    DocxPageSetup setup;
    setup.pageSizeName = info ? info->GetPageSize() : CString("A4");
    setup.landscape = info && !IsPortraitOrientation(info->GetOrientation()) ? 1 : 0;
    setup.pageWidth = platform::SaturatingCast<int>(m_pageWidth);
    setup.pageHeight = platform::SaturatingCast<int>(m_pageHeight);
    setup.printableWidth = platform::SaturatingCast<int>(m_printableWidth);
    setup.printableHeight = platform::SaturatingCast<int>(m_printableHeight);
    setup.leftMargin = platform::SaturatingCast<int>(m_leftMargin);
    setup.topMargin = platform::SaturatingCast<int>(m_topMargin);
    setup.headerHeight = m_document ? m_document->GetMarginHeader() : RootBandHeight(form, "PH");
    setup.footerHeight = m_document ? m_document->GetMarginFooter() : RootBandHeight(form, "PT");
    setup.tableFixed = m_tableFixed;
    const CString language = m_document ? m_document->GetLanguage() : info ? info->GetLanguage() : CString();

    bool written = false;
    try {
        DocxWriter writer(&GetMeasuringDC(), kWordVersion, language, setup);
        std::unique_ptr<DocxPageDevice> device = writer.CreateDC();
        // A document still coming in has no final count yet.
        const bool streamed = m_context.IsStreamingPages();
        Pages pages(
            writer, *device,
            [this, &form, streamed] {
                if (m_document)
                    return streamed || !m_document->IsComplete() ? 0 : m_document->GetPageCount();
                return form.m_totalPages;
            },
            m_fromPage, m_toPage);
        const bool drawn = RunPages(pages, error);
        device.reset();
        if (drawn) {
            CString reason;
            const bool saved = writer.Save(file, reason);
            written = CommitPackage(saved, reason, file, "DOCX", target.path, error);
        }
        m_warnings = writer.GetWarnings();
    } catch (const CException& e) {
        error = WriteFailure("DOCX", target.path, e.GetErrorMessage());
        written = false;
    }
    if (!written)
        file.Discard();
    EndSpreadsheetRun(m_context, written, kDocxFormat.finishText, m_warnings, target.path);
    return written;
}

std::unique_ptr<ExportExe> MakeExportDocx(const ExporterArgs& args) {
    return std::make_unique<ExportDocx>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                        args.scale, args.option);
}
