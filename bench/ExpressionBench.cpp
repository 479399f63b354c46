// How many item expressions per second does the engine evaluate?
//
// A typical item value expression of a detail row (an amount with a
// surcharge above a threshold, rounded, plus a text column) is evaluated
// for each of 1,000,000 rows of a generated data set, on the tree path
// (parsed once, evaluated per row) and on the text-level path that data
// components use for aggregate arguments (":AMT*2" once per row). Figures:
// time per 1,000,000 rows and evaluations per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

} // namespace

BENCHMARK_MAIN();
