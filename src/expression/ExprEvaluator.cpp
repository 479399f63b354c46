#include "expression/ExprEvaluator.h"

#include "expression/ExprValue.h"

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
#include "supporter/CivilDate.h"
#include "supporter/Rounding.h"
#include "supporter/TypedValues.h"
#include "supporter/ValueConvert.h"

namespace {

bool IsSpace(char16_t c) {
    return platform::IsSpaceUnit(c);
}

CString FormatInt(long long value) {
    return FormatString(CString(u"%d"), value);
}

int CompareOrdinal(const CString& a, const CString& b) {
    return a.Str().compare(b.Str());
}

bool IsDataType(const CString& type) {
    return type == u"MDC" || type == u"SDC";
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

CString LastDay(const CString& date) {
    int year = StringToInt(date.Left(4));
    int month = StringToInt(date.Mid(5, 2));
    if (year < 1900 || month < 1 || month > 12) {
        return date;
    }
    return FormatString(CString(u"%02d"), CivilDaysInMonth(year, month));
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

// What the owner's type text says about the questions it answers, worked
// out once per owner rather than compared again at every reference.
enum class OwnerKind : uint8_t { None, Data, Table, Grid, Crosstab, Chart, Band, Other };

OwnerKind ClassifyOwner(const IExpressionComponent* owner) {
    if (owner == nullptr) {
        return OwnerKind::None;
    }
    CString type = owner->GetType();
    if (IsDataType(type)) {
        return OwnerKind::Data;
    }
    if (type == u"TABLE") {
        return OwnerKind::Table;
    }
    if (type == u"GRID") {
        return OwnerKind::Grid;
    }
    if (type == u"CROSSTAB") {
        return OwnerKind::Crosstab;
    }
    if (type == u"CHART") {
        return OwnerKind::Chart;
    }
    if (type == u"BC") {
        return OwnerKind::Band;
    }
    return OwnerKind::Other;
}

// "MDC", "SDC", "TABLE", "GRID" and "CROSSTAB".
bool AnswersAggregates(OwnerKind kind) {
    return kind == OwnerKind::Data || kind == OwnerKind::Table || kind == OwnerKind::Grid ||
           kind == OwnerKind::Crosstab;
}

// Data components and tables find columns by position.
bool IndexesColumns(OwnerKind kind) {
    return kind == OwnerKind::Data || kind == OwnerKind::Table;
}

// Every owner that resolves names but the grid, whose answer is empty.
bool ResolvesNames(OwnerKind kind) {
    return kind == OwnerKind::Data || kind == OwnerKind::Table || kind == OwnerKind::Crosstab ||
           kind == OwnerKind::Chart || kind == OwnerKind::Band;
}

const CString& TrueText() {
    static const CString text(u"true");
    return text;
}

const CString& FalseText() {
    static const CString text(u"false");
    return text;
}

const CString& BoolText(bool value) {
    return value ? TrueText() : FalseText();
}

// Takes an answer into a cell's text, keeping the cell's buffer when the
// answer fits, so that the cells keep the room the longer results of an
// expression need from one row to the next.
void KeepBuffer(CString& cell, CString&& answer) {
    if (cell.Str().capacity() >= answer.Str().size()) {
        cell.Str().assign(answer.Str());
    } else {
        cell = std::move(answer);
    }
}

// Exactly "true"; an operator's number never is.
bool IsTrue(ExprValue& value) {
    if (value.form == ExprValue::Form::Borrowed && value.borrowed == &TrueText()) {
        return true;
    }
    return value.form != ExprValue::Form::Number && ValueText(value) == TrueText();
}

bool BothNumeric(ExprValue& left, ExprValue& right, double& x, double& y) {
    if (left.kind == ExprKind::Text || right.kind == ExprKind::Text) {
        return false;
    }
    return ValueNumber(left, x) && ValueNumber(right, y);
}

// The value's number, 0 when its text is not one (StringToDouble of the text).
double NumberOrZero(ExprValue& value) {
    double number = 0;
    return ValueNumber(value, number) ? number : 0;
}

class Evaluator {
public:
    explicit Evaluator(ExpressionContext& context) : m_context(context) {}

    void Walk(const ExprNode* node, int depth);
    ExprValueStack& Stack() { return m_stack; }

private:
    void Evaluate(const ExprNode* node);
    void Reference(const ExprNode* node);
    void Operator(const ExprNode* node);
    void Function(const ExprNode* node);
    void Aggregate(const ExprNode* node);
    bool PageFunction(const ExprNode* node);
    bool OwnerFunction(const ExprNode* node);
    bool TextFunction(const ExprNode* node);
    bool NumberFunction(const ExprNode* node);
    bool FormatFunction(const ExprNode* node);

    OwnerKind Owner() {
        if (!m_ownerKnown || m_owner != m_context.component) {
            m_owner = m_context.component;
            m_ownerKind = ClassifyOwner(m_owner);
            m_ownerKnown = true;
        }
        return m_ownerKind;
    }

    void PushBool(bool value) { m_stack.PushBorrowed(ExprKind::Boolean, BoolText(value)); }
    void PushInt(long long value) { m_stack.PushText(ExprKind::Number, FormatInt(value)); }
    ExprValue& Pop() { return m_stack.Pop(); }
    const CString& PopText() { return ValueText(m_stack.Pop()); }

    ExpressionContext& m_context;
    ExprValueStack m_stack;
    IExpressionComponent* m_owner = nullptr;
    OwnerKind m_ownerKind = OwnerKind::None;
    bool m_ownerKnown = false;
};

void Evaluator::Walk(const ExprNode* node, int depth) {
    if (depth > kMaxExpressionDepth) {
        throw CInvalidArgException();
    }
    if (!(node->kind == ExprKind::Function && IsAggregateBuiltin(node->function))) {
        for (const std::unique_ptr<ExprNode>& child : node->children) {
            Walk(child.get(), depth + 1);
        }
    }
    Evaluate(node);
}

void Evaluator::Evaluate(const ExprNode* node) {
    switch (node->kind) {
    case ExprKind::Text:
    case ExprKind::Number:
    case ExprKind::Boolean: {
        ExprValue& literal = m_stack.PushBorrowed(node->kind, node->text);
        literal.reading = node->literalIsNumber ? ExprValue::Reading::Number : ExprValue::Reading::NotNumber;
        literal.number = node->literalNumber;
        break;
    }
    case ExprKind::Column:
    case ExprKind::FirstRow:
    case ExprKind::Argument:
    case ExprKind::CommonValue:
    case ExprKind::ItemRef:
        Reference(node);
        break;
    case ExprKind::Operator:
        Operator(node);
        break;
    case ExprKind::Function:
        Function(node);
        break;
    default:
        break;
    }
}

void Evaluator::Reference(const ExprNode* node) {
    OwnerKind type = Owner();
    IExpressionComponent* owner = m_context.component;
    // The answer goes straight into its cell; an evaluation the owner runs
    // meanwhile takes cells above it.
    CString& value = m_stack.PushOwned(ExprKind::Value).owned;
    value.Empty();
    switch (node->kind) {
    case ExprKind::Column: {
        bool indexed = IndexesColumns(type);
        if (indexed && node->columnIndex < 0) {
            int index = owner->FindColumnIndex(node->text);
            if (index >= 0) {
                // The cache lives in the tree for its whole life; a tree is
                // evaluated by one thread at a time.
                const_cast<ExprNode*>(node)->columnIndex = index;
            }
        }
        if (node->columnIndex >= 0) {
            if (indexed) {
                KeepBuffer(value, owner->GetColumnValue(node->columnIndex));
            }
        } else if (ResolvesNames(type)) {
            KeepBuffer(value, owner->ResolveReference(node->text));
        }
        break;
    }
    case ExprKind::ItemRef:
        if (ResolvesNames(type)) {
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
}

void Evaluator::Operator(const ExprNode* node) {
    ExprValue& right = m_stack.Pop();
    // The left operand's cell takes the result.
    ExprValue& left = m_stack.Top();
    ExprOperation operation = node->operation;
    if (operation == ExprOperation::Or || operation == ExprOperation::And) {
        bool a = IsTrue(left);
        bool b = IsTrue(right);
        m_stack.Pop();
        PushBool(operation == ExprOperation::And ? (a && b) : (a || b));
        return;
    }
    double x = 0;
    double y = 0;
    bool numeric = BothNumeric(left, right, x, y);
    if (operation >= ExprOperation::Add) {
        if (!numeric) {
            OwnValueText(left) += ValueText(right);
            left.kind = ExprKind::Text;
            return;
        }
        double result = 0;
        switch (operation) {
        case ExprOperation::Add:
            result = x + y;
            break;
        case ExprOperation::Subtract:
            result = x - y;
            break;
        case ExprOperation::Multiply:
            result = x * y;
            break;
        default:
            result = y == 0 ? 0 : x / y;
            break;
        }
        m_stack.Pop();
        m_stack.PushOperatorNumber(result);
        return;
    }
    int cmp = numeric ? (x < y ? -1 : (x > y ? 1 : 0)) : CompareOrdinal(ValueText(left), ValueText(right));
    bool holds = false;
    switch (operation) {
    case ExprOperation::Equal:
        holds = cmp == 0;
        break;
    case ExprOperation::NotEqual:
        holds = cmp != 0;
        break;
    case ExprOperation::Less:
        holds = cmp < 0;
        break;
    case ExprOperation::LessOrEqual:
        holds = cmp <= 0;
        break;
    case ExprOperation::Greater:
        holds = cmp > 0;
        break;
    case ExprOperation::GreaterOrEqual:
        holds = cmp >= 0;
        break;
    default:
        break;
    }
    m_stack.Pop();
    PushBool(holds);
}

const ExprNode* FirstChild(const ExprNode* node) {
    return node->children.empty() ? nullptr : node->children[0].get();
}

const ExprNode* SecondChild(const ExprNode* node) {
    return node->children.size() < 2 ? nullptr : node->children[1].get();
}

void Evaluator::Function(const ExprNode* node) {
    if (IsAggregateBuiltin(node->function)) {
        Aggregate(node);
        return;
    }
    // Each group answers the functions it knows; a name no group knows
    // pushes nothing and leaves its arguments.
    if (!TextFunction(node) && !NumberFunction(node) && !FormatFunction(node) && !OwnerFunction(node)) {
        PageFunction(node);
    }
}

void Evaluator::Aggregate(const ExprNode* node) {
    OwnerKind type = Owner();
    IExpressionComponent* owner = m_context.component;
    CString value = CString(u"0");
    switch (node->function) {
    case Builtin::GroupAccumSum:
        if (AnswersAggregates(type) && type != OwnerKind::Crosstab) {
            const ExprNode* group = FirstChild(node);
            CString groupText = group ? EvaluateExpressionTree(m_context, group) : CString();
            value = owner->GroupRunningSum(groupText, SecondChild(node));
        }
        m_stack.PushText(ExprKind::Number, TrimNumberText(value));
        return;
    case Builtin::PageSum:
        if (AnswersAggregates(type) && type != OwnerKind::Crosstab) {
            value = owner->SumToGroupStart(FirstChild(node));
        } else if (type == OwnerKind::Chart) {
            value = m_context.currentValue;
        }
        m_stack.PushText(ExprKind::Number, TrimNumberText(value));
        return;
    default:
        break;
    }
    int code = AggregateKind::Sum + (static_cast<int>(node->function) - static_cast<int>(Builtin::Sum));
    if (AnswersAggregates(type)) {
        value = owner->Aggregate(FirstChild(node), code, 0);
    } else if (type == OwnerKind::Chart) {
        value = m_context.currentValue;
    }
    if (code == AggregateKind::FirstValue || code == AggregateKind::LastValue) {
        m_stack.PushText(ExprKind::Value, std::move(value));
    } else if (type == OwnerKind::Crosstab && value.IsEmpty()) {
        // A crosstab's average over no cells has no value: its cell stays
        // empty rather than showing a 0 that the total above would count.
        m_stack.PushText(ExprKind::Value, CString());
    } else {
        m_stack.PushText(ExprKind::Number, TrimNumberText(value));
    }
}

bool Evaluator::PageFunction(const ExprNode* node) {
    switch (node->function) {
    case Builtin::Page: {
        CString value;
        if (m_context.jrfReport && m_context.hasRepeatPages) {
            value = CString(u"^page^");
        } else if (m_context.multiReportPaging) {
            value = FormatInt(static_cast<long long>(m_context.currentPage) + m_context.pageOffset);
        } else {
            value = GetPageText(m_context);
        }
        m_stack.PushText(ExprKind::Number, std::move(value));
        return true;
    }
    case Builtin::PageRow:
        m_stack.PushText(ExprKind::Number, GetPageRowText(m_context));
        return true;
    case Builtin::TotalPage: {
        bool placeholder = m_context.jrfReport || (m_context.multiReportPaging && m_context.reportCount > 1);
        m_stack.PushText(ExprKind::Number,
                         placeholder ? CString(u"^totalpage^") : GetTotalPageText(m_context));
        return true;
    }
    case Builtin::Today: {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        m_stack.PushText(ExprKind::Text, FormatString(CString(u"%d-%02d-%02d %02d:%02d:%02d"),
                                                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                      local.tm_hour, local.tm_min, local.tm_sec));
        return true;
    }
    case Builtin::This:
        m_stack.PushOwned(ExprKind::Value).owned = m_context.currentValue;
        return true;
    case Builtin::Seq:
    case Builtin::SeqR: {
        bool seq = node->function == Builtin::Seq;
        CString key = PopText();
        auto& map = seq ? m_context.sequences : m_context.pageSequences;
        auto found = map.find(key);
        CString value;
        if (found == map.end() || found->second.IsEmpty()) {
            value = CString(u"1");
            if (!seq) {
                CString marker = GetPageText(m_context) + CString(u"\b\b") + key;
                map[marker] = CString(u"0");
            }
        } else {
            // Wraps at the top of the int range instead of overflowing.
            value = FormatInt(static_cast<int>(static_cast<unsigned>(StringToInt(found->second)) + 1u));
        }
        map[key] = value;
        m_stack.PushText(ExprKind::Number, std::move(value));
        return true;
    }
    case Builtin::GetMetaValue:
        if (node->argCount == 1) {
            const CString& list = PopText();
            m_stack.PushText(ExprKind::Text, m_context.GetMetaInfoValue(list, 0));
        } else if (node->argCount == 2) {
            const CString& key = PopText();
            const CString& list = PopText();
            CString value = IsNumericString(key) ? m_context.GetMetaInfoValue(list, ParseIntStrict(key))
                                                 : m_context.GetMetaInfoValueByKey(list, key);
            m_stack.PushText(ExprKind::Text, std::move(value));
        }
        return true;
    case Builtin::GetMetaValueNls:
        if (node->argCount == 1 || node->argCount == 2) {
            const CString* extra = node->argCount == 2 ? &PopText() : nullptr;
            const CString& key = PopText();
            auto found = m_context.metaCache.find(key);
            CString value;
            if (found != m_context.metaCache.end() && !found->second.IsEmpty()) {
                value = found->second;
            } else {
                value = m_context.RequestMetaValue(key, extra ? *extra : CString());
                if (value.IsEmpty()) {
                    value = key;
                }
                m_context.metaCache[key] = value;
            }
            m_stack.PushText(ExprKind::Text, std::move(value));
        }
        return true;
    default:
        return false;
    }
}

bool Evaluator::OwnerFunction(const ExprNode* node) {
    Builtin function = node->function;
    switch (function) {
    case Builtin::GroupCount:
    case Builtin::GroupTotalCount:
    case Builtin::GroupCount2:
    case Builtin::GroupTotalCount2: {
        OwnerKind type = Owner();
        const CString& group = PopText();
        CString value = CString(u"0");
        if (AnswersAggregates(type) && type != OwnerKind::Crosstab) {
            bool total = function == Builtin::GroupTotalCount || function == Builtin::GroupTotalCount2;
            bool inRange = function == Builtin::GroupCount2 || function == Builtin::GroupTotalCount2;
            value = m_context.component->CountGroups(group, total ? 1 : 0, inRange);
        }
        m_stack.PushText(ExprKind::Number, TrimNumberText(value));
        return true;
    }
    case Builtin::TotalCount: {
        OwnerKind type = Owner();
        CString value = CString(u"0");
        if (AnswersAggregates(type)) {
            value = m_context.component->Aggregate(nullptr, AggregateKind::Count, 1);
        } else if (type == OwnerKind::Chart) {
            value = m_context.currentValue;
        }
        m_stack.PushText(ExprKind::Number, TrimNumberText(value));
        return true;
    }
    case Builtin::GroupPage:
    case Builtin::GroupTotalPage: {
        OwnerKind type = Owner();
        const CString& group = PopText();
        int value = 0;
        if (IndexesColumns(type)) {
            value = function == Builtin::GroupPage ? m_context.component->GetGroupPageNumber(group)
                                                   : m_context.component->GetGroupPageCount(group);
        } else if (type == OwnerKind::Band) {
            // An item of the root's page bands: the group pages of the
            // page being laid out, as the main data component learnt them.
            if (IExpressionComponent* main = m_context.FindMainDataComponent()) {
                value = function == Builtin::GroupPage ? main->GetPageGroupPageNumber(group)
                                                       : main->GetPageGroupPageCount(group);
            }
        }
        PushInt(value);
        return true;
    }
    case Builtin::GetValue: {
        OwnerKind type = Owner();
        const CString& a2 = PopText();
        const CString& a1 = PopText();
        CString value;
        if (IndexesColumns(type)) {
            value = m_context.component->ResolveColumnReference(a1, ParseIntStrict(a2));
        } else if (type == OwnerKind::Crosstab) {
            value = m_context.component->GetCellText(ParseIntStrict(a1), ParseIntStrict(a2));
        }
        m_stack.PushText(ExprKind::Value, std::move(value));
        return true;
    }
    case Builtin::ChartText:
    case Builtin::ChartValue:
    case Builtin::ChartNumber: {
        CString value;
        if (m_context.component != nullptr) {
            try {
                m_context.component->GetChartValue(node->text, value);
            } catch (...) {
                value.Empty();
            }
        }
        int kind = function == Builtin::ChartValue    ? ExprKind::Value
                   : function == Builtin::ChartNumber ? ExprKind::Number
                                                      : ExprKind::Text;
        m_stack.PushText(kind, std::move(value));
        return true;
    }
    default:
        return false;
    }
}

bool Evaluator::TextFunction(const ExprNode* node) {
    switch (node->function) {
    case Builtin::If: {
        // The chosen value itself goes back on the stack.
        m_stack.Drop(3);
        size_t first = m_stack.Size();
        m_stack.PushPopped(IsTrue(m_stack.At(first)) ? first + 1 : first + 2);
        return true;
    }
    case Builtin::Decode: {
        int count = node->argCount;
        if (count <= 0) {
            throw CInvalidArgException();
        }
        m_stack.Drop(count);
        size_t first = m_stack.Size();
        size_t chosen = 0;
        if (count >= 3) {
            ExprValue& v = m_stack.At(first);
            bool matched = false;
            for (size_t i = 1; i + 1 < static_cast<size_t>(count); i += 2) {
                ExprValue& search = m_stack.At(first + i);
                double x = 0;
                double y = 0;
                bool equal = BothNumeric(v, search, x, y) ? x == y : ValueText(v) == ValueText(search);
                if (equal) {
                    chosen = i + 1;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                chosen = count % 2 == 0 ? static_cast<size_t>(count) - 1 : 0;
            }
        }
        m_stack.PushPopped(first + chosen);
        return true;
    }
    case Builtin::Contain: {
        const CString& part = PopText();
        const CString& text = PopText();
        PushBool(text.Find(part) >= 0);
        return true;
    }
    case Builtin::Concat: {
        ExprValue& a2 = Pop();
        ExprValue& a1 = m_stack.Top();
        OwnValueText(a1) += ValueText(a2);
        a1.kind = ExprKind::Text;
        return true;
    }
    case Builtin::Str:
        m_stack.Top().kind = ExprKind::Text;
        return true;
    case Builtin::Substr:
        if (node->argCount == 2 || node->argCount == 3) {
            const CString* a3 = node->argCount == 3 ? &PopText() : nullptr;
            const CString& a2 = PopText();
            const CString& a1 = PopText();
            m_stack.PushText(ExprKind::Text, Substr(a1, node->argCount, a2, a3 ? *a3 : CString()));
        } else {
            m_stack.PushText(ExprKind::Text, CString());
        }
        return true;
    case Builtin::Replace: {
        const CString& a3 = PopText();
        const CString& a2 = PopText();
        const CString& a1 = PopText();
        CString result = a1;
        if (!a2.IsEmpty()) {
            result.Replace(a2, a3);
        }
        m_stack.PushText(ExprKind::Text, std::move(result));
        return true;
    }
    case Builtin::Length:
        PushInt(PopText().GetLength());
        return true;
    case Builtin::Index: {
        const CString& part = PopText();
        const CString& text = PopText();
        PushInt(text.IsEmpty() || part.IsEmpty() ? -1 : text.Find(part));
        return true;
    }
    case Builtin::Trim:
    case Builtin::LTrim:
    case Builtin::RTrim:
        m_stack.PushText(ExprKind::Text, TrimText(PopText(), node->function != Builtin::RTrim,
                                                  node->function != Builtin::LTrim));
        return true;
    case Builtin::Uppercase:
    case Builtin::Lowercase: {
        ExprValue& a1 = m_stack.Top();
        CString& text = OwnValueText(a1);
        if (node->function == Builtin::Uppercase) {
            text.MakeUpper();
        } else {
            text.MakeLower();
        }
        a1.kind = ExprKind::Text;
        return true;
    }
    case Builtin::InitCap: {
        const CString& a1 = PopText();
        CString result;
        if (!a1.IsEmpty()) {
            CString head = a1.Left(1);
            CString rest = a1.Mid(1);
            head.MakeUpper();
            rest.MakeLower();
            result = head + rest;
        }
        m_stack.PushText(ExprKind::Text, std::move(result));
        return true;
    }
    case Builtin::LPad:
    case Builtin::RPad: {
        const CString& pad = PopText();
        const CString& length = PopText();
        const CString& text = PopText();
        m_stack.PushText(ExprKind::Text, Pad(text, length, pad, node->function == Builtin::LPad));
        return true;
    }
    case Builtin::UrlEncode:
        m_stack.PushText(ExprKind::Text, CURLEncode().URLEncode(PopText()));
        return true;
    case Builtin::Utf8Encode:
        m_stack.PushText(ExprKind::Text, CURLEncode().Utf8PercentEncode(PopText()));
        return true;
    case Builtin::DrmEmpty:
        m_stack.PushText(ExprKind::Text, CString());
        return true;
    default:
        return false;
    }
}

bool Evaluator::NumberFunction(const ExprNode* node) {
    Builtin function = node->function;
    switch (function) {
    case Builtin::Int: {
        ExprValue& a1 = Pop();
        m_stack.PushText(ExprKind::Number,
                         ValueText(a1).IsEmpty() ? CString() : FormatInt(ClampToInt(NumberOrZero(a1))));
        return true;
    }
    case Builtin::Double:
        m_stack.PushText(ExprKind::Number, DoubleToString(NumberOrZero(Pop())));
        return true;
    case Builtin::Abs:
    case Builtin::Sqrt: {
        double x = NumberOrZero(Pop());
        m_stack.PushText(ExprKind::Number, TrimNumberText(DoubleToString(
                                               function == Builtin::Abs ? std::fabs(x) : std::sqrt(x))));
        return true;
    }
    case Builtin::Round:
    case Builtin::Trunc:
    case Builtin::Ceil:
    case Builtin::Floor: {
        int n = StringToInt(PopText());
        double x = NumberOrZero(Pop());
        double r = function == Builtin::Round   ? RoundDecimal(x, n)
                   : function == Builtin::Trunc ? TruncateDecimal(x, n)
                   : function == Builtin::Ceil  ? RoundUpDecimal(x, n)
                                                : FloorDecimal(x, n);
        WriteLimitedDecimals(m_stack.PushOwned(ExprKind::Number).owned.Str(), r, n);
        return true;
    }
    case Builtin::Remainder: {
        int b = ClampToInt(RoundDecimal(NumberOrZero(Pop()), 0));
        int a = ClampToInt(RoundDecimal(NumberOrZero(Pop()), 0));
        PushInt(RemainderInt(a, b));
        return true;
    }
    default:
        return false;
    }
}

bool Evaluator::FormatFunction(const ExprNode* node) {
    switch (node->function) {
    case Builtin::Format: {
        const CString& mask = PopText();
        const CString& value = PopText();
        const CString& kind = PopText();
        m_stack.PushText(ExprKind::Text, FormatValueByKind(kind, value, mask));
        return true;
    }
    case Builtin::Mask: {
        const CString& mask = PopText();
        const CString& value = PopText();
        m_stack.PushText(ExprKind::Text, ApplyTextMask(value, mask));
        return true;
    }
    case Builtin::FormatNls:
        if (node->argCount == 2 || node->argCount == 3) {
            const CString* value = node->argCount == 3 ? &PopText() : nullptr;
            const CString& language = PopText();
            const CString& kind = PopText();
            const NlsRow& row = FindNlsRow(language);
            CString result;
            bool number = kind == u"N";
            bool date = kind == u"D";
            if (value == nullptr) {
                result = number ? CString(row.numberMask) : date ? CString(row.dateMask) : CString();
            } else if (number || date) {
                try {
                    result = number ? FormatNumberMask(*value, CString(row.numberMask))
                                    : FormatDateValue(*value, CString(row.dateMask));
                } catch (...) {
                    result = *value;
                }
            }
            m_stack.PushText(ExprKind::Text, std::move(result));
        } else {
            m_stack.PushText(ExprKind::Text, CString());
        }
        return true;
    case Builtin::LastDay:
        m_stack.PushText(ExprKind::Text, LastDay(PopText()));
        return true;
    default:
        return false;
    }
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
    if (IsExactWholeNumber(value)) {
        return WholeNumberText(value);
    }
    return TrimTrailingZeros(text);
}

CString LimitDecimals(const CString& text, int n) {
    double value = 0;
    if (!ReadExpressionNumber(text, value)) {
        return CString(u"0");
    }
    if (IsExactWholeNumber(value)) {
        return WholeNumberText(value);
    }
    CString result = text;
    int point = result.Find(u'.');
    if (point < 0) {
        return result;
    }
    while (result.GetLength() > point + 1 && result[result.GetLength() - 1] == u'0') {
        result = result.Left(result.GetLength() - 1);
    }
    // A whole number beyond the 32-bit range: no point that nothing follows.
    if (result.GetLength() == point + 1) {
        return result.Left(point);
    }
    if (n >= 0 && result.GetLength() - point - 1 > n) {
        result = result.Left(point + 1 + n);
        while (result.GetLength() > point + 1 && result[result.GetLength() - 1] == u'0') {
            result = result.Left(result.GetLength() - 1);
        }
        // Only zeros were kept: a whole number, shown as one.
        if (result.GetLength() == point + 1) {
            result = result.Left(point);
            if (result == u"-0")
                result = CString(u"0");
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
    OwnerKind type = ClassifyOwner(context.component);
    if (AnswersAggregates(type) && type != OwnerKind::Crosstab) {
        value = context.component->GetPageRow();
    }
    return TrimNumberText(value);
}

CString EvaluateExpressionTree(ExpressionContext& context, const ExprNode* tree) {
    if (tree == nullptr) {
        return {};
    }
    CString result;
    try {
        Evaluator evaluator(context);
        evaluator.Walk(tree, 1);
        result = ValueText(evaluator.Stack().Pop());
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
