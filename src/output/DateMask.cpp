#include "output/DateMask.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/MaskPlanCache.h"
#include "supporter/CivilDate.h"
#include "supporter/StringSearch.h"
#include "supporter/ValueConvert.h"

namespace {

const char16_t* const kMonthAbbreviations[12] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                 u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
const char16_t* const kMonthNames[12] = {u"january",   u"february", u"march",    u"april",
                                         u"may",       u"june",     u"july",     u"august",
                                         u"september", u"october",  u"november", u"december"};
const char16_t* const kDayAbbreviations[7] = {u"sun", u"mon", u"tue", u"wed", u"thu", u"fri", u"sat"};
const char16_t* const kDayNames[7] = {u"sunday",   u"monday", u"tuesday", u"wednesday",
                                      u"thursday", u"friday", u"saturday"};
const char16_t* const kKoreanDayAbbreviations[7] = {u"일", u"월", u"화", u"수", u"목", u"금", u"토"};
const char16_t* const kKoreanDayNames[7] = {u"일요일", u"월요일", u"화요일", u"수요일",
                                            u"목요일", u"금요일", u"토요일"};

// The entry for a month 1..12 or a weekday 1..7. A number outside the table
// has no name: the caller then leaves the value as it came rather than
// reading beyond the table.
template <size_t N> std::optional<CString> NameAt(const char16_t* const (&table)[N], int number) {
    if (number < 1 || number > static_cast<int>(N))
        return std::nullopt;
    return CString(table[number - 1]);
}

// One field of the value: its text as it stands, and its number.
struct DateField {
    bool present = false;
    CString text;
    int number = 0;
};

struct DateFields {
    DateField year, month, day, hour, minute, second;
};

// The text without a leading zero: itself from 10 on, else its second
// character (" 3" and "03" both give "3").
CString WithoutLeadingZero(const DateField& field) {
    return field.number >= 10 ? field.text : field.text.Mid(1, 1);
}

int FindToken(const CString& text, std::u16string_view token) {
    const size_t at = text.View().find(token);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

bool ReplaceFirst(CString& text, std::u16string_view token, const CString& replacement) {
    const size_t at = text.View().find(token);
    if (at == std::u16string_view::npos)
        return false;
    text.Str().replace(at, token.size(), replacement.Str());
    return true;
}

// Reads a field that must stand inside the value (month, day).
bool ReadRequiredField(const CString& value, int at, int low, int high, DateField& field) {
    if (at < 0)
        return true; // the layout has no such field
    if (at >= value.GetLength())
        return false;
    field.text = value.Mid(at, 2);
    field.number = StringToInt(field.text);
    if (field.number < low || field.number > high)
        return false;
    field.present = true;
    return true;
}

// Reads a time field; one that the value is too short for reads as "00".
bool ReadTimeField(const CString& value, int at, int high, DateField& field) {
    if (at < 0)
        return true;
    if (at >= value.GetLength()) {
        field.text = CString(u"00");
        field.number = 0;
        field.present = true;
        return true;
    }
    field.text = value.Mid(at, 2);
    field.number = StringToInt(field.text);
    if (field.number < 0 || field.number > high)
        return false;
    field.present = true;
    return true;
}

// A compact date ("20240305", "20240305103000") has no separators: a value
// with one is laid out already and is never cut into compact pieces.
bool HasNoDateSeparator(const CString& value) {
    return value.View().find_first_of(u"-:/. ") == std::u16string_view::npos;
}

bool ReadFields(const CString& value, const CString& inputLayout, DateFields& f) {
    CString layout = inputLayout;
    layout.MakeUpper();
    int yearAt = FindToken(layout, u"YYYY");
    if (yearAt >= 0) {
        f.year.present = true;
        f.year.text = value.Mid(yearAt, 4);
        f.year.number = StringToInt(f.year.text);
    }
    return ReadRequiredField(value, FindToken(layout, u"MM"), 1, 12, f.month) &&
           ReadRequiredField(value, FindToken(layout, u"DD"), 1, 31, f.day) &&
           ReadTimeField(value, FindToken(layout, u"HH"), 24, f.hour) &&
           ReadTimeField(value, FindToken(layout, u"MI"), 60, f.minute) &&
           ReadTimeField(value, FindToken(layout, u"SS"), 60, f.second);
}

// What a token of the mask is replaced by.
enum class DatePart : uint8_t {
    Year,
    YearShort,
    MonthName,
    MonthAbbreviation,
    Month,
    MonthNoZero,
    DayOfYear,
    DayName,
    DayAbbreviation,
    KoreanDayName,
    KoreanDayAbbreviation,
    Day,
    DayNoZero,
    Hour24,
    Hour12,
    AmPm,
    Minute,
    Second,
    Count
};

// The replacement of a part from the fields read, or none when it needs a
// field or a calendar fact that is not there.
std::optional<CString> PartText(const DateFields& f, DatePart part) {
    const bool date = f.year.present && f.month.present && f.day.present;
    switch (part) {
    case DatePart::Year:
        return f.year.present ? std::optional<CString>(f.year.text) : std::nullopt;
    case DatePart::YearShort:
        return f.year.present ? std::optional<CString>(f.year.text.Mid(2, 2)) : std::nullopt;
    case DatePart::MonthName:
        return f.month.present ? NameAt(kMonthNames, f.month.number) : std::nullopt;
    case DatePart::MonthAbbreviation:
        return f.month.present ? NameAt(kMonthAbbreviations, f.month.number) : std::nullopt;
    case DatePart::Month:
        return f.month.present ? std::optional<CString>(f.month.text) : std::nullopt;
    case DatePart::MonthNoZero:
        return f.month.present ? std::optional<CString>(WithoutLeadingZero(f.month)) : std::nullopt;
    case DatePart::DayOfYear: {
        if (!date)
            return std::nullopt;
        const int dayOfYear = CivilDayOfYear(f.year.number, f.month.number, f.day.number);
        // A date that passes the field checks but does not exist (31 April)
        // has no day of the year.
        if (dayOfYear < 1)
            return std::nullopt;
        return PadLeft(IntToString(dayOfYear), 3, CString(u"0"));
    }
    case DatePart::DayName:
    case DatePart::DayAbbreviation:
    case DatePart::KoreanDayName:
    case DatePart::KoreanDayAbbreviation: {
        if (!date)
            return std::nullopt;
        const int weekday = CivilDayOfWeek(f.year.number, f.month.number, f.day.number);
        if (part == DatePart::DayName)
            return NameAt(kDayNames, weekday);
        if (part == DatePart::DayAbbreviation)
            return NameAt(kDayAbbreviations, weekday);
        if (part == DatePart::KoreanDayName)
            return NameAt(kKoreanDayNames, weekday);
        return NameAt(kKoreanDayAbbreviations, weekday);
    }
    case DatePart::Day:
        return f.day.present ? std::optional<CString>(f.day.text) : std::nullopt;
    case DatePart::DayNoZero:
        return f.day.present ? std::optional<CString>(WithoutLeadingZero(f.day)) : std::nullopt;
    case DatePart::Hour24:
        return f.hour.present ? std::optional<CString>(f.hour.text) : std::nullopt;
    case DatePart::Hour12:
        if (!f.hour.present)
            return std::nullopt;
        return f.hour.number < 12 ? f.hour.text : PadLeft(IntToString(f.hour.number - 12), 2, CString(u"0"));
    case DatePart::AmPm:
        if (!f.hour.present)
            return std::nullopt;
        return CString(f.hour.number < 12 ? u"AM" : u"PM");
    case DatePart::Minute:
        return f.minute.present ? std::optional<CString>(f.minute.text) : std::nullopt;
    case DatePart::Second:
        return f.second.present ? std::optional<CString>(f.second.text) : std::nullopt;
    case DatePart::Count:
        break;
    }
    return std::nullopt;
}

// The substitutions of the mask's tokens into w, in their fixed order, each
// part's text coming from `text` (a DatePart -> std::optional<CString>).
// False when a token's part has no text. `stage` hears of the hour and the
// minute steps before they look at w (see CompileDateMask).
template <class Text, class Stage> bool SubstituteTokens(CString& w, Text&& text, Stage&& stage) {
    auto has = [&w](std::u16string_view token) { return FindToken(w, token) >= 0; };
    auto replace = [&](std::u16string_view token, DatePart part) {
        const std::optional<CString> t = text(part);
        return t && (ReplaceFirst(w, token, *t), true);
    };

    // Year.
    if (has(u"YYYY")) {
        if (!replace(u"YYYY", DatePart::Year))
            return false;
    } else if (has(u"YY")) {
        if (!replace(u"YY", DatePart::YearShort))
            return false;
    }

    // Month: only the first kind of month token that occurs.
    if (has(u"MMMM") || has(u"MMM")) {
        const bool full = has(u"MMMM");
        if (!replace(full ? u"MMMM" : u"MMM", full ? DatePart::MonthName : DatePart::MonthAbbreviation))
            return false;
    } else if (has(u"MM")) {
        if (!replace(u"MM", DatePart::Month))
            return false;
    } else {
        int at = w.Find(u'M');
        // An "M" that begins "MI" is the minutes token, never the month.
        if (at >= 0 && w[at + 1] != u'I') {
            const std::optional<CString> t = text(DatePart::MonthNoZero);
            if (!t)
                return false;
            w = w.Left(at) + *t + w.Mid(at + 1);
        }
    }

    // Day of the year.
    if (has(u"JJJ") && !replace(u"JJJ", DatePart::DayOfYear))
        return false;

    // Day of the week.
    if (has(u"DDDD") || has(u"DDD")) {
        const bool full = has(u"DDDD");
        const int at = FindToken(w, full ? u"DDDD" : u"DDD");
        const int tokenLength = full ? 4 : 3;
        const bool korean = w.View().substr(static_cast<size_t>(at + tokenLength)).starts_with(u"KR");
        const DatePart part = full ? (korean ? DatePart::KoreanDayName : DatePart::DayName)
                                   : (korean ? DatePart::KoreanDayAbbreviation : DatePart::DayAbbreviation);
        const std::optional<CString> name = text(part);
        if (!name)
            return false;
        const int replaced = tokenLength + (korean ? 2 : 0);
        w = w.Left(at) + *name + w.Mid(at + replaced);
    }

    // Day.
    if (has(u"DD")) {
        if (!replace(u"DD", DatePart::Day))
            return false;
    } else if (has(u"D")) {
        if (!replace(u"D", DatePart::DayNoZero))
            return false;
    }

    // Hour, on a 24-hour clock or a 12-hour one.
    stage(DatePart::Hour24);
    if (has(u"HH24")) {
        if (!replace(u"HH24", DatePart::Hour24))
            return false;
    } else if (has(u"HH")) {
        if (!replace(u"HH", DatePart::Hour12))
            return false;
    }
    if (has(u"AM/PM") && !replace(u"AM/PM", DatePart::AmPm))
        return false;

    stage(DatePart::Minute);
    if (has(u"MI") && !replace(u"MI", DatePart::Minute))
        return false;
    if (has(u"SS") && !replace(u"SS", DatePart::Second))
        return false;
    return true;
}

// The text the mask gives for a value: the mask upper-cased, its tokens
// replaced, trailing blanks dropped, the whole upper-cased.
template <class Text, class Stage>
bool ApplyMask(const CString& mask, CString& w, Text&& text, Stage&& stage) {
    w = mask;
    w.MakeUpper();
    if (!SubstituteTokens(w, text, stage))
        return false;
    w.TrimRight();
    w.MakeUpper();
    return true;
}

// A mask worked out once: ApplyMask run with a stand-in unit for every part,
// so that formatting a value only copies the mask's text and writes the
// parts' texts at the stand-ins. That gives the same text as ApplyMask on
// the value's own fields whenever those texts cannot form or break a token
// themselves: the fields must be all digits (letters in a field could make
// tokens), which leaves only "24" after "HH" and "AM" or "PM" before "I";
// masks where a stand-in sits there are never used this way.
constexpr char16_t kFirstStandIn = 0xE000;
constexpr char16_t kLastStandIn = kFirstStandIn + static_cast<char16_t>(DatePart::Count) - 1;

struct DateMaskPlan {
    bool usable = false;
    CString text;
};

bool IsStandIn(char16_t c) {
    return c >= kFirstStandIn && c <= kLastStandIn;
}

char16_t StandIn(DatePart part) {
    return static_cast<char16_t>(kFirstStandIn + static_cast<char16_t>(part));
}

DateMaskPlan CompileDateMask(const CString& mask) {
    DateMaskPlan plan;
    CString upper = mask;
    upper.MakeUpper();
    for (char16_t c : upper.View()) {
        if (IsStandIn(c))
            return plan;
    }
    CString w;
    bool risky = false;
    auto standIn = [](DatePart part) { return std::optional<CString>(CString(StandIn(part))); };
    auto stage = [&w, &risky](DatePart next) {
        const std::u16string_view v = w.View();
        for (size_t i = 1; i < v.size(); ++i) {
            const std::u16string_view before = v.substr(0, i);
            if (next == DatePart::Hour24 && IsStandIn(v[i]) &&
                (before.ends_with(u"HH") || before.ends_with(u"HH2")))
                risky = true;
            if (next == DatePart::Minute && v[i - 1] == StandIn(DatePart::AmPm) && v[i] == u'I')
                risky = true;
        }
    };
    if (!ApplyMask(mask, w, standIn, stage) || risky)
        return plan;
    plan.usable = true;
    plan.text = w;
    return plan;
}

// The fields of a value of one of the usual layouts, all digits: 8 units
// (YYYYMMDD), 14 (YYYYMMDDHHMISS), 10 (YYYY-MM-DD) or 19 (YYYY-MM-DD
// HH:MI:SS), checked as ReadFields checks them. False for anything else.
struct DigitFields {
    const char16_t* year = nullptr;
    const char16_t* month = nullptr;
    const char16_t* day = nullptr;
    const char16_t* hour = nullptr; // null when the layout has no time
    const char16_t* minute = nullptr;
    const char16_t* second = nullptr;
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
};

bool ReadDigits(const char16_t* p, int n, int& number) {
    number = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < u'0' || p[i] > u'9')
            return false;
        number = number * 10 + (p[i] - u'0');
    }
    return true;
}

bool ReadDigitFields(std::u16string_view v, DigitFields& f) {
    static const char16_t kZeros[] = u"00";
    const char16_t* p = v.data();
    size_t monthAt = 0, dayAt = 0, hourAt = 0, minuteAt = 0, secondAt = 0;
    switch (v.size()) {
    case 8:
        monthAt = 4, dayAt = 6;
        break;
    case 14:
        monthAt = 4, dayAt = 6, hourAt = 8, minuteAt = 10, secondAt = 12;
        break;
    case 10:
        monthAt = 5, dayAt = 8;
        break;
    case 19:
        monthAt = 5, dayAt = 8, hourAt = 11, minuteAt = 14, secondAt = 17;
        break;
    default:
        return false;
    }
    f.year = p, f.month = p + monthAt, f.day = p + dayAt;
    if (!ReadDigits(f.year, 4, f.y) || !ReadDigits(f.month, 2, f.m) || !ReadDigits(f.day, 2, f.d) ||
        f.m < 1 || f.m > 12 || f.d < 1 || f.d > 31)
        return false;
    if (v.size() == 10)
        return true;
    // A compact date reads its time as 00:00:00.
    f.hour = hourAt > 0 ? p + hourAt : kZeros;
    f.minute = hourAt > 0 ? p + minuteAt : kZeros;
    f.second = hourAt > 0 ? p + secondAt : kZeros;
    return ReadDigits(f.hour, 2, f.h) && ReadDigits(f.minute, 2, f.mi) && ReadDigits(f.second, 2, f.s) &&
           f.h <= 24 && f.mi <= 60 && f.s <= 60;
}

void AppendUpper(std::u16string& out, const char16_t* text) {
    for (; *text != 0; ++text)
        out.push_back(platform::ToUpperUnit(*text));
}

void AppendTwoDigits(std::u16string& out, int n) {
    out.push_back(static_cast<char16_t>(u'0' + n / 10));
    out.push_back(static_cast<char16_t>(u'0' + n % 10));
}

// A time field's two digits; false when the value has no time.
bool AppendTimeField(std::u16string& out, const char16_t* field) {
    if (field == nullptr)
        return false;
    out.append(field, 2);
    return true;
}

// PartText for digit fields, upper-cased as ApplyMask leaves it, appended.
bool AppendPart(std::u16string& out, const DigitFields& f, DatePart part) {
    const bool time = f.hour != nullptr;
    switch (part) {
    case DatePart::Year:
        out.append(f.year, 4);
        return true;
    case DatePart::YearShort:
        out.append(f.year + 2, 2);
        return true;
    case DatePart::MonthName:
        AppendUpper(out, kMonthNames[f.m - 1]);
        return true;
    case DatePart::MonthAbbreviation:
        AppendUpper(out, kMonthAbbreviations[f.m - 1]);
        return true;
    case DatePart::Month:
        out.append(f.month, 2);
        return true;
    case DatePart::MonthNoZero:
        out.append(f.m >= 10 ? f.month : f.month + 1, f.m >= 10 ? 2 : 1);
        return true;
    case DatePart::DayOfYear: {
        const int dayOfYear = CivilDayOfYear(f.y, f.m, f.d);
        if (dayOfYear < 1)
            return false;
        out.push_back(static_cast<char16_t>(u'0' + dayOfYear / 100));
        AppendTwoDigits(out, dayOfYear % 100);
        return true;
    }
    case DatePart::DayName:
    case DatePart::DayAbbreviation:
    case DatePart::KoreanDayName:
    case DatePart::KoreanDayAbbreviation: {
        const int weekday = CivilDayOfWeek(f.y, f.m, f.d);
        if (weekday < 1 || weekday > 7)
            return false;
        const char16_t* const* table = part == DatePart::DayName           ? kDayNames
                                       : part == DatePart::DayAbbreviation ? kDayAbbreviations
                                       : part == DatePart::KoreanDayName   ? kKoreanDayNames
                                                                           : kKoreanDayAbbreviations;
        AppendUpper(out, table[weekday - 1]);
        return true;
    }
    case DatePart::Day:
        out.append(f.day, 2);
        return true;
    case DatePart::DayNoZero:
        out.append(f.d >= 10 ? f.day : f.day + 1, f.d >= 10 ? 2 : 1);
        return true;
    case DatePart::Hour24:
        return AppendTimeField(out, f.hour);
    case DatePart::Hour12:
        if (time && f.h >= 12) {
            AppendTwoDigits(out, f.h - 12);
            return true;
        }
        return AppendTimeField(out, f.hour);
    case DatePart::AmPm:
        if (time)
            out.append(f.h < 12 ? u"AM" : u"PM");
        return time;
    case DatePart::Minute:
        return AppendTimeField(out, f.minute);
    case DatePart::Second:
        return AppendTimeField(out, f.second);
    case DatePart::Count:
        break;
    }
    return false;
}

// The common case of FormatDateValue without a text per token: a value of
// digit fields through a mask worked out before. False, with `out` as it
// was, when that case does not apply.
bool TryAppendDateValue(std::u16string& out, std::u16string_view value, const CString& mask) {
    if (mask.IsEmpty())
        return false;
    DigitFields fields;
    if (!ReadDigitFields(value, fields))
        return false;
    const DateMaskPlan& plan = CachedMaskPlan<DateMaskPlan>(mask, CompileDateMask);
    if (!plan.usable)
        return false;
    const size_t mark = out.size();
    for (char16_t c : plan.text.View()) {
        if (!IsStandIn(c)) {
            out.push_back(c);
        } else if (!AppendPart(out, fields, static_cast<DatePart>(c - kFirstStandIn))) {
            out.resize(mark);
            return false;
        }
    }
    return true;
}

} // namespace

CString FormatDateByMask(const CString& value, const CString& inputLayout, const CString& mask) {
    if (value.IsEmpty() || inputLayout.IsEmpty() || mask.IsEmpty())
        return value;
    DateFields fields;
    if (!ReadFields(value, inputLayout, fields))
        return value;
    CString w;
    if (!ApplyMask(
            mask, w, [&fields](DatePart part) { return PartText(fields, part); }, [](DatePart) {}))
        return value;
    return w;
}

CString FormatDateValue(const CString& value, const CString& mask) {
    std::u16string out;
    if (TryAppendDateValue(out, value.View(), mask))
        return CString(std::move(out));
    CString copy = value;
    // A value with separators is no compact date: it is shown as it was
    // given, never as its pieces rearranged ("99999999-01-01" is no
    // "9999-99-99 -0:1-:01").
    const bool digits = HasNoDateSeparator(value);
    if (digits && value.GetLength() == 8) {
        copy = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + CString(u" 00:00:00");
    } else if (digits && value.GetLength() == 14) {
        copy = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + u' ' + value.Mid(8, 2) +
               u':' + value.Mid(10, 2) + u':' + value.Mid(12, 2);
    }
    const CString layout(copy.GetLength() == 10 ? u"YYYY-MM-DD" : u"YYYY-MM-DD HH:MI:SS");
    return FormatDateByMask(copy, layout, mask);
}

bool IsDateValue(const CString& value) {
    DigitFields digits;
    if (ReadDigitFields(value.View(), digits))
        return true;
    // The layouts FormatDateValue reads any other value with.
    CString copy = value;
    // A value with separators is no compact date.
    const bool compact = HasNoDateSeparator(value);
    if (compact && value.GetLength() == 8)
        copy = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2);
    else if (compact && value.GetLength() == 14)
        copy = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + u' ' + value.Mid(8, 2) +
               u':' + value.Mid(10, 2) + u':' + value.Mid(12, 2);
    if (copy.GetLength() < 10)
        return false;
    int year = 0;
    DateFields fields;
    return ReadDigits(copy.View().data(), 4, year) &&
           ReadFields(copy, CString(copy.GetLength() == 10 ? u"YYYY-MM-DD" : u"YYYY-MM-DD HH:MI:SS"), fields);
}

void AppendDateValue(std::u16string& out, const CString& value, const CString& mask) {
    if (!TryAppendDateValue(out, value.View(), mask))
        out.append(FormatDateValue(value, mask).View());
}
