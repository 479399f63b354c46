#pragma once
// How the spreadsheet exports (XLS, and XLSX on the same plan) spread the
// pages of a report over worksheets and columns. The column grid is the
// sorted distinct left and right edges of the report's items: of all pages,
// so that stacked pages line up, or of one page where the plan leaves
// columns to each page. A grid wider than the format's columns is replaced
// by per-page grids and one sheet per page. After each page the plan says
// whether the next page starts a new sheet, where, and under which name:
// - continuous: pages stacked down one sheet, a new sheet every "Excel.
//   SheetPerPageCount" pages (per-page grid and a sheet per page for the
//   no-paging options and for a grid that was too wide);
// - page ("Excel.SheetPerPage"): every page on a sheet of its own;
// - group ("Excel.SheetPerMasterPage"): a new sheet where a group of the
//   report starts, named after the group with the default sheet name;
// - report: with a shown document that merges several reports, a sheet per
//   report, named after the report with the default sheet name (unless a
//   multi-report run of two or more reports does not ask for it with
//   "Excel.SheetPerReport").
//
// A shown page document (a ZRF file, a spooled preview) gives the edges of
// its recorded items instead of the report's layout, its master-page marks
// and titles instead of the report's groups, and with merged reports the
// page and group plans start numbering the names afresh at every report.
//
// The two formats name their sheets differently (SheetNaming): the XLS
// workbook takes the report title as its base name, so later sheets are
// numbered after it; the XLSX workbook keeps its base name, and the plan
// names the sheets after the title itself (page plan: Sales, Sales2, ...;
// group plan: an untitled group gets the title and the sheet's number).

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "repository/ExportMode.h"

class CReportForm;
class ZelDocument;
struct ExportSettings;

enum class SheetNaming : uint8_t { Xls, Xlsx };

struct SheetPlanSettings {
    // The export option ("Excel_NO", "Xlsx_no", ...).
    CString option;
    // The option texts of the no-paging group, compared without regard
    // to case.
    std::vector<CString> noPagingOptions;
    bool sheetPerPage = false;
    bool sheetPerMasterPage = false;
    int pagesPerSheet = 100;
    // The "sheetName" setting is the default "Sheet".
    bool nameIsDefault = true;
    // Line items count as column edges ("Excel.ExportLineItem").
    bool lineItems = false;
    // The export's layout mode: the column grid leaves out what its pages
    // leave out.
    ExportMode mode = ExportMode::Screen();
    // The most grid positions a sheet can take (256 for XLS).
    int maxGridPositions = 256;
    SheetNaming naming = SheetNaming::Xls;
    // "Excel.SheetPerReport" and the control's "MultiCount".
    bool sheetPerReport = false;
    int multiCount = 1;
    // Pages only stack down the sheets (the ODS export): the page and group
    // settings leave the columns to the page devices, which start from an
    // empty grid, and start no sheets of their own.
    bool continuousOnly = false;
};

// The plan settings of a spreadsheet export from the control's settings;
// the caller adds the no-paging group, the column limit and the naming.
SheetPlanSettings MakeSheetPlanSettings(const ExportSettings& settings, const CString& option);

// The "sheetName" setting, "Sheet" when it is empty.
CString SheetBaseName(const ExportSettings& settings);

enum class SheetPlanKind { Continuous, Report, Page, Group };

// What happens after a page.
struct SheetBreak {
    bool newSheet = false;
    // The sheet's position, and the number the default name is made from
    // (base name followed by position + 1).
    int position = 0;
    // The sheet's own name; empty: the writer's numbered name.
    CString name;
    // The writer's base name from this sheet on; empty: unchanged.
    CString baseName;
};

class SheetPlanner {
public:
    // With a document the pages are those of the document (not owned; it
    // outlives the planner).
    SheetPlanner(CReportForm& form, const SheetPlanSettings& settings, int fromPage, int toPage,
                 const ZelDocument* document = nullptr);

    SheetPlanKind GetKind() const { return m_kind; }
    // The grid the current sheet's pages use; the devices extend it.
    std::vector<int>& GetGrid() { return m_grid; }
    // The report's edges were more than the sheet's columns: per-page
    // grids from then on.
    bool IsGridTooWide() const { return m_gridTooWide; }
    bool IsNoPagingOption() const;
    // The shown document merges several reports that get sheets of their
    // own.
    bool IsMergedReports() const { return m_merged; }

    // The name of the first sheet with the default sheet name: the report
    // title, or the document's name when a document is shown (group plan:
    // the first group's title when it has one); empty when the sheet name
    // is not the default one. `baseName` is the writer's base name; with
    // the XLS naming the group plan's base name is the report's title,
    // which `baseName` receives (unchanged when there is none); the XLSX
    // naming leaves it.
    CString FirstSheetTitle(CString& baseName);

    // The plan step after page `page` (1-based) has been written.
    SheetBreak AfterPage(int page);

    // The sorted distinct edges of the items of one page (1-based), or of
    // all pages (-1).
    std::vector<int> CollectGrid(int page) const;

private:
    CString GroupTitle(int index) const;
    // Whether a group (a master page of the document) starts at the page.
    bool GroupStartsAt(int page) const;
    // The merged report (from 0) the page belongs to.
    int ReportOfPage(int page) const;
    std::vector<int> CollectReportGrid(int report) const;
    void PlanPageName(int page, SheetBreak& next);
    void PlanGroupName(int page, SheetBreak& next);

    CReportForm& m_form;
    SheetPlanSettings m_settings;
    int m_fromPage;
    int m_toPage;
    const ZelDocument* m_document;
    bool m_merged = false;
    SheetPlanKind m_kind;
    std::vector<int> m_grid;
    bool m_gridTooWide = false;
    // The value of the report's title with the default sheet name, else
    // empty.
    CString m_reportTitle;
    // The sheet title the names are made of (the current report's name
    // with merged reports), the last name planned and the writer's base
    // name.
    CString m_title;
    CString m_nextName;
    CString m_baseName;
    int m_pagesSincePlan = 0; // W
    int m_sheetIndex = 1;     // K
    int m_groupIndex = 1;     // G
    int m_nameCounter = 1;    // N
    int m_reportIndex = 0;    // D
};
