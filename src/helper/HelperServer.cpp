#include "helper/HelperServer.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "helper/HtmlPicture.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DocConverter.h"
#include "platform/ExternalProgram.h"
#include "platform/HelperChannel.h"

namespace helper {

const char* const kElevatedStatusLine = "zelviewer-helper-status ";
const char* const kElevatedProblemLine = "zelviewer-helper-problem ";

namespace {

// A consent prompt waits for the user; a move that takes longer than this
// counts as hung.
constexpr auto kElevationLimit = std::chrono::minutes(10);
// The largest RTF file converted.
constexpr size_t kMaxRtfBytes = size_t{1} << 30;

struct MethodName {
    const char* name;
    int32_t id;
};

const MethodName kMethods[] = {
    {"FileMove", kFileMove},
    {"FileMoveUAC", kFileMoveUAC},
    {"HtmlToImage", kHtmlToImage},
    {"HtmlToImage4", kHtmlToImage4},
    {"ConvertRtfToDoc", kConvertRtfToDoc},
    {"ConvertRtfToDocUAC", kConvertRtfToDocUAC},
};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Text(const Variant& value) {
    return value.Text().ToUtf8();
}

CallResult Fail(HRESULT status, std::string reason) {
    return CallResult{status, std::move(reason)};
}

// The user the elevated half works for: the one pkexec names; without root
// rights (the stand-in elevator) only the user whose rights it has.
bool InvokingUser(uid_t& user, std::string& reason) {
    const std::string named = Env("PKEXEC_UID");
    if (named.empty()) {
        if (geteuid() == 0) {
            reason = "the elevated half was not started by pkexec";
            return false;
        }
        user = geteuid();
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(named.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || end == named.c_str() || value > 0xFFFFFFFEul) {
        reason = "PKEXEC_UID is not a user id";
        return false;
    }
    user = static_cast<uid_t>(value);
    // Without root rights it works with the rights it has, for their user.
    if (geteuid() != 0 && user != geteuid()) {
        reason = "without root rights the elevated half moves only its own user's files";
        return false;
    }
    return true;
}

// The rules for moves for `user`. The elevated half with root rights reads
// only root's own list; a list of another name serves the helper itself and
// the stand-in elevator, which have no more rights than their user.
bool RulesFor(uid_t user, bool elevated, const HelperSettings& settings, MoveRules& rules,
              std::string& reason) {
    rules.owner = user;
    const passwd* account = getpwuid(user);
    rules.group = account ? account->pw_gid : static_cast<gid_t>(-1);
    const bool raised = elevated && geteuid() == 0;
    const std::string list = !raised && !settings.targetFoldersOverride.empty()
                                 ? settings.targetFoldersOverride
                                 : kTargetFoldersFile;
    return ReadTargetFolders(list, raised, rules.targetFolders, reason);
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > kMaxRtfBytes) {
        reason = fd < 0 ? "the RTF file cannot be opened: " + std::string(std::strerror(errno))
                        : "the RTF file is not a regular file of a size that can be converted";
        if (fd >= 0)
            close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    bytes.resize(done);
    return true;
}

} // namespace

int32_t FindHelperMethod(const CString& name) {
    for (const MethodName& method : kMethods)
        if (name.CompareNoCase(CString(method.name)) == 0)
            return method.id;
    return 0;
}

HelperSettings HelperSettings::FromEnvironment() {
    HelperSettings settings;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0)
        settings.selfPath.assign(self, static_cast<size_t>(length));
    if (const std::string value = Env("ZELVIEWER_ELEVATOR"); !value.empty())
        settings.elevator = value;
    if (const std::string value = Env("ZELVIEWER_DOC_CONVERTER"); !value.empty())
        settings.docConverter = value;
    if (const std::string value = Env("ZELVIEWER_BROWSER"); !value.empty())
        settings.browser = value;
    settings.targetFoldersOverride = Env("ZELVIEWER_HELPER_TARGETS");
    return settings;
}

HelperMethods::HelperMethods(HelperSettings settings, std::string token)
    : m_settings(std::move(settings)), m_token(std::move(token)) {}

bool HelperMethods::TokenMatches(const Variant& key) const {
    if (key.Type() != VT_BSTR || m_token.empty())
        return false;
    const std::string given = Text(key);
    // Compared in full whatever the first difference, so the time taken
    // tells nothing of the token.
    unsigned char difference = given.size() == m_token.size() ? 0 : 1;
    for (size_t i = 0; i < given.size() && i < m_token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ m_token[i]);
    return difference == 0;
}

bool HelperMethods::OwnRules(MoveRules& rules, std::string& reason) const {
    return RulesFor(getuid(), false, m_settings, rules, reason);
}

CallResult HelperMethods::MoveOwn(const std::string& sources, const std::string& destinations) {
    MoveRules rules;
    std::string reason;
    if (!OwnRules(rules, reason))
        return Fail(E_ACCESSDENIED, reason);
    const MoveOutcome outcome = MoveFileList(sources, destinations, rules);
    return CallResult{outcome.status, outcome.Reason()};
}

CallResult HelperMethods::MoveElevated(const std::string& sources, const std::string& destinations) {
    const std::string elevator = platform::FindProgramPath(m_settings.elevator);
    if (elevator.empty())
        return Fail(E_ACCESSDENIED,
                    "the program that raises rights, " + m_settings.elevator + ", was not found");
    if (m_settings.selfPath.empty())
        return Fail(E_FAIL, "the helper cannot find its own program");
    std::string request;
    platform::EncodeHelperRecord(
        {Variant(CString::FromUtf8(sources)), Variant(CString::FromUtf8(destinations))}, request);
    const uint32_t length = static_cast<uint32_t>(request.size());
    std::string framed;
    for (int i = 0; i < 4; ++i)
        framed.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    framed += request;
    const platform::ProgramResult run =
        platform::RunProgramWithInput(elevator, {m_settings.selfPath, "--elevated"}, framed, kElevationLimit);
    if (run.startError)
        return Fail(E_ACCESSDENIED, elevator + " could not be started: " + std::strerror(run.startError));
    if (run.timedOut)
        return Fail(E_ACCESSDENIED, "the elevation did not finish in time");
    // The elevated half's own report; what pkexec says when it refused.
    HRESULT status = E_FAIL;
    bool reported = false;
    std::string problems;
    std::string other;
    for (const std::string& line : SplitList(run.output + "\n", '\n')) {
        if (line.rfind(kElevatedStatusLine, 0) == 0) {
            status = static_cast<HRESULT>(
                std::strtoul(line.c_str() + std::strlen(kElevatedStatusLine), nullptr, 16));
            reported = true;
        } else if (line.rfind(kElevatedProblemLine, 0) == 0) {
            problems += (problems.empty() ? "" : "\n") + line.substr(std::strlen(kElevatedProblemLine));
        } else if (!line.empty()) {
            other = line;
        }
    }
    if (!reported) {
        if (run.exitStatus == 126)
            return Fail(E_ACCESSDENIED, "the elevation was dismissed");
        if (run.exitStatus == 127)
            return Fail(E_ACCESSDENIED, "the elevation was refused" + (other.empty() ? "" : ": " + other));
        return Fail(E_FAIL, "the elevated half gave no outcome (" + run.DescribeEnd() + ")" +
                                (other.empty() ? "" : ": " + other));
    }
    return CallResult{status, problems};
}

CallResult HelperMethods::ConvertRtfToDoc(const std::string& source, const std::string& destination,
                                          bool elevated) {
    if (source.empty() || destination.empty())
        return Fail(E_INVALIDARG, "the RTF file and the Word document must both be named");
    std::vector<uint8_t> rtf;
    std::string reason;
    if (!ReadRegularFile(source, rtf, reason))
        return Fail(E_FAIL, reason);
    std::vector<uint8_t> doc;
    CString failure;
    // The office suite runs with the user's rights here, never raised ones.
    if (!platform::ConvertRtfToDoc(m_settings.docConverter, rtf, doc, failure))
        return Fail(E_FAIL, "the RTF file could not be converted: " + failure.ToUtf8());
    const std::string document = source + ".doc";
    if (const int err =
            platform::TryWriteFileAtomically(CString::FromUtf8(document), doc.data(), doc.size(), 0644))
        return Fail(E_FAIL, "the Word document " + document + " cannot be written: " + std::strerror(err));
    const CallResult moved = elevated ? MoveElevated(document, destination) : MoveOwn(document, destination);
    if (FAILED(moved.status)) {
        unlink(document.c_str());
        return moved;
    }
    if (unlink(source.c_str()) != 0)
        return Fail(E_FAIL, "the Word document is in place, but the RTF file cannot be removed: " +
                                std::string(std::strerror(errno)));
    return moved;
}

CallResult HelperMethods::HtmlToImage(const std::string& source, const std::string& destination, int width,
                                      int height, bool contentWidth) {
    HtmlPictureRequest request;
    request.source = source;
    request.destination = destination;
    request.width = width;
    request.height = height;
    request.contentWidth = contentWidth;
    std::string reason;
    if (!RenderHtmlPicture(m_settings.browser, request, reason))
        return Fail(E_FAIL, reason);
    return CallResult{};
}

CallResult HelperMethods::Invoke(int32_t id, const std::vector<Variant>& args) {
    switch (id) {
    case kFileMove:
    case kFileMoveUAC:
    case kConvertRtfToDoc:
    case kConvertRtfToDocUAC: {
        if (args.size() != 3)
            return Fail(DISP_E_BADPARAMCOUNT, "the method takes the caller token and two paths");
        for (const Variant& arg : args)
            if (arg.Type() != VT_BSTR && !arg.IsEmpty())
                return Fail(DISP_E_TYPEMISMATCH, "the method takes texts");
        if (!TokenMatches(args[0]))
            return Fail(E_ACCESSDENIED, "the caller token does not match");
        const std::string source = Text(args[1]);
        const std::string destination = Text(args[2]);
        if (id == kFileMove)
            return MoveElevated(source, destination);
        if (id == kFileMoveUAC)
            return MoveOwn(source, destination);
        return ConvertRtfToDoc(source, destination, id == kConvertRtfToDoc);
    }
    case kHtmlToImage:
    case kHtmlToImage4:
        if (args.size() != 4)
            return Fail(DISP_E_BADPARAMCOUNT, "the method takes two paths, a width and a height");
        if (args[0].Type() != VT_BSTR || args[1].Type() != VT_BSTR || args[2].Type() != VT_I4 ||
            args[3].Type() != VT_I4)
            return Fail(DISP_E_TYPEMISMATCH, "the method takes two paths, a width and a height");
        return HtmlToImage(Text(args[0]), Text(args[1]), args[2].I4(), args[3].I4(), id == kHtmlToImage4);
    default:
        return Fail(DISP_E_MEMBERNOTFOUND, "the helper has no method with this id");
    }
}

int ServeChannel(int fd, const HelperSettings& settings) {
    std::vector<Variant> record;
    // The control's hello carries the token of this start.
    if (platform::ReadHelperRecord(fd, record) != 0 || record.size() != 2 || record[0].Type() != VT_I4 ||
        record[0].I4() != static_cast<int32_t>(platform::HelperRecordKind::Hello) ||
        record[1].Type() != VT_BSTR || record[1].Text().GetLength() < 16) {
        std::cerr << "ZelViewerXVista: the channel did not start with the control's greeting\n";
        return 2;
    }
    HelperMethods methods(settings, Text(record[1]));
    if (platform::WriteHelperRecord(fd, {Variant(static_cast<int32_t>(S_OK))}) != 0)
        return 0;
    for (;;) {
        const int err = platform::ReadHelperRecord(fd, record);
        if (err == ENODATA)
            return 0;
        if (err != 0 || record.empty() || record[0].Type() != VT_I4) {
            // A stream out of step cannot be answered.
            std::cerr << "ZelViewerXVista: a malformed call ended the channel\n";
            return 2;
        }
        const auto kind = static_cast<platform::HelperRecordKind>(record[0].I4());
        std::vector<Variant> answer;
        if (kind == platform::HelperRecordKind::Lookup && record.size() == 2 && record[1].Type() == VT_BSTR) {
            const int32_t id = FindHelperMethod(record[1].Text());
            answer = {Variant(static_cast<int32_t>(id ? S_OK : DISP_E_UNKNOWNNAME)), Variant(id)};
        } else if (kind == platform::HelperRecordKind::Invoke && record.size() >= 2) {
            const int32_t id =
                record[1].Type() == VT_I4 ? record[1].I4() : FindHelperMethod(record[1].Text());
            CallResult result =
                id ? methods.Invoke(id, std::vector<Variant>(record.begin() + 2, record.end()))
                   : Fail(DISP_E_UNKNOWNNAME, "the helper has no method of this name");
            answer = {Variant(static_cast<int32_t>(result.status)), Variant(),
                      Variant(CString::FromUtf8(result.reason))};
        } else {
            answer = {Variant(static_cast<int32_t>(E_INVALIDARG)), Variant(), Variant("not a call")};
        }
        if (platform::WriteHelperRecord(fd, answer) != 0)
            return 0;
    }
}

int RunElevatedHalf(const HelperSettings& settings) {
    auto report = [](HRESULT status, const std::vector<std::string>& problems) {
        for (const std::string& problem : problems)
            std::cout << kElevatedProblemLine << problem << "\n";
        char line[32];
        std::snprintf(line, sizeof line, "%08x", static_cast<unsigned>(status));
        std::cout << kElevatedStatusLine << line << std::endl;
        return 0;
    };
    std::vector<Variant> request;
    if (platform::ReadHelperRecord(STDIN_FILENO, request, 10000) != 0 || request.size() != 2 ||
        request[0].Type() != VT_BSTR || request[1].Type() != VT_BSTR)
        return report(E_INVALIDARG, {"the move request could not be read"});
    uid_t user = 0;
    std::string reason;
    MoveRules rules;
    if (!InvokingUser(user, reason) || !RulesFor(user, true, settings, rules, reason))
        return report(E_ACCESSDENIED, {reason});
    const MoveOutcome outcome = MoveFileList(Text(request[0]), Text(request[1]), rules);
    return report(outcome.status, outcome.problems);
}

} // namespace helper
