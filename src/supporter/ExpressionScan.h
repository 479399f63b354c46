#pragma once
// Scanning expression texts without evaluating them: operators, string
// literals ('...'), pipe-protected aggregate arguments (|...|) and master
// references (":[M:...]"). The text-level evaluator and the model (which
// reads aggregate names out of crosstab formulas) share these.
//
// "Top level" means outside string literals, outside pipe sections and
// outside master references.

#include <string_view>

#include "platform/CString.h"

bool IsArithmeticOperatorChar(char16_t c);
// "&&" or "||" starts at i.
bool IsLogicalOperatorAt(const CString& text, int i);
// An arithmetic operator, or the start of "&&" or "||", at i.
bool IsOperatorAt(const CString& text, int i);
// A pipe at i that is not part of "||".
bool IsSinglePipeAt(const CString& text, int i);
// When ":[M:" starts at i and more text follows, the index of the next "]"
// after i; else -1.
int SkipMasterReference(const CString& text, int i);

// Where the name of a reference (":NAME") that starts at `start` ends, as
// the expression parser reads it: at the end of the text, a blank other
// than a carriage return, ",", ":", "=", "*", "+", "-", "/", "||" or "&&",
// or a ")" that closes no "(" of the name. "<", ">" and "%" do not end a
// name: ":N>0" names the column "N>0".
int ReferenceNameEnd(std::u16string_view text, int start);

// Walks the text keeping the string and pipe state; calls match(i) at every
// top-level position at or after from and returns the first i it accepts,
// -1 when it accepts none.
template <class Match> int ScanTopLevel(const CString& text, int from, Match match) {
    bool inString = false;
    bool inPipe = false;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        if (!inString && !inPipe) {
            int skip = SkipMasterReference(text, i);
            if (skip >= 0) {
                i = skip;
                continue;
            }
            if (i >= from && match(i)) {
                return i;
            }
        }
        char16_t c = text[i];
        if (c == u'\'') {
            inString = !inString;
        } else if (c == u'|' && !inString && IsSinglePipeAt(text, i)) {
            inPipe = !inPipe;
        }
    }
    return -1;
}

// The last top-level position match accepts; -1 when none.
template <class Match> int ScanLastTopLevel(const CString& text, Match match) {
    int last = -1;
    ScanTopLevel(text, 0, [&](int i) {
        if (match(i)) {
            last = i;
        }
        return false;
    });
    return last;
}

// The last top-level operator ("+", "-", "*", "/", start of "&&" or "||").
int FindLastOperator(const CString& text);
// The last top-level operator, "(", ")" or ",".
int FindLastOperatorOrBracket(const CString& text);
// The first c outside string literals at or after from (the literal state
// counted from `from`); -1 when there is none.
int FindCharOutsideQuotes(const CString& text, char16_t c, int from);
// The last c outside string literals; -1 when there is none.
int FindLastCharOutsideQuotes(const CString& text, char16_t c);
