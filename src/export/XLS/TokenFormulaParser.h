#pragma once
// Rebuilds the tree of a formula from its BIFF8 tokens (reverse Polish
// order), so that a copied formula can have its relative references moved
// and be written back as tokens or shown as text.

#include "export/XLS/ItemTreeFormula.h"

#include <memory>
#include <vector>

class TokenFormulaParser : public ItemTreeFormula {
public:
    static constexpr int MAX_NESTING = 64;

    TokenFormulaParser(std::vector<uint8_t> tokens, ExternalSheet* workbook, WorkbookMethods* names);
    ~TokenFormulaParser() override;

    // Raises CInvalidArgException for tokens that end inside an item, leave
    // an operator without its operands, or give no formula.
    void Parse() override;
    // False when the reading stopped at a token this compiler does not know.
    bool ReadWhole() const { return m_readWhole; }
    // The cell the formula is read for, which the references of a shared
    // formula are relative to (A1 until set).
    void SetBaseCell(int column, int row) {
        m_baseColumn = column;
        m_baseRow = row;
    }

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
    ItemStack m_stack;
    ExternalSheet* m_workbook;
    WorkbookMethods* m_names;
    int m_baseColumn = 0;
    int m_baseRow = 0;
    std::vector<std::unique_ptr<ParseItem>> m_items;
};
