#include "output/NumberMask.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "output/KoreanNumberFormat.h"
#include "supporter/Rounding.h"
#include "supporter/StringSearch.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

// Stands for the decimal separator while the group separator is swapped.
constexpr char16_t kPlaceholder = u'\u0008';

bool IsPatternCharacter(char16_t c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// A non-negative whole double in decimal digits, independent of the locale.
CString WholeNumberDigits(double x) {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::floor(x), std::chars_format::fixed, 0);
    if (res.ec != std::errc())
        return CString(u"0");
    return CString::FromUtf8(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

// The twelve decimals of a non-negative double, as "%.12f" writes them.
CString TwelveDecimals(double x) {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 12);
    if (res.ec != std::errc())
        return CString(u"000000000000");
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return CString(u"000000000000");
    return CString::FromUtf8(text.substr(dot + 1));
}

// The number of runs left when text is split at c (empty pieces dropped).
int RunsBetween(const CString& text, char16_t c) {
    int runs = 0;
    bool inRun = false;
    for (char16_t unit : text.View()) {
        if (unit != c && !inRun)
            ++runs;
        inRun = unit != c;
    }
    return runs;
}

// The maximal pieces of the pattern that hold no pattern character.
std::vector<CString> LiteralRuns(const CString& pattern) {
    std::vector<CString> runs;
    const std::u16string_view text = pattern.View();
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsPatternCharacter(text[i])) {
            if (i > start)
                runs.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return runs;
}

CString ToStandardSeparators(CString pattern, const CString& group, const CString& decimal) {
    if (!decimal.IsEmpty())
        pattern = ReplaceString(pattern, decimal, CString(kPlaceholder));
    if (!group.IsEmpty())
        pattern = ReplaceString(pattern, group, CString(u","));
    if (!decimal.IsEmpty())
        pattern = ReplaceString(pattern, CString(kPlaceholder), CString(u"."));
    return pattern;
}

// An empty decimal separator keeps the standard "." so that the decimals
// never run into the integer digits; an empty group separator writes the
// groups without one.
CString FromStandardSeparators(CString number, const CString& group, const CString& decimal) {
    if (decimal.IsEmpty())
        return ReplaceString(number, CString(u","), group);
    number = ReplaceString(number, CString(u"."), CString(kPlaceholder));
    number = ReplaceString(number, CString(u","), group);
    return ReplaceString(number, CString(kPlaceholder), decimal);
}

} // namespace

CString ApplyNumberPattern(const CString& valueIn, const CString& pattern) {
    CString value = valueIn;
    // Superfluous leading zeros of a decimal value ("007.5" is 7.5).
    while (value.GetLength() > 0 && value[0] == u'0' && value.Find(u'.') >= 2)
        value = value.Mid(1);
    if (pattern.IsEmpty())
        return value;

    if (!IsNumericString(value))
        value = CString(u"0");
    value.Trim();
    bool negative = false;
    if (value.GetLength() > 0 && value[0] == u'-') {
        negative = true;
        value = value.Mid(1);
    }

    int first = -1, last = -1;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        if (IsPatternCharacter(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return pattern + value;
    const CString prefix = pattern.Left(first);
    const CString suffix = pattern.Mid(last + 1);
    CString digitPattern = pattern.Mid(first, last - first + 1);
    // A pattern that starts at its decimal point (".00") shows the integer
    // part only when it is not 0, like "#.00".
    if (digitPattern[0] == u'.')
        digitPattern = CString(u"#") + digitPattern;

    const int dot = digitPattern.Find(u'.');
    const CString integerPattern = dot >= 0 ? digitPattern.Left(dot) : digitPattern;
    const CString fractionPattern = dot >= 0 ? digitPattern.Mid(dot + 1) : CString();
    CString integerDigits = integerPattern;
    integerDigits.Remove(u',');
    const int decimals = fractionPattern.GetLength();

    // Zeros first and then "#": anything else is not a usable pattern.
    if (RunsBetween(integerDigits, u'0') > 1 || RunsBetween(fractionPattern, u'0') > 1)
        return CString();
    if (integerDigits.GetLength() >= 2 && integerDigits[0] == u'0' &&
        integerDigits[integerDigits.GetLength() - 1] == u'#')
        return CString();
    if (fractionPattern.GetLength() >= 2 && fractionPattern[0] == u'#' &&
        fractionPattern[fractionPattern.GetLength() - 1] == u'0')
        return CString();

    double x = StringToDouble(value);
    const int valueDot = value.Find(u'.');
    // The nudge RoundDecimal adds keeps the digits printed below the
    // rounded ones (1234567.89 + 0.004), never the next ones down.
    if (valueDot >= 0)
        x = RoundDecimal(x, decimals);
    const int valueDecimals = valueDot >= 0 ? value.GetLength() - valueDot - 1 : 0;

    CString intDigits = WholeNumberDigits(x);
    CString fracDigits = TwelveDecimals(x);
    while (fracDigits.GetLength() < valueDecimals)
        fracDigits += u'0';

    intDigits = PadLeft(intDigits, integerDigits.GetLength(), CString(u"0"));

    int groupSize = 0;
    const int lastComma = integerPattern.ReverseFind(u',');
    if (lastComma >= 0)
        groupSize = integerPattern.GetLength() - lastComma - 1;

    // Built from the last digit to the first, a "," before every full group.
    std::u16string reversed;
    int placed = 0;
    for (int i = intDigits.GetLength() - 1; i >= 0; --i) {
        if (groupSize != 0 && placed > 0 && placed % groupSize == 0)
            reversed.push_back(u',');
        reversed.push_back(intDigits[i]);
        ++placed;
    }
    CString integerOut(std::u16string(reversed.rbegin(), reversed.rend()));

    // Leading zeros at "#" places are not shown.
    if (intDigits.GetLength() == integerDigits.GetLength()) {
        for (int k = 0; k < integerDigits.GetLength(); ++k) {
            if (integerDigits[k] != u'#' || intDigits[k] != u'0')
                break;
            integerOut = integerOut.Mid(1);
            if (integerOut.GetLength() > 0 && integerOut[0] == u',')
                integerOut = integerOut.Mid(1);
        }
    }
    if (intDigits == CString(u"0") && integerPattern.GetLength() > 0 &&
        integerPattern[integerPattern.GetLength() - 1] == u'#')
        integerOut.Empty();

    CString fractionOut;
    int heldZeros = 0;
    for (int k = 1; k <= decimals; ++k) {
        const char16_t p = fractionPattern[k - 1];
        if (k > valueDecimals) {
            if (p == u'0')
                fractionOut += u'0';
            continue;
        }
        const char16_t d = fracDigits[k - 1];
        if (d == u'0') {
            if (p == u'0')
                fractionOut += u'0';
            else
                ++heldZeros;
            continue;
        }
        for (; heldZeros > 0; --heldZeros)
            fractionOut += u'0';
        fractionOut += d;
    }

    CString number = integerOut;
    if (!fractionOut.IsEmpty())
        number += u'.' + fractionOut;
    if (negative)
        number = u'-' + number;
    return prefix + number + suffix;
}

CString FormatTwoDigitGroups(const CString& value, const CString& decimalSeparator) {
    const int dot = value.Find(u'.');
    CString integerPart = dot >= 0 ? value.Left(dot) : value;
    CString rest = dot >= 0 ? value.Mid(dot) : CString();
    CString sign;
    if (integerPart.GetLength() > 0 && integerPart[0] == u'-') {
        sign = CString(u"-");
        integerPart = integerPart.Mid(1);
    }
    rest = ReplaceString(rest, CString(u"."), decimalSeparator);
    if (integerPart.GetLength() > 3) {
        const int headLength = integerPart.GetLength() - 3;
        integerPart = ApplyNumberPattern(integerPart.Left(headLength), CString(u"##,#0")) + u',' +
                      integerPart.Mid(headLength);
    }
    return sign + integerPart + rest;
}

CString FormatNumberMask(const CString& value, const CString& mask) {
    const int krnum = mask.Find(CString(u"krnum"));
    if (krnum >= 0) {
        const int dot = value.Find(u'.');
        const CString integerPart = dot >= 0 ? value.Left(dot) : value;
        return mask.Left(krnum) + KoreanNumberWords(integerPart) + mask.Mid(krnum + 5);
    }
    const int krphone = mask.Find(CString(u"krphone"));
    if (krphone >= 0)
        return mask.Left(krphone) + KoreanPhoneFormat(value) + mask.Mid(krphone + 7);

    // Separator markers: "pattern^group^decimal". A mask that starts with
    // "^" has none; with one marker, or more than two, the pattern before
    // the first is used with the standard separators.
    CString pattern = mask;
    bool customSeparators = false;
    CString group, decimal;
    const int firstMarker = mask.Find(u'^');
    if (firstMarker > 0) {
        pattern = mask.Left(firstMarker);
        const int secondMarker = mask.Find(u'^', firstMarker + 1);
        if (secondMarker >= 0 && mask.Find(u'^', secondMarker + 1) < 0) {
            group = mask.Mid(firstMarker + 1, secondMarker - firstMarker - 1);
            decimal = mask.Mid(secondMarker + 1);
            if (group == CString(u"2,"))
                return FormatTwoDigitGroups(value, decimal);
            customSeparators = true;
            pattern = ToStandardSeparators(pattern, group, decimal);
        }
    }

    const std::vector<CString> runs = LiteralRuns(pattern);
    CString before, after, number;
    if (runs.empty()) {
        number = ApplyNumberPattern(value, pattern);
    } else if (runs.size() == 1) {
        const CString& run = runs[0];
        if (pattern.Left(run.GetLength()) == run) {
            before = run;
            number = ApplyNumberPattern(value, pattern.Mid(run.GetLength()));
        } else {
            // Pattern characters after the literal run are dropped.
            number = ApplyNumberPattern(value, pattern.Left(pattern.Find(run)));
            after = run;
        }
    } else if (runs.size() == 2) {
        before = runs[0];
        after = runs[1];
        const int start = before.GetLength();
        const int end = pattern.Find(after);
        number = ApplyNumberPattern(value, end > start ? pattern.Mid(start, end - start) : CString());
    } else {
        return value;
    }
    if (customSeparators)
        number = FromStandardSeparators(number, group, decimal);
    return before + number + after;
}
