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

// The number-format code of a mask whose markers name other separators
// ("#.##0,00^.^,"): the pattern with the standard separators under the
// locale that writes numbers with the mask's ones ("[$-407]#,##0.00"), so
// that the cell keeps its number and shows what the report shows. Empty for
// any other mask, and for marked separators no locale writes.
CString MarkedNumberFormatCode(const CString& mask);

// True for a marked mask no number format can show (its separators are no
// locale's): the cell keeps the text the report shows instead.
bool MaskShowsOnlyAsText(const CString& mask);

// The mask of a number the report shows as its value is written, without a
// mask of its own ("128.50"): "0" and a "0" for every decimal the value
// text has ("0.00"), so the cell shows the decimals the page shows; empty
// for a value without decimals, which the General format shows as it is.
CString ShownDecimalsMask(const CString& value);

// The longest text a cell holds, in UTF-16 units.
constexpr int kMaxCellTextLength = 32767;

// `text` as a cell holds it: whole, or cut to the longest cell text (never
// inside a surrogate pair), which sets `cut`.
CString CellSizedText(const CString& text, bool& cut);

// A cell holds no inner margins, only an indent from the side its text is
// aligned to, in levels of about 10 points each: the left margin of
// left-aligned text, the right margin of right-aligned text (`hAlign` 0
// left, 1 centre, 2 right), rounded to whole levels, 0 to 15; centred text
// has none.
int SpreadsheetIndentLevels(int hAlign, double leftMargin, double rightMargin);
