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
//   report starts, named after the group with the default sheet name.

#include <vector>

#include "platform/CString.h"

class CReportForm;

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
    // The most grid positions a sheet can take (256 for XLS).
    int maxGridPositions = 256;
};

enum class SheetPlanKind { Continuous, Page, Group };

// What happens after a page.
struct SheetBreak {
    bool newSheet = false;
    // The sheet's position, and the number the default name is made from
    // (base name followed by position + 1).
    int position = 0;
    // The sheet's own name; empty: the numbered name.
    CString name;
};

class SheetPlanner {
public:
    SheetPlanner(CReportForm& form, const SheetPlanSettings& settings, int fromPage, int toPage);

    SheetPlanKind GetKind() const { return m_kind; }
    // The grid the current sheet's pages use; the devices extend it.
    std::vector<int>& GetGrid() { return m_grid; }
    // The report's edges were more than the sheet's columns: per-page
    // grids from then on.
    bool IsGridTooWide() const { return m_gridTooWide; }
    bool IsNoPagingOption() const;

    // The name of the first sheet with the default sheet name: the report
    // title (group plan: the first group's title when it has one); empty
    // when the sheet name is not the default one. The group plan's base
    // name is the report's title, which `baseName` receives (unchanged
    // when there is none).
    CString FirstSheetTitle(CString& baseName);

    // The plan step after page `page` (1-based) has been written.
    SheetBreak AfterPage(int page);

    // The sorted distinct edges of the items of one page (1-based), or of
    // all pages (-1).
    std::vector<int> CollectGrid(int page) const;

private:
    CString GroupTitle(int index) const;

    CReportForm& m_form;
    SheetPlanSettings m_settings;
    int m_fromPage;
    int m_toPage;
    SheetPlanKind m_kind;
    std::vector<int> m_grid;
    bool m_gridTooWide = false;
    int m_pagesSincePlan = 0; // W
    int m_sheetIndex = 1;     // K
    int m_groupIndex = 1;     // G
};
