#pragma once
// A layout run as the engine makes one: a definition read by the real
// loader with the expression parser, data sets in the run's maps, the
// engine's layout services, and the page loop drawing on a recording device.
// Every placed item goes to the layout dump; the dump is compared with a
// reviewed text in tests/data/layout.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "chart/ChartDefinitionReader.h"
#include "db/DatasetLookup.h"
#include "engine/EngineLayoutServices.h"
#include "engine/LayoutDump.h"
#include "engine/PageLoop.h"
#include "engine/ReportRun.h"
#include "expression/ExprTreeParser.h"
#include "file/ILoaderHost.h"
#include "file/XMLManager.h"
#include "platform/RecordingDC.h"
#include "repository/CReportForm.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CDataComponent.h"
#include "support/ReviewedFile.h"

namespace zeltest {

inline std::string LayoutDataPath(const std::string& name) {
    return std::string(ZEL_TEST_DATA_DIR) + "/layout/" + name;
}

inline std::string ReadLayoutFile(const std::string& name) {
    std::ifstream in(LayoutDataPath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares a dump with its reviewed text (ReviewedFile.h).
inline void ExpectDump(const std::string& dump, const std::string& name) {
    zeltest::ExpectTextAsReviewed(dump, LayoutDataPath(name));
}

// The control's "FastMode" setting on, as the loader sees it: the data
// components and tables decide whether their bands may be measured by their
// designed heights.
class FastModeLoaderHost : public ILoaderHost {
public:
    CString GetServletRootURL() const override { return CString(); }
    CString GetFileURL() const override { return CString(); }
    bool IsFastMode() const override { return true; }
    bool IsLogOn() const override { return false; }
    void WriteLog(const CString&) override {}
    const CMapStringToString* GetCommonFontMap() const override { return nullptr; }
    CString GetDefaultFontName() const override { return CString("Arial"); }
    CString GetFontElement() const override { return CString(); }
};

class LayoutRun {
public:
    // Loads the definition; the status says why when it fails. `host` is
    // what the loader asks of the control (none: every setting off).
    explicit LayoutRun(const std::string& definitionText, ILoaderHost* host = nullptr) {
        static const ExprTreeParser parser;
        XMLManager loader(host, &parser);
        loader.SetChartDefinitionReader([](const platform::XmlNode& element, int width, int height,
                                           CStringArray& warnings) -> std::unique_ptr<IChartModel> {
            return ReadChartDefinition(element, width, height, &warnings);
        });
        status = loader.LoadReportDefinition(form, CString::FromUtf8(definitionText));
        context.arguments = form.GetArgInfo();
        services = std::make_unique<EngineLayoutServices>(form, context, maps, false);
        services->SetPlacementSink([this](const PlacedItem& item) { dump.Add(item); });
        form.SetLayoutServices(services.get());
    }
    static LayoutRun FromFile(const std::string& name) { return LayoutRun(ReadLayoutFile(name)); }
    LayoutRun(LayoutRun&&) = delete;

    // The rows of a CSV file of tests/data/layout (a header line, then cells
    // without quotes or commas) as the fetched data set of the SQL id.
    void AddCsvDataset(const char* sqlid, const std::string& csvName) {
        AddCsvText(sqlid, ReadLayoutFile(csvName));
    }
    // The same from the CSV text itself.
    void AddCsvText(const char* sqlid, const std::string& csv) {
        auto record = NewDataset();
        record->name = CString(sqlid);
        std::istringstream lines(csv);
        std::string line;
        bool header = true;
        while (std::getline(lines, line)) {
            if (line.empty())
                continue;
            auto row = std::make_shared<DatasetRow>();
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ','))
                row->Add(CString::FromUtf8(cell));
            record->columnCount = row->GetSize();
            if (header) {
                header = false;
                continue;
            }
            record->rows.Add(row);
        }
        record->rowCount = record->rows.GetSize();
        SetDataset(maps.primary, CString(sqlid), std::move(record));
    }

    void SetArgument(const char* name, const char* value) {
        form.GetArgInfo()->SetArgValue(CString(name), CString::FromUtf8(value));
    }

    // Both passes; each drawn page's device calls are counted and dropped,
    // as a page handed on to its output would be.
    PageLoopResult Run(PageLoopOptions options = PageLoopOptions()) {
        return RunPageLoop(form, dc, options, [this](int) {
            pageCalls.push_back(dc.Calls().size());
            pageRecords.push_back(dc.Calls());
            dc.Clear();
            return true;
        });
    }

    ReportLoadStatus status;
    CReportForm form;
    ExpressionContext context;
    DatasetMaps maps;
    std::unique_ptr<EngineLayoutServices> services;
    LayoutDump dump;
    RecordingDC dc;
    std::vector<size_t> pageCalls;
    // Each drawn page's device calls (RecordingDC lines).
    std::vector<std::vector<std::string>> pageRecords;
};

// A run of the loaded report as the exporters get one: its columns bound as
// a query binds them, and its pages counted.
inline std::unique_ptr<ReportRun> MakeCountedRun(LayoutRun& loaded) {
    auto run =
        std::make_unique<ReportRun>(loaded.form, loaded.maps, false, CString("/nonexistent/pictures/"));
    run->GetForm().GetRootComponent()->ResolveMetaColumns(&run->GetForm());
    const PageLoopResult counted = run->CalculatePages({});
    EXPECT_TRUE(counted.ok) << counted.error.ToUtf8();
    return run;
}

// The form's groups as the page calculation leaves them: the first page of
// each group and its title expression.
inline void SetGroupStarts(CReportForm& form, const std::vector<int>& starts,
                           const std::vector<const char*>& titles) {
    form.m_groupStartPages->RemoveAll();
    form.m_groupKeys->RemoveAll();
    for (size_t i = 0; i < starts.size() && i < titles.size(); ++i) {
        form.m_groupStartPages->Add(starts[i]);
        form.m_groupKeys->Add(CString(titles[i]));
    }
}

// Where a data component stood after a paginated page and the group page
// records it had made: "page: entry E y Y done D [ first-last/page-page ... ]"
// per group level.
inline std::string PaginatedState(int page, const CDataComponent& component) {
    std::string text = std::to_string(page) + ": entry " + std::to_string(component.GetRowCursor()) + " y " +
                       std::to_string(component.GetRowPosition()) + " done " +
                       std::to_string(component.GetPageCursor());
    for (const GroupIndexList& level : component.GetGroupIndexInfo()) {
        text += " [";
        for (const GroupIndexInfo& r : level)
            text += " " + std::to_string(r.firstRow) + "-" + std::to_string(r.lastRow) + "/" +
                    std::to_string(r.firstPage) + "-" + std::to_string(r.lastPage);
        text += " ]";
    }
    return text;
}

} // namespace zeltest
