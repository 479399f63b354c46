#include "expression/ExprEvaluator.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "output/DateMask.h"
#include "output/NumberMask.h"
#include "output/ValueFormat.h"
#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CArgInfo.h"
#include "supporter/CURLEncode.h"
#include "supporter/Rounding.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

using ValuePtr = std::unique_ptr<ExprNode>;

// Stack cells are plain value nodes without children.
ValuePtr PopValue(ListStack& stack) {
    return stack.Pop();
}

void PushValue(ListStack& stack, int kind, const CString& text) {
    stack.Push(std::make_unique<ExprNode>(kind, text));
}

bool IsSpace(char16_t c) {
    return platform::IsSpaceUnit(c);
}

CString FormatInt(long long value) {
    return FormatString(CString(u"%d"), value);
}

bool BothNumeric(const ExprNode& left, const ExprNode& right, double& x, double& y) {
    if (left.kind == ExprKind::Text || right.kind == ExprKind::Text) {
        return false;
    }
    return ReadExpressionNumber(left.text, x) && ReadExpressionNumber(right.text, y);
}

double NumericValue(const CString& text) {
    double value = 0;
    if (!ReadExpressionNumber(text, value)) {
        return 0;
    }
    return value;
}

CString FormatOperatorNumber(double value) {
    if (std::isfinite(value) && value >= INT_MIN && value <= INT_MAX &&
        value == static_cast<double>(static_cast<int>(value))) {
        return FormatInt(static_cast<int>(value));
    }
    return DoubleToString(value);
}

int CompareOrdinal(const CString& a, const CString& b) {
    return a.Str().compare(b.Str());
}

bool IsAggregateName(const CString& name) {
    static const char16_t* const names[] = {u"sum",           u"count",      u"max",       u"min",
                                            u"avg",           u"firstValue", u"lastValue", u"accumsum",
                                            u"groupaccumsum", u"pagesum"};
    for (const char16_t* n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

bool IsDataType(const CString& type) {
    return type == u"MDC" || type == u"SDC";
}

bool AnswersAggregates(const CString& type) {
    return IsDataType(type) || type == u"TABLE" || type == u"GRID" || type == u"CROSSTAB";
}

bool ResolvesReferences(const CString& type) {
    return AnswersAggregates(type) || type == u"CHART" || type == u"BC";
}

// Padding may not make a result larger than this many code units: a length
// argument comes from the report or its data and must not size an
// arbitrarily large buffer.
constexpr int kMaxPaddedLength = 1 << 20;

CString Pad(const CString& text, const CString& lengthText, const CString& pad, bool left) {
    long long wanted = StringToInt(lengthText);
    long long count = wanted > text.GetLength() ? wanted - text.GetLength() : 0;
    CString padding;
    if (!pad.IsEmpty()) {
        long long limit = (kMaxPaddedLength - text.GetLength()) / pad.GetLength();
        if (count > limit) {
            count = limit < 0 ? 0 : limit;
        }
        for (long long i = 0; i < count; ++i) {
            padding += pad;
        }
    }
    return left ? padding + text : text + padding;
}

CString TrimText(const CString& text, bool leading, bool trailing) {
    const std::u16string& s = text.Str();
    size_t begin = 0;
    size_t end = s.size();
    if (leading) {
        while (begin < end && IsSpace(s[begin])) {
            ++begin;
        }
    }
    if (trailing) {
        while (end > begin && IsSpace(s[end - 1])) {
            --end;
        }
    }
    return CString(s.substr(begin, end - begin));
}

CString Substr(const CString& text, int argCount, const CString& a2, const CString& a3) {
    int length = text.GetLength();
    if (length == 0) {
        return {};
    }
    int start = StringToInt(a2);
    if (argCount == 2) {
        return start > 0 && start < length ? text.Mid(start) : text;
    }
    int end = StringToInt(a3);
    if (start >= 0 && start < length && end <= length) {
        return end <= start ? CString() : text.Mid(start, end - start);
    }
    return text;
}

// Each "@" of the mask takes the next character of the value, the other
// mask characters are copied; a value too short for the mask is returned
// as it is.
CString ApplyAtSignMask(const CString& value, const CString& mask) {
    CString result;
    int next = 0;
    for (int i = 0; i < mask.GetLength(); ++i) {
        if (mask[i] == u'@') {
            if (next >= value.GetLength()) {
                return value;
            }
            result += value[next++];
        } else {
            result += mask[i];
        }
    }
    return result;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

CString LastDay(const CString& date) {
    int year = StringToInt(date.Left(4));
    int month = StringToInt(date.Mid(5, 2));
    if (year < 1900 || month < 1 || month > 12) {
        return date;
    }
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return FormatString(CString(u"%02d"), day);
}

struct NlsRow {
    const char16_t* key;
    const char16_t* numberMask;
    const char16_t* dateMask;
};

// Number masks are "mask^grouping^decimal". Languages whose conventions the
// report designer did not settle use the international form.
const NlsRow kNlsRows[] = {
    {u"af", u"#,##0.00^,^.", u"yyyy/MM/dd"}, {u"sq", u"#.##0,00^.^,", u"dd.MM.yyyy"},
    {u"ar", u"#,##0.00^,^.", u"dd/MM/yyyy"}, {u"eu", u"#.##0,00^.^,", u"yyyy/MM/dd"},
    {u"be", u"#,##0.00^ ^,", u"dd.MM.yyyy"}, {u"bg", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"ca", u"#.##0,00^.^,", u"dd/MM/yyyy"}, {u"zh", u"#,##0.00^,^.", u"yyyy-MM-dd"},
    {u"hr", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"cs", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"da", u"#.##0,00^.^,", u"dd-MM-yyyy"}, {u"nl", u"#.##0,00^.^,", u"dd-MM-yyyy"},
    {u"en", u"#,##0.00^,^.", u"MM/dd/yyyy"}, {u"et", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"fo", u"#.##0,00^.^,", u"dd-MM-yyyy"}, {u"fi", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"fr", u"#,##0.00^ ^,", u"dd/MM/yyyy"}, {u"ka", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"de", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"el", u"#.##0,00^.^,", u"dd/MM/yyyy"},
    {u"gu", u"#,##0.00^2,^.", u"dd-MM-yy"},  {u"he", u"#,##0.00^,^.", u"dd/MM/yyyy"},
    {u"hi", u"#,##0.00^,^.", u"dd-MM-yyyy"}, {u"hu", u"#,##0.00^ ^,", u"yyyy.MM.dd"},
    {u"is", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"id", u"#.##0,00^.^,", u"dd/MM/yyyy"},
    {u"it", u"#.##0,00^.^,", u"dd/MM/yyyy"}, {u"ja", u"#,##0.00^,^.", u"yyyy/MM/dd"},
    {u"kn", u"#,##0.00^,^.", u"dd-MM-yy"},   {u"kk", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"ko", u"#,##0.00^,^.", u"yyyy-MM-dd"}, {u"lv", u"#,##0.00^ ^,", u"yyyy.MM.dd"},
    {u"li", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"ms", u"#,##0.00^,^.", u"dd/MM/yyyy"},
    {u"mr", u"#,##0.00^,^.", u"dd-MM-yyyy"}, {u"mn", u"#,##0.00^ ^,", u"yyyy.MM.dd"},
    {u"nb", u"#,##0.00^ ^,", u"dd.MM.yyyy"}, {u"pl", u"#,##0.00^ ^,", u"yyyy-MM-dd"},
    {u"pt", u"#.##0,00^.^,", u"dd/MM/yyyy"}, {u"ro", u"#.##0,00^.^,", u"dd.MM.yyyy"},
    {u"ru", u"#,##0.00^ ^,", u"dd.MM.yyyy"}, {u"sa", u"#,##0.00^,^.", u"dd-MM-yyyy"},
    {u"sr", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"sk", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"sl", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"es", u"#.##0,00^.^,", u"dd/MM/yyyy"},
    {u"sw", u"#,##0.00^,^.", u"MM/dd/yyyy"}, {u"sv", u"#,##0.00^ ^,", u"yyyy-MM-dd"},
    {u"ta", u"#,##0.00^,^.", u"dd-MM-yyyy"}, {u"tt", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"te", u"#,##0.00^,^.", u"dd-MM-yy"},   {u"th", u"#,##0.00^,^.", u"dd/MM/yyyy"},
    {u"tr", u"#.##0,00^.^,", u"dd.MM.yyyy"}, {u"uk", u"#,##0.00^ ^,", u"dd.MM.yyyy"},
    {u"ur", u"#,##0.00^,^.", u"dd/MM/yyyy"}, {u"uz", u"#,##0.00^ ^,", u"dd/MM/yyyy"},
    {u"vi", u"#.##0,00^.^,", u"dd/MM/yyyy"},
};

const NlsRow& FindNlsRow(const CString& language) {
    constexpr int count = static_cast<int>(sizeof(kNlsRows) / sizeof(kNlsRows[0]));
    for (int i = 0; i < count - 1; ++i) {
        if (language == CString(kNlsRows[i].key)) {
            return kNlsRows[i];
        }
    }
    return kNlsRows[count - 1];
}

CString FormatValueByKind(const CString& kind, const CString& value, const CString& mask) {
    try {
        if (kind == u"N") {
            return FormatNumberMask(value, mask);
        }
        if (kind == u"D") {
            CString date = value;
            if (date.GetLength() == 8) {
                date = date.Left(4) + CString(u"-") + date.Mid(4, 2) + CString(u"-") + date.Right(2);
            }
            return FormatDateValue(date, mask);
        }
        if (kind == u"S") {
            return ApplyGroupMask(value, mask);
        }
    } catch (...) {
    }
    return value;
}

class Evaluator {
public:
    explicit Evaluator(ExpressionContext& context) : m_context(context) {}

    void Walk(const ExprNode* node, ListStack& stack, int depth);

private:
    void Evaluate(const ExprNode* node, ListStack& stack);
    void Reference(const ExprNode* node, ListStack& stack);
    void Operator(const ExprNode* node, ListStack& stack);
    void Function(const ExprNode* node, ListStack& stack);
    bool Aggregate(const ExprNode* node, const CString& name, ListStack& stack);
    bool ValueFunction(const ExprNode* node, const CString& name, ListStack& stack);

    CString OwnerType() const { return m_context.component ? m_context.component->GetType() : CString(); }

    ExpressionContext& m_context;
};

void Evaluator::Walk(const ExprNode* node, ListStack& stack, int depth) {
    if (depth > kMaxExpressionDepth) {
        throw CInvalidArgException();
    }
    if (!(node->kind == ExprKind::Function && IsAggregateName(node->text))) {
        for (const std::unique_ptr<ExprNode>& child : node->children) {
            Walk(child.get(), stack, depth + 1);
        }
    }
    Evaluate(node, stack);
}

void Evaluator::Evaluate(const ExprNode* node, ListStack& stack) {
    switch (node->kind) {
    case ExprKind::Text:
    case ExprKind::Number:
    case ExprKind::Boolean:
        PushValue(stack, node->kind, node->text);
        break;
    case ExprKind::Column:
    case ExprKind::FirstRow:
    case ExprKind::Argument:
    case ExprKind::CommonValue:
    case ExprKind::ItemRef:
        Reference(node, stack);
        break;
    case ExprKind::Operator:
        Operator(node, stack);
        break;
    case ExprKind::Function:
        Function(node, stack);
        break;
    default:
        break;
    }
}

void Evaluator::Reference(const ExprNode* node, ListStack& stack) {
    CString type = OwnerType();
    IExpressionComponent* owner = m_context.component;
    CString value;
    switch (node->kind) {
    case ExprKind::Column: {
        bool indexed = IsDataType(type) || type == u"TABLE";
        if (indexed && node->columnIndex < 0) {
            int index = owner->FindColumnIndex(node->text);
            if (index >= 0) {
                // The cache lives in the tree for its whole life; a tree is
                // evaluated by one thread at a time.
                const_cast<ExprNode*>(node)->columnIndex = index;
            }
        }
        if (node->columnIndex >= 0) {
            value = indexed ? owner->GetColumnValue(node->columnIndex) : CString();
        } else if (ResolvesReferences(type) && type != u"GRID") {
            value = owner->ResolveReference(node->text);
        }
        break;
    }
    case ExprKind::ItemRef:
        if (ResolvesReferences(type) && type != u"GRID") {
            value = owner->ResolveReference(CString(u"[I]") + node->text);
        }
        break;
    case ExprKind::FirstRow: {
        int hash = node->text.Find(u'#');
        CString qualifier = hash >= 0 ? node->text.Left(hash) : node->text;
        CString name = hash >= 0 ? node->text.Mid(hash + 1) : CString();
        if (m_context.replay) {
            if (m_context.hasReplayDocument) {
                name.MakeUpper();
                value = m_context.ReplayRefValue(CString(u"[META]") + qualifier + CString(u"#") + name);
            }
        } else {
            value = m_context.GetDatasetFirstRowValue(qualifier, name);
        }
        break;
    }
    case ExprKind::Argument:
        if (m_context.replay) {
            if (m_context.hasReplayDocument) {
                value = m_context.ReplayRefValue(CString(u"[A]") + node->text);
            }
        } else if (m_context.arguments != nullptr) {
            value = m_context.arguments->GetArgValue(node->text);
        }
        break;
    default:
        if (m_context.replay) {
            if (m_context.hasReplayDocument) {
                value = m_context.ReplayRefValue(CString(u"[CT]") + node->text);
            }
        } else if (!m_context.GetCommonValue(node->text, value)) {
            value.Empty();
        }
        break;
    }
    PushValue(stack, ExprKind::Value, value);
}

void Evaluator::Operator(const ExprNode* node, ListStack& stack) {
    ValuePtr right = PopValue(stack);
    ValuePtr left = PopValue(stack);
    const CString& op = node->text;
    if (op == u"&&" || op == u"||") {
        bool a = left->text == u"true";
        bool b = right->text == u"true";
        bool result = op == u"&&" ? (a && b) : (a || b);
        PushValue(stack, ExprKind::Boolean, BoolToString(result));
        return;
    }
    double x = 0;
    double y = 0;
    bool numeric = BothNumeric(*left, *right, x, y);
    if (op == u"+" || op == u"-" || op == u"*" || op == u"/") {
        if (!numeric) {
            PushValue(stack, ExprKind::Text, left->text + right->text);
            return;
        }
        double result = 0;
        switch (op[0]) {
        case u'+':
            result = x + y;
            break;
        case u'-':
            result = x - y;
            break;
        case u'*':
            result = x * y;
            break;
        default:
            result = y == 0 ? 0 : x / y;
            break;
        }
        PushValue(stack, ExprKind::Number, FormatOperatorNumber(result));
        return;
    }
    int cmp = numeric ? (x < y ? -1 : (x > y ? 1 : 0)) : CompareOrdinal(left->text, right->text);
    bool holds = false;
    if (op == u"=") {
        holds = cmp == 0;
    } else if (op == u"<>") {
        holds = cmp != 0;
    } else if (op == u"<") {
        holds = cmp < 0;
    } else if (op == u"<=") {
        holds = cmp <= 0;
    } else if (op == u">") {
        holds = cmp > 0;
    } else if (op == u">=") {
        holds = cmp >= 0;
    }
    PushValue(stack, ExprKind::Boolean, BoolToString(holds));
}

const ExprNode* FirstChild(const ExprNode* node) {
    return node->children.empty() ? nullptr : node->children[0].get();
}

const ExprNode* SecondChild(const ExprNode* node) {
    return node->children.size() < 2 ? nullptr : node->children[1].get();
}

bool Evaluator::Aggregate(const ExprNode* node, const CString& name, ListStack& stack) {
    static const struct {
        const char16_t* name;
        int code;
    } kinds[] = {{u"sum", 1}, {u"count", 2},      {u"max", 3},       {u"min", 4},
                 {u"avg", 5}, {u"firstValue", 6}, {u"lastValue", 7}, {u"accumsum", 8}};
    CString type = OwnerType();
    IExpressionComponent* owner = m_context.component;
    for (const auto& entry : kinds) {
        if (name != entry.name) {
            continue;
        }
        CString value = CString(u"0");
        if (AnswersAggregates(type)) {
            value = owner->Aggregate(FirstChild(node), entry.code, 0);
        } else if (type == u"CHART") {
            value = m_context.currentValue;
        }
        if (entry.code == 6 || entry.code == 7) {
            PushValue(stack, ExprKind::Value, value);
        } else {
            PushValue(stack, ExprKind::Number, TrimNumberText(value));
        }
        return true;
    }
    if (name == u"groupaccumsum") {
        CString value = CString(u"0");
        if (AnswersAggregates(type) && type != u"CROSSTAB") {
            const ExprNode* group = FirstChild(node);
            CString groupText = group ? EvaluateExpressionTree(m_context, group) : CString();
            value = owner->GroupRunningSum(groupText, SecondChild(node));
        }
        PushValue(stack, ExprKind::Number, TrimNumberText(value));
        return true;
    }
    if (name == u"pagesum") {
        CString value = CString(u"0");
        if (AnswersAggregates(type) && type != u"CROSSTAB") {
            value = owner->SumToGroupStart(FirstChild(node));
        } else if (type == u"CHART") {
            value = m_context.currentValue;
        }
        PushValue(stack, ExprKind::Number, TrimNumberText(value));
        return true;
    }
    return false;
}

void Evaluator::Function(const ExprNode* node, ListStack& stack) {
    const CString& name = node->text;
    if (Aggregate(node, name, stack)) {
        return;
    }
    ValueFunction(node, name, stack);
}

bool Evaluator::ValueFunction(const ExprNode* node, const CString& name, ListStack& stack) {
    CString type = OwnerType();
    IExpressionComponent* owner = m_context.component;
    auto is = [&name](const char16_t* candidate) { return name == candidate; };
    auto pop = [&stack]() { return PopValue(stack); };

    if (is(u"page")) {
        CString value;
        if (m_context.jrfReport && m_context.hasRepeatPages) {
            value = CString(u"^page^");
        } else if (m_context.multiReportPaging) {
            value = FormatInt(static_cast<long long>(m_context.currentPage) + m_context.pageOffset);
        } else {
            value = GetPageText(m_context);
        }
        PushValue(stack, ExprKind::Number, value);
    } else if (is(u"pagerow")) {
        PushValue(stack, ExprKind::Number, GetPageRowText(m_context));
    } else if (is(u"totalpage")) {
        bool placeholder = m_context.jrfReport || (m_context.multiReportPaging && m_context.reportCount > 1);
        PushValue(stack, ExprKind::Number,
                  placeholder ? CString(u"^totalpage^") : GetTotalPageText(m_context));
    } else if (is(u"today")) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        PushValue(stack, ExprKind::Text,
                  FormatString(CString(u"%d-%02d-%02d %02d:%02d:%02d"), local.tm_year + 1900,
                               local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));
    } else if (is(u"this")) {
        PushValue(stack, ExprKind::Value, m_context.currentValue);
    } else if (is(u"seq") || is(u"seqr")) {
        ValuePtr key = pop();
        auto& map = is(u"seq") ? m_context.sequences : m_context.pageSequences;
        auto found = map.find(key->text);
        CString value;
        if (found == map.end() || found->second.IsEmpty()) {
            value = CString(u"1");
            if (is(u"seqr")) {
                CString marker = GetPageText(m_context) + CString(u"\b\b") + key->text;
                map[marker] = CString(u"0");
            }
        } else {
            // Wraps at the top of the int range instead of overflowing.
            value = FormatInt(static_cast<int>(static_cast<unsigned>(StringToInt(found->second)) + 1u));
        }
        map[key->text] = value;
        PushValue(stack, ExprKind::Number, value);
    } else if (is(u"getMetaValue")) {
        if (node->argCount == 1) {
            ValuePtr list = pop();
            PushValue(stack, ExprKind::Text, m_context.GetMetaInfoValue(list->text, 0));
        } else if (node->argCount == 2) {
            ValuePtr key = pop();
            ValuePtr list = pop();
            CString value = IsNumericString(key->text)
                                ? m_context.GetMetaInfoValue(list->text, ParseIntStrict(key->text))
                                : m_context.GetMetaInfoValueByKey(list->text, key->text);
            PushValue(stack, ExprKind::Text, value);
        }
    } else if (is(u"getMetaValuenls")) {
        if (node->argCount == 1 || node->argCount == 2) {
            ValuePtr extra = node->argCount == 2 ? pop() : nullptr;
            ValuePtr key = pop();
            auto found = m_context.metaCache.find(key->text);
            CString value;
            if (found != m_context.metaCache.end() && !found->second.IsEmpty()) {
                value = found->second;
            } else {
                value = m_context.RequestMetaValue(key->text, extra ? extra->text : CString());
                if (value.IsEmpty()) {
                    value = key->text;
                }
                m_context.metaCache[key->text] = value;
            }
            PushValue(stack, ExprKind::Text, value);
        }
    } else if (is(u"groupcount") || is(u"grouptotalcount") || is(u"groupcount2") || is(u"grouptotalcount2")) {
        ValuePtr group = pop();
        CString value = CString(u"0");
        if (AnswersAggregates(type) && type != u"CROSSTAB") {
            bool total = is(u"grouptotalcount") || is(u"grouptotalcount2");
            bool inRange = is(u"groupcount2") || is(u"grouptotalcount2");
            value = owner->CountGroups(group->text, total ? 1 : 0, inRange);
        }
        PushValue(stack, ExprKind::Number, TrimNumberText(value));
    } else if (is(u"totalcount")) {
        CString value = CString(u"0");
        if (AnswersAggregates(type)) {
            value = owner->Aggregate(nullptr, AggregateKind::Count, 1);
        } else if (type == u"CHART") {
            value = m_context.currentValue;
        }
        PushValue(stack, ExprKind::Number, TrimNumberText(value));
    } else if (is(u"grouppage") || is(u"grouptotalpage")) {
        ValuePtr group = pop();
        int value = 0;
        if (IsDataType(type) || type == u"TABLE") {
            value = is(u"grouppage") ? owner->GetGroupPageNumber(group->text)
                                     : owner->GetGroupPageCount(group->text);
        }
        PushValue(stack, ExprKind::Number, FormatInt(value));
    } else if (is(u"getValue")) {
        ValuePtr a2 = pop();
        ValuePtr a1 = pop();
        CString value;
        if (IsDataType(type) || type == u"TABLE") {
            value = owner->ResolveColumnReference(a1->text, ParseIntStrict(a2->text));
        } else if (type == u"CROSSTAB") {
            value = owner->GetCellText(ParseIntStrict(a1->text), ParseIntStrict(a2->text));
        }
        PushValue(stack, ExprKind::Value, value);
    } else if (is(u"if")) {
        ValuePtr a3 = pop();
        ValuePtr a2 = pop();
        ValuePtr a1 = pop();
        stack.Push(a1->text == u"true" ? std::move(a2) : std::move(a3));
    } else if (is(u"decode")) {
        if (node->argCount <= 0) {
            throw CInvalidArgException();
        }
        std::vector<ValuePtr> values(static_cast<size_t>(node->argCount));
        for (int i = node->argCount - 1; i >= 0; --i) {
            values[static_cast<size_t>(i)] = pop();
        }
        size_t chosen = 0;
        if (node->argCount >= 3) {
            const ExprNode& v = *values[0];
            bool matched = false;
            for (size_t i = 1; i + 1 < values.size(); i += 2) {
                double x = 0;
                double y = 0;
                bool equal = BothNumeric(v, *values[i], x, y) ? x == y : v.text == values[i]->text;
                if (equal) {
                    chosen = i + 1;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                chosen = node->argCount % 2 == 0 ? values.size() - 1 : 0;
            }
        }
        stack.Push(std::move(values[chosen]));
    } else if (is(u"contain")) {
        ValuePtr part = pop();
        ValuePtr text = pop();
        PushValue(stack, ExprKind::Boolean, BoolToString(text->text.Find(part->text) >= 0));
    } else if (is(u"concat")) {
        ValuePtr a2 = pop();
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Text, a1->text + a2->text);
    } else if (is(u"str")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Text, a1->text);
    } else if (is(u"substr")) {
        if (node->argCount == 2 || node->argCount == 3) {
            ValuePtr a3 = node->argCount == 3 ? pop() : nullptr;
            ValuePtr a2 = pop();
            ValuePtr a1 = pop();
            PushValue(stack, ExprKind::Text,
                      Substr(a1->text, node->argCount, a2->text, a3 ? a3->text : CString()));
        } else {
            PushValue(stack, ExprKind::Text, CString());
        }
    } else if (is(u"replace")) {
        ValuePtr a3 = pop();
        ValuePtr a2 = pop();
        ValuePtr a1 = pop();
        CString result = a1->text;
        if (!a2->text.IsEmpty()) {
            result.Replace(a2->text, a3->text);
        }
        PushValue(stack, ExprKind::Text, result);
    } else if (is(u"length")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Number, FormatInt(a1->text.GetLength()));
    } else if (is(u"index")) {
        ValuePtr part = pop();
        ValuePtr text = pop();
        int position = text->text.IsEmpty() || part->text.IsEmpty() ? -1 : text->text.Find(part->text);
        PushValue(stack, ExprKind::Number, FormatInt(position));
    } else if (is(u"trim") || is(u"ltrim") || is(u"rtrim")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Text, TrimText(a1->text, !is(u"rtrim"), !is(u"ltrim")));
    } else if (is(u"uppercase") || is(u"lowercase")) {
        ValuePtr a1 = pop();
        CString result = a1->text;
        if (is(u"uppercase")) {
            result.MakeUpper();
        } else {
            result.MakeLower();
        }
        PushValue(stack, ExprKind::Text, result);
    } else if (is(u"initcap")) {
        ValuePtr a1 = pop();
        CString result;
        if (!a1->text.IsEmpty()) {
            CString head = a1->text.Left(1);
            CString rest = a1->text.Mid(1);
            head.MakeUpper();
            rest.MakeLower();
            result = head + rest;
        }
        PushValue(stack, ExprKind::Text, result);
    } else if (is(u"lpad") || is(u"rpad")) {
        ValuePtr pad = pop();
        ValuePtr length = pop();
        ValuePtr text = pop();
        PushValue(stack, ExprKind::Text, Pad(text->text, length->text, pad->text, is(u"lpad")));
    } else if (is(u"urlencode")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Text, CURLEncode().URLEncode(a1->text));
    } else if (is(u"utf8encode") || is(u"voiceyeImage")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Text, CURLEncode().Utf8PercentEncode(a1->text));
    } else if (is(u"drmCopyProtect") || is(u"drmBarcode")) {
        PushValue(stack, ExprKind::Text, CString());
    } else if (is(u"int")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Number,
                  a1->text.IsEmpty() ? CString() : FormatInt(ClampToInt(NumericValue(a1->text))));
    } else if (is(u"double")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Number, DoubleToString(NumericValue(a1->text)));
    } else if (is(u"abs") || is(u"sqrt")) {
        ValuePtr a1 = pop();
        double x = NumericValue(a1->text);
        PushValue(stack, ExprKind::Number,
                  TrimNumberText(DoubleToString(is(u"abs") ? std::fabs(x) : std::sqrt(x))));
    } else if (is(u"round") || is(u"trunc") || is(u"ceil") || is(u"floor")) {
        ValuePtr a2 = pop();
        ValuePtr a1 = pop();
        double x = StringToDouble(a1->text);
        int n = StringToInt(a2->text);
        double r = is(u"round")   ? RoundDecimal(x, n)
                   : is(u"trunc") ? TruncateDecimal(x, n)
                   : is(u"ceil")  ? RoundUpDecimal(x, n)
                                  : FloorDecimal(x, n);
        PushValue(stack, ExprKind::Number, LimitDecimals(DoubleToString(r), n));
    } else if (is(u"remainder")) {
        ValuePtr a2 = pop();
        ValuePtr a1 = pop();
        int a = ClampToInt(RoundDecimal(StringToDouble(a1->text), 0));
        int b = ClampToInt(RoundDecimal(StringToDouble(a2->text), 0));
        PushValue(stack, ExprKind::Number, FormatInt(RemainderInt(a, b)));
    } else if (is(u"format")) {
        ValuePtr mask = pop();
        ValuePtr value = pop();
        ValuePtr kind = pop();
        PushValue(stack, ExprKind::Text, FormatValueByKind(kind->text, value->text, mask->text));
    } else if (is(u"mask")) {
        ValuePtr mask = pop();
        ValuePtr value = pop();
        PushValue(stack, ExprKind::Text, ApplyAtSignMask(value->text, mask->text));
    } else if (is(u"formatnls")) {
        if (node->argCount == 2 || node->argCount == 3) {
            ValuePtr value = node->argCount == 3 ? pop() : nullptr;
            ValuePtr language = pop();
            ValuePtr kind = pop();
            const NlsRow& row = FindNlsRow(language->text);
            CString result;
            bool number = kind->text == u"N";
            bool date = kind->text == u"D";
            if (value == nullptr) {
                result = number ? CString(row.numberMask) : date ? CString(row.dateMask) : CString();
            } else if (number || date) {
                try {
                    result = number ? FormatNumberMask(value->text, CString(row.numberMask))
                                    : FormatDateValue(value->text, CString(row.dateMask));
                } catch (...) {
                    result = value->text;
                }
            }
            PushValue(stack, ExprKind::Text, result);
        } else {
            PushValue(stack, ExprKind::Text, CString());
        }
    } else if (is(u"lastday")) {
        ValuePtr a1 = pop();
        PushValue(stack, ExprKind::Text, LastDay(a1->text));
    } else {
        static const char16_t* const chartNames[] = {
            u"linkValue",     u"chartLinkValue", u"chartvalue",      u"linkCategory", u"chartLinkCategory",
            u"chartcategory", u"linkSeries",     u"chartLinkSeries", u"chartseries",  u"thisValue",
            u"thisCategory",  u"thisSeries",     u"sumSeries",       u"sumCategory"};
        for (const char16_t* chartName : chartNames) {
            if (is(chartName)) {
                CString value;
                if (owner != nullptr) {
                    try {
                        owner->GetChartValue(name, value);
                    } catch (...) {
                        value.Empty();
                    }
                }
                int kind = is(u"thisValue")                           ? ExprKind::Value
                           : (is(u"sumSeries") || is(u"sumCategory")) ? ExprKind::Number
                                                                      : ExprKind::Text;
                PushValue(stack, kind, value);
                return true;
            }
        }
        // Not a built-in: nothing is pushed and the arguments stay.
        return false;
    }
    return true;
}

} // namespace

bool ReadExpressionNumber(const CString& text, double& value) {
    return !text.IsEmpty() && TryReadDecimalNumber(text.View(), value);
}

int ClampToInt(double value) {
    return platform::SaturatingCast<int>(value);
}

CString TrimNumberText(const CString& text) {
    double value = 0;
    if (!ReadExpressionNumber(text, value)) {
        return CString(u"0");
    }
    if (value >= INT_MIN && value <= INT_MAX && value == std::trunc(value)) {
        return FormatInt(static_cast<int>(value));
    }
    return TrimTrailingZeros(text);
}

CString LimitDecimals(const CString& text, int n) {
    double value = 0;
    if (!ReadExpressionNumber(text, value)) {
        return CString(u"0");
    }
    if (value >= INT_MIN && value <= INT_MAX && value == std::trunc(value)) {
        return FormatInt(static_cast<int>(value));
    }
    CString result = text;
    int point = result.Find(u'.');
    if (point < 0) {
        return result;
    }
    while (result.GetLength() > point + 1 && result[result.GetLength() - 1] == u'0') {
        result = result.Left(result.GetLength() - 1);
    }
    if (n >= 0 && result.GetLength() - point - 1 > n) {
        result = result.Left(point + 1 + n);
        while (result.GetLength() > point + 1 && result[result.GetLength() - 1] == u'0') {
            result = result.Left(result.GetLength() - 1);
        }
    }
    return result;
}

CString GetPageText(const ExpressionContext& context) {
    return FormatInt(context.currentPage);
}

CString GetTotalPageText(const ExpressionContext& context) {
    return FormatInt(context.totalPages);
}

CString GetPageRowText(ExpressionContext& context) {
    CString value;
    if (context.component != nullptr) {
        CString type = context.component->GetType();
        if (AnswersAggregates(type) && type != u"CROSSTAB") {
            value = context.component->GetPageRow();
        }
    }
    return TrimNumberText(value);
}

CString EvaluateExpressionTree(ExpressionContext& context, const ExprNode* tree) {
    if (tree == nullptr) {
        return {};
    }
    ListStack stack;
    CString result;
    try {
        Evaluator evaluator(context);
        evaluator.Walk(tree, stack, 1);
        ValuePtr top = PopValue(stack);
        result = top->text;
    } catch (...) {
        result.Empty();
    }
    return result;
}

namespace {

CString Unprotect(CString text) {
    text.Replace(u'\b', u'\'');
    return text;
}

} // namespace

CString EvaluateFormExpression(ExpressionContext& context, IExpressionComponent* component,
                               const ExprNode* tree) {
    context.component = component;
    context.item = nullptr;
    return Unprotect(EvaluateExpressionTree(context, tree));
}

CString EvaluateItemExpression(ExpressionContext& context, IExpressionComponent* component, const void* item,
                               const ExprNode* tree) {
    context.component = component;
    context.item = item;
    return Unprotect(EvaluateExpressionTree(context, tree));
}

CString EvaluateChartComponentExpression(ExpressionContext& context, IExpressionComponent* chart,
                                         const ExprNode* tree) {
    if (tree == nullptr) {
        return {};
    }
    context.component = chart;
    return Unprotect(EvaluateExpressionTree(context, tree));
}
