// Feeds arbitrary bytes to the workbook reader: a workbook to read always
// comes from outside. Every sheet is read and every cell's texts asked for;
// a refused workbook is fine, anything read outside the bytes is not.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/XLS/read/WorkbookParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20)
        return 0;
    try {
        auto workbook = OpenWorkbook(std::vector<uint8_t>(data, data + size));
        for (int i = 0; i < workbook->GetNumberOfSheets(); ++i) {
            SheetImpl* sheet = workbook->GetSheet(i);
            for (const ReadCell* cell : sheet->GetCells()) {
                (void)cell->GetContents();
                (void)cell->GetFormula();
                (void)workbook->GetFormatString(cell->GetXFIndex());
            }
            (void)sheet->GetColumnView(0);
            (void)sheet->GetRowView(0);
        }
        workbook->Close();
    } catch (CException&) {
    }
    return 0;
}
