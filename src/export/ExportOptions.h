#pragma once
// The export vocabulary: the option string names a format with optional
// suffixes ("_NO": one page without paging, "OMIT": master-page items
// skipped, "FOR": formulas, "_ADJ": adjusted page), and selects the
// exporter, the export-mode code the items read while it runs, and how the
// page range and geometry are prepared for it. Also the arithmetic of
// pages printed side by side (the page-split list of a paged report).
//
// The rows of ExportFormats.def are the one list of the option strings:
// the export manager (which makes each option's exporter from its row), the
// command line (its check of --format, the formats its --out extensions
// pick, its --help and --list-formats), the export dialog (its format list,
// the options its boxes choose and what the boxes do) and the control's
// export-type codes all read it, so an option joins them all by a row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/CString.h"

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
    // The export-mode code stored in the report while the exporter runs;
    // none for the formats that draw as the screen does.
    std::optional<int> code;
    ExportPreparation preparation;
    // The exporter can draw its pages from a page document; the text and
    // ZRF exports are made from a report's layout only.
    bool fromDocument;
};

// What the export dialog's option boxes do while an option is chosen, and
// (on its entry's own option) when "ignore default paging" is clicked.
enum class ExportDialogControls : uint8_t {
    // Paging and master items cleared and disabled.
    Plain,
    // A spreadsheet fitted to its paper: the adjust-page box offered for
    // the paper sizes a sheet can be fitted to; paging offered with the
    // spreadsheet defaults, no formulas.
    FittedSheets,
    // A spreadsheet whose page is adjusted: paging offered with the
    // spreadsheet defaults; without paging, formulas for a formula crosstab
    // and master items offered.
    AdjustedSheets,
    // Sheets stacked on one grid: paging offered, no formulas; master items
    // always skipped.
    StackedSheets,
    // No paging box; tables may be merged.
    MergedTables,
    // Paging offered, no formulas.
    Paging,
    // The data sets: every page, no page range and no paging box.
    DataSets,
    // Paging cleared but left to click.
    PagingOff,
};

// The option boxes of the export dialog that choose an option over its
// entry's own.
enum ExportDialogBoxes : unsigned {
    kDialogIgnorePaging = 1,
    kDialogUseFormulas = 2,
    kDialogSkipMasterItems = 4,
    kDialogMergeTables = 8,
};

// When the export dialog lists an entry.
enum class ExportDialogListing : uint8_t {
    // Unless the caller hides it; not for pages of several page setups.
    Listed,
    // Also for pages of several page setups, which only it can hold.
    ForMixedPageSetups,
    // Never: the entry only names its options.
    NotListed,
};

// How the export dialog offers an option: the label of the entry in the
// format list that chooses it and the entry's place there (1 first), or
// place 0 and the option boxes that choose it when the entry is chosen;
// an option without a label is not offered. Without paging the formula
// and master-item boxes count; the merge box always.
struct ExportDialogEntry {
    const char* label = nullptr;
    int place = 0;
    unsigned boxes = 0;
    // The option as the dialog hands it back, where it spells the name
    // otherwise; null for the name.
    const char* spelling = nullptr;
    ExportDialogControls controls = ExportDialogControls::Plain;
    ExportDialogListing listing = ExportDialogListing::Listed;
};

// How the --format help names a format's extensions, and where among the
// others (1 first); a format without a text is not named there.
struct ExportHelpExtension {
    const char* text = nullptr;
    int place = 0;
};

// One option string of the table.
struct ExportFormatRow {
    // As the help spells it; an option is compared without regard to case.
    const char* name;
    ExportOptionRow row;
    // The command line's line for it in --help and --list-formats.
    const char* help;
    // The --out extensions (with the dot, any case) that pick this option
    // when no --format is given.
    std::vector<const char*> extensions;
    ExportHelpExtension helpExtension = {};
    // The export-type code of the control's exportHtmlZrf; 0 for none.
    int controlCode = 0;
    ExportDialogEntry dialog = {};
};

// The control's settings an exporter reads, as the control holds them when
// the export starts.
struct ExportSettings {
    // The report's title and definition file, for the output's base name.
    CString reportTitle;
    CString reportFileName;
    // "usePDF2": the PDF document library (true) or libHaru.
    bool usePdf2 = true;
    // "PDF.Password" (kept out of logs) and the three permissions.
    CString pdfPassword;
    bool pdfAllowPrinting = true;
    bool pdfAllowModify = true;
    bool pdfAllowCopy = true;
    // "Export.Image.DefaultExtension", "Export.Image.CompressionType",
    // "Export.Image.TiffPerPage".
    CString imageDefaultExtension = CString("jpg");
    CString imageCompressionType;
    bool imageTiffPerPage = false;
    // The program the "Doc" option converts its RTF file with, called as
    // LibreOffice's headless converter is (ZELVIEWER_DOC_CONVERTER in the
    // control's environment).
    CString rtfDocConverter = CString("soffice");
    // "Excel.AdjustPage" and "docxTableFixed".
    bool excelAdjustPage = true;
    bool docxTableFixed = false;
    // "Viewer.IsRunThread": run the exporter on a worker thread.
    bool runOnThread = false;
    // The page-document exports (HTML, ZRF): "includeImage" (pictures
    // inside the file), "includeImageUrl" (pictures recorded by address),
    // "FontRevision", "progress" (the ZRF export's progress window),
    // "Excel.SheetPerMasterPage" (group starts become master pages) and
    // "Preview.IsSearchable" (the searchable preview is told of each page
    // a document is built to). The export parameter "COMPRESSION" arrives
    // as imageCompressionType: "GZIP" deflates an HTML file.
    bool includeImage = false;
    bool includeImageUrl = false;
    int fontRevision = 1;
    bool progress = true;
    bool sheetPerMasterPage = false;
    bool previewIsSearchable = false;
    // The spreadsheet exports: "sheetName" (the sheets' base name),
    // "Excel.SheetPerPage", "Excel.SheetPerReport",
    // "Excel.SheetPerPageCount", "Excel.OrgFontSize" (fonts at the items'
    // size rather than a point smaller), "Excel.ExportLineItem", and the
    // print fit "Excel.PrintPaperSize", "Excel.PrintfitWidth",
    // "Excel.PrintfitHeight".
    CString sheetName = CString("Sheet");
    bool sheetPerPage = false;
    bool sheetPerReport = false;
    // The control's "MultiCount": how many reports a multi-report run
    // merges; with two or more the sheets follow the report only when
    // "Excel.SheetPerReport" asks for it.
    int multiCount = 1;
    int sheetPerPageCount = 100;
    bool excelOrgFontSize = false;
    bool excelExportLineItem = false;
    CString excelPrintPaperSize;
    int excelPrintFitWidth = 0;
    int excelPrintFitHeight = 0;
    // The HML export: "Export.HML.DefaultExtension" ("hwp", any case, names
    // the file .hwp), "Export.HML.TableMerge" (a page's cells merged into
    // tables rather than one table each), "Export.HML.TextWrap" (the
    // tables' wrapping word) and "Export.HML.TableProtect".
    CString hmlDefaultExtension = CString("hml");
    bool hmlTableMerge = true;
    CString hmlTextWrap = CString("InFrontOfText");
    bool hmlTableProtect = false;
};

// What the export dialog hands back: its result (0: nothing to export, 1:
// OK, 2: Cancel), the option, the page range (none after Cancel) and the
// adjust-page flag.
struct ExportDialogChoice {
    int result = 0;
    CString option;
    bool hasRange = false;
    int fromPage = 0;
    int toPage = 0;
    bool adjustPage = false;
};

// The row of the option, compared as a whole string without regard to
// case; none when the option names no exporter.
std::optional<ExportOptionRow> FindExportOption(const CString& option);

// Every option string the table knows, in table order.
const std::vector<CString>& GetExportOptionNames();

// The table's rows, in the order the command line's help lists them.
const std::vector<ExportFormatRow>& GetExportFormats();

// The option an --out extension (".pdf", any case) picks; null for an
// extension that picks none.
const ExportFormatRow* FindExportFormatForExtension(const std::string& extension);

// The entries of the export dialog's format list (the rows with a dialog
// place), in its order, the entries it never lists among them.
const std::vector<const ExportFormatRow*>& GetExportDialogFormats();

// The option the export dialog's entry exports with, the boxes checked
// (ExportDialogBoxes): of the entry's rows, the one whose boxes are all
// checked and most; null for a label no row has.
const ExportFormatRow* FindExportDialogOption(const CString& label, unsigned checked);

// The --format help's list of extensions, in its order.
const std::vector<const ExportFormatRow*>& GetExportHelpExtensionFormats();

// The row the control's exportHtmlZrf code names; null for a code no row has.
const ExportFormatRow* FindExportFormatForControlCode(int code);

// The page-split list: an entry k > 0 is one logical page printed on k
// sheets side by side, an entry -m is m ordinary pages.
// The most sheets side by side, at least 1.
int MaxSheetsAcross(const std::vector<int>& splits);
// The logical page of a physical page (1-based); past the end, the number
// of logical pages.
int ToLogicalPage(const std::vector<int>& splits, int physicalPage);
