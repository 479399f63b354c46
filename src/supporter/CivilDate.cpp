/*
 * Answers calendar questions with std::chrono dates built from plain ints. The weekday and
 * day-of-year functions pass through IsValidCivilDate before converting to sys_days; the two month
 * functions take the wider year range of IsCalendarYear.
 */
#include "supporter/CivilDate.h"

#include <chrono>

namespace {

namespace chr = std::chrono;

// The years std::chrono::year holds a defined value for.
bool IsCalendarYear(int year) {
    return year >= static_cast<int>(chr::year::min()) && year <= static_cast<int>(chr::year::max());
}

chr::year_month_day CivilDay(int year, int month, int day) {
    return chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                               chr::day{static_cast<unsigned>(day)}};
}

} // namespace

bool IsValidCivilDate(int year, int month, int day) {
    // This comes before CivilDay because its casts to unsigned would wrap a negative month or day.
    // What is left for ok() is the length of the month, such as 30 February.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    return CivilDay(year, month, day).ok();
}

int CivilDayOfWeek(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day))
        return -1;
    // c_encoding counts from Sunday as 0, hence the added 1.
    return static_cast<int>(chr::weekday{chr::sys_days{CivilDay(year, month, day)}}.c_encoding()) + 1;
}

int CivilDayOfYear(int year, int month, int day) {
    if (!IsValidCivilDate(year, month, day))
        return -1;
    const chr::sys_days date{CivilDay(year, month, day)};
    const chr::sys_days first{chr::year{year} / chr::January / 1};
    // 1 March 2024 lies 31 + 29 = 60 days after 1 January, so it is day 61.
    return static_cast<int>((date - first).count()) + 1;
}

int CivilDaysInMonth(int year, int month) {
    if (!IsCalendarYear(year) || month < 1 || month > 12)
        return 0;
    const chr::year_month_day_last last{chr::year{year},
                                        chr::month_day_last{chr::month{static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool TryCivilDayBeforeMonth(int year, int month, int& outYear, int& outMonth, int& outDay) {
    if (!IsCalendarYear(year) || month < 1 || month > 12)
        return false;
    // Subtracting in sys_days carries over month, year and leap day: 2024-03 gives 29 February
    // 2024.
    const chr::year_month_day before{chr::sys_days{CivilDay(year, month, 1)} - chr::days{1}};
    outYear = static_cast<int>(before.year());
    outMonth = static_cast<int>(static_cast<unsigned>(before.month()));
    outDay = static_cast<int>(static_cast<unsigned>(before.day()));
    return true;
}
