#include "engine/ExportOdt.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "export/ODF/OdtWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

namespace {

const ExportFormat kOdtFormat{CString(".odt"),
                              CString("Microsoft Word Files(*.odt)|*.odt||"),
                              CString("Odt"),
                              CString("Odt Exporting Start.."),
                              CString("Odt Exporting finished.."),
                              CString()};

} // namespace

// One device context for the whole run; each page's text cells become
// tables when the page is done.
class ExportOdt::Pages final : public PageSink {
public:
    Pages(OdtWriter& writer, OdtPageDevice& device) : m_writer(writer), m_device(device) {}

    CDC* BeginPage(int, CString&) override {
        m_writer.NewPage();
        return &m_device;
    }

    bool EndPage(int, CDC&, CString&) override {
        m_device.FlushPage();
        std::this_thread::sleep_for(kExportPagePause);
        return true;
    }

private:
    OdtWriter& m_writer;
    OdtPageDevice& m_device;
};

ExportOdt::ExportOdt(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : ExportExe(context, run, fromPage, toPage, geometry, scale, option) {
    m_waitLogName = "ExportOdt";
}

bool ExportOdt::Run(CString& error) {
    ExportFileTarget target;
    if (!ChooseOutput(kOdtFormat, target, error))
        return false;
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure("ODT", target.path, err);
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, kOdtFormat.startText);

    const CPageInfo* info = GetReport().GetPageInfo();
    OdtPageSetup setup;
    setup.landscape = info && info->GetOrientation() == CString("Landscape");
    setup.pageWidth = static_cast<int>(m_pageWidth);
    setup.pageHeight = static_cast<int>(m_pageHeight);
    setup.topMargin = static_cast<int>(m_topMargin);
    setup.leftMargin = static_cast<int>(m_leftMargin);
    setup.bottomMargin = static_cast<int>(m_pageHeight - m_printableHeight - m_topMargin);
    setup.rightMargin = static_cast<int>(m_pageWidth - m_printableWidth - m_leftMargin);

    bool written = false;
    try {
        OdtWriter writer(&GetMeasuringDC(), setup);
        CString reason;
        if (!writer.TryOpen(reason)) {
            error = WriteFailure("ODT", target.path, reason);
        } else {
            std::unique_ptr<OdtPageDevice> device = writer.CreateDC();
            Pages pages(writer, *device);
            const bool drawn = RunPages(pages, error);
            device.reset();
            std::vector<uint8_t> package;
            if (drawn) {
                if (!writer.TrySave(package, reason)) {
                    error = WriteFailure("ODT", target.path, reason);
                } else {
                    int err = file.TryWrite(package.data(), package.size());
                    if (!err)
                        err = file.TryCommit();
                    if (err)
                        error = WriteFailure("ODT", target.path, err);
                    written = err == 0;
                }
            }
        }
    } catch (const CException& e) {
        error = WriteFailure("ODT", target.path, e.GetErrorMessage());
        written = false;
    }
    if (!written)
        file.Discard();
    if (written)
        m_context.UpdateProgress(100, kOdtFormat.finishText);
    m_context.HideProgressWindow();
    if (written)
        m_context.SetExportFilePath(target.path);
    return written;
}
