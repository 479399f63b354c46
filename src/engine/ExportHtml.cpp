#include "engine/ExportHtml.h"

#include "document/HtmlDocumentWriter.h"
#include "document/HtmlItemPainter.h"
#include "document/ZelDocument.h"
#include "engine/ExportZrf.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/TempFileManager.h"

namespace {

const ExportFormat kHtmlFormat{CString(".html"),
                               CString("HTML (*.html)|*.html||"),
                               CString("html"),
                               CString("Html Exporting Start.."),
                               CString("Html Exporting finished.."),
                               CString(".htm")};

// The page document's own file error when it gave one.
CString HtmlWriteFailure(const CString& path, const CString& failure) {
    return ExportExe::WriteFailure(
        "HTML", path, failure.IsEmpty() ? CString("the page document could not write it") : failure);
}

} // namespace

ExportHtml::ExportHtml(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                       const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {}

ExportHtml::ExportHtml(ReportRun& run, const CString& option, IEngineContext& context)
    : ExportExe(context, run, 1, run.GetPageCount(), GeometryOfForm(run.GetForm(), 1.0), 1.0, option) {}

bool ExportHtml::Run(CString& error) {
    // The HTML file is written from the whole document at once, which
    // streamed pages never are.
    if (m_document && m_context.IsStreamingPages()) {
        error = CString("The HTML export cannot be made from streamed pages.");
        return false;
    }
    ExportFileTarget target;
    if (!ChooseOutput(kHtmlFormat, target, error))
        return false;
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, kHtmlFormat.startText);
    bool written = false;
    if (m_document) {
        // A page document is written as it holds its pages now; its
        // reference values are its own.
        CString failure;
        written = m_document->WriteHtml(target.path, m_fromPage, m_toPage, m_settings.includeImage,
                                        &failure) == HtmlWriteStatus::Ok;
        if (!written)
            error = HtmlWriteFailure(target.path, failure);
    } else {
        written = WriteReport(target.path, error);
    }
    // Only the exact parameter value compresses: a page may pass "gzip" for
    // a server that inflates nothing.
    if (written && m_settings.imageCompressionType == CString("GZIP")) {
        try {
            DeflateFile(target.path);
        } catch (const CException& e) {
            error = WriteFailure("HTML", target.path, e.GetErrorMessage());
            written = false;
        }
    }
    return FinishOutput(written, kHtmlFormat, target.path);
}

bool ExportHtml::WriteReport(const CString& path, CString& error) {
    CReportForm& form = GetReport();
    const ExportGeometry geometry{m_pageWidth,       m_pageHeight, m_printableWidth,
                                  m_printableHeight, m_leftMargin, m_topMargin};
    std::unique_ptr<ZelDocument> document =
        MakeRecordingDocument(&GetMeasuringDC(), path, geometry, form, m_settings);
    std::unique_ptr<ZelRecordingCDC> device = document->CreatePageDC();
    // The HTML file shows the pictures, whatever the document would keep.
    device->SetRecordPictures(true);
    // Each page is read once, by the HTML writer, and dropped.
    device->SetPagesForOneWriter(true);
    if (m_option.CompareNoCase(CString("Html_NO")) == 0 && form.GetRootComponent())
        form.GetRootComponent()->SetChildrenRHeight(kUnpagedHeight);
    StoreReferenceValues(*document, m_context, form);

    // Each page is written out when it is done and its items dropped: a
    // long report would otherwise hold every page until the file is written.
    ZelDoc& root = *document->GetRoot();
    HtmlItemPainter painter(root);
    HtmlDocumentWriter writer(root, path);
    writer.SetIncludeImages(document->GetIncludeImage());
    writer.SetChartPainter(&painter);
    if (writer.BeginStream(m_toPage - m_fromPage + 1) != HtmlWriteStatus::Ok) {
        error = HtmlWriteFailure(path, writer.GetFailure());
        return false;
    }

    class HtmlPages final : public PageSink {
    public:
        HtmlPages(ZelDocument& document, ZelRecordingCDC& device, HtmlDocumentWriter& writer)
            : m_document(document), m_device(device), m_writer(writer) {}
        // Pictures are recorded as copies, not by address: the page writes
        // each into its own picture folder, so the file never names a work
        // file of the run or a folder of this machine.
        CDC* BeginPage(int, CString&) override {
            m_document.AddPage();
            return &m_device;
        }
        bool EndPage(int, CDC&, CString&) override {
            const ZelList<ZelPage>& pages = m_document.GetRoot()->GetPages();
            if (ZelPage* page = pages.GetCount() > 0 ? pages.GetAt(pages.GetCount() - 1) : nullptr) {
                m_writer.StreamPage(*page);
                page->ReleaseContent();
            }
            return true;
        }

    private:
        ZelDocument& m_document;
        ZelRecordingCDC& m_device;
        HtmlDocumentWriter& m_writer;
    } pages(*document, *device, writer);
    if (!RunPages(pages, error))
        return false;
    device.reset();
    if (writer.FinishStream() != HtmlWriteStatus::Ok) {
        error = HtmlWriteFailure(path, writer.GetFailure());
        return false;
    }
    return true;
}

std::unique_ptr<ExportExe> MakeExportHtml(const ExporterArgs& args) {
    return std::make_unique<ExportHtml>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                        args.scale, args.option);
}
