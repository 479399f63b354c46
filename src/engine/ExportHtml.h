#pragma once
// The HTML export: the pages of the range as one static HTML file, written
// by a page document. When the control shows a page document (a ZRF file or
// a spooled preview), that document is written as it is; otherwise the
// run's pages are recorded into a document of their own first, with the
// reference values a ZRF export stores. The option "Html_NO" lays the
// report out without paging. With the export parameter "COMPRESSION" set
// to "GZIP" the file is deflated (zlib) in place.

#include "engine/ExportExe.h"
#include "platform/CString.h"

class IEngineContext;
class ReportRun;
class ZelDocument;

class ExportHtml final : public ExportExe {
public:
    ExportHtml(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
               const ExportGeometry& geometry, double scale, const CString& option);
    // Every page of the run, with the geometry of its form.
    ExportHtml(ReportRun& run, const CString& option, IEngineContext& context);

    // The height every child of the root's bands gets for "Html_NO": more
    // than any report fills, so the whole report is one page.
    static constexpr int kUnpagedHeight = 90000000;

    // Writes the HTML file; false with the reason (empty after a cancelled
    // save-as dialog).
    bool Run(CString& error) override;

private:
    // The run's pages recorded into a new document, written as HTML.
    bool WriteReport(const CString& path, CString& error);
};
