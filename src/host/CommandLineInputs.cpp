/*
 * Turns raw command-line values into checked settings, tells what kind of file a report definition
 * is, and rewrites error texts for the person at the terminal. The Parse functions and
 * CheckDefinition share one convention: an empty string means success and anything else is the
 * message to show, while the result goes into an out parameter that is reset first. A definition
 * is judged by its content: its head is read, inflated if it is packed, and searched for the top
 * element. The functions keep no state of their own between calls.
 */
#include "host/CommandLineInputs.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "export/ExportOptions.h"
#include "platform/HexDigits.h"
#include "platform/PathConfinement.h"
#include "supporter/DefinitionText.h"
#include "supporter/InflateStream.h"

namespace host_cli {

namespace {

// The largest report definition the command line runs.
constexpr uint64_t kLargestDefinition = uint64_t{1} << 30;
// How much of a definition is looked at to tell what it is.
constexpr size_t kHeadBytes = 4096;

bool EqualNoCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// A text shorter than head does not match, because its terminator is compared with a character of
// head.
bool StartsNoCase(const std::string& text, const char* head) {
    return ::strncasecmp(text.c_str(), head, std::strlen(head)) == 0;
}

// %XX escapes of a URI part decoded; false for a broken escape.
bool PercentDecoded(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned char byte = 0;
        if (i + 2 >= text.size() || !platform::TryParseHex(std::string_view(text).substr(i + 1, 2), byte))
            return false;
        out += static_cast<char>(byte);
        i += 2;
    }
    return true;
}

// A value that can stand in a connection string without quoting rules the
// driver might read differently.
bool PlainConnectionValue(const std::string& value) {
    return value.find_first_of(";{}") == std::string::npos;
}

std::string ParsePostgresUri(const std::string& value, DatabaseOption& out) {
    const std::string bad =
        "--database: " + value + " is no postgresql://[user[:password]@]host[:port]/database URI";
    // The caller has matched the scheme already, so "://" is there to be found.
    const size_t start = value.find("://") + 3;
    const size_t pathAt = value.find_first_of("/?", start);
    const std::string authority =
        value.substr(start, pathAt == std::string::npos ? std::string::npos : pathAt - start);
    std::string rest = pathAt == std::string::npos ? std::string() : value.substr(pathAt);
    std::string hostPort = authority;
    // The last '@' ends the user part, so an unescaped '@' in a password still works: bob:p@ss@db
    // has the host db. The first ':' ends the user name, so a password may hold colons too.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) {
        const std::string userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        const size_t colon = userInfo.find(':');
        if (!PercentDecoded(userInfo.substr(0, colon), out.user) ||
            (colon != std::string::npos && !PercentDecoded(userInfo.substr(colon + 1), out.password)))
            return bad;
    }
    std::string host = hostPort, port;
    // An IPv6 address has colons of its own and stands in brackets, so it must be taken out before
    // a ':' is read as the start of the port: [::1]:5432 gives ::1 and 5432.
    if (!hostPort.empty() && hostPort[0] == '[') {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return bad;
        host = hostPort.substr(1, close - 1);
        if (close + 1 < hostPort.size()) {
            if (hostPort[close + 1] != ':')
                return bad;
            port = hostPort.substr(close + 2);
        }
    } else if (const size_t colon = hostPort.rfind(':'); colon != std::string::npos) {
        host = hostPort.substr(0, colon);
        port = hostPort.substr(colon + 1);
    }
    // The copy is needed because PercentDecoded empties its output before it reads its input, and
    // the output here is host itself.
    if (!PercentDecoded(std::string(host), host))
        return bad;
    if (host.empty())
        host = "localhost";
    if (!port.empty()) {
        // The limit of five digits is tested before std::stoi runs, which would throw on a number
        // too large for an int. A ':' with nothing after it counts as no port.
        const bool digits = port.find_first_not_of("0123456789") == std::string::npos && port.size() <= 5;
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
            return "--database: the port \"" + port + "\" of " + value + " is no number from 1 to 65535";
    }
    const size_t query = rest.find('?');
    std::string database;
    if (!PercentDecoded(
            rest.substr(rest.empty() ? 0 : 1, query == std::string::npos ? std::string::npos : query - 1),
            database))
        return bad;
    if (database.empty() || database.find('/') != std::string::npos)
        return "--database: " + value + " names no database (postgresql://host:port/DATABASE)";
    std::string source = "Server=" + host + (port.empty() ? "" : ";Port=" + port) + ";Database=" + database;
    for (size_t at = query == std::string::npos ? rest.size() : query + 1; at < rest.size();) {
        // With no further '&' the pair runs to the end of the text. A single '&' at the end is
        // accepted, but "a=1&&b=2" has an empty pair in the middle and is refused.
        const size_t end = std::min(rest.find('&', at), rest.size());
        const std::string pair = rest.substr(at, end - at);
        at = end + 1;
        const size_t eq = pair.find('=');
        std::string key, val;
        if (eq == std::string::npos || eq == 0 || !PercentDecoded(pair.substr(0, eq), key) ||
            !PercentDecoded(pair.substr(eq + 1), val))
            return "--database: the parameter \"" + pair + "\" of " + value + " is no key=value";
        // Tested after decoding, so that an escaped %3B is caught like a plain ';', which would
        // start a new entry in the connection string.
        if (!PlainConnectionValue(key) || !PlainConnectionValue(val))
            return "--database: the parameter \"" + pair + "\" holds ; { or }";
        source += ";" + key + "=" + val;
    }
    if (!PlainConnectionValue(host) || !PlainConnectionValue(database) || !PlainConnectionValue(out.user))
        return "--database: the host, database or user of " + value + " holds ; { or }";
    // The provider and the source are filled in once the checks above have passed; after a refusal
    // they stay empty.
    out.provider = "PostgreSQL";
    out.source = source;
    return {};
}

// Skips the XML text before the top element: a byte-order mark, blanks,
// the declaration, processing instructions, comments and a document type.
size_t TopElementAt(const std::string& head) {
    // The result is the position of the first text that is none of these, which need not be a '<',
    // or head.size() when one of them does not end within head. Callers test for both.
    size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (;;) {
        while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at])))
            ++at;
        // The comment is tested before the plain "<!", which it also begins with; otherwise it
        // would end at the first '>' inside it.
        const char* close = head.compare(at, 2, "<?") == 0     ? "?>"
                            : head.compare(at, 4, "<!--") == 0 ? "-->"
                            : head.compare(at, 2, "<!") == 0   ? ">"
                                                               : nullptr;
        if (!close)
            return at;
        // A document type declaration's internal subset holds markup of its
        // own: the declaration ends at the '>' after the subset's ']'.
        size_t from = at + 2;
        if (*close == '>') {
            const size_t open = head.find('[', from);
            // A '[' after the first '>' belongs to the document and not to the declaration, so it
            // does not count as a subset.
            if (open != std::string::npos && open < head.find('>', from))
                from = head.find(']', open);
            if (from == std::string::npos)
                return head.size();
        }
        const size_t end = head.find(close, from);
        if (end == std::string::npos)
            return head.size();
        at = end + std::strlen(close);
    }
}

// The first bytes of the XML a packed file holds, in place of the file's
// own head, the stream inflated to its end on the way: false with the reason
// when it is damaged, cut short or unreadable.
bool InflatedHead(const std::string& path, std::string& head, std::string& why) {
    head.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // The whole stream is run through, although just the first 4096 inflated bytes are kept,
    // because damage or a cut can show up as late as its last byte. Reusing out for each piece
    // keeps memory small for a large file.
    InflateStream stream(kLargestDefinition);
    std::vector<uint8_t> out;
    uint8_t piece[4096];
    bool readFailed = false;
    while (stream.GetState() == InflateStream::State::NeedInput) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of the file is no read error: the stream is then still waiting for input and is
        // reported below as cut short.
        if (got <= 0) {
            readFailed = got < 0;
            break;
        }
        out.clear();
        stream.Feed(piece, static_cast<size_t>(got), out);
        if (head.size() < kHeadBytes)
            head.append(reinterpret_cast<const char*>(out.data()),
                        std::min(out.size(), kHeadBytes - head.size()));
    }
    // Saved at once, since close may change errno.
    const int readError = errno;
    ::close(fd);
    if (readFailed)
        why = std::strerror(readError);
    else if (stream.OverLimit())
        why = "its packed (zlib) data inflates to more than 1 GiB";
    else if (stream.GetState() == InflateStream::State::Failed)
        why = "its packed (zlib) data is damaged";
    else if (!stream.Finished())
        why = "its packed (zlib) data is cut short";
    else if (head.empty())
        why = "its packed (zlib) data holds nothing";
    // The result rests on why alone, so the caller must pass it in empty.
    return why.empty();
}

} // namespace

// The dot is part of the result, and a dot in a folder name does not count: "a/report.tar.gz"
// gives ".gz" and "dir.d/report" gives an empty string.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                   : path.substr(dot);
}

std::string FormatForExtension(const std::string& path) {
    const ExportFormatRow* format = FindExportFormatForExtension(ExtensionOf(path));
    return format ? format->name : std::string();
}

std::string ParseDatabaseOption(const std::string& value, DatabaseOption& out) {
    out = DatabaseOption();
    if (StartsNoCase(value, "postgresql://") || StartsNoCase(value, "postgres://"))
        return ParsePostgresUri(value, out);
    // The first colon divides the value, so the source may hold more of them:
    // PostgreSQL:host:5432/sales gives PostgreSQL and host:5432/sales.
    const size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
        return "--database needs <provider>:<source> (SQLite3:sales.db, PostgreSQL:host:5432/sales, "
               "postgresql://host/sales, ODBC:DSN=sales), not " +
               value;
    out.provider = value.substr(0, colon);
    out.source = value.substr(colon + 1);
    // A database file is found from where the command was given.
    if (StartsNoCase(out.provider, "SQLite")) {
        // The path is made absolute by its text alone, so the file need not exist yet.
        out.file = std::filesystem::absolute(out.source).lexically_normal().string();
        out.source = out.file;
    }
    return {};
}

std::string ParseDataOption(const std::string& value, DataOption& out) {
    out = DataOption();
    // A '#' marks a whole data source text instead of a file name. It is kept as it is, apart from
    // its local file names, and the checks on the extension below do not apply to it.
    if (value.find('#') != std::string::npos) {
        std::vector<std::string> files;
        out.sourceText = AbsoluteLocalFileNames(value, files);
        return {};
    }
    out.file = value;
    struct stat st {};
    const size_t eq = value.find('=');
    // A file that exists under the full value wins over the QUERY=FILE reading, so a file really
    // named "a=b.csv" can be given. If the part before '=' is no simple name, as in "dir/x=1.csv",
    // the value also stays one file name.
    if (eq != std::string::npos && eq > 0 && ::stat(value.c_str(), &st) != 0) {
        const std::string query = value.substr(0, eq);
        const bool name = query.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                  "0123456789_-.$") == std::string::npos;
        if (name) {
            out.query = query;
            out.file = value.substr(eq + 1);
        }
    }
    if (out.file.empty())
        return "--data " + value + " names no file (--data QUERY=FILE or --data FILE)";
    const std::string extension = ExtensionOf(out.file);
    if (EqualNoCase(extension, ".xml"))
        out.xml = true;
    else if (!EqualNoCase(extension, ".csv") && !EqualNoCase(extension, ".tsv") &&
             !EqualNoCase(extension, ".txt") && !EqualNoCase(extension, ".ssv"))
        return "--data " + value + ": the kind of data cannot be told from the name " + out.file +
               " (.csv, .tsv, .txt and .ssv are delimited text, .xml an XML data set)";
    out.file = std::filesystem::absolute(out.file).lexically_normal().string();
    return {};
}

// Copies the text and makes the path after each LRfile: or LDfile: absolute, up to the next quote,
// '#' or the end. From the folder /work, "LDfile:a.csv#" becomes "LDfile:/work/a.csv#". The paths
// are added to files in the order found, and what files held before stays.
std::string AbsoluteLocalFileNames(const std::string& text, std::vector<std::string>& files) {
    std::string out;
    size_t from = 0;
    for (size_t at = 0; at + 7 <= text.size(); ++at) {
        const std::string_view scheme(text.data() + at, 7);
        if (scheme != "LRfile:" && scheme != "LDfile:")
            continue;
        const size_t start = at + 7;
        const size_t end = std::min(text.find_first_of("\"#", start), text.size());
        std::string path = text.substr(start, end - start);
        // A scheme with no path is left as it stands; from has not moved, so a later append copies
        // it.
        if (path.empty())
            continue;
        if (path.front() != '/')
            path = std::filesystem::absolute(path).lexically_normal().string();
        files.push_back(path);
        out.append(text, from, start - from).append(path);
        from = end;
        // One before the end, because the loop's own ++at then lands on the character that closed
        // the path.
        at = end == 0 ? 0 : end - 1;
    }
    return out.append(text, from, std::string::npos);
}

// An empty result means the file can be taken as the given kind. For a plain file the first 4096
// bytes decide; a packed one is inflated to its end first. A Zrf answer may rest on the file name
// alone, so it does not promise an intact document.
std::string CheckDefinition(const std::string& path, DefinitionKind& kind) {
    kind = DefinitionKind::Report;
    const std::string head = "cannot read the report definition " + path + ": ";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return head + (errno == ENOENT ? std::string("there is no such file") : std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return head + "it is a folder";
    if (!S_ISREG(st.st_mode))
        return head + "it is not a regular file";
    // Without O_NONBLOCK, opening a FIFO would wait for a writer, should one have taken the path's
    // place since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return head +
               (errno == EACCES ? std::string("you have no permission to read it") : std::strerror(errno));
    std::string text(4096, '\0');
    ssize_t n;
    do {
        n = ::read(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    if (n < 0)
        return head + std::strerror(readError);
    if (st.st_size == 0 || n == 0)
        return "the report definition " + path + " is empty";
    if (static_cast<uint64_t>(st.st_size) > kLargestDefinition)
        return head + "it is larger than 1 GiB";
    text.resize(static_cast<size_t>(n));
    const std::string notOne = "the file " + path + " is not a report definition: ";
    // A packed definition (".jrf") and a ZRF page document are both one zlib
    // stream of XML: what the stream holds tells them apart, not the name.
    const bool packed = IsZlibHeader(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (packed) {
        std::string why;
        // From here on text holds the head of the inflated XML instead of the packed bytes.
        const bool whole = InflatedHead(path, text, why);
        const size_t top = TopElementAt(text);
        const bool document = whole && text.compare(top, 4, "<Doc") == 0 &&
                              (top + 4 == text.size() || text[top + 4] == '>' ||
                               std::isspace(static_cast<unsigned char>(text[top + 4])));
        // What the content cannot tell, the name does: a damaged file named
        // as a page document is the document reader's to judge and explain.
        const bool definition = whole && text.compare(top, 10, "<ZelReport") == 0;
        // A packed .zrf file is passed on even if it is damaged or has an unknown top element. The
        // exception is an intact one that starts with <ZelReport, which goes through the checks
        // below like a file of another name.
        if (document || (!definition && EqualNoCase(ExtensionOf(path), ".zrf"))) {
            kind = DefinitionKind::Zrf;
            return {};
        }
        if (!whole)
            return notOne + why;
    }
    // This also refuses UTF-16 text, where ASCII characters carry a zero byte.
    if (text.find('\0') != std::string::npos)
        return notOne + "it is not XML text";
    const size_t at = TopElementAt(text);
    // The top element has to begin within the bytes looked at; a longer run of comments before it
    // ends here too.
    if (at >= text.size() || text[at] != '<')
        return notOne + "it is not XML text";
    size_t end = at + 1;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '>' &&
           text[end] != '/')
        ++end;
    const std::string element = text.substr(at + 1, end - at - 1);
    if (element != "ZelReport")
        return notOne + (packed ? "it is packed (zlib) XML whose top element is <" : "its top element is <") +
               element + ">, not <ZelReport>" + (packed ? " or the <Doc> of a ZRF page document" : "");
    return {};
}

// Scans the text without an XML parser and lists the id of each <SQLInfo ...> tag in the order of
// the text, duplicates included. A tag without a quoted id adds nothing.
std::vector<std::string> QueryIdsOf(const std::string& text) {
    std::vector<std::string> ids;
    for (size_t at = text.find("<SQLInfo"); at != std::string::npos; at = text.find("<SQLInfo", at + 1)) {
        const size_t end = text.find('>', at);
        // The blank after the name keeps out longer names such as <SQLInfoList. The '>' found
        // behind the name guarantees that at + 8 is inside the text.
        if (end == std::string::npos || !std::isspace(static_cast<unsigned char>(text[at + 8])))
            continue;
        const std::string tag = text.substr(at, end - at);
        for (size_t id = tag.find("id="); id != std::string::npos; id = tag.find("id=", id + 1)) {
            // An attribute whose name merely ends in "id", such as grid=, has no blank before
            // those letters and is passed over.
            if (!std::isspace(static_cast<unsigned char>(tag[id - 1])) || id + 3 >= tag.size())
                continue;
            const char quote = tag[id + 3];
            const size_t close = tag.find(quote, id + 4);
            if ((quote == '"' || quote == '\'') && close != std::string::npos)
                ids.push_back(tag.substr(id + 4, close - id - 4));
            break;
        }
    }
    return ids;
}

std::string CleanControlMessage(const std::string& text) {
    std::string message = text;
    // "[FILE] : <source> [LINE] : <n> [MSG] : <text>": only the text is the person's.
    if (const size_t at = message.find("[MSG]"); at != std::string::npos && message.find("[FILE]") < at) {
        message = message.substr(at + 5);
        const size_t text = message.find_first_not_of(" \t:");
        message = text == std::string::npos ? std::string() : message.substr(text);
    }
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.front())))
        message.erase(0, 1);
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
    return message;
}

std::string XmlDatasetText(const std::string& fileText) {
    size_t at = fileText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < fileText.size() && std::isspace(static_cast<unsigned char>(fileText[at])))
        ++at;
    if (fileText.compare(at, 5, "<?xml") == 0) {
        const size_t end = fileText.find("?>", at);
        // A declaration that does not end leaves nothing of the text.
        at = end == std::string::npos ? fileText.size() : end + 2;
    }
    return fileText.substr(at);
}

std::string AllowedFoldersNote() {
    return platform::PathConfinement::ForCurrentUser().DescribeRule().ToUtf8();
}

// The refusal text names the path but not the cause, so the path, which is the rest of the
// message, is resolved once more to get the reason. If it is allowed this time, the message goes
// back unchanged.
std::string ExplainRefusedWrite(const std::string& message) {
    static const std::string kRefused = "may not be written there: ";
    const size_t at = message.find(kRefused);
    if (at == std::string::npos)
        return message;
    const std::string path = message.substr(at + kRefused.size());
    CString resolved;
    CString reason;
    if (platform::PathConfinement::ForCurrentUser().TryResolve(CString::FromUtf8(path),
                                                               platform::PathAccess::Write, resolved, reason))
        return message;
    return message + " (" + reason.ToUtf8() + "; what a page may write is decided by " +
           AllowedFoldersNote() + ")";
}

namespace {

// The value of the "<key>" line of an error text of the data layer, to the
// end of the text (descriptions may run over several lines); "" for none.
std::string ValueAfter(const std::string& text, const char* key) {
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    std::string value = text.substr(at + std::strlen(key));
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
    return value;
}

} // namespace

// Tells three forms of message apart by how they begin: failed queries by name, a bare [SQL
// Error], and a "Code= " text for a failed connection. An empty result means that the message has
// none of these forms.
std::string ExplainDatabaseFailure(const std::string& message, const std::string& database,
                                   const std::string& provider, const std::string& providers) {
    static constexpr std::string_view kQuery = "The query ";
    static constexpr std::string_view kFailed = " failed:\n[SQL Error]";
    if (message.rfind(kQuery, 0) == 0 && message.find(kFailed) != std::string::npos) {
        // One block per failing query, each "The query ID failed:\n[SQL Error]...".
        std::string said;
        size_t from = 0;
        while (from < message.size()) {
            // A block ends where a blank line is followed by "The query ", not at just any blank
            // line, because a description may hold blank lines itself. Adding 2 skips the line
            // breaks so that the next block begins with its own "The query ".
            size_t next = message.find(std::string("\n\n") + std::string(kQuery), from);
            const std::string block = message.substr(from, next == std::string::npos ? next : next - from);
            from = next == std::string::npos ? message.size() : next + 2;
            const size_t failed = block.find(kFailed);
            if (block.rfind(kQuery, 0) != 0 || failed == std::string::npos)
                continue;
            const std::string id = block.substr(kQuery.size(), failed - kQuery.size());
            std::string words = ValueAfter(block, "Description = ");
            // Without a usable description the whole error text of the block is shown instead.
            if (words.empty() || words == "(null)")
                words = ValueAfter(block, "[SQL Error]\n");
            said += (said.empty() ? "" : "; ") + std::string("the query ") + id + " on the database " +
                    database + " failed: " + words;
        }
        return said;
    }
    if (message.rfind("[SQL Error]", 0) == 0)
        return "a query on the database " + database + " failed: " + ValueAfter(message, "Description = ");
    if (message.rfind("Code= ", 0) != 0)
        return {};
    // This form has no blank before the '=', unlike "Description = " above, so the two keys cannot
    // be swapped.
    const std::string words = ValueAfter(message, "Description= ");
    if (message.rfind("Code= 800a0e7a", 0) == 0)
        return "cannot connect to the database " + database + ": there is no provider " + provider + " (" +
               words + "); " + providers;
    return "cannot connect to the database " + database + ": " + words;
}

// Letter case does not matter but blanks do: "YES" is On, while " yes" is Neither.
FlagText ReadFlagText(const std::string& value) {
    for (const char* on : {"true", "1", "yes"})
        if (EqualNoCase(value, on))
            return FlagText::On;
    for (const char* off : {"false", "0", "no"})
        if (EqualNoCase(value, off))
            return FlagText::Off;
    return FlagText::Neither;
}

// Finds the name that takes the fewest inserted, removed or replaced characters to reach, with
// letter case ignored: "widht" is 2 away from "width". The first of equally near names wins, and
// an empty list gives an empty string. There is no upper limit, so even a very different name can
// come back.
std::string NearestName(const std::string& key, const std::vector<std::string>& names) {
    std::string best;
    size_t bestDistance = SIZE_MAX;
    std::vector<size_t> row;
    for (const std::string& name : names) {
        // One row of the edit-distance table at a time.
        row.resize(name.size() + 1);
        for (size_t j = 0; j <= name.size(); ++j)
            row[j] = j;
        for (size_t i = 1; i <= key.size(); ++i) {
            // Holds the value up and to the left, which the row has already overwritten by the
            // time it is needed. In the minimum below, row[j] is still the value from the line
            // above and row[j - 1] is already the new one.
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= name.size(); ++j) {
                const bool same = std::tolower(static_cast<unsigned char>(key[i - 1])) ==
                                  std::tolower(static_cast<unsigned char>(name[j - 1]));
                const size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
                diagonal = row[j];
                row[j] = next;
            }
        }
        if (row[name.size()] < bestDistance) {
            bestDistance = row[name.size()];
            best = name;
        }
    }
    return best;
}

} // namespace host_cli
