#pragma once
// The prefixes of a reference text that a component resolves, and the
// resolution of the prefixed forms that every component answers alike.
//
//   "[A]name"       a report argument
//   "[CT]name"      a common value set by the host page
//   "[I]name"       another item's value
//   "[M:id]column"  a column of the first row of data set id

#include <functional>

#include "platform/CString.h"

class CReportForm;
class CReportComponent;
class IExpressionComponent;

bool IsArgumentTag(const CString& reference);
bool IsCrosstabTag(const CString& reference);
bool IsItemTag(const CString& reference);
// "[M:" with a "]" after a non-empty id.
bool IsMetaTag(const CString& reference);

// The value of an "[A]", "[CT]" or "[M:" reference; false for any other
// text. A missing argument, common value or data set gives an empty text.
bool ResolveTaggedReference(CReportForm* form, const CString& reference, CString& value);

// The text parsed and evaluated with `owner` as the owner of the
// evaluation, whose own owner and item are put back afterwards. Empty
// without services, for a text that gives no tree, and for a text already
// being resolved further up (a name that resolves to itself).
CString EvaluateReferenceText(CReportForm* form, IExpressionComponent* owner, const CString& text);

// An "[I]name" reference of `self`. When another component holds the item
// and `handsOver` accepts it, that holder answers. Otherwise the item's
// value text: when `isColumn` says it is no column of self's data set, it
// is evaluated with self as the owner and the answer is the result (the
// item's own text when evaluating gives the value text back; empty when it
// leads back to itself). Returns true with the answer in `text`; false
// with the value text in `text` when it names a column, which the caller
// then reads.
bool ResolveItemReference(CReportForm* form, CReportComponent* self, const CString& reference,
                          const std::function<bool(const CReportComponent&)>& handsOver,
                          const std::function<bool(const CString&)>& isColumn, CString& text);
