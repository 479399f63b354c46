#pragma once
// Roundings, number tests and a list copy shared by the chart model, the
// axes and the graphs.

#include <memory>

#include "platform/CString.h"
#include "platform/Collections.h"

// x rounded to a multiple of 10^-n (n < 0: tens, hundreds, ...), halves
// toward minus infinity: 2.5 -> 2, -2.5 -> -3.
double RoundToDecimals(double x, int n);
// x rounded to a multiple of 10^-n, halves (and values up to 0.000001 below
// a half) up: 2.5 -> 3, -2.5 -> -2, 2.4999995 -> 3.
double RoundHalfUp(double x, int n);
// a rounded to a multiple of 10^-n when n is negative, halves away from
// zero; a unchanged when n is 0 or more, and when 10^-n is beyond the int
// range. A result beyond the int range falls back to the multiple below.
int RoundIntToPower(int a, int n);
// 1 when a is exactly a whole multiple of b, else 0 (also for b = 0). In a
// namespace of its own: the support library's IsMultipleOf (digit grouping
// of number masks) has other rules and the same parameters.
namespace chart {
int IsMultipleOf(double a, double b);
} // namespace chart
// 1 when the text is not empty and is wholly a finite decimal number
// (leading white space allowed, nothing after it), in any locale; else 0.
int IsNumericText(const CString& text);
// A new list with the same texts in the same order.
std::unique_ptr<CStringArray> CopyChartStringArray(const CStringArray& list);
