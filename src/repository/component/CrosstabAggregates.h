#pragma once
// The aggregate arithmetic of crosstab cells. A cell's aggregate is named
// by a formula text such as "sum(:DATA)"; the values are texts read as
// numbers (0 when a text is not wholly a number) and results are texts
// again.
//
// The numbers are added in decimal (DecimalNumber), so a cell over values
// with two decimals shows at most two decimals, free of binary remainders.
// Two result forms: the value-list form (detail cells, shown as they are)
// writes the number without trailing zeros, a whole one as an integer; the
// subtotal form (totals computed from child cells, which the expression
// engine reads back and trims) always writes twelve decimals. An average
// over no values is no value: the empty text.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"
#include "supporter/DecimalNumber.h"

// Aggregate kinds.
enum CrosstabAggregateKind {
    kCrosstabJoin = 0,
    kCrosstabSum = 1,
    kCrosstabCount = 2,
    kCrosstabMax = 3,
    kCrosstabMin = 4,
    kCrosstabAvg = 5,
};

// 1 .. 5 for the first of "sum(", "count(", "max(", "min(", "avg(" (tested
// in that order, case-sensitive) that the text contains anywhere; else 0.
int ParseAggregateName(const CString& text);

// The kind of the function a formula calls: the name before the last "("
// that precedes the first ")" (outside quotes), cut after the last
// operator or separator before it, compared exactly with the five names.
// 0 (join the values) for any other name or a formula without such a call.
int AggregateKindOfFormula(const CString& formula);

// Value-list form: at most twelve decimals, without trailing zeros, and a
// whole value as an integer (2.5, 7, 18000000000000000000).
CString FormatValueListResult(const DecimalNumber& value);
// Subtotal form: twelve decimals.
CString FormatSubtotalResult(const DecimalNumber& value);
CString FormatSubtotalResult(double value);

// The aggregate of the values under the formula, in value-list form; the
// join kind gives the values separated by single spaces. sum, count, max
// and min over no values are 0, avg over none the empty text.
CString AggregateValueList(const CString* values, int n, const CString& formula);
CString AggregateValueList(const std::vector<CString>& values, const CString& formula);
CString AggregateValueArray(const CStringArray& values, const CString& formula);
// A "#"-joined cell text split into its values and aggregated; an empty
// cell text gives the empty text.
CString AggregateJoinedValues(const CString& cellText, const CString& formula);

// One step of an aggregate over a stream of numbers: a running value, the
// new value, the kind and the number of values already taken. avg sums
// (the caller divides); count takes a positive value as 1.
double AccumulateAggregate(double running, double value, int kind, int taken);
DecimalNumber AccumulateAggregate(const DecimalNumber& running, const DecimalNumber& value, int kind,
                                  int taken);

// The numeric aggregates of AggregateValueList taken one value at a time,
// for callers that see the values as they arrive. The result equals
// AggregateValueList over the same values in the same order.
class CrosstabValueAccumulator {
public:
    explicit CrosstabValueAccumulator(int kind = kCrosstabSum) : m_kind(kind) {}
    void Add(const CString& value) { AddNumber(DecimalNumber::FromText(value)); }
    void AddNumber(const DecimalNumber& v);
    int64_t GetCount() const { return m_count; }
    // In value-list form.
    CString Result() const;

private:
    int m_kind;
    int64_t m_count = 0;
    DecimalNumber m_value;
};
