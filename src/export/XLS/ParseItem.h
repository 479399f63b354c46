#pragma once
// The items of a compiled formula's tree: operands (references, constants,
// names), operators and function calls, and the punctuation the lexer hands
// the compiler. Each item writes its BIFF8 tokens after those of its
// operands, writes its text, and moves its references when cells move.
//
// Items are owned by the parser that made them; an operator only points at
// its operands, so an item the compiler drops needs no special care.

#include "export/XLS/Function.h"
#include "export/XLS/Token.h"
#include "platform/CString.h"
#include "platform/Collections.h"

#include <cstdint>
#include <memory>
#include <vector>

class ExternalSheet;
class WorkbookMethods;

using FormulaBytes = std::vector<uint8_t>;

class ParseItem : public CObject {
public:
    const char* GetKindName() const override { return "ParseItem"; }

    virtual void WriteText(CString& text) const;
    virtual FormulaBytes GetBytes();
    virtual void ShiftRelativeReferences(int columnDelta, int rowDelta);
    virtual void OnColumnInserted(int sheetIndex, int column, bool currentSheet);
    virtual void OnColumnRemoved(int sheetIndex, int column, bool currentSheet);
    virtual void OnRowInserted(int sheetIndex, int row, bool currentSheet);
    virtual void OnRowRemoved(int sheetIndex, int row, bool currentSheet);

    void SetParent(ParseItem* parent) { m_parent = parent; }
    ParseItem* GetParent() const { return m_parent; }
    void MarkVolatile();
    bool IsVolatile() const { return m_volatile; }
    void SetUseSecondCode(bool b) { m_secondCode = b; }
    bool UsesSecondCode() const { return m_secondCode; }

private:
    ParseItem* m_parent = nullptr;
    bool m_volatile = false;
    bool m_secondCode = false;
};

class Operand : public ParseItem {};

// A reference to one cell of the formula's own sheet.
class CellReference : public Operand {
public:
    // Raises CInvalidArgException for a reference outside the sheet.
    explicit CellReference(const CString& text);
    CellReference(int column, int row, bool columnRelative, bool rowRelative)
        : m_column(column), m_row(row), m_columnRelative(columnRelative), m_rowRelative(rowRelative) {}
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    void ShiftRelativeReferences(int columnDelta, int rowDelta) override;
    void OnColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void OnColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void OnRowInserted(int sheetIndex, int row, bool currentSheet) override;
    void OnRowRemoved(int sheetIndex, int row, bool currentSheet) override;

    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    bool IsColumnRelative() const { return m_columnRelative; }
    bool IsRowRelative() const { return m_rowRelative; }

protected:
    CellReference() = default;
    int m_column = 0;
    int m_row = 0;
    bool m_columnRelative = true;
    bool m_rowRelative = true;
};

// A cell of another sheet, through the workbook's EXTERNSHEET table.
class CellReference3d : public CellReference {
public:
    CellReference3d(const CString& text, ExternalSheet* workbook);
    CellReference3d(int sheetIndex, const CellReference& cell, ExternalSheet* workbook)
        : CellReference(cell), m_sheetIndex(sheetIndex), m_workbook(workbook) {}
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    void OnColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void OnColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void OnRowInserted(int sheetIndex, int row, bool currentSheet) override;
    void OnRowRemoved(int sheetIndex, int row, bool currentSheet) override;
    int GetSheetIndex() const { return m_sheetIndex; }

private:
    int m_sheetIndex = 0;
    ExternalSheet* m_workbook;
};

class Area : public Operand {
public:
    explicit Area(const CString& text);
    // The two corners, each with its own relative flags.
    Area(const CellReference& first, const CellReference& last);
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    void ShiftRelativeReferences(int columnDelta, int rowDelta) override;
    void OnColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void OnColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void OnRowInserted(int sheetIndex, int row, bool currentSheet) override;
    void OnRowRemoved(int sheetIndex, int row, bool currentSheet) override;

protected:
    Area() = default;
    void ReadCorners(const CString& text);
    FormulaBytes AreaFields() const;
    int m_column1 = 0, m_row1 = 0, m_column2 = 0, m_row2 = 0;
    bool m_column1Relative = true, m_row1Relative = true, m_column2Relative = true, m_row2Relative = true;
};

class Area3d : public Area {
public:
    Area3d(const CString& text, ExternalSheet* workbook);
    Area3d(int sheetIndex, const CellReference& first, const CellReference& last, ExternalSheet* workbook)
        : Area(first, last), m_sheetIndex(sheetIndex), m_workbook(workbook) {}
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    void OnColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void OnColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void OnRowInserted(int sheetIndex, int row, bool currentSheet) override;
    void OnRowRemoved(int sheetIndex, int row, bool currentSheet) override;

private:
    int m_sheetIndex = 0;
    ExternalSheet* m_workbook;
};

class NumberValue : public Operand {
public:
    virtual double Value() const = 0;
};

class IntegerValue : public NumberValue {
public:
    explicit IntegerValue(const CString& text);
    explicit IntegerValue(double value) : m_value(value) {}
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    double Value() const override { return m_value; }

private:
    double m_value = 0;
};

class DoubleValue : public NumberValue {
public:
    explicit DoubleValue(const CString& text);
    explicit DoubleValue(double value) : m_value(value) {}
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    double Value() const override { return m_value; }

private:
    double m_value = 0;
};

class BooleanValue : public Operand {
public:
    explicit BooleanValue(bool value) : m_value(value) {}
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    bool m_value;
};

class StringValue : public Operand {
public:
    // Raises CInvalidArgException past 255 characters, the token's limit.
    explicit StringValue(const CString& value);
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    CString m_value;
};

class MissingArg : public Operand {
public:
    FormulaBytes GetBytes() override { return {0x16}; }
};

// A defined name of the workbook.
class NameRange : public Operand {
public:
    // Raises CInvalidArgException for a name the workbook does not define.
    NameRange(const CString& name, WorkbookMethods* names);
    // The name of a token's 1-based index; raises CInvalidArgException for
    // an index the workbook gives no name.
    NameRange(int index, WorkbookMethods* names);
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    CString m_name;
    int m_index = 0;
};

// A reference of a shared formula (a cell or an area): the relative parts
// are offsets from the cell the formula is read for. Read from tokens only;
// written back as it was read, and it does not move with its cell, since
// its offsets already follow the cell.
class SharedFormulaReference : public Operand {
public:
    // `fields`: the token's bytes after its code (4 for a cell, 8 for an
    // area: rows first, then the column fields).
    SharedFormulaReference(uint8_t code, std::vector<uint8_t> fields, int baseColumn, int baseRow);
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    uint8_t m_code;
    std::vector<uint8_t> m_fields;
    int m_baseColumn;
    int m_baseRow;
};

// Punctuation and function names: made by the lexer, never part of the tree.
class StringParseItem : public ParseItem {};
class OpenParentheses : public StringParseItem {};
class CloseParentheses : public StringParseItem {};
class ArgumentSeparator : public StringParseItem {};
class StringFunction : public StringParseItem {
public:
    // The lexer's text without its closing "(".
    explicit StringFunction(const CString& text);
    const Function& GetFunction() const;

private:
    CString m_name;
    mutable const Function* m_function = nullptr;
};

using ItemStack = std::vector<ParseItem*>;

class Operator : public ParseItem {
public:
    void AddOperand(ParseItem* item);
    int GetOperandCount() const { return static_cast<int>(m_operands.size()); }
    ParseItem* GetOperand(int i) const;

    virtual void TakeOperands(ItemStack& stack) = 0;
    virtual int Precedence() const = 0;

    void ShiftRelativeReferences(int columnDelta, int rowDelta) override;
    void OnColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void OnColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void OnRowInserted(int sheetIndex, int row, bool currentSheet) override;
    void OnRowRemoved(int sheetIndex, int row, bool currentSheet) override;

protected:
    // Raises CInvalidArgException when the stack is empty.
    static ParseItem* Pop(ItemStack& stack);
    std::vector<ParseItem*> m_operands;
};

// Operand 0 is the right-hand operand, operand 1 the left-hand one.
class BinaryOperator : public Operator {
public:
    BinaryOperator(const char* symbol, const Token& token, int precedence)
        : m_symbol(symbol), m_token(token), m_precedence(precedence) {}
    virtual CString Symbol() const { return CString(m_symbol); }
    virtual const Token& OperatorToken() const { return m_token; }
    void TakeOperands(ItemStack& stack) override;
    int Precedence() const override { return m_precedence; }
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    const char* m_symbol;
    const Token& m_token;
    int m_precedence;
};

#define ZEL_BINARY_OPERATOR(Name, sym, tok, prec)                                                            \
    class Name : public BinaryOperator {                                                                     \
    public:                                                                                                  \
        Name() : BinaryOperator(sym, Token::tok, prec) {}                                                    \
    };
// Precedence: the smaller binds tighter (^, then * and /, + and -, &, and
// the comparisons last).
ZEL_BINARY_OPERATOR(Add, "+", tAdd, 4)
ZEL_BINARY_OPERATOR(Subtract, "-", tSub, 4)
ZEL_BINARY_OPERATOR(Multiply, "*", tMul, 3)
ZEL_BINARY_OPERATOR(Divide, "/", tDiv, 3)
ZEL_BINARY_OPERATOR(Power, "^", tPower, 1)
ZEL_BINARY_OPERATOR(Concatenate, "&", tConcat, 5)
ZEL_BINARY_OPERATOR(LessThan, "<", tLT, 6)
ZEL_BINARY_OPERATOR(LessEqual, "<=", tLE, 6)
ZEL_BINARY_OPERATOR(Equal, "=", tEQ, 6)
ZEL_BINARY_OPERATOR(GreaterEqual, ">=", tGE, 6)
ZEL_BINARY_OPERATOR(GreaterThan, ">", tGT, 6)
ZEL_BINARY_OPERATOR(NotEqual, "<>", tNE, 6)
#undef ZEL_BINARY_OPERATOR

// A range between two references: written as a memory-function token that
// marks the formula volatile.
class RangeSeparator : public BinaryOperator {
public:
    RangeSeparator() : BinaryOperator(":", Token::tRange, 1) {}
    FormulaBytes GetBytes() override;
};

class UnaryOperator : public Operator {
public:
    UnaryOperator(const char* symbol, const Token& token, int precedence, bool postfix)
        : m_symbol(symbol), m_token(token), m_precedence(precedence), m_postfix(postfix) {}
    virtual CString Symbol() const { return CString(m_symbol); }
    virtual const Token& OperatorToken() const { return m_token; }
    void TakeOperands(ItemStack& stack) override { AddOperand(Pop(stack)); }
    int Precedence() const override { return m_precedence; }
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    const char* m_symbol;
    const Token& m_token;
    int m_precedence;
    bool m_postfix;
};

class UnaryPlus : public UnaryOperator {
public:
    UnaryPlus() : UnaryOperator("+", Token::tUplus, 2, false) {}
};
class UnaryMinus : public UnaryOperator {
public:
    UnaryMinus() : UnaryOperator("-", Token::tUminus, 2, false) {}
};
class Percent : public UnaryOperator {
public:
    Percent() : UnaryOperator("%", Token::tPercent, 5, true) {}
};

// The lexer's "+" or "-" before the compiler knows whether it is binary.
class StringOperator : public Operator {
public:
    virtual std::unique_ptr<Operator> BinaryForm() const = 0;
    virtual std::unique_ptr<Operator> UnaryForm() const = 0;
    void TakeOperands(ItemStack&) override {}
    int Precedence() const override { return 0; }
};
class Plus : public StringOperator {
public:
    std::unique_ptr<Operator> BinaryForm() const override { return std::make_unique<Add>(); }
    std::unique_ptr<Operator> UnaryForm() const override { return std::make_unique<UnaryPlus>(); }
};
class Minus : public StringOperator {
public:
    std::unique_ptr<Operator> BinaryForm() const override { return std::make_unique<Subtract>(); }
    std::unique_ptr<Operator> UnaryForm() const override { return std::make_unique<UnaryMinus>(); }
};

class Parenthesis : public Operator {
public:
    void TakeOperands(ItemStack& stack) override { AddOperand(Pop(stack)); }
    int Precedence() const override { return 4; }
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
};

class BuiltInFunction : public Operator {
public:
    explicit BuiltInFunction(const Function& function) : m_function(&function) {}
    void TakeOperands(ItemStack& stack) override;
    int Precedence() const override { return 3; }
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;

private:
    const Function* m_function;
};

class VariableArgFunction : public Operator {
public:
    // argumentOrder: operand 0 is the first argument (else the last).
    VariableArgFunction(const Function& function, int argumentCount, bool argumentOrder);
    void TakeOperands(ItemStack& stack) override;
    int Precedence() const override { return 3; }
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    // The operands in argument order.
    std::vector<ParseItem*> Arguments() const;
    // A function code the table lacks, read from tokens: written back as
    // it was read.
    void KeepCode(int code) { m_keptCode = code; }

private:
    int m_keptCode = -1;
    const Function* m_function;
    int m_argumentCount;
    bool m_argumentOrder;
};

// SUM of one argument, and IF with its jump attributes.
class Attribute : public Operator {
public:
    static constexpr int SUM_MASK = 0x10;
    static constexpr int IF_MASK = 0x02;
    static constexpr int GOTO_MASK = 0x08;

    explicit Attribute(const Function& function);
    explicit Attribute(int options) : m_options(options) {}
    int GetOptions() const { return m_options; }
    void SetIfConditions(VariableArgFunction* conditions);
    void TakeOperands(ItemStack& stack) override;
    int Precedence() const override { return 3; }
    FormulaBytes GetBytes() override;
    void WriteText(CString& text) const override;
    void ShiftRelativeReferences(int columnDelta, int rowDelta) override;
    void OnColumnInserted(int sheetIndex, int column, bool currentSheet) override;
    void OnColumnRemoved(int sheetIndex, int column, bool currentSheet) override;
    void OnRowInserted(int sheetIndex, int row, bool currentSheet) override;
    void OnRowRemoved(int sheetIndex, int row, bool currentSheet) override;

private:
    FormulaBytes IfBytes();
    int m_options = 0;
    VariableArgFunction* m_ifConditions = nullptr;
};
