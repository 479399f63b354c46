#pragma once
// Walks a text field by field, the fields separated by a delimiter string
// matched as a whole. Callers alternate hasMoreTokens and nextToken:
//     while (tok.hasMoreTokens()) field = tok.nextToken();
// A misuse is not shown: it is kept for the caller (GetError).
// Two delimiters in a row give an empty field, a leading delimiter an empty
// first field; a trailing delimiter gives no empty last field.

#include "platform/CString.h"

class StringTokenizer {
public:
    // Both strings are borrowed: the caller keeps them alive and unchanged
    // for the tokenizer's lifetime. A null text counts as empty.
    StringTokenizer(const char16_t* text, const char16_t* delimiter);

    bool hasMoreTokens();
    CString nextToken();
    // The position after one delimiter occurrence starting at position, or
    // position itself.
    int skipDelimiters(int position);
    // The position of the next delimiter occurrence at or after position, or
    // maxPosition.
    int scanToken(int position) const;
    // Why a call gave nothing: asked past the end, or walked with a null
    // delimiter (the latest such reason). Empty while every call succeeded.
    const CString& GetError() const { return error; }

private:
    bool DelimiterAt(int position) const;

    const char16_t* text;
    const char16_t* delimiter;
    int delimiterLength = 0;
    int currentPosition = 0;
    int newPosition = -1;
    int maxPosition = 0;
    char16_t maxDelimChar = 0;
    int hasMoreCount = 0;
    CString error;
};
