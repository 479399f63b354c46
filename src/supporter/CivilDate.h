#pragma once
// Gregorian calendar facts of a date given as year, month and day, at
// 00:00:00 and without time zone. Dates are valid from the year 100 to the
// year 9999, the range the date masks have always accepted. Every leap-year
// and day count of the viewer comes from here, over std::chrono's calendar.

// True when the date exists in the proleptic Gregorian calendar and its year
// lies in 100..9999.
bool IsValidCivilDate(int year, int month, int day);

// 1 (Sunday) to 7 (Saturday); -1 for an invalid date.
int CivilDayOfWeek(int year, int month, int day);

// 1 to 366; -1 for an invalid date.
int CivilDayOfYear(int year, int month, int day);

// 28 to 31 for a month 1..12 of any year from -32767 to 32767 (the
// proleptic calendar, as std::chrono counts it); 0 otherwise.
int CivilDaysInMonth(int year, int month);

// The last day of the month before `year`-`month` (month 1..12), as year,
// month and day: month 1 gives 31 December of the year before. False,
// leaving the outputs as they were, when the year lies beyond -32767..32767
// or the month beyond 1..12.
bool TryCivilDayBeforeMonth(int year, int month, int& outYear, int& outMonth, int& outDay);
