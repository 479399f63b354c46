#pragma once
// What both formula compilers share once they hold an item tree: its text,
// its token bytes and moving its references when cells or sheets change.

#include "export/XLS/FormulaParser.h"
#include "export/XLS/ParseItem.h"

#include <vector>

class ItemTreeFormula : public FormulaParser {
public:
    // Written anew each time, so that the text follows moved references.
    CString GetFormula() const override;
    std::vector<uint8_t> GetBytes() const override;
    void AdjustRelativeCellReferences(int columnOffset, int rowOffset) override;
    void ColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void ColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void RowInserted(int sheetIndex, int row, bool currentSheet) override;
    void RowRemoved(int sheetIndex, int row, bool currentSheet) override;

protected:
    // The compiled tree; null until a compiler has parsed. The compiler that
    // made it owns it.
    ParseItem* m_root = nullptr;
};
