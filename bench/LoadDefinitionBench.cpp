// How long does loading a report definition with 5,000 items take, and how
// much memory does it need?
//
// The definition is generated: a master data band of 50 bands with 100
// items each (texts with styled runs, data columns with border expressions,
// lines, barcodes, check boxes), a table and a grid of cells, fonts, borders,
// queries and an embedded picture. Figures: time per load, the size of the
// text, the heap the loaded model keeps, and the process's peak resident
// memory.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "BenchSupport.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/XMLSupporter.h"

namespace {

constexpr int kBands = 50;
constexpr int kItemsPerBand = 100;

// Appends the pieces in order (plain appends keep the generator simple for
// the optimiser, which warns falsely on long chains of string additions).
void Append(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces)
        out.append(piece);
}

void AppendItem(std::string& out, int band, int i) {
    std::string id = "I";
    Append(id, {std::to_string(band), "_", std::to_string(i)});
    std::string box;
    Append(box,
           {"x1=\"", std::to_string(i * 5), "\" y1=\"0\" x2=\"", std::to_string(i * 5 + 40),
            "\" y2=\"20\" font=\"", std::to_string(i % 10), "\" border=\"", std::to_string(i % 5), "\""});
    switch (i % 5) {
    case 0:
        Append(out,
               {"<Item id=\"", id, "\" type=\"TEXT\" ", box, " fgcolor=\"10.20.30\"><ItemValue> Label ", id,
                " </ItemValue><TextStyle><Style startindex=\"1\" endindex=\"5\" fontsize=\"14\"/>"
                "</TextStyle></Item>"});
        break;
    case 1:
        Append(out, {"<Item id=\"", id, "\" type=\"COLUMN\" ", box,
                     " colname=\"AMOUNT\" coltype=\"NUMBER\" format=\"#,##0.00\"><ItemExpr prop=\"8\">"
                     "if(AMOUNT &lt; 0, \"255.0.0\", \"0.0.0\")</ItemExpr><ItemExpr prop=\"13\">0</ItemExpr>"
                     "<ItemExpr prop=\"15\">1</ItemExpr><ItemValue/></Item>"});
        break;
    case 2:
        Append(out, {"<Item id=\"", id, "\" type=\"LINE\" ", box, " thickness=\"2\"><ItemValue/></Item>"});
        break;
    case 3:
        Append(out, {"<Item id=\"", id, "\" type=\"BARCODE\" ", box,
                     " barcodetype=\"20\" qrcodecellsize=\"3\"><ItemValue>https://example.com/", id,
                     "</ItemValue></Item>"});
        break;
    default:
        Append(out, {"<Item id=\"", id, "\" type=\"CHECKBOX\" ", box,
                     " colname=\"OK\"><ItemValue>Y</ItemValue><LinkArg name=\"A\">1</LinkArg></Item>"});
        break;
    }
}

std::string GenerateDefinition() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZelReport VERSION=\"4.0\" BuildNo=\"2.6\">"
                       "<General/><ReportInfo title=\"Benchmark\"/><PageInfo dwidth=\"595\" dheight=\"842\"/>"
                       "<ArgInfo name=\"A\"/><DBInfo id=\"DB\" vendor=\"x\"/>"
                       "<SQLInfo id=\"Q\" type=\"db\" dbid=\"DB\"><Sql>SELECT * FROM T</Sql>"
                       "<ColumnInfo name=\"AMOUNT\"/><ColumnInfo name=\"OK\"/></SQLInfo><FontInfos>";
    for (int f = 0; f < 10; ++f)
        Append(text, {"<FontInfo name=\"Font", std::to_string(f), "\" size=\"", std::to_string(8 + f),
                      "\" style=\"0\"/>"});
    text += "</FontInfos><BorderInfos>";
    for (int b = 0; b < 5; ++b)
        Append(text, {"<BorderInfo><Property id=\"T\" type=\"0\"/><Property id=\"B\" type=\"",
                      std::to_string(b % 4), "\"/></BorderInfo>"});
    text +=
        "</BorderInfos><Resources><Images><Image id=\"logo\">iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAA"
        "EElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==</Image></Images></Resources>"
        "<BC type=\"BC\" id=\"ROOT\"><Band id=\"MP\" height=\"800\">"
        "<Comp type=\"MDC\" id=\"M\" sqlid=\"Q\" rx=\"0\" ry=\"0\" rwidth=\"550\" rheight=\"700\" ly=\"0\">";
    for (int band = 0; band < kBands; ++band) {
        const std::string id = band == 0 ? "DH" : band == 1 ? "DA" : "GH" + std::to_string(band);
        Append(text, {"<Band id=\"", id, "\" height=\"20\" iteration=\"true\">",
                      "<GroupColumn>AMOUNT</GroupColumn><BandExpr prop=\"3\">20</BandExpr>"});
        for (int i = 0; i < kItemsPerBand; ++i)
            AppendItem(text, band, i);
        text += "</Band>";
    }
    text += "</Comp></Band></BC></ZelReport>";
    return text;
}

// One load outside the timed loop: the heap its model keeps and the items
// it holds.
void MeasureModel(const CString& text, size_t& modelBytes, int& items) {
    const size_t heapBefore = mallinfo2().uordblks;
    auto form = std::make_unique<CReportForm>();
    XMLManager loader;
    if (!loader.LoadReportDefinition(*form, text).Ok())
        return;
    modelBytes = mallinfo2().uordblks - heapBefore;
    if (const auto* mdc = dynamic_cast<const CBaseComponent*>(form->FindComponent(CString("M")))) {
        for (const auto& band : mdc->GetBands())
            items += band->GetItemCount();
    }
}

void BM_LoadDefinition5000Items(benchmark::State& state) {
    const CString text = CString::FromUtf8(GenerateDefinition());
    size_t modelBytes = 0;
    int items = 0;
    MeasureModel(text, modelBytes, items);
    for (auto _ : state) {
        CReportForm form;
        XMLManager loader;
        const ReportLoadStatus status = loader.LoadReportDefinition(form, text);
        if (!status.Ok()) {
            state.SkipWithError(status.message.ToUtf8().c_str());
            return;
        }
        benchmark::DoNotOptimize(form.GetRootComponent());
    }
    state.counters["items"] = items;
    state.counters["text_MB"] = static_cast<double>(text.GetLength()) * 2 / (1024.0 * 1024.0);
    state.counters["model_MB"] = static_cast<double>(modelBytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = bench::PeakRssMb();
}

// The XML parse alone, for comparison: the rest of a load is the readers.
void BM_ParseDefinitionOnly(benchmark::State& state) {
    const CString text = CString::FromUtf8(GenerateDefinition());
    for (auto _ : state) {
        platform::XmlDocument doc = XMLSupporter::LoadXmlText(text);
        benchmark::DoNotOptimize(doc.DocumentElement());
    }
}

// A data component of N bands without items: the time per band should stay
// flat as N grows. Classifying every band again for each one appended once
// made it grow with N (24.5 s for 100,000 bands).
void BM_LoadDefinitionWithBands(benchmark::State& state) {
    const int bands = static_cast<int>(state.range(0));
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZelReport VERSION=\"4.0\"><General/>"
        "<PageInfo dwidth=\"595\" dheight=\"842\"/><SQLInfo id=\"Q\" type=\"db\">"
        "<Sql>SELECT 1</Sql></SQLInfo><BC type=\"BC\" id=\"ROOT\"><Band id=\"MP\" height=\"800\">"
        "<Comp type=\"MDC\" id=\"M\" sqlid=\"Q\" rx=\"0\" ry=\"0\" rwidth=\"550\" rheight=\"700\">";
    for (int band = 0; band < bands; ++band)
        Append(text, {"<Band id=\"B", std::to_string(band), "\" height=\"1\"/>"});
    text += "</Comp></Band></BC></ZelReport>";
    const CString definition = CString::FromUtf8(text);
    for (auto _ : state) {
        CReportForm form;
        XMLManager loader;
        const ReportLoadStatus status = loader.LoadReportDefinition(form, definition);
        if (!status.Ok()) {
            state.SkipWithError(status.message.ToUtf8().c_str());
            return;
        }
        benchmark::DoNotOptimize(form.GetRootComponent());
    }
    state.counters["per_band"] =
        benchmark::Counter(static_cast<double>(bands),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadDefinition5000Items)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(BM_ParseDefinitionOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(BM_LoadDefinitionWithBands)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
