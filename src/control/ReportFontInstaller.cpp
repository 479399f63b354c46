#include "control/ReportFontInstaller.h"

#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>

#include "platform/AtomicFileWriter.h"
#include "platform/CDC.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/FontEngine.h"
#include "platform/HttpClient.h"
#include "platform/Notifier.h"
#include "supporter/ErrorText.h"
#include "supporter/StrUtil.h"
#include "supporter/StringSplit.h"

namespace {

constexpr const char* kDownloadFailedText = "Error : download files from a server.\nWindows Vista 이상인 "
                                            "경우 Browser를 관리자권한으로 실행해 주세요.";
constexpr const char* kHttpsOnlyText =
    "Error : download files from a server.\nReport fonts are downloaded only from https addresses.";
constexpr const char* kAddFailedText =
    "글꼴을 설치하는데 실패하였습니다.\nWindows Vista 이상인 경우 Browser를 관리자권한으로 실행해 주세요.";
constexpr const char* kInstalledText =
    "새로운 글꼴이 설치되었습니다.\n정상적으로 보이지 않으면 시스템 재시작 후 다시 실행하시기 바랍니다.";
constexpr uint32_t kExceptionLine = 6411;

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool StartsWithNoCase(const CString& text, const char* prefix) {
    CString head = text.Left(static_cast<int>(std::strlen(prefix)));
    return head.CompareNoCase(CString(prefix)) == 0;
}

// Streams a wanted reply into the work file, within the size limit, keeping
// its first bytes for the signature test.
class FontFileReader final : public platform::IHttpReplyReader {
public:
    FontFileReader(platform::AtomicFileWriter& writer, uint64_t limit) : m_writer(writer), m_limit(limit) {}

    bool OnReplyStart(const platform::HttpReply& head) override {
        if (head.status != 200)
            return false;
        if (head.contentLength && *head.contentLength > m_limit) {
            tooLarge = true;
            return false;
        }
        return true;
    }
    bool OnReplyData(const uint8_t* data, size_t size) override {
        if (size > m_limit - received) {
            tooLarge = true;
            return false;
        }
        received += size;
        for (size_t i = 0; i < size && headSize < sizeof(head); ++i)
            head[headSize++] = data[i];
        if (m_writer.TryWrite(data, size) != 0) {
            writeFailed = true;
            return false;
        }
        return true;
    }

    // Why the transfer did not give a whole font, for the log.
    CString FailureText(const platform::HttpReply& reply) const {
        if (tooLarge)
            return CString("larger than the limit");
        if (writeFailed)
            return CString("the file cannot be written");
        if (reply.status != 0 && reply.status != 200)
            return CString::FromUtf8("status " + std::to_string(reply.status));
        return CString::FromUtf8(std::string(platform::HttpResultName(reply.result)) + " " + reply.errorText);
    }

    uint64_t received = 0;
    uint8_t head[4] = {};
    size_t headSize = 0;
    bool tooLarge = false;
    bool writeFailed = false;

private:
    platform::AtomicFileWriter& m_writer;
    uint64_t m_limit;
};

} // namespace

ReportFontInstaller::ReportFontInstaller() : m_folder(DefaultFontsFolder()) {}

CString ReportFontInstaller::DefaultFontsFolder() {
    CString data = platform::GetAppDataFolder();
    return data.IsEmpty() ? CString() : data + CString("/fonts");
}

bool ReportFontInstaller::IsPlainFontFileName(const CString& name) {
    if (name.IsEmpty() || name == CString(".") || name.Find(CString("..")) >= 0)
        return false;
    for (char16_t c : name.View())
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool ReportFontInstaller::HasFontSignature(const uint8_t* data, size_t size) {
    if (size < 4)
        return false;
    static const uint8_t kSignatures[][4] = {
        {0x00, 0x01, 0x00, 0x00}, // TrueType outlines
        {'O', 'T', 'T', 'O'},     // OpenType with CFF outlines
        {'t', 'r', 'u', 'e'},     // TrueType of the older Mac form
        {'t', 't', 'c', 'f'},     // a collection of faces
    };
    for (const auto& s : kSignatures)
        if (std::memcmp(data, s, 4) == 0)
            return true;
    return false;
}

void ReportFontInstaller::Log(const CString& line) const {
    if (m_log)
        m_log(CString("[fonts] ") + line + CString("\n"));
}

bool ReportFontInstaller::LoadFontFile(const CString& path) {
    std::string native = path.ToUtf8();
    if (!platform::AddProcessFontFile(native)) {
        Log(CString("not a usable font file: ") + path);
        AfxMessageBox(CString(kAddFailedText), MB_ABORTRETRYIGNORE | MB_ICONERROR);
        return false;
    }
    // Widgets that ask Qt for the family find it too.
    platform::AddApplicationFontFile(native);
    return true;
}

ReportFontInstaller::Step ReportFontInstaller::InstallOne(const CString& name, const CString& base) {
    if (!IsPlainFontFileName(name)) {
        Log(CString("skipped, not a plain file name: \"") + name + CString("\""));
        return Step::Skipped;
    }
    CString target = m_folder + CString("/") + name;
    if (!m_folder.IsEmpty() && IsRegularFile(target.ToUtf8())) {
        // Fetched by an earlier run: only this process has to learn it.
        Log(CString("already kept: ") + target);
        return LoadFontFile(target) ? Step::Skipped : Step::Stop;
    }
    if (platform::IsFontKnown(name.ToUtf8())) {
        Log(CString("already installed: ") + name);
        return Step::Skipped;
    }

    std::string url = base.ToUtf8() + "fonts/" + EscapeUrlPathSegment(name.ToUtf8());
    if (!StartsWithNoCase(base, "https://")) {
        // A page must not make the viewer fetch code for the font engine over
        // a connection anyone on the way can change.
        Log(CString("refused, not an https address: ") + CString::FromUtf8(url));
        AfxMessageBox(CString(kHttpsOnlyText), MB_OK | MB_ICONERROR);
        return Step::Stop;
    }
    int err = m_folder.IsEmpty() ? ENOENT : platform::TryMakeFolders(m_folder);
    platform::AtomicFileWriter writer;
    if (err == 0)
        err = writer.TryOpen(target, 0600);
    if (err != 0) {
        Log(CString("the fonts folder cannot be written: ") + m_folder + CString(" (") +
            CString::FromUtf8(std::strerror(err)) + CString(")"));
        AfxMessageBox(CString(kDownloadFailedText), MB_OK | MB_ICONERROR);
        return Step::Stop;
    }

    platform::HttpRequest request;
    request.verb = platform::HttpVerb::Get;
    request.url = url;
    request.headerBlock = "Accept: */*";
    request.timeouts = platform::DefaultHttpTimeouts();
    FontFileReader reader(writer, m_maxBytes);
    platform::HttpReply reply = platform::SendHttpRequest(request, &reader);
    if (!reply.Completed() || reply.status != 200) {
        Log(CString("download failed: ") + CString::FromUtf8(url) + CString(": ") +
            reader.FailureText(reply));
        writer.Discard();
        AfxMessageBox(CString(kDownloadFailedText), MB_OK | MB_ICONERROR);
        return Step::Stop;
    }
    if (!HasFontSignature(reader.head, reader.headSize)) {
        Log(CString("not a font file: ") + CString::FromUtf8(url));
        writer.Discard();
        AfxMessageBox(CString(kAddFailedText), MB_ABORTRETRYIGNORE | MB_ICONERROR);
        return Step::Stop;
    }
    if (writer.TryCommit() != 0) {
        Log(CString("the font file cannot be written: ") + target);
        AfxMessageBox(CString(kDownloadFailedText), MB_OK | MB_ICONERROR);
        return Step::Stop;
    }
    if (!LoadFontFile(target)) {
        platform::TryRemoveRegularFile(target);
        return Step::Stop;
    }
    Log(CString("installed: ") + target);
    return Step::Done;
}

void ReportFontInstaller::Install(const CString& fontList, const CString& fileURL) {
    if (fontList.IsEmpty())
        return;
    StringSplit split(fontList, CString(","), false);
    if (split.GetCount() == 0)
        return;
    CString base = fileURL;
    if (!base.IsEmpty() && base.Right(1) != CString("/"))
        base += CString("/");
    m_installed = false;
    for (int i = 0; i < split.GetCount(); ++i) {
        try {
            Step step = InstallOne(split.GetToken(i), base);
            if (step == Step::Stop)
                return;
            if (step == Step::Done)
                m_installed = true;
        } catch (CException& e) {
            AfxMessageBox(FormatHResultError(CString("ZelViewerXCtl"), kExceptionLine, e), MB_OK);
        } catch (std::bad_alloc&) {
            AfxMessageBox(FormatHResultError(CString("ZelViewerXCtl"), kExceptionLine, CMemoryException()),
                          MB_OK);
        }
    }
    if (m_installed)
        AfxMessageBox(CString(kInstalledText), MB_OK | MB_ICONINFORMATION);
}
