#include "engine/ExportExe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "document/ZelDocument.h"
#include "engine/EngineServices.h"
#include "engine/IEngineContext.h"
#include "engine/PageLoop.h"
#include "engine/ReportRun.h"
#include "output/OutputDevice.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ConfinedPath.h"
#include "platform/FileIO.h"
#include "platform/SerialWorker.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "supporter/TempFileManager.h"

namespace {

// Index of the last "." of the file's own name, -1 when it has none.
int ExtensionDot(const CString& path) {
    const int dot = path.ReverseFind(u'.');
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return dot > slash ? dot : -1;
}

const char* DescribeMissingPage(StreamedPageWait wait) {
    switch (wait) {
    case StreamedPageWait::DownloadFailed:
        return "it could not be downloaded";
    case StreamedPageWait::Cancelled:
        return "the export was stopped";
    case StreamedPageWait::TimedOut:
        return "it did not arrive in time";
    default:
        return "";
    }
}

} // namespace

int ExportFileTarget::TryOpenWriter(platform::AtomicFileWriter& writer) const {
    const int err = confined ? writer.TryOpen(confined->GetFolderFd(), confinedName) : writer.TryOpen(path);
    if (!err && elevated) {
        auto& files = elevated->files;
        if (std::none_of(files.begin(), files.end(), [this](const auto& file) { return file.first == path; }))
            files.emplace_back(path, destination);
    }
    return err;
}

int ExportFileTarget::GetFolderFd() const {
    return confined ? confined->GetFolderFd() : -1;
}

ExportFileTarget ExportFileTarget::WithFileName(const CString& fileName) const {
    ExportFileTarget other = *this;
    if (elevated) {
        // Another temp file, standing in for the file of that name beside
        // the destination.
        const int slash = destination.ReverseFind(u'/');
        other.destination = destination.Left(slash + 1) + fileName;
        other.path = MakeSystemTempFilePath(CString("_$zelreport$_"), CString("bin"));
        elevated->temps.push_back(other.path);
        return other;
    }
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    other.path = path.Left(slash + 1) + fileName;
    if (confined)
        other.confinedName = fileName.ToUtf8();
    return other;
}

ExportFileTarget MakeExportFileTarget(const platform::ConfinedPath* target, const CString& path,
                                      const CString& appended) {
    ExportFileTarget file;
    file.path = path;
    if (target && target->IsOpen()) {
        file.confined = target;
        file.confinedName = target->GetName() + appended.ToUtf8();
        file.path = target->GetResolvedPath() + appended;
    }
    return file;
}

ExportExe::ExportExe(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
                     const ExportGeometry& geometry, double scale, const CString& option)
    : m_context(context), m_run(run), m_fromPage(fromPage), m_toPage(toPage), m_scale(scale),
      m_option(option), m_pageWidth(geometry.pageWidth), m_pageHeight(geometry.pageHeight),
      m_printableWidth(geometry.printableWidth), m_printableHeight(geometry.printableHeight),
      m_leftMargin(geometry.leftMargin), m_topMargin(geometry.topMargin) {
    context.PrepareExportSettings(m_settings);
}

ExportExe::~ExportExe() = default;

CReportForm& ExportExe::GetReport() {
    return m_run.GetForm();
}

CString ExportExe::StripDirectory(const CString& path) {
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString ExportExe::MakeBaseName(const ExportSettings& settings) {
    if (!settings.reportTitle.IsEmpty())
        return settings.reportTitle;
    const CString name = StripDirectory(settings.reportFileName);
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

CString ExportExe::DottedExtension(const CString& path) {
    const int dot = ExtensionDot(path);
    return dot < 0 ? CString() : path.Mid(dot);
}

CString ExportExe::WriteFailure(const char* kind, const CString& path, const CString& reason) {
    return CString("The ") + CString(kind) + CString(" file could not be written: ") + path + CString(" (") +
           reason + CString(")");
}

CString ExportExe::WriteFailure(const char* kind, const CString& path, int err) {
    return WriteFailure(kind, path, CString::FromUtf8(std::strerror(err)));
}

bool ExportExe::WriteWholeFile(const ExportFileTarget& target, const uint8_t* bytes, size_t count,
                               const char* kind, CString& error) {
    platform::AtomicFileWriter writer;
    int err = target.TryOpenWriter(writer);
    if (!err)
        err = writer.TryWrite(bytes, count);
    if (!err)
        err = writer.TryCommit();
    if (err) {
        error = WriteFailure(kind, target.path, err);
        return false;
    }
    return true;
}

ExportExe::FileBatch::FileBatch(const char* kind)
    : m_kind(kind), m_batch(std::make_unique<platform::AtomicFileBatch>()),
      m_outcome(std::make_shared<Outcome>()) {}

ExportExe::FileBatch::~FileBatch() = default;

bool ExportExe::FileBatch::TryReported(CString& error) {
    const int err = m_outcome->error.load(std::memory_order_acquire);
    if (err == 0)
        return true;
    // Nothing after the file that failed goes into place.
    m_batch->Discard();
    m_paths.clear();
    error = WriteFailure(m_kind, m_outcome->path, err);
    return false;
}

void ExportExe::FileBatch::HandOver() {
    struct Handed {
        std::unique_ptr<platform::AtomicFileBatch> batch;
        std::vector<CString> paths;
        std::shared_ptr<Outcome> outcome;
    };
    auto handed =
        std::make_shared<Handed>(Handed{std::exchange(m_batch, std::make_unique<platform::AtomicFileBatch>()),
                                        std::move(m_paths), m_outcome});
    m_paths.clear();
    auto commit = [handed] {
        Outcome& outcome = *handed->outcome;
        // A batch after one that failed is only removed.
        if (outcome.error.load(std::memory_order_relaxed) != 0) {
            handed->batch->Discard();
            return;
        }
        size_t failed = 0;
        if (const int err = handed->batch->TryCommit(&failed)) {
            outcome.path = handed->paths[failed];
            outcome.error.store(err, std::memory_order_release);
        }
    };
    // One batch on its way and one waiting at most: the export waits
    // only when the disk falls that far behind its drawing.
    if (!m_worker)
        m_worker = std::make_unique<platform::SerialWorker>(1);
    m_worker->Post(commit);
}

int ExportExe::FileBatch::TryAdd(const ExportFileTarget& target, const uint8_t* bytes, size_t count) {
    platform::AtomicFileWriter writer;
    int err = target.TryOpenWriter(writer);
    if (!err)
        err = writer.TryWrite(bytes, count);
    if (!err) {
        m_paths.reserve(m_paths.size() + 1);
        err = m_batch->TryAdd(writer);
    }
    if (!err)
        m_paths.push_back(target.path);
    return err;
}

bool ExportExe::FileBatch::TryWrite(const ExportFileTarget& target, const uint8_t* bytes, size_t count,
                                    CString& error) {
    if (!TryReported(error))
        return false;
    int err = TryAdd(target, bytes, count);
    // Out of descriptors: the files waiting for their batch hold one each,
    // so they go into place first and the file is written again.
    if (err == EMFILE || err == ENFILE) {
        if (!TryCommit(error))
            return false;
        err = TryAdd(target, bytes, count);
    }
    if (err) {
        error = WriteFailure(m_kind, target.path, err);
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (m_batch->Count() == 1)
        m_started = now;
    if (m_batch->Count() >= kBatchFiles || m_batch->Bytes() >= kBatchBytes || now - m_started >= kBatchWait)
        HandOver();
    return true;
}

bool ExportExe::FileBatch::TryCommit(CString& error) {
    if (m_worker && !m_worker->Settle() && m_outcome->error.load(std::memory_order_acquire) == 0)
        m_outcome->error.store(EIO, std::memory_order_release);
    if (!TryReported(error))
        return false;
    // The last batch on this thread: nothing is left to draw meanwhile.
    size_t failed = 0;
    if (const int err = m_batch->TryCommit(&failed)) {
        error = WriteFailure(m_kind, m_paths[failed], err);
        m_paths.clear();
        return false;
    }
    m_paths.clear();
    return true;
}

bool ExportExe::CommitPackage(bool saved, const CString& reason, platform::AtomicFileWriter& file,
                              const char* kind, const CString& path, CString& error) {
    if (!saved) {
        error = WriteFailure(kind, path, reason);
        return false;
    }
    if (const int err = file.TryCommit()) {
        error = WriteFailure(kind, path, err);
        return false;
    }
    return true;
}

bool ExportExe::OpenOutput(const ExportFormat& format, const char* kind, ExportFileTarget& target,
                           platform::AtomicFileWriter& file, CString& error) {
    if (!ChooseOutput(format, target, error))
        return false;
    if (const int err = target.TryOpenWriter(file)) {
        error = WriteFailure(kind, target.path, err);
        return false;
    }
    m_context.ShowProgressWindow();
    m_context.UpdateProgress(0, format.startText);
    return true;
}

bool ExportExe::EndOutput(bool written, const ExportFormat& format, const ExportFileTarget& target,
                          platform::AtomicFileWriter& file, const char* logName,
                          const std::vector<CString>& warnings) {
    if (!written)
        file.Discard();
    if (m_context.IsLogOn())
        for (const CString& warning : warnings)
            m_context.WriteLog(CString("[") + CString(logName) + CString("] ") + warning + CString("\n"));
    return FinishOutput(written, format, target.path);
}

bool ExportExe::FinishOutput(bool written, const ExportFormat& format, const CString& path) {
    if (written)
        m_context.UpdateProgress(100, format.finishText);
    m_context.HideProgressWindow();
    if (written)
        m_context.SetExportFilePath(path);
    return written;
}

bool ExportExe::ChooseOutput(const ExportFormat& format, ExportFileTarget& target, CString& error) {
    error.Empty();
    CString path = m_context.GetExportFileName();
    const bool given = !path.IsEmpty();
    if (!given) {
        const CString extension = !format.dialogExtension.IsEmpty()          ? format.dialogExtension
                                  : format.extension.Left(1) == CString(".") ? format.extension.Mid(1)
                                                                             : format.extension;
        const std::optional<CString> chosen = m_context.AskExportFileName(
            extension, MakeBaseName(m_settings) + format.extension, format.filter);
        if (!chosen) {
            error = CString("No export file name is set.");
            return false;
        }
        if (chosen->IsEmpty())
            return false;
        path = *chosen;
    }
    CString appended;
    const CString own = DottedExtension(path);
    if (!format.extension.IsEmpty() && own.CompareNoCase(format.extension) != 0 &&
        (format.otherExtension.IsEmpty() || own.CompareNoCase(format.otherExtension) != 0))
        appended = format.extension;
    // A file name the control confined is written through its open folder;
    // a name from the dialog is the user's own choice and written by path.
    target = MakeExportFileTarget(given ? m_context.FindExportTarget() : nullptr, path + appended, appended);
    if (NeedsElevatedMove(target.path)) {
        // Written where the user can write, then put in place by the
        // helper, which checks the folder again on its side.
        const CString temp = MakeSystemTempFilePath(CString("_$zelreport$_"), CString("bin"));
        if (temp.IsEmpty()) {
            error = CString("No temp file could be made for the export to ") + target.path + CString(".");
            return false;
        }
        m_elevated = std::make_shared<ElevatedOutput>();
        m_elevated->temps.push_back(temp);
        target.elevated = m_elevated;
        target.destination = target.path;
        target.path = temp;
        target.confined = nullptr;
        target.confinedName.clear();
    }
    return true;
}

bool ExportExe::NeedsElevatedMove(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    if (slash <= 0)
        return false;
    std::string folder = path.Left(slash).ToUtf8();
    // A folder still to be made is made in the nearest one that exists.
    for (;;) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) && access(folder.c_str(), W_OK | X_OK) != 0 &&
                   (errno == EACCES || errno == EPERM || errno == EROFS);
        if (errno != ENOENT)
            return false;
        const size_t up = folder.rfind('/');
        if (up == std::string::npos || up == 0)
            return false;
        folder.resize(up);
    }
}

bool ExportExe::FinishElevatedOutput(bool succeeded, CString& error) {
    if (!m_elevated)
        return succeeded;
    auto removeTemps = [this] {
        for (const CString& temp : m_elevated->temps)
            if (!temp.IsEmpty())
                platform::TryRemoveRegularFile(temp);
    };
    if (succeeded && m_elevated->files.empty()) {
        removeTemps();
        return true;
    }
    if (!succeeded) {
        removeTemps();
        return false;
    }
    CString sources;
    CString destinations;
    for (const auto& file : m_elevated->files) {
        sources += file.first + CString("\n");
        destinations += file.second + CString("\n");
    }
    CString reason;
    IElevatedHelperService* helper = m_context.GetElevatedHelper();
    bool placed = false;
    if (!helper)
        reason = CString("The elevated helper is not available.");
    else if (m_elevated->convertRtfToDoc && m_elevated->files.size() == 1)
        placed = helper->ConvertRtfToDoc(m_elevated->files[0].first, m_elevated->files[0].second, reason);
    else
        placed = helper->FileMove(sources, destinations, reason);
    // What the helper did not take stays nowhere.
    removeTemps();
    if (!placed) {
        error = CString("The export could not be put in place: ") + reason;
        return false;
    }
    m_context.SetExportFilePath(m_elevated->files.back().second);
    return true;
}

void ExportExe::CollectPageWarnings(CDC& device) {
    ExportCDC* writer = DeviceWriter(&device);
    if (!writer)
        return;
    for (CString& warning : writer->TakeWarnings())
        if (std::find(m_pageWarnings.begin(), m_pageWarnings.end(), warning) == m_pageWarnings.end())
            m_pageWarnings.push_back(std::move(warning));
}

void ExportExe::ShowPageProgress(int page) {
    const int length = m_toPage - m_fromPage + 1;
    const int position = page - m_fromPage + 1;
    m_context.UpdateProgress(length > 0 ? position * 100 / length : 100,
                             FormatString(CString("Exporting  : Page %d / %d"), position, length));
}

bool ExportExe::RunDocumentPages(PageSink& sink, CString& error, bool progress) {
    const bool streamed = m_context.IsStreamingPages();
    for (int page = m_fromPage; page <= m_toPage; ++page) {
        if (m_context.IsJobCancelled()) {
            error = CString("The export was stopped.");
            return false;
        }
        if (streamed) {
            if (m_waitLogName && m_context.IsLogOn())
                m_context.WriteLog(FormatString(CString("[%s] Wait page : %d\n"), m_waitLogName, page));
            // A page that does not come ends the export: a blank page in
            // its place would look like a finished file.
            const StreamedPageWait wait = m_context.WaitForStreamedPage(page);
            if (wait != StreamedPageWait::Made) {
                error = FormatString(CString("The page %d could not be exported: %s."), page,
                                     DescribeMissingPage(wait));
                return false;
            }
        }
        auto unreadable = [&error, page] {
            error = FormatString(CString("The page %d could not be exported: it cannot be read."), page);
            return false;
        };
        if (page > m_document->GetPageCount())
            return unreadable();
        if (progress)
            ShowPageProgress(page);
        CDC* device = sink.BeginPage(page, error);
        if (!device)
            return false;
        if (!m_document->RenderOutputPage(device, m_scale, page))
            return unreadable();
        CollectPageWarnings(*device);
        if (!sink.EndPage(page, *device, error))
            return false;
        if (streamed)
            m_context.ReleaseStreamedPage(page);
        if (m_pagePause)
            m_context.LetWindowsFollow();
    }
    return true;
}

bool ExportExe::RunPages(PageSink& sink, CString& error, bool progress) {
    if (m_document)
        return RunDocumentPages(sink, error, progress);
    CReportForm& report = GetReport();
    PagePass pass(report, m_exportMode, m_scale);
    for (int page = 1; page <= m_toPage && !pass.IsDone(); ++page) {
        if (m_context.IsJobCancelled()) {
            error = CString("The export was stopped.");
            return false;
        }
        if (page < m_fromPage) {
            if (!pass.LayoutNext(m_measuringDC, false, error)) {
                error = CString("The pages could not be laid out: ") + error;
                return false;
            }
            continue;
        }
        if (progress)
            ShowPageProgress(page);
        CDC* device = sink.BeginPage(page, error);
        if (!device)
            return false;
        if (!pass.LayoutNext(*device, true, error)) {
            error = CString("The pages could not be laid out: ") + error;
            return false;
        }
        CollectPageWarnings(*device);
        if (!sink.EndPage(page, *device, error))
            return false;
        if (m_pagePause)
            m_context.LetWindowsFollow();
    }
    return true;
}

CDC* ExportExe::PageDeviceSink::BeginPage(int, CString&) {
    m_device = m_makeDevice();
    return m_device.get();
}

bool ExportExe::PageDeviceSink::EndPage(int, CDC&, CString&) {
    m_flush(*m_device);
    m_device.reset();
    return true;
}
