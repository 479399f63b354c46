#include "script/ScriptScanner.h"

#include <cstdio>
#include <utility>

#include "platform/CodePage.h"
#include "supporter/ValueConvert.h"

namespace {

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xA1 && c <= 0xFE);
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\b';
}

struct Keyword {
    std::string_view text;
    ScriptTok kind;
};

constexpr Keyword kKeywords[] = {
    {"boolean", ScriptTok::KwBoolean},
    {"break", ScriptTok::KwBreak},
    {"case", ScriptTok::KwCase},
    {"continue", ScriptTok::KwContinue},
    {"default", ScriptTok::KwDefault},
    {"do", ScriptTok::KwDo},
    {"double", ScriptTok::KwDouble},
    {"else", ScriptTok::KwElse},
    {"float", ScriptTok::KwFloat},
    {"for", ScriptTok::KwFor},
    {"if", ScriptTok::KwIf},
    {"int", ScriptTok::KwInt},
    {"null", ScriptTok::KwNull},
    {"String", ScriptTok::KwString},
    {"switch", ScriptTok::KwSwitch},
    {"while", ScriptTok::KwWhile},
    {"write", ScriptTok::KwWrite},
    {"form", ScriptTok::KwForm},
    {"sqlinfos", ScriptTok::KwSqlinfos},
    {"dbinfos", ScriptTok::KwDbinfos},
    {"presqlinfos", ScriptTok::KwPresqlinfos},
    {"arginfo", ScriptTok::KwArginfo},
    {"get", ScriptTok::KwGet},
    {"set", ScriptTok::KwSet},
    {"removepage", ScriptTok::KwRemovepage},
    {"setCompData", ScriptTok::KwSetCompData},
    {"getDataset", ScriptTok::KwGetDataset},
    {"trace", ScriptTok::KwTrace},
};

struct Operator {
    std::string_view text;
    ScriptTok kind;
};

constexpr Operator kTwoCharOperators[] = {
    {"==", ScriptTok::EqEq},        {"!=", ScriptTok::NotEq},      {"<=", ScriptTok::LessEq},
    {">=", ScriptTok::GreaterEq},   {"&&", ScriptTok::AndAnd},     {"||", ScriptTok::OrOr},
    {"++", ScriptTok::PlusPlus},    {"--", ScriptTok::MinusMinus}, {"+=", ScriptTok::PlusAssign},
    {"-=", ScriptTok::MinusAssign}, {"*=", ScriptTok::MulAssign},  {"/=", ScriptTok::DivAssign},
    {"%=", ScriptTok::ModAssign},   {"&=", ScriptTok::AndAssign},  {"|=", ScriptTok::OrAssign},
    {"^=", ScriptTok::XorAssign},
};

ScriptTok OneCharToken(char c, bool& found) {
    found = true;
    switch (c) {
    case '(':
        return ScriptTok::LParen;
    case ')':
        return ScriptTok::RParen;
    case '{':
        return ScriptTok::LBrace;
    case '}':
        return ScriptTok::RBrace;
    case '[':
        return ScriptTok::LBracket;
    case ']':
        return ScriptTok::RBracket;
    case ',':
        return ScriptTok::Comma;
    case '.':
        return ScriptTok::Dot;
    case ';':
        return ScriptTok::Semicolon;
    case ':':
        return ScriptTok::Colon;
    case '?':
        return ScriptTok::Question;
    case '=':
        return ScriptTok::Assign;
    case '<':
        return ScriptTok::Less;
    case '>':
        return ScriptTok::Greater;
    case '+':
        return ScriptTok::Plus;
    case '-':
        return ScriptTok::Minus;
    case '*':
        return ScriptTok::Star;
    case '/':
        return ScriptTok::Slash;
    case '%':
        return ScriptTok::Percent;
    case '!':
        return ScriptTok::Bang;
    case '&':
        return ScriptTok::Amp;
    case '^':
        return ScriptTok::Caret;
    case '~':
        return ScriptTok::Tilde;
    case '|':
        return ScriptTok::Pipe;
    default:
        found = false;
        return ScriptTok::End;
    }
}

CString BytesToText(std::string_view bytes) {
    return platform::AnsiBytesToWide(bytes);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

} // namespace

ScriptScanner::ScriptScanner(std::string_view bytes, std::function<void(char)> echo)
    : m_bytes(bytes), m_echo(std::move(echo)) {
    if (!m_echo)
        m_echo = [](char c) { std::fputc(static_cast<unsigned char>(c), stdout); };
}

// A block comment is "/*", then characters in which every run of stars is
// followed by something other than a star or a slash, then "*/"; so a text
// whose last character before "*/" is a star does not close as a comment.
bool ScriptScanner::TryBlockComment(size_t& end) const {
    size_t i = m_pos + 2;
    while (Has(i)) {
        if (m_bytes[i] != '*') {
            ++i;
            continue;
        }
        size_t run = 0;
        while (Has(i) && m_bytes[i] == '*') {
            ++run;
            ++i;
        }
        if (!Has(i))
            return false;
        if (m_bytes[i] == '/') {
            if (run != 1)
                return false;
            end = i + 1;
            return true;
        }
        ++i; // the character after the run belongs to the comment
    }
    return false;
}

bool ScriptScanner::SkipBlankOrComment() {
    unsigned char c = static_cast<unsigned char>(At(m_pos));
    if (IsBlank(c)) {
        ++m_pos;
        return true;
    }
    if (c == '/' && At(m_pos + 1) == '/') {
        while (Has(m_pos) && m_bytes[m_pos] != '\n')
            ++m_pos;
        return true;
    }
    if (c == '/' && At(m_pos + 1) == '*') {
        size_t end = 0;
        if (TryBlockComment(end)) {
            m_pos = end;
            return true;
        }
    }
    return false;
}

ScriptToken ScriptScanner::Number() {
    const size_t start = m_pos;
    ScriptToken token;
    auto digitsFrom = [&](size_t i) {
        while (IsDigit(static_cast<unsigned char>(At(i))))
            ++i;
        return i;
    };
    // Hexadecimal: recognised, carries no value.
    if (At(start) == '0' && (At(start + 1) == 'x' || At(start + 1) == 'X') &&
        IsHexDigit(static_cast<unsigned char>(At(start + 2)))) {
        size_t i = start + 2;
        while (IsHexDigit(static_cast<unsigned char>(At(i))))
            ++i;
        if (At(i) == 'L' || At(i) == 'l')
            ++i;
        m_pos = i;
        token.kind = ScriptTok::HexLiteral;
        return token;
    }
    size_t i = digitsFrom(start);
    const bool leadingDigits = i > start;
    bool isFloat = false;
    if (At(i) == '.' && (leadingDigits || IsDigit(static_cast<unsigned char>(At(i + 1))))) {
        isFloat = true;
        i = digitsFrom(i + 1);
    }
    // An exponent marker takes a signed number when one follows, else stands
    // alone.
    if (At(i) == 'e' || At(i) == 'E') {
        isFloat = true;
        size_t j = i + 1;
        if (IsDigit(static_cast<unsigned char>(At(j)))) {
            j = digitsFrom(j);
        } else if ((At(j) == '+' || At(j) == '-') && IsDigit(static_cast<unsigned char>(At(j + 1)))) {
            j = digitsFrom(j + 1);
        }
        i = j;
    }
    const char suffix = At(i);
    if (suffix == 'f' || suffix == 'F' || suffix == 'd' || suffix == 'D') {
        isFloat = true;
        ++i;
    } else if (!isFloat && (suffix == 'L' || suffix == 'l')) {
        m_pos = i + 1;
        token.kind = ScriptTok::LongLiteral;
        return token;
    }
    m_pos = i;
    CString text = BytesToText(m_bytes.substr(start, i - start));
    if (isFloat) {
        token.kind = ScriptTok::FloatLiteral;
        token.doubleValue = StringToDouble(text);
    } else {
        token.kind = ScriptTok::IntLiteral;
        token.intValue = StringToInt(text);
    }
    return token;
}

ScriptToken ScriptScanner::Next() {
    for (;;) {
        while (Has(m_pos) && SkipBlankOrComment()) {
        }
        ScriptToken token;
        // The line of the token, counted on from the last token's.
        for (; m_lineCountedTo < m_pos && m_lineCountedTo < m_bytes.size(); ++m_lineCountedTo)
            if (m_bytes[m_lineCountedTo] == '\n')
                ++m_line;
        token.line = m_line;
        if (!Has(m_pos))
            return token;
        const unsigned char c = static_cast<unsigned char>(m_bytes[m_pos]);
        if (IsLetter(c)) {
            size_t i = m_pos + 1;
            while (Has(i) && (IsLetter(static_cast<unsigned char>(m_bytes[i])) ||
                              IsDigit(static_cast<unsigned char>(m_bytes[i]))))
                ++i;
            std::string_view word = m_bytes.substr(m_pos, i - m_pos);
            m_pos = i;
            for (const Keyword& k : kKeywords) {
                if (k.text == word) {
                    token.kind = k.kind;
                    return token;
                }
            }
            if (word == "true" || word == "false") {
                token.kind = ScriptTok::BoolLiteral;
                token.boolValue = word == "true";
                return token;
            }
            token.kind = ScriptTok::Identifier;
            token.text = BytesToText(word);
            return token;
        }
        if (IsDigit(c) || (c == '.' && IsDigit(static_cast<unsigned char>(At(m_pos + 1)))))
            return Number();
        if (c == '"') {
            size_t i = m_pos + 1;
            bool closed = false;
            while (Has(i)) {
                if (m_bytes[i] == '\\') {
                    if (!Has(i + 1))
                        break;
                    i += 2;
                    continue;
                }
                if (m_bytes[i] == '"') {
                    closed = true;
                    break;
                }
                ++i;
            }
            if (closed) {
                std::string content(m_bytes.substr(m_pos + 1, i - m_pos - 1));
                ReplaceAll(content, "\\\"", "\"");
                ReplaceAll(content, "\\n", "\n");
                m_pos = i + 1;
                token.kind = ScriptTok::StringLiteral;
                token.text = BytesToText(content);
                return token;
            }
        } else if (c == '\'') {
            size_t close = At(m_pos + 1) == '\\' ? m_pos + 3 : m_pos + 2;
            if (Has(close) && m_bytes[close] == '\'' && Has(m_pos + 1) && m_bytes[m_pos + 1] != '\n' &&
                !(close == m_pos + 2 && m_bytes[m_pos + 1] == '\'')) {
                m_pos = close + 1;
                token.kind = ScriptTok::CharLiteral;
                return token;
            }
        } else if (c == '[') {
            // "[" and "]" with only blanks and comments between are one token.
            const size_t open = m_pos;
            m_pos = open + 1;
            while (Has(m_pos) && SkipBlankOrComment()) {
            }
            if (At(m_pos) == ']' && Has(m_pos)) {
                ++m_pos;
                token.kind = ScriptTok::EmptyBrackets;
                return token;
            }
            m_pos = open + 1;
            token.kind = ScriptTok::LBracket;
            return token;
        } else {
            for (const Operator& op : kTwoCharOperators) {
                if (At(m_pos) == op.text[0] && Has(m_pos + 1) && m_bytes[m_pos + 1] == op.text[1]) {
                    m_pos += 2;
                    token.kind = op.kind;
                    return token;
                }
            }
            bool found = false;
            ScriptTok kind = OneCharToken(static_cast<char>(c), found);
            if (found) {
                ++m_pos;
                token.kind = kind;
                return token;
            }
        }
        // A byte that starts no token.
        m_echo(static_cast<char>(c));
        ++m_pos;
    }
}
