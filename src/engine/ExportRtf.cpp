#include "engine/ExportRtf.h"

#include <cstring>
#include <memory>

#include "document/ZelDocument.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "export/RTF/RtfWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"
#include "platform/ExternalProgram.h"
#include "platform/FileIO.h"
#include "platform/WorkFolder.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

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

// A converter that takes longer than this on one report counts as hung.
constexpr auto kConversionLimit = std::chrono::minutes(10);
// The largest Word document read back from the converter.
constexpr uint64_t kMaxDocBytes = uint64_t{4} << 30;

// A Word 97-2003 document is an OLE compound file.
bool IsCompoundFile(const std::vector<uint8_t>& bytes) {
    static const uint8_t kMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return bytes.size() >= sizeof kMagic && std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
}

// The converter's last line of output, for the message.
CString LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t start = text.find_last_of('\n');
    return CString::FromUtf8(start == std::string::npos ? text : text.substr(start + 1));
}

} // namespace

// A device context for every page; the page's text cells become tables
// when the page is done.
class ExportRtf::Pages final : public PageSink {
public:
    explicit Pages(RtfWriter& writer) : m_writer(writer) {}

    CDC* BeginPage(int, CString&) override {
        m_writer.NewPage();
        m_device = m_writer.CreateDC();
        return m_device.get();
    }

    bool EndPage(int, CDC&, CString&) override {
        m_device->FlushPage();
        m_device.reset();
        return true;
    }

private:
    RtfWriter& m_writer;
    std::unique_ptr<RtfPageDevice> m_device;
};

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
    const std::string converter = m_settings.rtfDocConverter.ToUtf8();
    auto fail = [&](const CString& reason) {
        error = CString("The RTF file could not be converted to a Word document (") + reason + CString(").");
        return false;
    };
    if (!platform::IsProgramAvailable(converter))
        return fail(CString("no converter: ") + m_settings.rtfDocConverter +
                    CString(" was not found; install LibreOffice or set ZELVIEWER_DOC_CONVERTER"));
    CString workError;
    std::unique_ptr<platform::WorkFolder> work = platform::WorkFolder::TryCreate(CString("doc-"), workError);
    if (!work)
        return fail(CString("no work folder: ") + workError);
    const std::string folder = work->GetPath().ToUtf8();
    const std::string source = folder + "/report.rtf";
    const CString sourcePath = CString::FromUtf8(source);
    if (const int err = platform::TryWriteFileAtomically(sourcePath, rtf.data(), rtf.size()))
        return fail(CString("the work file could not be written: ") + CString::FromUtf8(std::strerror(err)));
    // A profile of its own, so that a running office or a locked user
    // profile does not take the conversion over.
    const std::vector<std::string> arguments = {
        "--headless",   "--norestore", "-env:UserInstallation=file://" + folder + "/profile",
        "--convert-to", "doc",         "--outdir",
        folder,         source};
    const platform::ProgramResult result = platform::RunProgram(converter, arguments, kConversionLimit);
    if (result.startError)
        return fail(m_settings.rtfDocConverter + CString(" could not be started: ") +
                    CString::FromUtf8(std::strerror(result.startError)));
    if (result.timedOut)
        return fail(m_settings.rtfDocConverter + CString(" did not finish in time"));
    if (result.exitStatus != 0)
        return fail(m_settings.rtfDocConverter + CString(" failed with status ") +
                    FormatString(CString("%d"), result.exitStatus) + CString(": ") + LastLine(result.output));
    std::vector<uint8_t> doc;
    try {
        doc = platform::ReadWholeFile(CString::FromUtf8(folder + "/report.doc"), kMaxDocBytes);
    } catch (const CException&) {
        doc.clear();
    }
    if (!IsCompoundFile(doc))
        return fail(m_settings.rtfDocConverter + CString(" made no Word document: ") +
                    LastLine(result.output));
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
    geometry.landscape = info && info->GetOrientation() == CString("Landscape");
    geometry.pageWidth = static_cast<int>(m_pageWidth);
    geometry.pageHeight = static_cast<int>(m_pageHeight);
    geometry.printableWidth = static_cast<int>(m_printableWidth);
    geometry.printableHeight = static_cast<int>(m_printableHeight);
    geometry.leftMargin = static_cast<int>(m_leftMargin);
    geometry.topMargin = static_cast<int>(m_topMargin);
    const CString language = m_document ? m_document->GetLanguage() : info ? info->GetLanguage() : CString();

    bool written = false;
    try {
        RtfWriter writer(&GetMeasuringDC(), geometry, language);
        Pages pages(writer);
        if (RunPages(pages, error)) {
            if (!doc) {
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
    if (!written)
        file.Discard();
    if (written)
        m_context.UpdateProgress(100, format.finishText);
    m_context.HideProgressWindow();
    if (written)
        m_context.SetExportFilePath(target.path);
    return written;
}
