#include "engine/ExportRtf.h"

#include <cstring>

#include "document/ZelDocument.h"
#include "engine/ExporterFactories.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "export/RTF/RtfWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/DocConverter.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

namespace {

const ExportFormat kRtfFormat{CString(".rtf"),
                              CString("RTF Files(*.rtf)|*.rtf||"),
                              CString("rtf"),
                              CString("Rtf Exporting Start.."),
                              CString("Rtf Exporting finished.."),
                              CString()};
const ExportFormat kDocFormat{CString(".doc"),
                              CString("Word Files(*.doc)|*.doc||"),
                              CString("doc"),
                              CString("Doc Exporting Start.."),
                              CString("Doc Exporting finished.."),
                              CString()};

} // namespace

ExportRtf::ExportRtf(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportRtf";
}

bool ExportRtf::IsDocOption(const CString& option) {
    return option.CompareNoCase(CString("Doc")) == 0;
}

bool ExportRtf::ConvertToDoc(const std::vector<uint8_t>& rtf, const ExportFileTarget& target,
                             CString& error) {
    std::vector<uint8_t> doc;
    CString reason;
    // The converter has what is left of the run's time, and stops with it.
    platform::DocConversionLimits limits;
    limits.limit = std::chrono::milliseconds(
        m_context.GetJobWaitLimitMs(static_cast<long>(platform::kDocConversionLimit.count())));
    limits.cancelled = [this] { return m_context.IsJobCancelled(); };
    if (!platform::ConvertRtfToDoc(m_settings.rtfDocConverter.ToUtf8(), rtf, doc, reason, limits)) {
        error = CString("The RTF file could not be converted to a Word document (") + reason +
                CString("; ZELVIEWER_DOC_CONVERTER names another converter).");
        return false;
    }
    return WriteWholeFile(target, doc.data(), doc.size(), "Word", error);
}

bool ExportRtf::Run(CString& error) {
    const bool doc = IsDocOption(m_option);
    const ExportFormat& format = doc ? kDocFormat : kRtfFormat;
    ExportFileTarget target;
    if (!ChooseOutput(format, target, error))
        return false;
    // The file is opened first, so that an output that cannot be written
    // is known before any page is drawn.
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure(doc ? "Word" : "RTF", target.path, err);
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, format.startText);

    CReportForm& form = GetReport();
    const CPageInfo* info = form.GetPageInfo();
    RtfWriterGeometry geometry;
    geometry.landscape = info && !IsPortraitOrientation(info->GetOrientation());
    geometry.pageWidth = platform::SaturatingCast<int>(m_pageWidth);
    geometry.pageHeight = platform::SaturatingCast<int>(m_pageHeight);
    geometry.printableWidth = platform::SaturatingCast<int>(m_printableWidth);
    geometry.printableHeight = platform::SaturatingCast<int>(m_printableHeight);
    geometry.leftMargin = platform::SaturatingCast<int>(m_leftMargin);
    geometry.topMargin = platform::SaturatingCast<int>(m_topMargin);
    const CString language = m_document ? m_document->GetLanguage() : info ? info->GetLanguage() : CString();

    bool written = false;
    try {
        RtfWriter writer(&GetMeasuringDC(), geometry, language);
        // The page's text cells become tables when the page is done.
        PageDeviceSink pages(writer);
        if (RunPages(pages, error)) {
            // A Word document for a folder the user cannot write is
            // converted by the helper, which puts it in place.
            if (doc && target.elevated)
                m_elevated->convertRtfToDoc = true;
            if (!doc || target.elevated) {
                int err = writer.TrySave(
                    [&](const uint8_t* data, size_t count) { return file.TryWrite(data, count); });
                if (!err)
                    err = file.TryCommit();
                if (err)
                    error = WriteFailure("RTF", target.path, err);
                written = err == 0;
            } else {
                file.Discard();
                std::vector<uint8_t> rtf;
                writer.TrySave([&](const uint8_t* data, size_t count) {
                    rtf.insert(rtf.end(), data, data + count);
                    return 0;
                });
                written = ConvertToDoc(rtf, target, error);
            }
        }
    } catch (const CException& e) {
        error = WriteFailure(doc ? "Word" : "RTF", target.path, e.GetErrorMessage());
        written = false;
    }
    return EndOutput(written, format, target, file, "ExportRtf", {});
}

std::unique_ptr<ExportExe> MakeExportRtf(const ExporterArgs& args) {
    return std::make_unique<ExportRtf>(args.context, args.run, args.fromPage, args.toPage, args.geometry,
                                       args.scale, args.option);
}
