#include "output/ValueFormat.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "output/DateMask.h"
#include "output/KoreanNumberFormat.h"
#include "output/NumberMask.h"
#include "supporter/StringSearch.h"
#include "supporter/StringSplit.h"
#include "supporter/TypedValues.h"

namespace {

// The type names that make a value a number or a date, matched in upper
// case as parts of the column type name. Filled once.
CStringArray UpperCased(std::initializer_list<const char16_t*> names) {
    CStringArray upper;
    for (const char16_t* name : names)
        upper.Add(CString(name).MakeUpper());
    return upper;
}
const CStringArray kNumberTypeNames = UpperCased({u"number"});
const CStringArray kDateTypeNames = UpperCased({u"date"});

bool IsDateMask(const CString& mask) {
    static const std::u16string_view kDateTokens[] = {u"YYYY", u"YY",   u"JJJ", u"MMMM",   u"MMM",   u"MM",
                                                      u"M",    u"DDDD", u"DDD", u"DDDDKR", u"DDDKR", u"DD",
                                                      u"D",    u"HH",   u"MI",  u"SS"};
    for (std::u16string_view token : kDateTokens) {
        if (mask.View().find(token) != std::u16string_view::npos)
            return true;
    }
    return false;
}

} // namespace

int GetValueTypeKind(const CString& typeName) {
    for (const CString& name : kNumberTypeNames) {
        if (typeName.Find(name) >= 0)
            return ValueTypeNumber;
    }
    for (const CString& name : kDateTypeNames) {
        if (typeName.Find(name) >= 0)
            return ValueTypeDate;
    }
    return ValueTypeOther;
}

CString FormatValue(const CString& value, const CString& mask, const CString& typeName) {
    std::u16string out;
    AppendFormattedValue(out, value, mask, typeName);
    return CString(std::move(out));
}

void AppendFormattedValue(std::u16string& out, const CString& value, const CString& mask,
                          const CString& typeName) {
    if (value.IsEmpty())
        return;
    const int kind = GetValueTypeKind(typeName);
    if (mask.IsEmpty()) {
        out.append(value.View());
        return;
    }
    switch (kind) {
    case ValueTypeNumber:
        AppendNumberMask(out, value, mask);
        return;
    case ValueTypeDate:
        AppendDateValue(out, value, mask);
        return;
    default:
        out.append(FormatUntypedValue(value, mask).View());
        return;
    }
}

CString FormatUntypedValue(const CString& value, const CString& mask) {
    if (IsDateMask(mask))
        return FormatDateValue(value, mask);
    if (mask.Find(u'@') >= 0)
        return ApplyGroupMask(value, mask);
    if (value.IsEmpty() || IsNumericString(value))
        return FormatNumberMask(value, mask);
    return value;
}

CString ApplyGroupMask(const CString& value, const CString& mask) {
    if (CountOccurrences(CString(u"@"), mask) != value.GetLength())
        return value;
    StringSplit runs(mask, CString(u"@-"), true);
    if (runs.GetCount() == 0)
        return DashPatternFormat(value, mask);
    if (runs.GetCount() > 1)
        return CString();
    const CString run = runs.GetToken(0);
    if (mask.Left(run.GetLength()) == run)
        return run + DashPatternFormat(value, mask.Mid(run.GetLength()));
    return DashPatternFormat(value, mask.Left(mask.Find(run))) + run;
}

CString ApplyTextMask(const CString& value, const CString& mask) {
    if (value.GetLength() != mask.GetLength())
        return value;
    CString result = mask;
    for (int i = 0; i < mask.GetLength(); ++i) {
        if (mask[i] == u'@')
            result.SetAt(i, value[i]);
    }
    return result;
}

CString GetDisplayText(const CString& value, const CString& /*mask*/, const CString& /*typeName*/) {
    return value;
}
