/*
 * Reads formula tokens from left to right and rebuilds the tree on a stack: operands are pushed,
 * and an operator takes its operands off the end and is pushed in their place. The one item left
 * at the end is the root. The reads share the cursor m_position, also across the nested
 * ParseTokens call. The base cell is handed to shared-formula references while they are read, so
 * SetBaseCell has to come before Parse.
 */
#include "export/XLS/TokenFormulaParser.h"

#include "platform/Exceptions.h"

#include <cstring>

TokenFormulaParser::TokenFormulaParser(std::vector<uint8_t> tokens, ExternalSheet* workbook,
                                       WorkbookMethods* names)
    : m_tokens(std::move(tokens)), m_workbook(workbook), m_names(names) {}

TokenFormulaParser::~TokenFormulaParser() = default;

template <class T, class... Args> T* TokenFormulaParser::Make(Args&&... args) {
    auto item = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = item.get();
    m_items.push_back(std::move(item));
    return raw;
}

// The other reads go through here, so this one check is what stops tokens that end in the middle
// of an item.
int TokenFormulaParser::Read8() {
    if (m_position >= m_tokens.size()) {
        throw CInvalidArgException();
    }
    return m_tokens[m_position++];
}

int TokenFormulaParser::Read16() {
    // The low byte is read in a statement of its own because C++ does not fix the order of two
    // calls within one expression. The bytes 34 12 give 0x1234.
    const int low = Read8();
    return low | (Read8() << 8);
}

CellReference TokenFormulaParser::ReadCell() {
    const int row = Read16();
    const int field = Read16();
    // The low 8 bits of the second field are the column, 0x4000 marks the column as relative and
    // 0x8000 the row. Row 4 with field 0xC002 is column 2, both relative: C5, as both count from
    // 0.
    return CellReference(field & 0xFF, row, (field & 0x4000) != 0, (field & 0x8000) != 0);
}

void TokenFormulaParser::Parse() {
    ParseTokens(m_tokens.size(), 0);
    if (m_stack.empty()) {
        throw CInvalidArgException();
    }
    // Operands that no operator took would be lost from the formula.
    if (m_stack.size() != 1) {
        throw CInvalidArgException();
    }
    m_root = m_stack.back();
    m_stack.pop_back();
}

void TokenFormulaParser::PushOperator(Operator* op) {
    // For 1+2*3 the tokens are 1, 2, 3, *, +. The * takes 2 and 3 and is pushed as one operand,
    // which the + then takes together with 1.
    op->TakeOperands(m_stack);
    m_stack.push_back(op);
}

void TokenFormulaParser::ParseTokens(size_t count, int depth) {
    // The limit keeps nested tMemFunc tokens, the one case that recurses, from using up the call
    // stack.
    if (depth > MAX_NESTING) {
        throw CInvalidArgException();
    }
    const size_t end = m_position + count;
    if (end > m_tokens.size()) {
        throw CInvalidArgException();
    }
    // IF marks still waiting for their function token. An IF inside a branch of another is marked
    // later and finished earlier, so the last mark is the one to take.
    std::vector<Attribute*> ifs;
    while (m_position < end) {
        const int code = Read8();
        const Token& t = Token::FromCode(code);
        if (&t == &Token::tRef) {
            const CellReference cell = ReadCell();
            m_stack.push_back(Make<CellReference>(cell));
        } else if (&t == &Token::tRef3d) {
            const int sheet = Read16();
            const CellReference cell = ReadCell();
            m_stack.push_back(Make<CellReference3d>(sheet, cell, m_workbook));
        } else if (&t == &Token::tArea || &t == &Token::tArea3d) {
            // Read16 gives 0 to 65535, so -1 cannot be mistaken for a sheet index.
            const int sheet = &t == &Token::tArea3d ? Read16() : -1;
            // An area stores both rows before both column fields, so ReadCell, which expects a row
            // followed by its own column, cannot read it. A1:B3 starts with the rows 0 and 2.
            const int row1 = Read16();
            const int row2 = Read16();
            const int field1 = Read16();
            const int field2 = Read16();
            const CellReference first(field1 & 0xFF, row1, (field1 & 0x4000) != 0, (field1 & 0x8000) != 0);
            const CellReference last(field2 & 0xFF, row2, (field2 & 0x4000) != 0, (field2 & 0x8000) != 0);
            if (sheet < 0) {
                m_stack.push_back(Make<Area>(first, last));
            } else {
                m_stack.push_back(Make<Area3d>(sheet, first, last, m_workbook));
            }
        } else if (&t == &Token::tRefN || &t == &Token::tAreaN) {
            // The bytes are kept undecoded, 4 for a cell and 8 for an area, and passed on with the
            // token code and the base cell they are relative to.
            std::vector<uint8_t> fields;
            for (int i = 0; i < (&t == &Token::tRefN ? 4 : 8); ++i) {
                fields.push_back(static_cast<uint8_t>(Read8()));
            }
            m_stack.push_back(Make<SharedFormulaReference>(static_cast<uint8_t>(code), std::move(fields),
                                                           m_baseColumn, m_baseRow));
        } else if (&t == &Token::tName) {
            const int index = Read16();
            Read16(); // reserved
            auto* name = Make<NameRange>(index, m_names);
            // FromCode gives the same Token for 0x43 and 0x23, so the item has to be told which of
            // them was read.
            name->SetUseSecondCode(code == Token::tName.SecondCode());
            m_stack.push_back(name);
        } else if (&t == &Token::tInt) {
            m_stack.push_back(Make<IntegerValue>(static_cast<double>(Read16())));
        } else if (&t == &Token::tNum) {
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                // Bytes come lowest first, and shifting them into place gives the same bits on any
                // host. The cast comes before the shift because shifts up to 56 do not fit an int.
                bits |= static_cast<uint64_t>(Read8()) << (8 * i);
            }
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            m_stack.push_back(Make<DoubleValue>(v));
        } else if (&t == &Token::tBool) {
            m_stack.push_back(Make<BooleanValue>(Read8() == 1));
        } else if (&t == &Token::tStr) {
            const int n = Read8();
            const int flags = Read8();
            std::u16string text;
            for (int i = 0; i < n; ++i) {
                // Bit 0 of the flags chooses between two bytes and one byte per character, while n
                // counts characters: a length of 2 takes 4 bytes with the bit set and 2 without
                // it.
                text.push_back(static_cast<char16_t>((flags & 1) != 0 ? Read16() : Read8()));
            }
            m_stack.push_back(Make<StringValue>(CString(text)));
        } else if (&t == &Token::tMissArg) {
            m_stack.push_back(Make<MissingArg>());
        } else if (&t == &Token::tAdd) {
            PushOperator(Make<Add>());
        } else if (&t == &Token::tSub) {
            PushOperator(Make<Subtract>());
        } else if (&t == &Token::tMul) {
            PushOperator(Make<Multiply>());
        } else if (&t == &Token::tDiv) {
            PushOperator(Make<Divide>());
        } else if (&t == &Token::tPower) {
            PushOperator(Make<Power>());
        } else if (&t == &Token::tConcat) {
            PushOperator(Make<Concatenate>());
        } else if (&t == &Token::tLT) {
            PushOperator(Make<LessThan>());
        } else if (&t == &Token::tLE) {
            PushOperator(Make<LessEqual>());
        } else if (&t == &Token::tEQ) {
            PushOperator(Make<Equal>());
        } else if (&t == &Token::tGE) {
            PushOperator(Make<GreaterEqual>());
        } else if (&t == &Token::tGT) {
            PushOperator(Make<GreaterThan>());
        } else if (&t == &Token::tNE) {
            PushOperator(Make<NotEqual>());
        } else if (&t == &Token::tUplus) {
            PushOperator(Make<UnaryPlus>());
        } else if (&t == &Token::tUminus) {
            PushOperator(Make<UnaryMinus>());
        } else if (&t == &Token::tPercent) {
            PushOperator(Make<Percent>());
        } else if (&t == &Token::tParen) {
            PushOperator(Make<Parenthesis>());
        } else if (&t == &Token::tFunc) {
            // A fixed-argument function the table lacks takes an unknown
            // number of operands: nothing after it could be read soundly.
            const Function& f = Function::FromCode(Read16());
            if (&f == &Function::Unknown()) {
                throw CInvalidArgException();
            }
            PushOperator(Make<BuiltInFunction>(f));
        } else if (&t == &Token::tAttr) {
            const int options = Read8();
            Read16();
            if ((options & Attribute::SUM_MASK) != 0) {
                PushOperator(Make<Attribute>(Attribute::SUM_MASK));
            } else if ((options & Attribute::IF_MASK) != 0) {
                // The mark comes before the branches and the IF function token after them, so the
                // attribute waits here without going on the stack.
                ifs.push_back(Make<Attribute>(0));
            }
            // volatile marks and jumps are rebuilt when the formula is written
        } else if (&t == &Token::tFuncVar) {
            // Count and code are read even for a code the table lacks, so
            // that the tokens after it are read from their own start.
            const int count = Read8() & 0x7F;
            const int functionCode = Read16();
            const Function& f = Function::FromCode(functionCode);
            auto* v = Make<VariableArgFunction>(f, count, true);
            if (&f == &Function::Unknown()) {
                // Unknown() is shared by all codes the table lacks, so the item itself has to keep
                // the code that was read.
                v->KeepCode(functionCode);
            }
            if (&f == &Function::IfToken()) {
                // PushOperator does not fit here: the function takes its operands, but the
                // Attribute around it is what goes on the stack. An IF without a mark gets a fresh
                // Attribute, so the tree has the same shape either way.
                v->TakeOperands(m_stack);
                Attribute* a = nullptr;
                if (!ifs.empty()) {
                    a = ifs.back();
                    ifs.pop_back();
                } else {
                    a = Make<Attribute>(0);
                }
                a->SetIfConditions(v);
                m_stack.push_back(a);
            } else {
                PushOperator(v);
            }
        } else if (&t == &Token::tMemFunc) {
            // The tokens inside are a range the formula is volatile for: they
            // are read for their own sake and the range after them stands.
            const int length = Read16();
            ParseTokens(static_cast<size_t>(length), depth + 1);
        } else if (&t == &Token::tRange) {
            PushOperator(Make<RangeSeparator>());
        } else {
            // A token this compiler does not know ends the reading.
            m_position = m_tokens.size();
            // Moving the cursor to the very end also stops the levels that called this one. Parse
            // can still succeed if exactly one item is on the stack, so a caller that needs the
            // whole formula has to ask ReadWhole().
            m_readWhole = false;
            break;
        }
    }
}
