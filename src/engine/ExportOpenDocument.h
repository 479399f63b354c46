#pragma once
// The run the page-by-page OpenDocument exports share (text and
// presentation): one writer and one device context for the whole run, a
// new page of the writer before each report page is drawn and the device's
// page flush after it, then the package written to the target, which is
// replaced only when the package was made whole.
//
// `Writer` has the types Setup and Device, a constructor (CDC* measuring,
// const Setup&), TryOpen(CString&), CreateDC() returning a
// std::unique_ptr<Device>, NewPage(), and TrySave(OdfPackage::Output, CString&); Device
// has FlushPage().

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ExportExe.h"
#include "engine/IEngineContext.h"
#include "export/ODF/OdfContent.h"
#include "export/ODF/OdfPackage.h"
#include "platform/AtomicFileWriter.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/PageOrientationText.h"

template <class Writer> class ExportOpenDocument : public ExportExe {
protected:
    using ExportExe::ExportExe;

    // The whole export; `kind` names the format in messages ("ODT").
    bool RunWriter(const ExportFormat& format, const char* kind, const typename Writer::Setup& setup,
                   CString& error);
    // The run's paper and its margins, in whole points. The orientation
    // word is compared exactly, case included.
    void FillPageSetup(OdfPageSetup& setup) {
        const CPageInfo* info = GetReport().GetPageInfo();
        setup.landscape = info && !IsPortraitOrientation(info->GetOrientation());
        setup.pageWidth = static_cast<int>(m_pageWidth);
        setup.pageHeight = static_cast<int>(m_pageHeight);
        setup.topMargin = static_cast<int>(m_topMargin);
        setup.leftMargin = static_cast<int>(m_leftMargin);
        setup.bottomMargin = platform::SaturatingCast<int>(m_pageHeight - m_printableHeight - m_topMargin);
        setup.rightMargin = platform::SaturatingCast<int>(m_pageWidth - m_printableWidth - m_leftMargin);
    }

private:
    using Device = typename Writer::Device;

    // The writer's new page comes before a page draws: what the page draws
    // goes to the writer's current page.
    class Pages final : public PageSink {
    public:
        Pages(Writer& writer, Device& device) : m_writer(writer), m_device(device) {}
        CDC* BeginPage(int, CString&) override {
            m_writer.NewPage();
            return &m_device;
        }
        bool EndPage(int, CDC&, CString&) override {
            m_device.FlushPage();
            return true;
        }

    private:
        Writer& m_writer;
        Device& m_device;
    };
};

template <class Writer>
bool ExportOpenDocument<Writer>::RunWriter(const ExportFormat& format, const char* kind,
                                           const typename Writer::Setup& setup, CString& error) {
    ExportFileTarget target;
    if (!ChooseOutput(format, target, error))
        return false;
    platform::AtomicFileWriter file;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure(kind, target.path, err);
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, format.startText);
    bool written = false;
    try {
        Writer writer(&GetMeasuringDC(), setup);
        CString reason;
        if (!writer.TryOpen(reason)) {
            error = WriteFailure(kind, target.path, reason);
        } else {
            std::unique_ptr<Device> device = writer.CreateDC();
            Pages pages(writer, *device);
            const bool drawn = RunPages(pages, error);
            device.reset();
            // The package goes into the target's work file in pieces as it
            // is read back from the writer's own work folder.
            int writeError = 0;
            const auto write = [&file, &writeError](const uint8_t* data, size_t size) {
                return writeError = file.TryWrite(data, size);
            };
            if (drawn) {
                if (!writer.TrySave(OdfPackage::Output(write), reason)) {
                    error = writeError ? WriteFailure(kind, target.path, writeError)
                                       : WriteFailure(kind, target.path, reason);
                } else {
                    const int err = file.TryCommit();
                    if (err)
                        error = WriteFailure(kind, target.path, err);
                    written = err == 0;
                }
            }
        }
    } catch (const CException& e) {
        error = WriteFailure(kind, target.path, e.GetErrorMessage());
        written = false;
    }
    if (!written)
        file.Discard();
    if (written)
        m_context.UpdateProgress(100, format.finishText);
    m_context.HideProgressWindow();
    if (written)
        m_context.SetExportFilePath(target.path);
    return written;
}
