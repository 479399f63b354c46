#pragma once
// The laid-out HTML of an item whose value is HTML, and the working state of
// its output: the runs and tables the HTML layout produced, the content box
// of the last output and the runs already put out.

#include <memory>

struct HtmlContent {
    // Set while the runs must be laid out again.
    int layoutPending = 1;
};

// A copy for an item's clone: the runs and tables; the working state starts
// afresh.
std::unique_ptr<HtmlContent> CopyHtmlContent(const HtmlContent& source);
