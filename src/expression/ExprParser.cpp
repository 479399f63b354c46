// One left-to-right pass with an operand stack and an operator stack.

#include <memory>
#include <vector>

#include "expression/ExprNode.h"
#include "supporter/ExpressionScan.h"

namespace {

bool IsBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

class Parser {
public:
    explicit Parser(const CString& text) : m_text(text.Str()), m_length(static_cast<int>(m_text.size())) {}

    // Throws ListStack::Exception (or a parse failure) when the text does
    // not parse.
    std::unique_ptr<ExprNode> Run();

private:
    struct ParseFailure {};

    char16_t At(int pos) const { return pos < m_length ? m_text[static_cast<size_t>(pos)] : u'\0'; }

    std::unique_ptr<ExprNode> PopOperandOrEmpty() {
        if (m_operands.IsEmpty()) {
            return std::make_unique<ExprNode>(ExprKind::Text);
        }
        return m_operands.Pop();
    }

    // Gives the node its two operands and moves it to the operand stack.
    void CloseAsBinary(std::unique_ptr<ExprNode> node) {
        std::unique_ptr<ExprNode> right = PopOperandOrEmpty();
        std::unique_ptr<ExprNode> left = PopOperandOrEmpty();
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        node->done = 1;
        m_operands.Push(std::move(node));
    }

    static bool IsOpenOperator(const ExprNode* node) {
        return node->kind == ExprKind::Operator && node->done == 0;
    }

    void ReadQuoted();
    void ReadNumber();
    void ReadReference();
    void OpenParenthesis();
    void Comma();
    void CloseParenthesis();
    void ReadOperator(char16_t c);
    void ReadWord(char16_t first);
    std::unique_ptr<ExprNode> Finish();

    const std::u16string& m_text;
    int m_length;
    int m_pos = 0;
    bool m_expectingOperand = true;
    ListStack m_operands;
    ListStack m_operators;
};

std::unique_ptr<ExprNode> Parser::Run() {
    while (m_pos < m_length) {
        char16_t c = At(m_pos++);
        if (IsBlank(c)) {
            continue;
        }
        if (c == u'\'') {
            ReadQuoted();
        } else if (IsDigit(c)) {
            ReadNumber();
        } else if (c == u':') {
            ReadReference();
        } else if (c == u'(') {
            OpenParenthesis();
        } else if (c == u',') {
            Comma();
        } else if (c == u')') {
            CloseParenthesis();
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'|' || c == u'&' || c == u'<' ||
                   c == u'>' || c == u'=') {
            ReadOperator(c);
        } else {
            ReadWord(c);
        }
    }
    return Finish();
}

void Parser::ReadQuoted() {
    int start = m_pos;
    while (m_pos < m_length && At(m_pos) != u'\'') {
        ++m_pos;
    }
    auto node = std::make_unique<ExprNode>(
        ExprKind::Text,
        CString(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(m_pos - start))));
    if (m_pos < m_length) {
        ++m_pos;
    }
    m_operands.Push(std::move(node));
    m_expectingOperand = false;
}

void Parser::ReadNumber() {
    int start = m_pos - 1;
    while (m_pos < m_length && (IsDigit(At(m_pos)) || At(m_pos) == u'.' || At(m_pos) == u'E')) {
        ++m_pos;
    }
    m_operands.Push(std::make_unique<ExprNode>(
        ExprKind::Number,
        CString(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(m_pos - start)))));
    m_expectingOperand = false;
}

void Parser::ReadReference() {
    int kind = ExprKind::Column;
    CString prefix;
    bool known = true;
    if (At(m_pos) == u'[' && m_pos < m_length) {
        char16_t letter = At(m_pos + 1);
        m_pos += 2;
        int skip = 0;
        switch (letter) {
        case u'A':
            kind = ExprKind::Argument;
            skip = 1;
            break;
        case u'C':
            kind = ExprKind::CommonValue;
            skip = 2;
            break;
        case u'I':
            kind = ExprKind::ItemRef;
            skip = 1;
            break;
        case u'M':
            kind = ExprKind::FirstRow;
            skip = 1;
            break;
        default:
            known = false;
            break;
        }
        m_pos += skip;
        if (m_pos > m_length) {
            m_pos = m_length;
        }
        if (kind == ExprKind::FirstRow) {
            int start = m_pos;
            while (m_pos < m_length && At(m_pos) != u']') {
                ++m_pos;
            }
            prefix = CString(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(m_pos - start)));
            prefix += u'#';
            if (m_pos < m_length) {
                ++m_pos;
            }
        }
    }
    int start = m_pos;
    m_pos = ReferenceNameEnd(m_text, m_pos);
    CString name(m_text.substr(static_cast<size_t>(start), static_cast<size_t>(m_pos - start)));
    // A bracket letter the language does not know names nothing: it stands
    // as an empty value so that the operators around it still find an
    // operand of their own.
    m_operands.Push(known ? std::make_unique<ExprNode>(kind, prefix + name)
                          : std::make_unique<ExprNode>(ExprKind::Text));
    m_expectingOperand = false;
}

void Parser::OpenParenthesis() {
    if (!m_operators.IsEmpty()) {
        ExprNode* top = m_operators.Top();
        if (top->kind == ExprKind::Function && top->done == 0) {
            top->done = 1;
            m_operands.Push(std::make_unique<ExprNode>(ExprKind::Marker));
            return;
        }
    }
    m_operators.Push(std::make_unique<ExprNode>(ExprKind::Marker));
}

void Parser::Comma() {
    if (m_operators.IsEmpty()) {
        throw ParseFailure{};
    }
    while (!m_operators.IsEmpty()) {
        ExprNode* top = m_operators.Top();
        if (!IsOpenOperator(top) || !top->children.empty()) {
            break;
        }
        CloseAsBinary(m_operators.Pop());
    }
    std::unique_ptr<ExprNode> argument = m_operands.Pop();
    if (argument->kind == ExprKind::Marker) {
        m_operands.Push(std::move(argument));
        argument = std::make_unique<ExprNode>(ExprKind::Text);
    }
    argument->done = 1;
    m_operators.Push(std::move(argument));
    m_expectingOperand = true;
}

void Parser::CloseParenthesis() {
    std::unique_ptr<ExprNode> item = m_operators.Pop();
    while (IsOpenOperator(item.get())) {
        CloseAsBinary(std::move(item));
        item = m_operators.Pop();
    }
    while (!((item->kind == ExprKind::Function && item->closed == 0) || item->kind == ExprKind::Marker)) {
        m_operands.Push(std::move(item));
        item = m_operators.Pop();
    }
    if (item->kind == ExprKind::Marker) {
        return;
    }
    // The call's arguments lie above its marker, the first argument on top.
    std::vector<std::unique_ptr<ExprNode>> arguments;
    while (true) {
        std::unique_ptr<ExprNode> top = m_operands.Pop();
        if (top->kind == ExprKind::Marker && top->children.empty()) {
            break;
        }
        arguments.push_back(std::move(top));
    }
    item->argCount = static_cast<int>(arguments.size());
    item->children = std::move(arguments);
    item->closed = 1;
    m_operands.Push(std::move(item));
    m_expectingOperand = false;
}

void Parser::ReadOperator(char16_t c) {
    CString op;
    int precedence = 0;
    switch (c) {
    case u'+':
    case u'-':
        op = CString(c);
        precedence = 3;
        break;
    case u'*':
    case u'/':
        op = CString(c);
        precedence = 5;
        break;
    case u'|':
    case u'&':
        // The second character is taken whatever it is.
        if (m_pos < m_length) {
            ++m_pos;
        }
        op = c == u'|' ? CString(u"||") : CString(u"&&");
        precedence = 1;
        break;
    case u'<':
        if (At(m_pos) == u'>' && m_pos < m_length) {
            op = CString(u"<>");
            ++m_pos;
        } else if (At(m_pos) == u'=' && m_pos < m_length) {
            op = CString(u"<=");
            ++m_pos;
        } else {
            op = CString(u"<");
        }
        precedence = 2;
        break;
    case u'>':
        if (At(m_pos) == u'=' && m_pos < m_length) {
            op = CString(u">=");
            ++m_pos;
        } else {
            op = CString(u">");
        }
        precedence = 2;
        break;
    default:
        op = CString(u"=");
        precedence = 2;
        break;
    }
    if (m_expectingOperand) {
        if (c == u'=') {
            return;
        }
        if (c == u'+' || c == u'-') {
            m_operands.Push(
                std::make_unique<ExprNode>(ExprKind::Number, c == u'+' ? CString(u"+1") : CString(u"-1")));
            op = CString(u"*");
            precedence = 5;
        }
    } else {
        m_expectingOperand = true;
    }
    while (!m_operators.IsEmpty()) {
        ExprNode* top = m_operators.Top();
        if (!IsOpenOperator(top) || top->precedence < precedence) {
            break;
        }
        CloseAsBinary(m_operators.Pop());
    }
    auto node = std::make_unique<ExprNode>(ExprKind::Operator, op);
    node->precedence = precedence;
    m_operators.Push(std::move(node));
}

void Parser::ReadWord(char16_t first) {
    std::u16string word(1, first);
    while (true) {
        CString lower(word);
        lower.MakeLower();
        if (lower == CString(u"true") || lower == CString(u"false")) {
            m_operands.Push(std::make_unique<ExprNode>(ExprKind::Boolean, lower));
            m_expectingOperand = false;
            return;
        }
        if (m_pos >= m_length) {
            break;
        }
        char16_t next = At(m_pos);
        if (next == u'(') {
            m_operators.Push(std::make_unique<ExprNode>(ExprKind::Function, CString(word)));
            m_expectingOperand = true;
            return;
        }
        if (IsBlank(next)) {
            int look = m_pos;
            while (look < m_length && IsBlank(At(look))) {
                ++look;
            }
            if (look < m_length && At(look) == u'(') {
                m_operators.Push(std::make_unique<ExprNode>(ExprKind::Function, CString(word)));
                m_expectingOperand = true;
                return;
            }
        }
        if (next == u')' || next == u',') {
            break;
        }
        word.push_back(next);
        ++m_pos;
    }
    m_operands.Push(std::make_unique<ExprNode>(ExprKind::Text, CString(word)));
    m_expectingOperand = false;
}

std::unique_ptr<ExprNode> Parser::Finish() {
    while (!m_operators.IsEmpty()) {
        CloseAsBinary(m_operators.Pop());
    }
    return m_operands.Pop();
}

} // namespace

std::unique_ptr<ExprNode> ParseExpression(const CString& text) {
    if (text.IsEmpty()) {
        return std::make_unique<ExprNode>(ExprKind::Text);
    }
    std::unique_ptr<ExprNode> result;
    try {
        Parser parser(text);
        result = parser.Run();
    } catch (...) {
        result.reset();
    }
    if (result != nullptr && GetExpressionDepth(result.get()) > kMaxExpressionDepth) {
        result.reset();
    }
    if (result == nullptr) {
        return std::make_unique<ExprNode>(ExprKind::Text, CString(u"Expr Error"));
    }
    return result;
}
