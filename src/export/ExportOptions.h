#pragma once
// The export vocabulary: the option string names a format with optional
// suffixes ("_NO": one page without paging, "OMIT": master-page items
// skipped, "FOR": formulas, "_ADJ": adjusted page), and selects the
// exporter, the export-mode code the items read while it runs, and how the
// page range and geometry are prepared for it. Also the arithmetic of
// pages printed side by side (the page-split list of a paged report).

#include <optional>
#include <vector>

#include "platform/CString.h"

enum class ExporterKind {
    Image,
    Pdf,
    Excel,
    Xlsx,
    Text,
    Hwp,
    Hml,
    Pptx,
    Rtf,
    Docx,
    Odt,
    Ods,
    Odp,
    Zrf,
    Html,
};

// How the page range and the page geometry are prepared before the
// exporter runs.
enum class ExportPreparation {
    None,
    // Physical pages become logical ones (sheets side by side count once).
    LogicalPages,
    // The same, and the page width becomes the widest row of sheets.
    LogicalPagesStored,
    // The whole report as one page (no paging).
    SinglePage,
    // The same, and the page size becomes the whole report's.
    SinglePageStored,
    // The data set itself: one page, no geometry.
    Data,
};

struct ExportOptionRow {
    ExporterKind exporter;
    // The export-mode code stored in the report while the exporter runs;
    // none for the formats that draw as the screen does.
    std::optional<int> code;
    ExportPreparation preparation;
};

// The row of the option, compared as a whole string without regard to
// case; none when the option names no exporter.
std::optional<ExportOptionRow> FindExportOption(const CString& option);

// Every option string the table knows, in table order.
const std::vector<CString>& GetExportOptionNames();

// The page-split list: an entry k > 0 is one logical page printed on k
// sheets side by side, an entry -m is m ordinary pages.
// The most sheets side by side, at least 1.
int MaxSheetsAcross(const std::vector<int>& splits);
// The logical page of a physical page (1-based); past the end, the number
// of logical pages.
int ToLogicalPage(const std::vector<int>& splits, int physicalPage);
