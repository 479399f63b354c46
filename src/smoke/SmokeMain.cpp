// The main job until pages can be laid out: loads a report definition with the
// real loader and writes what the model holds, so a broken definition or a
// broken build shows up as a failed run.
#include <cstdio>
#include <fstream>
#include <string>

#include "file/XMLManager.h"
#include "repository/CDCBand.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "supporter/TextEncoding.h"

namespace {

struct Counts {
    int components = 0;
    int bands = 0;
    int items = 0;
};

void CountComponent(const CReportComponent* component, Counts& counts, std::string& tree, int depth) {
    ++counts.components;
    tree += std::string(static_cast<size_t>(depth) * 2, ' ') + component->GetType().ToUtf8() + " " +
            component->GetId().ToUtf8() + "\n";
    const auto* base = dynamic_cast<const CBaseComponent*>(component);
    if (!base)
        return;
    for (const auto& band : base->GetBands()) {
        ++counts.bands;
        counts.items += band->GetItemCount();
        tree += std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "band " + band->GetId().ToUtf8() + ": " +
                std::to_string(band->GetItemCount()) + " items\n";
        for (const auto& child : band->GetComponents())
            CountComponent(child.get(), counts, tree, depth + 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <report definition>...\n", argv[0]);
        return 2;
    }
    std::string outDir = argv[1];
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
            ++failures;
            continue;
        }
        CString text = BytesToStringDetect(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           static_cast<int>(bytes.size()));
        CReportForm form;
        XMLManager loader;
        ReportLoadStatus status = loader.LoadReportDefinition(form, text);
        if (!status.Ok()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), status.message.ToUtf8().c_str());
            ++failures;
            continue;
        }
        Counts counts;
        std::string tree;
        if (form.GetRootComponent())
            CountComponent(form.GetRootComponent(), counts, tree, 0);
        std::string summary = "definition: " + path + "\n";
        if (const CPageInfo* page = form.GetPageInfo())
            summary += "page: " + page->GetPageSize().ToUtf8() + " " + page->GetOrientation().ToUtf8() + " " +
                       std::to_string(page->GetWidth()) + "x" + std::to_string(page->GetHeight()) + "\n";
        summary += "components: " + std::to_string(counts.components) + ", bands: " + std::to_string(counts.bands) +
                   ", items: " + std::to_string(counts.items) + "\n" + tree;
        std::string name = path.substr(path.find_last_of('/') + 1);
        std::string outPath = outDir + "/" + name + ".model.txt";
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out << summary;
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", path.c_str(), outPath.c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %d components, %d bands, %d items -> %s\n", path.c_str(), counts.components,
                    counts.bands, counts.items, outPath.c_str());
    }
    return failures == 0 ? 0 : 1;
}
