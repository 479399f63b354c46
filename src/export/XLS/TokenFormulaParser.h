#pragma once
// Rebuilds the tree of a formula from its BIFF8 tokens (reverse Polish
// order), so that a copied formula can have its relative references moved
// and be written back as tokens or shown as text.

#include "export/XLS/FormulaParser.h"
#include "export/XLS/ParseItem.h"

#include <memory>
#include <vector>

class TokenFormulaParser : public FormulaParser {
public:
    static constexpr int MAX_NESTING = 64;

    TokenFormulaParser(std::vector<uint8_t> tokens, ExternalSheet* workbook, WorkbookMethods* names);
    ~TokenFormulaParser() override;

    // Raises CInvalidArgException for tokens that end inside an item, leave
    // an operator without its operands, or give no formula.
    void Parse() override;
    CString GetFormula() const override;
    // False when the reading stopped at a token this compiler does not know.
    bool ReadWhole() const { return m_readWhole; }
    std::vector<uint8_t> GetBytes() const override;
    void AdjustRelativeCellReferences(int columnOffset, int rowOffset) override;
    void ColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void ColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void RowInserted(int sheetIndex, int row, bool currentSheet) override;
    void RowRemoved(int sheetIndex, int row, bool currentSheet) override;

private:
    void ParseTokens(size_t count, int depth);
    int Read8();
    int Read16();
    CellReference ReadCell();
    void PushOperator(Operator* op);
    template <class T, class... Args> T* Make(Args&&... args);

    std::vector<uint8_t> m_tokens;
    size_t m_position = 0;
    bool m_readWhole = true;
    ParseItem* m_root = nullptr;
    ItemStack m_stack;
    ExternalSheet* m_workbook;
    WorkbookMethods* m_names;
    std::vector<std::unique_ptr<ParseItem>> m_items;
};
