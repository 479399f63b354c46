#pragma once
// What the two spreadsheet writers (XLS and XLSX) agree on, so that a report
// exports to the same sheet names and number formats in both: the rules for
// a valid sheet name, and the number format a report's number mask becomes.

#include <functional>

#include "platform/CString.h"

// The longest sheet name spreadsheet programs accept.
constexpr int kMaxSheetNameLength = 31;

// `name` as a valid sheet name: the characters : \ / ? * [ ] and control
// characters become '_', apostrophes at either end go, the name is cut to
// 31 characters and is never empty ("Sheet"); while `taken` says a
// candidate is in use (spreadsheets compare names without regard to case),
// "(2)", "(3)", ... is added, the name cut to make room for it.
CString MakeValidSheetName(const CString& name, const std::function<bool(const CString&)>& taken);

// True for a mask a cell's number format is made from: not empty, not
// "krnum", no "^" and no date letter (D, M, Y in capitals).
bool IsNumberMask(const CString& mask);

// The number-format code of a report mask: its digit pattern ("#", "0",
// "," and ".") as it is, every other character (trailing blanks dropped) a
// quoted literal: "#,##0원" gives #,##0"원", "KRW #,##0" gives "KRW "#,##0,
// and a percent sign stays a literal (the report's value already is a
// percentage, where a spreadsheet's bare % would multiply by 100). Empty
// for a mask that is no number mask: the cell keeps the General format.
CString SpreadsheetNumberFormatCode(const CString& mask);

// A cell holds no inner margins, only an indent from the side its text is
// aligned to, in levels of about 10 points each: the left margin of
// left-aligned text, the right margin of right-aligned text (`hAlign` 0
// left, 1 centre, 2 right), rounded to whole levels, 0 to 15; centred text
// has none.
int SpreadsheetIndentLevels(int hAlign, double leftMargin, double rightMargin);
