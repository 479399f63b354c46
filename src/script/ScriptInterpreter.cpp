#include <climits>
#include <cmath>

#include "platform/CheckedCast.h"
#include "platform/Exceptions.h"
#include "repository/CArgInfo.h"
#include "repository/CReportForm.h"
#include "script/ScriptRunState.h"
#include "script/ScriptScanner.h"
#include "supporter/ValueConvert.h"

namespace {

namespace K = ScriptNodeKind;
using T = ScriptTok;

constexpr int32_t Op(T t) {
    return static_cast<int32_t>(t);
}

int32_t Wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Quotient and remainder that wrap like the machine does for the one case
// C++ leaves undefined (the lowest integer by -1).
int32_t Divide(int32_t a, int32_t b) {
    if (b == 0)
        throw ScriptError(1, CString("Division by zero."));
    return Wrap(static_cast<int64_t>(a) / b);
}

int32_t Remainder(int32_t a, int32_t b) {
    if (b == 0)
        throw ScriptError(1, CString("Division by zero."));
    return static_cast<int32_t>(static_cast<int64_t>(a) % b);
}

// A double truncated to an integer; a value without one (NaN, out of range)
// gives the lowest integer, as the processor's conversion does.
int32_t Truncate(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return INT_MIN;
    return platform::SaturatingCast<int32_t>(d);
}

bool Equal(const ScriptValue& a, const ScriptValue& b) {
    if (IsNullValue(a) || IsNullValue(b))
        return IsNullValue(a) && IsNullValue(b);
    if (a.index() != b.index())
        return false;
    if (auto* i = std::get_if<CInteger>(&a))
        return i->value == std::get<CInteger>(b).value;
    if (auto* d = std::get_if<CDouble>(&a))
        return d->value == std::get<CDouble>(b).value;
    if (auto* s = std::get_if<CCString>(&a))
        return s->value.View() == std::get<CCString>(b).value.View();
    if (auto* x = std::get_if<CBoolean>(&a))
        return x->value == std::get<CBoolean>(b).value;
    return false; // objects equal nothing, not even themselves
}

bool Relate(int32_t op, const ScriptValue& l, const ScriptValue& r) {
    // Null is below everything else.
    if (IsNullValue(l)) {
        if (op == Op(T::Less))
            return !IsNullValue(r);
        if (op == Op(T::LessEq))
            return true;
        if (op == Op(T::Greater))
            return false;
        return IsNullValue(r);
    }
    if (IsNullValue(r))
        return op == Op(T::Greater) || op == Op(T::GreaterEq);
    if (l.index() != r.index())
        return false;
    int cmp = 0;
    if (auto* i = std::get_if<CInteger>(&l)) {
        const int32_t a = i->value, b = std::get<CInteger>(r).value;
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else if (auto* d = std::get_if<CDouble>(&l)) {
        const double a = d->value, b = std::get<CDouble>(r).value;
        if (std::isnan(a) || std::isnan(b))
            return false;
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else if (auto* s = std::get_if<CCString>(&l)) {
        const int c = s->value.View().compare(std::get<CCString>(r).value.View());
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        return false; // booleans and objects do not order
    }
    if (op == Op(T::Less))
        return cmp < 0;
    if (op == Op(T::LessEq))
        return cmp <= 0;
    if (op == Op(T::Greater))
        return cmp > 0;
    return cmp >= 0;
}

CString Concatenate(const CString& a, const CString& b) {
    CheckScriptTextLength(static_cast<size_t>(a.GetLength()) + static_cast<size_t>(b.GetLength()));
    return a + b;
}

ScriptValue Arithmetic(int32_t op, const ScriptValue& l, const ScriptValue& r) {
    const auto* li = std::get_if<CInteger>(&l);
    const auto* ri = std::get_if<CInteger>(&r);
    if (li && ri) {
        const int64_t a = li->value, b = ri->value;
        if (op == Op(T::Plus))
            return MakeInteger(Wrap(a + b));
        if (op == Op(T::Minus))
            return MakeInteger(Wrap(a - b));
        if (op == Op(T::Star))
            return MakeInteger(Wrap(a * b));
        if (op == Op(T::Slash))
            return MakeInteger(Divide(li->value, ri->value));
        return MakeInteger(Remainder(li->value, ri->value));
    }
    const auto* ld = std::get_if<CDouble>(&l);
    const auto* rd = std::get_if<CDouble>(&r);
    if (ld && rd) {
        const double a = ld->value, b = rd->value;
        if (op == Op(T::Plus))
            return MakeDouble(a + b);
        if (op == Op(T::Minus))
            return MakeDouble(a - b);
        if (op == Op(T::Star))
            return MakeDouble(a * b);
        if (op == Op(T::Slash)) {
            if (b == 0.0)
                throw ScriptError(1, CString("Division by zero."));
            return MakeDouble(a / b);
        }
        return MakeDouble(Remainder(Truncate(a), Truncate(b)));
    }
    if (op == Op(T::Plus) && (std::holds_alternative<CCString>(l) || std::holds_alternative<CCString>(r)))
        return MakeString(Concatenate(ValueToText(l), ValueToText(r)));
    return ScriptValue();
}

ScriptValue Negate(const ScriptValue& v) {
    if (auto* i = std::get_if<CInteger>(&v))
        return MakeInteger(Wrap(-static_cast<int64_t>(i->value)));
    if (auto* d = std::get_if<CDouble>(&v))
        return MakeDouble(-d->value);
    return ScriptValue();
}

} // namespace

void CheckScriptTextLength(size_t length) {
    if (length > kScriptMaxTextLength)
        throw CMemoryException();
}

CQueryResult* ScriptRunState::NewQueryResult(std::unique_ptr<DATASET_DATAINFO> data) {
    if (queryResults.size() + stringArrays.size() >= kScriptMaxTemporaries)
        throw CMemoryException();
    auto result = std::make_unique<CQueryResult>();
    result->data = std::move(data);
    queryResults.push_back(std::move(result));
    return queryResults.back().get();
}

CStringArray* ScriptRunState::NewStringArray() {
    if (queryResults.size() + stringArrays.size() >= kScriptMaxTemporaries)
        throw CMemoryException();
    stringArrays.push_back(std::make_unique<CStringArray>());
    return stringArrays.back().get();
}

bool ScriptInterpreter::Truth(const ScriptValue& v) {
    if (auto* b = std::get_if<CBoolean>(&v))
        return b->value;
    // Conditions that are no boolean: a number holds when it is not zero,
    // a text when it is not empty, an object always; null never.
    if (auto* i = std::get_if<CInteger>(&v))
        return i->value != 0;
    if (auto* d = std::get_if<CDouble>(&v))
        return d->value != 0.0;
    if (auto* s = std::get_if<CCString>(&v))
        return !s->value.IsEmpty();
    return !IsNullValue(v);
}

ScriptValue ScriptInterpreter::ReadVariable(const CString& name) const {
    auto it = m_state.variables.find(name);
    if (it == m_state.variables.end() || IsNullValue(it->second))
        return MakeString(CString("NULL"));
    return CopyValue(it->second);
}

void ScriptInterpreter::Step() {
    const uint64_t limit = m_state.environment.maxSteps ? m_state.environment.maxSteps : kScriptMaxSteps;
    if (++m_state.steps > limit)
        throw ScriptError(2, CString("The script ran too long and was stopped."));
    // A few thousand steps take well under a millisecond: the job's stop
    // and its deadline are seen at once, at the cost of one call now and then.
    constexpr uint64_t kStepsBetweenChecks = 4096;
    if (m_state.steps % kStepsBetweenChecks == 0 && m_state.IsCancelled()) {
        const CString name =
            m_state.environment.name.IsEmpty() ? CString("script") : m_state.environment.name;
        throw ScriptError(2, CString("The script ") + name +
                                 CString(" was stopped: the run was cancelled or its time limit passed."));
    }
}

void ScriptInterpreter::Declare(CNode& declarator, const CString& type) {
    const CString& name = declarator.GetName();
    auto it = m_state.variables.find(name);
    if (it != m_state.variables.end() && IsPlainValue(it->second))
        m_state.variables.erase(it);
    if (type == CString("boolean"))
        m_state.variables[name] = MakeBoolean(true);
    else if (type == CString("String"))
        m_state.variables[name] = MakeString(CString());
    else if (type == CString("int"))
        m_state.variables[name] = MakeInteger(0);
    else if (type == CString("float") || type == CString("double"))
        m_state.variables[name] = MakeDouble(0.0);
    else if (type == CString("SQLInfo") || type == CString("DBInfo") || type == CString("ArgInfo") ||
             type == CString("Dataset") || type == CString("DataSet") || type == CString("Array"))
        m_state.variables[name] = ScriptValue();
    if (declarator.GetChildCount() > 0) {
        ScriptValue v = Execute(*declarator.GetChild(0), &declarator);
        m_state.variables[name] = v;
    }
}

ScriptValue ScriptInterpreter::Assign(CNode& node) {
    CNode& target = *node.GetChild(0);
    Execute(target, &node);
    ScriptValue value = Execute(*node.GetChild(1), &node);
    const int32_t op = node.GetOperator();
    if (target.IsPrimary()) {
        if (op == Op(T::Assign) && m_state.form != nullptr && m_state.form->GetArgInfo() != nullptr)
            m_state.form->GetArgInfo()->SetArgValue(target.GetName(), ValueToText(value));
        return value;
    }
    const CString& name = target.GetName();
    auto it = m_state.variables.find(name);
    if (it == m_state.variables.end() || IsNullValue(it->second) || op == Op(T::Assign)) {
        m_state.variables[name] = value;
        return value;
    }
    const ScriptValue& current = it->second;
    const CString text = ValueToText(value);
    ScriptValue result;
    if (std::holds_alternative<CInteger>(current)) {
        const int64_t c = StringToInt(ValueToText(current));
        const int32_t n = StringToInt(text);
        if (op == Op(T::PlusAssign))
            result = MakeInteger(Wrap(c + n));
        else if (op == Op(T::MinusAssign))
            result = MakeInteger(Wrap(c - n));
        else if (op == Op(T::MulAssign))
            result = MakeInteger(Wrap(c * n));
        else if (op == Op(T::DivAssign))
            result = MakeInteger(Divide(static_cast<int32_t>(c), n));
        else
            result = MakeInteger(Remainder(static_cast<int32_t>(c), n));
    } else if (std::holds_alternative<CDouble>(current)) {
        const double c = StringToDouble(ValueToText(current));
        const double d = StringToDouble(text);
        if (op == Op(T::PlusAssign))
            result = MakeDouble(c + d);
        else if (op == Op(T::MinusAssign))
            result = MakeDouble(c - d);
        else if (op == Op(T::MulAssign))
            result = MakeDouble(c * d);
        else if (op == Op(T::DivAssign))
            result = MakeDouble(c / d);
        else
            result = MakeDouble(Remainder(StringToInt(ValueToText(current)), StringToInt(text)));
    } else if (std::holds_alternative<CCString>(current) && op == Op(T::PlusAssign)) {
        result = MakeString(Concatenate(std::get<CCString>(current).value, text));
    }
    m_state.variables[name] = result;
    return result;
}

void ScriptInterpreter::IncDec(CNode& node, int32_t op, bool prefix) {
    CNode& operand = *node.GetChild(0);
    Execute(operand, &node);
    node.SetName(operand.GetName());
    auto it = m_state.variables.find(node.GetName());
    const int delta = op == Op(T::PlusPlus) ? 1 : -1;
    if (it == m_state.variables.end()) {
        node.Value() = ScriptValue();
        return;
    }
    ScriptValue before = it->second;
    if (auto* i = std::get_if<CInteger>(&before)) {
        it->second = MakeInteger(Wrap(static_cast<int64_t>(StringToInt(IntToString(i->value))) + delta));
    } else if (auto* d = std::get_if<CDouble>(&before)) {
        it->second = MakeDouble(StringToDouble(DoubleToString(d->value)) + delta);
    } else {
        node.Value() = ScriptValue();
        return;
    }
    node.Value() = prefix ? it->second : before;
}

// Execute only dispatches: each kind's work is in a function of its own, so
// the frame that every level of a deep tree keeps on the stack stays small.
const ScriptValue& ScriptInterpreter::Execute(CNode& node, const CNode* parent) {
    (void)parent;
    Step();
    switch (node.GetKind()) {
    case K::StatementList:
    case K::ExpressionList:
    case K::ArgumentList:
        for (int i = 0; i < node.GetChildCount() && m_jump == 0; ++i)
            Execute(*node.GetChild(i), &node);
        break;
    case K::Break:
    case K::Continue:
        m_jump = node.GetKind();
        break;
    case K::Switch:
        ExecuteSwitch(node);
        break;
    case K::Declaration:
        ExecuteDeclaration(node);
        break;
    case K::Assignment:
        node.Value() = Assign(node);
        break;
    case K::Conditional:
    case K::LogicalOr:
    case K::LogicalAnd:
        ExecuteLogic(node);
        break;
    case K::Equality:
    case K::Relation:
    case K::Additive:
    case K::Multiplicative:
        ExecuteBinary(node);
        break;
    case K::Cast:
        ExecuteCast(node);
        break;
    case K::Prefix:
    case K::Not:
    case K::Postfix:
        ExecuteUnary(node);
        break;
    case K::Name:
        ExecuteName(node);
        break;
    case K::If:
    case K::Loop:
        ExecuteControl(node);
        break;
    case K::Write:
        ExecuteWrite(node);
        break;
    case K::Constant:
        if (node.GetOperator() == Op(T::Colon)) {
            CArgInfo* args = m_state.form != nullptr ? m_state.form->GetArgInfo() : nullptr;
            node.Value() = args != nullptr ? ScriptValue(args) : ScriptValue();
        }
        break;
    case K::FormAccess:
        node.Value() = FormAccess(node);
        break;
    case K::Call:
        node.Value() = Call(node);
        break;
    default: // null, empty block, trace: no effect
        break;
    }
    return node.Value();
}

void ScriptInterpreter::ExecuteDeclaration(CNode& node) {
    const CString type = ValueToText(node.Value());
    CNode& list = *node.GetChild(0);
    for (int i = 0; i < list.GetChildCount(); ++i) {
        Step();
        Declare(*list.GetChild(i), type);
    }
}

void ScriptInterpreter::ExecuteLogic(CNode& node) {
    const bool first = Truth(Execute(*node.GetChild(0), &node));
    if (node.GetKind() == K::Conditional) {
        node.Value() = Execute(*node.GetChild(first ? 1 : 2), &node);
        return;
    }
    const bool isOr = node.GetKind() == K::LogicalOr;
    if (first == isOr)
        node.Value() = MakeBoolean(first);
    else
        node.Value() = MakeBoolean(Truth(Execute(*node.GetChild(1), &node)));
}

void ScriptInterpreter::ExecuteBinary(CNode& node) {
    const int32_t op = node.GetOperator();
    ScriptValue left = Execute(*node.GetChild(0), &node);
    const ScriptValue& right = Execute(*node.GetChild(1), &node);
    if (node.GetKind() == K::Equality) {
        const bool eq = Equal(left, right);
        node.Value() = MakeBoolean(op == Op(T::EqEq) ? eq : !eq);
    } else if (node.GetKind() == K::Relation) {
        node.Value() = MakeBoolean(Relate(op, left, right));
    } else {
        node.Value() = Arithmetic(op, left, right);
    }
}

void ScriptInterpreter::ExecuteCast(CNode& node) {
    const int32_t op = node.GetOperator();
    const CString text = ValueToText(Execute(*node.GetChild(0), &node));
    if (op == Op(T::KwBoolean))
        node.Value() = MakeBoolean(text == CString("true"));
    else if (op == Op(T::KwString))
        node.Value() = MakeString(text);
    else if (op == Op(T::KwInt))
        node.Value() = MakeInteger(StringToInt(text));
    else
        node.Value() = MakeDouble(StringToDouble(text));
}

void ScriptInterpreter::ExecuteUnary(CNode& node) {
    const int32_t op = node.GetOperator();
    if (node.GetKind() == K::Postfix) {
        IncDec(node, op, false);
    } else if (node.GetKind() == K::Not) {
        CNode& operand = *node.GetChild(0);
        node.Value() = MakeBoolean(!Truth(Execute(operand, &node)));
        node.SetName(operand.GetName());
    } else if (op == Op(T::PlusPlus) || op == Op(T::MinusMinus)) {
        IncDec(node, op, true);
    } else {
        const ScriptValue& v = Execute(*node.GetChild(0), &node);
        if (op == Op(T::Minus))
            node.Value() = Negate(v);
        else if (std::holds_alternative<CInteger>(v) || std::holds_alternative<CDouble>(v))
            node.Value() = v;
        else
            node.Value() = ScriptValue();
    }
}

void ScriptInterpreter::ExecuteName(CNode& node) {
    if (!node.IsPrimary()) {
        node.Value() = ReadVariable(node.GetName());
        return;
    }
    CNode& child = *node.GetChild(0);
    node.Value() = Execute(child, &node);
    node.SetName(child.GetName());
    // An argument reference reads as its argument's value.
    if (std::holds_alternative<CArgInfo*>(node.Value()) ||
        (child.GetKind() == K::Constant && child.GetOperator() == Op(T::Colon))) {
        const CArgInfo* args = m_state.form != nullptr ? m_state.form->GetArgInfo() : nullptr;
        node.Value() = MakeString(args != nullptr ? args->GetArgValue(child.GetName()) : CString());
    }
}

void ScriptInterpreter::ExecuteControl(CNode& node) {
    if (node.GetKind() == K::If) {
        if (Truth(Execute(*node.GetChild(0), &node)))
            Execute(*node.GetChild(1), &node);
        else if (node.GetChildCount() > 2)
            Execute(*node.GetChild(2), &node);
        return;
    }
    if (node.GetOperator() == Op(T::KwWhile)) {
        while (Truth(Execute(*node.GetChild(0), &node))) {
            Execute(*node.GetChild(1), &node);
            if (EndsLoop())
                return;
        }
        return;
    }
    if (node.GetOperator() == Op(T::KwDo)) {
        do {
            Execute(*node.GetChild(1), &node);
            if (EndsLoop())
                return;
        } while (Truth(Execute(*node.GetChild(0), &node)));
        return;
    }
    Execute(*node.GetChild(0), &node);
    for (;;) {
        // An empty condition holds.
        CNode& condition = *node.GetChild(1);
        if (condition.GetKind() != K::Null && !Truth(Execute(condition, &node)))
            break;
        Execute(*node.GetChild(3), &node);
        if (EndsLoop())
            return;
        Execute(*node.GetChild(2), &node);
    }
}

bool ScriptInterpreter::EndsLoop() {
    const bool ends = m_jump == K::Break;
    m_jump = 0;
    return ends;
}

// Runs the items from the first case label whose value equals the switch's
// (else from the default label) to the end or a break; labels are passed
// over, and a continue goes on to the enclosing loop.
void ScriptInterpreter::ExecuteSwitch(CNode& node) {
    const ScriptValue value = Execute(*node.GetChild(0), &node);
    CNode& items = *node.GetChild(1);
    int start = -1;
    for (int i = 0; i < items.GetChildCount() && start < 0; ++i) {
        CNode& item = *items.GetChild(i);
        if (item.GetKind() == K::CaseLabel && Equal(value, Execute(*item.GetChild(0), &item)))
            start = i;
    }
    for (int i = 0; i < items.GetChildCount() && start < 0; ++i)
        if (items.GetChild(i)->GetKind() == K::DefaultLabel)
            start = i;
    if (start < 0)
        return;
    for (int i = start; i < items.GetChildCount() && m_jump == 0; ++i) {
        CNode& item = *items.GetChild(i);
        if (item.GetKind() != K::CaseLabel && item.GetKind() != K::DefaultLabel)
            Execute(item, &items);
    }
    if (m_jump == K::Break)
        m_jump = 0;
}

void ScriptInterpreter::ExecuteWrite(CNode& node) {
    CString line;
    line.Format(CString("Value of %s : %s"), node.GetName(), ValueToText(ReadVariable(node.GetName())));
    m_state.Output(line.ToUtf8() + "\n");
}
