#pragma once
// The built-in functions of the tree evaluator by identity. A call node
// carries its function's identity from the moment it is made, so that
// evaluating a call never searches the names again.

#include <cstdint>

#include "platform/CString.h"

enum class Builtin : uint8_t {
    None, // a name no table knows: the call pushes nothing
    // Aggregates: their arguments are expressions the owner evaluates row by
    // row, so the walk does not evaluate them beforehand.
    Sum,
    Count,
    Max,
    Min,
    Avg,
    FirstValue,
    LastValue,
    AccumSum,
    GroupAccumSum,
    PageSum,
    // Page and run state.
    Page,
    PageRow,
    TotalPage,
    Today,
    This,
    Seq,
    SeqR,
    GetMetaValue,
    GetMetaValueNls,
    GroupCount,
    GroupTotalCount,
    GroupCount2,
    GroupTotalCount2,
    TotalCount,
    GroupPage,
    GroupTotalPage,
    GetValue,
    // Choice and logic.
    If,
    Decode,
    Contain,
    // Text.
    Concat,
    Str,
    Substr,
    Replace,
    Length,
    Index,
    Trim,
    LTrim,
    RTrim,
    Uppercase,
    Lowercase,
    InitCap,
    LPad,
    RPad,
    UrlEncode,
    Utf8Encode,
    DrmEmpty,
    // Numbers.
    Int,
    Double,
    Abs,
    Sqrt,
    Round,
    Trunc,
    Ceil,
    Floor,
    Remainder,
    // Formatting.
    Format,
    Mask,
    FormatNls,
    LastDay,
    // Chart points; the owner answers them by name.
    ChartText,
    ChartValue,
    ChartNumber,
};

// The function a call of this name runs (names are case-sensitive).
Builtin FindBuiltin(const CString& name);

inline bool IsAggregateBuiltin(Builtin function) {
    return function >= Builtin::Sum && function <= Builtin::PageSum;
}
