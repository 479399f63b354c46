#pragma once
// One run of a report form as the preview makes it: a copy of the form of
// its own, the data loaded for it, and its pages counted. The copy keeps
// what the counting left (page count, group starts, carried values of each
// page) for showing and drawing single pages later; the pictures the data
// carried live as long as the run.

#include <functional>
#include <memory>

#include "db/DataContext.h"
#include "db/DatasetLookup.h"
#include "db/PictureStore.h"
#include "engine/EngineLayoutServices.h"
#include "engine/IReportPageRun.h"
#include "engine/PageLoop.h"
#include "engine/RunExpressionContext.h"
#include "platform/CDC.h"
#include "repository/CReportForm.h"
#include "script/QmxScript.h"

class ReportRun final : public IReportPageRun {
public:
    // `maps` holds the run's data sets and outlives the run; `pictureFolder`
    // is where the pictures of its data are written.
    ReportRun(const CReportForm& form, DatasetMaps& maps, bool secondaryRun, const CString& pictureFolder);
    ~ReportRun() override;
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // False when the copy of the form could not be made (out of memory).
    bool IsValid() const { return m_form != nullptr; }
    CReportForm& GetForm() override { return *m_form; }
    EngineLayoutServices& GetServices() { return *m_services; }
    CPictureStore& GetPictures() { return m_pictures; }
    DatasetMaps& GetDatasetMaps() { return m_maps; }
    // What the run's expressions read besides the rows.
    RunExpressionContext& GetExpressionContext() { return m_context; }
    bool IsSecondaryRun() const { return m_secondaryRun; }
    // Takes a copy of the form in place of the run's own, keeping the run's
    // data and services (the preview's page-setup changes); the pages must
    // be counted again. False when the copy could not be made.
    bool ReplaceForm(const CReportForm& form) override;

    // The query step: the "sqlPre" script, the data load of every data set
    // the form uses, the "sqlPost" script, the meta columns. `prepare` fills
    // the load's data context from the caller's run values. False with the
    // reason when the data could not be loaded.
    bool Query(const std::function<void(DataContext&)>& prepare, const ScriptEnvironment& environment,
               ScriptHookErrors errors, CString& error);

    // Runs the report's script of that name with the run's data sets; the
    // script layer's result code (RunScriptHook).
    int RunScript(const CString& name, const ScriptEnvironment& environment, ScriptHookErrors errors);
    int RunReportScript(IEngineContext& context, const CString& name, ScriptHookErrors errors) override;

    // Counts the pages (nothing is drawn); `beforePage` hears of each page
    // before it is laid out and may stop the count by returning false.
    PageLoopResult CalculatePages(const std::function<bool(int page)>& beforePage) override;
    int GetPageCount() const override { return m_form->m_totalPages; }

    // Lays every page out again and draws it on the device; after each page
    // `onPage` gets its number while the device holds it (returning false
    // stops). The page count of the counting pass stays.
    PageLoopResult DrawPages(CDC& dc, const PageLoopOptions& options,
                             const std::function<bool(int page)>& onPage);

    // Draws page `page` alone, as the preview shows it: the pages before it
    // are laid out without drawing, so that the data and the counters reach
    // it, and it starts from the carried values the counting kept for it.
    // `beforeDrawn` runs just before the page itself is laid out. False
    // with the reason (a page past the end, a failed layout).
    bool DrawPage(CDC& dc, int page, double scale, const std::function<void()>& beforeDrawn,
                  CString& error) override;

    // Draws the whole report as one page, as the continuous preview shows
    // it: a copy of the form, its components made `totalHeight` tall (all
    // pages together) and its crosstabs widened, is laid out once with its
    // main band only. The copy shares the run's data, values and item
    // owner; the run's own form and its page count stay as they were.
    bool DrawWholeReport(CDC& dc, double scale, int crosstabWidth, int totalHeight,
                         const std::function<void()>& beforeDrawn, CString& error) override;

    EngineItemOwner& GetItemOwner() override { return m_services->GetEngineItemOwner(); }
    ILayoutServices& GetLayoutServices() override { return *m_services; }

private:
    std::unique_ptr<CReportForm> m_form;
    DatasetMaps& m_maps;
    bool m_secondaryRun;
    CPictureStore m_pictures;
    RunExpressionContext m_context;
    std::unique_ptr<EngineLayoutServices> m_services;
    // The pages are measured here while they are counted.
    CDC m_measuringDC;
};
