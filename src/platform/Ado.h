#pragma once
// Database access shaped like the Connection, Command and Recordset objects
// the data load was written against, over ODBC (unixODBC). Failures raise
// ComError with the driver's diagnostics as description, as the original
// objects raise their COM errors. No text of an error ever holds the
// password of the connection.
//
// The provider of an ADO connection string picks the ODBC driver:
//   SQLite, SQLite3          the SQLite ODBC driver; Data Source is the
//                            database file
//   PostgreSQL, PGSQL        psqlODBC; Data Source is "host[:port]/dbname"
//                            or ODBC keywords ("Server=...;Database=...")
//   MSDASQL, or no provider  ODBC itself: Data Source (or the whole text)
//                            is a DSN or an ODBC connection text
// Any other provider fails as the original does when it is not installed.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "platform/Exceptions.h"

namespace platform {

struct AdoDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A field or parameter value.
class AdoValue {
public:
    enum class Kind : uint8_t { Null, Text, Integer, Double, Bool, Date, Bytes };

    AdoValue() = default;
    static AdoValue Text(const CString& text) {
        AdoValue v(Kind::Text);
        v.m_text = text;
        return v;
    }
    static AdoValue Integer(int64_t n) {
        AdoValue v(Kind::Integer);
        v.m_integer = n;
        return v;
    }
    static AdoValue Double(double d) {
        AdoValue v(Kind::Double);
        v.m_double = d;
        return v;
    }
    static AdoValue Bool(bool b) {
        AdoValue v(Kind::Bool);
        v.m_integer = b ? 1 : 0;
        return v;
    }
    static AdoValue Date(const AdoDateTime& d) {
        AdoValue v(Kind::Date);
        v.m_date = d;
        return v;
    }
    static AdoValue Bytes(std::vector<uint8_t> bytes) {
        AdoValue v(Kind::Bytes);
        v.m_bytes = std::move(bytes);
        return v;
    }

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    const CString& GetText() const { return m_text; }
    int64_t GetInteger() const { return m_integer; }
    double GetDouble() const { return m_double; }
    bool GetBool() const { return m_integer != 0; }
    const AdoDateTime& GetDate() const { return m_date; }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    explicit AdoValue(Kind kind) : m_kind(kind) {}
    Kind m_kind = Kind::Null;
    CString m_text;
    int64_t m_integer = 0;
    double m_double = 0.0;
    AdoDateTime m_date;
    std::vector<uint8_t> m_bytes;
};

// The data types parameters are created with (the original's numbers).
enum class AdoDataType : int32_t {
    Integer = 3,
    Double = 5,
    DBDate = 133,
    DBTimeStamp = 135,
    VarChar = 200,
};

struct AdoConnectionHandles;
struct AdoStatementHandles;

class AdoConnection {
public:
    AdoConnection();
    ~AdoConnection();
    AdoConnection(const AdoConnection&) = delete;
    AdoConnection& operator=(const AdoConnection&) = delete;

    void SetConnectionString(const CString& text) { m_connectionString = text; }
    const CString& GetConnectionString() const { return m_connectionString; }
    // An empty `connectionString` uses the one set before; a non-empty user or
    // password replaces the one the text names.
    void Open(const CString& connectionString, const CString& user, const CString& password);
    // 0 closed, 1 open.
    long GetState() const;
    void Close();
    // The database product the driver reports ("SQLite", "PostgreSQL",
    // "Microsoft SQL Server", ...); empty when closed.
    CString GetDbmsName() const;

    std::shared_ptr<AdoConnectionHandles> Handles() const { return m_handles; }

private:
    CString m_connectionString;
    std::shared_ptr<AdoConnectionHandles> m_handles;
};

class AdoRecordset;

class AdoCommand {
public:
    AdoCommand();
    ~AdoCommand();
    AdoCommand(const AdoCommand&) = delete;
    AdoCommand& operator=(const AdoCommand&) = delete;

    void SetActiveConnection(const AdoConnection& connection);
    void SetCommandText(const CString& text) { m_text = text; }
    // Seconds; 0 or less leaves the driver's default.
    void SetCommandTimeout(int seconds) { m_timeout = seconds; }
    // CreateParameter and Append in one: an unnamed input parameter bound at
    // the next position. Text values are bound with `size` as their length.
    void AppendParameter(AdoDataType type, const AdoValue& value, int size);
    // Runs the command text with the parameters bound, never spliced in.
    std::unique_ptr<AdoRecordset> Execute();

private:
    struct Parameter {
        AdoDataType type;
        AdoValue value;
        int size;
    };
    std::shared_ptr<AdoConnectionHandles> m_connection;
    CString m_text;
    int m_timeout = 0;
    std::vector<Parameter> m_parameters;
};

class AdoRecordset {
public:
    explicit AdoRecordset(std::unique_ptr<AdoStatementHandles> statement);
    ~AdoRecordset();
    AdoRecordset(const AdoRecordset&) = delete;
    AdoRecordset& operator=(const AdoRecordset&) = delete;

    bool IsEOF() const;
    int GetFieldCount() const;
    // The value of the current record's field at `position` (from 0).
    const AdoValue& GetFieldValue(int position) const;
    void MoveNext();
    void Close();

private:
    void FetchRecord();
    void RequireOpen() const;

    std::unique_ptr<AdoStatementHandles> m_statement;
    bool m_eof = true;
    std::vector<AdoValue> m_values;
};

// ---- helpers of the layer, public for their own tests ----

// ODBC connection text from keyword/value pairs; a value holding ';', '{',
// '}' or blanks at its ends is braced (a '}' inside doubled), so a value can
// never add a keyword of its own.
CString BuildOdbcConnectionText(const std::vector<std::pair<CString, CString>>& pairs);

// Keyword/value pairs of an ADO or ODBC connection text: ';'-separated,
// values braced ("}}" for '}') or quoted with '"' or '\''.
std::vector<std::pair<CString, CString>> ParseConnectionText(const CString& text);

// A braced value when the value needs it, else the value.
CString QuoteConnectionValue(const CString& value);

// The ODBC connection text the layer opens for an ADO connection string and
// the Open arguments (the driver as registered, or its library). Raises
// ComError for an unknown provider.
CString MapAdoConnectionString(const CString& connectionString, const CString& user, const CString& password);

// The providers a connection string may name that this machine can open,
// each with the driver that serves it: SQLite3 and PostgreSQL when their
// drivers are installed, SQLOLEDB for an SQL Server driver, and ODBC (a
// connection text or DSN for any registered driver) always.
struct AdoProviderDriver {
    std::string provider;
    std::string driver;
};
std::vector<AdoProviderDriver> InstalledAdoProviders();

// The driver names registered with the driver manager, as it lists them.
std::vector<std::string> RegisteredOdbcDrivers();

// The text with every password value of the connection replaced by "****".
CString MaskSecret(const CString& text, const std::vector<CString>& secrets);

} // namespace platform
