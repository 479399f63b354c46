#include "host/CommandLineReport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "export/ExportOptions.h"
#include "host/CommandLineInputs.h"
#include "host/ControlCalls.h"
#include "host/ControlLibrary.h"
#include "host/HostProtocol.h"
#include "host/RunCleanup.h"
#include "host/RunMessageSink.h"
#include "platform/Ado.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/MessageWindow.h"
#include "platform/Notifier.h"
#include "platform/PathConfinement.h"
#include "supporter/DefinitionText.h"
#include "supporter/HttpURLUtil.h"

namespace {

using host_cli::FailureSink;

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
// A report that neither ends nor fails within this time counts as failed
// (--time-limit). The control is asked to stop it then; one that does not
// stop within the grace time after is ended with the process.
constexpr int kDefaultTimeLimitSeconds = 10 * 60;
constexpr auto kStopGrace = std::chrono::seconds(30);
// The largest report definition the command line copies for its run.
constexpr uint64_t kMaxDefinitionBytes = uint64_t{1} << 30;

// The formats a run can write: the command line's own model, then every
// export option of the control's table. --list-formats, --help and the check
// of --format all read them.
constexpr const char* kModelFormat = "model";
constexpr const char* kModelHelp =
    "the model the definition builds, as text (only when --format asks for it)";

// The formats whose exporter writes the data sets as an XLSX worksheet for
// an output name without an extension or ending in .xlsx: the command line
// names their file .txt instead, as --help says.
bool IsTextFormat(const std::string& format, bool toStandardOutput) {
    if (toStandardOutput &&
        (::strcasecmp(format.c_str(), "Data") == 0 || ::strcasecmp(format.c_str(), "Text_Data") == 0))
        return true;
    for (const char* name : {"Text", "TEXT_NO", "TEXT_NO_OMIT", "EXCEL_TEXT_NO_OMIT"})
        if (::strcasecmp(format.c_str(), name) == 0)
            return true;
    return false;
}

// The format an export option string names: the text before its first
// separator, in any case, spelled as the help spells it. Null for a format
// the run cannot write.
const char* FindExportFormat(const std::string& option) {
    const std::string name = option.substr(0, option.find_first_of(";:, "));
    if (::strcasecmp(name.c_str(), kModelFormat) == 0)
        return kModelFormat;
    for (const ExportFormatRow& format : GetExportFormats())
        if (::strcasecmp(name.c_str(), format.name) == 0)
            return format.name;
    return nullptr;
}

struct OptionSpec {
    const char* name;
    const char* value; // null: the option takes no value
    std::string help;
};

// The extensions --out picks a format by, as the registry names them.
std::string FormatOptionHelp() {
    std::string extensions;
    for (const ExportFormatRow* format : GetExportHelpExtensionFormats())
        extensions += (extensions.empty() ? "" : ", ") + std::string(format->helpExtension.text);
    return "the export option string of the file; without it the format follows the --out extension (" +
           extensions + "); model only when asked";
}

const std::vector<OptionSpec> kOptions = {
    {"--report", "<definition>", "the report definition file (required)"},
    {"--out", "<file>",
     "the file to write (required; - writes it to standard output); repeat --format/--out for several files"},
    {"--format", "<type>", FormatOptionHelp()},
    {"--data", "[QUERY=]FILE",
     "the rows of the query QUERY (without it: of the report's only query) from FILE: .csv, .tsv, .txt, "
     ".ssv delimited as the report's data source declares, .xml an XML data set; repeatable; also the "
     "control's own form ID#\"LRfile:<path>\""},
    {"--database", "<provider>:<source>",
     "the database the report's queries read: SQLite3:sales.db, PostgreSQL:host[:port]/db, "
     "PostgreSQL:Server=host;Port=5432;Database=db, postgresql://[user@]host[:port]/db[?key=value], "
     "ODBC:<connection string>; user and password from ZELVIEWER_DB_USER and ZELVIEWER_DB_PASSWORD"},
    {"--arg", "<arguments>", "the report's arguments"},
    {"--set", "KEY=VALUE", "a page parameter or runtime setting, as a page script sets it; repeatable"},
    {"--time-limit", "<seconds>", "the longest the run may take; the default is 600 (10 minutes)"},
    {"--quiet", nullptr, "no progress on standard error"},
    {"--strict", nullptr,
     "a warning of the run fails it: data for an id the report does not know, a column or picture that "
     "is not there, a value that is no number or date in such a column, data read only in part, a --set "
     "key the control does not know; the run then exits 1 and writes no file"},
    {"--list-formats", nullptr, "print the export formats and exit"},
    {"--help", nullptr, "print this help and exit (also -h)"},
    {"--version", nullptr, "print the version and exit"},
};

const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& option : kOptions)
        if (name == option.name)
            return &option;
    return name == "-h" ? FindOption("--help") : nullptr;
}

void PrintFormats(std::FILE* to) {
    std::fprintf(to, "  %-13s %s\n", kModelFormat, kModelHelp);
    for (const ExportFormatRow& format : GetExportFormats())
        std::fprintf(to, "  %-13s %s\n", format.name, format.help);
}

void PrintHelp() {
    std::printf("usage: ZelViewer4 --report <definition> --out <file> [options]\n"
                "       ZelViewer4 <definition or ZRF page document>\n"
                "With options it runs one report without a window and writes it to each --out file.\n"
                "With one file and no option it opens the viewer window on that report or page\n"
                "document, to page through, search, print and save (ZelViewer4 sales.zrf).\n\n"
                "options:\n");
    for (const OptionSpec& option : kOptions) {
        const std::string head =
            std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
        std::printf("  %-26s %s\n", head.c_str(), option.help.c_str());
    }
    std::printf("  An option's value may also follow it as --option=value.\n\n"
                "formats:\n");
    PrintFormats(stdout);
    std::printf("\nexample:\n"
                "  ZelViewer4 --report sales.xml --database SQLite3:sales.db --arg 'REGION#North' \\\n"
                "             --format PDF --out sales.pdf --format Text --out sales.txt\n\n"
                "warnings: what the report could bind or read only in part goes to standard error as\n"
                "  \"ZelViewer4: warning: ...\" and the files are written all the same (--strict: not);\n"
                "  what the report only tells goes there as \"ZelViewer4: notice: ...\".\n\n"
                "exit status: 0 when every file was written, 1 when the run failed (with --strict also when\n"
                "it warned), 2 for a usage error\n");
}

// A command line that cannot be run: the problem and where to read more.
int UsageError(const std::string& problem) {
    std::fprintf(stderr, "ZelViewer4: %s\nTry 'ZelViewer4 --help' for the options.\n", problem.c_str());
    return kExitUsage;
}

struct CommandLine {
    enum class Action { Run, Help, Version, ListFormats };
    Action action = Action::Run;
    std::string report;
    std::vector<host_cli::DataOption> data;
    std::string arg;
    host_cli::DatabaseOption database;
    // As given, for the messages; outPaths holds them made absolute.
    std::vector<std::string> outs;
    std::vector<std::string> outPaths;
    std::vector<std::string> formats;
    std::vector<std::pair<std::string, std::string>> settings;
    bool quiet = false;
    bool strict = false;
    // --report names a ZRF page document: its pages are exported as shown.
    bool zrf = false;
    int timeLimitSeconds = kDefaultTimeLimitSeconds;
};

// Reads the arguments in order; the first problem is returned, empty when none.
std::string ParseCommandLine(int argc, char** argv, CommandLine& cl) {
    std::vector<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            if (const size_t eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                inlineValue = true;
            }
        }
        const OptionSpec* option = FindOption(name);
        if (!option) {
            if (name.empty() || name[0] != '-')
                return "unexpected argument " + name + " (every value follows its option)";
            return "unknown option " + name;
        }
        name = option->name;
        if (!option->value && inlineValue)
            return name + " takes no value";
        if (option->value && !inlineValue) {
            if (i + 1 >= argc)
                return name + " needs a value " + option->value;
            value = argv[++i];
        }
        const bool once =
            name == "--report" || name == "--arg" || name == "--database" || name == "--time-limit";
        if (once) {
            for (const std::string& s : seen)
                if (s == name)
                    return name + " is given twice";
            seen.push_back(name);
        }
        if (name == "--help")
            cl.action = CommandLine::Action::Help;
        else if (name == "--version")
            cl.action = CommandLine::Action::Version;
        else if (name == "--list-formats")
            cl.action = CommandLine::Action::ListFormats;
        else if (name == "--quiet")
            cl.quiet = true;
        else if (name == "--strict")
            cl.strict = true;
        else if (name == "--report")
            cl.report = value;
        else if (name == "--data") {
            host_cli::DataOption data;
            if (std::string problem = host_cli::ParseDataOption(value, data); !problem.empty())
                return problem;
            cl.data.push_back(data);
        } else if (name == "--arg")
            cl.arg = value;
        else if (name == "--database") {
            if (std::string problem = host_cli::ParseDatabaseOption(value, cl.database); !problem.empty())
                return problem;
        } else if (name == "--out")
            cl.outs.push_back(value);
        else if (name == "--time-limit") {
            int seconds = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec != std::errc() || end != value.data() + value.size() || seconds <= 0)
                return "--time-limit needs a whole number of seconds above 0, not " + value;
            cl.timeLimitSeconds = seconds;
        } else if (name == "--format")
            cl.formats.push_back(value);
        else if (const size_t eq = value.find('='); eq == std::string::npos || eq == 0)
            return "--set needs KEY=VALUE, not " + value;
        else {
            // A data-source text names its files from where the command was
            // given, as --data does.
            std::vector<std::string> named;
            cl.settings.emplace_back(value.substr(0, eq),
                                     host_cli::AbsoluteLocalFileNames(value.substr(eq + 1), named));
        }
    }
    if (cl.action != CommandLine::Action::Run)
        return {};
    if (cl.report.empty())
        return "--report <definition> is required";
    if (cl.outs.empty())
        return "--out <file> is required";
    for (const std::string& out : cl.outs)
        if (out.empty())
            return "--out needs a file name";
    if (!cl.formats.empty() && cl.formats.size() != cl.outs.size())
        return "each --out needs its own --format when several are given (" +
               std::to_string(cl.formats.size()) + " --format for " + std::to_string(cl.outs.size()) +
               " --out)";
    for (const std::string& format : cl.formats)
        if (!FindExportFormat(format))
            return "unknown export format \"" + format + "\" ('ZelViewer4 --list-formats' lists them)";
    // A page's report folder is, on the command line, where --report is found.
    for (auto it = cl.settings.begin(); it != cl.settings.end(); ++it) {
        if (::strcasecmp(it->first.c_str(), "jrfFileDir") != 0)
            continue;
        if (!it->second.empty() && !cl.report.empty() && cl.report[0] != '/')
            cl.report = it->second + (it->second.back() == '/' ? "" : "/") + cl.report;
        cl.settings.erase(it);
        break;
    }
    if (std::count(cl.outs.begin(), cl.outs.end(), "-") > 1)
        return "only one --out may be - (standard output)";
    // Without --format each file's format follows its name.
    for (size_t i = 0; cl.formats.size() < cl.outs.size(); ++i) {
        // A folder named as output is refused with its own message later.
        const std::string& out = cl.outs[i];
        std::error_code ignored;
        const std::string format = out.back() == '/' || std::filesystem::is_directory(out, ignored)
                                       ? "model"
                                       : host_cli::FormatForExtension(out);
        if (format.empty())
            return "the format of --out " + cl.outs[i] + " cannot be told from its name; give --format " +
                   "before it ('ZelViewer4 --list-formats' lists them)";
        cl.formats.push_back(format);
    }
    for (const std::string& out : cl.outs)
        cl.outPaths.push_back(out == "-" ? out : std::filesystem::absolute(out).lexically_normal().string());
    return {};
}

// The steps and pages of a run on standard error, as they come: a line
// for each new caption when standard error is a file or a pipe, so a log
// shows every page; on a terminal one line that is rewritten in place.
class ProgressPrinter final : public IProgressSink {
public:
    ProgressPrinter() : m_terminal(::isatty(STDERR_FILENO) == 1) {}

    void Progress(int, const CString& caption) override {
        if (caption.IsEmpty())
            return;
        const std::string text = caption.ToUtf8();
        std::lock_guard<std::mutex> lock(m_mutex);
        // The control's "finished" is about the file in the staging folder;
        // the run has not finished until every --out is in place, so it is
        // said only then.
        if (text.find("finished") != std::string::npos) {
            m_held.push_back(text);
            return;
        }
        if (text == m_last)
            return;
        m_last = text;
        if (m_terminal) {
            // Clears what a longer caption before left on the line.
            std::fprintf(stderr, "\rZelViewer4: %s\033[K", text.c_str());
            m_open = true;
        } else {
            std::fprintf(stderr, "ZelViewer4: %s\n", text.c_str());
        }
        std::fflush(stderr);
    }

    // Ends the updating line before anything else is written.
    void EndLine() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open)
            std::fputc('\n', stderr);
        m_open = false;
    }

    // The held "finished" captions, once the run has written its files.
    void PrintHeld() {
        EndLine();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& text : m_held)
            std::fprintf(stderr, "ZelViewer4: %s\n", text.c_str());
        m_held.clear();
    }

private:
    std::mutex m_mutex;
    const bool m_terminal;
    bool m_open = false;
    std::string m_last;
    std::vector<std::string> m_held;
};

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The control reads and writes only files inside the folders the user allows
// pages to reach. The files of a command line are the user's own, so the run
// works on copies in a private folder of the temp path: the definition goes
// in, and only a file the run really wrote goes out to --out, replacing an
// earlier one whole.
class StagingFolder {
public:
    // The folder's name carries the run's pid, so a later run can sweep
    // what a killed one left.
    StagingFolder() : m_path(MakeRunFolder()) {}
    ~StagingFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool IsReady() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The folder a file name is in ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Opens `name` in the folder `folderFd` (AT_FDCWD for a path) for
// reading, if it is a regular file of at most `maxBytes`; -1 with the
// reason otherwise. A FIFO or device is refused before it is read (opening
// does not wait for a FIFO's writer).
int OpenWholeFile(int folderFd, const std::string& name, int flags, const std::string& from,
                  uint64_t maxBytes, std::string& error) {
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
    if (fd < 0) {
        error = from + (errno == ELOOP ? std::string(": not a regular file")
                                       : ": " + std::string(std::strerror(errno)));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxBytes) {
        const bool regular = S_ISREG(info.st_mode);
        error = from + (regular ? ": larger than the command line copies" : ": not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Copies a whole regular file of at most `maxBytes` into a work file beside
// `to` (the kernel moves the bytes, so a large file is never held in
// memory), and commits it: the target is replaced whole or not at all. The
// file copied is left as it is. False with the reason.
bool CopyFileWhole(const std::string& from, const std::string& to, uint64_t maxBytes, std::string& error) {
    const int fd = OpenWholeFile(AT_FDCWD, from, 0, from, maxBytes, error);
    if (fd < 0)
        return false;
    platform::AtomicFileWriter writer;
    int err = writer.TryOpen(CString::FromUtf8(to));
    if (!err)
        err = writer.TryWriteFrom(fd);
    if (!err)
        err = writer.TryCommit();
    ::close(fd);
    if (err) {
        error = std::strerror(err);
        return false;
    }
    return true;
}

// Hands the staged file `from` to the set as the whole work file beside
// `to`; the target is replaced when the set commits. On the file system of
// `to` the file is moved there, not copied: its bytes are written once, by
// the export. The staged name is never followed as a link, and the file
// moved is checked to be the one opened. False with the reason (nothing of
// the file is then beside `to`).
bool MoveIntoSet(const std::string& from, const std::string& to, platform::AtomicFileSet& set,
                 std::string& error) {
    const std::string folder = FolderOf(from);
    const std::string name = from.substr(from.find_last_of('/') + 1);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    const int fd = OpenWholeFile(folderFd, name, O_NOFOLLOW, from, UINT64_MAX, error);
    int err = 0;
    if (fd >= 0) {
        platform::AtomicFileWriter writer;
        err = set.TryOpen(writer, CString::FromUtf8(to));
        if (!err)
            err = writer.TryTakeFile(folderFd, name, fd);
        if (!err)
            err = set.TryAdd(writer);
        if (err)
            error = std::strerror(err);
        ::close(fd);
    }
    ::close(folderFd);
    return fd >= 0 && !err;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The files are checked before the control is called, each with its own
// message: the definition must be readable and every output must go to an
// existing folder.
// The text of a definition that CheckDefinition found readable.
std::string ReadDefinitionText(const std::string& path) {
    try {
        const std::vector<uint8_t> bytes =
            platform::ReadWholeFile(CString::FromUtf8(path), kMaxDefinitionBytes);
        // A packed definition is its XML once inflated.
        std::string text, why;
        DefinitionBytesOf(bytes.data(), bytes.size(), text, why, kMaxDefinitionBytes);
        return text;
    } catch (const CException&) {
        return {};
    }
}

// Why a file named on the command line cannot be read ("" when it can). An
// empty data file is a query that returned no rows, an ordinary day for a
// report; an empty database is no database.
std::string WhyUnreadable(const std::string& path, bool emptyIsData = false) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "there is no such file" : std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    if (::access(path.c_str(), R_OK) != 0)
        return "you have no permission to read it";
    if (st.st_size == 0 && !emptyIsData)
        return "it is empty";
    return {};
}

int CheckFiles(const CommandLine& cl, host_cli::DefinitionKind& kind) {
    if (const std::string problem = host_cli::CheckDefinition(cl.report, kind); !problem.empty()) {
        std::fprintf(stderr, "ZelViewer4: %s\n", problem.c_str());
        return kExitFailed;
    }
    for (const host_cli::DataOption& data : cl.data) {
        if (data.file.empty() || data.sourceText.size())
            continue;
        if (const std::string why = WhyUnreadable(data.file, true); !why.empty()) {
            std::fprintf(stderr, "ZelViewer4: cannot read the data file %s: %s\n", data.file.c_str(),
                         why.c_str());
            return kExitFailed;
        }
    }
    if (!cl.database.file.empty()) {
        if (const std::string why = WhyUnreadable(cl.database.file); !why.empty()) {
            std::fprintf(stderr, "ZelViewer4: cannot open the database %s: %s\n", cl.database.file.c_str(),
                         why.c_str());
            return kExitFailed;
        }
    }
    for (const std::string& out : cl.outPaths) {
        if (out == "-")
            continue;
        const size_t slash = out.find_last_of('/');
        const std::string folder = FolderOf(out);
        if (!IsFolder(folder)) {
            std::fprintf(stderr, "ZelViewer4: the output folder %s does not exist\n", folder.c_str());
            return kExitFailed;
        }
        if (slash + 1 == out.size() || IsFolder(out)) {
            std::fprintf(stderr, "ZelViewer4: the output %s is a folder, not a file\n", out.c_str());
            return kExitFailed;
        }
    }
    return 0;
}

// What the control takes from --set: every name, and those whose value is a flag.
struct ControlNames {
    std::vector<std::string> settable;
    std::vector<std::string> flags;
};

// One --set: a key the control's dispatch interface knows is put as that
// property, as a page script would; any other key is a runtime setting and
// goes through SetVariable. GetVariable answers "NULL" both for a key it does
// not know and for the many settings that are taken but never read back
// (export options among them), so such a key is passed on with a note
// instead of being refused.
//
// A flag reads only "true" as on, so every other spelling a person would
// use for on or off is handed over as the control reads it; a text that is
// neither is a warning.
int ApplySetting(IDispatch* control, const ControlNames& names, const std::string& key,
                 const std::string& given, bool quiet, size_t& warnings) {
    const std::vector<std::string>& settable = names.settable;
    const bool flag = std::any_of(names.flags.begin(), names.flags.end(), [&](const std::string& n) {
        return ::strcasecmp(n.c_str(), key.c_str()) == 0;
    });
    const host_cli::FlagText reading = flag ? host_cli::ReadFlagText(given) : host_cli::FlagText::Neither;
    const std::string value = reading == host_cli::FlagText::On    ? "true"
                              : reading == host_cli::FlagText::Off ? "false"
                                                                   : given;
    const CString name = CString::FromUtf8(key);
    const CString text = CString::FromUtf8(value);
    if (ControlKnowsName(control, name)) {
        const HRESULT hr = PutControlProperty(control, name, {Variant(text)});
        if (hr == DISP_E_MEMBERNOTFOUND) {
            std::fprintf(stderr, "ZelViewer4: --set %s: %s is a method of the control, not a setting\n",
                         key.c_str(), key.c_str());
            return kExitUsage;
        }
        if (FAILED(hr)) {
            std::fprintf(stderr,
                         "ZelViewer4: --set %s: the property does not take the value \"%s\" (0x%08X)\n",
                         key.c_str(), value.c_str(), static_cast<unsigned>(hr));
            return kExitUsage;
        }
        return 0;
    }
    if (flag && reading == host_cli::FlagText::Neither) {
        std::fprintf(
            stderr,
            "ZelViewer4: warning: --set %s: \"%s\" is neither on nor off; the flag takes true or false "
            "(also 1 or 0, yes or no, in any case), and reads this value as false\n",
            key.c_str(), value.c_str());
        ++warnings;
    }
    const bool known = std::any_of(settable.begin(), settable.end(), [&](const std::string& n) {
        return ::strcasecmp(n.c_str(), key.c_str()) == 0;
    });
    // A misspelt key would otherwise be taken and have no effect at all.
    if (!known && !settable.empty()) {
        std::fprintf(stderr,
                     "ZelViewer4: warning: --set %s: no page parameter or setting of the control has this "
                     "name; the nearest is %s\n",
                     key.c_str(), host_cli::NearestName(key, settable).c_str());
        ++warnings;
    }
    Variant current;
    const HRESULT read = InvokeControlMethod(control, CString("GetVariable"), {Variant(name)}, &current);
    if (known && !quiet && (FAILED(read) || current.Text() == CString("NULL")))
        std::fprintf(stderr, "ZelViewer4: the setting %s cannot be read back; it is passed on as given\n",
                     key.c_str());
    const HRESULT hr =
        InvokeControlMethod(control, CString("SetVariable"), {Variant(name), Variant(text)}, nullptr);
    if (FAILED(hr)) {
        std::fprintf(stderr, "ZelViewer4: --set %s: the control refused the setting (0x%08X)\n", key.c_str(),
                     static_cast<unsigned>(hr));
        return kExitFailed;
    }
    return 0;
}

using host_cli::ExtensionOf;

// The files the last export wrote for the staged name `given` and the path
// each one becomes for `out`, by the path the control reports it wrote: the
// name itself, or with an extension added ("data.csv" written as
// "data.csv.txt") or changed ("a.PNG" written as "a.png"), or page files
// "a_1.png" to "a_N.png" when it reports a page's file. Without a report
// that fits, the name itself.
std::vector<std::pair<std::string, std::string>> WrittenFiles(IDispatch* control, const std::string& given,
                                                              const std::string& out) {
    const size_t slash = given.find_last_of('/');
    const std::string folder = given.substr(0, slash + 1);
    const std::string givenName = given.substr(slash + 1);
    const std::string stem = givenName.substr(0, givenName.size() - ExtensionOf(givenName).size());
    const std::string outStem = out.substr(0, out.size() - ExtensionOf(out).size());
    Variant written;
    if (FAILED(InvokeControlMethod(control, CString("GetVariable"), {Variant("exportFilePath")}, &written)))
        return {{given, out}};
    const std::string path = written.Text().ToUtf8();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > givenName.size() && name.compare(0, givenName.size(), givenName) == 0 &&
        name[givenName.size()] == '.')
        return {{given + name.substr(givenName.size()), out + name.substr(givenName.size())}};
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
        return {{given, out}};
    const std::string rest = name.substr(stem.size());
    if (rest[0] == '.')
        return {{folder + name, outStem + rest}};
    const size_t digits = rest.find_first_not_of("0123456789", 1);
    if (rest[0] != '_' || digits == 1 || digits == std::string::npos || rest[digits] != '.' || digits > 7)
        return {{given, out}};
    const std::string extension = rest.substr(digits);
    // The control names the first page's file; the others are those of
    // the staged folder numbered after it (a page whose picture could not
    // be made has no file).
    std::vector<std::pair<int, std::string>> pages;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.size() <= stem.size() + 1 + extension.size() || file.compare(0, stem.size(), stem) != 0 ||
            file[stem.size()] != '_' || !file.ends_with(extension))
            continue;
        const std::string number =
            file.substr(stem.size() + 1, file.size() - stem.size() - 1 - extension.size());
        if (number.empty() || number.size() > 6 ||
            number.find_first_not_of("0123456789") != std::string::npos || number[0] == '0' ||
            !IsRegularFile(folder + file))
            continue;
        pages.emplace_back(std::stoi(number), number);
    }
    std::sort(pages.begin(), pages.end());
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [page, number] : pages) {
        const std::string suffix = "_" + number + extension;
        files.emplace_back(folder + stem + suffix, outStem + suffix);
    }
    if (files.empty())
        return {{folder + name, outStem + rest}};
    return files;
}

// The files of the picture folder an HTML export wrote beside `given`
// ("report.files" for "report.html"), each with its name in the folder of
// the same name beside `out`; none when there is no such folder.
std::vector<std::pair<std::string, std::string>> PictureFolderFiles(const std::string& given,
                                                                    const std::string& out) {
    const std::string folder = given.substr(0, given.size() - ExtensionOf(given).size()) + ".files";
    const std::string outFolder = out.substr(0, out.size() - ExtensionOf(out).size()) + ".files";
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec))
            files.emplace_back(entry.path().string(), outFolder + "/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

int TimeLimitFailure(const CommandLine& cl, const std::string& stoppedIn = {}) {
    std::fprintf(stderr, "ZelViewer4: the report did not end within %s (--time-limit); it was stopped\n",
                 DescribeTimeLimit(cl.timeLimitSeconds * 1000L).ToUtf8().c_str());
    // What the job said when it stopped names where it was (a script).
    if (!stoppedIn.empty()) {
        std::string line = stoppedIn;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "ZelViewer4: %s\n", line.c_str());
    }
    return kExitFailed;
}

// The providers --database may name here and the drivers behind them.
std::string ProvidersNote() {
    std::string note = "the providers this machine has are";
    const std::vector<platform::AdoProviderDriver> providers = platform::InstalledAdoProviders();
    for (size_t i = 0; i < providers.size(); ++i)
        note += std::string(i == 0 ? " " : ", ") + providers[i].provider + " (" + providers[i].driver + ")";
    note += "; the ODBC drivers registered (odbcinst -q -d) are";
    const std::vector<std::string> drivers = platform::RegisteredOdbcDrivers();
    if (drivers.empty())
        note += " none";
    for (size_t i = 0; i < drivers.size(); ++i)
        note += std::string(i == 0 ? " " : ", ") + drivers[i];
    return note;
}

// A message of the control as the person running the command should read
// it: no internal frame, and for a path the allowed folders refused, which
// file decides and what it allows.
std::string ForThePerson(const std::string& text, const CommandLine& cl) {
    std::string message = host_cli::CleanControlMessage(text);
    if (message.find("outside the allowed folders") != std::string::npos)
        message += " (what a report may read is decided by " + host_cli::AllowedFoldersNote() +
                   "; the files named on the command line are read besides)";
    // A report that asks a report server for its data, and no server given.
    const bool serverSet = std::any_of(cl.settings.begin(), cl.settings.end(), [](const auto& setting) {
        return ::strcasecmp(setting.first.c_str(), "ZelServerURL") == 0 && !setting.second.empty();
    });
    if (message.find("the URL is not valid") != std::string::npos && cl.data.empty() &&
        cl.database.provider.empty() && !serverSet)
        message += "; the report " + cl.report +
                   " may read its data from a report server, and none is set: give its data with --data "
                   "QUERY=FILE or --database, or the server with --set ZelServerURL=<address>";
    if (!cl.database.provider.empty()) {
        // The driver's own words say what went wrong; the COM code does not.
        const std::string database =
            cl.database.file.empty() ? cl.database.provider + ":" + cl.database.source : cl.database.file;
        const std::string explained =
            host_cli::ExplainDatabaseFailure(message, database, cl.database.provider, ProvidersNote());
        if (!explained.empty())
            message = explained;
    }
    return message;
}

// Why an export job wrote no file, said once: the reason the job kept for
// its outcome, which names the cause where a later step only says it
// stopped; else the first box the job showed.
std::string WhyNotExported(IDispatch* control, const std::vector<CString>& boxes, const std::string& format,
                           const CommandLine& cl) {
    Variant error;
    InvokeControlMethod(control, CString("GetVariable"), {Variant("exportError")}, &error);
    std::string why = error.Text().ToUtf8();
    if (why.empty() && !boxes.empty())
        why = boxes.front().ToUtf8();
    if (why.empty())
        why = "the export as " + format + " ended without writing its file, and the control gave no reason";
    return ForThePerson(why, cl);
}

// The --data files as the control takes them: delimited files by their
// path in the data source text, XML data sets as their text. Either way
// the report reads local data.
int HandOverData(IDispatch* control, const CommandLine& cl) {
    if (cl.data.empty())
        return 0;
    std::string datasource;
    for (const host_cli::DataOption& data : cl.data) {
        if (!data.sourceText.empty()) {
            datasource += data.sourceText;
            if (datasource.back() != '#')
                datasource += '#';
        } else if (!data.xml) {
            datasource += data.query + "#\"LRfile:" + data.file + "\"#";
        } else {
            std::string text;
            try {
                const std::vector<uint8_t> bytes =
                    platform::ReadWholeFile(CString::FromUtf8(data.file), kMaxDefinitionBytes);
                text.assign(bytes.begin(), bytes.end());
            } catch (const CException& e) {
                std::fprintf(stderr, "ZelViewer4: cannot read the data file %s: %s\n", data.file.c_str(),
                             e.GetErrorMessage().ToUtf8().c_str());
                return kExitFailed;
            }
            // An empty file is a data set with no rows, as an empty CSV
            // file is: there is nothing to hand over.
            if (text.empty())
                continue;
            Variant kept;
            InvokeControlMethod(control, CString("SetDatasetXML"),
                                {Variant(CString::FromUtf8(data.query)),
                                 Variant(CString::FromUtf8(host_cli::XmlDatasetText(text)))},
                                &kept);
            if (!kept.Bool()) {
                std::fprintf(
                    stderr,
                    "ZelViewer4: the data file %s is not an XML data set: it does not read as an XML "
                    "document\n",
                    data.file.c_str());
                return kExitFailed;
            }
        }
    }
    PutControlProperty(control, CString("isLocalData"), {Variant(CString("true"))});
    if (!datasource.empty()) {
        Variant ignored;
        InvokeControlMethod(control, CString("setDatasource"), {Variant(CString::FromUtf8(datasource))},
                            &ignored);
    }
    return 0;
}

// The finished file on standard output, whole; false with a message.
bool CopyToStandardOutput(const std::string& from) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> block(size_t{1} << 16);
    bool ok = fd >= 0;
    while (ok) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(STDOUT_FILENO, block.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    const int err = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        std::fprintf(stderr, "ZelViewer4: cannot write standard output: %s\n", std::strerror(err));
    return ok;
}

// Sets up the control as a page script would, then exports the report once
// for each --format/--out pair into the staging folder. Only when every
// export succeeded are the files at the --out paths replaced, each whole.
int RunExports(IDispatch* control, const ControlNames& names, const CommandLine& cl,
               const StagingFolder& staging, const std::string& stagedReport, FailureSink& sink,
               ProgressPrinter& progress, std::atomic<bool>& exportEnded,
               std::chrono::steady_clock::time_point deadline, RunCleanup& cleanup) {
    Variant ignored;
    InvokeControlMethod(control, CString("setExecType"), {Variant("TYPE4")}, &ignored);
    // The definition goes by its full path: no report folder goes before it.
    InvokeControlMethod(control, CString("setJrfFileDir"), {Variant(CString())}, &ignored);
    if (int failed = HandOverData(control, cl))
        return failed;
    if (!cl.database.provider.empty()) {
        // The password comes from the environment rather than from the
        // command line, where every user of the machine can read it.
        const char* user = std::getenv("ZELVIEWER_DB_USER");
        const char* password = std::getenv("ZELVIEWER_DB_PASSWORD");
        InvokeControlMethod(control, CString("SetADOConnection"),
                            {Variant(CString::FromUtf8(cl.database.provider)),
                             Variant(CString::FromUtf8(cl.database.source)),
                             Variant(CString::FromUtf8(user ? user : cl.database.user)),
                             Variant(CString::FromUtf8(password ? password : cl.database.password))},
                            &ignored);
    }
    // The definition is a file of this machine unless a --set says otherwise.
    PutControlProperty(control, CString("isLocalFile"), {Variant::Bool(true)});
    // The run reports its steps unless the command line is to be quiet.
    PutControlProperty(control, CString("progress"), {Variant::Bool(!cl.quiet)});
    // A misspelt key is a warning like the run's own: --strict fails on it.
    size_t settingWarnings = 0;
    for (const auto& [key, value] : cl.settings)
        if (int failed = ApplySetting(control, names, key, value, cl.quiet, settingWarnings))
            return failed;
    // A page document is shown first; each export then writes its pages.
    if (cl.zrf) {
        PutControlProperty(control, CString("IsZRF"), {Variant(CString("true"))});
        InvokeControlMethod(control, CString("RetrieveZrf"), {Variant(CString::FromUtf8(stagedReport))},
                            &ignored);
        // The control's status says whether a document is shown; its message
        // says why not.
        Variant status;
        InvokeControlMethod(control, CString("GetVariable"), {Variant("retrieveStatus")}, &status);
        sink.PrintNewWarnings();
        if (sink.Failed() || status.Text() != CString("0")) {
            const std::string why = !sink.First().IsEmpty() ? ForThePerson(sink.First().ToUtf8(), cl)
                                                            : std::string("the control shows no document");
            std::fprintf(stderr, "ZelViewer4: the ZRF document %s cannot be read: %s\n", cl.report.c_str(),
                         why.c_str());
            return kExitFailed;
        }
    }
    // A page document written here is a file to keep: it carries its
    // pictures, where the control's own default leaves them out. A --set of
    // the key is the person's choice for every export of the run.
    const bool picturesChosen = std::any_of(cl.settings.begin(), cl.settings.end(), [](const auto& setting) {
        return ::strcasecmp(setting.first.c_str(), "includeImage") == 0;
    });
    // Each staged file and the file it becomes.
    std::vector<std::pair<std::string, std::string>> staged;
    size_t warnings = settingWarnings;
    std::string toStandardOutput;
    for (size_t i = 0; i < cl.outs.size(); ++i) {
        const std::string& format = cl.formats[i];
        const bool standardOutput = cl.outs[i] == "-";
        std::string out = standardOutput ? staging.PathOf("standard-output") : cl.outPaths[i];
        // The text exporter writes the data sets as a workbook for a name
        // without an extension or ending in .xlsx; the page text goes to a
        // name with .txt added instead.
        const std::string extension = ExtensionOf(out);
        if (IsTextFormat(format, standardOutput) &&
            (extension.empty() || ::strcasecmp(extension.c_str(), ".xlsx") == 0))
            out += ".txt";
        // The staged name is the name of --out, in a folder of its own: the
        // text formats choose their output by its extension, and an HTML
        // page names its picture folder after it ("out.files" beside
        // "out.html"), so its links hold beside --out too.
        const std::string stagedFolder = staging.PathOf("export-" + std::to_string(i));
        std::error_code stagedError;
        std::filesystem::create_directory(stagedFolder, stagedError);
        const std::string stagedOut = stagedFolder + "/" + out.substr(out.find_last_of('/') + 1);
        if (!cl.quiet)
            std::fprintf(stderr, "ZelViewer4: running %s as %s\n", cl.report.c_str(), format.c_str());
        exportEnded = false;
        // The control stops its job when the run's time is up: the job
        // polls for it between pages and while it waits for the server.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            deadline - std::chrono::steady_clock::now() + std::chrono::milliseconds(999));
        if (left.count() <= 0)
            return TimeLimitFailure(cl);
        InvokeControlMethod(
            control, CString("SetVariable"),
            {Variant("JobTimeLimit"), Variant(CString::FromUtf8(std::to_string(left.count())))}, nullptr);
        if (!picturesChosen) {
            const char* kind = FindExportFormat(format);
            const bool pageDocument = kind && ::strcasecmp(kind, "Zrf") == 0;
            InvokeControlMethod(control, CString("SetVariable"),
                                {Variant("includeImage"), Variant(pageDocument ? "true" : "false")}, nullptr);
        }
        // The run owns the export path: the control writes into the staging folder.
        PutControlProperty(control, CString("exportFileName"), {Variant(CString::FromUtf8(stagedOut))});
        const HRESULT hr = cl.zrf ? InvokeControlMethod(control, CString("ExportFile"),
                                                        {Variant(CString::FromUtf8(format))}, &ignored)
                                  : InvokeControlMethod(control, CString("exportReport"),
                                                        {Variant(CString::FromUtf8(stagedReport)),
                                                         Variant(CString::FromUtf8(cl.arg)),
                                                         Variant(CString::FromUtf8(format))},
                                                        &ignored);
        if (FAILED(hr)) {
            std::fprintf(stderr, "ZelViewer4: the control refused the export (0x%08X)\n",
                         static_cast<unsigned>(hr));
            return kExitFailed;
        }
        // The call returns when the job has ended, its event delivered on
        // the way; what the job posted meanwhile is handled now.
        platform::WaitPumping([](std::chrono::milliseconds) { return true; });
        progress.EndLine();
        // The job's outcome says whether it wrote its file; what it showed
        // in boxes of its own on the way to a file is what it warned of.
        Variant status;
        InvokeControlMethod(control, CString("GetVariable"), {Variant("exportStatus")}, &status);
        const bool exported = exportEnded.load() && status.Text() == CString("0");
        const std::vector<CString> boxes = sink.TakeBoxes();
        if (exported)
            for (const CString& box : boxes)
                sink.Warn(CString::FromUtf8(host_cli::CleanControlMessage(box.ToUtf8())));
        warnings = settingWarnings + sink.PrintNewWarnings();
        // A job stopped for the time limit reports its stop as a failure of
        // its own; the limit is what the person needs to hear. A job that
        // ended past the limit had its last waits (a picture, a converter)
        // cut short by it: what it wrote is not the whole report either.
        if (std::chrono::steady_clock::now() >= deadline)
            return TimeLimitFailure(cl, boxes.empty() ? std::string() : boxes.front().ToUtf8());
        if (!exported) {
            std::fprintf(stderr, "ZelViewer4: %s\n", WhyNotExported(control, boxes, format, cl).c_str());
            return kExitFailed;
        }
        // A format may add an extension to the name it was given, or write
        // a file per page; the files at --out are named the same way.
        const auto written = WrittenFiles(control, stagedOut, out);
        if (standardOutput && written.size() != 1) {
            std::fprintf(stderr,
                         "ZelViewer4: --out - takes one file, and the export as %s wrote %zu (a picture a "
                         "page); name a file instead\n",
                         format.c_str(), written.size());
            return kExitFailed;
        }
        for (const auto& [from, to] : written) {
            if (!IsRegularFile(from)) {
                std::fprintf(stderr, "ZelViewer4: the report produced no file %s\n",
                             standardOutput ? "for standard output" : to.c_str());
                return kExitFailed;
            }
            if (standardOutput)
                toStandardOutput = from;
            else
                staged.emplace_back(from, to);
        }
        // The pictures an HTML page keeps in its folder go beside --out.
        if (!standardOutput)
            for (const auto& [page, pageOut] : written)
                for (const auto& [from, to] : PictureFolderFiles(page, pageOut))
                    staged.emplace_back(from, to);
    }
    // A run that must not warn replaces no file: what it would write is
    // not what the report should show.
    if (cl.strict && warnings > 0) {
        std::fprintf(stderr, "ZelViewer4: the run gave %zu warning%s; with --strict no file is written\n",
                     warnings, warnings == 1 ? "" : "s");
        return kExitFailed;
    }
    // A name taken by a folder stops the run before any file is replaced.
    for (const auto& [from, to] : staged) {
        if (IsFolder(to)) {
            std::fprintf(stderr, "ZelViewer4: cannot write %s: it is a folder\n", to.c_str());
            return kExitFailed;
        }
    }
    // Every file is put beside its target first (moved there from the
    // staging folder, or copied where that is another file system); only
    // when all of them are whole is any target replaced, so a file that
    // cannot be written leaves every --out as it was.
    // Each one is closed once whole (a picture export has a file a page,
    // far more than a process may hold open), and the set renames them all.
    platform::AtomicFileSet files;
    // A picture folder the run made goes again when the run writes nothing.
    std::vector<std::string> madeFolders;
    const auto fail = [&] {
        files.Discard();
        for (const std::string& folder : madeFolders)
            ::rmdir(folder.c_str());
        return kExitFailed;
    };
    for (const auto& [from, to] : staged) {
        const std::string folder = to.substr(0, to.find_last_of('/'));
        std::error_code folderError;
        if (folder.size() > 6 && folder.compare(folder.size() - 6, 6, ".files") == 0 && !IsFolder(folder)) {
            if (!std::filesystem::create_directory(folder, folderError)) {
                std::fprintf(stderr, "ZelViewer4: cannot make the folder %s: %s\n", folder.c_str(),
                             folderError.message().c_str());
                return fail();
            }
            madeFolders.push_back(folder);
            // An interrupted run leaves no work file in it either.
            cleanup.AddOutputFolder(folder);
        }
        std::string copyError;
        if (!MoveIntoSet(from, to, files, copyError)) {
            std::fprintf(stderr, "ZelViewer4: cannot write %s: %s\n", to.c_str(), copyError.c_str());
            return fail();
        }
    }
    size_t failed = 0;
    if (const int err = files.TryCommit(&failed)) {
        std::fprintf(stderr, "ZelViewer4: cannot write %s: %s\n", staged[failed].second.c_str(),
                     std::strerror(err));
        fail();
        if (const size_t left = files.Unrestored())
            std::fprintf(stderr,
                         "ZelViewer4: %zu earlier file%s had already been replaced and could not be put "
                         "back\n",
                         left, left == 1 ? "" : "s");
        return kExitFailed;
    }
    if (!toStandardOutput.empty() && !CopyToStandardOutput(toStandardOutput))
        return kExitFailed;
    if (!cl.quiet) {
        progress.PrintHeld();
        for (const auto& [from, to] : staged)
            std::fprintf(stderr, "ZelViewer4: wrote %s\n", to.c_str());
        if (!toStandardOutput.empty())
            std::fprintf(stderr, "ZelViewer4: wrote standard output\n");
    }
    return 0;
}

} // namespace

bool IsCommandLineRun(int argc, char** argv) {
    // A record separator in a value or a file name is the person's text: the
    // window would wait for a sender that never comes.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return true;
    return false;
}

int RunCommandLineReport(int argc, char** argv) {
    CommandLine cl;
    if (const std::string problem = ParseCommandLine(argc, argv, cl); !problem.empty())
        return UsageError(problem);
    switch (cl.action) {
    case CommandLine::Action::Help:
        PrintHelp();
        return 0;
    case CommandLine::Action::Version:
        std::printf("ZelViewer4 %s\n", ZEL_HOST_VERSION);
        return 0;
    case CommandLine::Action::ListFormats:
        PrintFormats(stdout);
        return 0;
    case CommandLine::Action::Run:
        break;
    }
    host_cli::DefinitionKind kind = host_cli::DefinitionKind::Report;
    if (int failed = CheckFiles(cl, kind))
        return failed;
    cl.zrf = kind == host_cli::DefinitionKind::Zrf;
    // The data of a report's only query needs no query name.
    std::string definitionText;
    for (host_cli::DataOption& data : cl.data) {
        if (!data.query.empty() || !data.sourceText.empty())
            continue;
        if (definitionText.empty())
            definitionText = ReadDefinitionText(cl.report);
        const std::vector<std::string> ids = host_cli::QueryIdsOf(definitionText);
        if (ids.size() != 1) {
            std::string list;
            for (const std::string& id : ids)
                list += (list.empty() ? "" : ", ") + id;
            return UsageError("--data " + data.file + " names no query, and the report has " +
                              std::to_string(ids.size()) + " (" + (list.empty() ? "none" : list) +
                              "): give --data QUERY=FILE");
        }
        data.query = ids.front();
    }
    // What the person named is read for this run whatever the allowed
    // folders say: the definition with its folder (for the pictures and
    // data it names by relative path), the data files and the database.
    const std::string report = std::filesystem::absolute(cl.report).lexically_normal().string();
    const std::string reportFolder = FolderOf(report);
    std::string readable = report + "\n" + reportFolder + "/\n";
    for (const host_cli::DataOption& data : cl.data) {
        if (!data.file.empty())
            readable += data.file + "\n";
        std::vector<std::string> named;
        host_cli::AbsoluteLocalFileNames(data.sourceText, named);
        for (const std::string& file : named)
            readable += file + "\n";
    }
    if (!cl.database.file.empty())
        readable += cl.database.file + "\n";
    ::setenv(platform::PathConfinement::kRunReadableVariable, readable.c_str(), 1);
    // A definition names its pictures and data files from its own folder;
    // every path of the command line is absolute by now.
    if (::chdir(reportFolder.c_str()) != 0) {
        std::fprintf(stderr, "ZelViewer4: cannot enter the folder %s of the report definition: %s\n",
                     reportFolder.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(cl.timeLimitSeconds);
    std::vector<std::string> outFolders;
    for (const std::string& out : cl.outPaths)
        if (out != "-" && std::find(outFolders.begin(), outFolders.end(), FolderOf(out)) == outFolders.end())
            outFolders.push_back(FolderOf(out));
    // What killed runs left goes first.
    SweepLeftovers(outFolders);
    StagingFolder staging;
    if (!staging.IsReady()) {
        std::fprintf(stderr, "ZelViewer4: no private temp folder could be made for the run\n");
        return kExitFailed;
    }
    // Before any thread of the run starts, so that every thread leaves the
    // signals to the watcher.
    RunCleanup cleanup(staging.Path(), outFolders);
    // The exports are written into the run's own folder, whatever folders
    // the user allows pages.
    readable += "+" + staging.Path() + "/\n";
    ::setenv(platform::PathConfinement::kRunReadableVariable, readable.c_str(), 1);
    cleanup.SetHardDeadline(deadline + kStopGrace,
                            "the report did not end within " +
                                DescribeTimeLimit(cl.timeLimitSeconds * 1000L).ToUtf8() +
                                " (--time-limit) and did not stop when asked; the run was ended");
    // A ZRF page document is shown by the control from a name ending .zrf.
    std::string stagedReport = report;
    if (kind == host_cli::DefinitionKind::Zrf && ::strcasecmp(ExtensionOf(report).c_str(), ".zrf") != 0) {
        stagedReport = staging.PathOf("document.zrf");
        std::string copyError;
        if (!CopyFileWhole(report, stagedReport, kMaxDefinitionBytes, copyError)) {
            std::fprintf(stderr, "ZelViewer4: cannot read the ZRF document %s: %s\n", cl.report.c_str(),
                         copyError.c_str());
            return kExitFailed;
        }
    }

    platform::ApplicationScope app;
    ControlLibrary library;
    if (!library.IsLoaded()) {
        std::fprintf(stderr, "ZelViewer4: cannot load the report control: %s\n", library.GetError().c_str());
        return kExitFailed;
    }
    FailureSink sink;
    library.SetMessageSink(&sink);
    ProgressPrinter progress;
    if (!cl.quiet)
        library.SetProgressSink(&progress);
    std::atomic<bool> exportEnded{false};
    int result = kExitFailed;
    {
        HostControlSite site(library, [&](DISPID id) {
            if (id == 5)
                exportEnded = true;
        });
        if (!site.CreateControl()) {
            std::fprintf(stderr, "ZelViewer4: the report control could not be created\n");
            library.SetMessageSink(nullptr);
            library.SetProgressSink(nullptr);
            return kExitFailed;
        }
        const ControlNames names{library.GetSettableNames(), library.GetFlagNames()};
        result = RunExports(site.GetControl(), names, cl, staging, stagedReport, sink, progress, exportEnded,
                            deadline, cleanup);
        site.DestroyControl();
    }
    library.SetMessageSink(nullptr);
    library.SetProgressSink(nullptr);
    return result;
}
