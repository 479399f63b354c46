// Fetches 1,000,000 rows from a private PostgreSQL server through the
// database path of the data load (one SQL into a data set over psqlODBC),
// next to psql copying the same rows to /dev/null, and prints both times,
// their ratio and the peak memory of the fetch.
//
//   PgFetchBench [rows] [passes] [ODBC keywords]
//
// 1,000,000 rows and the best of 3 passes by default; the keywords are
// added to the data source (e.g. "UseDeclareFetch=1;Fetch=10000").

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../BenchSupport.h"
#include "db/AdoDataSource.h"
#include "db/AdoQueryRunner.h"
#include "db/DataContext.h"
#include "db/PictureStore.h"
#include "output/RowBuffer.h"
#include "support/PgServerFixture.h"
#include "support/ScratchFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A report's rows: an id, a Korean or Latin name, an amount of two
// decimals, a date and a short note that is NULL in every tenth row.
const char* const kFillTable = R"SQL(
CREATE TABLE sales AS
SELECT i AS id,
       (ARRAY['홍길동', '김철수', '이영희', 'Park Jisoo', '최민호'])[1 + i % 5] AS name,
       ((i::bigint * 7919) % 100000000 / 100.0)::numeric(12, 2) AS amount,
       DATE '2020-01-01' + i % 1500 AS day,
       CASE WHEN i % 10 = 0 THEN NULL ELSE 'note ' || (i % 977) END AS note
FROM generate_series(1, ROWS) AS i;
)SQL";

const char* const kSelect = "SELECT id, name, amount, day, note FROM sales ORDER BY id";
constexpr int kColumns = 5;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct PsqlRun {
    double seconds = 0;
    long peakKb = 0; // 0 when /usr/bin/time is not installed
    bool ok = false;
};

// psql streaming the rows to /dev/null, timed from start to exit.
PsqlRun TimePsqlCopy(const zeltest::PgServerFixture& pg, const std::string& scratch) {
    std::vector<std::string> argv = pg.PsqlCommand();
    argv.insert(argv.end(), {"-q", "-c", std::string("\\copy (") + kSelect + ") to '/dev/null'"});
    const bool haveTime = access("/usr/bin/time", X_OK) == 0;
    const std::string memoryFile = scratch + "/psql-peak";
    if (haveTime)
        argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", memoryFile});
    PsqlRun run;
    const auto start = Clock::now();
    zeltest::ProcessResult result = zeltest::RunProgram(argv);
    run.seconds = Seconds(Clock::now() - start);
    run.ok = result.status == 0;
    if (!run.ok)
        std::fprintf(stderr, "psql failed: %s\n", result.errors.c_str());
    if (haveTime)
        run.peakKb = std::atol(zeltest::ReadTextFile(memoryFile).c_str());
    return run;
}

// CPU seconds the process has used so far (user and system).
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What one fetch pass reports back to the parent.
struct FetchRun {
    double seconds = 0;        // RunSqlIntoDataset, wall time
    double cpuSeconds = 0;     // its CPU time
    double executeSeconds = 0; // the split pass: the execute alone
    double readSeconds = 0;    // and reading the records
    long peakKb = 0;           // the child's peak resident memory
    long baseKb = 0;           // its resident memory before the fetch
    int rows = 0;
    uint64_t digest = 0; // of every cell's text, to compare builds by
    char firstRow[200] = {};
    bool ok = false;
};

// Digest and first row of the data set, to check it against psql's rows and
// to compare builds by.
void Describe(const DATASET_DATAINFO& record, FetchRun& run) {
    run.rows = record.rowCount;
    uint64_t digest = 14695981039346656037ull;
    for (int r = 0; r < record.rowCount; ++r)
        for (size_t i = 0; i < kColumns; ++i) {
            for (char16_t unit : record.rows.GetAt(r)->View(i))
                digest = (digest ^ unit) * 1099511628211ull;
            digest = (digest ^ 0xFFFF) * 1099511628211ull; // the end of a cell
        }
    run.digest = digest;
    std::string first;
    if (run.rows > 0)
        for (size_t i = 0; i < kColumns; ++i)
            first += (i ? "|" : "") + (*record.rows.GetAt(0))[i].ToUtf8();
    std::snprintf(run.firstRow, sizeof run.firstRow, "%s", first.c_str());
}

// One pass in the child: connect, then either time the data load's step
// for one SQL (execute and read every record into a data set: only
// RunSqlIntoDataset is timed) or, for the split pass, the same two steps
// one by one.
FetchRun FetchInChild(const std::string& dataSource, const std::string& scratch, bool split) {
    FetchRun run;
    CPictureStore pictures(CString::FromUtf8(scratch));
    DataContext context(pictures);
    CString failure;
    auto connection = AdoConnector(CString("PostgreSQL"), CString::FromUtf8(dataSource),
                                   CString::FromUtf8(zeltest::PgServerFixture::User()), CString(), failure);
    if (!connection)
        return run;
    run.baseKb = bench::CurrentRssKb();
    if (split) {
        auto record = NewDataset();
        record->columnCount = kColumns;
        const auto start = Clock::now();
        auto command = CreateAdoCommand(*connection, CString(kSelect));
        auto recordset = ExecuteQuery(*command, failure);
        const auto executed = Clock::now();
        FetchAdoRecordset(std::move(recordset), *record, pictures);
        run.readSeconds = Seconds(Clock::now() - executed);
        run.executeSeconds = Seconds(executed - start);
        Describe(*record, run);
        run.ok = true;
        return run;
    }
    DatasetMap target;
    CString error;
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    run.ok = RunSqlIntoDataset(context, connection.get(), CString("Q1"), kColumns, CString(kSelect),
                               CStringArray(), CStringArray(), target, error);
    run.seconds = Seconds(Clock::now() - start);
    run.cpuSeconds = CpuSeconds() - cpuStart;
    std::shared_ptr<DATASET_DATAINFO> record;
    if (!run.ok || !target.Lookup(CString("Q1"), record) || !record) {
        std::fprintf(stderr, "fetch failed: %s\n", error.ToUtf8().c_str());
        run.ok = false;
        return run;
    }
    Describe(*record, run);
    return run;
}

// Each pass runs in a child process of its own, so that it starts from a
// fresh heap (what an earlier pass freed does not change the next one) and
// its peak memory is its own.
FetchRun FetchPass(const std::string& dataSource, const std::string& scratch, bool split) {
    int fds[2];
    FetchRun run;
    if (pipe(fds) != 0)
        return run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FetchRun got = FetchInChild(dataSource, scratch, split);
        const ssize_t written = write(fds[1], &got, sizeof got);
        _exit(written == static_cast<ssize_t>(sizeof got) ? 0 : 1);
    }
    close(fds[1]);
    FetchRun got;
    const bool read = pid > 0 && ::read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && read) {
        run = got;
        run.peakKb = usage.ru_maxrss;
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // More ODBC keywords for the data source, e.g. "UseDeclareFetch=1;Fetch=10000".
    const std::string extra = argc > 3 ? std::string(";") + argv[3] : std::string();

    zeltest::PgServerFixture pg;
    if (!pg.Start()) {
        std::fprintf(stderr, "%s\n", pg.LastError().c_str());
        return 1;
    }
    std::string fill = kFillTable;
    fill.replace(fill.find("ROWS"), 4, std::to_string(rows));
    const auto filling = Clock::now();
    zeltest::ProcessResult made = pg.Psql(fill);
    if (made.status == 0)
        made = pg.Psql("VACUUM ANALYZE sales");
    if (made.status != 0) {
        std::fprintf(stderr, "table not made: %s\n", made.errors.c_str());
        return 1;
    }
    std::printf("PostgreSQL server ready, table of %d rows made in %.2f s\n", rows,
                Seconds(Clock::now() - filling));
    // What psql prints for the first row, to compare with the data set's.
    zeltest::ProcessResult first = pg.Psql(std::string(kSelect) + " LIMIT 1");
    zeltest::ScratchFolder scratch;
    const std::string dataSource = pg.DataSource() + extra;

    // The table's pages are read once before anything is timed, so that
    // neither side pays for the first read from disk.
    TimePsqlCopy(pg, scratch.Path());

    FetchRun best;
    best.seconds = best.cpuSeconds = 1e9;
    double bestPsql = 1e9;
    long psqlPeakKb = 0;
    for (int pass = 0; pass < passes; ++pass) {
        FetchRun fetch = FetchPass(dataSource, scratch.Path(), false);
        if (!fetch.ok)
            return 1;
        if (fetch.rows != rows) {
            std::fprintf(stderr, "fetched %d rows of %d\n", fetch.rows, rows);
            return 1;
        }
        PsqlRun psql = TimePsqlCopy(pg, scratch.Path());
        if (!psql.ok)
            return 1;
        if (pass == 0) {
            std::printf("first row: data set \"%s\", psql \"%s\"; digest of all cells %016llx\n",
                        fetch.firstRow, first.output.substr(0, first.output.find('\n')).c_str(),
                        static_cast<unsigned long long>(fetch.digest));
            best.baseKb = fetch.baseKb;
        }
        best.peakKb = std::max(best.peakKb, fetch.peakKb);
        best.seconds = std::min(best.seconds, fetch.seconds);
        best.cpuSeconds = std::min(best.cpuSeconds, fetch.cpuSeconds);
        psqlPeakKb = std::max(psqlPeakKb, psql.peakKb);
        bestPsql = std::min(bestPsql, psql.seconds);
        std::printf("pass %d: fetch %.3f s (%.3f s CPU, peak %.1f MB), psql \\copy %.3f s\n", pass + 1,
                    fetch.seconds, fetch.cpuSeconds, fetch.peakKb / 1024.0, psql.seconds);
    }
    double execute = 1e9, read = 1e9;
    for (int pass = 0; pass < passes; ++pass) {
        FetchRun split = FetchPass(dataSource, scratch.Path(), true);
        if (!split.ok)
            return 1;
        execute = std::min(execute, split.executeSeconds);
        read = std::min(read, split.readSeconds);
    }
    std::printf("\n%d rows of %d columns, best of %d passes\n", rows, kColumns, passes);
    std::printf("fetch into a data set (RunSqlIntoDataset)  %8.3f s  %10.0f rows/s\n", best.seconds,
                rows / best.seconds);
    std::printf("  its CPU time                             %8.3f s\n", best.cpuSeconds);
    std::printf("  of which the execute                     %8.3f s\n", execute);
    std::printf("  and reading the records                  %8.3f s\n", read);
    std::printf("psql \\copy to /dev/null                    %8.3f s  %10.0f rows/s\n", bestPsql,
                rows / bestPsql);
    std::printf("ratio fetch / psql                         %8.2f\n", best.seconds / bestPsql);
    std::printf("fetch peak resident                        %8.1f MB  (%.1f MB before the fetch)\n",
                best.peakKb / 1024.0, best.baseKb / 1024.0);
    if (psqlPeakKb > 0)
        std::printf("psql peak resident                         %8.1f MB\n", psqlPeakKb / 1024.0);
    return 0;
}
