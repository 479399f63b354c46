#pragma once
// Allocation failures on demand, for the tests of the paths that must turn
// one into a failure status. An allocation that fails midway is the one
// fault a test cannot bring about from outside (under the sanitizers a real
// one ends the process), so the few steps whose callers must survive it ask
// here first and throw what their allocation would. Nothing fails unless a
// test arms a fault, and only on the thread that armed it; a check of a
// fault that is not armed reads one thread-local value.

#include <cstdint>

namespace platform {

enum class InjectedFault : uint8_t {
    // An attribute's value of a parsed XML tree made into a text.
    XmlAttributeValue,
    // The resources of a new PDF page, then its layers' buffers: two
    // checks a page.
    PdfPageStart,
};

// The `n`th check of `fault` on this thread from now on fails, once; 0
// takes an armed fault back.
void ArmInjectedFault(InjectedFault fault, int n);
// True while the armed check of `fault` has not come.
bool IsInjectedFaultPending(InjectedFault fault);
// A check: true when this is the armed one, and the step is to fail.
bool InjectedFaultDue(InjectedFault fault);

} // namespace platform
