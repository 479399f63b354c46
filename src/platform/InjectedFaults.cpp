#include "platform/InjectedFaults.h"

namespace platform {

namespace {

constexpr int kFaults = 2;
static_assert(static_cast<int>(InjectedFault::PdfPageStart) + 1 == kFaults);

// The checks left before each fault's failure; 0 when it is not armed.
thread_local int t_checksLeft[kFaults] = {};

} // namespace

void ArmInjectedFault(InjectedFault fault, int n) {
    t_checksLeft[static_cast<int>(fault)] = n > 0 ? n : 0;
}

bool IsInjectedFaultPending(InjectedFault fault) {
    return t_checksLeft[static_cast<int>(fault)] > 0;
}

bool InjectedFaultDue(InjectedFault fault) {
    int& left = t_checksLeft[static_cast<int>(fault)];
    return left > 0 && --left == 0;
}

} // namespace platform
