// How a band-holding component answers a reference text, and the reference
// forms every component shares.

#include <algorithm>
#include <utility>
#include <vector>

#include "repository/CReportForm.h"
#include "repository/LayoutServices.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/ReferenceTags.h"

namespace {

// References being resolved on this thread, innermost last. A name whose
// evaluation asks for the same name again (a column the owner does not
// have, an item whose value names itself) ends empty instead of recursing
// without end.
thread_local std::vector<std::pair<const IExpressionComponent*, CString>> g_resolving;

// Limits chains in which each name leads to a different one, which the search for an equal entry
// can't stop.
constexpr size_t kMaxReferenceDepth = 32;

// Holds one entry of g_resolving for the lifetime of a local variable, so the entry is also
// removed when evaluation throws.
class ResolvingScope {
public:
    ResolvingScope(const IExpressionComponent* owner, const CString& text) {
        // Owner and text together form the key: the same text may be resolved again for another
        // component within one chain.
        const auto key = std::make_pair(owner, text);
        m_entered = g_resolving.size() < kMaxReferenceDepth &&
                    std::find(g_resolving.begin(), g_resolving.end(), key) == g_resolving.end();
        if (m_entered)
            g_resolving.push_back(key);
    }
    ~ResolvingScope() {
        // A scope that was refused has pushed nothing; popping regardless would remove the entry
        // of an outer reference.
        if (m_entered)
            g_resolving.pop_back();
    }
    // A copy would pop the same entry a second time.
    ResolvingScope(const ResolvingScope&) = delete;
    ResolvingScope& operator=(const ResolvingScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered = false;
};

bool StartsWith(const CString& text, const char16_t* prefix) {
    const CString p(prefix);
    return text.GetLength() >= p.GetLength() && text.Left(p.GetLength()) == p;
}

} // namespace

bool IsArgumentTag(const CString& reference) {
    return StartsWith(reference, u"[A]");
}

bool IsCrosstabTag(const CString& reference) {
    return StartsWith(reference, u"[CT]");
}

bool IsItemTag(const CString& reference) {
    return StartsWith(reference, u"[I]");
}

bool IsMetaTag(const CString& reference) {
    // The prefix fills positions 0 to 2, so a bracket at 3 means an empty name: [M:] is no meta
    // tag, while [M:X] is one.
    return StartsWith(reference, u"[M:") && reference.Find(u']') > 3;
}

// True means that the tag was recognised, not that a value was found; value is empty when the
// form, its services or the entry is missing. Item tags are not handled here and return false.
bool ResolveTaggedReference(CReportForm* form, const CString& reference, CString& value) {
    value.Empty();
    if (IsArgumentTag(reference)) {
        if (form && form->GetArgInfo())
            value = form->GetArgInfo()->GetArgValue(reference.Mid(3));
        return true;
    }
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (IsCrosstabTag(reference)) {
        // Empties the value again after a failed lookup, whatever the call may have left in it.
        if (services && !services->GetExpressionContext().GetCommonValue(reference.Mid(4), value))
            value.Empty();
        return true;
    }
    if (IsMetaTag(reference)) {
        // For [M:SALES]AMOUNT the bracket is at 8, so Mid(3, 5) yields SALES; the whole reference
        // is passed along as the second argument.
        const int close = reference.Find(u']');
        if (services)
            value = services->GetDatasetFirstRowValue(reference.Mid(3, close - 3), reference);
        return true;
    }
    return false;
}

CString EvaluateReferenceText(CReportForm* form, IExpressionComponent* owner, const CString& text) {
    ILayoutServices* services = form ? form->GetLayoutServices() : nullptr;
    if (!services)
        return {};
    // Must stay in place until the evaluation below is over, since nested references are checked
    // against it.
    ResolvingScope resolving(owner, text);
    if (!resolving.Entered())
        return {};
    std::unique_ptr<IParsedExpression> parsed = services->ParseExpression(text);
    if (!parsed)
        return {};
    ExpressionContext& context = services->GetExpressionContext();
    // Evaluation can run inside another evaluation that shares this context, so the outer
    // component and item are kept and put back for the rest of the outer one.
    IExpressionComponent* outerOwner = context.component;
    const void* outerItem = context.item;
    CString value = services->EvaluateFormExpression(owner, parsed->GetRoot());
    context.component = outerOwner;
    context.item = outerItem;
    return value;
}

// Needs a form that is not null. True means text holds the final answer; false means isColumn
// accepted the item's value and text holds that value for the caller to read.
bool ResolveItemReference(CReportForm* form, CReportComponent* self, const CString& reference,
                          const std::function<bool(const CReportComponent&)>& handsOver,
                          const std::function<bool(const CString&)>& isColumn, CString& text) {
    const CString name = reference.Mid(3);
    CReportComponent* holder = form->FindItemComponent(name);
    // Excluding self keeps a component from handing the reference back to itself.
    if (holder && holder != self && handsOver(*holder)) {
        // The holder answers for its own current row.
        if (auto* bandHolder = dynamic_cast<CBaseComponent*>(holder))
            text = bandHolder->ResolveReference(form, reference);
        else
            text = holder->ResolveReference(reference);
        return true;
    }
    const CString valueText = form->GetItemValueText(name);
    if (isColumn(valueText)) {
        text = valueText;
        return false;
    }
    const CString value = EvaluateReferenceText(form, self, valueText);
    // A value equal to its own source text counts as not resolved, and the item's text is taken
    // instead.
    text = value != valueText ? value : form->GetItemText(name);
    return true;
}

// Replaces an item tag by the item's value text, then tries the tags, then evaluates as an
// expression. An item whose value is [A]X thus ends as the argument X. Any exception on the way
// gives an empty text.
CString CBaseComponent::ResolveReference(CReportForm* form, const CString& reference) {
    try {
        CString text = reference;
        if (IsItemTag(text))
            text = form ? form->GetItemValueText(text.Mid(3)) : CString();
        CString value;
        if (ResolveTaggedReference(form, text, value))
            return value;
        return EvaluateReferenceText(form, this, text);
    } catch (...) {
        return {};
    }
}

CString CBaseComponent::ResolveReference(const CString& name) {
    return ResolveReference(GetForm(), name);
}
