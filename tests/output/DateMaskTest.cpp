#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MaskCases.h"
#include "output/DateMask.h"
#include "support/ScratchFolder.h"
#include "support/TestProcess.h"
#include "supporter/CivilDate.h"

namespace {

using zeltest::MaskCase;

void ExpectDateFormats(std::initializer_list<MaskCase> cases) {
    zeltest::ExpectMaskFormats(FormatDateValue, cases);
}

} // namespace

TEST(DateMask, WorkedExamplesOnOneDateTime) {
    const char* v = "2024-03-05 14:07:09";
    ExpectDateFormats({
        {v, "YYYY-MM-DD", "2024-03-05"},
        {v, "yyyy/mm/dd", "2024/03/05"},
        {v, "YY.M.D", "24.3.5"},
        {v, "DD MMM YYYY", "05 MAR 2024"},
        {v, "MMMM D, YYYY DDDD", "MARCH 5, 2024 TUESDAY"},
        {v, "YYYY년 MM월 DD일 DDDDKR", "2024년 03월 05일 화요일"},
        {v, "YYYY-MM-DD (DDDKR)", "2024-03-05 (화)"},
        {v, "YYYY-JJJ", "2024-065"},
        {v, "HH24:MI:SS", "14:07:09"},
        {v, "HH:MI AM/PM", "02:07 PM"},
        {v, "Year: YYYY", "YEAR: 2024"},
    });
}

TEST(DateMask, ValueLayoutsAndQuirksOfTheTokens) {
    const char* v = "2024-03-05 14:07:09";
    ExpectDateFormats({
        // A 10-character value has no time: a time token gives it back.
        {"2024-03-05", "YYYY-MM-DD HH:MI", "2024-03-05"},
        {"20240305", "YYYY.MM.DD HH24:MI", "2024.03.05 00:00"},
        {"20240305140709", "YYYY/MM/DD HH24:MI:SS", "2024/03/05 14:07:09"},
        // Only the first occurrence of a token is replaced.
        {v, "YYYY/YYYY", "2024/YYYY"},
        // An "M" that begins "MI" is never the month, not even at the start.
        {v, "MI:SS", "07:09"},
        // Without another "M", the month goes into "AM/PM".
        {v, "HH AM/PM", "02 A3/PM"},
        {v, "MMMM (MM)", "MARCH (MM)"},
        // Trailing blanks go; literal letters are not protected.
        {v, "YYYY   ", "2024"},
        {v, "Date: YYYY", "5ATE: 2024"},
        {v, "dddkr", "화"},
        {v, "ddd, dd-mmm-yy", "TUE, 05-MAR-24"},
        {"2024-12-31", "JJJ", "366"},
        {"2024-01-01", "JJJ", "001"},
        {"2023-12-31", "YYYY JJJ", "2023 365"},
    });
}

TEST(DateMask, UnreadableValuesComeBackAsTheyWereRewritten) {
    ExpectDateFormats({
        {"20241305", "YYYY-MM-DD", "2024-13-05 00:00:00"},
        {"2024-03-32", "YYYY-MM-DD", "2024-03-32"},
        {"2024-03-05 25:00:00", "HH24", "2024-03-05 25:00:00"},
        {"2024-03-05 10:61:00", "MI", "2024-03-05 10:61:00"},
        {"2024-xx-05", "YYYY", "2024-xx-05"},
        {"2024", "YYYY", "2024"}, // the month stands beyond the value
        {"", "YYYY", ""},
        {"2024-03-05", "", "2024-03-05"},
        // A date that passes the field checks but does not exist has no
        // weekday and no day of the year.
        {"2023-02-29", "DDD", "2023-02-29"},
        {"2024-04-31", "JJJ", "2024-04-31"},
        {"0099-01-01", "DDDD", "0099-01-01"},
        // Fields the mask does not use are not checked against the calendar.
        {"2024-04-31", "YYYY.MM.DD", "2024.04.31"},
        // A value with separators is no compact date: it is shown as
        // given, not as its pieces rearranged.
        {"99999999-01-01", "YYYY-MM-DD", "99999999-01-01"},
        {"2024-3-5", "YYYY-MM-DD", "2024-3-5"},
    });
}

TEST(DateMask, HourLimitsAndTheTwelveHourClock) {
    ExpectDateFormats({
        {"2024-03-05 24:60:60", "HH24:MI:SS", "24:60:60"},
        {"2024-03-05 12:30:00", "HH:MI AM/PM", "00:30 PM"},
        {"2024-03-05 00:30:00", "HH:MI AM/PM", "00:30 AM"},
        {"2024-03-05 24:00:00", "HH:MI AM/PM", "12:00 PM"},
        {"2024-03-05 11:59:00", "HH:MI AM/PM", "11:59 AM"},
        {"2024-03-05 13:05:00", "HH:MI AM/PM", "01:05 PM"},
        // A value cut short reads its missing time fields as 00.
        {"2024-03-05 14", "HH24:MI:SS", "14:00:00"},
    });
    EXPECT_EQ(FormatDateByMask(CString("05/03/2024"), CString("DD/MM/YYYY"), CString("YYYY-MM-DD")).ToUtf8(),
              "2024-03-05");
}

// FormatDateValue works a mask out once and reuses it; it must give what
// the token-by-token substitution gives on the value it brings into the
// layout "YYYY-MM-DD HH:MI:SS", including masks where the fields' own digits
// or an AM/PM make further tokens ("HHDD" on the 24th is "HH24" then).
TEST(DateMask, ReusedMasksAgreeWithTheTokenByTokenSubstitution) {
    const char* const masks[] = {"YYYY-MM-DD",
                                 "yy.m.d",
                                 "MMMM D, YYYY DDDD",
                                 "YYYY년 MM월 DD일 DDDDKR",
                                 "DDD JJJ",
                                 "HH:MI AM/PM",
                                 "MM HH AM/PMISS",
                                 "MM AM/PMI",
                                 "HHDD",
                                 "HHJJJ",
                                 "HH2DD",
                                 "M/D HH24:MI:SS",
                                 "MI:SS",
                                 "Date: YYYY  ",
                                 "dddkr",
                                 "\uE000YYYY"};
    const char* const values[] = {"20240305",
                                  "20240324",
                                  "20241305",
                                  "20230229",
                                  "00990101",
                                  "2024030514",
                                  "20240305240000",
                                  "20240305126161",
                                  "2024-03-05",
                                  "2024-04-31",
                                  "2024-03-24 00:30:00",
                                  "2024-08-31 13:24:59",
                                  "2024-03-05 25:00:00",
                                  "2024-xx-05",
                                  "２０２４0305"};
    for (const char* maskText : masks) {
        const CString mask = CString::FromUtf8(maskText);
        for (const char* valueText : values) {
            const CString value = CString::FromUtf8(valueText);
            CString rewritten = value;
            if (value.GetLength() == 8)
                rewritten =
                    value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + CString(" 00:00:00");
            else if (value.GetLength() == 14)
                rewritten = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + u' ' +
                            value.Mid(8, 2) + u':' + value.Mid(10, 2) + u':' + value.Mid(12, 2);
            const CString layout(rewritten.GetLength() == 10 ? "YYYY-MM-DD" : "YYYY-MM-DD HH:MI:SS");
            const std::string expected = FormatDateByMask(rewritten, layout, mask).ToUtf8();
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(FormatDateValue(value, mask).ToUtf8(), expected) << valueText << " | " << maskText;
        }
    }
    EXPECT_EQ(FormatDateValue(CString("2024-03-24 14:07:09"), CString("HHDD")).ToUtf8(), "14");
    EXPECT_EQ(FormatDateValue(CString("2024-03-05 14:07:09"), CString("MM AM/PMI")).ToUtf8(), "03 P07");
}

TEST(CivilDate, ValidityAtTheEdgesOfTheRange) {
    EXPECT_TRUE(IsValidCivilDate(100, 1, 1));
    EXPECT_FALSE(IsValidCivilDate(99, 12, 31));
    EXPECT_TRUE(IsValidCivilDate(9999, 12, 31));
    EXPECT_FALSE(IsValidCivilDate(10000, 1, 1));
    EXPECT_FALSE(IsValidCivilDate(1900, 2, 29));
    EXPECT_TRUE(IsValidCivilDate(2000, 2, 29));
    EXPECT_FALSE(IsValidCivilDate(2024, 0, 1));
    EXPECT_FALSE(IsValidCivilDate(2024, 13, 1));
    EXPECT_FALSE(IsValidCivilDate(2024, 6, 31));
    EXPECT_EQ(CivilDayOfWeek(2024, 2, 30), -1);
    EXPECT_EQ(CivilDayOfYear(2024, 2, 30), -1);
}

// Weekday, day of the year and validity against GNU date over a sweep of
// days from the year 100 to 9999 and the month ends of telling years.
TEST(CivilDate, AgreesWithGnuDate) {
    struct Candidate {
        int y, m, d;
    };
    std::vector<Candidate> candidates;
    // Every 97th day of the whole range (month lengths of 31 so that the
    // invalid 29th to 31st days come up too), and every day of 1999-2001.
    long step = 0;
    for (int y = 100; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                if (++step % 97 == 0 || (y >= 1999 && y <= 2001))
                    candidates.push_back({y, m, d});
    for (int y : {100, 200, 400, 1582, 1600, 1700, 1900, 2000, 2023, 2024, 2100, 9999})
        for (int m = 1; m <= 12; ++m)
            for (int d = 28; d <= 31; ++d)
                candidates.push_back({y, m, d});

    std::ostringstream input;
    char buf[32];
    for (const auto& c : candidates) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 12:00\n", c.y, c.m, c.d);
        input << buf;
    }
    const zeltest::ScratchFolder scratch;
    const std::string path = scratch.File("civil_dates");
    zeltest::WriteTextFile(path, input.str());
    const std::string out =
        zeltest::RunCommand("TZ=UTC LC_ALL=C date -f '" + path + "' '+%Y-%m-%d %w %j' 2>/dev/null");
    std::remove(path.c_str());

    std::map<std::string, std::pair<int, int>> gnu;
    std::istringstream lines(out);
    std::string date;
    int w = 0, j = 0;
    while (lines >> date >> w >> j)
        gnu[date] = {w, j};
    ASSERT_GT(gnu.size(), 30000u) << "GNU date gave too few answers";

    int checked = 0;
    for (const auto& c : candidates) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.y, c.m, c.d);
        auto it = gnu.find(buf);
        const bool valid = it != gnu.end();
        ASSERT_EQ(IsValidCivilDate(c.y, c.m, c.d), valid) << buf;
        if (!valid) {
            EXPECT_EQ(CivilDayOfWeek(c.y, c.m, c.d), -1) << buf;
            continue;
        }
        ASSERT_EQ(CivilDayOfWeek(c.y, c.m, c.d), it->second.first + 1) << buf;
        ASSERT_EQ(CivilDayOfYear(c.y, c.m, c.d), it->second.second) << buf;
        ++checked;
    }
    EXPECT_GT(checked, 30000);
}

// The same facts through the masks, on compact values (YYYYMMDD).
TEST(DateMask, WeekdayAndDayOfYearTokensAgreeWithGnuDate) {
    static const char* const kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    std::ostringstream input;
    std::vector<std::string> values;
    char buf[32];
    for (int y = 1890; y <= 2110; y += 7)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 28; d += 3) {
                std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
                values.push_back(buf);
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 12:00\n", y, m, d);
                input << buf;
            }
    const zeltest::ScratchFolder scratch;
    const std::string path = scratch.File("mask_dates");
    zeltest::WriteTextFile(path, input.str());
    const std::string out = zeltest::RunCommand("TZ=UTC LC_ALL=C date -f '" + path + "' '+%w %j'");
    std::remove(path.c_str());
    std::istringstream lines(out);
    for (const auto& value : values) {
        int w = -1, j = -1;
        ASSERT_TRUE(lines >> w >> j) << value;
        std::snprintf(buf, sizeof buf, "%s %03d", kDays[w], j);
        ASSERT_EQ(FormatDateValue(CString(value.c_str()), CString("DDD JJJ")).ToUtf8(), buf) << value;
    }
}
