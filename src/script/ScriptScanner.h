#pragma once
// The tokens of the query-script language, read from the script's bytes in
// the legacy code page. Tokens are read one at a time, as the parser asks,
// so bytes after the point where parsing stops are never looked at.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/CString.h"

enum class ScriptTok : int {
    End,
    Identifier,
    IntLiteral,
    LongLiteral,
    HexLiteral,
    FloatLiteral,
    CharLiteral,
    StringLiteral,
    BoolLiteral,
    EmptyBrackets,
    // keywords
    KwBoolean,
    KwBreak,
    KwCase,
    KwContinue,
    KwDefault,
    KwDo,
    KwDouble,
    KwElse,
    KwFloat,
    KwFor,
    KwIf,
    KwInt,
    KwNull,
    KwString,
    KwSwitch,
    KwWhile,
    KwWrite,
    KwForm,
    KwSqlinfos,
    KwDbinfos,
    KwPresqlinfos,
    KwArginfo,
    KwGet,
    KwSet,
    KwRemovepage,
    KwSetCompData,
    KwGetDataset,
    KwTrace,
    // two-character operators
    EqEq,
    NotEq,
    LessEq,
    GreaterEq,
    AndAnd,
    OrOr,
    PlusPlus,
    MinusMinus,
    PlusAssign,
    MinusAssign,
    MulAssign,
    DivAssign,
    ModAssign,
    AndAssign,
    OrAssign,
    XorAssign,
    // one-character tokens
    LParen,
    RParen,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    Comma,
    Dot,
    Semicolon,
    Colon,
    Question,
    Assign,
    Less,
    Greater,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Bang,
    Amp,
    Caret,
    Tilde,
    Pipe,
};

struct ScriptToken {
    ScriptTok kind = ScriptTok::End;
    // Identifiers and string literals: the text, back in UTF-16.
    CString text;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    bool boolValue = false;
    // The line of the text the token starts on, from 1.
    int line = 1;
};

class ScriptScanner {
public:
    // Bytes that start no token are skipped and handed to `echo` (the
    // standard output stream when it is empty).
    ScriptScanner(std::string_view bytes, std::function<void(char)> echo);

    ScriptToken Next();

private:
    bool SkipBlankOrComment();
    ScriptToken Number();
    bool TryBlockComment(size_t& end) const;
    char At(size_t i) const { return i < m_bytes.size() ? m_bytes[i] : '\0'; }
    bool Has(size_t i) const { return i < m_bytes.size(); }

    std::string_view m_bytes;
    size_t m_pos = 0;
    int m_line = 1;
    size_t m_lineCountedTo = 0;
    std::function<void(char)> m_echo;
};
