/*
 * Turns formula text into an item tree in two passes: the lexer cuts the text into tokens, then an
 * operator-precedence reading, with one stack of operands and one of operators, builds the tree.
 * Parentheses and function calls are read by a recursive ParseLevel, which shares the caller's
 * position and stops on a closing parenthesis. A level returns its last operand and, if it met a
 * separator, leaves the argument list in m_arguments for the caller to take. m_items owns the
 * items; tokens, stacks and tree hold plain pointers to them.
 */
#include "export/XLS/StringFormulaParser.h"

#include "export/XLS/Yylex.h"
#include "platform/Exceptions.h"

StringFormulaParser::StringFormulaParser(const CString& formulaText, ExternalSheet* workbook,
                                         WorkbookMethods* names)
    : m_formula(formulaText), m_workbook(workbook), m_names(names) {}

StringFormulaParser::~StringFormulaParser() = default;

template <class T, class... Args> T* StringFormulaParser::Make(Args&&... args) {
    // The item goes into m_items at once, so it is freed with the parser even when a later step
    // throws, and the pointer given back stays valid while the parser lives.
    auto item = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = item.get();
    m_items.push_back(std::move(item));
    return raw;
}

void StringFormulaParser::Tokenize() {
    if (static_cast<size_t>(m_formula.GetLength()) > MAX_LENGTH) {
        throw CInvalidArgException();
    }
    Yylex lexer(m_formula);
    lexer.SetExternalSheet(m_workbook);
    lexer.SetNameTable(m_names);
    while (std::unique_ptr<ParseItem> item = lexer.NextToken()) {
        if (m_tokens.size() >= static_cast<size_t>(MAX_TOKENS)) {
            throw CInvalidArgException();
        }
        m_tokens.push_back(item.get());
        m_items.push_back(std::move(item));
    }
    // Text the lexer could not cut, or a string left open, would otherwise
    // be dropped with everything after it.
    if (lexer.Failed() || lexer.InString()) {
        throw CInvalidArgException();
    }
}

void StringFormulaParser::Parse() {
    Tokenize();
    size_t position = 0;
    // Level 0 ends at the end of the tokens or on a ")" that nothing opened, and the position
    // tells the two apart. A list in m_arguments here means a separator outside a call, as in
    // "A1,B1".
    m_root = ParseLevel(position, 0);
    // A formula that compiles to nothing (empty text, a call that was left
    // out) is no formula, and a ")" before the end would lose the rest.
    if (m_root == nullptr || position < m_tokens.size() || m_arguments) {
        throw CInvalidArgException();
    }
}

// Settles the newest waiting operator: it takes its operands from the end of the stack and goes
// back there as an operand for the operators below it. The static_cast relies on ParseLevel
// putting nothing but Operator items on the operator stack.
void StringFormulaParser::Reduce(ItemStack& operators, ItemStack& operands) {
    auto* op = static_cast<Operator*>(operators.back());
    operators.pop_back();
    op->TakeOperands(operands);
    operands.push_back(op);
}

ParseItem* StringFormulaParser::ParseLevel(size_t& position, int depth) {
    if (depth > MAX_NESTING) {
        throw CInvalidArgException();
    }
    ItemStack operands;
    ItemStack operators;
    // Stays null until a separator is met, which is how CompileFunctionCall tells one argument
    // from several.
    std::unique_ptr<ItemStack> arguments;
    ParseItem* previous = nullptr;
    bool ended = false;
    while (position < m_tokens.size() && !ended) {
        ParseItem* t = m_tokens[position];
        if (dynamic_cast<Operand*>(t) != nullptr) {
            operands.push_back(t);
        } else if (auto* f = dynamic_cast<StringFunction*>(t)) {
            ++position;
            CompileFunctionCall(*f, position, operands, depth + 1);
        } else if (dynamic_cast<Percent*>(t) != nullptr) {
            // Postfix, and tighter than any other operator: it takes the
            // operand just before it.
            if (operands.empty() || (dynamic_cast<Operator*>(previous) != nullptr &&
                                     dynamic_cast<Percent*>(previous) == nullptr)) {
                throw CInvalidArgException();
            }
            auto* percent = static_cast<Percent*>(t);
            // The percent takes its operand's place at once and does not wait among the operators,
            // so "2^5%" reads as 2^(5%), and in "5%%" the second percent wraps the first.
            percent->AddOperand(operands.back());
            operands.back() = percent;
        } else if (auto* op = dynamic_cast<Operator*>(t)) {
            bool prefix = false;
            if (auto* so = dynamic_cast<StringOperator*>(t)) {
                // A percent is an Operator too, but it completes an operand, so the minus in
                // "5%-2" is binary while the one in "2*-3" is unary.
                const bool afterOperator = dynamic_cast<Operator*>(previous) != nullptr &&
                                           dynamic_cast<Percent*>(previous) == nullptr;
                const bool unary = operands.empty() || afterOperator;
                std::unique_ptr<Operator> replaced = unary ? so->UnaryForm() : so->BinaryForm();
                op = replaced.get();
                m_items.push_back(std::move(replaced));
                prefix = unary;
            }
            // A prefix operator has no left operand to settle; a binary one
            // first settles every waiting operator that binds at least as
            // tightly, so that 1-2*3+4 groups as (1-(2*3))+4.
            if (!prefix) {
                // A lower Precedence() binds tighter. Equal ones settle as well, which groups
                // 1-2-3 as (1-2)-3.
                while (!operators.empty() &&
                       op->Precedence() >= static_cast<Operator*>(operators.back())->Precedence()) {
                    Reduce(operators, operands);
                }
            }
            operators.push_back(op);
        } else if (dynamic_cast<ArgumentSeparator*>(t) != nullptr) {
            while (!operators.empty()) {
                Reduce(operators, operands);
            }
            if (!arguments) {
                arguments = std::make_unique<ItemStack>();
            }
            if (operands.empty()) {
                throw CInvalidArgException(); // an empty argument
            }
            arguments->push_back(operands.back());
            operands.clear();
        } else if (dynamic_cast<OpenParentheses*>(t) != nullptr) {
            ++position;
            ParseItem* inner = ParseLevel(position, depth + 1);
            if (inner == nullptr) {
                throw CInvalidArgException(); // "()"
            }
            auto* p = Make<Parenthesis>();
            p->AddOperand(inner);
            operands.push_back(p);
        } else if (dynamic_cast<CloseParentheses*>(t) != nullptr) {
            ended = true;
        }
        previous = t;
        // On a ")" the position stays put, and the caller's own step at this point moves past it.
        if (!ended) {
            ++position;
        }
    }
    while (!operators.empty()) {
        Reduce(operators, operands);
    }
    // Two operands with no operator between them ("A1 B1", "\"a\"\"b\""):
    // one of them would be lost.
    if (operands.size() > 1) {
        throw CInvalidArgException();
    }
    ParseItem* result = nullptr;
    if (!operands.empty()) {
        result = operands.back();
        operands.pop_back();
    }
    // The last argument has no separator after it, so it joins the list here: "A1,B1" leaves A1
    // and B1 in the list and also returns B1.
    if (arguments && result != nullptr) {
        arguments->push_back(result);
    } else if (arguments) {
        throw CInvalidArgException(); // a trailing empty argument
    }
    m_arguments = std::move(arguments);
    return result;
}

void StringFormulaParser::CompileFunctionCall(const StringFunction& f, size_t& position, ItemStack& operands,
                                              int depth) {
    ParseItem* inner = ParseLevel(position, depth);
    // Taken right away, because m_arguments is a single slot that the next ParseLevel overwrites.
    std::unique_ptr<ItemStack> pending = std::move(m_arguments);
    const Function& entry = f.GetFunction();
    if (entry.TableName().IsEmpty()) {
        throw CInvalidArgException(); // an unknown function
    }
    const int count = entry.ArgumentCount();
    if (count != 0 && inner == nullptr) {
        throw CInvalidArgException(); // a call without its arguments
    }
    Operator* item = nullptr;
    if (entry.TableName() == CString("sum") && !pending) {
        item = Make<Attribute>(entry);
        item->AddOperand(inner);
    } else if (entry.TableName() == CString("if")) {
        if (!pending) {
            throw CInvalidArgException(); // IF needs a condition and a value
        }
        auto* conditions = Make<VariableArgFunction>(entry, static_cast<int>(pending->size()), true);
        for (ParseItem* p : *pending) {
            conditions->AddOperand(p);
        }
        auto* attribute = Make<Attribute>(entry);
        attribute->SetIfConditions(conditions);
        item = attribute;
    } else if (count == Function::VARIABLE) {
        if (pending) {
            auto* v = Make<VariableArgFunction>(entry, static_cast<int>(pending->size()), false);
            // The arguments go in last first with the flag false, so 1,2,3 is added as 3, 2, 1;
            // the IF branch adds them in source order with the flag true.
            while (!pending->empty()) {
                v->AddOperand(pending->back());
                pending->pop_back();
            }
            item = v;
        } else {
            item = Make<VariableArgFunction>(entry, 1, false);
            item->AddOperand(inner);
        }
    } else {
        auto* b = Make<BuiltInFunction>(entry);
        if (count == 1) {
            b->AddOperand(inner);
        } else {
            // A list exists only if a separator was met. A function without arguments therefore
            // passes with 0, and a two-argument function called with one argument also counts 0
            // and is refused.
            const size_t given = pending ? pending->size() : 0;
            if (given != static_cast<size_t>(count)) {
                throw CInvalidArgException(); // a wrong number of arguments
            }
            if (pending) {
                for (ParseItem* p : *pending) {
                    b->AddOperand(p);
                }
            }
        }
        item = b;
    }
    operands.push_back(item);
}
