#pragma once
// Compiles formula text (no leading "=") into a tree of items and gives back
// its BIFF8 tokens and its text.

#include "export/XLS/ItemTreeFormula.h"

#include <memory>
#include <vector>

class StringFormulaParser : public ItemTreeFormula {
public:
    // Nesting of parentheses and calls deeper than this is refused.
    static constexpr int MAX_NESTING = 64;
    // So is a text of more tokens than this, which could never fit the
    // formula record anyway.
    static constexpr int MAX_TOKENS = 4096;
    // And a text longer than the format's formulas may be: the lexer's
    // longest match may read to the end of the text for every token.
    static constexpr size_t MAX_LENGTH = 1024;

    StringFormulaParser(const CString& formulaText, ExternalSheet* workbook, WorkbookMethods* names);
    ~StringFormulaParser() override;

    // Raises CInvalidArgException for text that gives no sound formula.
    void Parse() override;

private:
    void Tokenize();
    ParseItem* ParseLevel(size_t& position, int depth);
    void CompileFunctionCall(const StringFunction& function, size_t& position, ItemStack& operands,
                             int depth);
    void Reduce(ItemStack& operators, ItemStack& operands);
    template <class T, class... Args> T* Make(Args&&... args);

    CString m_formula;
    std::unique_ptr<ItemStack> m_arguments;
    ExternalSheet* m_workbook;
    WorkbookMethods* m_names;
    std::vector<ParseItem*> m_tokens;
    // Every item the lexer or the compiler made, tree or not.
    std::vector<std::unique_ptr<ParseItem>> m_items;
};
