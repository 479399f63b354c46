#pragma once
// What every exporter shares: the run it exports with the page range and
// geometry the export manager decided, where its file goes, and one page
// loop. Pages before the range are laid out without output on a measuring
// device, so the data and the page counters reach the first page written;
// each page of the range is drawn on the device the format gives for it.
// Files are replaced whole or not at all (platform/AtomicFileWriter.h).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/PageGeometry.h"
#include "export/ExportOptions.h"
#include "platform/CDC.h"
#include "platform/CString.h"
#include "repository/ExportMode.h"

class CReportForm;
class IEngineContext;
class ReportRun;
class ZelDocument;
namespace platform {
class AtomicFileBatch;
class AtomicFileWriter;
class ConfinedPath;
class SerialWorker;
} // namespace platform

// The files of an export to a folder the user cannot write: each is written
// to a temp file first, and the helper program puts them all in place with
// raised rights once the export has succeeded.
struct ElevatedOutput {
    // Temp file and destination, in the order the files were opened.
    std::vector<std::pair<CString, CString>> files;
    // Every temp file made for the export, opened or not; all are removed
    // at the end.
    std::vector<CString> temps;
    // The temp file is RTF that the helper turns into the Word document at
    // the destination.
    bool convertRtfToDoc = false;
};

// The file an export writes: a confined target's folder and a name in it,
// or a plain path.
struct ExportFileTarget {
    const platform::ConfinedPath* confined = nullptr;
    std::string confinedName;
    CString path;
    // Set when `path` is a temp file standing in for `destination`.
    std::shared_ptr<ElevatedOutput> elevated;
    CString destination;
    // Opens the writer on the file; an elevated file is noted for its move.
    int TryOpenWriter(platform::AtomicFileWriter& writer) const;
    // The folder descriptor of a confined target, -1 for a plain path.
    int GetFolderFd() const;
    // Another file of the same folder (an image export's page files).
    ExportFileTarget WithFileName(const CString& fileName) const;
};
// The target for `path`, which is the control's export file name with
// `appended` added: through the control's confined target when it has one.
ExportFileTarget MakeExportFileTarget(const platform::ConfinedPath* target, const CString& path,
                                      const CString& appended);

// The texts of a format around its run.
struct ExportFormat {
    // ".pdf": added to a path whose own extension differs.
    CString extension;
    // The save-as dialog's filter, "PDF Files(*.pdf)|*.pdf||".
    CString filter;
    // The dialog's default extension ("jpg") for a format that appends
    // none; empty: the extension's.
    CString dialogExtension;
    CString startText;
    CString finishText;
    // A second extension a path may keep instead (".htm"); empty: none.
    CString otherExtension;
};

class ExportExe {
public:
    ExportExe(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);
    virtual ~ExportExe();
    ExportExe(const ExportExe&) = delete;
    ExportExe& operator=(const ExportExe&) = delete;

    // Writes the whole export. False with the reason when nothing was
    // written; a cancelled save-as dialog is false with an empty reason.
    virtual bool Run(CString& error) = 0;

    // The pages come from the document instead of the report's layout: a
    // loaded ZRF file, a spooled preview, or the pages the control streams
    // in while the export runs (IEngineContext::IsStreamingPages). Not owned.
    void SetPageDocument(ZelDocument* document) { m_document = document; }

    // What the report's pages are laid out for: the mode of the option's
    // export-mode code, which the export manager sets before `Run`. Until
    // then an exporter draws as the picture and PDF exports do, with the
    // mode of the counting pass.
    void SetExportMode(const ExportMode& mode) { m_exportMode = mode; }
    const ExportMode& GetExportMode() const { return m_exportMode; }

    // Puts the files of an export to a folder the user cannot write into
    // place through the helper program, after `Run`; with `succeeded` false
    // the temp files are only removed. False with the reason when the
    // helper could not put them in place (nothing is reported as written).
    bool FinishElevatedOutput(bool succeeded, CString& error);

    // What the pages' writers could not write and went on after (a picture
    // that would not encode), each text once, for the export manager to
    // tell when the export is done.
    std::vector<CString> TakePageWarnings() { return std::exchange(m_pageWarnings, {}); }

    // Whether the user cannot write the folder of `path` (or the nearest
    // folder above it that exists), so the file must be put in place with
    // raised rights.
    static bool NeedsElevatedMove(const CString& path);

    // The text after the last "/" or "\" of the path; the whole path when it
    // has neither.
    static CString StripDirectory(const CString& path);
    // The output's base name: the report title when there is one, else the
    // definition's file name without its folder and last extension.
    static CString MakeBaseName(const ExportSettings& settings);
    // The extension of the file's own name from its "." ("" when none; a
    // dot in a folder name is none).
    static CString DottedExtension(const CString& path);

    // "The <kind> file could not be written: <path> (<reason>)".
    static CString WriteFailure(const char* kind, const CString& path, const CString& reason);
    static CString WriteFailure(const char* kind, const CString& path, int err);
    // The bytes as the target's file, replacing an earlier one whole; false
    // with the WriteFailure text of `kind`.
    static bool WriteWholeFile(const ExportFileTarget& target, const uint8_t* bytes, size_t count,
                               const char* kind, CString& error);
    // Many files of one export written in turn (the picture export's file
    // a page), each replacing an earlier one whole, without the export
    // waiting for the disk at every file. The files go into place a batch
    // at a time and in the order written: a batch is synced and renamed on
    // a thread of its own (platform::AtomicFileBatch) once it holds
    // kBatchFiles files or kBatchBytes bytes, or its first file has waited
    // kBatchWait, while the export draws on; TryCommit puts the rest in
    // place and waits for it all. One batch is on its way and one waits at
    // most, so the export waits for the disk only when the disk is slower
    // than the drawing, and what is held (descriptors, files not yet in
    // place) stays the same for 100 pages or 100,000. A file shows up half
    // a second or so after it is written (with the next file or TryCommit,
    // when they come slower), each target is its old file or the
    // complete new one whatever happens to the machine, and when one file
    // fails the files before it are in place and none after it is, as when
    // each file was put in place before the next was written.
    //
    // All or none (platform::AtomicFileSet) would not be better here: the
    // files are whole pictures of their own, not parts of one document, so
    // a failure at page 900 of 1,000 would throw away 899 good pages, the
    // folder would show nothing until the very end of a long export while
    // the progress window counts pages, and every old file would stay on
    // the disk beside its new one until the end.
    class FileBatch {
    public:
        // `kind` names the files in the WriteFailure texts.
        explicit FileBatch(const char* kind);
        // Lets the batch being put in place finish and removes the files of
        // the others: destroyed before TryCommit (an exception), the export
        // leaves no work file behind.
        ~FileBatch();
        FileBatch(const FileBatch&) = delete;
        FileBatch& operator=(const FileBatch&) = delete;

        // The bytes as the target's file, whole, to be put in place with
        // its batch (at once, when the descriptors run out). False with the
        // WriteFailure text of the file that failed: this one, or one of an
        // earlier batch that could not be put in place; the batch's files
        // written since are then removed.
        bool TryWrite(const ExportFileTarget& target, const uint8_t* bytes, size_t count, CString& error);
        // Puts every file written in place and waits until they are; false
        // as TryWrite is.
        bool TryCommit(CString& error);

        static constexpr size_t kBatchFiles = 32;
        static constexpr uint64_t kBatchBytes = uint64_t{32} << 20;
        static constexpr std::chrono::milliseconds kBatchWait{500};

    private:
        // What a batch handed over met: the errno of the first failure and
        // the file's path. Set by the batches' thread, read by the export's
        // once the error is seen (release and acquire on `error`).
        struct Outcome {
            std::atomic<int> error{0};
            CString path;
        };
        // The file written and added to the batch; 0 or the errno.
        int TryAdd(const ExportFileTarget& target, const uint8_t* bytes, size_t count);
        // Hands the batch so far to the thread.
        void HandOver();
        bool TryReported(CString& error);

        const char* m_kind;
        std::unique_ptr<platform::AtomicFileBatch> m_batch;
        std::vector<CString> m_paths;
        std::chrono::steady_clock::time_point m_started;
        std::shared_ptr<Outcome> m_outcome;
        // Made with the first batch handed over; destroyed first.
        std::unique_ptr<platform::SerialWorker> m_worker;
    };
    // The end of a package written into `file`: `saved` with the writer's
    // `reason` when it is not, then the target replaced. False with the
    // WriteFailure text of `kind`.
    static bool CommitPackage(bool saved, const CString& reason, platform::AtomicFileWriter& file,
                              const char* kind, const CString& path, CString& error);

protected:
    // Where the export goes: the control's export file name, else the
    // save-as dialog's choice; the format's extension is appended when the
    // path's own differs. False with an empty error after Cancel.
    bool ChooseOutput(const ExportFormat& format, ExportFileTarget& target, CString& error);
    // ChooseOutput, then the target opened in `file` first, so that an
    // output that cannot be written is known before any page is drawn, and
    // the progress window shown with the format's start text. False with the
    // WriteFailure text of `kind` (an empty error after Cancel).
    bool OpenOutput(const ExportFormat& format, const char* kind, ExportFileTarget& target,
                    platform::AtomicFileWriter& file, CString& error);
    // The end of a run that opened its output: the file discarded unless
    // `written`, each warning logged as "[logName] warning", then progress
    // 100 with the format's finish text and the exported path when written,
    // and the progress window hidden. Returns `written`.
    bool EndOutput(bool written, const ExportFormat& format, const ExportFileTarget& target,
                   platform::AtomicFileWriter& file, const char* logName,
                   const std::vector<CString>& warnings);
    // Progress 100 with the format's finish text and `path` as the exported
    // file when `written`, and the progress window hidden. Returns `written`.
    bool FinishOutput(bool written, const ExportFormat& format, const CString& path);

    // The format's side of the page loop.
    class PageSink {
    public:
        virtual ~PageSink() = default;
        // The device page `page` is drawn on; null with the reason to stop.
        virtual CDC* BeginPage(int page, CString& error) = 0;
        // The page is drawn on the device; false with the reason to stop.
        virtual bool EndPage(int page, CDC& device, CString& error) = 0;
    };
    // The sink of a writer that makes a device context for every page and
    // turns what the page drew into its output when the device's page is
    // flushed: the writer's NewPage() and CreateDC() (a std::unique_ptr to a
    // device with FlushPage()) before each page, the flush after it.
    class PageDeviceSink final : public PageSink {
    public:
        template <class Writer>
        explicit PageDeviceSink(Writer& writer)
            : m_makeDevice([&writer]() -> std::unique_ptr<CDC> {
                  writer.NewPage();
                  return writer.CreateDC();
              }),
              // The device is the one the writer made, so its type is known.
              m_flush([](CDC& device) {
                  using Device = typename decltype(std::declval<Writer&>().CreateDC())::element_type;
                  static_cast<Device&>(device).FlushPage();
              }) {}

        CDC* BeginPage(int page, CString& error) override;
        bool EndPage(int page, CDC& device, CString& error) override;

    private:
        std::function<std::unique_ptr<CDC>()> m_makeDevice;
        void (*m_flush)(CDC& device);
        std::unique_ptr<CDC> m_device;
    };
    // Pages 1 to `m_toPage`: before `m_fromPage` laid out on the measuring
    // device, from it drawn through the sink, with progress and a stop
    // between pages. False with the reason.
    // Without `progress` the pages go by without progress steps.
    // With a page document the pages of the range are drawn from it
    // instead; streamed pages are waited for and let go once drawn. With
    // `m_pagePause` the windows catch up after every page.
    bool RunPages(PageSink& sink, CString& error, bool progress = true);

    CReportForm& GetReport();
    CDC& GetMeasuringDC() { return m_measuringDC; }

    IEngineContext& m_context;
    ReportRun& m_run;
    int m_fromPage;
    int m_toPage;
    double m_scale;
    CString m_option;
    double m_pageWidth;
    double m_pageHeight;
    double m_printableWidth;
    double m_printableHeight;
    double m_leftMargin;
    double m_topMargin;
    ExportSettings m_settings;
    // The page document the pages are drawn from; null: the report.
    ZelDocument* m_document = nullptr;
    // The files to put in place with raised rights; null: none.
    std::shared_ptr<ElevatedOutput> m_elevated;
    // The class name of the streamed-page wait's log line ("[ExportPDF]
    // Wait page : %d"); null: the wait is not logged.
    const char* m_waitLogName = nullptr;
    // The formats that have always stopped after each page for the progress
    // window: it repaints and a stop is seen before the next page. The
    // window thread's waiting events are handled there
    // (IEngineContext::LetWindowsFollow); the export never sleeps.
    bool m_pagePause = false;
    ExportMode m_exportMode = ExportMode::Pagination();

private:
    bool RunDocumentPages(PageSink& sink, CString& error, bool progress);
    // The page's device's warnings, before the sink lets it go.
    void CollectPageWarnings(CDC& device);
    std::vector<CString> m_pageWarnings;
    void ShowPageProgress(int page);

    CDC m_measuringDC;
};
