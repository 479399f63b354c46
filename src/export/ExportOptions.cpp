#include "export/ExportOptions.h"

#include <strings.h>

#include <algorithm>

namespace {

using K = ExporterKind;
using P = ExportPreparation;

// In the order the command line's help lists them. "Hcell_ADJ", which the
// control's type list offers, shares the adjusted spreadsheet row so that it
// exports rather than doing nothing.
const std::vector<ExportFormatRow>& Table() {
    static const std::vector<ExportFormatRow> table = {
        {"Text",
         {K::Text, 7, P::LogicalPagesStored},
         "the pages as TAB-separated lines (UTF-16); an --out not ending in .txt gets .txt added",
         {".txt"},
         {"Text", 12}},
        {"TEXT_NO",
         {K::Text, 8, P::SinglePageStored},
         "as Text, the report laid out as one page: no page breaks, headers or footers between",
         {}},
        {"TEXT_NO_OMIT",
         {K::Text, 21, P::SinglePageStored},
         "as TEXT_NO, leaving out the page's decoration",
         {}},
        {"Data",
         {K::Text, 9, P::Data},
         "the data sets as TAB-separated lines (UTF-8), a heading line each; .txt as for Text, but an "
         "--out ending in .xlsx or without an extension gets the data sets as one XLSX worksheet",
         {},
         {"Data", 15}},
        {"Text_Data", {K::Text, 9, P::Data}, "the same as Data", {}},
        {"PDF",
         {K::Pdf, std::nullopt, P::None},
         "the pages as PDF, fonts embedded (--set usePDF2=0: libHaru, Korean fonts not embedded); "
         "an --out not ending in .pdf gets .pdf added",
         {".pdf"},
         {"PDF", 1}},
        {"Image",
         {K::Image, std::nullopt, P::None},
         "each page as a picture at twice its size, the format by the --out extension (png, jpg, "
         "bmp, gif, ico, tif; none: jpg); pages are name_1.png, name_2.png, ...; TIFF: one multi-page "
         "file (Export.Image.TiffPerPage=true: one per page), compressed by "
         "Export.Image.CompressionType (GROUP3, GROUP4, JPEG, PACKBITS, RLE, LZW, NONE; else grey)",
         {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".gif"},
         {"Image", 13}},
        {"Html",
         {K::Html, 22, P::None},
         "the pages as one HTML file, pictures beside it in name.files/; an --out not ending in .html "
         "or .htm gets .html added",
         {".html", ".htm"},
         {"Html", 16}},
        {"Html_NO", {K::Html, 23, P::None}, "as Html, the report laid out as one page without paging", {}},
        {"Zrf",
         {K::Zrf, 12, P::None},
         "the pages as a ZRF page document (zlib-packed XML); an --out not ending in .zrf gets .zrf "
         "added",
         {".zrf"},
         {"Zrf", 14}},
        {"Excel",
         {K::Excel, 4, P::LogicalPages},
         "the pages as an Excel 97-2003 workbook (.xls), stacked down the sheets (Excel.SheetPerPage, "
         "Excel.SheetPerMasterPage, Excel.SheetPerPageCount, sheetName); an --out not ending in .xls gets "
         ".xls added",
         {".xls"},
         {"Excel97-2003", 2}},
        {"Excel_ADJ",
         {K::Excel, 4, P::LogicalPages},
         "as Excel, the page's height closing each page's rows",
         {}},
        {"EXCEL_NO",
         {K::Excel, 5, P::SinglePage},
         "as Excel, the report laid out as one page without paging",
         {}},
        {"EXCEL_NO_OMIT", {K::Excel, 5, P::SinglePage}, "as EXCEL_NO, leaving out the page's decoration", {}},
        {"Hcell",
         {K::Excel, 4, P::LogicalPages},
         "as Excel, the workbook written as a Hancell .cell file",
         {".cell"},
         {"Hancell", 8}},
        {"HCELL_NO",
         {K::Excel, 5, P::SinglePage},
         "as EXCEL_NO, the workbook written as a Hancell .cell file",
         {}},
        {"Xlsx",
         {K::Xlsx, 27, P::LogicalPages},
         "the pages as an XLSX workbook, stacked down the sheets as for Excel, with pictures, rectangles and "
         "ellipses as drawings; an --out not ending in .xlsx gets .xlsx added",
         {".xlsx"},
         {"Excel", 3}},
        {"Xlsx_no",
         {K::Xlsx, 28, P::SinglePage},
         "as Xlsx, the report laid out as one page without paging, each page ending at its lowest "
         "item",
         {}},
        {"Xlsx_no_omit",
         {K::Xlsx, 29, P::SinglePage},
         "as Xlsx_no, leaving out the page's decoration; each page keeps the printable height",
         {}},
        {"Rtf",
         {K::Rtf, 11, P::None},
         "the pages as one RTF file: text items as positioned tables, pictures and shapes floating; an "
         "--out not ending in .rtf gets .rtf added",
         {".rtf"}},
        {"Odt",
         {K::Odt, 30, P::None},
         "the pages as an OpenDocument text: each page one paragraph, its text items as tables in "
         "positioned frames, pictures, lines and rectangles beside them; an --out not ending in .odt gets "
         ".odt added",
         {".odt"},
         {"Odt", 9}},
        {"Docx",
         {K::Docx, 25, P::None},
         "the pages as a Word document (.docx): each page a body page, its text items as tables, pictures "
         "and shapes floating, the page header and footer bands in the header and footer (--set "
         "docxTableFixed=0: body tables flow in the text); an --out not ending in .docx gets .docx added",
         {".docx"},
         {"Docx", 6}},
        {"Pptx",
         {K::Pptx, 24, P::None},
         "the pages as a PowerPoint presentation, one slide per page: text items as tables, ellipses, "
         "rounded rectangles, lines and pictures as shapes; an --out not ending in .pptx gets .pptx added",
         {".pptx"},
         {"Pptx", 7}},
        {"Odp",
         {K::Odp, 33, P::None},
         "the pages as an OpenDocument presentation: each page one slide, its text items as table frames, "
         "pictures, lines and rectangles beside them; an --out not ending in .odp gets .odp added",
         {".odp"},
         {"Odp", 11}},
        {"Ods",
         {K::Ods, 31, P::None},
         "the pages as an OpenDocument spreadsheet, stacked down the sheets on one column grid "
         "(Excel.SheetPerPageCount), with number cells, spans and pictures; an --out not ending in .ods "
         "gets .ods added",
         {".ods"},
         {"Ods", 10}},
        {"Ods_no",
         {K::Ods, 32, P::SinglePage},
         "as Ods, the report laid out as one page without paging, each page ending at its lowest item",
         {}},
        {"Doc",
         {K::Rtf, 14, P::None},
         "as Rtf, converted to a Word 97-2003 document (.doc) by LibreOffice headless (the "
         "environment variable ZELVIEWER_DOC_CONVERTER=PROGRAM names another); fails when no converter is "
         "found",
         {".doc"}},
        {"Hwpml",
         {K::Hml, 25, P::None},
         "the pages as one HWPML 2.x (.hml) document for the Hangul word processor: text items as tables, "
         "pictures embedded as PNG, lines, rectangles and ellipses as drawings, the page header and tail "
         "bands "
         "as its header and footer (Export.HML.TableMerge, Export.HML.TextWrap, Export.HML.TableProtect, "
         "Export.HML.DefaultExtension=hwp for a .hwp name); an --out not ending in it gets the extension "
         "added",
         {".hml"},
         {"Hwpml", 5}},
        {"Hwp",
         {K::Hwp, 10, P::None},
         "the pages as one HWP 3.0 (.hwp) file for the Hangul word processor: each page one paragraph, every "
         "text item a text box of its own, pictures as JPEG, lines; an --out not ending in .hwp gets .hwp "
         "added",
         {".hwp"},
         {"Hwp", 4}},
        {"Hwp_Merge",
         {K::Hwp, 13, P::None},
         "as Hwp, each page's text items cut into tables with row and column spans",
         {}},
        {"Excel_Text",
         {K::Text, 17, P::LogicalPagesStored},
         "the pages as TAB-separated text lines; an --out not ending in .xlsx gets .xlsx added and "
         "then holds the data sets as one XLSX worksheet",
         {}},
        {"EXCEL_TEXT_NO",
         {K::Text, 18, P::SinglePageStored},
         "as Excel_Text, the report laid out as one page",
         {}},
        {"EXCEL_TEXT_NO_OMIT", {K::Text, 19, P::SinglePageStored}, "as TEXT_NO_OMIT (UTF-16 text lines)", {}},
        {"Excel_Data",
         {K::Text, 20, P::Data},
         "the data sets as one XLSX worksheet (.xlsx added when --out does not end in it)",
         {}},
        {"EXCEL_NO_ADJ", {K::Excel, 5, P::SinglePage}, "the same as EXCEL_NO", {}},
        {"Excel_NO_FOR", {K::Excel, 5, P::SinglePage}, "as EXCEL_NO, summaries written as formulas", {}},
        {"Excel_NO_FOR_ADJ", {K::Excel, 5, P::SinglePage}, "the same as Excel_NO_FOR", {}},
        {"EXCEL_NO_OMIT_ADJ", {K::Excel, 5, P::SinglePage}, "the same as EXCEL_NO_OMIT", {}},
        {"EXCEL_NO_OMIT_FOR",
         {K::Excel, 5, P::SinglePage},
         "as EXCEL_NO_OMIT, summaries written as formulas",
         {}},
        {"EXCEL_NO_OMIT_FOR_ADJ", {K::Excel, 5, P::SinglePage}, "the same as EXCEL_NO_OMIT_FOR", {}},
        {"Hcell_ADJ",
         {K::Excel, 4, P::LogicalPages},
         "as Excel_ADJ, the workbook written as a Hancell .cell file",
         {}},
        {"Hcell_NO_FOR",
         {K::Excel, 5, P::SinglePage},
         "as Excel_NO_FOR, the workbook written as a Hancell .cell file",
         {}},
        {"HCELL_NO_OMIT",
         {K::Excel, 5, P::SinglePage},
         "as EXCEL_NO_OMIT, the workbook written as a Hancell .cell file",
         {}},
        {"HCELL_NO_OMIT_FOR",
         {K::Excel, 5, P::SinglePage},
         "as EXCEL_NO_OMIT_FOR, the workbook written as a Hancell .cell file",
         {}},
    };
    return table;
}

} // namespace

std::optional<ExportOptionRow> FindExportOption(const CString& option) {
    for (const ExportFormatRow& row : Table())
        if (option.CompareNoCase(CString(row.name)) == 0)
            return row.row;
    return std::nullopt;
}

const std::vector<CString>& GetExportOptionNames() {
    static const std::vector<CString> names = [] {
        std::vector<CString> all;
        for (const ExportFormatRow& row : Table())
            all.push_back(CString(row.name));
        return all;
    }();
    return names;
}

const std::vector<ExportFormatRow>& GetExportFormats() {
    return Table();
}

const ExportFormatRow* FindExportFormatForExtension(const std::string& extension) {
    for (const ExportFormatRow& row : Table())
        for (const char* candidate : row.extensions)
            if (::strcasecmp(extension.c_str(), candidate) == 0)
                return &row;
    return nullptr;
}

const std::vector<const ExportFormatRow*>& GetExportDialogFormats() {
    static const std::vector<const ExportFormatRow*> offered = [] {
        std::vector<const ExportFormatRow*> rows;
        for (const ExportFormatRow& row : Table())
            if (row.dialog.label)
                rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const ExportFormatRow* a, const ExportFormatRow* b) {
            return a->dialog.place < b->dialog.place;
        });
        return rows;
    }();
    return offered;
}

int MaxSheetsAcross(const std::vector<int>& splits) {
    int most = 1;
    for (int entry : splits)
        most = std::max(most, entry);
    return most;
}

int ToLogicalPage(const std::vector<int>& splits, int physicalPage) {
    int logical = 0;
    int covered = 0;
    for (int entry : splits) {
        if (entry > 0) {
            ++logical;
            covered += entry;
            if (physicalPage <= covered)
                return logical;
        } else {
            const int before = covered;
            covered -= entry;
            if (physicalPage <= covered)
                return logical + (physicalPage - before);
            logical -= entry;
        }
    }
    return logical;
}
