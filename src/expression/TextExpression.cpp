#include "expression/TextExpression.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include "expression/ExprEvaluator.h"
#include "expression/ExprValue.h"
#include "output/DateMask.h"
#include "output/NumberMask.h"
#include "output/ValueFormat.h"
#include "platform/CheckedCast.h"
#include "supporter/CivilDate.h"
#include "supporter/Rounding.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

// Rewriting can be made to run on by values taken from data (a value that
// holds a parenthesised reference to itself); these bounds end such runs.
constexpr int kMaxRewriteSteps = 1024;
constexpr int kMaxRewriteLength = 8192;
constexpr int kMaxConditionDepth = 64;

thread_local int t_conditionDepth = 0;

char16_t At(const CString& text, int i) {
    return i >= 0 && i < text.GetLength() ? text[i] : u'\0';
}

CString FormatInteger(long long value) {
    return FormatString(CString(u"%d"), value);
}

int OperatorWidth(const CString& text, int i) {
    return IsLogicalOperatorAt(text, i) ? 2 : 1;
}

bool IsIndexedReferenceChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'~' || c == u'\x7F' || c == u'.';
}

CString NumberText(const CString& text) {
    return NormalizeNumberText(DoubleToString(StringToDouble(text)));
}

// Cuts the argument text into count parts at top-level commas; the last
// part takes whatever remains.
std::vector<CString> SplitParts(const CString& argument, int count) {
    std::vector<CString> parts;
    CString rest = argument;
    for (int i = 0; i < count - 1; ++i) {
        int comma = FindTopLevelChar(rest, u',');
        if (comma < 0) {
            parts.emplace_back();
        } else {
            parts.push_back(rest.Left(comma));
            rest = rest.Mid(comma + 1);
        }
    }
    parts.push_back(rest);
    return parts;
}

std::vector<CString> SplitAll(const CString& argument) {
    std::vector<CString> parts;
    CString rest = argument;
    while (true) {
        int comma = FindTopLevelChar(rest, u',');
        if (comma < 0) {
            parts.push_back(rest);
            return parts;
        }
        parts.push_back(rest.Left(comma));
        rest = rest.Mid(comma + 1);
    }
}

CString TrimSpaces(const CString& text, bool leading, bool trailing) {
    CString result = text;
    if (leading) {
        result.TrimLeft();
    }
    if (trailing) {
        result.TrimRight();
    }
    return result;
}

// Padding may not make a result larger than this; the length comes from
// the report or its data.
constexpr int kMaxPadLength = 1 << 20;

CString PadText(const CString& text, int wanted, const CString& pad, bool left) {
    long long count = static_cast<long long>(wanted) - text.GetLength();
    if (count <= 0 || pad.IsEmpty()) {
        return text;
    }
    long long limit = (kMaxPadLength - text.GetLength()) / pad.GetLength();
    if (count > limit) {
        count = limit < 0 ? 0 : limit;
    }
    CString padding;
    for (long long i = 0; i < count; ++i) {
        padding += pad;
    }
    return left ? padding + text : text + padding;
}

CString TextLastDay(const CString& argument, const CString& date) {
    int year = StringToInt(date.Left(4));
    int month = StringToInt(date.Mid(5, 2));
    if (month < 0 || month > 12) {
        return argument;
    }
    // The day before the first of the next month; month 0 reads as the
    // month before January, so its last day is 31 December of the year before.
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    int y = 0;
    int m = 0;
    int d = 0;
    if (nextYear < 1900 || !TryCivilDayBeforeMonth(nextYear, nextMonth, y, m, d)) {
        return argument;
    }
    return QuoteText(FormatString(CString(u"%d-%02d-%02d"), y, m, d));
}

bool AnswersAggregates(const CString& type) {
    return type == u"MDC" || type == u"SDC" || type == u"TABLE";
}

} // namespace

bool IsComparisonAt(const CString& text, int i) {
    if (i < 0 || i + 1 >= text.GetLength()) {
        return false;
    }
    char16_t a = text[i];
    return a == u'<' || a == u'=' || a == u'>';
}

int FindTopLevelChar(const CString& text, char16_t c) {
    return ScanTopLevel(text, 0, [&](int i) { return text[i] == c; });
}

int FindLastTopLevelChar(const CString& text, char16_t c) {
    return ScanLastTopLevel(text, [&](int i) { return text[i] == c; });
}

int FindFirstOperator(const CString& text, int from) {
    return ScanTopLevel(text, from, [&](int i) { return IsOperatorAt(text, i); });
}

int FindMainOperator(const CString& text) {
    int tight = ScanTopLevel(text, 0, [&](int i) {
        char16_t c = text[i];
        return c == u'*' || c == u'/' || (c == u'&' && IsLogicalOperatorAt(text, i));
    });
    if (tight >= 0) {
        return tight;
    }
    return ScanTopLevel(text, 0, [&](int i) {
        char16_t c = text[i];
        return c == u'+' || c == u'-' || (c == u'|' && IsLogicalOperatorAt(text, i));
    });
}

int FindComparisonOperator(const CString& text) {
    return ScanTopLevel(text, 0, [&](int i) { return IsComparisonAt(text, i); });
}

int FindMatchingBracket(const CString& text, char16_t open, char16_t close, int from) {
    bool inString = false;
    int depth = 0;
    bool started = false;
    for (int i = from < 0 ? 0 : from; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        if (c == u'\'') {
            inString = !inString;
            continue;
        }
        if (inString) {
            continue;
        }
        if (c == open) {
            ++depth;
            started = true;
        } else if (c == close && started) {
            if (--depth == 0) {
                return i;
            }
        }
    }
    return -1;
}

CString StripQuotes(const CString& text) {
    CString result = text;
    int first = result.Find(u'\'');
    if (first >= 0 && first != result.GetLength() - 1) {
        result = result.Mid(first + 1);
    }
    int next = result.Find(u'\'');
    if (next >= 0) {
        result = result.Left(next);
    }
    return result;
}

CString StripPipes(const CString& text) {
    CString result = text;
    int first = result.Find(u'|');
    if (first >= 0 && first != result.GetLength() - 1 && IsSinglePipeAt(result, first)) {
        result = result.Mid(first + 1);
    }
    int next = result.Find(u'|');
    if (next >= 0 && IsSinglePipeAt(result, next)) {
        result = result.Left(next);
    }
    return result;
}

CString QuoteText(const CString& text) {
    return CString(u"'") + text + CString(u"'");
}

CString NormalizeNumberText(const CString& text) {
    double value = StringToDouble(text);
    if (IsExactWholeNumber(value)) {
        return WholeNumberText(value);
    }
    // Zeros go only after a point, and a point that nothing follows goes
    // with them.
    return TrimTrailingZeros(text);
}

CString ProtectAggregateArguments(const CString& text) {
    CString result = text;
    for (const char16_t* name : {u"count(", u"sum(", u"avg(", u"max(", u"min("}) {
        int a = result.Find(CString(name));
        while (a >= 0) {
            int quotes = 0;
            for (int i = 0; i < a; ++i) {
                quotes += result[i] == u'\'' ? 1 : 0;
            }
            if (quotes % 2 == 0) {
                int b = FindCharOutsideQuotes(result, u'(', a);
                int c = FindMatchingBracket(result, u'(', u')', a);
                if (b >= 0 && c > b) {
                    result = result.Left(b + 1) + CString(u"|") + result.Mid(b + 1, c - b - 1) +
                             CString(u"|") + result.Mid(c);
                }
            }
            a = result.Find(CString(name), a + 1);
        }
    }
    return result;
}

CString ResolveReferenceText(ExpressionContext& context, const CString& text) {
    if (text.IsEmpty() || text[0] != u':') {
        return text;
    }
    CString name = text.Mid(1);
    CString value = name;
    if (context.component != nullptr) {
        CString type = context.component->GetType();
        if (type == u"MDC" || type == u"SDC" || type == u"CROSSTAB" || type == u"TABLE" || type == u"CHART" ||
            type == u"BC") {
            value = context.component->ResolveReference(name);
        }
    }
    value.Replace(u'\'', u'\b');
    return value;
}

CString EvaluateBinaryOperation(ExpressionContext& context, const CString& op, const CString& left,
                                const CString& right) {
    if (right.IsEmpty() && (op.IsEmpty() || left.IsEmpty())) {
        return {};
    }
    CString l = ResolveReferenceText(context, left);
    CString r = ResolveReferenceText(context, right);
    bool logical = op == u"&&" || op == u"||";
    if ((IsNumericString(l) && IsNumericString(r)) || logical) {
        if (logical) {
            bool a = l == u"true";
            bool b = r == u"true";
            return BoolToString(op == u"&&" ? (a && b) : (a || b));
        }
        CString result;
        if (l.IsEmpty()) {
            result = op + r;
        } else {
            double x = StringToDouble(l);
            double y = StringToDouble(r);
            if (op == u"+") {
                result = DoubleToString(x + y);
            } else if (op == u"-") {
                result = DoubleToString(x - y);
            } else if (op == u"*") {
                result = DoubleToString(x * y);
            } else if (op == u"/") {
                result = y == 0 ? CString(u"0") : DoubleToString(x / y);
            } else {
                return QuoteText(StripQuotes(l) + StripQuotes(r));
            }
        }
        if (!result.IsEmpty() && result[0] == u'+') {
            result = result.Mid(1);
        }
        double value = StringToDouble(result);
        if (IsWholeNumber(value)) {
            result = WholeNumberText(value);
        }
        return result;
    }
    if (op == u"+" || op == u"-") {
        // A lone sign against a number folds into the number.
        if (l == u"+" || l == u"-") {
            bool negative = (l == u"-") != (op == u"-");
            if (IsNumericString(r)) {
                return negative ? CString(u"-") + r : r;
            }
        }
    }
    return QuoteText(StripQuotes(l) + StripQuotes(r));
}

bool EvaluateCondition(ExpressionContext& context, const CString& text) {
    static const char16_t* const operators[] = {u"<>", u"<=", u">=", u"<", u"=", u">"};
    for (const char16_t* opText : operators) {
        CString op(opText);
        int at = text.Find(op);
        if (at < 0) {
            continue;
        }
        if (t_conditionDepth >= kMaxConditionDepth) {
            return false;
        }
        ++t_conditionDepth;
        CString l;
        CString r;
        try {
            l = StripQuotes(EvaluateFlatExpression(context, text.Left(at)));
            r = StripQuotes(EvaluateFlatExpression(context, text.Mid(at + op.GetLength())));
        } catch (...) {
            --t_conditionDepth;
            throw;
        }
        --t_conditionDepth;
        l = ResolveReferenceText(context, l);
        r = ResolveReferenceText(context, r);
        int cmp = 0;
        if (IsNumericString(l) && IsNumericString(r)) {
            double x = StringToDouble(l);
            double y = StringToDouble(r);
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            cmp = l.Str().compare(r.Str());
        }
        if (op == u"<>") {
            return cmp != 0;
        }
        if (op == u"<=") {
            return cmp <= 0;
        }
        if (op == u">=") {
            return cmp >= 0;
        }
        if (op == u"<") {
            return cmp < 0;
        }
        if (op == u"=") {
            return cmp == 0;
        }
        return cmp > 0;
    }
    return text == u"true" || text == u"TRUE";
}

CString EvaluateFlatExpression(ExpressionContext& context, const CString& input) {
    CString text = input;
    if (FindComparisonOperator(text) != -1) {
        return BoolToString(EvaluateCondition(context, text));
    }
    int f = FindMainOperator(text);
    for (int steps = 0; f >= 0 && steps < kMaxRewriteSteps && text.GetLength() <= kMaxRewriteLength;
         ++steps) {
        int w = OperatorWidth(text, f);
        CString op = text.Mid(f, w);
        bool leftWhole = false;
        if (f == 0) {
            f = FindFirstOperator(text, w);
            if (f < 0) {
                return text;
            }
            w = OperatorWidth(text, f);
            op = text.Mid(f, w);
            leftWhole = true;
        }
        CString a = text.Left(f);
        CString r = text.Mid(f + w);
        if (!a.IsEmpty() && FindTopLevelChar(a, u',') == a.GetLength() - 1) {
            break;
        }
        CString p;
        CString s;
        int k = leftWhole ? -1 : FindLastOperator(a);
        if (k >= 0) {
            int kw = OperatorWidth(a, k);
            p = a.Left(k + kw);
            a = a.Mid(k + kw);
        }
        int e = FindFirstOperator(r);
        if (e != -1) {
            if (e == 0) {
                e = FindFirstOperator(r, OperatorWidth(r, 0));
                if (e < 0) {
                    e = r.GetLength();
                }
            }
            s = r.Mid(e);
            r = r.Left(e);
        }
        if (FindTopLevelChar(a, u',') >= 0) {
            break;
        }
        text = p + EvaluateBinaryOperation(context, op, a, r) + s;
        f = FindMainOperator(text);
    }
    if (!text.IsEmpty() && text[0] == u':') {
        text = ResolveReferenceText(context, text);
    }
    return text;
}

CString EvaluateExpressionText(ExpressionContext& context, const CString& text) {
    CString expr = ProtectAggregateArguments(text);
    int close = FindTopLevelChar(expr, u')');
    for (int steps = 0; close != -1; ++steps) {
        if (steps >= kMaxRewriteSteps || expr.GetLength() > kMaxRewriteLength) {
            expr = CString(u"SYNTAX ERROR");
            break;
        }
        CString left = expr.Left(close);
        CString after = expr.Mid(close + 1);
        int open = FindLastTopLevelChar(left, u'(');
        int colon = FindLastTopLevelChar(left, u':');
        bool indexed = colon != -1 && colon < open;
        for (int i = colon + 1; indexed && i < open; ++i) {
            indexed = IsIndexedReferenceChar(left[i]);
        }
        if (indexed) {
            CString sub = left.Mid(colon) + CString(u")");
            expr = expr.Left(colon) + EvaluateFlatExpression(context, sub) + after;
            close = FindTopLevelChar(expr, u')');
            continue;
        }
        if (open < 0) {
            expr = CString(u"SYNTAX ERROR");
            break;
        }
        CString inner = left.Mid(open + 1);
        CString res = inner;
        bool reference = !inner.IsEmpty() && inner[0] == u':';
        if (inner.IsEmpty() || (!reference && inner.Find(u',') < 0)) {
            res = EvaluateFlatExpression(context, inner);
        } else if (reference) {
            char16_t before = At(left, open - 1);
            bool operand = open < 1 || IsArithmeticOperatorChar(before) || before == u'(' ||
                           (open >= 2 && IsLogicalOperatorAt(left, open - 2));
            if (operand) {
                res = EvaluateFlatExpression(context, inner);
            }
        }
        if (open == 0) {
            expr = res + after;
        } else {
            CString prefix = left.Left(open);
            int k = FindLastOperatorOrBracket(prefix);
            int w = 1;
            if (k >= 0 && IsOperatorAt(prefix, k)) {
                w = OperatorWidth(prefix, k);
            }
            if (k == -1) {
                if (prefix[0] == u':') {
                    expr = EvaluateFlatExpression(context, expr.Left(close + 1)) + after;
                } else {
                    expr = CallBuiltinFunction(context, prefix, res) + after;
                }
            } else if (k + w < prefix.GetLength()) {
                int nameStart = k + w;
                CString name = prefix.Mid(nameStart);
                if (name.Find(u'=') >= 0) {
                    int equals = expr.Find(u'=');
                    nameStart = equals + 1;
                    name = nameStart <= open ? expr.Mid(nameStart, open - nameStart) : CString();
                }
                if (!name.IsEmpty() && name[0] == u':') {
                    expr = EvaluateFlatExpression(context, expr.Left(close + 1)) + after;
                } else {
                    expr = expr.Left(nameStart) + CallBuiltinFunction(context, name, res) + after;
                }
            } else {
                expr = expr.Left(k + w) + res + after;
            }
        }
        close = FindTopLevelChar(expr, u')');
    }
    return StripQuotes(EvaluateFlatExpression(context, expr));
}

CString CallBuiltinFunction(ExpressionContext& context, const CString& name, const CString& argument) {
    auto is = [&name](const char16_t* candidate) { return name == candidate; };
    IExpressionComponent* owner = context.component;
    CString type = owner ? owner->GetType() : CString();
    auto sr = [&context](const CString& part) { return ResolveReferenceText(context, StripQuotes(part)); };

    if (is(u"page")) {
        return GetPageText(context);
    }
    if (is(u"pagerow")) {
        CString value;
        if (owner != nullptr && (AnswersAggregates(type) || type == u"GRID")) {
            value = owner->GetPageRow();
        }
        return NormalizeNumberText(value);
    }
    if (is(u"totalpage")) {
        return GetTotalPageText(context);
    }
    if (is(u"today")) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return QuoteText(FormatString(CString(u"%d-%02d-%02d %02d:%02d:%02d"), local.tm_year + 1900,
                                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                      local.tm_sec));
    }
    static const struct {
        const char16_t* name;
        int kind;
    } aggregates[] = {{u"sum", 1}, {u"count", 2},      {u"max", 3},       {u"min", 4},
                      {u"avg", 5}, {u"firstValue", 6}, {u"lastValue", 7}, {u"totalcount", 2}};
    for (const auto& entry : aggregates) {
        if (!is(entry.name)) {
            continue;
        }
        CString text = StripPipes(argument);
        int flag = is(u"totalcount") ? 1 : 0;
        CString value = text;
        try {
            if (AnswersAggregates(type) || type == u"CROSSTAB") {
                value = owner->AggregateText(text, entry.kind, flag);
            } else if (type == u"CHART") {
                value = context.currentValue;
            }
        } catch (...) {
            value = CString(u"0");
        }
        if (entry.kind == 6 || entry.kind == 7) {
            return QuoteText(value);
        }
        return NumberText(value);
    }
    if (is(u"groupcount") || is(u"grouptotalcount")) {
        CString text = StripPipes(argument);
        CString value = text;
        try {
            if (AnswersAggregates(type)) {
                value = owner->CountGroups(text, is(u"grouptotalcount") ? 1 : 0, false);
            }
        } catch (...) {
            value = CString(u"0");
        }
        return NumberText(value);
    }
    if (is(u"if")) {
        std::vector<CString> parts = SplitParts(argument, 3);
        CString condition = EvaluateFlatExpression(context, parts[0]);
        return EvaluateCondition(context, condition) ? parts[1] : parts[2];
    }
    if (is(u"this")) {
        return context.currentValueType == u"NUMBER" ? context.currentValue : QuoteText(context.currentValue);
    }
    if (is(u"contain")) {
        std::vector<CString> parts = SplitParts(argument, 2);
        return BoolToString(sr(parts[0]).Find(sr(parts[1])) >= 0);
    }
    if (is(u"substr")) {
        std::vector<CString> parts = SplitParts(argument, 3);
        CString text = sr(parts[0]);
        int start = StringToInt(sr(parts[1]));
        int end = StringToInt(StripQuotes(parts[2]));
        int length = text.GetLength();
        CString result;
        if (length >= end && start < length) {
            int from = start < 0 ? 0 : start;
            if (end > from) {
                result = text.Mid(from, end - from);
            }
        }
        return QuoteText(result);
    }
    if (is(u"remainder")) {
        std::vector<CString> parts = SplitParts(argument, 2);
        int a = ClampToInt(RoundDecimal(StringToDouble(ResolveReferenceText(context, parts[0])), 0));
        int b = ClampToInt(RoundDecimal(StringToDouble(ResolveReferenceText(context, parts[1])), 0));
        return FormatInteger(RemainderInt(a, b));
    }
    if (is(u"replace")) {
        std::vector<CString> parts = SplitParts(argument, 3);
        CString text = sr(parts[0]);
        CString old = sr(parts[1]);
        if (!old.IsEmpty()) {
            text.Replace(old, StripQuotes(parts[2]));
        }
        return QuoteText(text);
    }
    if (is(u"length")) {
        return FormatInteger(sr(argument).GetLength());
    }
    if (is(u"decode")) {
        std::vector<CString> parts = SplitAll(argument);
        if (parts.size() < 3) {
            return QuoteText(CString());
        }
        for (CString& part : parts) {
            part = ResolveReferenceText(context, StripQuotes(EvaluateFlatExpression(context, part)));
        }
        const CString& value = parts[0];
        for (size_t i = 1; i + 1 < parts.size(); i += 2) {
            const CString& search = parts[i];
            bool match = false;
            if (search.IsEmpty()) {
                match = value.IsEmpty();
            } else if (IsNumeric(value)) {
                match = StringToDouble(value) == StringToDouble(search);
            } else {
                match = value == search;
            }
            if (match) {
                return QuoteText(parts[i + 1]);
            }
        }
        return QuoteText(parts.size() % 2 == 0 ? parts.back() : CString());
    }
    if (is(u"int")) {
        return FormatInteger(ClampToInt(StringToDouble(sr(argument))));
    }
    if (is(u"str")) {
        return QuoteText(sr(argument));
    }
    if (is(u"double")) {
        return DoubleToString(StringToDouble(sr(argument)));
    }
    if (is(u"round") || is(u"trunc") || is(u"ceil") || is(u"floor")) {
        std::vector<CString> parts = SplitParts(argument, 2);
        double x = StringToDouble(ResolveReferenceText(context, parts[0]));
        int n = StringToInt(ResolveReferenceText(context, parts[1]));
        double r = is(u"round")   ? RoundDecimal(x, n)
                   : is(u"trunc") ? TruncateDecimal(x, n)
                   : is(u"ceil")  ? RoundUpDecimal(x, n)
                                  : FloorDecimal(x, n);
        // Written as the tree evaluator writes it: cut to the decimals kept,
        // from digits that a large value's binary form does not spoil.
        std::u16string text;
        WriteLimitedDecimals(text, r, n);
        return CString(std::move(text));
    }
    if (is(u"abs")) {
        return NumberText(DoubleToString(std::fabs(StringToDouble(sr(argument)))));
    }
    if (is(u"trim") || is(u"ltrim") || is(u"rtrim")) {
        return QuoteText(TrimSpaces(sr(argument), !is(u"rtrim"), !is(u"ltrim")));
    }
    if (is(u"uppercase") || is(u"lowercase")) {
        CString text = sr(argument);
        if (is(u"uppercase")) {
            text.MakeUpper();
        } else {
            text.MakeLower();
        }
        return QuoteText(text);
    }
    if (is(u"initcap")) {
        CString text = sr(argument);
        if (!text.IsEmpty()) {
            CString head = text.Left(1);
            head.MakeUpper();
            text = head + text.Mid(1);
        }
        return QuoteText(text);
    }
    if (is(u"index")) {
        std::vector<CString> parts = SplitParts(argument, 2);
        CString text = sr(parts[0]);
        CString part = sr(parts[1]);
        return FormatInteger(text.IsEmpty() || part.IsEmpty() ? -1 : text.Find(part));
    }
    if (is(u"grouppage") || is(u"grouptotalpage")) {
        IExpressionComponent* main = context.FindMainDataComponent();
        if (main == nullptr) {
            return CString(u"0");
        }
        return FormatInteger(is(u"grouppage") ? main->GetGroupPageNumber(argument)
                                              : main->GetGroupPageCount(argument));
    }
    if (is(u"lpad") || is(u"rpad")) {
        std::vector<CString> parts = SplitParts(argument, 3);
        return QuoteText(
            PadText(sr(parts[0]), StringToInt(sr(parts[1])), StripQuotes(parts[2]), is(u"lpad")));
    }
    if (is(u"lastday")) {
        return TextLastDay(argument, StripQuotes(argument));
    }
    if (is(u"seq")) {
        auto found = context.sequences.find(argument);
        CString value =
            found == context.sequences.end() || found->second.IsEmpty()
                ? CString(u"1")
                : FormatInteger(static_cast<int>(static_cast<unsigned>(StringToInt(found->second)) + 1u));
        context.sequences[argument] = value;
        return value;
    }
    static const char16_t* const chartNames[] = {
        u"linkValue",     u"chartLinkValue", u"chartvalue",      u"linkCategory", u"chartLinkCategory",
        u"chartcategory", u"linkSeries",     u"chartLinkSeries", u"chartseries",  u"thisValue",
        u"thisCategory",  u"thisSeries",     u"sumSeries",       u"sumCategory"};
    for (const char16_t* chartName : chartNames) {
        if (!is(chartName)) {
            continue;
        }
        CString value;
        bool found = false;
        if (owner != nullptr) {
            try {
                found = owner->GetChartValue(name, value);
            } catch (...) {
                found = false;
            }
        }
        if (!found || (value.IsEmpty() && (is(u"thisCategory") || is(u"thisSeries") || is(u"sumSeries")))) {
            return CString();
        }
        return QuoteText(value);
    }
    if (is(u"format")) {
        std::vector<CString> parts = SplitParts(argument, 3);
        CString kind = sr(parts[0]);
        CString value = sr(parts[1]);
        CString mask = StripQuotes(parts[2]);
        CString result = value;
        try {
            if (kind == u"N") {
                result = FormatNumberMask(value, mask);
            } else if (kind == u"D") {
                CString date = value;
                if (date.GetLength() == 8) {
                    date = date.Left(4) + CString(u"-") + date.Mid(4, 2) + CString(u"-") + date.Right(2);
                }
                result = FormatDateValue(date, mask);
            }
        } catch (...) {
            result = value;
        }
        return QuoteText(result);
    }
    if (is(u"drmCopyProtect") || is(u"drmBarcode")) {
        return CString();
    }
    return argument;
}
