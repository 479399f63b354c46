#include "export/ExportOptions.h"

#include <algorithm>

namespace {

struct TableRow {
    std::vector<const char*> names;
    ExportOptionRow row;
};

using K = ExporterKind;
using P = ExportPreparation;

// In the order the rows are tried. "Hcell_ADJ", which the control's type
// list offers, joins the adjusted spreadsheet row so that it exports rather
// than doing nothing.
const std::vector<TableRow>& Table() {
    static const std::vector<TableRow> table = {
        {{"Image"}, {K::Image, std::nullopt, P::None}},
        {{"PDF"}, {K::Pdf, std::nullopt, P::None}},
        {{"Excel", "Excel_ADJ", "Hcell", "Hcell_ADJ"}, {K::Excel, 4, P::LogicalPages}},
        {{"EXCEL_NO", "EXCEL_NO_ADJ", "Excel_NO_FOR", "Excel_NO_FOR_ADJ", "EXCEL_NO_OMIT",
          "EXCEL_NO_OMIT_ADJ", "EXCEL_NO_OMIT_FOR", "EXCEL_NO_OMIT_FOR_ADJ", "HCELL_NO", "Hcell_NO_FOR",
          "HCELL_NO_OMIT", "HCELL_NO_OMIT_FOR"},
         {K::Excel, 5, P::SinglePage}},
        {{"Xlsx"}, {K::Xlsx, 27, P::LogicalPages}},
        {{"Xlsx_no"}, {K::Xlsx, 28, P::SinglePage}},
        {{"Xlsx_no_omit"}, {K::Xlsx, 29, P::SinglePage}},
        {{"Excel_Text"}, {K::Text, 17, P::LogicalPagesStored}},
        {{"Text"}, {K::Text, 7, P::LogicalPagesStored}},
        {{"EXCEL_TEXT_NO"}, {K::Text, 18, P::SinglePageStored}},
        {{"EXCEL_TEXT_NO_OMIT"}, {K::Text, 19, P::SinglePageStored}},
        {{"TEXT_NO"}, {K::Text, 8, P::SinglePageStored}},
        {{"TEXT_NO_OMIT"}, {K::Text, 21, P::SinglePageStored}},
        {{"Excel_Data"}, {K::Text, 20, P::Data}},
        {{"Text_Data", "Data"}, {K::Text, 9, P::Data}},
        {{"Hwp"}, {K::Hwp, 10, P::None}},
        {{"Hwp_Merge"}, {K::Hwp, 13, P::None}},
        {{"Hwpml"}, {K::Hml, 25, P::None}},
        {{"Pptx"}, {K::Pptx, 24, P::None}},
        {{"Rtf"}, {K::Rtf, 11, P::None}},
        {{"Doc"}, {K::Rtf, 14, P::None}},
        {{"Docx"}, {K::Docx, 25, P::None}},
        {{"Odt"}, {K::Odt, 30, P::None}},
        {{"Ods"}, {K::Ods, 31, P::None}},
        {{"Ods_no"}, {K::Ods, 32, P::SinglePage}},
        {{"Odp"}, {K::Odp, 33, P::None}},
        {{"Zrf"}, {K::Zrf, 12, P::None}},
        {{"Html"}, {K::Html, 22, P::None}},
        {{"Html_NO"}, {K::Html, 23, P::None}},
    };
    return table;
}

} // namespace

std::optional<ExportOptionRow> FindExportOption(const CString& option) {
    for (const TableRow& row : Table())
        for (const char* name : row.names)
            if (option.CompareNoCase(CString(name)) == 0)
                return row.row;
    return std::nullopt;
}

const std::vector<CString>& GetExportOptionNames() {
    static const std::vector<CString> names = [] {
        std::vector<CString> all;
        for (const TableRow& row : Table())
            for (const char* name : row.names)
                all.push_back(CString(name));
        return all;
    }();
    return names;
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
