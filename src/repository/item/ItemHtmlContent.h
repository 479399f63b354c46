#pragma once
// The laid-out HTML of an item whose value is HTML, and the working state of
// its output: the runs and tables the HTML layout produced, the content box
// of the last output and the runs already put out.

#include <memory>
#include <vector>

#include "output/HtmlRuns.h"
#include "platform/CString.h"

struct HtmlContent {
    // Set while the runs must be laid out again.
    int layoutPending = 1;
    std::vector<HtmlTextRun> runs;
    std::vector<HtmlTable> tables;
    // The layout's integer result; non-zero fills the content box with it.
    int backColor = 0;

    // --- working state of one output (a clone starts without it) ---------
    // Set while the runs are measured for splitting: measuring then marks
    // the runs that fit.
    int measuring = 0;
    // The content box of the last output, device units.
    int contentLeft = 0;
    int contentTop = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int contentRight = 0;
    int contentBottom = 0;
    double outputScale = 1.0;
    // The device y measuring started from (what the fit of a run is tested
    // against while measuring).
    int measureTop = 0;
    // How deep the output is in nested tables.
    int tableDepth = 0;
    // The run being put out; not owned.
    const HtmlTextRun* currentRun = nullptr;
    // The plain text of the runs put out so far.
    CString htmlText;
    // The strokes of horizontal rules and table bevels: ruleColor1 the light
    // one, ruleColor2 the dark one.
    COLORREF ruleColor1 = RGB(192, 192, 192);
    COLORREF ruleColor2 = RGB(128, 128, 128);
};

// The content box of a table cell, for the runs put out in it; device units.
struct HtmlCellBox {
    int left = 0;
    int width = 0;
};

// A copy for an item's clone: the runs and tables; the working state starts
// afresh.
std::unique_ptr<HtmlContent> CopyHtmlContent(const HtmlContent& source);
// The plain text of the runs put out since it was taken last, a line each
// (every line of the layout, every table cell), and forgets it.
CString TakeHtmlRunText(HtmlContent& html);
// The texts of all the laid-out runs, put out or not: a line for each line
// of the layout, a table's cells in reading order where its placeholder
// stands (a tab between cells, a line end after each row).
CString HtmlRunPlainText(const HtmlContent& html);
