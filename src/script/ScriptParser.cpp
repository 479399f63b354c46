#include "script/ScriptParser.h"

#include <deque>
#include <utility>

#include "script/ScriptScanner.h"

namespace {

namespace K = ScriptNodeKind;
using T = ScriptTok;

struct ParseError {};
struct ParseOverflow {};

bool IsPrimitiveType(T t) {
    return t == T::KwBoolean || t == T::KwString || t == T::KwInt || t == T::KwFloat || t == T::KwDouble;
}

bool IsAssignmentOperator(T t) {
    return t == T::Assign || t == T::MulAssign || t == T::DivAssign || t == T::ModAssign ||
           t == T::PlusAssign || t == T::MinusAssign;
}

CString PrimitiveTypeName(T t) {
    switch (t) {
    case T::KwBoolean:
        return CString("boolean");
    case T::KwString:
        return CString("String");
    case T::KwInt:
        return CString("int");
    case T::KwFloat:
        return CString("float");
    default:
        return CString("double");
    }
}

// Tokens with which an item (a declaration or a statement) can begin.
bool CanBeginItem(T t) {
    switch (t) {
    case T::Semicolon:
    case T::LBrace:
    case T::KwIf:
    case T::KwWhile:
    case T::KwFor:
    case T::KwDo:
    case T::KwSwitch:
    case T::KwCase:
    case T::KwDefault:
    case T::KwBreak:
    case T::KwContinue:
    case T::KwWrite:
    case T::Identifier:
    case T::IntLiteral:
    case T::LongLiteral:
    case T::HexLiteral:
    case T::FloatLiteral:
    case T::CharLiteral:
    case T::StringLiteral:
    case T::BoolLiteral:
    case T::LParen:
    case T::Colon:
    case T::KwNull:
    case T::KwForm:
    case T::KwTrace:
    case T::PlusPlus:
    case T::MinusMinus:
    case T::Plus:
    case T::Minus:
    case T::Bang:
        return true;
    default:
        return IsPrimitiveType(t);
    }
}

class Parser {
public:
    Parser(std::string_view bytes, std::function<void(char)> echo) : m_scanner(bytes, std::move(echo)) {}

    ScriptParseResult Program() {
        ScriptParseResult result;
        try {
            auto list = std::make_unique<CNode>(K::StatementList);
            while (CanBeginItem(Peek().kind))
                list->AddChild(Checked(Item()));
            if (list->GetChildCount() == 0) {
                result.status = ScriptParseStatus::SyntaxError;
                result.errorLine = Peek().line;
                return result;
            }
            result.status =
                Peek().kind == T::End ? ScriptParseStatus::Complete : ScriptParseStatus::StoppedAtToken;
            if (result.status == ScriptParseStatus::StoppedAtToken)
                result.errorLine = Peek().line;
            result.program = Checked(std::move(list));
        } catch (const ParseError&) {
            result.status = ScriptParseStatus::SyntaxError;
            result.program.reset();
            result.errorLine = m_tokens.empty() ? m_lastLine : m_tokens.front().line;
        } catch (const ParseOverflow&) {
            result.status = ScriptParseStatus::StackOverflow;
            result.program.reset();
        }
        return result;
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nest {
    public:
        explicit Nest(Parser& p) : m_p(p) {
            if (++m_p.m_depth > kScriptMaxNesting)
                throw ParseOverflow();
        }
        ~Nest() { --m_p.m_depth; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& m_p;
    };

    const ScriptToken& Peek(size_t ahead = 0) {
        while (m_tokens.size() <= ahead)
            m_tokens.push_back(m_scanner.Next());
        return m_tokens[ahead];
    }
    ScriptToken Take() {
        Peek();
        ScriptToken t = std::move(m_tokens.front());
        m_tokens.pop_front();
        m_lastLine = t.line;
        return t;
    }
    bool Accept(T kind) {
        if (Peek().kind != kind)
            return false;
        Take();
        return true;
    }
    void Expect(T kind) {
        if (!Accept(kind))
            throw ParseError();
    }
    CString ExpectIdentifier() {
        if (Peek().kind != T::Identifier)
            throw ParseError();
        return Take().text;
    }
    static std::unique_ptr<CNode> Checked(std::unique_ptr<CNode> node) {
        if (node && node->GetDepth() > kScriptMaxTreeDepth)
            throw ParseOverflow();
        return node;
    }
    static std::unique_ptr<CNode> Make(int32_t kind, int32_t op, std::unique_ptr<CNode> a,
                                       std::unique_ptr<CNode> b = nullptr) {
        auto node = std::make_unique<CNode>(kind, op);
        node->AddChild(std::move(a));
        node->AddChild(std::move(b));
        return Checked(std::move(node));
    }

    // A dotted name starts here and the token after it is an identifier:
    // the item is a declaration of a named type.
    bool StartsNamedDeclaration() {
        if (Peek().kind != T::Identifier)
            return false;
        size_t i = 1;
        while (Peek(i).kind == T::Dot && Peek(i + 1).kind == T::Identifier)
            i += 2;
        return Peek(i).kind == T::Identifier;
    }

    std::unique_ptr<CNode> Item() {
        if (IsPrimitiveType(Peek().kind) || StartsNamedDeclaration())
            return Declaration();
        return Statement();
    }

    std::unique_ptr<CNode> Declaration() {
        Nest nest(*this);
        CString type;
        if (IsPrimitiveType(Peek().kind)) {
            type = PrimitiveTypeName(Take().kind);
        } else {
            type = ExpectIdentifier();
            // Only the first part of a dotted type name designates the type.
            while (Peek().kind == T::Dot && Peek(1).kind == T::Identifier) {
                Take();
                Take();
            }
        }
        auto list = std::make_unique<CNode>(K::DeclaratorList);
        do {
            auto declarator = std::make_unique<CNode>(K::Declarator);
            declarator->SetName(ExpectIdentifier());
            while (Accept(T::EmptyBrackets)) {
            }
            if (Accept(T::Assign)) {
                // Brace initialisers have no meaning here.
                if (Peek().kind == T::LBrace)
                    throw ParseError();
                declarator->AddChild(Expression());
            }
            list->AddChild(Checked(std::move(declarator)));
        } while (Accept(T::Comma));
        Expect(T::Semicolon);
        auto node = std::make_unique<CNode>(K::Declaration);
        node->Value() = MakeString(type);
        node->AddChild(Checked(std::move(list)));
        return Checked(std::move(node));
    }

    std::unique_ptr<CNode> Block() {
        Expect(T::LBrace);
        if (Accept(T::RBrace))
            return std::make_unique<CNode>(K::EmptyBlock);
        auto list = std::make_unique<CNode>(K::StatementList);
        while (!Accept(T::RBrace)) {
            if (!CanBeginItem(Peek().kind))
                throw ParseError();
            list->AddChild(Checked(Item()));
        }
        return Checked(std::move(list));
    }

    std::unique_ptr<CNode> Statement() {
        Nest nest(*this);
        const T kind = Peek().kind;
        switch (kind) {
        case T::Semicolon:
            Take();
            return std::make_unique<CNode>(K::Null);
        case T::LBrace:
            return Block();
        case T::KwIf: {
            Take();
            Expect(T::LParen);
            auto node = std::make_unique<CNode>(K::If);
            node->AddChild(Expression());
            Expect(T::RParen);
            node->AddChild(Statement());
            if (Accept(T::KwElse))
                node->AddChild(Statement());
            return Checked(std::move(node));
        }
        case T::KwWhile: {
            Take();
            Expect(T::LParen);
            auto node = std::make_unique<CNode>(K::Loop, static_cast<int32_t>(T::KwWhile));
            node->AddChild(Expression());
            Expect(T::RParen);
            node->AddChild(LoopBody());
            return Checked(std::move(node));
        }
        case T::KwDo: {
            // do ... while: the condition first among the children, as in a
            // while loop.
            Take();
            auto body = LoopBody();
            Expect(T::KwWhile);
            Expect(T::LParen);
            auto node = std::make_unique<CNode>(K::Loop, static_cast<int32_t>(T::KwDo));
            node->AddChild(Expression());
            Expect(T::RParen);
            Expect(T::Semicolon);
            node->AddChild(std::move(body));
            return Checked(std::move(node));
        }
        case T::KwBreak:
        case T::KwContinue: {
            // Jumps leave the innermost loop (or switch, for break); a jump
            // with nowhere to go, or to a label, is an error.
            Take();
            const bool isBreak = kind == T::KwBreak;
            if ((isBreak && m_loops == 0 && m_switches == 0) || (!isBreak && m_loops == 0))
                throw ParseError();
            Expect(T::Semicolon);
            return std::make_unique<CNode>(isBreak ? K::Break : K::Continue);
        }
        case T::KwSwitch:
            return Switch();
        case T::KwFor:
            return For();
        case T::KwWrite: {
            Take();
            auto node = std::make_unique<CNode>(K::Write);
            node->SetName(ExpectIdentifier());
            Expect(T::Semicolon);
            return node;
        }
        case T::KwCase:
        case T::KwDefault:
            // Case labels have a meaning only directly inside a switch.
            throw ParseError();
        default:
            break;
        }
        if (kind == T::Identifier && Peek(1).kind == T::Colon)
            throw ParseError(); // a label: nothing can jump to it
        auto node = Expression();
        Expect(T::Semicolon);
        return node;
    }

    std::unique_ptr<CNode> ExpressionList() {
        auto list = std::make_unique<CNode>(K::ExpressionList);
        do
            list->AddChild(Expression());
        while (Accept(T::Comma));
        return Checked(std::move(list));
    }

    std::unique_ptr<CNode> For() {
        Take();
        Expect(T::LParen);
        auto node = std::make_unique<CNode>(K::Loop, static_cast<int32_t>(T::KwFor));
        // An empty initialisation does nothing and an empty condition holds,
        // as in the languages this one follows.
        if (Accept(T::Semicolon)) {
            node->AddChild(std::make_unique<CNode>(K::Null));
        } else if (IsPrimitiveType(Peek().kind) || StartsNamedDeclaration()) {
            node->AddChild(Declaration());
        } else {
            node->AddChild(ExpressionList());
            Expect(T::Semicolon);
        }
        if (Accept(T::Semicolon)) {
            node->AddChild(std::make_unique<CNode>(K::Null));
        } else {
            node->AddChild(Expression());
            Expect(T::Semicolon);
        }
        node->AddChild(ExpressionList());
        Expect(T::RParen);
        node->AddChild(LoopBody());
        return Checked(std::move(node));
    }

    std::unique_ptr<CNode> LoopBody() {
        ++m_loops;
        auto body = Statement();
        --m_loops;
        return body;
    }

    // switch: the expression, then the block's items with the case labels
    // among them as label nodes.
    std::unique_ptr<CNode> Switch() {
        Take();
        Expect(T::LParen);
        auto node = std::make_unique<CNode>(K::Switch);
        node->AddChild(Expression());
        Expect(T::RParen);
        Expect(T::LBrace);
        auto list = std::make_unique<CNode>(K::StatementList);
        bool hasDefault = false;
        ++m_switches;
        while (!Accept(T::RBrace)) {
            if (Accept(T::KwCase)) {
                auto label = std::make_unique<CNode>(K::CaseLabel);
                label->AddChild(Conditional());
                Expect(T::Colon);
                list->AddChild(Checked(std::move(label)));
            } else if (Accept(T::KwDefault)) {
                if (hasDefault)
                    throw ParseError();
                hasDefault = true;
                Expect(T::Colon);
                list->AddChild(std::make_unique<CNode>(K::DefaultLabel));
            } else if (CanBeginItem(Peek().kind)) {
                list->AddChild(Checked(Item()));
            } else {
                throw ParseError();
            }
        }
        --m_switches;
        node->AddChild(Checked(std::move(list)));
        return Checked(std::move(node));
    }

    std::unique_ptr<CNode> Expression() {
        Nest nest(*this);
        auto left = Conditional();
        if (!IsAssignmentOperator(Peek().kind))
            return left;
        // The target is an operand: a name or a primary, never an operator
        // expression.
        if (left->GetKind() != K::Name)
            throw ParseError();
        const T op = Take().kind;
        auto source = Expression();
        return Make(K::Assignment, static_cast<int32_t>(op), std::move(left), std::move(source));
    }

    std::unique_ptr<CNode> Conditional() {
        auto condition = Or();
        if (!Accept(T::Question))
            return condition;
        Nest nest(*this);
        auto whenTrue = Expression();
        Expect(T::Colon);
        auto whenFalse = Conditional();
        auto node = std::make_unique<CNode>(K::Conditional);
        node->AddChild(std::move(condition));
        node->AddChild(std::move(whenTrue));
        node->AddChild(std::move(whenFalse));
        return Checked(std::move(node));
    }

    template <class Next>
    std::unique_ptr<CNode> LeftChain(int32_t kind, std::initializer_list<T> ops, Next next) {
        auto left = (this->*next)();
        for (;;) {
            const T t = Peek().kind;
            bool match = false;
            for (T op : ops)
                match = match || op == t;
            if (!match)
                return left;
            Take();
            auto right = (this->*next)();
            left = Make(kind, static_cast<int32_t>(t), std::move(left), std::move(right));
        }
    }

    std::unique_ptr<CNode> Or() { return LeftChain(K::LogicalOr, {T::OrOr}, &Parser::And); }
    std::unique_ptr<CNode> And() { return LeftChain(K::LogicalAnd, {T::AndAnd}, &Parser::Equality); }
    std::unique_ptr<CNode> Equality() {
        return LeftChain(K::Equality, {T::EqEq, T::NotEq}, &Parser::Relation);
    }
    std::unique_ptr<CNode> Relation() {
        return LeftChain(K::Relation, {T::Less, T::Greater, T::LessEq, T::GreaterEq}, &Parser::Additive);
    }
    std::unique_ptr<CNode> Additive() {
        return LeftChain(K::Additive, {T::Plus, T::Minus}, &Parser::Multiplicative);
    }
    std::unique_ptr<CNode> Multiplicative() {
        return LeftChain(K::Multiplicative, {T::Star, T::Slash, T::Percent}, &Parser::Cast);
    }

    std::unique_ptr<CNode> Cast() {
        if (Peek().kind == T::LParen && IsPrimitiveType(Peek(1).kind)) {
            Nest nest(*this);
            Take();
            const T type = Take().kind;
            while (Accept(T::EmptyBrackets)) {
            }
            Expect(T::RParen);
            return Make(K::Cast, static_cast<int32_t>(type), Cast());
        }
        return Unary();
    }

    std::unique_ptr<CNode> Unary() {
        const T t = Peek().kind;
        if (t == T::PlusPlus || t == T::MinusMinus) {
            Take();
            return Make(K::Prefix, static_cast<int32_t>(t), Operand());
        }
        if (t == T::Plus || t == T::Minus) {
            Nest nest(*this);
            Take();
            return Make(K::Prefix, static_cast<int32_t>(t), Unary());
        }
        if (t == T::Bang) {
            Nest nest(*this);
            Take();
            return Make(K::Not, ScriptNodeOp::None, Unary());
        }
        return Postfix();
    }

    std::unique_ptr<CNode> Postfix() {
        auto operand = Operand();
        while (Peek().kind == T::PlusPlus || Peek().kind == T::MinusMinus) {
            const T t = Take().kind;
            operand = Make(K::Postfix, static_cast<int32_t>(t), std::move(operand));
            // "x++.member" is a primary again: the member is dropped.
            if (Peek().kind != T::Dot)
                break;
            Take();
            ExpectIdentifier();
            operand = Make(K::Name, ScriptNodeOp::PrimaryMarker, std::move(operand));
            DropMembers();
        }
        return operand;
    }

    void DropMembers() {
        while (Peek().kind == T::Dot && Peek(1).kind == T::Identifier) {
            Take();
            Take();
        }
    }

    std::unique_ptr<CNode> Arguments() {
        auto list = std::make_unique<CNode>(K::ArgumentList);
        do
            list->AddChild(Expression());
        while (Accept(T::Comma));
        return Checked(std::move(list));
    }

    std::unique_ptr<CNode> Operand() {
        Nest nest(*this);
        if (Peek().kind == T::Identifier) {
            CString first = Take().text;
            CString dotted = first;
            while (Peek().kind == T::Dot && Peek(1).kind == T::Identifier) {
                Take();
                dotted += CString(".") + Take().text;
            }
            if (!Accept(T::LParen)) {
                auto name = std::make_unique<CNode>(K::Name);
                name->SetName(first);
                return name;
            }
            auto call = std::make_unique<CNode>(K::Call);
            call->SetName(dotted);
            if (!Accept(T::RParen)) {
                call->AddChild(Arguments());
                Expect(T::RParen);
            }
            auto primary = Make(K::Name, ScriptNodeOp::PrimaryMarker, Checked(std::move(call)));
            DropMembers();
            return primary;
        }
        auto primary = Make(K::Name, ScriptNodeOp::PrimaryMarker, Primary());
        DropMembers();
        return primary;
    }

    std::unique_ptr<CNode> Primary() {
        ScriptToken t = Take();
        switch (t.kind) {
        case T::KwNull:
            return std::make_unique<CNode>(K::Null);
        case T::LParen: {
            auto inner = Expression();
            Expect(T::RParen);
            return inner;
        }
        case T::IntLiteral:
        case T::FloatLiteral:
        case T::StringLiteral:
        case T::BoolLiteral: {
            auto node = std::make_unique<CNode>(K::Constant);
            if (t.kind == T::IntLiteral)
                node->Value() = MakeInteger(t.intValue);
            else if (t.kind == T::FloatLiteral)
                node->Value() = MakeDouble(t.doubleValue);
            else if (t.kind == T::StringLiteral)
                node->Value() = MakeString(t.text);
            else
                node->Value() = MakeBoolean(t.boolValue);
            return node;
        }
        case T::Colon: {
            auto node = std::make_unique<CNode>(K::Constant, static_cast<int32_t>(T::Colon));
            node->SetName(ExpectIdentifier());
            return node;
        }
        case T::KwForm:
            return FormAccess();
        case T::KwTrace: {
            Expect(T::LParen);
            Arguments(); // never evaluated
            Expect(T::RParen);
            return std::make_unique<CNode>(K::Trace);
        }
        default:
            // Long, hexadecimal and character literals carry no value.
            throw ParseError();
        }
    }

    std::unique_ptr<CNode> FormAccess() {
        Expect(T::Dot);
        const T op = Take().kind;
        switch (op) {
        case T::KwRemovepage:
        case T::KwSetCompData:
        case T::KwGetDataset:
            break;
        case T::KwSqlinfos:
        case T::KwDbinfos:
        case T::KwPresqlinfos:
            Expect(T::Dot);
            Expect(T::KwGet);
            break;
        default:
            throw ParseError();
        }
        Expect(T::LParen);
        auto node = std::make_unique<CNode>(K::FormAccess, static_cast<int32_t>(op));
        node->AddChild(Arguments());
        Expect(T::RParen);
        return Checked(std::move(node));
    }

    ScriptScanner m_scanner;
    // The line of the last token taken.
    int m_lastLine = 1;
    std::deque<ScriptToken> m_tokens;
    int m_depth = 0;
    int m_loops = 0;
    int m_switches = 0;
};

} // namespace

ScriptParseResult ParseScript(std::string_view bytes, std::function<void(char)> echo) {
    Parser parser(bytes, std::move(echo));
    return parser.Program();
}
