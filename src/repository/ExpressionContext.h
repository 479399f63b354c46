#pragma once
// What an evaluation reads and writes besides the tree: the owner
// component that answers references and aggregates, the page and run state,
// the per-run counters and the host's values. The components, the control
// and the page loop each fill their part; an evaluation never owns any of
// it. The services have safe defaults (empty values, "0" aggregates), so a
// context with no owner evaluates literals, operators and the value
// functions.
//
// It lives with the model because the components are the owners: they
// implement IExpressionComponent, and the expression engine above the model
// reads them only through it.

#include <map>

#include "platform/CString.h"

class CArgInfo;
// The expression engine's tree node; only the engine knows its layout.
struct EXPRNODE;
using ExprNode = EXPRNODE;

// Aggregate kind codes shared with the data, table and crosstab components.
namespace AggregateKind {
constexpr int Sum = 1;
constexpr int Count = 2;
constexpr int Max = 3;
constexpr int Min = 4;
constexpr int Avg = 5;
constexpr int FirstValue = 6;
constexpr int LastValue = 7;
constexpr int RunningSum = 8;
constexpr int GroupRunningSum = 9;
} // namespace AggregateKind

// The owner of an evaluation as the engine sees it. Data, table, grid,
// crosstab, chart and band-holding components implement the members their
// type answers; the engine asks only the members that fit the type text.
class IExpressionComponent {
public:
    virtual ~IExpressionComponent() = default;

    // "MDC", "SDC", "TABLE", "GRID", "CROSSTAB", "CHART", "BC", ...
    virtual CString GetType() const = 0;

    // Column references: the position of a column in the owner's data set
    // (-1 when it has none) and the value at that position in the current row.
    virtual int FindColumnIndex(const CString& /*name*/) { return -1; }
    virtual CString GetColumnValue(int /*index*/) { return {}; }
    // Any other reference the owner answers itself ("[I]" item keys too).
    virtual CString ResolveReference(const CString& /*name*/) { return {}; }
    // A column value at a row relative to the current one.
    virtual CString ResolveColumnReference(const CString& /*name*/, int /*row*/) { return {}; }

    // Aggregates of the argument expression over the owner's rows; kinds of
    // AggregateKind. totalFlag 1 runs the count to the end of the group.
    virtual CString Aggregate(const ExprNode* /*tree*/, int /*kind*/, int /*totalFlag*/) {
        return CString(u"0");
    }
    virtual CString GroupRunningSum(const CString& /*group*/, const ExprNode* /*tree*/) {
        return CString(u"0");
    }
    virtual CString SumToGroupStart(const ExprNode* /*tree*/) { return CString(u"0"); }
    // Group counts for a group reference: the current group's number within
    // its enclosing group, or with totalFlag the number of groups; inRange
    // selects the counts limited to the current range.
    virtual CString CountGroups(const CString& /*group*/, int /*totalFlag*/, bool /*inRange*/) {
        return CString(u"0");
    }
    virtual int GetGroupPageNumber(const CString& /*group*/) { return 0; }
    virtual int GetGroupPageCount(const CString& /*group*/) { return 0; }
    // The same for a page band: the group of that level the current page
    // belongs to (the first one when several share the page) rather than
    // the group of the current row, which after the main band has been laid
    // out is already the next page's; 0 when no group of it is on the page.
    virtual int GetPageGroupPageNumber(const CString& /*group*/) { return 0; }
    virtual int GetPageGroupPageCount(const CString& /*group*/) { return 0; }
    // The owner's row number on the page; empty without one.
    virtual CString GetPageRow() { return {}; }
    // A cell of a crosstab's result table; "0" outside it.
    virtual CString GetCellText(int /*row*/, int /*column*/) { return CString(u"0"); }
    // The chart functions ("thisValue", "sumSeries", "linkValue", ...) of a
    // chart owner; false when the owner has no chart.
    virtual bool GetChartValue(const CString& /*name*/, CString& /*value*/) { return false; }

    // The text-level evaluator's aggregate over the owner's rows: the
    // argument expression as text, evaluated by the owner row by row.
    virtual CString AggregateText(const CString& text, int /*kind*/, int /*totalFlag*/) { return text; }
};

class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;

    // Evaluation context, set by the entry points.
    IExpressionComponent* component = nullptr;
    const void* item = nullptr;
    CString currentValue;
    CString currentValueType;

    // Run state of the page loop.
    unsigned currentPage = 0;
    unsigned totalPages = 0;
    // The control's paging settings.
    bool jrfReport = false;
    bool hasRepeatPages = false;
    bool multiReportPaging = false;
    int reportCount = 0;
    int pageOffset = 0;

    // Argument references.
    const CArgInfo* arguments = nullptr;

    // Replaying a page-description document: references are answered from
    // its reference values (ReplayRefValue) rather than from the data.
    bool replay = false;
    bool hasReplayDocument = false;

    // State kept for the run: "seq", "seqr" and "getMetaValuenls".
    std::map<CString, CString> sequences;
    std::map<CString, CString> pageSequences;
    std::map<CString, CString> metaCache;

    // Host services; the defaults answer empty values.
    virtual CString ReplayRefValue(const CString& /*key*/) { return {}; }
    virtual bool GetCommonValue(const CString& /*name*/, CString& /*value*/) { return false; }
    virtual CString GetDatasetFirstRowValue(const CString& /*sqlId*/, const CString& /*column*/) {
        return {};
    }
    virtual CString GetMetaInfoValue(const CString& /*list*/, int /*position*/) { return {}; }
    virtual CString GetMetaInfoValueByKey(const CString& /*list*/, const CString& /*key*/) { return {}; }
    virtual CString RequestMetaValue(const CString& /*key*/, const CString& /*extra*/) { return {}; }
    // The first "MDC" component of the root's main band "MP"; null without
    // one. Group page numbers of the text-level library are asked of it.
    virtual IExpressionComponent* FindMainDataComponent() { return nullptr; }
};
