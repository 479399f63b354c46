// The option strings select the export-mode code, the page preparation and
// whether a page document can be drawn from; the page-split list maps sheets to logical pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "export/ExportOptions.h"

namespace {

using P = ExportPreparation;

TEST(ExportOptions, EveryOptionSelectsItsCodePreparationAndDocumentMode) {
    struct Case {
        const char* option;
        bool fromDocument;
        int code; // -1: none stored
        P preparation;
    } cases[] = {
        {"Image", true, -1, P::None},
        {"pdf", true, -1, P::None},
        {"Excel", true, 4, P::LogicalPages},
        {"Excel_ADJ", true, 4, P::LogicalPages},
        {"Hcell", true, 4, P::LogicalPages},
        {"Hcell_ADJ", true, 4, P::LogicalPages},
        {"EXCEL_NO", true, 5, P::SinglePage},
        {"EXCEL_NO_ADJ", true, 5, P::SinglePage},
        {"Excel_NO_FOR", true, 5, P::SinglePage},
        {"Excel_NO_FOR_ADJ", true, 5, P::SinglePage},
        {"excel_no_omit", true, 5, P::SinglePage},
        {"EXCEL_NO_OMIT_ADJ", true, 5, P::SinglePage},
        {"EXCEL_NO_OMIT_FOR", true, 5, P::SinglePage},
        {"EXCEL_NO_OMIT_FOR_ADJ", true, 5, P::SinglePage},
        {"Hcell_NO", true, 5, P::SinglePage},
        {"Hcell_NO_FOR", true, 5, P::SinglePage},
        {"HCELL_NO_OMIT", true, 5, P::SinglePage},
        {"HCELL_NO_OMIT_FOR", true, 5, P::SinglePage},
        {"Xlsx", true, 27, P::LogicalPages},
        {"Xlsx_no", true, 28, P::SinglePage},
        {"Xlsx_no_omit", true, 29, P::SinglePage},
        {"Excel_Text", false, 17, P::LogicalPagesStored},
        {"Text", false, 7, P::LogicalPagesStored},
        {"EXCEL_TEXT_NO", false, 18, P::SinglePageStored},
        {"EXCEL_TEXT_NO_OMIT", false, 19, P::SinglePageStored},
        {"TEXT_NO", false, 8, P::SinglePageStored},
        {"TEXT_NO_OMIT", false, 21, P::SinglePageStored},
        {"Excel_Data", false, 20, P::Data},
        {"Text_Data", false, 9, P::Data},
        {"Data", false, 9, P::Data},
        {"Hwp", true, 10, P::None},
        {"Hwp_Merge", true, 13, P::None},
        {"Hwpml", true, 25, P::None},
        {"Pptx", true, 24, P::None},
        {"Rtf", true, 11, P::None},
        {"Doc", true, 14, P::None},
        {"Docx", true, 25, P::None},
        {"Odt", true, 30, P::None},
        {"Ods", true, 31, P::None},
        {"Ods_no", true, 32, P::SinglePage},
        {"Odp", true, 33, P::None},
        {"Zrf", false, 12, P::None},
        {"Html", true, 22, P::None},
        {"Html_NO", true, 23, P::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::optional<ExportOptionRow> row = FindExportOption(CString(c.option));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->fromDocument, c.fromDocument);
        EXPECT_EQ(row->code.value_or(-1), c.code);
        EXPECT_EQ(row->preparation, c.preparation);
    }
    EXPECT_EQ(GetExportOptionNames().size(), std::size(cases)) << "the cases name every option once";
    // Whole strings only: no option, a prefix or a suffix selects nothing.
    for (const char* option : {"", "Excel_", "Textx", "CSV", " PDF"})
        EXPECT_FALSE(FindExportOption(CString(option))) << option;
}

// The one table the command line and the export dialog read: every option
// once, with its help line; every extension and dialog entry picks one
// option the table knows.
TEST(ExportOptions, TheTableServesTheCommandLineAndTheDialog) {
    std::vector<std::string> names, extensions;
    for (const ExportFormatRow& format : GetExportFormats()) {
        SCOPED_TRACE(format.name);
        std::string lower(format.name);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(std::count(names.begin(), names.end(), lower), 0) << "named twice";
        names.push_back(lower);
        EXPECT_NE(format.help, nullptr);
        EXPECT_GT(std::strlen(format.help), 0u);
        for (const char* extension : format.extensions) {
            EXPECT_EQ(extension[0], '.') << extension;
            EXPECT_EQ(std::count(extensions.begin(), extensions.end(), std::string(extension)), 0)
                << extension;
            extensions.push_back(extension);
        }
    }
    EXPECT_EQ(names.size(), GetExportOptionNames().size());

    const struct {
        const char* extension;
        const char* option; // null: none
    } picks[] = {
        {".pdf", "PDF"},  {".PDF", "PDF"},    {".xls", "Excel"}, {".xlsx", "Xlsx"}, {".cell", "Hcell"},
        {".htm", "Html"}, {".tiff", "Image"}, {".hml", "Hwpml"}, {".hwp", "Hwp"},   {".txt", "Text"},
        {".doc", "Doc"},  {".docx", "Docx"},  {".csv", nullptr}, {"", nullptr},     {"pdf", nullptr},
    };
    for (const auto& pick : picks) {
        const ExportFormatRow* format = FindExportFormatForExtension(pick.extension);
        EXPECT_STREQ(format ? format->name : nullptr, pick.option) << pick.extension;
    }

    // The dialog's list, in its order, and the option each entry exports
    // with before an option box changes it.
    const std::vector<std::pair<std::string, std::string>> dialog = {
        {"PDF", "PDF"},   {"Excel97-2003", "Excel"}, {"Excel", "Xlsx"},    {"Hwp", "Hwp"}, {"Hwpml", "Hwpml"},
        {"Docx", "Docx"}, {"Pptx", "Pptx"},          {"Hancell", "Hcell"}, {"Odt", "Odt"}, {"Ods", "Ods"},
        {"Odp", "Odp"},   {"Text", "Text"},          {"Image", "Image"},   {"Zrf", "Zrf"}, {"Data", "Data"},
        {"Html", "Html"},
    };
    std::vector<std::pair<std::string, std::string>> offered;
    for (const ExportFormatRow* format : GetExportDialogFormats())
        offered.emplace_back(format->dialog.label, format->name);
    EXPECT_EQ(offered, dialog);
}

// The control's exportHtmlZrf codes: each names one option, the others none
// (the control then exports a PDF).
TEST(ExportOptions, TheControlCodesNameTheirOptions) {
    const std::vector<std::pair<int, const char*>> named = {
        {10, "Image"},     {11, "PDF"},  {12, "Xlsx"},   {13, "Xlsx_no"}, {14, "Rtf"},
        {15, "Hwp_Merge"}, {16, "Pptx"}, {17, "Hwpml"},  {18, "Docx"},    {19, "Hcell"},
        {21, "Odt"},       {22, "Ods"},  {23, "Ods_no"}, {24, "Odp"},
    };
    for (int code = -2; code <= 40; ++code) {
        const char* expected = nullptr;
        for (const auto& [c, option] : named)
            if (c == code)
                expected = option;
        const ExportFormatRow* format = FindExportFormatForControlCode(code);
        EXPECT_STREQ(format ? format->name : nullptr, expected) << code;
    }
}

// The dialog's entries choose their options by the boxes checked: the row
// with the most boxes that are all checked; an unknown label none.
TEST(ExportOptions, TheDialogBoxesChooseAmongTheEntrysRows) {
    const unsigned paging = kDialogIgnorePaging, formulas = kDialogUseFormulas, skip = kDialogSkipMasterItems,
                   merge = kDialogMergeTables;
    const struct {
        const char* label;
        unsigned checked;
        const char* option; // null: none
    } cases[] = {
        {"Excel97-2003", 0, "Excel"},
        {"Excel97-2003", formulas | skip | merge, "Excel"},
        {"Excel97-2003", paging, "EXCEL_NO"},
        {"Excel97-2003", paging | formulas, "Excel_NO_FOR"},
        {"Excel97-2003", paging | skip | formulas, "EXCEL_NO_OMIT_FOR"},
        {"Excel", paging | formulas, "Xlsx_no"},
        {"Ods", paging | skip, "Ods_no"},
        {"Hwp", paging | merge, "Hwp_Merge"},
        {"Html", paging, "Html_NO"},
        {"PDF", paging | formulas | skip | merge, "PDF"},
        {"Docm", 0, nullptr},
    };
    for (const auto& c : cases) {
        const ExportFormatRow* format = FindExportDialogOption(CString(c.label), c.checked);
        EXPECT_STREQ(format ? format->name : nullptr, c.option) << c.label << " " << c.checked;
    }
    // Every row the dialog offers through its boxes belongs to an entry of
    // the list.
    for (const ExportFormatRow& format : GetExportFormats()) {
        if (!format.dialog.label || format.dialog.place > 0)
            continue;
        SCOPED_TRACE(format.name);
        EXPECT_NE(format.dialog.boxes, 0u);
        bool listed = false;
        for (const ExportFormatRow* entry : GetExportDialogFormats())
            listed = listed || CString(entry->dialog.label) == CString(format.dialog.label);
        EXPECT_TRUE(listed);
    }
}

TEST(ExportOptions, SheetsSideBySideCountAsOneLogicalPage) {
    // Pages 1 and 2 ordinary, page 3 on three sheets, then one more page.
    const std::vector<int> splits = {-2, 3, -1};
    EXPECT_EQ(MaxSheetsAcross(splits), 3);
    EXPECT_EQ(MaxSheetsAcross({}), 1);
    EXPECT_EQ(MaxSheetsAcross({-5}), 1);
    const std::pair<int, int> pages[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 4}, {9, 4}};
    for (auto [physical, logical] : pages)
        EXPECT_EQ(ToLogicalPage(splits, physical), logical) << physical;
    EXPECT_EQ(ToLogicalPage({}, 1), 0);
}

} // namespace
