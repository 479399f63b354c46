/*
 * Runs ADO-style connections, commands and recordsets on top of ODBC. A connection text is parsed
 * and mapped to an ODBC text, which Open hands to the driver manager; Execute then prepares, binds
 * and runs one statement, and the recordset reads its result forward, one record at a time. The
 * handle records are shared: a statement holds its connection's record alive, while the connection
 * keeps plain pointers back to its statements so that closing can release them. What the driver
 * wants (UTF-16 or UTF-8, dates as texts) is settled once after connecting and consulted by the
 * later calls. Failures leave as ComError, and driver diagnostics pass through the masking of
 * secrets first.
 */
#include "platform/Ado.h"

#include <glob.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

// The casts between char16_t and SQLWCHAR buffers below rely on equal unit sizes; a driver manager
// set up with a four-byte SQLWCHAR stops the build here.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "UTF-16 SQLWCHAR expected");

// Owns the environment and connection handles, so an Open that throws halfway still frees what it
// had allocated. It is held by shared_ptr: the connection object, its commands and each statement
// may hold it, and the last one to let go runs the destructor.
struct AdoConnectionHandles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // Set only after the driver has connected and cleared after a successful disconnect; the
    // destructor uses it to decide whether a disconnect is due.
    bool connected = false;
    // The driver takes its texts as UTF-16 (its wide entry points); else
    // UTF-8 bytes go to its narrow ones unchanged.
    bool wide = false;
    // SQLite has no date type: dates are texts there, and its driver writes
    // a time stamp with fractions that no stored "YYYY-MM-DD HH:MM:SS" text
    // equals. Such a database gets date parameters as those texts.
    bool datesAsText = false;
    // Texts that must not show in an error description: the password given to Open, the passwords
    // in the connection text, and their forms with '}' doubled. Entries may be empty; the masking
    // skips those.
    std::vector<CString> secrets;
    // Statements not yet released; closing the connection closes them first,
    // as the original closes a connection's open recordsets.
    std::vector<AdoStatementHandles*> statements;

    // Defined further down, because it needs the full statement type.
    void CloseStatements();

    // ODBC demands this order: disconnect, then free the connection handle, then the environment
    // it was made from. No statement can still be open here, since each one holds a shared_ptr to
    // this record.
    ~AdoConnectionHandles() {
        if (connected)
            SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// One statement with everything its ODBC handle points into. It registers in the connection's list
// by address, so it must stay at one place from Execute on; it is therefore passed about by
// unique_ptr.
struct AdoStatementHandles {
    std::shared_ptr<AdoConnectionHandles> connection;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // Values bound to parameters; they must stay where they are until the
    // statement is done.
    struct Buffer {
        // The driver is given addresses inside these members and reads them at SQLExecute. A short
        // string keeps its characters within the string object itself, so moving a Buffer would
        // leave the driver with a stale address.
        std::string narrow;
        std::u16string wide;
        double number = 0.0;
        int64_t integer = 0;
        SQL_DATE_STRUCT date{};
        SQL_TIMESTAMP_STRUCT timestamp{};
        // Byte length for text and binary data, or SQL_NULL_DATA for a null. For numbers and date
        // structures it stays 0, since their C type fixes the size.
        SQLLEN indicator = 0;
    };
    // Held through unique_ptr so that growth of the vector moves the pointers and not the bound
    // buffers.
    std::vector<std::unique_ptr<Buffer>> buffers;
    // SQL types of the result columns.
    std::vector<SQLSMALLINT> columnTypes;
    // True while there is a result with columns to read. Recordsets test it as their open state,
    // so clearing it closes them.
    bool hasResult = false;
    // What a field's value is read into before it becomes a value, kept
    // from field to field so that reading a field needs no buffers of its
    // own.
    std::string fieldBytes;
    CString fieldText;

    // May be called more than once: the handle is reset after it is freed, so a second call only
    // clears the flag again. Clearing hasResult makes a recordset whose connection was closed
    // raise "object is closed" and not fetch on a freed handle.
    void Release() {
        if (stmt != SQL_NULL_HSTMT) {
            SQLFreeStmt(stmt, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            stmt = SQL_NULL_HSTMT;
        }
        hasResult = false;
    }

    // The handle is freed in the body, before the members are destroyed, so the bound buffers and
    // the connection outlive it. The erase then takes this address out of the connection's list,
    // where it would otherwise dangle.
    ~AdoStatementHandles() {
        Release();
        if (connection) {
            auto& list = connection->statements;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
};

// Release leaves the list untouched, which keeps this loop's iterators valid. The entries stay
// until their recordsets are destroyed and take themselves out.
void AdoConnectionHandles::CloseStatements() {
    for (AdoStatementHandles* statement : statements)
        statement->Release();
}

namespace {

// These codes go with errors raised by this layer under the source "ADODB"; errors reported by a
// driver carry E_FAIL and the source kSource instead.
constexpr HRESULT kProviderNotFound = MakeHResult(0x800A0E7Au);
constexpr HRESULT kObjectClosed = MakeHResult(0x800A0E78u);
constexpr HRESULT kBofOrEof = MakeHResult(0x800A0BCDu);
constexpr HRESULT kItemNotFound = MakeHResult(0x800A0CC1u);
const char* const kSource = "ODBC";

bool Succeeded(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

CString MaskAll(const CString& text, const std::vector<CString>& secrets) {
    return MaskSecret(text, secrets);
}

// The driver's diagnostic records as one text: "SQLSTATE: message", records
// separated by "; ".
CString Diagnostics(SQLSMALLINT type, SQLHANDLE handle, bool wide) {
    CString text;
    // With no handle there is nothing to ask; the empty result makes RaiseOdbc fall back to its
    // own text.
    if (handle == nullptr)
        return text;
    // Diagnostic records are numbered from 1, and at most eight are taken. Only one of the two
    // loops runs, depending on `wide`. This one passes the message buffer's size in characters,
    // the narrow one below in bytes.
    for (SQLSMALLINT i = 1; i <= 8 && wide; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, message, 1024, &length);
        if (!Succeeded(rc))
            return text;
        if (!text.IsEmpty())
            text += CString("; ");
        // Copies up to the terminating zero, or at most `max` units if there is none: five for the
        // state and 1023 for the message, each one less than its array.
        auto units = [](const SQLWCHAR* p, size_t max) {
            std::u16string out;
            for (size_t k = 0; k < max && p[k] != 0; ++k)
                out.push_back(static_cast<char16_t>(p[k]));
            return CString(out);
        };
        text += units(state, 5) + CString(": ") + units(message, 1023);
    }
    for (SQLSMALLINT i = 1; i <= 8 && !wide; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
        if (!Succeeded(rc))
            break;
        if (!text.IsEmpty())
            text += CString("; ");
        text += CString::FromUtf8(reinterpret_cast<const char*>(state)) + CString(": ") +
                CString::FromUtf8(reinterpret_cast<const char*>(message));
    }
    return text;
}

// Must be called right after the failed ODBC call, because the next call on the same handle
// replaces its diagnostic records. They are read into a text before the throw, so unwinding may
// free the handle. `what` is used only when the driver reports nothing.
[[noreturn]] void RaiseOdbc(SQLSMALLINT type, SQLHANDLE handle, const std::vector<CString>& secrets,
                            const char* what, bool wide = false) {
    CString description = Diagnostics(type, handle, wide);
    if (description.IsEmpty())
        description = CString(what);
    throw ComError(E_FAIL, CString(kSource), MaskAll(description, secrets));
}

[[noreturn]] void RaiseAdo(HRESULT hr, const char* description) {
    throw ComError(hr, CString("ADODB"), CString(description));
}

CString Upper(CString s) {
    s.MakeUpper();
    return s;
}

// Keys compare without regard to case. The first matching pair in the text's order wins, whatever
// the order of `keys`: with {"User ID", "UID"}, the text "UID=a;User ID=b" gives "a". A missing
// key and an empty value both give an empty text; Has tells them apart.
CString Lookup(const std::vector<std::pair<CString, CString>>& pairs,
               std::initializer_list<const char*> keys) {
    for (const auto& [k, v] : pairs)
        for (const char* key : keys)
            if (Upper(k) == Upper(CString(key)))
                return v;
    return CString();
}

bool Has(const std::vector<std::pair<CString, CString>>& pairs, std::initializer_list<const char*> keys) {
    for (const auto& [k, v] : pairs)
        for (const char* key : keys)
            if (Upper(k) == Upper(CString(key)))
                return true;
    return false;
}

// Registered driver names of the driver manager.
std::vector<std::string> RegisteredDrivers() {
    std::vector<std::string> names;
    SQLHENV env = SQL_NULL_HENV;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The version must be set before the environment is used for anything else; the driver manager
    // refuses SQLDrivers without it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Ends at the first answer that is not a success, normally SQL_NO_DATA after the last driver.
    // Attributes are asked for only because the call returns them together with the name.
    while (Succeeded(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                &attributesLength))) {
        names.emplace_back(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

// The driver by its registered name, or its library where the packages
// install it when the name is not registered; empty when neither is there.
CString FindDriver(std::initializer_list<const char*> names, const char* library) {
    std::vector<std::string> registered = RegisteredDrivers();
    // The outer loop runs over the wanted names, so their order is the order of preference:
    // "PostgreSQL Unicode" is taken before "PostgreSQL" even if the latter is registered first.
    // The name is returned as registered, not as asked for.
    for (const char* want : names)
        for (const std::string& have : registered)
            if (Upper(CString::FromUtf8(have)) == Upper(CString(want)))
                return CString::FromUtf8(have);
    glob_t found{};
    // The '*' stands for the one directory between /usr/lib and odbc, such as the architecture's
    // name. glob sorts its matches, so with several the first in that order is used.
    std::string pattern = std::string("/usr/lib/*/odbc/") + library;
    CString path;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = CString::FromUtf8(found.gl_pathv[0]);
    globfree(&found);
    return path;
}

// Here the driver manager's order decides: the first registered driver whose name contains any of
// the parts is taken, without regard to case. "ODBC Driver for SQL Server" matches "SQL Server".
// There is no search for a library file.
CString FindDriverContaining(std::initializer_list<const char*> parts) {
    for (const std::string& have : RegisteredDrivers())
        for (const char* part : parts)
            if (Upper(CString::FromUtf8(have)).Find(Upper(CString(part))) >= 0)
                return CString::FromUtf8(have);
    return CString();
}

[[noreturn]] void ProviderNotFound() {
    RaiseAdo(kProviderNotFound, "Provider cannot be found. It may not be properly installed.");
}

// Empty credentials are left out entirely, so the driver can use those of its DSN or its own
// defaults.
void AddCredentials(std::vector<std::pair<CString, CString>>& out, const CString& user,
                    const CString& password) {
    if (!user.IsEmpty())
        out.emplace_back(CString("UID"), user);
    if (!password.IsEmpty())
        out.emplace_back(CString("PWD"), password);
}

// An ODBC text (or a DSN) with the credentials of Open in place of its own.
std::vector<std::pair<CString, CString>> OdbcPairs(const CString& text, const CString& user,
                                                   const CString& password) {
    std::vector<std::pair<CString, CString>> out;
    // A text without '=' cannot hold pairs and is taken as the name of a data source: "Sales"
    // becomes DSN=Sales.
    if (text.Find(u'=') < 0) {
        if (!text.IsEmpty())
            out.emplace_back(CString("DSN"), text);
    } else {
        for (auto& pair : ParseConnectionText(text)) {
            CString key = Upper(pair.first);
            // User and password are replaced independently: a user given without a password drops
            // the text's UID but keeps its PWD. Dropping them first means that no key appears
            // twice once the credentials are appended.
            if ((!user.IsEmpty() && key == CString("UID")) || (!password.IsEmpty() && key == CString("PWD")))
                continue;
            out.push_back(pair);
        }
    }
    AddCredentials(out, user, password);
    return out;
}

std::string Narrow(const CString& text) {
    return text.ToUtf8();
}

std::u16string Wide(const CString& text) {
    return text.Str();
}

// "12.500" -> "12.5", "3.000" -> "3": the text of a decimal number as the
// automation conversion writes it.
CString DecimalText(CString text) {
    text.Trim();
    // Zeros may be cut only after a decimal point: "100" has none and stays as it is, and in
    // "1.5e10" the trailing zero belongs to the exponent.
    if (text.Find(u'.') >= 0 && text.Find(u'e') < 0 && text.Find(u'E') < 0) {
        text.TrimRight(u'0');
        text.TrimRight(u'.');
        // A driver may leave out the zero before the point: ".00" is trimmed to nothing and "-.00"
        // to "-", and both become "0".
        if (text.IsEmpty() || text == CString("-"))
            text = CString("0");
    }
    return text;
}

} // namespace

// ---- connection texts ----

CString QuoteConnectionValue(const CString& value) {
    bool needs = value.Find(u';') >= 0 || value.Find(u'{') >= 0 || value.Find(u'}') >= 0;
    // Blanks at the ends would be dropped, and a leading quote would start
    // a quoted value.
    if (!value.IsEmpty() && (IsSpaceUnit(value.GetAt(0)) || IsSpaceUnit(value.GetAt(value.GetLength() - 1)) ||
                             value.GetAt(0) == u'"' || value.GetAt(0) == u'\''))
        needs = true;
    if (!needs)
        return value;
    CString inner = value;
    inner.Replace(CString("}"), CString("}}"));
    return CString("{") + inner + CString("}");
}

// The inverse of ParseConnectionText. Keys are written as they are, without quoting, and pairs
// keep their order.
CString BuildOdbcConnectionText(const std::vector<std::pair<CString, CString>>& pairs) {
    CString text;
    for (const auto& [key, value] : pairs) {
        if (!text.IsEmpty())
            text += CString(";");
        // Driver names are braced always: they hold blanks and parentheses.
        CString quoted;
        // An empty driver name goes the other way and is written as nothing, not as "{}".
        if (Upper(key) == CString("DRIVER") && !value.IsEmpty()) {
            CString inner = value;
            inner.Replace(CString("}"), CString("}}"));
            quoted = CString("{") + inner + CString("}");
        } else {
            quoted = QuoteConnectionValue(value);
        }
        text += key + CString("=") + quoted;
    }
    return text;
}

// Splits "key=value;key=value" in order and keeps repeated keys. A value may be bare, or enclosed
// in braces or in either kind of quote; inside an enclosure ';' is plain text and a doubled
// closing character stands for one. "PWD={a}}b;c};X=1" gives PWD "a}b;c" and X "1".
std::vector<std::pair<CString, CString>> ParseConnectionText(const CString& text) {
    std::vector<std::pair<CString, CString>> out;
    const int n = text.GetLength();
    int i = 0;
    while (i < n) {
        int eq = text.Find(u'=', i);
        int semi = text.Find(u';', i);
        // The next ';' comes before the next '=', so this part has no value: in "abc;X=1" the scan
        // skips to position 4 and goes on with X.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without '=' names nothing.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        CString key = text.Mid(i, eq - i);
        key.Trim();
        int j = eq + 1;
        while (j < n && IsSpaceUnit(text.GetAt(j)))
            ++j;
        CString value;
        if (j < n && (text.GetAt(j) == u'{' || text.GetAt(j) == u'"' || text.GetAt(j) == u'\'')) {
            const char16_t open = text.GetAt(j);
            const char16_t close = open == u'{' ? u'}' : open;
            ++j;
            while (j < n) {
                char16_t c = text.GetAt(j);
                if (c == close) {
                    // Two closing characters in a row are one literal character; a single one ends
                    // the value. If the text ends without a closing one, the value is whatever was
                    // collected.
                    if (j + 1 < n && text.GetAt(j + 1) == close) {
                        value += close;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += c;
                ++j;
            }
            // Whatever stands between the closing character and the next ';' is dropped. The
            // search starts after the enclosure, so a ';' inside the value is not taken for the
            // end.
            int next = text.Find(u';', j);
            i = next < 0 ? n : next + 1;
        } else {
            int next = text.Find(u';', j);
            value = next < 0 ? text.Mid(j) : text.Mid(j, next - j);
            value.TrimRight();
            i = next < 0 ? n : next + 1;
        }
        // A part such as "=x" has an empty key and is dropped; an empty value is kept.
        if (!key.IsEmpty())
            out.emplace_back(key, value);
    }
    return out;
}

CString MaskSecret(const CString& input, const std::vector<CString>& secrets) {
    CString text = input;
    // An empty secret is skipped, since it is no text to look for; Open adds one whenever it is
    // called without a password.
    for (const CString& secret : secrets)
        if (!secret.IsEmpty())
            text.Replace(secret, CString("****"));
    return text;
}

// Turns an ADO connection text into an ODBC one. Without a Provider key the text counts as ODBC
// already and only its credentials are replaced. Otherwise the provider chooses the driver and how
// Data Source is read, and an unknown provider or a missing driver raises. User and password
// arguments win over those in the text.
CString MapAdoConnectionString(const CString& connectionString, const CString& user,
                               const CString& password) {
    auto pairs = ParseConnectionText(connectionString);
    if (!Has(pairs, {"Provider"}))
        return BuildOdbcConnectionText(OdbcPairs(connectionString, user, password));
    CString provider = Upper(Lookup(pairs, {"Provider"}));
    provider.Trim();
    CString dataSource = Lookup(pairs, {"Data Source"});
    CString uid = user.IsEmpty() ? Lookup(pairs, {"User ID", "UID"}) : user;
    CString pwd = password.IsEmpty() ? Lookup(pairs, {"Password", "PWD"}) : password;
    std::vector<std::pair<CString, CString>> out;
    if (provider == CString("SQLITE") || provider == CString("SQLITE3")) {
        CString driver = FindDriver({"SQLite3"}, "libsqlite3odbc.so");
        if (driver.IsEmpty())
            ProviderNotFound();
        out.emplace_back(CString("Driver"), driver);
        out.emplace_back(CString("Database"), dataSource);
        // A database that is not there is an error, never a new empty file.
        out.emplace_back(CString("NoCreat"), CString("1"));
        return BuildOdbcConnectionText(out);
    }
    if (provider == CString("POSTGRESQL") || provider == CString("PGSQL")) {
        CString driver = FindDriver({"PostgreSQL Unicode", "PostgreSQL"}, "psqlodbcw.so");
        if (driver.IsEmpty())
            ProviderNotFound();
        out.emplace_back(CString("Driver"), driver);
        // Data Source may itself be a list of ODBC pairs, which has to be quoted in the outer text
        // for its ';' to survive. The driver found here and the credentials worked out above take
        // precedence, so those keys are left out of the inner list.
        if (dataSource.Find(u'=') >= 0) {
            for (auto& pair : ParseConnectionText(dataSource)) {
                CString key = Upper(pair.first);
                if (key != CString("DRIVER") && key != CString("UID") && key != CString("PWD"))
                    out.push_back(pair);
            }
        } else {
            // The short form is host:port/database: "db1:5433/sales" gives Server=db1, Port=5433
            // and Database=sales. Without a '/', the database comes from Initial Catalog. The
            // slash is split off first, so a ':' in the database name is not taken for the port.
            int slash = dataSource.Find(u'/');
            CString host = slash < 0 ? dataSource : dataSource.Left(slash);
            CString database = slash < 0 ? Lookup(pairs, {"Initial Catalog"}) : dataSource.Mid(slash + 1);
            int colon = host.ReverseFind(u':');
            CString port;
            if (colon >= 0) {
                port = host.Mid(colon + 1);
                host = host.Left(colon);
            }
            out.emplace_back(CString("Server"), host);
            if (!port.IsEmpty())
                out.emplace_back(CString("Port"), port);
            if (!database.IsEmpty())
                out.emplace_back(CString("Database"), database);
        }
        AddCredentials(out, uid, pwd);
        return BuildOdbcConnectionText(out);
    }
    if (provider == CString("MSDASQL") || provider.Left(8) == CString("MSDASQL.")) {
        // This provider is a bridge to ODBC, so Data Source is either a DSN or a whole ODBC text,
        // and OdbcPairs tells which.
        return BuildOdbcConnectionText(OdbcPairs(dataSource, uid, pwd));
    }
    // Only the start of the name is compared, so names with a version at the end, such as
    // "SQLOLEDB.1" or "SQLNCLI11", match too.
    if (provider.Left(8) == CString("SQLOLEDB") || provider.Left(7) == CString("SQLNCLI") ||
        provider.Left(10) == CString("MSOLEDBSQL")) {
        CString driver = FindDriverContaining({"SQL Server", "FreeTDS"});
        if (driver.IsEmpty())
            ProviderNotFound();
        out.emplace_back(CString("Driver"), driver);
        out.emplace_back(CString("Server"), dataSource);
        CString database = Lookup(pairs, {"Initial Catalog", "Database"});
        if (!database.IsEmpty())
            out.emplace_back(CString("Database"), database);
        AddCredentials(out, uid, pwd);
        return BuildOdbcConnectionText(out);
    }
    ProviderNotFound();
}

// The searches repeat those of MapAdoConnectionString and must be kept in step with them, or this
// list would offer a provider that Open refuses or leave out one it accepts.
std::vector<AdoProviderDriver> InstalledAdoProviders() {
    std::vector<AdoProviderDriver> providers;
    const auto add = [&](const char* provider, const CString& driver) {
        if (!driver.IsEmpty())
            providers.push_back({provider, driver.ToUtf8()});
    };
    add("SQLite3", FindDriver({"SQLite3"}, "libsqlite3odbc.so"));
    add("PostgreSQL", FindDriver({"PostgreSQL Unicode", "PostgreSQL"}, "psqlodbcw.so"));
    add("SQLOLEDB", FindDriverContaining({"SQL Server", "FreeTDS"}));
    providers.push_back({"ODBC", "any registered driver"});
    return providers;
}

std::vector<std::string> RegisteredOdbcDrivers() {
    return RegisteredDrivers();
}

// ---- connection ----

AdoConnection::AdoConnection() = default;
AdoConnection::~AdoConnection() = default;

// Everything is built in a local handle record, and m_handles takes it over only once the driver
// has connected. A failure at any earlier step therefore leaves the object as it was, and the
// local record frees its handles during unwinding.
void AdoConnection::Open(const CString& connectionString, const CString& user, const CString& password) {
    if (m_handles && m_handles->connected)
        RaiseAdo(MakeHResult(0x800A0E79u), "Operation is not allowed when the object is open.");
    // An empty argument falls back to the connection text stored in the object.
    const CString& text = connectionString.IsEmpty() ? m_connectionString : connectionString;
    auto handles = std::make_shared<AdoConnectionHandles>();
    handles->secrets.push_back(password);
    for (const auto& [k, v] : ParseConnectionText(text))
        if (Upper(k) == CString("PASSWORD") || Upper(k) == CString("PWD"))
            handles->secrets.push_back(v);
    // A driver that echoes its connection text shows a braced value with
    // its '}' doubled: that form is masked as well.
    for (size_t i = 0, n = handles->secrets.size(); i < n; ++i) {
        CString escaped = handles->secrets[i];
        if (escaped.Replace(CString("}"), CString("}}")) > 0)
            handles->secrets.push_back(escaped);
    }
    CString odbcText;
    try {
        odbcText = MapAdoConnectionString(text, user, password);
    } catch (const ComError& e) {
        throw ComError(e.Error(), e.Source(), MaskSecret(e.Description(), handles->secrets));
    }
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles->env)))
        RaiseAdo(E_OUTOFMEMORY, "The ODBC environment could not be created.");
    // The ODBC version has to be declared before a connection handle can be made from the
    // environment.
    SQLSetEnvAttr(handles->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, handles->env, &handles->dbc)))
        RaiseOdbc(SQL_HANDLE_ENV, handles->env, handles->secrets, "The connection could not be created.");
    // The connection time-out the original objects default to, so that an
    // unreachable server cannot hold the load for good.
    SQLSetConnectAttr(handles->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{15}), 0);
    std::string narrow = Narrow(odbcText);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // The length parameter is a 16-bit signed number, hence the cap at 32767. SQL_DRIVER_NOPROMPT
    // makes incomplete details an error where a driver might otherwise open a dialog.
    SQLRETURN rc = SQLDriverConnect(handles->dbc, nullptr, reinterpret_cast<SQLCHAR*>(narrow.data()),
                                    static_cast<SQLSMALLINT>(std::min<size_t>(narrow.size(), 32767)), out,
                                    sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // The completed connection text may hold the password: drop it at once.
    std::memset(out, 0, sizeof out);
    std::fill(narrow.begin(), narrow.end(), '\0');
    // `wide` is not known yet at this point, so the diagnostics are read through the narrow call.
    if (!Succeeded(rc))
        RaiseOdbc(SQL_HANDLE_DBC, handles->dbc, handles->secrets, "The connection could not be opened.");
    // Set at once, so that anything thrown from here on still leads to a disconnect in the
    // destructor.
    handles->connected = true;
    SQLCHAR driver[256] = {};
    SQLSMALLINT driverLength = 0;
    if (Succeeded(SQLGetInfo(handles->dbc, SQL_DRIVER_NAME, driver, sizeof driver, &driverLength))) {
        std::string name(reinterpret_cast<const char*>(driver));
        // Some drivers report a path and some a bare file name; only the last part is examined.
        size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
        // Unicode builds of drivers (psqlodbcw, the SQL Server driver) take
        // UTF-16; the narrow drivers take UTF-8 as it is.
        handles->wide = (name.size() > 4 && name.compare(name.size() - 4, 4, "w.so") == 0) ||
                        name.find("msodbcsql") != std::string::npos;
    }
    // The handover must come first: GetDbmsName works on m_handles and would return an empty text
    // before it.
    m_handles = std::move(handles);
    m_handles->datesAsText = GetDbmsName() == CString("SQLite");
}

long AdoConnection::GetState() const {
    return m_handles && m_handles->connected ? 1 : 0;
}

// Statements are released first, because a disconnect can fail while they are open. If it fails
// all the same, the connection still counts as open but its recordsets are closed already. Closing
// a closed connection raises.
void AdoConnection::Close() {
    if (!m_handles || !m_handles->connected)
        RaiseAdo(kObjectClosed, "Operation is not allowed when the object is closed.");
    m_handles->CloseStatements();
    SQLRETURN rc = SQLDisconnect(m_handles->dbc);
    if (!Succeeded(rc))
        RaiseOdbc(SQL_HANDLE_DBC, m_handles->dbc, m_handles->secrets, "The connection could not be closed.",
                  m_handles->wide);
    m_handles->connected = false;
    m_handles.reset();
}

// Returns an empty text, and does not raise, when the connection is closed or the driver gives no
// name.
CString AdoConnection::GetDbmsName() const {
    if (!m_handles || !m_handles->connected)
        return CString();
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetInfo(m_handles->dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        return CString();
    return CString::FromUtf8(reinterpret_cast<const char*>(name));
}

// ---- command ----

AdoCommand::AdoCommand() = default;
AdoCommand::~AdoCommand() = default;

// Takes the connection's handle record as it is now. A connection opened later, or closed and
// opened again, makes a new record, so the command must be given the connection again.
void AdoCommand::SetActiveConnection(const AdoConnection& connection) {
    m_connection = connection.Handles();
}

// Parameters are bound by position: the first one appended fills the first '?' of the command
// text. They stay with the command, so executing it again binds them again.
void AdoCommand::AppendParameter(AdoDataType type, const AdoValue& value, int size) {
    m_parameters.push_back({type, value, size});
}

// Each call makes a statement of its own, so several recordsets of one command can exist at a
// time. The returned recordset owns the statement; on an error the statement is freed and
// unregistered while unwinding.
std::unique_ptr<AdoRecordset> AdoCommand::Execute() {
    if (!m_connection || !m_connection->connected)
        RaiseAdo(kObjectClosed, "Operation is not allowed when the object is closed.");
    const std::vector<CString>& secrets = m_connection->secrets;
    auto statement = std::make_unique<AdoStatementHandles>();
    statement->connection = m_connection;
    // Registered before the handle is allocated; if allocation fails, the statement's destructor
    // takes the entry out again.
    m_connection->statements.push_back(statement.get());
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, m_connection->dbc, &statement->stmt))) {
        // The handle's value after a failed allocation is not relied on: null keeps Release from
        // freeing it.
        statement->stmt = SQL_NULL_HSTMT;
        RaiseOdbc(SQL_HANDLE_DBC, m_connection->dbc, secrets, "The statement could not be created.",
                  m_connection->wide);
    }
    SQLHSTMT stmt = statement->stmt;
    // Zero or less leaves the driver's own time limit in place.
    if (m_timeout > 0)
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_timeout)), 0);
    const bool wide = m_connection->wide;
    SQLRETURN rc;
    if (wide) {
        std::u16string text = Wide(m_text);
        rc =
            SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    } else {
        std::string text = Narrow(m_text);
        rc = SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    }
    if (!Succeeded(rc))
        RaiseOdbc(SQL_HANDLE_STMT, stmt, secrets, "The command could not be prepared.", m_connection->wide);

    SQLUSMALLINT position = 0;
    for (const Parameter& p : m_parameters) {
        ++position;
        auto buffer = std::make_unique<AdoStatementHandles::Buffer>();
        AdoStatementHandles::Buffer& b = *buffer;
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR, digits = 0;
        SQLULEN columnSize = 0;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        const AdoValue& v = p.value;
        switch (v.GetKind()) {
        case AdoValue::Kind::Null:
            // The indicator alone marks the null; `data` just points at valid memory that is not
            // read. The declared parameter type still chooses the SQL type, so the driver can
            // match the null to a date or number column, and types not named here go as text.
            b.indicator = SQL_NULL_DATA;
            cType = SQL_C_CHAR;
            sqlType = p.type == AdoDataType::Double        ? SQL_DOUBLE
                      : p.type == AdoDataType::Integer     ? SQL_INTEGER
                      : p.type == AdoDataType::DBDate      ? SQL_TYPE_DATE
                      : p.type == AdoDataType::DBTimeStamp ? SQL_TYPE_TIMESTAMP
                                                           : SQL_VARCHAR;
            // 10 and 19 are the lengths of "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS", the column
            // sizes ODBC expects for a date and for a time stamp without fractions.
            columnSize = sqlType == SQL_TYPE_DATE ? 10 : sqlType == SQL_TYPE_TIMESTAMP ? 19 : 1;
            data = &b.number;
            break;
        case AdoValue::Kind::Double:
            b.number = v.GetDouble();
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            columnSize = 15;
            data = &b.number;
            break;
        case AdoValue::Kind::Integer:
        case AdoValue::Kind::Bool:
            b.integer = v.GetInteger();
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            columnSize = 19;
            data = &b.integer;
            break;
        case AdoValue::Kind::Date: {
            const AdoDateTime& d = v.GetDate();
            // The parameter's declared type decides whether the time is written: 5 March 2024,
            // 07:08:09 becomes "2024-03-05" as DBDate and "2024-03-05 07:08:09" otherwise. Zero
            // padding to fixed widths makes the texts sort and compare as dates do.
            if (m_connection->datesAsText) {
                char text[32];
                int n = p.type == AdoDataType::DBDate
                            ? std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day)
                            : std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year,
                                            d.month, d.day, d.hour, d.minute, d.second);
                b.narrow.assign(text, n > 0 ? static_cast<size_t>(n) : 0);
                cType = SQL_C_CHAR;
                sqlType = SQL_VARCHAR;
                data = b.narrow.data();
                b.indicator = static_cast<SQLLEN>(b.narrow.size());
                bufferLength = b.indicator;
                columnSize = std::max<SQLULEN>(1, b.narrow.size());
            } else if (p.type == AdoDataType::DBDate) {
                b.date = {static_cast<SQLSMALLINT>(d.year), static_cast<SQLUSMALLINT>(d.month),
                          static_cast<SQLUSMALLINT>(d.day)};
                cType = SQL_C_TYPE_DATE;
                sqlType = SQL_TYPE_DATE;
                columnSize = 10;
                data = &b.date;
            } else {
                b.timestamp = {static_cast<SQLSMALLINT>(d.year),
                               static_cast<SQLUSMALLINT>(d.month),
                               static_cast<SQLUSMALLINT>(d.day),
                               static_cast<SQLUSMALLINT>(d.hour),
                               static_cast<SQLUSMALLINT>(d.minute),
                               static_cast<SQLUSMALLINT>(d.second),
                               0};
                cType = SQL_C_TYPE_TIMESTAMP;
                sqlType = SQL_TYPE_TIMESTAMP;
                columnSize = 19;
                data = &b.timestamp;
            }
            break;
        }
        case AdoValue::Kind::Text:
        case AdoValue::Kind::Bytes:
            if (v.GetKind() == AdoValue::Kind::Bytes) {
                b.narrow.assign(v.GetBytes().begin(), v.GetBytes().end());
                cType = SQL_C_BINARY;
                sqlType = SQL_VARBINARY;
                data = b.narrow.data();
                b.indicator = static_cast<SQLLEN>(b.narrow.size());
                columnSize = std::max<SQLULEN>(1, b.narrow.size());
            } else if (wide) {
                b.wide = Wide(v.GetText());
                cType = SQL_C_WCHAR;
                sqlType = SQL_WVARCHAR;
                data = b.wide.data();
                // The indicator counts bytes and the column size counts characters: "abc" has the
                // indicator 6 and, with a declared size of 10, the column size 10. The column size
                // never falls below the text's real length, nor below 1, so an empty text still
                // declares a usable size.
                b.indicator = static_cast<SQLLEN>(b.wide.size() * sizeof(char16_t));
                columnSize = std::max<SQLULEN>({SQLULEN{1}, static_cast<SQLULEN>(b.wide.size()),
                                                static_cast<SQLULEN>(std::max(p.size, 0))});
            } else {
                b.narrow = Narrow(v.GetText());
                cType = SQL_C_CHAR;
                sqlType = SQL_VARCHAR;
                data = b.narrow.data();
                b.indicator = static_cast<SQLLEN>(b.narrow.size());
                columnSize = std::max<SQLULEN>({SQLULEN{1}, static_cast<SQLULEN>(b.narrow.size()),
                                                static_cast<SQLULEN>(std::max(p.size, 0))});
            }
            bufferLength = b.indicator;
            break;
        }
        // Only addresses are passed here; the values are read at SQLExecute. That is why the
        // buffer joins the statement's list and outlives this loop.
        rc = SQLBindParameter(stmt, position, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits, data,
                              bufferLength, &b.indicator);
        if (!Succeeded(rc))
            RaiseOdbc(SQL_HANDLE_STMT, stmt, secrets, "A parameter could not be bound.", m_connection->wide);
        statement->buffers.push_back(std::move(buffer));
    }

    rc = SQLExecute(stmt);
    // SQL_NO_DATA is no failure here: ODBC 3 returns it for an update or delete that touched no
    // rows.
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
        RaiseOdbc(SQL_HANDLE_STMT, stmt, secrets, "The command failed.", m_connection->wide);
    // The first result that has columns is the recordset; statements before
    // it (row counts of a batch) are passed over.
    for (;;) {
        SQLSMALLINT columns = 0;
        if (!Succeeded(SQLNumResultCols(stmt, &columns)))
            RaiseOdbc(SQL_HANDLE_STMT, stmt, secrets, "The result could not be read.", m_connection->wide);
        // Column types are stored once and steer how FetchRecord reads each field. Names are not
        // asked for, as fields are read by position.
        if (columns > 0) {
            statement->hasResult = true;
            for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
                SQLSMALLINT type = SQL_VARCHAR, nameLength = 0, decimals = 0, nullable = 0;
                SQLULEN size = 0;
                if (!Succeeded(
                        SQLDescribeCol(stmt, c, nullptr, 0, &nameLength, &type, &size, &decimals, &nullable)))
                    RaiseOdbc(SQL_HANDLE_STMT, stmt, secrets, "The result could not be read.",
                              m_connection->wide);
                statement->columnTypes.push_back(type);
            }
            break;
        }
        rc = SQLMoreResults(stmt);
        // No result had columns, as with a plain insert. hasResult stays false, and the recordset
        // is returned in the closed state.
        if (rc == SQL_NO_DATA)
            break;
        if (!Succeeded(rc))
            RaiseOdbc(SQL_HANDLE_STMT, stmt, secrets, "The command failed.", m_connection->wide);
    }
    return std::make_unique<AdoRecordset>(std::move(statement));
}

// ---- recordset ----

namespace {

enum class Fetch { Text, Bytes };

// Reads a long value in pieces; false when it is NULL.
bool GetLongData(const AdoStatementHandles& s, SQLUSMALLINT column, Fetch kind, bool wide,
                 std::string& bytes) {
    bytes.clear();
    const SQLSMALLINT cType = kind == Fetch::Bytes ? SQL_C_BINARY : wide ? SQL_C_WCHAR : SQL_C_CHAR;
    // For text the driver ends each piece with a zero, which takes up room in the chunk; binary
    // pieces have none.
    const size_t terminator = kind == Fetch::Bytes ? 0 : wide ? sizeof(SQLWCHAR) : 1;
    char chunk[8192];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(s.stmt, column, cType, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        if (!Succeeded(rc))
            RaiseOdbc(SQL_HANDLE_STMT, s.stmt, s.connection->secrets, "A field could not be read.",
                      s.connection->wide);
        if (indicator == SQL_NULL_DATA)
            return false;
        const size_t room = sizeof chunk - terminator;
        // The indicator tells how much was left before this call, not how much was written. For
        // 10000 binary bytes the first call reports 10000 and fills the 8192 of the chunk, and the
        // second reports 1808. An unknown total counts as a full chunk.
        size_t got = (indicator == SQL_NO_TOTAL || indicator < 0 || static_cast<size_t>(indicator) > room)
                         ? room
                         : static_cast<size_t>(indicator);
        // Keeps a piece from ending in the middle of a UTF-16 unit, which would shift all text
        // after it.
        if (terminator == sizeof(SQLWCHAR))
            got -= got % sizeof(SQLWCHAR);
        bytes.append(chunk, got);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

} // namespace

// Reads the first record at once, so the caller can test IsEOF before any MoveNext. A statement
// without a result is not fetched from, and the object starts out closed.
AdoRecordset::AdoRecordset(std::unique_ptr<AdoStatementHandles> statement)
    : m_statement(std::move(statement)) {
    if (m_statement && m_statement->hasResult)
        FetchRecord();
}

AdoRecordset::~AdoRecordset() = default;

// Guards the public calls. It also catches a connection closed underneath the recordset, since
// that clears hasResult on the shared statement.
void AdoRecordset::RequireOpen() const {
    if (!m_statement || !m_statement->hasResult)
        RaiseAdo(kObjectClosed, "Operation is not allowed when the object is closed.");
}

bool AdoRecordset::IsEOF() const {
    RequireOpen();
    return m_eof;
}

int AdoRecordset::GetFieldCount() const {
    RequireOpen();
    return static_cast<int>(m_statement->columnTypes.size());
}

// Positions count from 0. The reference points into the current record's values and is good only
// until the next MoveNext or Close.
const AdoValue& AdoRecordset::GetFieldValue(int position) const {
    RequireOpen();
    if (m_eof)
        RaiseAdo(kBofOrEof, "Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record.");
    if (position < 0 || static_cast<size_t>(position) >= m_values.size())
        RaiseAdo(kItemNotFound,
                 "Item cannot be found in the collection corresponding to the requested name or "
                 "ordinal.");
    return m_values[static_cast<size_t>(position)];
}

// Moving off the last record is allowed and sets the end state; a further move raises.
void AdoRecordset::MoveNext() {
    RequireOpen();
    if (m_eof)
        RaiseAdo(kBofOrEof, "Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record.");
    FetchRecord();
}

// Destroying the statement frees its handle and takes it off the connection's list. A second Close
// raises, as RequireOpen finds no statement.
void AdoRecordset::Close() {
    RequireOpen();
    m_statement.reset();
    m_values.clear();
    m_eof = true;
}

// Reads the whole next record into m_values. Fields are fetched in ascending column order, which
// many drivers require of SQLGetData. Nulls become default-made values, so m_values has one entry
// per column after a full read.
void AdoRecordset::FetchRecord() {
    AdoStatementHandles& s = *m_statement;
    const std::vector<CString>& secrets = s.connection->secrets;
    m_values.clear();
    SQLRETURN rc = SQLFetch(s.stmt);
    if (rc == SQL_NO_DATA) {
        m_eof = true;
        return;
    }
    if (!Succeeded(rc))
        RaiseOdbc(SQL_HANDLE_STMT, s.stmt, secrets, "The next record could not be read.", s.connection->wide);
    m_eof = false;
    const bool wide = s.connection->wide;
    // Vector positions start at 0 and ODBC columns at 1.
    for (size_t i = 0; i < s.columnTypes.size(); ++i) {
        const SQLUSMALLINT column = static_cast<SQLUSMALLINT>(i + 1);
        SQLLEN indicator = 0;
        auto check = [&](SQLRETURN r) {
            if (!Succeeded(r))
                RaiseOdbc(SQL_HANDLE_STMT, s.stmt, secrets, "A field could not be read.", s.connection->wide);
        };
        switch (s.columnTypes[i]) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT: {
            // All integer types are read as 64 bits, so one branch serves each width without loss.
            int64_t n = 0;
            check(SQLGetData(s.stmt, column, SQL_C_SBIGINT, &n, sizeof n, &indicator));
            m_values.push_back(indicator == SQL_NULL_DATA ? AdoValue() : AdoValue::Integer(n));
            break;
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double d = 0.0;
            check(SQLGetData(s.stmt, column, SQL_C_DOUBLE, &d, sizeof d, &indicator));
            m_values.push_back(indicator == SQL_NULL_DATA ? AdoValue() : AdoValue::Double(d));
            break;
        }
        case SQL_BIT: {
            unsigned char bit = 0;
            check(SQLGetData(s.stmt, column, SQL_C_BIT, &bit, sizeof bit, &indicator));
            m_values.push_back(indicator == SQL_NULL_DATA ? AdoValue() : AdoValue::Bool(bit != 0));
            break;
        }
        // Both the ODBC 3 and the ODBC 2 type codes are accepted, because drivers may report
        // either. Reading a pure date as a time stamp gives it the time 00:00:00; fractions of a
        // second are not carried over.
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT ts{};
            check(SQLGetData(s.stmt, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator));
            if (indicator == SQL_NULL_DATA) {
                m_values.emplace_back();
            } else {
                AdoDateTime d{ts.year,
                              static_cast<int>(ts.month),
                              static_cast<int>(ts.day),
                              static_cast<int>(ts.hour),
                              static_cast<int>(ts.minute),
                              static_cast<int>(ts.second)};
                m_values.push_back(AdoValue::Date(d));
            }
            break;
        }
        case SQL_TYPE_TIME:
        case SQL_TIME: {
            SQL_TIME_STRUCT t{};
            check(SQLGetData(s.stmt, column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator));
            if (indicator == SQL_NULL_DATA) {
                m_values.emplace_back();
            } else {
                // A time alone is a date value on the day the date scale starts.
                AdoDateTime d{1899, 12, 30, t.hour, t.minute, t.second};
                m_values.push_back(AdoValue::Date(d));
            }
            break;
        }
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: {
            std::string& bytes = s.fieldBytes;
            if (!GetLongData(s, column, Fetch::Bytes, false, bytes))
                m_values.emplace_back();
            else
                m_values.push_back(AdoValue::Bytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));
            break;
        }
        default: {
            // Everything else is read as text, including decimals, so that their digits do not
            // pass through a double.
            std::string& bytes = s.fieldBytes;
            if (!GetLongData(s, column, Fetch::Text, wide, bytes)) {
                m_values.emplace_back();
                break;
            }
            CString& text = s.fieldText;
            // In the wide case the bytes already are UTF-16 units and are only reinterpreted, so
            // the count is halved: 6 bytes are 3 units.
            if (wide)
                text.Str().assign(reinterpret_cast<const char16_t*>(bytes.data()),
                                  bytes.size() / sizeof(char16_t));
            else
                text = CString::FromUtf8(bytes);
            // Only decimal columns are trimmed; a character column holding "1.50" keeps its zero.
            if (s.columnTypes[i] == SQL_DECIMAL || s.columnTypes[i] == SQL_NUMERIC)
                text = DecimalText(std::move(text));
            m_values.push_back(AdoValue::Text(text));
            break;
        }
        }
    }
}

} // namespace platform
