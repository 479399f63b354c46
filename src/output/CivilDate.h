#pragma once
// Gregorian calendar facts of a date given as year, month and day, at
// 00:00:00 and without time zone. Dates are valid from the year 100 to the
// year 9999, the range the date masks have always accepted.

// True when the date exists in the proleptic Gregorian calendar and its year
// lies in 100..9999.
bool IsValidCivilDate(int year, int month, int day);

// 1 (Sunday) to 7 (Saturday); -1 for an invalid date.
int CivilDayOfWeek(int year, int month, int day);

// 1 to 366; -1 for an invalid date.
int CivilDayOfYear(int year, int month, int day);
