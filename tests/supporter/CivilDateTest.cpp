#include "supporter/CivilDate.h"

#include <gtest/gtest.h>

// The month lengths and month-before days the expression functions, the
// date masks and the database reader all take from one calendar; the leap
// years at the century rules and the months outside 1..12 are where the
// hand-written counts used to differ in what they accepted.
TEST(CivilDate, MonthLengthsAndTheDayBeforeAMonth) {
    struct Case {
        int year, month;
        int days;                      // CivilDaysInMonth
        int beforeY, beforeM, beforeD; // TryCivilDayBeforeMonth; 0 when refused
    };
    const Case cases[] = {
        {2024, 2, 29, 2024, 1, 31}, {2023, 2, 28, 2023, 1, 31},   {1900, 2, 28, 1900, 1, 31},
        {2000, 2, 29, 2000, 1, 31}, {2100, 3, 31, 2100, 2, 28},   {2000, 3, 31, 2000, 2, 29},
        {2023, 4, 30, 2023, 3, 31}, {2023, 12, 31, 2023, 11, 30}, {2024, 1, 31, 2023, 12, 31},
        {100, 1, 31, 99, 12, 31},   {9999, 12, 31, 9999, 11, 30}, {2024, 0, 0, 0, 0, 0},
        {2024, 13, 0, 0, 0, 0},     {40000, 1, 0, 0, 0, 0},       {-40000, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CivilDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(TryCivilDayBeforeMonth(c.year, c.month, y, m, d), c.beforeD != 0)
            << c.year << "-" << c.month;
        EXPECT_EQ(y, c.beforeY) << c.year << "-" << c.month;
        EXPECT_EQ(m, c.beforeM) << c.year << "-" << c.month;
        EXPECT_EQ(d, c.beforeD) << c.year << "-" << c.month;
    }
}
