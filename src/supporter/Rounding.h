#pragma once
// Rounding of doubles to a number of decimal places and of integers to a
// power of ten, shared by geometry, text layout, number masks, the
// expression built-ins and every writer. The bias and the nudge below are
// part of the results the rest of the engine expects; do not "fix" them.

namespace RoundingMode {
constexpr int HalfUp = 1;   // half away from zero, bias 0.500001
constexpr int Truncate = 2; // toward zero
constexpr int Up = 3;       // away from zero, with a dead zone of a tenth of the unit
constexpr int Floor = 4;    // toward minus infinity
} // namespace RoundingMode

// Digits n: decimal places kept; 0 rounds to a whole number, -1 to tens,
// -2 to hundreds, and so on.

// For 1 <= n <= 10, x moved away from zero (zero moves up) by 0.4 of a unit
// of the n-th decimal place, so that cutting or printing to n decimals
// afterwards shows the rounded digits. Any other n returns x.
double NudgeAwayFromZero(double x, int n);

// Half up, away from zero; for 1 <= n <= 10 the result carries the nudge
// (RoundDecimal(1.234, 2) returns 1.234, i.e. 1.23 + 0.004).
double RoundDecimal(double x, int n);
// Half up, away from zero, on the decimal value the double stands for (its
// shortest round-trip text: 1.005 is 1.005, so it gives 1.01), with no bias
// and no nudge. For values that leave the engine as numbers (cells,
// exported numbers, expression results), where RoundDecimal's nudge would
// show up as a wrong last digit.
double RoundDecimalExact(double x, int n);
double TruncateDecimal(double x, int n);
double RoundUpDecimal(double x, int n);
double FloorDecimal(double x, int n);
// The member of the mode (RoundingMode); 0.0 for an unknown mode.
double RoundDecimalByMode(double x, int n, int mode);

// For n >= 0 each returns v unchanged. Results that do not fit an int are
// clamped to the int range.
int RoundInteger(int v, int n);
int TruncateInteger(int v, int n);
int RoundUpInteger(int v, int n);
int FloorInteger(int v, int n);
// The member of the mode (RoundingMode); 0 for an unknown mode.
int RoundIntegerByMode(int v, int n, int mode);

// Whether value is a whole multiple of |step| when stepped down at eight
// decimal places (digit grouping of number masks). A negative value never
// counts as a multiple; a zero step makes only 0 a multiple.
bool IsMultipleOf(double value, double step);

// |v|; the most negative int gives the largest int instead of overflowing.
int AbsInt(int v);
// The remainder of a / b with the sign of a; 0 when b is 0 (and for b = -1,
// where the division itself could overflow).
int RemainderInt(int a, int b);
