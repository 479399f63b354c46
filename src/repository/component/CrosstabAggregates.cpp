/*
 * Turns the values of a crosstab into one result, by three routes. The list functions pick the
 * kind from the formula, then join the texts or feed them to a CrosstabValueAccumulator; the
 * array, vector and "#"-joined forms all end in the pointer-and-count overload.
 * AccumulateAggregate keeps no state: its caller holds the running value and the number taken.
 * AggregateSubtotalValues works on the texts already gathered in m_subtotalValues and answers in
 * the subtotal form.
 */
#include "repository/component/CrosstabAggregates.h"

#include <string>

#include "repository/component/CCrossTabComponent.h"
#include "supporter/ExpressionScan.h"
#include "supporter/ValueConvert.h"

namespace {

int AggregateKindOfName(const CString& name) {
    if (name == CString(u"sum"))
        return kCrosstabSum;
    if (name == CString(u"count"))
        return kCrosstabCount;
    if (name == CString(u"max"))
        return kCrosstabMax;
    if (name == CString(u"min"))
        return kCrosstabMin;
    if (name == CString(u"avg"))
        return kCrosstabAvg;
    return kCrosstabJoin;
}

// Empty values keep their separators: "a", "", "b" gives two spaces between a and b.
CString JoinValuesWithSpaces(const CString* values, int n) {
    CString joined;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            joined += CString(u" ");
        joined += values[i];
    }
    return joined;
}

} // namespace

int ParseAggregateName(const CString& text) {
    // The order must follow CrosstabAggregateKind, since index + 1 is returned as the kind. Table
    // order decides, not text position: "max(:A)+sum(:B)" gives 1.
    static const char16_t* const kNames[] = {u"sum(", u"count(", u"max(", u"min(", u"avg("};
    for (int i = 0; i < 5; ++i) {
        if (text.Find(CString(kNames[i])) >= 0)
            return i + 1;
    }
    return 0;
}

int AggregateKindOfFormula(const CString& formula) {
    // Stopping at the first ")" finds the innermost call: in "round(sum(:DATA),2)" the text before
    // its "(" is "round(sum", and the cut after the remaining bracket leaves "sum".
    const int close = FindCharOutsideQuotes(formula, u')', 0);
    if (close < 0)
        return kCrosstabJoin;
    // At 0 there is a bracket but no name in front of it, so this joins as well.
    const int open = FindLastCharOutsideQuotes(formula.Left(close), u'(');
    if (open <= 0)
        return kCrosstabJoin;
    const CString before = formula.Left(open);
    const int k = FindLastOperatorOrBracket(before);
    int start = 0;
    // A logical operator takes two characters, so the name starts one further on.
    if (k >= 0)
        start = k + (IsLogicalOperatorAt(before, k) ? 2 : 1);
    return AggregateKindOfName(before.Mid(start));
}

CString FormatValueListResult(const DecimalNumber& value) {
    return value.ShortText();
}

CString FormatSubtotalResult(const DecimalNumber& value) {
    return value.FixedText();
}

CString FormatSubtotalResult(double value) {
    return DoubleToString(value);
}

void CrosstabValueAccumulator::AddNumber(const DecimalNumber& v) {
    // The first value replaces the initial zero whatever the kind; otherwise the max of -5 and -2
    // would come out as 0.
    if (m_count == 0) {
        m_value = v;
    } else {
        switch (m_kind) {
        case kCrosstabSum:
        case kCrosstabCount:
        case kCrosstabAvg:
            m_value += v;
            break;
        case kCrosstabMax:
            if (!(m_value.Compare(v) > 0))
                m_value = v;
            break;
        case kCrosstabMin:
            if (!(v.Compare(m_value) > 0))
                m_value = v;
            break;
        default:
            break;
        }
    }
    m_count += 1;
}

CString CrosstabValueAccumulator::Result() const {
    if (m_kind == kCrosstabAvg) {
        // Returning here also keeps the division below from a zero count.
        if (m_count == 0)
            return CString();
        return FormatValueListResult(m_value.DividedBy(m_count));
    }
    return FormatValueListResult(m_count == 0 ? DecimalNumber() : m_value);
}

CString AggregateValueList(const CString* values, int n, const CString& formula) {
    if (n < 0 || (n > 0 && values == nullptr))
        n = 0;
    const int kind = AggregateKindOfFormula(formula);
    // Join has to leave before the accumulator, which would keep just the first value for that
    // kind.
    if (kind == kCrosstabJoin)
        return JoinValuesWithSpaces(values, n);
    CrosstabValueAccumulator accumulator(kind);
    for (int i = 0; i < n; ++i)
        accumulator.Add(values[i]);
    return accumulator.Result();
}

CString AggregateValueList(const std::vector<CString>& values, const CString& formula) {
    return AggregateValueList(values.data(), static_cast<int>(values.size()), formula);
}

CString AggregateValueArray(const CStringArray& values, const CString& formula) {
    return AggregateValueList(values.data(), values.GetSize(), formula);
}

CString AggregateJoinedValues(const CString& cellText, const CString& formula) {
    // Without this test the loop would yield one empty part, and a sum would show 0 instead of
    // nothing.
    if (cellText.IsEmpty())
        return CString();
    std::vector<CString> parts;
    int from = 0;
    for (;;) {
        const int at = cellText.Find(u'#', from);
        if (at < 0) {
            // The rest after the last "#" is a value even when empty: "4#8#" has three parts, so
            // avg divides by 3.
            parts.push_back(cellText.Mid(from));
            break;
        }
        parts.push_back(cellText.Mid(from, at - from));
        from = at + 1;
    }
    return AggregateValueList(parts, formula);
}

// With taken at 0 the running value is ignored, so a caller starts a new group by resetting the
// number alone. For count, 5, 0, 7 runs 1, 1, 2.
double AccumulateAggregate(double running, double value, int kind, int taken) {
    switch (kind) {
    case kCrosstabCount:
        if (value > 0)
            value = 1;
        [[fallthrough]];
    case kCrosstabSum:
    case kCrosstabAvg:
        return taken > 0 ? running + value : value;
    case kCrosstabMax:
        if (taken <= 0)
            return value;
        return running > value ? running : value;
    case kCrosstabMin:
        if (taken <= 0)
            return value;
        return value > running ? running : value;
    default:
        return 0;
    }
}

DecimalNumber AccumulateAggregate(const DecimalNumber& running, const DecimalNumber& value, int kind,
                                  int taken) {
    switch (kind) {
    case kCrosstabCount: {
        // A positive value counts as one; any other is added as it is.
        const DecimalNumber counted = value.IsPositive() ? DecimalNumber::FromInteger(1) : value;
        // The sum is made on a copy because running is the caller's and stays unchanged.
        return taken > 0 ? DecimalNumber(running) += counted : counted;
    }
    case kCrosstabSum:
    case kCrosstabAvg:
        return taken > 0 ? DecimalNumber(running) += value : value;
    case kCrosstabMax:
        if (taken <= 0)
            return value;
        return running.Compare(value) > 0 ? running : value;
    case kCrosstabMin:
        if (taken <= 0)
            return value;
        return value.Compare(running) > 0 ? running : value;
    default:
        return {};
    }
}

CString CCrossTabComponent::AggregateSubtotalValues(int kind) const {
    const size_t n = m_subtotalValues.size();
    // Counts the texts themselves, whatever they hold, unlike the count step of
    // AccumulateAggregate.
    if (kind == kCrosstabCount)
        return FormatSubtotalResult(static_cast<double>(n));
    // Relies on sum and avg being the lowest and highest numeric kinds.
    if (kind < kCrosstabSum || kind > kCrosstabAvg)
        return FormatSubtotalResult(0.0);
    if (n == 0)
        return kind == kCrosstabAvg ? CString() : FormatSubtotalResult(0.0);
    // Starting from the first value keeps max and min right for all-negative input; n is at least
    // 1 here, which the avg division below needs too.
    DecimalNumber result = DecimalNumber::FromText(m_subtotalValues[0]);
    for (size_t i = 1; i < n; ++i) {
        const DecimalNumber v = DecimalNumber::FromText(m_subtotalValues[i]);
        if (kind == kCrosstabMax) {
            if (v.Compare(result) > 0)
                result = v;
        } else if (kind == kCrosstabMin) {
            if (v.Compare(result) < 0)
                result = v;
        } else {
            result += v;
        }
    }
    if (kind == kCrosstabAvg)
        result = result.DividedBy(static_cast<int64_t>(n));
    return FormatSubtotalResult(result);
}
