#pragma once
// What the two spreadsheet exports (XLS and XLSX) share beyond the sheet
// plan: the page setup their sheets print with, read from the report's
// definition, the message for a report wider than the sheet's columns, the
// page loop's side that moves pages from sheet to sheet, and how the end
// of a run (warnings of a written workbook included) reaches the user.

#include <functional>
#include <memory>
#include <vector>

#include "engine/SheetPlanner.h"
#include "platform/CString.h"
#include "repository/CPageInfo.h"
#include "repository/CReportForm.h"

class CDC;
class IEngineContext;

// The message the control's table gives both workbook formats for a column
// grid past their limit; the export goes on with a sheet per page.
extern const char* const kTooManyColumnsMessage;

// Orientation, paper and margins (points) of the form's page setup into a
// writer's page-setup arguments; left at their defaults without one.
template <class Setup> void ReadSpreadsheetPageSetup(const CReportForm& form, Setup& setup) {
    const CPageInfo* page = form.GetPageInfo();
    if (!page)
        return;
    setup.orientation = page->GetOrientation();
    setup.paper = page->GetPageSize();
    setup.leftMargin = page->GetDLeftMargin();
    setup.topMargin = page->GetDTopMargin();
    setup.rightMargin = page->GetDRightMargin();
    setup.bottomMargin = page->GetDBottomMargin();
}

// One warning message box with every line, shown by the control, nothing
// when there are none.
void ShowExportWarnings(IEngineContext& context, const std::vector<CString>& warnings);

// The end of a workbook export: a written file gets the finishing progress,
// the warnings and the exported-file path; the progress window goes either
// way.
void EndSpreadsheetRun(IEngineContext& context, bool written, const CString& finishText,
                       const std::vector<CString>& warnings, const CString& path);

// The page loop's side of a workbook export (`Sink` is the exporter's page
// sink): each page on the device of its sheet, started at the writer's
// running row; after the page the plan decides whether the next one starts
// a new sheet, which `next` makes for the plan's break and grid.
template <class Writer, class Device, class Sink> class SheetPages : public Sink {
public:
    using NextSheet = std::function<std::unique_ptr<Device>(const SheetBreak&, std::vector<int>* grid)>;
    SheetPages(Writer& writer, SheetPlanner& planner, std::unique_ptr<Device> first, NextSheet next)
        : m_writer(writer), m_planner(planner), m_device(std::move(first)), m_next(std::move(next)) {}

    CDC* BeginPage(int, CString& error) override {
        if (!m_device) {
            error = CString("The worksheet for the page could not be made.");
            return nullptr;
        }
        m_writer.SetStartRow(*m_device);
        return m_device.get();
    }

    bool EndPage(int page, CDC&, CString& error) override {
        m_writer.EndPage(*m_device);
        const SheetBreak next = m_planner.AfterPage(page);
        if (!next.newSheet)
            return true;
        // The sheet's device goes before the next sheet is made.
        m_device.reset();
        m_device = m_next(next, &m_planner.GetGrid());
        if (!m_device) {
            error = CString("The worksheet for the next page could not be made.");
            return false;
        }
        return true;
    }

private:
    Writer& m_writer;
    SheetPlanner& m_planner;
    std::unique_ptr<Device> m_device;
    NextSheet m_next;
};
