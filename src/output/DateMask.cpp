#include "output/DateMask.h"

#include <optional>
#include <string_view>

#include "output/CivilDate.h"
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

// The substitutions of the mask's tokens into w, in their fixed order.
// False when a token needs a field or a calendar fact that is not there.
bool SubstituteTokens(CString& w, const DateFields& f) {
    auto has = [&w](std::u16string_view token) { return FindToken(w, token) >= 0; };

    // Year.
    if (has(u"YYYY")) {
        if (!f.year.present)
            return false;
        ReplaceFirst(w, u"YYYY", f.year.text);
    } else if (has(u"YY")) {
        if (!f.year.present)
            return false;
        ReplaceFirst(w, u"YY", f.year.text.Mid(2, 2));
    }

    // Month: only the first kind of month token that occurs.
    if (has(u"MMMM") || has(u"MMM")) {
        const bool full = has(u"MMMM");
        if (!f.month.present)
            return false;
        auto name = full ? NameAt(kMonthNames, f.month.number) : NameAt(kMonthAbbreviations, f.month.number);
        if (!name)
            return false;
        ReplaceFirst(w, full ? u"MMMM" : u"MMM", *name);
    } else if (has(u"MM")) {
        if (!f.month.present)
            return false;
        ReplaceFirst(w, u"MM", f.month.text);
    } else {
        int at = w.Find(u'M');
        // An "M" that begins "MI" is the minutes token, never the month.
        if (at >= 0 && w[at + 1] != u'I') {
            if (!f.month.present)
                return false;
            w = w.Left(at) + WithoutLeadingZero(f.month) + w.Mid(at + 1);
        }
    }

    // Day of the year.
    if (has(u"JJJ")) {
        if (!f.year.present || !f.month.present || !f.day.present)
            return false;
        int dayOfYear = CivilDayOfYear(f.year.number, f.month.number, f.day.number);
        // A date that passes the field checks but does not exist (31 April)
        // has no day of the year.
        if (dayOfYear < 1)
            return false;
        ReplaceFirst(w, u"JJJ", PadLeft(IntToString(dayOfYear), 3, CString(u"0")));
    }

    // Day of the week.
    if (has(u"DDDD") || has(u"DDD")) {
        const bool full = has(u"DDDD");
        if (!f.year.present || !f.month.present || !f.day.present)
            return false;
        const int weekday = CivilDayOfWeek(f.year.number, f.month.number, f.day.number);
        const int at = FindToken(w, full ? u"DDDD" : u"DDD");
        const int tokenLength = full ? 4 : 3;
        const bool korean = w.View().substr(static_cast<size_t>(at + tokenLength)).starts_with(u"KR");
        std::optional<CString> name;
        if (full)
            name = korean ? NameAt(kKoreanDayNames, weekday) : NameAt(kDayNames, weekday);
        else
            name = korean ? NameAt(kKoreanDayAbbreviations, weekday) : NameAt(kDayAbbreviations, weekday);
        if (!name)
            return false;
        const int replaced = tokenLength + (korean ? 2 : 0);
        w = w.Left(at) + *name + w.Mid(at + replaced);
    }

    // Day.
    if (has(u"DD")) {
        if (!f.day.present)
            return false;
        ReplaceFirst(w, u"DD", f.day.text);
    } else if (has(u"D")) {
        if (!f.day.present)
            return false;
        ReplaceFirst(w, u"D", WithoutLeadingZero(f.day));
    }

    // Hour, on a 24-hour clock or a 12-hour one.
    if (has(u"HH24")) {
        if (!f.hour.present)
            return false;
        ReplaceFirst(w, u"HH24", f.hour.text);
    } else if (has(u"HH")) {
        if (!f.hour.present)
            return false;
        CString hour =
            f.hour.number < 12 ? f.hour.text : PadLeft(IntToString(f.hour.number - 12), 2, CString(u"0"));
        ReplaceFirst(w, u"HH", hour);
    }
    if (has(u"AM/PM")) {
        if (!f.hour.present)
            return false;
        ReplaceFirst(w, u"AM/PM", CString(f.hour.number < 12 ? u"AM" : u"PM"));
    }

    if (has(u"MI")) {
        if (!f.minute.present)
            return false;
        ReplaceFirst(w, u"MI", f.minute.text);
    }
    if (has(u"SS")) {
        if (!f.second.present)
            return false;
        ReplaceFirst(w, u"SS", f.second.text);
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
    CString w = mask;
    w.MakeUpper();
    if (!SubstituteTokens(w, fields))
        return value;
    w.TrimRight();
    w.MakeUpper();
    return w;
}

CString FormatDateValue(const CString& value, const CString& mask) {
    CString copy = value;
    if (value.GetLength() == 8) {
        copy = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + CString(u" 00:00:00");
    } else if (value.GetLength() == 14) {
        copy = value.Mid(0, 4) + u'-' + value.Mid(4, 2) + u'-' + value.Mid(6, 2) + u' ' + value.Mid(8, 2) +
               u':' + value.Mid(10, 2) + u':' + value.Mid(12, 2);
    }
    const CString layout(copy.GetLength() == 10 ? u"YYYY-MM-DD" : u"YYYY-MM-DD HH:MI:SS");
    return FormatDateByMask(copy, layout, mask);
}
