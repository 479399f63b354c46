#include "output/CivilDate.h"

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kDays[month - 1];
}

// Days since 1970-01-01 of a valid date (the era-based count of the
// proleptic Gregorian calendar; years here are positive).
long DaysFromCivil(int year, int month, int day) {
    const long y = month <= 2 ? year - 1 : year;
    const long era = y / 400;
    const long yoe = y - era * 400;
    const long mp = month > 2 ? month - 3 : month + 9;
    const long doy = (153 * mp + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

bool IsValidCivilDate(int year, int month, int day) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= DaysInMonth(year, month);
}

int CivilDayOfWeek(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day))
        return -1;
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    long days = DaysFromCivil(year, month, day);
    long w = (days + 4) % 7; // 0 Sunday
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

int CivilDayOfYear(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day))
        return -1;
    int total = day;
    for (int m = 1; m < month; ++m)
        total += DaysInMonth(year, m);
    return total;
}
