#pragma once
// A run of a report form as the preview and printing use it once it has
// been made: its own copy of the form (the page set-up, and what counting
// the pages left there for showing single pages), the pages counted, one
// page or the whole report drawn on a device, and the form replaced by a
// page-setup change. How a run is made, where its data come from and how
// it is queried stay with the engine, which hands its runs out through the
// report form (EngineReportForm).

#include <functional>

#include "engine/EngineItemOwner.h"
#include "engine/PageLoop.h"
#include "platform/CString.h"
#include "repository/LayoutServices.h"
#include "script/QmxScript.h"

class CDC;
class CReportForm;
class IEngineContext;

class IReportPageRun {
public:
    virtual ~IReportPageRun() = default;

    virtual CReportForm& GetForm() = 0;
    virtual int GetPageCount() const = 0;

    // Counts the pages (nothing is drawn). `beforePage` hears of each page
    // before it is laid out, so the caller can let its windows follow
    // between pages, and stops the count (which then fails) by returning
    // false.
    virtual PageLoopResult CalculatePages(const std::function<bool(int page)>& beforePage) = 0;
    // The run goes on with a copy of this form (the page-setup commands);
    // its data stay, its pages must be counted again. False when the copy
    // could not be made.
    virtual bool ReplaceForm(const CReportForm& form) = 0;

    // Draws page `page` alone, from the carried values the counting kept
    // for it; `beforeDrawn` runs just before the page itself is laid out
    // (the pages before it are laid out without drawing). False with the
    // reason (a page past the end, a failed layout).
    virtual bool DrawPage(CDC& dc, int page, double scale, const std::function<void()>& beforeDrawn,
                          CString& error) = 0;
    // Draws the whole report as one page `totalHeight` report units tall,
    // its crosstabs widened to `crosstabWidth` report units when that is
    // above 0 (sheets side by side); the run's own form and page count stay
    // as they were. `beforeDrawn` runs just before the layout. False with
    // the reason.
    virtual bool DrawWholeReport(CDC& dc, double scale, int crosstabWidth, int totalHeight,
                                 const std::function<void()>& beforeDrawn, CString& error) = 0;

    // The control as the run's items see it: where the shown page's items
    // register with the preview and leave their pictures for the printer.
    virtual EngineItemOwner& GetItemOwner() = 0;
    // What the run's expressions are parsed and evaluated with (the
    // preview's edits and chart links).
    virtual ILayoutServices& GetLayoutServices() = 0;
    // Runs the report's script of that name ("sqlPrintEnd") with the run's
    // data sets, writing to the control's log; the script layer's result
    // code (-1: the report has none, 3: it failed and the failure was
    // shown).
    virtual int RunReportScript(IEngineContext& context, const CString& name, ScriptHookErrors errors) = 0;
};
