// How many item expressions per second does the engine evaluate, next to
// SQLite and a python3 loop computing the same expression over the same rows?
//
// A typical item value expression of a detail row (an amount with a
// surcharge above a threshold, rounded, plus a text column) is evaluated
// for each of 1,000,000 rows of a generated data set, on the tree path
// (parsed once, evaluated per row) and on the text-level path that data
// components use for aggregate arguments (":AMT*2" once per row). The peers
// run the same expression over the same rows: SQLite through its C API
// (a prepared SELECT stepped over an in-memory table, each result read as
// text), and python3 in a child process that times its own loop. Figures:
// time per 1,000,000 rows and evaluations per second of CPU time.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef ZEL_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include "expression/ExprEvaluator.h"
#include "expression/TextExpression.h"

namespace {

constexpr int kRows = 1000000;

struct Row {
    CString qty;
    CString price;
    CString name;
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            out.push_back({CString(std::to_string(i % 17 + 1).c_str()),
                           CString((std::to_string(i % 500) + ".25").c_str()),
                           CString(("item " + std::to_string(i % 1000)).c_str())});
        }
        return out;
    }();
    return rows;
}

// A master data component over the generated rows, as the layout drives it:
// the current row moves, columns are read by their cached index.
class RowOwner : public IExpressionComponent {
public:
    CString GetType() const override { return CString(u"MDC"); }
    int FindColumnIndex(const CString& name) override {
        if (name == CString(u"QTY")) {
            return 0;
        }
        if (name == CString(u"PRICE")) {
            return 1;
        }
        if (name == CString(u"NAME")) {
            return 2;
        }
        return -1;
    }
    CString GetColumnValue(int index) override {
        const Row& row = Rows()[static_cast<size_t>(current)];
        return index == 0 ? row.qty : index == 1 ? row.price : row.name;
    }
    CString ResolveReference(const CString& name) override {
        int index = FindColumnIndex(name);
        return index < 0 ? CString() : GetColumnValue(index);
    }

    int current = 0;
};

const char* const kItemExpression =
    "if(:QTY * :PRICE > 1000, round(:QTY * :PRICE * 1.1, 2), :QTY * :PRICE) + ' ' + uppercase(:NAME)";

void BM_TreeItemExpression(benchmark::State& state) {
    Rows();
    RowOwner owner;
    ExpressionContext context;
    std::unique_ptr<ExprNode> tree = ParseExpression(CString(kItemExpression));
    size_t length = 0;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            owner.current = row;
            length += EvaluateFormExpression(context, &owner, tree.get()).GetLength();
        }
    }
    benchmark::DoNotOptimize(length);
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TreeItemExpression)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TextAggregateArgument(benchmark::State& state) {
    Rows();
    RowOwner owner;
    ExpressionContext context;
    context.component = &owner;
    const CString argument(u":QTY*2");
    size_t length = 0;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            owner.current = row;
            length += EvaluateExpressionText(context, argument).GetLength();
        }
    }
    benchmark::DoNotOptimize(length);
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextAggregateArgument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same expression as SQL. Columns with declared types hold the numbers
// as numbers, SQLite's fastest case; untyped columns hold the texts as the
// engine's rows do, and SQLite converts them at each use.
const char* const kSqlExpression = "CASE WHEN qty * price > 1000 THEN round(qty * price * 1.1, 2) "
                                   "ELSE qty * price END || ' ' || upper(name)";

#ifdef ZEL_HAVE_SQLITE

class SqliteRows {
public:
    explicit SqliteRows(bool typed) {
        sqlite3_open(":memory:", &m_db);
        Exec(typed ? "CREATE TABLE rows(qty INTEGER, price REAL, name TEXT)"
                   : "CREATE TABLE rows(qty, price, name)");
        Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO rows VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (const Row& row : Rows()) {
            const CString* texts[] = {&row.qty, &row.price, &row.name};
            for (int column = 0; column < 3; ++column) {
                std::string utf8 = texts[column]->ToUtf8();
                sqlite3_bind_text(insert, column + 1, utf8.c_str(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
        std::string select = std::string("SELECT ") + kSqlExpression + " FROM rows";
        m_ok = sqlite3_prepare_v2(m_db, select.c_str(), -1, &m_select, nullptr) == SQLITE_OK;
    }
    ~SqliteRows() {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool IsOk() const { return m_ok; }
    // One pass over every row; the number of rows.
    long Run(size_t& length) {
        long rows = 0;
        while (sqlite3_step(m_select) == SQLITE_ROW) {
            sqlite3_column_text(m_select, 0);
            length += static_cast<size_t>(sqlite3_column_bytes(m_select, 0));
            ++rows;
        }
        sqlite3_reset(m_select);
        return rows;
    }

private:
    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    bool m_ok = false;
};

void BM_PeerSqlite(benchmark::State& state) {
    SqliteRows sqlite(state.range(0) != 0);
    if (!sqlite.IsOk()) {
        state.SkipWithError("the SELECT did not prepare");
        return;
    }
    size_t length = 0;
    for (auto _ : state) {
        if (sqlite.Run(length) != kRows) {
            state.SkipWithError("SQLite returned a different number of rows");
        }
    }
    benchmark::DoNotOptimize(length);
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PeerSqlite)->ArgName("typed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#endif

// The peer in python3: the same rows as texts, the expression written as a
// plain loop, timed by the child itself in CPU time (best of three passes).
const char* const kPythonLoop = R"(
import time
rows = [(str(i % 17 + 1), str(i % 500) + '.25', 'item ' + str(i % 1000)) for i in range(1000000)]
best = None
for _ in range(3):
    start = time.process_time()
    total = 0
    for qty, price, name in rows:
        amount = float(qty) * float(price)
        value = round(amount * 1.1, 2) if amount > 1000 else amount
        total += len(str(value) + ' ' + name.upper())
    elapsed = time.process_time() - start
    best = elapsed if best is None else min(best, elapsed)
print(best)
)";

void BM_PeerPythonLoop(benchmark::State& state) {
    const std::string path = "/tmp/zel_bench_expression." + std::to_string(getpid()) + ".py";
    if (FILE* script = std::fopen(path.c_str(), "w")) {
        std::fputs(kPythonLoop, script);
        std::fclose(script);
    }
    double seconds = 0;
    for (auto _ : state) {
        FILE* child = popen(("python3 '" + path + "'").c_str(), "r");
        if (child == nullptr || std::fscanf(child, "%lf", &seconds) != 1 || seconds <= 0) {
            state.SkipWithError("python3 did not run");
        }
        if (child != nullptr) {
            pclose(child);
        }
        state.SetIterationTime(seconds);
    }
    std::remove(path.c_str());
    if (seconds > 0) {
        state.counters["evaluations/s"] = kRows / seconds;
    }
}
BENCHMARK(BM_PeerPythonLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
