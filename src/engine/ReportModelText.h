#pragma once
// The model a loaded definition built, as text: page set-up, the number of
// components, bands and items, and the component tree with each band's item
// count. Until pages can be laid out this is what a report run can write,
// and it shows a broken definition or a broken loader at a glance.

#include <string>

class CReportForm;

struct ReportModelCounts {
    int components = 0;
    int bands = 0;
    int items = 0;
};

// UTF-8 text, one line per entry, '\n' line ends.
std::string DescribeReportModel(const CReportForm& form, ReportModelCounts* counts = nullptr);
