#include "output/NumberMask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/KoreanNumberFormat.h"
#include "output/MaskPlanCache.h"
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

// The whole part of a double in decimal digits, independent of the locale,
// written over `digits`.
void WholeNumberDigits(double x, std::u16string& digits) {
    digits.clear();
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::floor(x), std::chars_format::fixed, 0);
    if (res.ec != std::errc()) {
        digits.push_back(u'0');
        return;
    }
    for (const char* c = buf; c < res.ptr; ++c)
        digits.push_back(static_cast<char16_t>(*c));
}

// The twelve decimals of a non-negative double, as "%.12f" writes them.
struct TwelveDecimals {
    explicit TwelveDecimals(double x) {
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 12);
        if (res.ec != std::errc())
            return;
        std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
        const size_t dot = text.find('.');
        if (dot == std::string_view::npos)
            return;
        text.remove_prefix(dot + 1);
        text.copy(digits, std::min(text.size(), sizeof digits));
    }
    // The k-th decimal (from 0); those beyond the twelfth are 0.
    char16_t At(int k) const {
        return k < static_cast<int>(sizeof digits) ? static_cast<char16_t>(digits[k]) : u'0';
    }

    char digits[12] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
};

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

// One digit pattern worked out: what ApplyNumberPattern needs of it before
// it looks at a value.
struct PatternPlan {
    enum class Shape : uint8_t {
        Empty,    // the value as it is
        NoDigits, // the pattern, then the value
        Invalid,  // the empty text
        Digits,
    };
    Shape shape = Shape::Empty;
    std::u16string text; // the whole pattern (NoDigits)
    std::u16string prefix, suffix;
    std::u16string integerDigits; // the integer pattern without its ","
    std::u16string fractionPattern;
    int groupSize = 0;
    bool integerEndsWithHash = false;
};

PatternPlan CompilePattern(const CString& pattern) {
    PatternPlan plan;
    if (pattern.IsEmpty())
        return plan;
    int first = -1, last = -1;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        if (IsPatternCharacter(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        plan.shape = PatternPlan::Shape::NoDigits;
        plan.text = pattern.Str();
        return plan;
    }
    plan.prefix = pattern.Left(first).Str();
    plan.suffix = pattern.Mid(last + 1).Str();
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

    // Zeros first and then "#": anything else is not a usable pattern.
    plan.shape = PatternPlan::Shape::Invalid;
    if (RunsBetween(integerDigits, u'0') > 1 || RunsBetween(fractionPattern, u'0') > 1)
        return plan;
    if (integerDigits.GetLength() >= 2 && integerDigits[0] == u'0' &&
        integerDigits[integerDigits.GetLength() - 1] == u'#')
        return plan;
    if (fractionPattern.GetLength() >= 2 && fractionPattern[0] == u'#' &&
        fractionPattern[fractionPattern.GetLength() - 1] == u'0')
        return plan;

    plan.shape = PatternPlan::Shape::Digits;
    plan.integerDigits = integerDigits.Str();
    plan.fractionPattern = fractionPattern.Str();
    const int lastComma = integerPattern.ReverseFind(u',');
    if (lastComma >= 0)
        plan.groupSize = integerPattern.GetLength() - lastComma - 1;
    plan.integerEndsWithHash =
        integerPattern.GetLength() > 0 && integerPattern[integerPattern.GetLength() - 1] == u'#';
    return plan;
}

std::u16string_view TrimmedView(std::u16string_view text) {
    while (!text.empty() && platform::IsSpaceUnit(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && platform::IsSpaceUnit(text.front()))
        text.remove_prefix(1);
    return text;
}

// ApplyNumberPattern's text for the value, appended to `out`.
void AppendPattern(std::u16string& out, const PatternPlan& plan, std::u16string_view value) {
    // Superfluous leading zeros of a decimal value ("007.5" is 7.5).
    for (;;) {
        const size_t dot = value.find(u'.');
        if (value.empty() || value[0] != u'0' || dot == std::u16string_view::npos || dot < 2)
            break;
        value.remove_prefix(1);
    }
    if (plan.shape == PatternPlan::Shape::Empty) {
        out.append(value);
        return;
    }

    double x = 0;
    if (value.empty() || !TryReadDecimalNumber(value, x)) {
        // A number too large to calculate with is shown as it was given:
        // a 0 in its place would pass for the value.
        if (IsNumberBeyondRange(value)) {
            out.append(TrimmedView(value));
            return;
        }
        value = u"0";
    }
    value = TrimmedView(value);
    bool negative = false;
    if (!value.empty() && value[0] == u'-') {
        negative = true;
        value.remove_prefix(1);
    }
    if (plan.shape == PatternPlan::Shape::NoDigits) {
        out.append(plan.text);
        out.append(value);
        return;
    }
    if (plan.shape == PatternPlan::Shape::Invalid)
        return;

    const int decimals = static_cast<int>(plan.fractionPattern.size());
    const int width = static_cast<int>(plan.integerDigits.size());
    if (!TryReadDecimalNumber(value, x))
        x = 0.0;
    const size_t valueDot = value.find(u'.');
    // The nudge RoundDecimal adds keeps the digits printed below the
    // rounded ones (1234567.89 + 0.004), never the next ones down.
    if (valueDot != std::u16string_view::npos)
        x = RoundDecimal(x, decimals);
    const int valueDecimals =
        valueDot != std::u16string_view::npos ? static_cast<int>(value.size() - valueDot - 1) : 0;

    thread_local std::u16string digits;
    WholeNumberDigits(x, digits);
    const TwelveDecimals fraction(x);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), u'0');
    const int n = static_cast<int>(digits.size());

    // Leading zeros at "#" places are not shown, nor the "," after them.
    int hidden = 0;
    if (n == width) {
        while (hidden < n && plan.integerDigits[static_cast<size_t>(hidden)] == u'#' &&
               digits[static_cast<size_t>(hidden)] == u'0')
            ++hidden;
    }
    if (n == 1 && digits[0] == u'0' && plan.integerEndsWithHash)
        hidden = n;

    out.append(plan.prefix);
    if (negative)
        out.push_back(u'-');
    // A "," before every full group, counted from the last digit.
    for (int j = hidden; j < n; ++j) {
        if (plan.groupSize != 0 && j > hidden && (n - j) % plan.groupSize == 0)
            out.push_back(u',');
        out.push_back(digits[static_cast<size_t>(j)]);
    }

    const size_t dotAt = out.size();
    out.push_back(u'.');
    int heldZeros = 0;
    for (int k = 1; k <= decimals; ++k) {
        const char16_t p = plan.fractionPattern[static_cast<size_t>(k - 1)];
        if (k > valueDecimals) {
            if (p == u'0')
                out.push_back(u'0');
            continue;
        }
        const char16_t d = fraction.At(k - 1);
        if (d == u'0') {
            if (p == u'0')
                out.push_back(u'0');
            else
                ++heldZeros;
            continue;
        }
        for (; heldZeros > 0; --heldZeros)
            out.push_back(u'0');
        out.push_back(d);
    }
    if (out.size() == dotAt + 1)
        out.pop_back();
    out.append(plan.suffix);
}

// A whole mask worked out once.
struct NumberMaskPlan {
    enum class Kind : uint8_t {
        KoreanWords,    // "krnum" at `at`
        KoreanPhone,    // "krphone" at `at`
        TwoDigitGroups, // "^2,^decimal"
        ValueAsIs,      // more literal runs than a mask can have
        Pattern,        // before, the pattern's number, after
    };
    Kind kind = Kind::Pattern;
    int at = 0;
    std::u16string before, after;
    PatternPlan pattern;
    // "pattern^group^decimal": the number's "," become `group` and its "."
    // (and the placeholder) `decimal`.
    bool customSeparators = false;
    std::u16string group, decimal;
};

NumberMaskPlan CompileNumberMask(const CString& mask) {
    NumberMaskPlan plan;
    const int krnum = mask.Find(CString(u"krnum"));
    if (krnum >= 0) {
        plan.kind = NumberMaskPlan::Kind::KoreanWords;
        plan.at = krnum;
        return plan;
    }
    const int krphone = mask.Find(CString(u"krphone"));
    if (krphone >= 0) {
        plan.kind = NumberMaskPlan::Kind::KoreanPhone;
        plan.at = krphone;
        return plan;
    }

    // Separator markers: "pattern^group^decimal". A mask that starts with
    // "^" has none; with one marker, or more than two, the pattern before
    // the first is used with the standard separators.
    CString pattern = mask;
    const int firstMarker = mask.Find(u'^');
    if (firstMarker > 0) {
        pattern = mask.Left(firstMarker);
        const int secondMarker = mask.Find(u'^', firstMarker + 1);
        if (secondMarker >= 0 && mask.Find(u'^', secondMarker + 1) < 0) {
            const CString group = mask.Mid(firstMarker + 1, secondMarker - firstMarker - 1);
            const CString decimal = mask.Mid(secondMarker + 1);
            plan.decimal = decimal.Str();
            if (group == CString(u"2,")) {
                plan.kind = NumberMaskPlan::Kind::TwoDigitGroups;
                return plan;
            }
            plan.customSeparators = true;
            // A placeholder in the group text turns into the decimal
            // separator as well, as the rewrite in three steps leaves it.
            plan.group =
                decimal.IsEmpty() ? group.Str() : ReplaceString(group, CString(kPlaceholder), decimal).Str();
            pattern = ToStandardSeparators(pattern, group, decimal);
        }
    }

    const std::vector<CString> runs = LiteralRuns(pattern);
    CString number;
    if (runs.empty()) {
        number = pattern;
    } else if (runs.size() == 1) {
        const CString& run = runs[0];
        if (pattern.Left(run.GetLength()) == run) {
            plan.before = run.Str();
            number = pattern.Mid(run.GetLength());
        } else {
            // Pattern characters after the literal run are dropped.
            number = pattern.Left(pattern.Find(run));
            plan.after = run.Str();
        }
    } else if (runs.size() == 2) {
        plan.before = runs[0].Str();
        plan.after = runs[1].Str();
        const int start = runs[0].GetLength();
        const int end = pattern.Find(runs[1]);
        if (end > start)
            number = pattern.Mid(start, end - start);
    } else {
        plan.kind = NumberMaskPlan::Kind::ValueAsIs;
        return plan;
    }
    plan.pattern = CompilePattern(number);
    return plan;
}

} // namespace

CString ApplyNumberPattern(const CString& value, const CString& pattern) {
    std::u16string out;
    AppendPattern(out, CompilePattern(pattern), value.View());
    return CString(std::move(out));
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

void AppendNumberMask(std::u16string& out, const CString& value, const CString& mask) {
    const NumberMaskPlan& plan = CachedMaskPlan<NumberMaskPlan>(mask, CompileNumberMask);
    switch (plan.kind) {
    case NumberMaskPlan::Kind::KoreanWords: {
        const int dot = value.Find(u'.');
        const CString integerPart = dot >= 0 ? value.Left(dot) : value;
        out.append(mask.View().substr(0, static_cast<size_t>(plan.at)));
        out.append(KoreanNumberWords(integerPart).View());
        out.append(mask.View().substr(static_cast<size_t>(plan.at) + 5));
        return;
    }
    case NumberMaskPlan::Kind::KoreanPhone:
        out.append(mask.View().substr(0, static_cast<size_t>(plan.at)));
        out.append(KoreanPhoneFormat(value).View());
        out.append(mask.View().substr(static_cast<size_t>(plan.at) + 7));
        return;
    case NumberMaskPlan::Kind::TwoDigitGroups:
        out.append(FormatTwoDigitGroups(value, CString(plan.decimal)).View());
        return;
    case NumberMaskPlan::Kind::ValueAsIs:
        out.append(value.View());
        return;
    case NumberMaskPlan::Kind::Pattern:
        break;
    }
    out.append(plan.before);
    if (!plan.customSeparators) {
        AppendPattern(out, plan.pattern, value.View());
    } else {
        thread_local std::u16string number;
        number.clear();
        AppendPattern(number, plan.pattern, value.View());
        // An empty decimal separator keeps the standard "." so that the
        // decimals never run into the integer digits; an empty group
        // separator writes the groups without one.
        const bool mapDecimal = !plan.decimal.empty();
        for (char16_t c : number) {
            if (c == u',')
                out.append(plan.group);
            else if (mapDecimal && (c == u'.' || c == kPlaceholder))
                out.append(plan.decimal);
            else
                out.push_back(c);
        }
    }
    out.append(plan.after);
}

CString FormatNumberMask(const CString& value, const CString& mask) {
    std::u16string out;
    AppendNumberMask(out, value, mask);
    return CString(std::move(out));
}

MaskSeparators SplitMaskSeparators(const CString& mask) {
    MaskSeparators split;
    split.pattern = mask;
    const int firstMarker = mask.Find(u'^');
    if (firstMarker <= 0)
        return split;
    const int secondMarker = mask.Find(u'^', firstMarker + 1);
    if (secondMarker < 0 || mask.Find(u'^', secondMarker + 1) >= 0)
        return split;
    split.group = mask.Mid(firstMarker + 1, secondMarker - firstMarker - 1);
    split.decimal = mask.Mid(secondMarker + 1);
    split.marked = true;
    split.pattern = ToStandardSeparators(mask.Left(firstMarker), split.group, split.decimal);
    return split;
}
