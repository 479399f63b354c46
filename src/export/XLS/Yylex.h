#pragma once
// Cuts formula text into the items the compiler parses: a table-driven
// automaton with longest match, in two lexical states (normal, and inside a
// string constant).

#include "platform/CString.h"

#include <memory>

class ExternalSheet;
class WorkbookMethods;
class ParseItem;

class Yylex {
public:
    explicit Yylex(const CString& formulaText);

    void SetExternalSheet(ExternalSheet* es) { m_externalSheet = es; }
    void SetNameTable(WorkbookMethods* nt) { m_nameTable = nt; }

    // The next item, or none at the end of the text or at text no pattern
    // matches. Raises CInvalidArgException for a token whose value the
    // sheet cannot hold (a reference past the last row, say).
    std::unique_ptr<ParseItem> NextToken();
    // Whether the last NextToken stopped at text no pattern matches (rather
    // than at the end of the text).
    bool Failed() const { return m_failed; }
    // Whether the text ended inside a string constant.
    bool InString() const { return m_stringState; }

private:
    std::unique_ptr<ParseItem> Action(int state, const CString& text, bool& skip);

    bool m_emptyString = false;
    ExternalSheet* m_externalSheet = nullptr;
    WorkbookMethods* m_nameTable = nullptr;
    CString m_text;
    int m_position = 0;
    bool m_stringState = false;
    bool m_atLineStart = true;
    bool m_failed = false;
    // Where the current token must end (a reference to another sheet that
    // swallowed what stood before it is lexed again up to here); -1: none.
    int m_limit = -1;
};
