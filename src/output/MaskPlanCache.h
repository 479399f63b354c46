#pragma once
// The parsed forms of display masks, kept per thread from one call to the
// next: a report formats many values through few masks, so each mask is
// parsed once.

#include <string>
#include <unordered_map>

#include "platform/CString.h"

// The plan `compile(mask)` makes, made on the first call for the mask.
// The reference is valid until the next call on the same thread.
template <class Plan, class Compile> const Plan& CachedMaskPlan(const CString& mask, Compile&& compile) {
    // A bound keeps masks from hostile input from growing it without end.
    constexpr size_t kMaxPlans = 256;
    thread_local std::unordered_map<std::u16string, Plan> cache;
    auto it = cache.find(mask.Str());
    if (it != cache.end())
        return it->second;
    if (cache.size() >= kMaxPlans)
        cache.clear();
    return cache.emplace(mask.Str(), compile(mask)).first->second;
}
