#pragma once
// Conversions between number types that never rely on what the language
// leaves undefined. Sizes, counts and coordinates come from files, streams
// and requests; a cast that cannot hold the value either saturates
// (SaturatingCast) or says so (TryCheckedCast), and nothing in between.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
concept CheckedNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// `value` in the range of To: held at To's lowest or highest value when it
// lies beyond them. A floating value is truncated toward zero, and NaN gives 0.
template <std::integral To, CheckedNumber From> constexpr To SaturatingCast(From value) {
    if constexpr (std::is_floating_point_v<From>) {
        if (std::isnan(value))
            return 0;
        // Both limits are powers of two (less one) and the lower one is exact
        // in every floating type; the upper one rounds up to the next power.
        if (value >= static_cast<From>(std::numeric_limits<To>::max()))
            return std::numeric_limits<To>::max();
        if (value <= static_cast<From>(std::numeric_limits<To>::min()))
            return std::numeric_limits<To>::min();
        return static_cast<To>(value);
    } else {
        if (std::cmp_greater(value, std::numeric_limits<To>::max()))
            return std::numeric_limits<To>::max();
        if (std::cmp_less(value, std::numeric_limits<To>::min()))
            return std::numeric_limits<To>::min();
        return static_cast<To>(value);
    }
}

// True with `out` set when To holds `value` exactly: an integer in To's
// range, or a floating value that is a whole number in it. False, leaving
// `out` as it was, otherwise (NaN and infinities included).
template <std::integral To, CheckedNumber From> constexpr bool TryCheckedCast(From value, To& out) {
    if constexpr (std::is_floating_point_v<From>) {
        if (!std::isfinite(value) || value != std::trunc(value))
            return false;
        // The upper limit of To may round up in From: compare with "below
        // the power of two past it" instead.
        constexpr From kPastMax = static_cast<From>(std::numeric_limits<To>::max() / 2 + 1) * From(2);
        if (value >= kPastMax || value < static_cast<From>(std::numeric_limits<To>::min()))
            return false;
    } else if (!std::in_range<To>(value)) {
        return false;
    }
    out = static_cast<To>(value);
    return true;
}

// The same as an optional: empty when To cannot hold `value` exactly.
template <std::integral To, CheckedNumber From> constexpr std::optional<To> TryCheckedCast(From value) {
    To out{};
    if (!TryCheckedCast(value, out))
        return std::nullopt;
    return out;
}

// True when the `length` bytes from `offset` on lie inside `size` bytes;
// worked in 64 bits, so no sum can wrap. Negative values never fit.
template <std::integral A, std::integral B, std::integral C>
constexpr bool IsRangeInside(A offset, B length, C size) {
    if (std::cmp_less(offset, 0) || std::cmp_less(length, 0) || std::cmp_less(size, 0))
        return false;
    const auto o = static_cast<unsigned long long>(offset);
    const auto n = static_cast<unsigned long long>(length);
    const auto s = static_cast<unsigned long long>(size);
    return o <= s && n <= s - o;
}

} // namespace platform
