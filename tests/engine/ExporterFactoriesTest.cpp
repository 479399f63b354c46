// Every option of the registry makes its exporter from its own row: options
// that share an exporter share its factory, and an option the registry has
// no row for makes none.

#include <gtest/gtest.h>

#include "engine/ExporterFactories.h"
#include "export/ExportOptions.h"

namespace {

TEST(ExporterFactories, EveryOptionMakesItsExporter) {
    for (const CString& option : GetExportOptionNames())
        EXPECT_NE(FindExporterFactory(option), nullptr) << option.ToUtf8();
    const struct {
        const char* option;
        ExporterFactory make;
    } cases[] = {
        {"Text", &MakeExportText},
        {"excel_data", &MakeExportText},
        {"PDF", &MakeExportPDF},
        {"Image", &MakeExportImage},
        {"Html_NO", &MakeExportHtml},
        {"Zrf", &MakeExportZrf},
        {"HCELL_NO_OMIT_FOR", &MakeExportExcel},
        {"Excel_ADJ", &MakeExportExcel},
        {"Xlsx_no_omit", &MakeExportXlsx},
        {"Doc", &MakeExportRtf},
        {"Rtf", &MakeExportRtf},
        {"Odt", &MakeExportOdt},
        {"Docx", &MakeExportDocx},
        {"Pptx", &MakeExportPptx},
        {"Odp", &MakeExportOdp},
        {"ods_no", &MakeExportOds},
        {"Hwpml", &MakeExportHml},
        {"Hwp_Merge", &MakeExportHwp},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindExporterFactory(CString(c.option)), c.make) << c.option;
    for (const char* option : {"", "Ods_", "CSV", " PDF"})
        EXPECT_EQ(FindExporterFactory(CString(option)), nullptr) << option;
}

} // namespace
