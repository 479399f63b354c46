#pragma once
// A private PostgreSQL server for one test or benchmark process: a fresh
// cluster in a scratch folder, reachable only over a Unix socket in that
// folder, trusted user "zel", stopped and removed with the fixture. The
// server refuses to run as root, so under root it runs as nobody in a
// folder that nobody owns.
//
//   zeltest::PgServerFixture pg;
//   ZEL_START_PG_SERVER(pg);   // skips, or fails under CI, without the programs
//   ASSERT_TRUE(pg.CreateTable("t", "id int, name text", {{"1", "a"}, {"2", std::nullopt}}))
//       << pg.LastError();
//   ... AdoConnection with CString::FromUtf8(pg.ConnectionString()) ...
//   EXPECT_EQ(pg.Psql("SELECT count(*) FROM t").output, "2\n");

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestProcess.h"

namespace zeltest {

class ScratchFolder;

// One row of a table to fill: a text per column in PostgreSQL's input form
// ("12.50", "2024-03-05"), std::nullopt for NULL.
using PgRow = std::vector<std::optional<std::string>>;

class PgServerFixture {
public:
    PgServerFixture();
    ~PgServerFixture();
    PgServerFixture(const PgServerFixture&) = delete;
    PgServerFixture& operator=(const PgServerFixture&) = delete;

    // Empty when initdb, pg_ctl and psql are installed; else what a test
    // should report.
    static std::string MissingPrograms();

    // Makes the cluster and starts the server; false with LastError()
    // saying which step failed and what the server program wrote.
    bool Start();
    // Stops the server at once; the destructor does this too.
    void Stop();
    bool Running() const { return m_running; }
    const std::string& LastError() const { return m_error; }

    // The folder of the server's socket (the "host" of a client), its port
    // and the user every connection uses.
    const std::string& SocketFolder() const;
    const std::string& Port() const { return m_port; }
    static std::string User() { return "zel"; }

    // The ODBC keywords of a database of the server, as a data source of the
    // PostgreSQL provider: "Server=<socket folder>;Port=<port>;Database=<db>".
    std::string DataSource(const std::string& database = "postgres") const;
    // An ADO connection string the database layer opens:
    // "Provider=PostgreSQL;Data Source={...};User ID=zel;Password=<password>".
    // The server trusts every local connection, so any password is accepted.
    std::string ConnectionString(const std::string& database = "postgres",
                                 const std::string& password = "") const;

    // The psql command that reaches the server (as argument list), for
    // callers that run psql with options of their own.
    std::vector<std::string> PsqlCommand() const;
    // Runs the SQL through psql in unaligned form: fields separated by '|',
    // one line per row, no headings, NULL as nothing; stops at the first
    // failing statement (non-zero status, psql's message in `errors`).
    ProcessResult Psql(const std::string& sql) const;

    // Creates the table with the column definitions ("id int, name text")
    // and copies the rows in (one text or NULL per column). False with
    // LastError() when the table cannot be made or a row is refused.
    bool CreateTable(const std::string& table, const std::string& columns, const std::vector<PgRow>& rows);

private:
    bool RunAsServer(const std::vector<std::string>& argv, const char* step);

    std::unique_ptr<ScratchFolder> m_folder;
    std::string m_bin;
    std::string m_port;
    std::string m_error;
    bool m_asNobody = false;
    bool m_running = false;
};

// PostgreSQL's COPY text form of the rows: tab-separated, "\N" for NULL,
// backslash, tab, newline and carriage return escaped.
std::string PgCopyText(const std::vector<PgRow>& rows);

} // namespace zeltest

// Starts the server of a test: a skip on a developer's machine without the
// server programs, a failure under CI (where scripts/setup installs them), and
// a failure with the server's own words when it does not start.
#define ZEL_START_PG_SERVER(server)                                                                          \
    do {                                                                                                     \
        ZEL_REQUIRE_CHECKER(::zeltest::PgServerFixture::MissingPrograms());                                  \
        ASSERT_TRUE((server).Start()) << (server).LastError();                                               \
    } while (0)
