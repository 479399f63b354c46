// How long does the older item text engine take for one very long cell?
// A cell of 1, 3 and 10 MB of mixed Korean and Latin words (no line feed)
// is drawn into a box that shows a few lines, split as a band that breaks
// over pages splits it, and measured for the height it would grow to.
//
//   build/release/bench/LegacyTextBench --benchmark_counters_tabular=true
//
// Each case's label carries a digest of what it put out (every character
// with its position, what was left of the value, the grown height), so that
// two builds can be compared for the same pages as well as for time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "output/OutputControl.h"
#include "output/ReportFont.h"
#include "platform/CDC.h"
#include "repository/item/CReportItem.h"
#include "repository/item/ItemOwner.h"

namespace {

class BenchItem : public ReportItemOf<BenchItem> {
public:
    using ReportItemOf<BenchItem>::ReportItemOf;
};

class BenchOwner : public IItemOwner {
public:
    const ItemSettings& GetItemSettings() const override { return settings; }
    const IOutputControl* GetOutputControl() const override { return &control; }

    ItemSettings settings;
    IOutputControl control;
};

// A screen device that folds every character put out, with its position,
// into a digest (FNV-1a).
class DigestScreen : public CDC {
public:
    BOOL TextOut(int x, int y, const char16_t* text, int count) override {
        Add(static_cast<uint64_t>(x));
        Add(static_cast<uint64_t>(y));
        for (int i = 0; i < count; ++i)
            Add(text[i]);
        ++characters;
        return TRUE;
    }
    void Add(uint64_t value) {
        digest ^= value;
        digest *= 1099511628211ULL;
    }
    uint64_t digest = 1469598103934665603ULL;
    int64_t characters = 0;
};

// Words of Korean and Latin separated by spaces, as a long remark or
// description column holds them; about `bytes` bytes in UTF-8.
CString Cell(size_t bytes) {
    static const char16_t* latin[] = {u"Report",  u"total",  u"2024", u"Q3",   u"invoice",
                                      u"ID-7731", u"amount", u"KRW",  u"page", u"summary"};
    std::mt19937 rng(11);
    std::u16string out;
    size_t utf8 = 0;
    while (utf8 < bytes) {
        if (rng() % 3 == 0) {
            const std::u16string word = latin[rng() % 10];
            out += word;
            utf8 += word.size();
        } else {
            const int n = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < n; ++i)
                out += static_cast<char16_t>(0xAC00 + rng() % 11172);
            utf8 += 3 * static_cast<size_t>(n);
        }
        out += u' ';
        ++utf8;
    }
    return CString(out);
}

const CString& CellOf(int64_t megabytes) {
    static CString cells[11];
    CString& cell = cells[megabytes];
    if (cell.IsEmpty())
        cell = Cell(static_cast<size_t>(megabytes) << 20);
    return cell;
}

// A box of 300 x 40 units with word wrap: three lines of a 10-point font.
std::unique_ptr<BenchItem> MakeItem(BenchOwner& owner, const CString& value) {
    ReportItemProps props;
    props.type = CString("TEXT");
    props.id = CString("remark");
    props.topLeft = ItemPoint{0, 0};
    props.bottomRight = ItemPoint{300, 40};
    props.faceName = CString(u"NanumGothic");
    props.fontSize = 10;
    props.value = value;
    auto item = std::make_unique<BenchItem>(std::move(props));
    item->SetWordWrap(1);
    item->SetOwner(&owner);
    return item;
}

enum class Step { Draw, Split, Grow };

void LongCell(benchmark::State& state, Step step) {
    const CString& cell = CellOf(state.range(0));
    BenchOwner owner;
    std::unique_ptr<CFont> font = CreateReportFont(CString(u"NanumGothic"), 0, 10, 0);
    uint64_t digest = 0;
    int64_t characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto item = MakeItem(owner, cell);
        DigestScreen dc;
        dc.SelectObject(font.get());
        state.ResumeTiming();
        switch (step) {
        case Step::Draw:
            item->DrawTextLegacy(&dc, 0, 0, cell, 1.0);
            break;
        case Step::Split:
            item->SplitTextLegacy(&dc, 0, 0, 1.0, 1);
            dc.Add(static_cast<uint64_t>(item->GetValue().GetLength()));
            break;
        case Step::Grow:
            dc.Add(static_cast<uint64_t>(item->CalcGrowHeightLegacy(&dc)));
            break;
        }
        digest = dc.digest;
        characters = dc.characters;
    }
    state.counters["MB"] = static_cast<double>(state.range(0));
    state.counters["drawn_chars"] = static_cast<double>(characters);
    state.SetLabel("digest " + std::to_string(digest));
}

} // namespace

// A cell of 1, 3 and 10 MB, timed once each.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(3)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(LongCell, Draw, Step::Draw)->Apply(Sizes);
BENCHMARK_CAPTURE(LongCell, Split, Step::Split)->Apply(Sizes);
BENCHMARK_CAPTURE(LongCell, Grow, Step::Grow)->Apply(Sizes);

BENCHMARK_MAIN();
